#pragma once
// The lobby's entry to the challenges: one controller per enabled challenge type, a finished
// run's score routed to its challenge, the best score of each game on this device, the gold
// (real-prize) rewards collected once the winner sent an e-mail address, and the start of every
// new period announced.

#include "lobby/logic/BaseController.h"
#include "lobby/logic/ChallengeController.h"

#include "engine/core/LifeToken.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/rx/Subject.h"
#include "server/model/RecordsChallenge.h"
#include "server/model/RecordsInbox.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Server {
class ServerTimeController;
}

namespace Lobby::Logic {

class InboxController;
class RewardController;
class UserController;

class ChallengesController : public BaseController {
public:
    using ChallengePointer = std::shared_ptr<ChallengeController>;
    using Reward = Model::Generated::Reward;

    static constexpr std::string_view Prefs_GameSuffix = "_HighestScore";
    static constexpr std::string_view DailyType = "daily";
    static constexpr std::string_view WeeklyType = "weekly";

    // The collaborators belong to the server context and outlive the controller. A challenge
    // without a start point or with a duration of 0 or less gets no controller (logged).
    ChallengesController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                         std::vector<Model::Generated::Challenge> challenges,
                         const Server::ServerTimeController& serverTimeController, RewardController& rewardController,
                         UserController& userController, InboxController& inboxController);
    ~ChallengesController() override;
    using BaseController::Dispose;

    // Keyed by the challenge type, in the order added (ascending duration).
    const rx::ReactiveDictionary<std::string, ChallengePointer>& ChallengeControllers() const { return _challengeControllers; }
    rx::IReadOnlyReactiveCollection<std::string>& ChallengeTypes() const { return _challengeTypes; }
    // The types whose period key was just set, from the first request on.
    rx::Observable<std::string> OnChallengePeriodStarts();

    // Null for a null type or a type without a controller.
    ChallengeController* GetChallengeController(std::string_view type) const;
    ChallengeController* GetChallengeController(const char* type) const;
    // The first controller (in the order added) that is the daily one exactly when `isDaily`.
    ChallengeController* GetChallengeController(bool isDaily) const;

    // Fire and forget: a Challenge run goes to "daily", any other to "weekly"; nothing without
    // that challenge.
    void SubmitScore(ScoreLaunchArgs launchArgs, std::string minigameName, std::int32_t points);
    static void SubmitLocalScore(std::string_view gameName, int points);
    static int GetLocalScore(std::string_view gameName);
    void SaveEnterMinigameTime(Model::Generated::DateTime time);
    void TryToRequestCurrentPeriodLeaderboard(std::string_view challengeType);
    void RefreshLeaderboard(std::string_view challengeType);
    // Every controller holding a gold reward now, then each one whose gold reward comes later.
    rx::Observable<ChallengeController*> ObserveGoldRewards() const;
    // The uncollected gold reward of a challenge; null when it holds none.
    const Reward* GoldReward(const ChallengeController* controller) const { return _goldRewards.Find(controller); }
    // Fire and forget: the e-mail goes to the server, then the challenge's gold reward is collected.
    void SubmitEmail(std::string email, std::string challengeType);
    // The same, awaitable: true once the gold reward was collected.
    engine::Task<bool> SubmitEmailAsync(std::string email, std::string challengeType);

protected:
    void Dispose(bool disposing) override;

private:
    void AddChallenge(const Model::Generated::Challenge& challenge);
    void OnPeriodKey(const std::string& type, const std::string& periodKey);
    void AddGoldReward(const ChallengeController* controller, const Reward& reward);

    rx::ReactiveDictionary<const ChallengeController*, Reward> _goldRewards;
    rx::ReactiveCollection<std::string> _challengeTypes;
    RewardController* _rewardController;
    UserController* _userController;
    InboxController* _inboxController;
    const Server::ServerTimeController* _serverTimeController;
    std::unique_ptr<rx::Subject<std::string>> _onChallengePeriodStarts;
    int _userId = 0;
    rx::ReactiveDictionary<std::string, ChallengePointer> _challengeControllers;
    bool _disposed = false;
    engine::LifeToken _life;
};

} // namespace Lobby::Logic
