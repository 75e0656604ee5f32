// The tournament countdown over a minigame run: it comes in at its show time, shakes from its
// shake time, shows the seconds it is told, and Reset hides and stills it at once.

#include "minigames/popups/RunPopups.h"
#include "minigames/popups/VellcourtTournamentsTimersPopup.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "services/LocalizationManager.h"

#include "tests/minigames/framework/MinigameTestKit.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace Minigames::Popups::test {
namespace {

using engine::UiTestDriver;
using Framework::MinigameMode;

// These two terms supply the units in the expected labels, such as the "m" and "s" of " 5 m 1 s".
constexpr std::string_view kTimeTerms = "Key,Type,Desc,English\n"
                                        "m_time_span,Text,,m\n"
                                        "s_time_span,Text,,s\n";
constexpr std::string_view kPopup = "RunCanvas/TournamentsTimers";
constexpr std::string_view kLabel = "RunCanvas/TournamentsTimers/Content/Shake/Time";

class TournamentsTimersPopupTest : public Framework::test::MinigameRunTest {
protected:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kTimeTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("RunCanvas");
        sceneObjects.push_back(canvas->GetGameObject());
        popup = BuildTournamentsTimersPopup(canvas->GetTransform());
        // A training run: no challenge feeds the popup, so the cases tell it the seconds themselves.
        launchArgs._mode = MinigameMode::Training;
    }

    bool Shown() const { return UiTestDriver::IsShown(kLabel); }
    bool Shaking() const
    {
        return popup->data.shakeAnim->IsAnimationRunning() && !popup->data.shakeAnim->IsInBeginState();
    }
    [[nodiscard]] ::testing::AssertionResult UntilAppeared()
    {
        return wnx::test::RunUntil([this] { return popup->State().Value() == PopupState::Appeared; }, 120,
                                   "the countdown to appear");
    }

    VellcourtTournamentsTimersPopup* popup = nullptr;
};

TEST_F(TournamentsTimersPopupTest, ItComesInAtTheShowTimeShakesAtTheShakeTimeAndShowsTheSecondsLeft)
{
    BuildScene();
    ASSERT_EQ(popup->MinigameManager(), static_cast<Framework::IMinigameManager*>(manager));
    EXPECT_FALSE(Shown()) << "hidden until told the time";

    struct Step {
        int seconds;
        bool shown, shaking;
        const char* label;
    };
    // showTime 300 and shakeTime 10, the defaults.
    const Step steps[] = {
        {301, false, false, " 5 m 1 s"},
        {300, true, false, " 5 m"},
        {125, true, false, " 2 m 5 s"},
        {11, true, false, "11 s"},
        {10, true, true, "10 s"},
        {3, true, true, "3 s"},
        {0, true, true, "0 s"},
        {-4, true, true, "0 s"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.seconds);
        popup->OnTimeChanged(step.seconds);
        if (step.shown) ASSERT_TRUE(UntilAppeared());
        else Seconds(0.5);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_EQ(Shaking(), step.shaking);
        EXPECT_EQ(popup->data.timeText->GetText(), step.label);
    }
    EXPECT_TRUE(popup->popupData.showHideAnimation->IsInEndState()) << "a later second never plays the show again";
}

TEST_F(TournamentsTimersPopupTest, ResetHidesAndStillsItAtOnceAndTheNextTimeBringsItBack)
{
    BuildScene();
    popup->OnTimeChanged(5);
    ASSERT_TRUE(UntilAppeared());
    Seconds(0.3);
    ASSERT_TRUE(Shaking());
    const glm::vec3 rest(1.f);
    EXPECT_NE(popup->data.shakeAnim->GetTransform()->LocalScale(), rest) << "mid-beat";

    popup->Reset();
    EXPECT_EQ(popup->State().Value(), PopupState::Hided);
    EXPECT_FALSE(Shown()) << "at once, not after a fade";
    EXPECT_TRUE(popup->popupData.showHideAnimation->IsInBeginState());
    EXPECT_TRUE(popup->data.shakeAnim->IsInBeginState());
    EXPECT_EQ(popup->data.shakeAnim->GetTransform()->LocalScale(), rest);
    Seconds(0.5);
    EXPECT_FALSE(Shown()) << "nothing left running brings it back";

    popup->OnTimeChanged(4);
    ASSERT_TRUE(UntilAppeared());
    EXPECT_TRUE(Shaking());
    EXPECT_EQ(popup->data.timeText->GetText(), "4 s");

    // Cut short while it fades in, it is hidden and idle, and the next second shows it again.
    popup->Reset();
    popup->OnTimeChanged(3);
    Step();
    ASSERT_EQ(popup->State().Value(), PopupState::Appearing);
    popup->Reset();
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_FALSE(popup->popupData.showHideAnimation->IsAnimationRunning());
    popup->OnTimeChanged(2);
    ASSERT_TRUE(UntilAppeared());
}

TEST_F(TournamentsTimersPopupTest, BothModesStartItHiddenWithTheRunsManager)
{
    for (MinigameMode mode : {MinigameMode::Training, MinigameMode::Challenge}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Restart();
        launchArgs._mode = mode;
        BuildScene();
        Seconds(0.1);
        EXPECT_EQ(popup->MinigameManager(), static_cast<Framework::IMinigameManager*>(manager));
        EXPECT_FALSE(Shown());
        EXPECT_TRUE(popup->popupData.showHideAnimation->IsInBeginState());
        EXPECT_TRUE(popup->data.shakeAnim->IsInBeginState());
    }
}

// The challenge's own end, not the run's clock, which stops five seconds before it.
TEST_F(TournamentsTimersPopupTest, AChallengeRunFeedsItTheSecondsLeftOfItsChallengeUntilTheResults)
{
    for (MinigameMode mode : {MinigameMode::Training, MinigameMode::Challenge}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Restart();
        launchArgs._mode = mode;
        challenges.dailyEnd = Lobby::Model::Generated::DateTime::FromUnixSeconds(StartSeconds + 200);
        BuildScene();
        Seconds(0.5);
        if (mode == MinigameMode::Training) {
            EXPECT_FALSE(Shown()) << "a training run has no challenge to count down";
            continue;
        }
        ASSERT_TRUE(UntilAppeared());
        EXPECT_EQ(UiTestDriver::LabelText(kLabel), " 3 m 20 s") << "the run's clock and its five seconds";
        EXPECT_FALSE(Shaking());
        manager->FinishGame();
        EXPECT_TRUE(wnx::test::RunUntil([&] { return !Shown(); }, 60, "the countdown to go at the results"));
    }
}

// The plain engine fixture is enough here, as the test only looks at what the scene builder
// creates and starts no run.
class RunPopupsSceneTimers : public wnx::test::EngineTest {};

TEST_F(RunPopupsSceneTimers, EveryRunSceneGetsTheCountdownHidden)
{
    engine::GameObject* root = engine::GameObject::Create("SceneRoot");
    const RunPopups popups = RunPopupsScene::Add(*root);
    ASSERT_NE(popups.tournamentsTimers, nullptr);
    // Add puts the popup on a canvas of its own under the given root, and the pointer it returns
    // must belong to the object found at that path.
    EXPECT_EQ(UiTestDriver::Find("SceneRoot/RunPopupsCanvas/TournamentsTimers"), popups.tournamentsTimers->GetGameObject());
    // The two frames give the new objects a chance to start, so the check covers the popup after
    // its first updates and not just as built.
    Frames(2);
    EXPECT_FALSE(UiTestDriver::IsShown("SceneRoot/RunPopupsCanvas/TournamentsTimers/Content/Shake/Time"));
}

} // namespace
} // namespace Minigames::Popups::test
