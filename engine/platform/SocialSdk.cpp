/*
 * Plays a scripted social SDK out of one state object held in the engine context. The scripting
 * setters change that state at once, while calls that report success or failure post their answer
 * through MainThread and run the caller's callbacks from there. Scripted outcomes and friend
 * errors are read when the call is made, but identities and friends are changed for whoever is the
 * current user when the answer runs, so a switch in between decides whose data is touched. Changes
 * of user or display name are announced to the listeners before the success callback of a switch
 * runs.
 */
#include "engine/platform/SocialSdk.h"

#include "engine/core/EngineContext.h"
#include "engine/core/MainThread.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

namespace engine::platform {

namespace {
struct SocialSdkState {
    bool initialized = true;
    std::string user = "sdk-user";
    // Keyed by SDK user id, like friends and displayNames below.
    std::map<std::string, std::vector<SocialSdk::Identity>> identities;
    // While unset, AddIdentity works out its outcome from the holders; a set value stays in force
    // for later calls until replaced or reset.
    std::optional<SocialSdk::AddOutcome> addScript;
    SocialSdk::SwitchOutcome switchScript = SocialSdk::SwitchOutcome::Switches;
    // Counts calls to AddIdentity, not identities added: conflicts, failures and silent calls
    // count too.
    int addCount = 0;
    std::vector<std::function<void()>> initializedListeners;
    std::map<std::string, std::string> displayNames;
    std::map<SocialSdk::ListenerId, std::function<void()>> userChangedListeners;
    SocialSdk::ListenerId nextListener = 1;
    // Holds only the channels set explicitly; one that is absent counts as available.
    std::map<std::string, bool> channels;
    SocialSdk::InviteOutcome inviteScript = SocialSdk::InviteOutcome::Completes;
    std::vector<SocialSdk::SentInvite> sentInvites;
    std::shared_ptr<const SocialSdk::ReferralData> referral;
    bool referralFails = false;
    std::map<std::string, std::vector<SocialSdk::Friend>> friends;
    std::vector<SocialSdk::Friend> suggested;
    // While set, AnswerFriends sends friend calls to their failure callback with this text.
    std::optional<std::string> friendsError;
};

SocialSdkState& State()
{
    return EngineContext::Get<SocialSdkState>();
}

// The SDK user holding an identity of that provider and user id; empty when nobody does.
std::string HolderOf(const SocialSdk::Identity& identity)
{
    // The token takes no part in the match, so a known provider and user id with a fresh token
    // still finds its holder. If several users hold the identity, the one whose id sorts first is
    // returned, because the map is ordered.
    for (const auto& [user, list] : State().identities)
        for (const SocialSdk::Identity& held : list)
            if (held.Provider == identity.Provider && held.UserId == identity.UserId) return user;
    return {};
}

// The copy also fixes who is told in this round: a listener removed by an earlier one still runs
// this once, and one added meanwhile first hears of the next change.
void NotifyUserChanged()
{
    // A listener may remove itself or another: run from a copy.
    std::vector<std::function<void()>> listeners;
    for (const auto& [id, listener] : State().userChangedListeners) listeners.push_back(listener);
    for (auto& listener : listeners)
        if (listener) listener();
}

// Cuts out at most `limit` friends from `offset` on. With 5 friends, offset 3 and limit 10, `from`
// is 3 and `to` is min(5, 13) = 5, so two come back. A negative offset counts as 0; an offset at
// or past the end, or a limit of 0 or less, gives an empty page.
std::vector<SocialSdk::Friend> Page(const std::vector<SocialSdk::Friend>& all, int offset, int limit)
{
    const std::size_t from = static_cast<std::size_t>(std::max(offset, 0));
    if (from >= all.size() || limit <= 0) return {};
    const std::size_t to = std::min(all.size(), from + static_cast<std::size_t>(limit));
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Runs `work` on a later frame unless a friends error is scripted, which goes to `onFailure`.
void AnswerFriends(std::function<void()> work, SocialSdk::ErrorCallback onFailure)
{
    // Checked at the call, not on the later frame: an error scripted after the call does not
    // affect it, and clearing one does not rescue it. On this path `work` is dropped unrun, so a
    // failed call changes no friend list.
    if (const std::optional<std::string> error = State().friendsError) {
        MainThread::Post([error = *error, onFailure = std::move(onFailure)] {
            if (onFailure) onFailure(error);
        });
        return;
    }
    MainThread::Post(std::move(work));
}

// Keeps the order of the ids and drops those nobody holds: three ids of which one is unheld give
// two users.
std::vector<std::string> HoldersOf(const std::string& provider, const std::vector<std::string>& ids)
{
    std::vector<std::string> users;
    for (const std::string& id : ids) {
        const std::string holder = HolderOf({provider, id, {}});
        if (!holder.empty()) users.push_back(holder);
    }
    return users;
}

void AddFriendOf(const std::string& user, const std::string& friendId)
{
    auto& list = State().friends[user];
    // Adding someone already in the list changes nothing, so the order and the stored display name
    // stay as they were.
    for (const SocialSdk::Friend& f : list)
        if (f.UserId == friendId) return;
    // The name is copied as it stands now; a later SetDisplayName by that friend does not reach
    // this entry. A user without a name gets an empty one.
    list.push_back({friendId, State().displayNames[friendId]});
}

void RemoveFriendOf(const std::string& user, const std::string& friendId)
{
    // Removing someone who is not a friend is no error; the list simply stays the same.
    std::erase_if(State().friends[user], [&](const SocialSdk::Friend& f) { return f.UserId == friendId; });
}

// Builds a whole list in the order given, for the calls that replace the friends rather than add
// to them.
std::vector<SocialSdk::Friend> FriendsNamed(const std::vector<std::string>& ids)
{
    std::vector<SocialSdk::Friend> list;
    for (const std::string& id : ids) list.push_back({id, State().displayNames[id]});
    return list;
}
} // namespace

bool SocialSdk::IsInitialized()
{
    return State().initialized;
}
void SocialSdk::SetInitialized(bool initialized)
{
    State().initialized = initialized;
    // Going back to uninitialised keeps the waiting listeners for the next time.
    if (!initialized) return;
    // Taken out of the state before any runs, so each is called once even if a listener calls
    // SetInitialized again.
    std::vector<std::function<void()>> listeners = std::move(State().initializedListeners);
    State().initializedListeners.clear();
    for (auto& listener : listeners)
        if (listener) listener();
}

void SocialSdk::WhenInitialized(std::function<void()> listener)
{
    // The listener may therefore run inside this call, before the caller's next statement.
    if (State().initialized) {
        if (listener) listener();
        return;
    }
    State().initializedListeners.push_back(std::move(listener));
}
// Refers to the live state: after a switch the same reference reads the new user, so copy it to
// remember the old one.
const std::string& SocialSdk::CurrentUserId()
{
    return State().user;
}
// Takes effect and notifies inside the call, unlike SwitchUser, and ignores the switch script.
void SocialSdk::SetCurrentUser(std::string userId)
{
    State().user = std::move(userId);
    NotifyUserChanged();
}
// Appends without looking for another holder, which lets a test set up the conflict that
// AddIdentity is to meet.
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

// Decides the outcome now and applies it when the posted answer runs. If "sdk-user" is current and
// "other" holds the identity, the answer is a conflict naming "other"; if the current user already
// holds it, the answer is Added and nothing is stored twice.
void SocialSdk::AddIdentity(Identity identity, std::function<void()> onAdded,
                            std::function<void(std::string conflictingUserId)> onConflict,
                            std::function<void(std::string error)> onFailure)
{
    ++State().addCount;
    AddOutcome outcome = AddOutcome::Added;
    const std::string holder = HolderOf(identity);
    // A script wins over the holders, so a scripted conflict passes on an empty user id when
    // nobody holds the identity.
    if (State().addScript)
        outcome = *State().addScript;
    else if (!holder.empty() && holder != State().user)
        outcome = AddOutcome::Conflict;
    // Nothing is posted, so none of the three callbacks will run; this plays an SDK that never
    // answers.
    if (outcome == AddOutcome::Silent) return;
    // `mutable` lets the answer move the captured identity into the state.
    MainThread::Post([outcome, holder, identity = std::move(identity), onAdded = std::move(onAdded),
                      onConflict = std::move(onConflict), onFailure = std::move(onFailure)]() mutable {
        switch (outcome) {
        case AddOutcome::Added:
            // Looked up again because the state may have changed since the call; an identity that
            // has a holder by now is not given to a second user, though onAdded still runs.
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

// Any user id is accepted; the script alone decides. Until the answer runs, the old user stays
// current.
void SocialSdk::SwitchUser(std::string userId, std::function<void()> onSuccess,
                           std::function<void(std::string error)> onFailure)
{
    const SwitchOutcome outcome = State().switchScript;
    if (outcome == SwitchOutcome::Silent) return;
    MainThread::Post([outcome, userId = std::move(userId), onSuccess = std::move(onSuccess),
                      onFailure = std::move(onFailure)]() mutable {
        if (outcome == SwitchOutcome::Switches) {
            // The user changes before anyone is told, so both the listeners and onSuccess already
            // read the new one.
            State().user = std::move(userId);
            NotifyUserChanged();
            if (onSuccess) onSuccess();
        } else if (onFailure) {
            onFailure("switch refused");
        }
    });
}

// Looking up a user without a name creates an empty entry. The reference belongs to that user's
// entry, so after a switch it still reads the former user's name.
const std::string& SocialSdk::DisplayName()
{
    return State().displayNames[State().user];
}
void SocialSdk::SetDisplayName(std::string displayName)
{
    State().displayNames[State().user] = std::move(displayName);
    NotifyUserChanged();
}
SocialSdk::ListenerId SocialSdk::AddUserChangedListener(std::function<void()> listener)
{
    // Ids count up from 1 and are not reused while this state lasts, so a late removal cannot hit
    // a newer listener.
    const ListenerId id = State().nextListener++;
    State().userChangedListeners.emplace(id, std::move(listener));
    return id;
}
void SocialSdk::RemoveUserChangedListener(ListenerId id)
{
    State().userChangedListeners.erase(id);
}

void SocialSdk::SetChannelAvailable(const std::string& channelId, bool available)
{
    State().channels[channelId] = available;
}
void SocialSdk::IsInviteChannelAvailable(std::string channelId, std::function<void(bool available)> answer)
{
    const auto found = State().channels.find(channelId);
    // Read at the call; a change made before the answer arrives is not reflected in it.
    const bool available = found == State().channels.end() || found->second;
    MainThread::Post([available, answer = std::move(answer)] {
        if (answer) answer(available);
    });
}
void SocialSdk::ScriptInvite(InviteOutcome outcome)
{
    State().inviteScript = outcome;
}
void SocialSdk::SendInvite(std::string channelId, InviteContent content, std::map<std::string, std::string> linkParams,
                           std::function<void()> onComplete, std::function<void()> onCancel, ErrorCallback onError)
{
    const InviteOutcome outcome = State().inviteScript;
    // Recorded at once, before any callback, for completed and cancelled invites alike; a failing
    // one leaves no record.
    if (outcome != InviteOutcome::Fails)
        State().sentInvites.push_back({std::move(channelId), std::move(content), std::move(linkParams)});
    MainThread::Post([outcome, onComplete = std::move(onComplete), onCancel = std::move(onCancel),
                      onError = std::move(onError)] {
        switch (outcome) {
        case InviteOutcome::Completes:
            if (onComplete) onComplete();
            break;
        case InviteOutcome::Cancels:
            if (onCancel) onCancel();
            break;
        case InviteOutcome::Fails:
            if (onError) onError("invite refused");
            break;
        }
    });
}
const std::vector<SocialSdk::SentInvite>& SocialSdk::SentInvites()
{
    return State().sentInvites;
}

void SocialSdk::InjectReferral(std::optional<ReferralData> data)
{
    // Each injection makes a new object even when its contents equal the last, so a receiver
    // comparing pointers sees news. No data resets the pointer to null.
    State().referral = data ? std::make_shared<const ReferralData>(std::move(*data)) : nullptr;
}
void SocialSdk::ScriptReferralFailure(bool fails)
{
    State().referralFails = fails;
}
void SocialSdk::GetReferralData(std::function<void(std::shared_ptr<const ReferralData>)> onSuccess,
                                ErrorCallback onFailure)
{
    // A scripted failure wins even when data has been injected.
    if (State().referralFails) {
        MainThread::Post([onFailure = std::move(onFailure)] {
            if (onFailure) onFailure("no referral data could be read");
        });
        return;
    }
    // The pointer is captured now, so an injection before the answer is not seen by it. Without
    // referral data this is still a success, with a null pointer.
    MainThread::Post([data = State().referral, onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess(data);
    });
}

// Adds to the end of what the user has and does not filter duplicates, unlike AddFriend.
void SocialSdk::GiveFriends(const std::string& sdkUserId, std::vector<Friend> friends)
{
    auto& list = State().friends[sdkUserId];
    list.insert(list.end(), std::make_move_iterator(friends.begin()), std::make_move_iterator(friends.end()));
}
std::vector<SocialSdk::Friend> SocialSdk::FriendsOf(const std::string& sdkUserId)
{
    const auto found = State().friends.find(sdkUserId);
    return found == State().friends.end() ? std::vector<Friend>{} : found->second;
}
void SocialSdk::SetSuggestedFriends(std::vector<Friend> friends)
{
    State().suggested = std::move(friends);
}
void SocialSdk::ScriptFriendsFailure(std::optional<std::string> error)
{
    State().friendsError = std::move(error);
}
void SocialSdk::GetFriends(int offset, int limit, FriendsCallback onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [offset, limit, onSuccess = std::move(onSuccess)] {
            // The list is read when the answer runs, so it includes friend changes whose answers
            // ran before it.
            if (onSuccess) onSuccess(Page(FriendsOf(State().user), offset, limit));
        },
        std::move(onFailure));
}
void SocialSdk::GetSuggestedFriends(int offset, int limit, FriendsCallback onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [offset, limit, onSuccess = std::move(onSuccess)] {
            // One suggested list serves every user and is not filtered against current friends.
            if (onSuccess) onSuccess(Page(State().suggested, offset, limit));
        },
        std::move(onFailure));
}
void SocialSdk::AddFriend(std::string userId, std::function<void()> onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [userId = std::move(userId), onSuccess = std::move(onSuccess)] {
            AddFriendOf(State().user, userId);
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}
void SocialSdk::AddFriendsByAuthIdentities(std::string provider, std::vector<std::string> ids, CountCallback onSuccess,
                                           ErrorCallback onFailure)
{
    AnswerFriends(
        [provider = std::move(provider), ids = std::move(ids), onSuccess = std::move(onSuccess)] {
            for (const std::string& user : HoldersOf(provider, ids)) AddFriendOf(State().user, user);
            // The total after adding, not the number added: with 2 friends and three holders
            // found, one of them already a friend, the answer is 4.
            if (onSuccess) onSuccess(static_cast<int>(State().friends[State().user].size()));
        },
        std::move(onFailure));
}
void SocialSdk::SetFriends(std::vector<std::string> userIds, std::function<void()> onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [userIds = std::move(userIds), onSuccess = std::move(onSuccess)] {
            // Replaces the whole list; an empty `userIds` leaves the user without friends.
            State().friends[State().user] = FriendsNamed(userIds);
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}
void SocialSdk::SetFriendsByAuthIdentities(std::string provider, std::vector<std::string> ids,
                                           std::function<void()> onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [provider = std::move(provider), ids = std::move(ids), onSuccess = std::move(onSuccess)] {
            // Ids without a holder are left out silently, so the new list can be shorter than
            // `ids`, or empty.
            State().friends[State().user] = FriendsNamed(HoldersOf(provider, ids));
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}
void SocialSdk::RemoveFriend(std::string userId, std::function<void()> onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [userId = std::move(userId), onSuccess = std::move(onSuccess)] {
            RemoveFriendOf(State().user, userId);
            if (onSuccess) onSuccess();
        },
        std::move(onFailure));
}
void SocialSdk::RemoveFriendsByAuthIdentities(std::string provider, std::vector<std::string> ids,
                                              CountCallback onSuccess, ErrorCallback onFailure)
{
    AnswerFriends(
        [provider = std::move(provider), ids = std::move(ids), onSuccess = std::move(onSuccess)] {
            for (const std::string& user : HoldersOf(provider, ids)) RemoveFriendOf(State().user, user);
            // The count is what remains, not how many were removed.
            if (onSuccess) onSuccess(static_cast<int>(State().friends[State().user].size()));
        },
        std::move(onFailure));
}

SocialSdk::Identity SocialSdk::SocialNetworkIdentity(std::string accessToken)
{
    return {SocialNetworkProvider, {}, std::move(accessToken)};
}

} // namespace engine::platform
