#pragma once
// The game's controller around the social and invite SDK: the identity that ties the SDK's user
// to the game account (used by the login before any controller exists), the stored SDK user id,
// the SDK user's display name, invites, the referral data the application was opened with (each
// turned into one referral-link or smart-link request and a ReferralResult), and the SDK's
// friends fed to the game server. One instance is current at a time.

#include "engine/core/Task.h"
#include "engine/platform/SocialSdk.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "lobby/logic/BaseController.h"
#include "lobby/logic/LoginResponse.h"
#include "server/model/BalanceParams.h"
#include "server/model/Enums.h"
#include "server/model/RecordsUser.h"
#include "server/model/Scalars.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Logic {

class ChallengesController;

class SocialSdkManager : public BaseController {
public:
    using Identity = engine::platform::SocialSdk::Identity;
    using UserIdCallback = std::function<void(const std::string& socialSdkUserId)>;
    using ReferralData = engine::platform::SocialSdk::ReferralData;
    using InviteContent = engine::platform::SocialSdk::InviteContent;
    using Friend = engine::platform::SocialSdk::Friend;
    using LinkParams = std::map<std::string, std::string>;

    enum class ReferralResult : std::int32_t {
        NewFriend = 0,
        Friend = 1,
        SmartLinkSuccess = 2,
        SmartLinkFailed = 3,
        CurrentUser = 4,
        Failed = 5,
        Ignored = 6,
    };

    static constexpr int DEFAULT_FRIEND_LIMIT = 10;
    static constexpr std::array<std::string_view, 7> IncludedSmartInviteProviders{
        "email", "facebook", "instagram", "line", "sms", "twitter", "whatsapp"};
    static constexpr std::string_view SmartLink_ReferralParamKey_ExiprationDateTime = "ExpirationDateTime";
    static constexpr std::string_view SmartLink_ReferralParamKey_MaxUses = "MaxUses";
    static constexpr std::string_view SmartLink_ReferralParamKey_Reward = "Reward";
    static constexpr std::string_view SmartLink_ReferralParamKey_UserID = "Id";
    static constexpr std::string_view SocialSdkIdPreferenceKey = "k_social_sdk_id";
    static constexpr std::string_view GameIdentityProvider = "Orvanta";
    // The longest wait for the SDK's answer to SetSocialSdkIdentity; then the callback runs with
    // the current SDK user id, so the login never waits for good.
    static inline double IdentityTimeoutSeconds = 10.0;

    // `challengesController` may be null until the challenges controller exists.
    SocialSdkManager(Server::ServerProtocol& serverProtocol, ChallengesController* challengesController,
                     const Model::Generated::Configuration& configuration);
    ~SocialSdkManager() override;
    using BaseController::Dispose;

    rx::ReadOnlyReactiveProperty<bool> IsInitialized() const { return _isInitialized; }
    static SocialSdkManager* Instance() { return _instance; }
    static std::string User();
    // The SDK user's display name, replayed to late observers; nothing before the first change.
    rx::ReplaySubject<std::string>& DisplayName() { return _displayName; }
    // The latest referral data; observers hear only of data that differs in value.
    rx::ReadOnlyReactiveProperty<std::optional<ReferralData>> ActiveReferral() const { return _activeReferral; }
    void SocialSdkUserChanged();
    // Nothing without the challenges controller.
    void RefreshLeaderboard(std::string_view challengeType);

    // Invites. SendInvite posts the first-invite tutorial message, then sends only through an
    // available channel; through an unavailable one no callback is ever called.
    static InviteContent GetSmartInviteDefaultContent();
    static void SendInvite(std::string inviteChannelId, InviteContent inviteContent, LinkParams linkParams,
                           std::function<void()> onComplete, std::function<void()> onCancel,
                           std::function<void(std::string error)> onError);

    // Referrals.
    void CheckSocialSdkReferrals();
    // Ignores none and the very data last accepted.
    void HandleSocialSdkReferralSuccess(std::shared_ptr<const ReferralData> referralData);
    void HandleSocialSdkReferralFailure(const std::string& error);
    // Failed without data; a smart link without inviter: SmartLinkSuccess or SmartLinkFailed; the
    // current SDK user's own invite: CurrentUser, unsent; otherwise NewFriend, or Friend when the
    // server refused the referral. Fails when a link parameter cannot be read.
    virtual engine::Task<ReferralResult> ProcessReferral(std::optional<ReferralData> referralData);
    // Each answers true when the request failed (nothing is sent for the current user's own link).
    engine::Task<bool> UseReferralLink(ReferralData referralData);
    engine::Task<bool> UseSmartLink(ReferralData referralData);

    // The smart link's parameters as sent: the largest date without an expiration, -1 without a
    // usable "MaxUses", no reward without a readable "Reward". None when the expiration is
    // present but no date and time.
    struct SmartLinkParams {
        Model::Generated::DateTime ExpirationDateTime = Model::Generated::DateTime::MaxValue();
        int MaxUses = -1;
        std::optional<Model::Generated::BalanceParams> Reward;
    };
    static std::optional<SmartLinkParams> ReadSmartLinkParams(const LinkParams& linkParams);

    // Friends. The SDK's failures are logged where the operation's description says so.
    void GetFriendsList(int offset, int limit);
    engine::Task<> ProcessFriendList(std::vector<Friend> friends);
    void GetSuggestedFriendsList(int offset, int limit);
    void ProcessSuggestedFriendList(const std::vector<Friend>& friends);
    // The server's reply text; fails when the reply carries none.
    engine::Task<std::string> AddTestFriends(std::vector<std::string> friendsList);
    engine::Task<> AddSocialSdkFriend(std::string friendSocialSdkId);
    void AddSocialSdkFriendsByProvider(Model::Generated::SystemTypes provider, std::vector<std::string> ids);
    void SetSocialSdkFriends(std::vector<std::string> allFriends);
    void SetSocialSdkFriendsByProvider(Model::Generated::SystemTypes provider, std::vector<std::string> providerFriends);
    void RemoveSocialSdkFriend(std::string friendSocialSdkId);
    void RemoveSocialSdkFriendByProvider(Model::Generated::SystemTypes provider, std::vector<std::string> ids);

    // Whether the identity was asked for, and if not, why.
    enum class IdentityRequest { Sent, NoLogin, NoPlayerId };
    static std::string_view ToString(IdentityRequest request);
    // NoLogin or NoPlayerId, doing nothing, without a response or with an empty id. Otherwise adds
    // the game identity to the SDK user and answers Sent; `callback` then runs exactly once: with
    // the SDK user id once the identity is added (also after a switch to its owner), or with the
    // current SDK user id when the SDK fails, the switch fails, or no answer comes within
    // IdentityTimeoutSeconds.
    static IdentityRequest SetSocialSdkIdentity(const std::optional<LoginResponse>& response, UserIdCallback callback);
    // The identity of an account binding: provider = the record's type, else the default type's
    // member name; user id = its external id, token = its firebase id.
    static void SetSocialSdkIdentityByType(const std::optional<Model::Generated::AuthSystem>& authSystem,
                                           Model::Generated::SystemTypes defaultType);
    static void SocialSdkIdentityAdded(const Identity& identity, UserIdCallback callback = {});
    static void SocialSdkHandleConflict(const Identity& identity, const std::string& conflictingUserId,
                                        std::function<void(const Identity&)> success, UserIdCallback failure);
    static void SetSocialSdkId(const std::string& id);
    // The social network's identity from its access token; once added (or after a switch to its
    // owner) the current instance asks for the first page of friends.
    static void SetSocialNetworkIdentity(const std::string& accessToken);
    static void SocialNetworkIdentityAdded();

protected:
    void Dispose(bool disposing) override;

private:
    void BecomeCurrent();
    void SetupSocialSdkAutomatedActions();
    // Runs `work` with this instance unless it is gone by then.
    std::function<void()> WhileAlive(std::function<void(SocialSdkManager&)> work) const;
    // Logs the line, then asks for the page of the `changed` friends at the end of the new count.
    std::function<void(int count)> WhileAliveCount(int changed, std::string successLine) const;

    static inline SocialSdkManager* _instance = nullptr;

    std::shared_ptr<const ReferralData> _lastReferral;
    Server::ServerProtocol* _serverProtocol;
    ChallengesController* _challengesController;
    rx::ReactiveProperty<bool> _isInitialized{false};
    rx::ReplaySubject<std::string> _displayName;
    rx::ReactiveProperty<std::optional<ReferralData>> _activeReferral{std::nullopt};
    std::optional<engine::platform::SocialSdk::ListenerId> _userChangedListener;
    std::shared_ptr<SocialSdkManager*> _alive;
};

} // namespace Lobby::Logic
