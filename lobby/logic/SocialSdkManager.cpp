#include "lobby/logic/SocialSdkManager.h"

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/MainEventHandler.h"
#include "ui/FtueEvent.h"
#include "lobby/logic/ChallengesController.h"
#include "server/protocol/ServerProtocol.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace Lobby::Logic {

using engine::platform::SocialSdk;

SocialSdkManager::SocialSdkManager(Server::ServerProtocol& serverProtocol, ChallengesController* challengesController,
                                   const Model::Generated::Configuration& configuration)
    : BaseController(serverProtocol, configuration), _serverProtocol(&serverProtocol),
      _challengesController(challengesController), _alive(std::make_shared<SocialSdkManager*>(this))
{
    // The callback holds the cell weakly instead of capturing this, so an SDK that finishes
    // initialising after the manager is destroyed calls nothing.
    std::weak_ptr<SocialSdkManager*> alive = _alive;
    SocialSdk::WhenInitialized([alive] {
        if (auto self = alive.lock(); self && *self) (*self)->BecomeCurrent();
    });
}

SocialSdkManager::~SocialSdkManager()
{
    *_alive = nullptr;
    // Dispose resets the listener id after removing it, so a manager that was disposed first does
    // not remove it a second time here.
    if (_userChangedListener) SocialSdk::RemoveUserChangedListener(*_userChangedListener);
    if (_instance == this) _instance = nullptr;
}

void SocialSdkManager::BecomeCurrent()
{
    _isInitialized.SetValue(true);
    SocialSdkManager* previous = _instance;
    // The new instance is stored before the old one is disposed. Dispose clears _instance only if
    // it still points to the disposed manager, so the new entry survives.
    _instance = this;
    if (previous && previous != this) previous->Dispose();
    SetupSocialSdkAutomatedActions();
}

void SocialSdkManager::SetupSocialSdkAutomatedActions()
{
    // One listener per manager: a second call while it is attached changes nothing. Dispose resets
    // the id, which would let it be attached anew.
    if (_userChangedListener) return;
    _userChangedListener = SocialSdk::AddUserChangedListener(WhileAlive([](SocialSdkManager& self) {
        self.SocialSdkUserChanged();
    }));
}

// Wraps work so that it runs only while the manager exists. Both checks matter: lock fails once
// the cell is freed, and the null test catches a cell that someone still holds after the
// destructor cleared it. Locking keeps the cell alive, not the manager.
std::function<void()> SocialSdkManager::WhileAlive(std::function<void(SocialSdkManager&)> work) const
{
    return [alive = std::weak_ptr<SocialSdkManager*>(_alive), work = std::move(work)] {
        if (auto self = alive.lock(); self && *self) work(**self);
    };
}

void SocialSdkManager::Dispose(bool disposing)
{
    if (_userChangedListener) SocialSdk::RemoveUserChangedListener(*_userChangedListener);
    _userChangedListener.reset();
    if (_instance == this) _instance = nullptr;
    BaseController::Dispose(disposing);
}

void SocialSdkManager::SocialSdkUserChanged()
{
    // Passes on whatever name the SDK reports, an empty one included; subscribers have to filter.
    _displayName.OnNext(SocialSdk::DisplayName());
}

void SocialSdkManager::RefreshLeaderboard(std::string_view challengeType)
{
    if (_challengesController) _challengesController->RefreshLeaderboard(challengeType);
}

// Invites ------------------------------------------------------------------------------------

SocialSdkManager::InviteContent SocialSdkManager::GetSmartInviteDefaultContent()
{
    return InviteContent{};
}

void SocialSdkManager::SendInvite(std::string inviteChannelId, InviteContent inviteContent, LinkParams linkParams,
                                  std::function<void()> onComplete, std::function<void()> onCancel,
                                  std::function<void(std::string error)> onError)
{
    // The analytics event goes out before the channel is checked, so it counts attempts to invite
    // and not invites sent.
    MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsFriendInviteData>(
        inviteChannelId, Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstFriendInvite));
    // A separate copy is needed because the lambda below moves inviteChannelId into itself, and
    // the order in which call arguments are evaluated is not fixed.
    std::string channel = inviteChannelId;
    SocialSdk::IsInviteChannelAvailable(
        std::move(channel),
        [inviteChannelId = std::move(inviteChannelId), inviteContent = std::move(inviteContent),
         linkParams = std::move(linkParams), onComplete = std::move(onComplete), onCancel = std::move(onCancel),
         onError = std::move(onError)](bool available) mutable {
            if (!available) return;
            // The captures are moved out, which is why the lambda is mutable and good for a single
            // answer.
            SocialSdk::SendInvite(std::move(inviteChannelId), std::move(inviteContent), std::move(linkParams),
                                  std::move(onComplete), std::move(onCancel), std::move(onError));
        });
}

// Referrals ----------------------------------------------------------------------------------

void SocialSdkManager::CheckSocialSdkReferrals()
{
    // Either answer may arrive after the manager is gone, so both callbacks go through the weak
    // cell before they touch it.
    SocialSdk::GetReferralData(
        [alive = std::weak_ptr<SocialSdkManager*>(_alive)](std::shared_ptr<const ReferralData> data) {
            if (auto self = alive.lock(); self && *self) (*self)->HandleSocialSdkReferralSuccess(std::move(data));
        },
        [alive = std::weak_ptr<SocialSdkManager*>(_alive)](std::string error) {
            if (auto self = alive.lock(); self && *self) (*self)->HandleSocialSdkReferralFailure(error);
        });
}

void SocialSdkManager::HandleSocialSdkReferralSuccess(std::shared_ptr<const ReferralData> referralData)
{
    // Compares the pointers, not the contents: the same object delivered twice is handled once,
    // while an equal referral in a new object counts as new. Keeping _lastReferral also keeps that
    // object alive, so its address cannot be reused by another one.
    if (!referralData || referralData == _lastReferral) return;
    _lastReferral = referralData;
    _activeReferral.SetValue(*referralData);
}

void SocialSdkManager::HandleSocialSdkReferralFailure(const std::string&) {}

// Sorts a referral by its referrer. No data gives Failed, an empty referrer id means a smart link,
// the player's own id gives CurrentUser without a request, and any other id is sent as a referral
// link. The awaited bool is read as "failed": true gives SmartLinkFailed or Friend, false gives
// SmartLinkSuccess or NewFriend.
engine::Task<SocialSdkManager::ReferralResult> SocialSdkManager::ProcessReferral(std::optional<ReferralData> referralData)
{
    if (!referralData) co_return ReferralResult::Failed;
    if (referralData->ReferrerUserId.empty()) {
        engine::Task<bool> request = UseSmartLink(std::move(*referralData));
        const bool failed = co_await request;
        co_return failed ? ReferralResult::SmartLinkFailed : ReferralResult::SmartLinkSuccess;
    }
    if (referralData->ReferrerUserId == User()) co_return ReferralResult::CurrentUser;
    engine::Task<bool> request = UseReferralLink(std::move(*referralData));
    const bool failed = co_await request;
    co_return failed ? ReferralResult::Friend : ReferralResult::NewFriend;
}

engine::Task<bool> SocialSdkManager::UseReferralLink(ReferralData referralData)
{
    // ProcessReferral has already sorted out the player's own id; this check covers direct calls,
    // which then send no request.
    if (referralData.ReferrerUserId == User()) co_return false;
    engine::Task<bool> request = Protocol().UseReferralLink(std::move(referralData.ReferrerUserId));
    co_return co_await request;
}

// Reads the optional link parameters; a missing key leaves its default. Only an expiration that
// does not parse rejects the whole link with nullopt. Unusable max uses or an unreadable reward
// are dropped and the rest is kept.
std::optional<SocialSdkManager::SmartLinkParams> SocialSdkManager::ReadSmartLinkParams(const LinkParams& linkParams)
{
    SmartLinkParams params;
    if (const auto found = linkParams.find(std::string(SmartLink_ReferralParamKey_ExiprationDateTime));
        found != linkParams.end()) {
        const std::optional<Model::Generated::DateTime> expiration = Model::Generated::DateTime::Parse(found->second);
        if (!expiration) return std::nullopt;
        params.ExpirationDateTime = *expiration;
    }
    if (const auto found = linkParams.find(std::string(SmartLink_ReferralParamKey_MaxUses)); found != linkParams.end()) {
        const std::string& text = found->second;
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a number that fits an int: "5" sets 5, while "5x" stops before
        // the end and is ignored, as are an empty text and an overflow.
        if (error == std::errc() && end == text.data() + text.size()) params.MaxUses = value;
    }
    if (const auto found = linkParams.find(std::string(SmartLink_ReferralParamKey_Reward)); found != linkParams.end()) {
        Model::Generated::BalanceParams::JsonReadResult reward = Model::Generated::BalanceParams::FromJson(found->second);
        if (reward.Value)
            params.Reward = std::move(reward.Value);
        else
            engine::Log::Warning("SocialSdkManager: the smart link's reward is left out: " + reward.Error);
    }
    return params;
}

engine::Task<bool> SocialSdkManager::UseSmartLink(ReferralData referralData)
{
    std::optional<SmartLinkParams> params = ReadSmartLinkParams(referralData.ReferralLinkParams);
    // Thrown before the protocol is called, so a link with an unreadable expiration is never sent
    // to the server.
    if (!params) throw std::runtime_error("the smart link's expiration is no date and time");
    engine::Task<bool> request =
        Protocol().UseSmartLink(params->ExpirationDateTime, params->MaxUses, std::move(params->Reward),
                                std::move(referralData.Token), std::move(referralData.ReferrerChannelId));
    co_return co_await request;
}

// Friends ------------------------------------------------------------------------------------

namespace {
std::string ProviderName(Model::Generated::SystemTypes provider)
{
    return std::string(Model::Generated::ToName(provider));
}
constexpr Model::Generated::FriendshipsProviderTypes SocialSdkProvider =
    Model::Generated::FriendshipsProviderTypes::SocialSdk;
} // namespace

// Asks the SDK for one page of friends and sends it on to the server. A limit of zero or less
// means DEFAULT_FRIEND_LIMIT.
void SocialSdkManager::GetFriendsList(int offset, int limit)
{
    SocialSdk::GetFriends(
        offset, limit <= 0 ? DEFAULT_FRIEND_LIMIT : limit,
        [alive = std::weak_ptr<SocialSdkManager*>(_alive)](std::vector<Friend> friends) {
            if (auto self = alive.lock(); self && *self) (*self)->ProcessFriendList(std::move(friends)).Forget();
        },
        {});
}

engine::Task<> SocialSdkManager::ProcessFriendList(std::vector<Friend> friends)
{
    // An empty page ends here, with neither a server request nor a leaderboard refresh.
    if (friends.empty()) co_return;
    std::vector<std::string> ids;
    ids.reserve(friends.size());
    for (Friend& f : friends) ids.push_back(std::move(f.UserId));
    // Taken before the wait, because the manager may be destroyed while the server answers; after
    // it, members are reached only through this cell. The refresh comes last so that it follows
    // the server's answer about the new friends.
    std::weak_ptr<SocialSdkManager*> alive = _alive;
    engine::Task<std::string> request = _serverProtocol->AddFriends(SocialSdkProvider, std::move(ids));
    co_await request;
    if (auto self = alive.lock(); self && *self) (*self)->RefreshLeaderboard(ChallengesController::DailyType);
}

void SocialSdkManager::GetSuggestedFriendsList(int offset, int limit)
{
    SocialSdk::GetSuggestedFriends(
        offset, limit <= 0 ? DEFAULT_FRIEND_LIMIT : limit,
        [alive = std::weak_ptr<SocialSdkManager*>(_alive)](std::vector<Friend> friends) {
            if (auto self = alive.lock(); self && *self) (*self)->ProcessSuggestedFriendList(friends);
        },
        {});
}

void SocialSdkManager::ProcessSuggestedFriendList(const std::vector<Friend>&) {}

engine::Task<std::string> SocialSdkManager::AddTestFriends(std::vector<std::string> friendsList)
{
    engine::Task<std::string> request = _serverProtocol->AddFriends(SocialSdkProvider, std::move(friendsList));
    co_return co_await request;
}

engine::Task<> SocialSdkManager::AddSocialSdkFriend(std::string friendSocialSdkId)
{
    // Joins the SDK's two callbacks into one awaitable string. As empty stands for success, an
    // error without text is replaced by "unknown error". The server is told of the friend only
    // after the SDK has accepted it.
    engine::TaskCompletionSource<std::string> added; // the SDK's error; empty once added
    SocialSdk::AddFriend(
        friendSocialSdkId, [added] { added.TrySetResult(std::string()); },
        [added](std::string error) { added.TrySetResult(error.empty() ? std::string("unknown error") : error); });
    engine::Task<std::string> answer = added.Task();
    const std::string error = co_await answer;
    if (!error.empty()) {
        engine::Log::Warning("AddFriend Exception while adding friend: " + error);
        co_return;
    }
    engine::Log::Info("AddFriend successfully added friend. ");
    engine::Task<std::string> request = _serverProtocol->AddFriends(SocialSdkProvider, {std::move(friendSocialSdkId)});
    co_await request;
}

void SocialSdkManager::AddSocialSdkFriendsByProvider(Model::Generated::SystemTypes provider, std::vector<std::string> ids)
{
    // Counted before ids is moved into the SDK call; afterwards the size would no longer be
    // reliable.
    const int count = static_cast<int>(ids.size());
    SocialSdk::AddFriendsByAuthIdentities(
        ProviderName(provider), std::move(ids),
        WhileAliveCount(count, "AddFriend successfully added friends. "),
        [](std::string error) { engine::Log::Warning("AddFriend Exception while adding friend: " + error); });
}

void SocialSdkManager::SetSocialSdkFriends(std::vector<std::string> allFriends)
{
    SocialSdk::SetFriends(
        std::move(allFriends), [] { engine::Log::Info("SetFriends Successfully replaced friends. "); },
        [](std::string error) { engine::Log::Warning("SetFriends Exception while replacing friend: " + error); });
}

void SocialSdkManager::SetSocialSdkFriendsByProvider(Model::Generated::SystemTypes provider,
                                                     std::vector<std::string> providerFriends)
{
    std::string name = ProviderName(provider);
    SocialSdk::SetFriendsByAuthIdentities(
        name, std::move(providerFriends),
        [name] { engine::Log::Info("SetFriendsByAuthIdentities Successfully replaced friends for " + name + ". "); },
        [](std::string error) {
            engine::Log::Warning("SetFriendsByAuthIdentities Exception while replacing friend: " + error);
        });
}

void SocialSdkManager::RemoveSocialSdkFriend(std::string friendSocialSdkId)
{
    // The id is not moved here because the server call below still needs it. That call does not
    // depend on the SDK's answer.
    SocialSdk::RemoveFriend(
        friendSocialSdkId, [] { engine::Log::Info("RemoveFriend successfully removed friend. "); },
        [](std::string error) { engine::Log::Warning("RemoveFriend Exception while removing friend: " + error); });
    _serverProtocol->RemoveFriends(SocialSdkProvider, {std::move(friendSocialSdkId)});
}

void SocialSdkManager::RemoveSocialSdkFriendByProvider(Model::Generated::SystemTypes provider,
                                                       std::vector<std::string> ids)
{
    const int count = static_cast<int>(ids.size());
    // The SDK gets a copy of ids, since the list is moved into the server call afterwards.
    SocialSdk::RemoveFriendsByAuthIdentities(
        ProviderName(provider), ids, WhileAliveCount(count, "RemoveFriend successfully removed friend. "),
        [](std::string error) { engine::Log::Warning("RemoveFriend Exception while removing friend: " + error); });
    _serverProtocol->RemoveFriends(SocialSdkProvider, std::move(ids));
}

std::function<void(int)> SocialSdkManager::WhileAliveCount(int changed, std::string successLine) const
{
    // The page holding the changed friends: the last `changed` of the SDK's new count.
    return [alive = std::weak_ptr<SocialSdkManager*>(_alive), changed, successLine = std::move(successLine)](int count) {
        engine::Log::Info(successLine);
        // With a new count of 12 and 3 changed friends this asks for offset 9 and limit 3. With 0
        // changed the limit falls back to the default in GetFriendsList.
        if (auto self = alive.lock(); self && *self) (*self)->GetFriendsList(count - changed, changed);
    };
}

std::string SocialSdkManager::User()
{
    return SocialSdk::CurrentUserId();
}

void SocialSdkManager::SetSocialSdkId(const std::string& id)
{
    // Kept in the local preferences, so the id is still there at the next start.
    engine::PlayerPrefs::SetString(SocialSdkIdPreferenceKey, id);
}

void SocialSdkManager::SetSocialNetworkIdentity(const std::string& accessToken)
{
    if (accessToken.empty()) return;
    const Identity identity = SocialSdk::SocialNetworkIdentity(accessToken);
    // Once the identity is attached, directly or after a switch to the user who already holds it,
    // the friend list is loaded anew. An empty token was turned away above.
    SocialSdk::AddIdentity(
        identity, [] { SocialNetworkIdentityAdded(); },
        [identity](const std::string& conflictingUserId) {
            SocialSdkHandleConflict(identity, conflictingUserId, [](const Identity&) { SocialNetworkIdentityAdded(); },
                                    {});
        },
        {});
}

void SocialSdkManager::SocialNetworkIdentityAdded()
{
    // Looks up the current manager only when the answer arrives, so a manager replaced in the
    // meantime is not used; with none, nothing is loaded.
    if (SocialSdkManager* current = Instance()) current->GetFriendsList(0, DEFAULT_FRIEND_LIMIT);
}

void SocialSdkManager::SocialSdkIdentityAdded(const Identity&, UserIdCallback callback)
{
    // Read after the identity was added or the user switched, so the id stored and reported is
    // that of the user now signed in.
    const std::string user = User();
    SetSocialSdkId(user);
    if (callback) callback(user);
}

void SocialSdkManager::SocialSdkHandleConflict(const Identity& identity, const std::string& conflictingUserId,
                                               std::function<void(const Identity&)> success, UserIdCallback failure)
{
    // The identity already belongs to another SDK user, so the player is switched to that user.
    // Success receives the identity, so it can finish as a plain addition would; failure receives
    // the id of whoever is current then. Either callback may be empty.
    SocialSdk::SwitchUser(
        conflictingUserId,
        [identity, success = std::move(success)] {
            if (success) success(identity);
        },
        [failure = std::move(failure)](const std::string&) {
            if (failure) failure(User());
        });
}

std::string_view SocialSdkManager::ToString(IdentityRequest request)
{
    switch (request) {
    case IdentityRequest::Sent:
        return "sent";
    case IdentityRequest::NoLogin:
        return "no login response";
    case IdentityRequest::NoPlayerId:
        return "the login response has no player id";
    }
    return "unknown";
}

SocialSdkManager::IdentityRequest SocialSdkManager::SetSocialSdkIdentity(const std::optional<LoginResponse>& response,
                                                                         UserIdCallback callback)
{
    if (!response) return IdentityRequest::NoLogin;
    if (response->Id.empty()) return IdentityRequest::NoPlayerId;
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
    return IdentityRequest::Sent;
}

// Attaches an identity described by an auth system. The system's own type names the provider;
// without one, the name of defaultType is looked up among the enum's members. A missing or empty
// external id ends the call without a request, and a missing FirebaseId is sent as an empty
// string. Exceptions are logged and do not reach the caller.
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
