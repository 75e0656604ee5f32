#pragma once
// Stand-in for the social and invite SDK: the SDK has a current user (with a display name); a
// custom identity (provider, user id, token) added to it is either added, in conflict (it
// belongs to another SDK user, to whom the SDK can switch) or fails. Each user has friends; the
// invite channels are each available or not; the referral data the application was opened with
// is injected by tests. Answers come on a later frame, as the SDK's callbacks are handed to the
// main thread. Tests script it; reset with the engine to an initialised SDK whose user is
// "sdk-user" with no identities, no friends, every channel available and no referral data.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

class SocialSdk {
public:
    struct Identity {
        std::string Provider;
        std::string UserId;
        std::string Token; // a credential: never recorded or logged
    };
    // What an invite or a smart link carried when it opened the application. The SDK hands out
    // the same object until other data arrives, so its identity tells a repeat from news.
    struct ReferralData {
        std::string ReferrerUserId; // empty for a smart link without inviter
        std::string ReferrerChannelId;
        std::string Token;
        std::map<std::string, std::string> ReferralLinkParams;
        bool IsFirstMatch = false;
        bool IsGuaranteedMatch = false;
        bool IsReinstall = false;
        bool IsFirstMatchLink = false;
        std::map<std::string, std::string> FirstReceivedLinkParams;
        std::optional<std::string> CustomData;
        bool operator==(const ReferralData&) const = default;
    };
    struct InviteContent {
        std::string Subject;
        std::string Text;
        std::string ImageUrl;
        bool operator==(const InviteContent&) const = default;
    };
    struct Friend {
        std::string UserId;
        std::string DisplayName;
        bool operator==(const Friend&) const = default;
    };
    struct SentInvite {
        std::string ChannelId;
        InviteContent Content;
        std::map<std::string, std::string> LinkParams;
    };
    using ErrorCallback = std::function<void(std::string error)>;
    using FriendsCallback = std::function<void(std::vector<Friend> friends)>;
    using CountCallback = std::function<void(int friendCount)>;
    enum class InviteOutcome { Completes, Cancels, Fails };
    enum class AddOutcome { Added, Conflict, Fails, Silent };
    enum class SwitchOutcome { Switches, Fails, Silent };

    static bool IsInitialized();
    static void SetInitialized(bool initialized);
    // Runs `listener` when the SDK reports itself initialised (at once when it already is).
    static void WhenInitialized(std::function<void()> listener);
    static const std::string& CurrentUserId();
    static void SetCurrentUser(std::string userId);

    // The identities each SDK user holds decide the outcome of AddIdentity: added to the current
    // user when nobody holds one with the same provider and user id, else a conflict naming the
    // holder. ScriptAdd overrides that for the next calls (Fails, Silent).
    static void GiveIdentity(const std::string& sdkUserId, Identity identity);
    static std::vector<Identity> IdentitiesOf(const std::string& sdkUserId);
    static void ScriptAdd(AddOutcome outcome);
    static void ScriptSwitch(SwitchOutcome outcome);

    static void AddIdentity(Identity identity, std::function<void()> onAdded,
                            std::function<void(std::string conflictingUserId)> onConflict,
                            std::function<void(std::string error)> onFailure);
    static void SwitchUser(std::string userId, std::function<void()> onSuccess,
                           std::function<void(std::string error)> onFailure);
    static int AddCount();

    // The current user's display name; a change of user or name notifies the listeners.
    static const std::string& DisplayName();
    static void SetDisplayName(std::string displayName);
    using ListenerId = std::uint64_t;
    static ListenerId AddUserChangedListener(std::function<void()> listener);
    static void RemoveUserChangedListener(ListenerId id);

    // Invites. A channel is available unless made otherwise; the next send ends as scripted
    // (Completes by default) and is recorded when it went out.
    static void SetChannelAvailable(const std::string& channelId, bool available);
    static void IsInviteChannelAvailable(std::string channelId, std::function<void(bool available)> answer);
    static void ScriptInvite(InviteOutcome outcome);
    static void SendInvite(std::string channelId, InviteContent content, std::map<std::string, std::string> linkParams,
                           std::function<void()> onComplete, std::function<void()> onCancel, ErrorCallback onError);
    static const std::vector<SentInvite>& SentInvites();

    // Referrals: the data stays the same object until the next injection; none without one.
    static void InjectReferral(std::optional<ReferralData> data);
    static void ScriptReferralFailure(bool fails);
    static void GetReferralData(std::function<void(std::shared_ptr<const ReferralData>)> onSuccess,
                                ErrorCallback onFailure);

    // Friends of the current user, in the order added. A scripted error fails every friend call
    // until cleared. By-identity calls find the SDK users holding an identity of the provider
    // with each id; the counts they answer are the user's friend count afterwards.
    static void GiveFriends(const std::string& sdkUserId, std::vector<Friend> friends);
    static std::vector<Friend> FriendsOf(const std::string& sdkUserId);
    static void SetSuggestedFriends(std::vector<Friend> friends);
    static void ScriptFriendsFailure(std::optional<std::string> error);
    static void GetFriends(int offset, int limit, FriendsCallback onSuccess, ErrorCallback onFailure);
    static void GetSuggestedFriends(int offset, int limit, FriendsCallback onSuccess, ErrorCallback onFailure);
    static void AddFriend(std::string userId, std::function<void()> onSuccess, ErrorCallback onFailure);
    static void AddFriendsByAuthIdentities(std::string provider, std::vector<std::string> ids, CountCallback onSuccess,
                                           ErrorCallback onFailure);
    static void SetFriends(std::vector<std::string> userIds, std::function<void()> onSuccess, ErrorCallback onFailure);
    static void SetFriendsByAuthIdentities(std::string provider, std::vector<std::string> ids,
                                           std::function<void()> onSuccess, ErrorCallback onFailure);
    static void RemoveFriend(std::string userId, std::function<void()> onSuccess, ErrorCallback onFailure);
    static void RemoveFriendsByAuthIdentities(std::string provider, std::vector<std::string> ids,
                                              CountCallback onSuccess, ErrorCallback onFailure);

    // The social network's identity made from its access token (the token is its credential).
    static Identity SocialNetworkIdentity(std::string accessToken);
    static constexpr const char* SocialNetworkProvider = "facebook";
};

} // namespace engine::platform
