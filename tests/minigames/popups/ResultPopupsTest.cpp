// The result popup of each mode at the end of a run: the counts, the buttons that follow the
// challenge clock, and the roads out of the scene.

#include "tests/minigames/popups/RunPopupsKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Minigames::Popups::test {
namespace {

using engine::UiTestDriver;

constexpr std::string_view kChallenge = "SceneRoot/Canvas/ChallengeResult/Content/Window/";
constexpr std::string_view kTraining = "SceneRoot/Canvas/TrainingResult/Content/Window/";

std::string At(std::string_view popup, std::string_view child) { return std::string(popup) + std::string(child); }

class ResultPopupsTest : public RunPopupsTest {
protected:
    // A run of `mode` scoring `score`, declined at its death, until its result popup shows.
    void FinishRun(MinigameMode mode, int score)
    {
        BuildScene(mode, 1, 1);
        PlayToDeath(score);
        ASSERT_TRUE(Press(mode == MinigameMode::Challenge ? "SceneRoot/Canvas/ChallengeContinue/Content/Window/Close"
                                                          : "SceneRoot/Canvas/TrainingContinue/Content/Window/Close"));
        EXPECT_FALSE(challengeResult->IsVisible() || trainingResult->IsVisible()) << "not before the final result";
        ASSERT_TRUE(Until([&] { return challengeResult->IsVisible() || trainingResult->IsVisible(); }));
    }
    // Every change the labels at `labels` show until `done`, one row per change.
    std::vector<std::string> LabelsUntil(std::string_view popup, std::vector<std::string_view> labels,
                                         const std::function<bool()>& done)
    {
        std::vector<std::string> rows;
        for (int frame = 0; frame < 60 * 10 && !done(); ++frame) {
            std::string row;
            for (std::string_view l : labels) row += (row.empty() ? "" : "/") + Label(At(popup, l));
            if (rows.empty() || rows.back() != row) rows.push_back(row);
            Step();
        }
        return rows;
    }
    static bool Contains(const std::vector<std::string>& rows, std::string_view row)
    {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    }
};

// The popup ends at the score the run made, the one the server ranks: never doubled.
TEST_F(ResultPopupsTest, AChallengeRunCountsToItsScoreAgainstTheBestAndTheWeeklyTotal)
{
    struct Case {
        const char* name;
        int best, score;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"the best unbeaten", 50, 40, "0/50/200", "40/50/240"},
        {"a new best", 30, 40, "0/30/200", "40/40/240"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (container) {
            TearDown();
            _events.clear();
            SetUp();
        }
        challenges.daily = Framework::ChallengeUserRecord{c.best, std::nullopt};
        challenges.weekly = Framework::ChallengeUserRecord{std::nullopt, 200};
        FinishRun(MinigameMode::Challenge, c.score);
        EXPECT_TRUE(challengeResult->IsVisible());
        EXPECT_FALSE(trainingResult->IsVisible()) << "the other mode's popup stays hidden";

        const std::vector<std::string> rows = LabelsUntil(kChallenge, {"Score", "Best", "Weekly"}, [&] {
            return challengeResult->challengeData.buttonsShowAnimation->IsInEndState();
        });
        EXPECT_EQ(rows.front(), c.first) << "the best and the weekly total first";
        EXPECT_EQ(rows.back(), c.last) << "the run's own score at the end";
        for (const std::string& row : rows)
            EXPECT_LE(std::stoi(row.substr(0, row.find('/'))), c.score) << "never past the run's score: " << row;
        EXPECT_FALSE(UiTestDriver::IsShown(At(kChallenge, "Quick")));
    }

    const auto* appear = LastEvent("minigame_results_appear");
    ASSERT_TRUE(appear);
    EXPECT_EQ(appear->at("token"), "ticket");
    EXPECT_EQ(appear->at("minigame_score"), "40");
    EXPECT_EQ(appear->at("minigamename"), "ScriptedGame");
}

TEST_F(ResultPopupsTest, TheQuickShowSkipsToTheFinalNumbersAndTheButtonsFollowTheChallengeClock)
{
    challenges.daily = Framework::ChallengeUserRecord{50, std::nullopt};
    challenges.weekly = Framework::ChallengeUserRecord{std::nullopt, 200};
    FinishRun(MinigameMode::Challenge, 40);
    ASSERT_TRUE(Press(At(kChallenge, "Quick")));
    EXPECT_EQ(Label(At(kChallenge, "Score")) + "/" + Label(At(kChallenge, "Best")) + "/" + Label(At(kChallenge, "Weekly")),
              "40/50/240");
    Seconds(3.0);
    EXPECT_EQ(Label(At(kChallenge, "Score")), "40") << "the count stays stopped";

    // Time left: see results, no play again; it leaves for the Game part once.
    EXPECT_TRUE(UiTestDriver::IsShown(At(kChallenge, "SeeResults")));
    EXPECT_FALSE(UiTestDriver::IsShown(At(kChallenge, "PlayAgain")));
    ASSERT_TRUE(Press(At(kChallenge, "SeeResults")));
    challengeResult->OnCloseClicked();
    ASSERT_EQ(roads.returns.size(), 1u);
    const auto* bar = RecordingRoads::Parameter<Lobby::Shell::SwitchMainViewStatesBar::DIParams>(roads.returns[0]);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->InitialPart, Lobby::Shell::PartTypes::Game);
    EXPECT_EQ(LastEvent("minigame_results_closed")->at("minigame_score"), "40");
}

TEST_F(ResultPopupsTest, ARunEndedByTheClockOffersPlayAgainThroughTheSpendRoadOnce)
{
    BuildScene(MinigameMode::Challenge, 1, 1);
    ASSERT_EQ(State(), MinigameStates::Countdown);
    // This is the same way into play as PlayToDeath, but without failures, because here the run
    // must end by the clock and not by the player's death.
    manager->GameCountDownClosed();
    Seconds(0.3);
    engine::Time::SetTimeScale(1.f);
    instance->Earn(12);
    manager->TriggerEndChallenge();
    // The clock is counted in microseconds, so this moves it two seconds on after the end was
    // triggered.
    _clockMicros += 2'000'000;
    ASSERT_TRUE(Until([&] { return !finishMessages.empty(); })) << "the clock ran out";
    // Completing the finish message is the test's part. The result popup is awaited only after it,
    // and no continue offer has to be declined on this road.
    finishMessages.back()->onComplete();
    ASSERT_TRUE(Until([&] { return challengeResult->IsVisible(); }));
    EXPECT_FALSE(UiTestDriver::IsShown(At(kChallenge, "SeeResults")));
    ASSERT_TRUE(Press(At(kChallenge, "Quick")));
    ASSERT_TRUE(Press(At(kChallenge, "PlayAgain")));
    // The first request has not been answered yet, so this second click must not add another one
    // to the recorder.
    challengeResult->OnPlayAgainButtonClick();
    ASSERT_EQ(roads.playAgain.size(), 1u);
    EXPECT_FALSE(roads.playAgain[0].training);
    // The id is the scheduled game that SetUp puts into the launch arguments.
    EXPECT_EQ(roads.playAgain[0].gameId, 7);
    EXPECT_EQ(roads.playAgain[0].place, "MiniGameEnd");
    EXPECT_EQ(roads.playAgain[0].buttonType, "play_again");

    // An offer shown in its place keeps the popup, whose buttons work again; none sends it home.
    roads.playAgain[0].onFail(true);
    EXPECT_TRUE(roads.returns.empty());
    challengeResult->OnPlayAgainButtonClick();
    ASSERT_EQ(roads.playAgain.size(), 2u);
    // The callback's argument decides what follows. With true the popup stays and takes a new
    // click, which is the second request; with false it goes back to the lobby.
    roads.playAgain[1].onFail(false);
    ASSERT_EQ(roads.returns.size(), 1u);
    EXPECT_TRUE(roads.returns[0].empty()) << "the lobby without parameters";
}

TEST_F(ResultPopupsTest, TheTrainingRoadToTheWheelsCarriesBothSceneParametersWithTheHintOfItsHash)
{
    struct Case {
        const char* wheel;
        bool firstHash;
        const char* shownView;
        const char* hint;
    };
    for (const Case& c : {Case{"premium", true, "PremiumHint", ">TG_Boosted_Premium_hint<"},
                          Case{"premium", false, "PremiumHint", ">TG_NotBoosted_hint<"},
                          Case{"ads", true, "AdsHint", ">TG_Boosted_hint<"}}) {
        SCOPED_TRACE(std::string(c.wheel) + (c.firstHash ? " first" : " again"));
        if (container) {
            TearDown();
            _events.clear();
            roads = RecordingRoads{};
            SetUp();
        }
        launchArgs.TrainingTicketHash = Framework::TrainingTicketHash{"training-hash", c.wheel, "period", c.firstHash};
        challenges.localBest = 15;
        FinishRun(MinigameMode::Training, 20);
        EXPECT_TRUE(trainingResult->IsVisible());
        EXPECT_FALSE(challengeResult->IsVisible());
        EXPECT_EQ(Label(At(kTraining, c.shownView)), c.hint);
        ASSERT_TRUE(
            wnx::test::RunUntil([&] { return trainingResult->trainingData.confirmButtonShowAnimation->IsInEndState(); },
                                600, "the count to end"));
        EXPECT_EQ(Label(At(kTraining, "Score")) + "/" + Label(At(kTraining, "Best")), "20/20");
        EXPECT_EQ(LastEvent("minigame_results_appear")->at("token"), "training");

        ASSERT_TRUE(Press(At(kTraining, "GoToRoulette")));
        trainingResult->OnGoToRouletteClick();
        trainingResult->OnCloseClicked();
        ASSERT_EQ(roads.returns.size(), 1u) << "the first press alone leaves";
        const auto& parameters = roads.returns[0];
        ASSERT_EQ(parameters.size(), 2u);
        const auto* bar = RecordingRoads::Parameter<Lobby::Shell::SwitchMainViewStatesBar::DIParams>({parameters[0]});
        const auto* spin = RecordingRoads::Parameter<Lobby::Shell::MainViewSpinPartDIParams>({parameters[1]});
        ASSERT_TRUE(bar && spin) << "the tab bar's first, then the spin part's";
        EXPECT_EQ(bar->InitialPart, Lobby::Shell::PartTypes::Spin);
        EXPECT_EQ(spin->RouletteType, c.wheel);
        EXPECT_EQ(spin->ScheduledGameId, 7);
        EXPECT_EQ(LastEvent("minigame_results_x2_tap")->at("roulette_type"), c.wheel);
    }
}

TEST_F(ResultPopupsTest, ATrainingRunWithoutAHashShowsNoWheelView)
{
    FinishRun(MinigameMode::Training, 5);
    EXPECT_EQ(trainingResult->CurrentSettings(), nullptr);
    ASSERT_TRUE(Press(At(kTraining, "Quick")));
    EXPECT_TRUE(trainingResult->trainingData.adsRouletteViewSettings.Anim->IsInBeginState());
    EXPECT_TRUE(trainingResult->trainingData.premiumRouletteViewSettings.Anim->IsInBeginState());
    EXPECT_EQ(Label(At(kTraining, "AdsHint")), "");
    EXPECT_FALSE(UiTestDriver::IsShown(At(kTraining, "GoToRoulette"))) << "the x2 road comes with a wheel's view";
    trainingResult->OnGoToRouletteClick();
    const auto* x2 = LastEvent("minigame_results_x2_tap");
    ASSERT_TRUE(x2);
    ASSERT_EQ(x2->count("roulette_type"), 1u) << "sent even when the run had no wheel";
    EXPECT_EQ(x2->at("roulette_type"), "");
}

} // namespace
} // namespace Minigames::Popups::test
