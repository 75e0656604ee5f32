#include "tests/minigames/framework/MinigameTestKit.h"

#include "engine/ui/Canvas.h"
#include "frame/BusEvents.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "minigames/framework/MinigameViews.h"

#include <gmock/gmock.h>

namespace Minigames::Framework::test {
namespace {

using engine::UiTestDriver;

class MinigameViewsTest : public MinigameRunTest {
protected:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        engine::UiFactory::CreateEventSystem();
        canvas = engine::UiFactory::CreateCanvas("RunCanvas");
        sceneObjects.push_back(canvas->GetGameObject());
        auto* parent = canvas->GetTransform();

        hud = MakeRunPopup<MinigameHUD>("Hud", parent);
        hud->data.pauseButton = engine::UiFactory::CreateButton(hud->GetTransform(), "PauseButton", "II");

        rules = MakeRunPopup<GameRulesPopup>("Rules", parent);
        rules->data.playButton = engine::UiFactory::CreateButton(rules->GetTransform(), "PlayButton", "Play");
        rules->data.title = Label(rules->GetTransform(), "Title", "");

        countdown = MakeRunPopup<GameStartCountdownPopup>("Countdown", parent);
        countdown->data.countdownText = Label(countdown->GetTransform(), "Count", "");

        paused = MakeRunPopup<GamePausedPopup>("Paused", parent);
        // Apart, so that no popup's labels cover another's button.
        const float rows[] = {750.f, 250.f, -250.f, -750.f};
        GUIPopup* popups[] = {hud, rules, countdown, paused};
        for (int i = 0; i < 4; ++i) popups[i]->RectTransform()->SetAnchoredPosition({0.f, rows[i]});

        auto* attemptsRoot = engine::UiFactory::CreateRect(parent, "Attempts");
        attempts = attemptsRoot->GetGameObject()->AddComponent<GUIAttemptsCounterControl>();
        for (int i = 0; i < 5; ++i) {
            auto* go = engine::UiFactory::CreateRect(attemptsRoot, "Attempt" + std::to_string(i))->GetGameObject();
            indicators.push_back(RunFade(go, 0.1f));
            attempts->data.failAttemptsAnimations.emplace_back(indicators.back());
        }

        auto* clockRoot = engine::UiFactory::CreateRect(parent, "EndClock");
        clock = clockRoot->GetGameObject()->AddComponent<MinigameChallengeEndTimer>();
        clock->data.secondsLeftLabel = Label(clockRoot, "Seconds", "");
        auto* showGo = engine::UiFactory::CreateRect(clockRoot, "Show")->GetGameObject();
        auto* alertGo = engine::UiFactory::CreateRect(clockRoot, "Alert")->GetGameObject();
        clock->data.showAnimation = showAnimation = RunFade(showGo, 0.1f);
        clock->data.timeRunningOutAnimation = alertAnimation = RunFade(alertGo, 0.1f);
    }

    // True for a popup that has fully appeared, so let its fade run first. Where a popup must not
    // be seen at all, the tests ask IsVisible instead.
    bool Shown(const GUIPopup* popup) const { return popup->State().Value() == PopupState::Appeared; }

    engine::Canvas* canvas = nullptr;
    MinigameHUD* hud = nullptr;
    GameRulesPopup* rules = nullptr;
    GameStartCountdownPopup* countdown = nullptr;
    GamePausedPopup* paused = nullptr;
    GUIAttemptsCounterControl* attempts = nullptr;
    std::vector<MBTweenAnimation*> indicators;
    MinigameChallengeEndTimer* clock = nullptr;
    MBTweenAnimation* showAnimation = nullptr;
    MBTweenAnimation* alertAnimation = nullptr;
    UiTestDriver ui{Dt};
};

TEST_F(MinigameViewsTest, TheCountdownCountsThreeTwoOneIntoPlay)
{
    BuildScene();
    std::vector<std::string> labels;
    // The limit of 400 frames is about 6.7 s, well past the 3.75 s expected, so a stuck countdown
    // fails instead of hanging. Seconds(Dt) is exactly one frame, and a label is stored only when
    // it changes, so each number appears once.
    for (int i = 0; i < 400 && State() != MinigameStates::Active; ++i) {
        Seconds(Dt);
        const std::string label = UiTestDriver::LabelText("RunCanvas/Countdown/Count");
        if (!label.empty() && (labels.empty() || labels.back() != label)) labels.push_back(label);
    }
    EXPECT_THAT(labels, ::testing::ElementsAre("3", "2", "1"));
    EXPECT_EQ(State(), MinigameStates::Active);
    // 0.5 s wait, three seconds, 0.25 s to play: all real time at time scale 0.
    EXPECT_NEAR(engine::Time::RealtimeSinceStartup(), 3.75, 0.1);
    Seconds(0.3);
    EXPECT_FALSE(Shown(countdown));
    EXPECT_TRUE(Shown(hud));
}

TEST_F(MinigameViewsTest, ThePauseButtonPausesAndThePausePopupResumesThroughACountdown)
{
    BuildScene();
    CountdownToActive();
    // Lets the HUD finish its fade before its button is pressed.
    Seconds(0.3);
    ASSERT_TRUE(ui.Click("RunCanvas/Hud/PauseButton")) << ui.LastFailure();
    EXPECT_EQ(State(), MinigameStates::Pause);
    Seconds(1.0);
    EXPECT_TRUE(Shown(paused));
    EXPECT_FALSE(Shown(hud));
    paused->OnContinuePressed();
    EXPECT_EQ(State(), MinigameStates::Countdown);
    Seconds(0.5);
    EXPECT_FALSE(Shown(paused));
}

TEST_F(MinigameViewsTest, QuitFromThePausePopupFinishes)
{
    BuildScene();
    CountdownToActive();
    hud->PauseMinigame();
    // No frame runs between the pause, the quit and the checks, so the results state and the one
    // submission must come directly from these calls.
    paused->OnQuitPressed();
    EXPECT_EQ(State(), MinigameStates::Results);
    EXPECT_EQ(challenges.submitted.size(), 1u);
}

TEST_F(MinigameViewsTest, TheHudPausesNeitherTheResultsNorTheContinueOffer)
{
    BuildScene();
    CountdownToActive();
    // Three failures use up the attempts and bring the continue offer.
    Fail(3);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    hud->PauseMinigame();
    EXPECT_EQ(State(), MinigameStates::PlayerDeath);
    manager->FinishGame();
    hud->PauseMinigame();
    EXPECT_EQ(State(), MinigameStates::Results);
}

TEST_F(MinigameViewsTest, ThePauseButtonAlsoPausesOutsidePlayThroughTheInstance)
{
    BuildScene();
    ASSERT_EQ(State(), MinigameStates::Countdown);
    // Unlike in the death and results states of the test above, the pause takes effect here
    // although play has not begun.
    hud->PauseMinigame();
    EXPECT_EQ(State(), MinigameStates::Pause);
}

TEST_F(MinigameViewsTest, RulesShowAfterTheirWaitAndPlayLeadsToTheCountdown)
{
    settings.tutorial = true;
    BuildScene();
    ASSERT_EQ(State(), MinigameStates::Rules);
    // Brackets the wait: at 0.3 s nothing is visible yet, at 0.9 s the popup has waited and faded
    // in.
    Seconds(0.3);
    EXPECT_FALSE(rules->IsVisible());
    Seconds(0.6);
    EXPECT_TRUE(Shown(rules));
    EXPECT_EQ(UiTestDriver::LabelText("RunCanvas/Rules/Title"), ">MinigameName_ScriptedGame<");
    ASSERT_TRUE(ui.Click("RunCanvas/Rules/PlayButton")) << ui.LastFailure();
    EXPECT_EQ(State(), MinigameStates::Countdown);
    // The exact list also shows that reaching the countdown does not log minigame_start yet.
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"tutorial_popup_appear", "tutorial_popup_closed"}));
}

TEST_F(MinigameViewsTest, LeavingTheRulesBeforeTheirWaitNeverShowsThem)
{
    settings.tutorial = true;
    BuildScene();
    // 0.2 s is still inside the wait; the further second goes past it, so a delayed show that was
    // not cancelled would be seen.
    Seconds(0.2);
    manager->GameRulesClosed();
    Seconds(1.0);
    EXPECT_FALSE(rules->IsVisible());
}

TEST_F(MinigameViewsTest, APauseDuringTheCountdownHidesItAndResumingCountsAfresh)
{
    BuildScene();
    Seconds(1.2);
    ASSERT_TRUE(Shown(countdown));
    // The loss of the connection reaches the run over the event bus and pauses it before the call
    // returns.
    MainEventHandler::AddToEventStream(std::make_shared<NetworkConnectionEvent>(false));
    ASSERT_EQ(State(), MinigameStates::Pause);
    Seconds(0.5);
    EXPECT_FALSE(countdown->IsVisible());
    manager->OnUnpauseGame();
    ASSERT_EQ(State(), MinigameStates::Countdown);
    // A fresh count is at 3 after its 0.5 s wait. One that went on from 1.2 s would be at 1.8 s,
    // past the first number, and show 2.
    Seconds(0.6);
    EXPECT_EQ(UiTestDriver::LabelText("RunCanvas/Countdown/Count"), "3");
}

TEST_F(MinigameViewsTest, AttemptIndicatorsFollowTheAttempts)
{
    BuildScene();
    Seconds(0.2);
    // Five indicators, three attempts: 3 and 4 look lost from the start.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(indicators[i]->IsInEndState(), i >= 3) << i;
    CountdownToActive();
    // Attempts are lost from the highest index down: the first failure turns indicator 2 and
    // leaves 1 alone, and two more reach indicator 0.
    Fail();
    Seconds(0.2);
    EXPECT_TRUE(indicators[2]->IsInEndState());
    EXPECT_TRUE(indicators[1]->IsInBeginState());
    Fail(2);
    Seconds(0.2);
    EXPECT_TRUE(indicators[0]->IsInEndState());
    // An accepted continue gives back all three attempts, not just one.
    manager->OnContinueTicketSuccess(true);
    Seconds(0.2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(indicators[i]->IsInBeginState()) << i;
}

TEST_F(MinigameViewsTest, TheEndClockShowsAtTwoMinutesAndAlertsAtTenSeconds)
{
    // The run's clock ends 5 s before the challenge: 121 s left on the run's clock at the start.
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 126);
    prepare = [](MinigameManager& m) { m.managerData.secondsOfNoInputForPause = 1000; };
    BuildScene();
    CountdownToActive();
    EXPECT_EQ(clock->State(), MinigameChallengeEndTimer::States::Hided);
    Seconds(0.9);
    EXPECT_EQ(manager->GameTimeSecondsLeft().Value(), 120);
    EXPECT_EQ(clock->State(), MinigameChallengeEndTimer::States::Normal);
    EXPECT_FALSE(UiTestDriver::LabelText("RunCanvas/EndClock/Seconds").empty());
    Seconds(108.5);
    EXPECT_EQ(manager->GameTimeSecondsLeft().Value(), 11);
    EXPECT_EQ(clock->State(), MinigameChallengeEndTimer::States::Normal);
    Seconds(1.0);
    EXPECT_EQ(clock->State(), MinigameChallengeEndTimer::States::Alert);
    const std::string atTen = UiTestDriver::LabelText("RunCanvas/EndClock/Seconds");
    Seconds(1.0);
    EXPECT_EQ(clock->State(), MinigameChallengeEndTimer::States::Alert);
    EXPECT_NE(UiTestDriver::LabelText("RunCanvas/EndClock/Seconds"), atTen);
    // Entering Active again keeps one subscription.
    manager->PauseGame(true);
    manager->OnUnpauseGame();
    CountdownToActive();
    manager->FinishGame();
    Seconds(0.2);
    EXPECT_TRUE(showAnimation->IsInBeginState());
}

} // namespace
} // namespace Minigames::Framework::test
