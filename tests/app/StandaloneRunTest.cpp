// Each minigame opened on its own, the way `game --scene NAME` opens it: its run starts (the
// rules shown), play begins with the HUD in view, and every popup of the run, in both modes,
// reads as a player reads it: each label and button in its own place inside its window, the
// window's dim over the whole screen, no term missing; the HUD's pieces in the screen's corners
// and edges, clear of each other and of the clocks that show near a challenge's end.

#include "app/GameScenes.h"
#include "app/StandaloneScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/render/Screen.h"
#include "engine/ui/ScreenChecks.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/framework/MinigameViews.h"
#include "minigames/popups/RunPopups.h"
#include "minigames/popups/VellcourtTournamentsTimersPopup.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using engine::UiTestDriver;
using Minigames::Framework::MinigameManager;
using Minigames::Framework::MinigameMode;
using Minigames::Framework::MinigameStates;
using wnx::test::FramesIn;
using engine::ScreenChecks;
using wnx::test::RunUntil;

constexpr const char* kGames[] = {"TrayGame", "TrommelGame", "RollJump",  "TargetHit",
                                  "DropDown", "CitySmash",   "DunkMaster"};

class StandaloneRun : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterGameScenes();
    }

    // Opens `game` on its own and waits for its run's container and manager.
    void Open(const char* game, MinigameMode mode = MinigameMode::Training)
    {
        ASSERT_TRUE(StandaloneScene::Open(game, mode));
        ASSERT_TRUE(
            RunUntil([&] { return StandaloneScene::Container() != nullptr; }, FramesIn(5.0), "the scene to load"));
        container = StandaloneScene::Container();
        manager = container->GetService<MinigameManager>();
        ASSERT_NE(manager, nullptr);
        root = container->GetGameObject()->Name();
    }

    MinigameStates State() const { return manager->MinigameState().Value(); }
    std::string Popup(std::string_view popup, std::string_view what = {}) const
    {
        std::string path =
            root + "/" + std::string(Minigames::Popups::RunPopupsScene::CanvasName) + "/" + std::string(popup);
        return what.empty() ? path : path + "/Content/Window/" + std::string(what);
    }
    bool Press(const std::string& path)
    {
        const bool clicked = driver.Click(path);
        if (!clicked) ADD_FAILURE() << driver.LastFailure();
        return clicked;
    }
    ::testing::AssertionResult Shown(const std::string& path, double seconds = 10.0)
    {
        return RunUntil([&] { return UiTestDriver::IsShown(path); }, FramesIn(seconds), path);
    }
    // The HUD of the game: shown (its fade at its end state) once play has begun.
    Minigames::Framework::MinigameHUD* Hud() const
    {
        return engine::Object::FindObjectOfType<Minigames::Framework::MinigameHUD>();
    }
    bool HudShown() const
    {
        const auto* hud = Hud();
        return hud && hud->popupData.showHideAnimation && hud->popupData.showHideAnimation->IsInEndState();
    }

    engine::ScopedPrefsFolder prefs;
    engine::UiTestDriver driver;
    MinigameCommons::DependancyContainer* container = nullptr;
    MinigameManager* manager = nullptr;
    std::string root;
};

class ScenePathTest : public StandaloneRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScenePathTest, TheRunStartsWithItsRulesAndPlayBeginsWithTheHudShown)
{
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    EXPECT_EQ(manager->MinigameName(), GetParam());
    ASSERT_TRUE(RunUntil([&] { return State() != MinigameStates::Init; }, FramesIn(2.0), "the run to leave Init"));
    EXPECT_EQ(State(), MinigameStates::Rules) << "the rules are shown on this road";
    ASSERT_TRUE(Shown(Popup("Rules", "Play")));
    EXPECT_FALSE(HudShown()) << "no HUD over the rules";
    ASSERT_TRUE(Press(Popup("Rules", "Play")));
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::Active; }, FramesIn(6.0), "play to begin"));
    ASSERT_TRUE(RunUntil([&] { return HudShown(); }, FramesIn(1.0), "the HUD"));
    ASSERT_TRUE(Hud()->data.pauseButton);
    bool pause = false;
    for (const engine::ScreenItem& item : ScreenChecks::Visible(container->GetGameObject()))
        pause |= item.object == Hud()->data.pauseButton->GetGameObject();
    EXPECT_TRUE(pause) << "the pause button in view";
    EXPECT_FALSE(manager->IsTimed()) << "no challenge: no clock";
}

INSTANTIATE_TEST_SUITE_P(Minigames, ScenePathTest, ::testing::ValuesIn(kGames),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- the run's popups and the HUD, laid out

struct LayoutRow {
    const char* game;
    MinigameMode mode;
};

void PrintTo(const LayoutRow& row, std::ostream* os)
{
    *os << row.game << (row.mode == MinigameMode::Challenge ? " challenge" : " training");
}

class RunLayoutTest : public StandaloneRun, public ::testing::WithParamInterface<LayoutRow> {
protected:
    // The popup `name` as shown now: its labels and buttons apart, each inside its window and
    // reachable, no term missing, and its dim over the whole screen.
    void CheckPopup(std::string_view name, std::string_view when)
    {
        engine::GameObject* popup = UiTestDriver::Find(Popup(name));
        engine::GameObject* dim = UiTestDriver::Find(Popup(name) + "/Content/Dim");
        ASSERT_TRUE(popup && dim) << name;
        const ScreenChecks::Violations wrong = ScreenChecks::Layout(popup);
        EXPECT_TRUE(wrong.empty()) << name << " " << when << ":\n" << ScreenChecks::Describe(wrong);
        const ScreenChecks::Violations gaps = ScreenChecks::DimGaps(dim);
        EXPECT_TRUE(gaps.empty()) << name << " " << when << ":\n" << ScreenChecks::Describe(gaps);
    }
    // Everything shown over play: the game's HUD, its score and the clocks, clear of each other.
    void CheckPlayScreen()
    {
        engine::GameObject* scene = container->GetGameObject();
        const ScreenChecks::Violations wrong = ScreenChecks::Layout(scene);
        EXPECT_TRUE(wrong.empty()) << "over play:\n" << ScreenChecks::Describe(wrong);
        bool pause = false, score = false, attempts = false;
        for (const engine::ScreenItem& item : ScreenChecks::Visible(scene)) {
            pause |= item.object == Hud()->data.pauseButton->GetGameObject();
            score |= item.kind == engine::ScreenItem::Kind::Label && !item.text.empty() &&
                     item.text.find_first_not_of("0123456789") == std::string::npos;
            attempts |= item.path.find("/Attempts/") != std::string::npos;
        }
        EXPECT_TRUE(pause && score && attempts) << "pause " << pause << ", score " << score << ", attempts " << attempts;
    }
};

TEST_P(RunLayoutTest, EveryPopupOfTheRunAndTheHudReadAsAPlayerReadsThem)
{
    const LayoutRow& row = GetParam();
    const bool challenge = row.mode == MinigameMode::Challenge;
    ASSERT_NO_FATAL_FAILURE(Open(row.game, row.mode));

    ASSERT_TRUE(Shown(Popup("Rules", "Play")));
    CheckPopup("Rules", "at the start");
    ASSERT_TRUE(Press(Popup("Rules", "Play")));
    ASSERT_TRUE(RunUntil(
        [&] {
            return UiTestDriver::IsShown(Popup("Countdown", "Count")) &&
                   !UiTestDriver::LabelText(Popup("Countdown", "Count")).empty();
        },
        FramesIn(3.0), "the countdown"));
    CheckPopup("Countdown", "counting");
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::Active && HudShown(); }, FramesIn(6.0), "play"));

    // The clocks of a challenge's last minutes, shown over play as they would be.
    auto* clock = engine::Object::FindObjectOfType<Minigames::Framework::MinigameChallengeEndTimer>(true);
    auto* tournament = engine::Object::FindObjectOfType<Minigames::Popups::VellcourtTournamentsTimersPopup>(true);
    ASSERT_TRUE(clock && tournament);
    clock->data.showAnimation->SetEndStateImmediately();
    clock->data.secondsLeftLabel->SetText("1m 59s");
    tournament->OnTimeChanged(124);
    ASSERT_TRUE(Shown(Popup("TournamentsTimers") + "/Content/Shake/Time", 2.0));
    CheckPlayScreen();

    manager->PauseGame(true);
    ASSERT_TRUE(Shown(Popup("Paused", "Quit")));
    CheckPopup("Paused", "in a pause");
    ASSERT_TRUE(Press(Popup("Paused", "Continue")));
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::Active; }, FramesIn(6.0), "play again"));

    for (int i = 0; i < 3 && State() == MinigameStates::Active; ++i) {
        manager->AttemptFailed();
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    }
    ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::PlayerDeath; }, FramesIn(5.0), "the continue offer"));
    const char* offer = challenge ? "ChallengeContinue" : "TrainingContinue";
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::LabelText(Popup(offer, "Countdown")) == "10"; }, FramesIn(6.0),
                         "the offer's count"));
    CheckPopup(offer, "counting down");
    // No ticket on this road: the challenge offer brings its store tile in, the training one says so.
    ASSERT_TRUE(Press(Popup(offer, "Continue")));
    ASSERT_TRUE(Shown(Popup(offer, challenge ? "Tile/Buy" : "NotEnough"), 2.0));
    CheckPopup(offer, "without a ticket");
    ASSERT_TRUE(Press(Popup(offer, "Close")));

    const char* results = challenge ? "ChallengeResult" : "TrainingResult";
    ASSERT_TRUE(Shown(Popup(results, "Quick")));
    CheckPopup(results, "counting");
    ASSERT_TRUE(Press(Popup(results, "Quick")));
    CheckPopup(results, "with its buttons");
    EXPECT_TRUE(UiTestDriver::IsShown(Popup(results, "SeeResults")));
}

std::vector<LayoutRow> LayoutRows()
{
    std::vector<LayoutRow> rows;
    for (const char* game : kGames)
        for (MinigameMode mode : {MinigameMode::Training, MinigameMode::Challenge}) rows.push_back({game, mode});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Minigames, RunLayoutTest, ::testing::ValuesIn(LayoutRows()),
                         [](const ::testing::TestParamInfo<LayoutRow>& info) {
                             return std::string(info.param.game) +
                                    (info.param.mode == MinigameMode::Challenge ? "Challenge" : "Training");
                         });

} // namespace
