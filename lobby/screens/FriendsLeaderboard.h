#pragma once
// The Social part's friends leaderboard: the daily challenge's board among friends, one row per
// entry in the board's order, rebuilt whenever the challenge controller publishes a new board.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/screens/LeaderboardScrollController.h"

#include <tuple>
#include <vector>

namespace Lobby::Logic {
class ChallengesController;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class FriendsLeaderboardScrollController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using LeaderboardPointer = Logic::ChallengeController::LeaderboardPointer;

    struct Data {
        engine::Ref<engine::Transform> contentRoot;
        engine::Ref<LeaderboardScrollItem> itemsPrototype;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    FriendsLeaderboardScrollController() = default;
    FriendsLeaderboardScrollController(const FriendsLeaderboardScrollController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    engine::Task<> Rebuild(LeaderboardPointer leaderboard);
    const std::vector<engine::Ref<LeaderboardScrollItem>>& Rows() const { return run_.scrollEntries; }

private:
    struct Run {
        Logic::ChallengesController* challengesController{};
        Logic::ChallengeController* selectedChallengeController{};
        Logic::UserController* userController{};
        std::vector<engine::Ref<LeaderboardScrollItem>> scrollEntries{};
        // Each rebuild is numbered: a board overtaken by a later one while its wait ran is dropped, so
        // only the latest board shows.
        int rebuild{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
