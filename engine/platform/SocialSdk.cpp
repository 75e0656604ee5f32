#include "engine/platform/SocialSdk.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"

#include <map>
#include <optional>
#include <utility>

namespace engine::platform {

namespace {
struct SocialSdkState {
    bool initialized = true;
    std::string user = "sdk-user";
    std::map<std::string, std::vector<SocialSdk::Identity>> identities;
    std::optional<SocialSdk::AddOutcome> addScript;
    SocialSdk::SwitchOutcome switchScript = SocialSdk::SwitchOutcome::Switches;
    int addCount = 0;
    std::vector<std::function<void()>> initializedListeners;
};

SocialSdkState& State()
{
    static SocialSdkState state = [] {
        Engine::ResetEvent().Add([] { State() = {}; });
        return SocialSdkState{};
    }();
    return state;
}

// The SDK user holding an identity of that provider and user id; empty when nobody does.
std::string HolderOf(const SocialSdk::Identity& identity)
{
    for (const auto& [user, list] : State().identities)
        for (const SocialSdk::Identity& held : list)
            if (held.Provider == identity.Provider && held.UserId == identity.UserId) return user;
    return {};
}
} // namespace

bool SocialSdk::IsInitialized()
{
    return State().initialized;
}
void SocialSdk::SetInitialized(bool initialized)
{
    State().initialized = initialized;
    if (!initialized) return;
    std::vector<std::function<void()>> listeners = std::move(State().initializedListeners);
    State().initializedListeners.clear();
    for (auto& listener : listeners)
        if (listener) listener();
}

void SocialSdk::WhenInitialized(std::function<void()> listener)
{
    if (State().initialized) {
        if (listener) listener();
        return;
    }
    State().initializedListeners.push_back(std::move(listener));
}
const std::string& SocialSdk::CurrentUserId()
{
    return State().user;
}
void SocialSdk::SetCurrentUser(std::string userId)
{
    State().user = std::move(userId);
}
void SocialSdk::GiveIdentity(const std::string& sdkUserId, Identity identity)
{
    State().identities[sdkUserId].push_back(std::move(identity));
}
std::vector<SocialSdk::Identity> SocialSdk::IdentitiesOf(const std::string& sdkUserId)
{
    auto found = State().identities.find(sdkUserId);
    return found == State().identities.end() ? std::vector<Identity>{} : found->second;
}
void SocialSdk::ScriptAdd(AddOutcome outcome)
{
    State().addScript = outcome;
}
void SocialSdk::ScriptSwitch(SwitchOutcome outcome)
{
    State().switchScript = outcome;
}
int SocialSdk::AddCount()
{
    return State().addCount;
}

void SocialSdk::AddIdentity(Identity identity, std::function<void()> onAdded,
                            std::function<void(std::string conflictingUserId)> onConflict,
                            std::function<void(std::string error)> onFailure)
{
    ++State().addCount;
    AddOutcome outcome = AddOutcome::Added;
    const std::string holder = HolderOf(identity);
    if (State().addScript)
        outcome = *State().addScript;
    else if (!holder.empty() && holder != State().user)
        outcome = AddOutcome::Conflict;
    if (outcome == AddOutcome::Silent) return;
    MainThread::Post([outcome, holder, identity = std::move(identity), onAdded = std::move(onAdded),
                      onConflict = std::move(onConflict), onFailure = std::move(onFailure)]() mutable {
        switch (outcome) {
        case AddOutcome::Added:
            if (HolderOf(identity).empty()) State().identities[State().user].push_back(std::move(identity));
            if (onAdded) onAdded();
            break;
        case AddOutcome::Conflict:
            if (onConflict) onConflict(holder);
            break;
        case AddOutcome::Fails:
            if (onFailure) onFailure("identity refused");
            break;
        case AddOutcome::Silent:
            break;
        }
    });
}

void SocialSdk::SwitchUser(std::string userId, std::function<void()> onSuccess,
                           std::function<void(std::string error)> onFailure)
{
    const SwitchOutcome outcome = State().switchScript;
    if (outcome == SwitchOutcome::Silent) return;
    MainThread::Post([outcome, userId = std::move(userId), onSuccess = std::move(onSuccess),
                      onFailure = std::move(onFailure)]() mutable {
        if (outcome == SwitchOutcome::Switches) {
            State().user = std::move(userId);
            if (onSuccess) onSuccess();
        } else if (onFailure) {
            onFailure("switch refused");
        }
    });
}

} // namespace engine::platform
