// Leaving the scene while a run popup is up: the loading manager disposes and destroys the scene's
// container at once, and the popups play on behind the loading screen (score counts, the continue
// countdown, the result counts) until the next scene has loaded. Nothing they do then reaches the
// server, the lobby's roads or the run.

#include "tests/minigames/popups/RunPopupsKit.h"

#include <gtest/gtest.h>

namespace Minigames::Popups::test {
namespace {

enum class Stage { ContinueCounting, ContinueCountdown, ResultCounting };

struct LeaveCase {
    const char* name;
    MinigameMode mode;
    Stage stage;
};

const LeaveCase kCases[] = {
    {"ChallengeContinueCounting", MinigameMode::Challenge, Stage::ContinueCounting},
    {"ChallengeContinueCountdown", MinigameMode::Challenge, Stage::ContinueCountdown},
    {"ChallengeResultCounting", MinigameMode::Challenge, Stage::ResultCounting},
    {"TrainingContinueCountdown", MinigameMode::Training, Stage::ContinueCountdown},
    {"TrainingResultCounting", MinigameMode::Training, Stage::ResultCounting},
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class RunPopupsLeaveTest : public RunPopupsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RunPopupsLeaveTest, ThePopupsRunOnWithoutTheContainer)
{
    const LeaveCase& c = GetParam();
    challenges.daily = Framework::ChallengeUserRecord{100, std::nullopt};
    BuildScene(c.mode, 1, 1);
    PlayToDeath(120);
    const std::string continuePath = c.mode == MinigameMode::Challenge ? "SceneRoot/Canvas/ChallengeContinue/Content/Window/"
                                                                       : "SceneRoot/Canvas/TrainingContinue/Content/Window/";
    switch (c.stage) {
    case Stage::ContinueCounting: break;
    case Stage::ContinueCountdown:
        ASSERT_TRUE(wnx::test::RunUntil([&] { return Label(continuePath + "Countdown") == "10"; }, 600, "the countdown"));
        break;
    case Stage::ResultCounting:
        ASSERT_TRUE(Press(continuePath + "Close"));
        ASSERT_TRUE(Until([&] { return challengeResult->IsVisible() || trainingResult->IsVisible(); }));
        break;
    }
    const std::size_t submitted = challenges.submitted.size();
    const std::size_t returns = roads.returns.size();
    const std::size_t playAgain = roads.playAgain.size();
    const MinigameStates state = State();
    Framework::test::DisposeSceneContainer(container);
    Seconds(12.0); // past the continue countdown's ten seconds
    EXPECT_EQ(challenges.submitted.size(), submitted) << "no score is sent from a scene left";
    EXPECT_EQ(roads.returns.size(), returns);
    EXPECT_EQ(roads.playAgain.size(), playAgain);
    EXPECT_EQ(State(), state) << "the run is left where it was";
}
INSTANTIATE_TEST_SUITE_P(Popups, RunPopupsLeaveTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace Minigames::Popups::test

namespace Minigames::Popups::test {
namespace {

// A spend is on its way when the scene is left, and the scene's run goes with it before the
// server answers: the answer finds neither the run nor the lobby's roads, nor anything else the
// popup was served.
class RunPopupsSpendAfterLeaveTest : public RunPopupsTest, public ::testing::WithParamInterface<MinigameMode> {};

TEST_P(RunPopupsSpendAfterLeaveTest, TheAnswerReachesNothingOfTheSceneLeft)
{
    const MinigameMode mode = GetParam();
    const bool challenge = mode == MinigameMode::Challenge;
    challenges.daily = Framework::ChallengeUserRecord{100, std::nullopt};
    BuildScene(mode, 1, 1);
    PlayToDeath(120);
    const std::string window = challenge ? "SceneRoot/Canvas/ChallengeContinue/Content/Window/"
                                         : "SceneRoot/Canvas/TrainingContinue/Content/Window/";
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Label(window + "Countdown") == "10"; }, 600, "the countdown"));
    ASSERT_TRUE(Press(window + "Continue"));
    ContinuePopup* popup = challenge ? static_cast<ContinuePopup*>(challengeContinue) : trainingContinue;
    ASSERT_TRUE(popup->IsSpending());

    const std::size_t returns = roads.returns.size();
    const std::size_t playAgain = roads.playAgain.size();
    Framework::test::DisposeSceneContainer(container);
    engine::Object::Destroy(manager->GetGameObject());
    manager = nullptr;
    Step();
    ASSERT_TRUE(Until([&] { return !popup->IsSpending(); })) << "the server answers the spend";
    Seconds(2.0);
    EXPECT_EQ(roads.returns.size(), returns);
    EXPECT_EQ(roads.playAgain.size(), playAgain);
}
INSTANTIATE_TEST_SUITE_P(Popups, RunPopupsSpendAfterLeaveTest,
                         ::testing::Values(MinigameMode::Challenge, MinigameMode::Training), [](const auto& info) {
                             return std::string(info.param == MinigameMode::Challenge ? "Challenge" : "Training");
                         });

} // namespace
} // namespace Minigames::Popups::test
