#include "lobby/logic/SocialSdkManager.h"

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/prefs/PlayerPrefs.h"

#include <utility>

namespace Lobby::Logic {

using engine::platform::SocialSdk;

SocialSdkManager::SocialSdkManager(Server::ServerProtocol& serverProtocol, ChallengesController* challengesController,
                                   const Model::Generated::Configuration& configuration)
    : BaseController(serverProtocol, configuration), _serverProtocol(&serverProtocol),
      _challengesController(challengesController), _alive(std::make_shared<SocialSdkManager*>(this))
{
    std::weak_ptr<SocialSdkManager*> alive = _alive;
    SocialSdk::WhenInitialized([alive] {
        if (auto self = alive.lock(); self && *self) (*self)->BecomeCurrent();
    });
}

SocialSdkManager::~SocialSdkManager()
{
    *_alive = nullptr;
    if (_instance == this) _instance = nullptr;
}

void SocialSdkManager::BecomeCurrent()
{
    _isInitialized.SetValue(true);
    SocialSdkManager* previous = _instance;
    _instance = this;
    if (previous && previous != this) previous->Dispose();
}

void SocialSdkManager::Dispose(bool disposing)
{
    if (_instance == this) _instance = nullptr;
    BaseController::Dispose(disposing);
}

std::string SocialSdkManager::User()
{
    return SocialSdk::CurrentUserId();
}

void SocialSdkManager::SetSocialSdkId(const std::string& id)
{
    engine::PlayerPrefs::SetString(SocialSdkIdPreferenceKey, id);
}

void SocialSdkManager::SocialSdkIdentityAdded(const Identity&, UserIdCallback callback)
{
    const std::string user = User();
    SetSocialSdkId(user);
    if (callback) callback(user);
}

void SocialSdkManager::SocialSdkHandleConflict(const Identity& identity, const std::string& conflictingUserId,
                                               std::function<void(const Identity&)> success, UserIdCallback failure)
{
    SocialSdk::SwitchUser(
        conflictingUserId,
        [identity, success = std::move(success)] {
            if (success) success(identity);
        },
        [failure = std::move(failure)](const std::string&) {
            if (failure) failure(User());
        });
}

bool SocialSdkManager::SetSocialSdkIdentity(const std::optional<LoginResponse>& response, UserIdCallback callback)
{
    if (!response || response->Id.empty()) return false;
    // Whichever comes first of the SDK's answer, its failure and the time-out calls back; the
    // rest find the callback gone.
    auto once = std::make_shared<UserIdCallback>(std::move(callback));
    UserIdCallback callOnce = [once](const std::string& user) {
        UserIdCallback call = std::move(*once);
        *once = nullptr;
        if (call) call(user);
    };
    Identity identity{std::string(GameIdentityProvider), response->Id, response->AccessKey};
    SocialSdk::AddIdentity(
        identity, [identity, callOnce] { SocialSdkIdentityAdded(identity, callOnce); },
        [identity, callOnce](const std::string& conflictingUserId) {
            SocialSdkHandleConflict(
                identity, conflictingUserId,
                [callOnce](const Identity& added) { SocialSdkIdentityAdded(added, callOnce); }, callOnce);
        },
        [callOnce](const std::string&) { callOnce(User()); });
    [](UserIdCallback callOnce, std::shared_ptr<UserIdCallback> once) -> engine::Task<> {
        engine::Task<> wait = engine::Delay(IdentityTimeoutSeconds, engine::DelayClock::Realtime);
        co_await wait;
        if (*once) {
            engine::Log::Warning("SocialSdkManager: no answer to the identity request; going on without it");
            callOnce(User());
        }
    }(callOnce, once)
                                                                             .Forget();
    return true;
}

void SocialSdkManager::SetSocialSdkIdentityByType(const std::optional<Model::Generated::AuthSystem>& authSystem,
                                                  Model::Generated::SystemTypes defaultType)
{
    try {
        if (!authSystem || !authSystem->ExternalId || authSystem->ExternalId->empty()) return;
        std::string provider;
        if (authSystem->Type) {
            provider = *authSystem->Type;
        } else {
            for (const auto& member : Model::Generated::EnumInfo<Model::Generated::SystemTypes>::Members)
                if (member.Value == defaultType) provider = std::string(member.Name);
        }
        Identity identity{std::move(provider), *authSystem->ExternalId, authSystem->FirebaseId.value_or(std::string())};
        SocialSdk::AddIdentity(
            identity, [identity] { SocialSdkIdentityAdded(identity); },
            [identity](const std::string& conflictingUserId) {
                SocialSdkHandleConflict(identity, conflictingUserId,
                                        [](const Identity& added) { SocialSdkIdentityAdded(added); }, {});
            },
            {});
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

} // namespace Lobby::Logic
