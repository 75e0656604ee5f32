#pragma once
// The player's uncollected rewards, the one way rewards reach the lobby: the start-up rewards,
// those the server pushes on "newReward" (taken in once the lobby scene is current) and those of
// inbox processing; screens observe them through a filter and collect what they show. The reward
// popups for rewards granted by hand, links, gifts and invites are raised here too.
//
// A reward is never lost nor credited twice by a failing network: a collect the server did not
// accept puts the reward back and takes back what it credited locally, a collect whose reply was
// lost is settled by asking the server which rewards it still holds, and a push of a reward being
// collected or already collected here is dropped.

#include "engine/core/LifeToken.h"
#include "lobby/logic/BaseController.h"

#include "engine/core/Task.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Server {
class INetworkConnection;
}
namespace MinigameCommons {
class GameFlowController;
}

namespace Lobby::Logic {

class TimersController;
class UserController;

class RewardController : public BaseController {
public:
    using Reward = Model::Generated::Reward;

    // A reward's Source text is the value's name (Name below).
    enum class RewardSource : std::int32_t {
        milestone = 0,
        ads_roulette = 1,
        free_timer = 2,
        daily_gold = 3,
        weekly_gold = 4,
        elite_gold = 5,
        shop_item = 6,
        premium_roulette = 7,
        manual = 8,
        inbox = 9,
        friend_gift = 10,
        smart_link = 11,
        referral_link = 12,
        ftue = 13,
        friend_gift_received = 14,
        referral_link_received = 15,
    };
    // The kinds of timer rewards: a "free_timer" reward whose source data "type" holds the name.
    enum class RewardSourceType : std::int32_t {
        friend_gift = 0,
        ticket = 1,
    };
    static std::string_view Name(RewardSource source);
    static std::string_view Name(RewardSourceType type);

    static constexpr std::string_view RewardSourceSuffix_Gold = "_gold";
    static constexpr std::string_view RewardSourceSuffix_Roulette = "_roulette";

    static constexpr std::string_view SourceData_Key_ReferralLink = "referral_link";
    static constexpr std::string_view SourceData_Key_ReferralLink2 = "referralLink";
    static constexpr std::string_view SourceData_Key_ReferralLinkReceived = "referral_link_received";
    static constexpr std::string_view SourceData_Key_ReferralLinkReceived2 = "referralLinkReceived";
    static constexpr std::string_view SourceData_Key_FriendGift = "friendGift";
    static constexpr std::string_view SourceData_Key_FromUserId = "fromUserId";
    static constexpr std::string_view SourceData_Key_AdminId = "adminId";
    static constexpr std::string_view SourceData_Key_Id = "id";
    static constexpr std::string_view SourceData_Key_Type = "type";
    static constexpr std::string_view SourceData_Key_Type_Value_Challenge = "challenge";
    static constexpr std::string_view SourceData_Key_UniqKey = "uniqKey";
    static constexpr std::string_view SourceData_Key_Name = "name";

    // The lobby scene, where pushed rewards are taken in.
    static constexpr std::string_view LobbySceneName = "MainScene";
    static constexpr double LobbySceneCheckSeconds = 1.0;
    // A collect that failed is settled against the server's list of uncollected rewards, asked
    // this many times this far apart before the reward is put back unsettled.
    static constexpr int CollectCheckAttempts = 3;
    static constexpr double CollectCheckRetrySeconds = 2.0;

    // Several invite rewards summed into one popup.
    class AggregateReward {
    public:
        Model::Generated::AggregateBalance Balance;
        std::vector<int> Ids;
        // Friends only: administrators are left out.
        std::vector<int> FriendIds;
        std::optional<std::string> Source;
        std::optional<std::string> Status;
        std::optional<std::string> Type;

        int rewardCount() const { return static_cast<int>(Ids.size()); }
        void Add(const Reward& reward);
        void AddFriend(const Reward& reward);
    };

    // The collaborators belong to the server context and outlive the controller; the game flow
    // may be null (then the feed starts at once and pushed rewards are taken in at once).
    RewardController(Server::ServerProtocol& protocol, Server::INetworkConnection& networkConnection,
                     const Model::Generated::Configuration& configuration, UserController& userController,
                     TimersController& timersController, std::vector<Reward> rewards,
                     Analytics::AnalyticsAggregator& analytics, MinigameCommons::GameFlowController* gameFlowController);
    ~RewardController() override;
    using BaseController::Dispose;

    rx::IReadOnlyReactiveCollection<Reward>& Rewards() const { return *_rewards; }
    // The held rewards the predicate accepts, in list order, then each later addition it accepts
    // (replacements and removals are not delivered). Observers may collect what they receive.
    rx::Observable<Reward> ObserveRewards(std::function<bool(const Reward&)> predicate) const;

    // True when the reward could not be collected on the server; it is then listed again and
    // the local credit is taken back. False for an id not held (no server call is made) and for
    // a collect whose reply was lost but which the server did make.
    engine::Task<bool> Collect(int rewardId, bool applyRewardToUser);
    void CollectNoAwait(int rewardId, bool applyRewardToUser);

    // An id of 0 matches nothing.
    const Reward* FindRewardById(int rewardId) const;
    const Reward* FindRewardBySource(RewardSource source) const;
    static bool IsTimerReward(const Reward& reward, RewardSourceType type);
    std::vector<Reward> FindTimerRewardsBySource(RewardSourceType type) const;
    const Reward* FindTimerRewardBySource(RewardSourceType type) const;
    void AddInboxRewards(const Model::Generated::ProcessInboxResponse& response);

    // The value at `key` of the reward's source data as T, std::optional<std::string> (null
    // when empty) or int (0 when empty): empty for a null reward, an empty or absent key, or a
    // value of another kind. Texts of whole numbers read as numbers and whole numbers as texts.
    template <class T>
    static T GetSourceData(std::string_view key, const Reward* reward);
    static std::string RewardSourceByChallenge(std::string_view challengeType);

    // Reward popups -------------------------------------------------------------------------------
    // Routes a held or added reward to its popup; rewards of other sources raise none.
    void OnRewardAdded(const Reward& reward);
    void OnFriendGiftRewardAdded(const Reward& reward);
    void OnFriendInviteRewardAdded();
    // The friend a reward names (first positive of the link, gift and sender keys), else the
    // administrator who sent it (admin set), else the "adminId" value as it is.
    static int GetFriendId(const Reward& reward, bool& admin);
    engine::Task<std::string> GetFriendName(Reward reward);
    // The empty text for an id of 0 or less; the friend's nickname, or the default nickname of
    // the id when the friend is unknown.
    engine::Task<std::string> GetFriendName(int id);
    void SendFriendGiftOpenedEvent(const Reward& reward);

protected:
    void Dispose(bool disposing) override;

private:
    void SetUp();
    void OnRewardPushed(const Model::Generated::SocketEvent& event);
    engine::Task<> ReceiveWhenInLobby(Reward reward);
    // Replaces the held reward of the same id, or appends; rewards being collected or collected
    // already are dropped.
    void Receive(Reward reward);
    int IndexOf(int rewardId) const;
    // After a failed collect: whether the server still holds the reward uncollected (none when
    // it could not be asked).
    engine::Task<std::optional<bool>> ServerStillHolds(int rewardId);
    engine::Task<> RouteReward(Reward reward);
    engine::Task<> ShowFriendGift(Reward reward);
    engine::Task<> ShowInvites();
    std::function<void()> CollectAction(int rewardId);

    std::shared_ptr<rx::ReactiveCollection<Reward>> _rewards;
    MinigameCommons::GameFlowController* _gameFlowController;
    Server::INetworkConnection* _networkConnection;
    UserController* _userController;
    // Held for the server context's order of construction; nothing here reads it.
    [[maybe_unused]] TimersController* _timersController;
    Analytics::AnalyticsAggregator* _analytics;
    // Ids whose collect is under way, and ids collected on the server through this controller.
    std::unordered_set<int> _collecting;
    std::unordered_set<int> _collected;
    bool _setUp = false;
    // The controller's coroutines and popup actions look here; false once it is disposed.
    engine::LifeToken _life;
};

template <>
std::optional<std::string> RewardController::GetSourceData<std::optional<std::string>>(std::string_view key,
                                                                                        const Reward* reward);
template <>
int RewardController::GetSourceData<int>(std::string_view key, const Reward* reward);

} // namespace Lobby::Logic
