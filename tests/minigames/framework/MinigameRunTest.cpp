#include "tests/minigames/framework/MinigameTestKit.h"

#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "frame/BusEvents.h"

#include <gmock/gmock.h>

namespace Minigames::Framework::test {
namespace {

using ::testing::ElementsAre;

// Both ways of plugging a minigame in play the same whole run.
class WholeRunTest : public MinigameRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WholeRunTest, TwoDeathsOneContinueThenResults)
{
    const bool asInstance = GetParam();
    prepare = [](MinigameManager& m) { m.managerData.delayBeforeResults = 1.5f; };
    MinigameManager* m = asInstance ? BuildScene<MinigameManager>(true) : BuildScene<ScriptedManager>(false);
    const std::string name = asInstance ? std::string(ScriptedMinigame::Name) : "ScriptedManagerGame";
    EXPECT_EQ(m->MinigameName(), name);

    std::vector<MinigameStates> seen;
    rx::CompositeDisposable watch;
    m->MinigameState().Subscribe([&](MinigameStates s) { seen.push_back(s); }).AddTo(watch);

    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::kNeverSleep);
    CountdownToActive();
    EXPECT_EQ(engine::Time::TimeScale(), asInstance ? 1.f : 0.f);
    engine::Time::SetTimeScale(1.f);

    Score(10);
    Fail(2);
    EXPECT_EQ(m->AttemptsLeft().Value(), 1);
    EXPECT_EQ(State(), MinigameStates::Active);
    Fail();
    EXPECT_EQ(State(), MinigameStates::PlayerDeath);
    ASSERT_TRUE(m->MinigameResults().Value());
    EXPECT_EQ(m->MinigameResults().Value()->TokensCollected(), 10);
    for (auto* item : items) EXPECT_EQ(item->forcedReady, 1);

    std::vector<bool> pulses;
    m->ContinueAccepted().Subscribe([&](bool v) { pulses.push_back(v); }).AddTo(watch);
    m->OnContinueTicketSuccess(true);
    EXPECT_THAT(pulses, ElementsAre(false, true, false));
    EXPECT_EQ(m->AttemptsLeft().Value(), 3);
    CountdownToActive();
    engine::Time::SetTimeScale(1.f);
    Score(5);
    Fail(3);
    EXPECT_EQ(State(), MinigameStates::PlayerDeath);
    m->OnContinueTicketSuccess(false);
    EXPECT_EQ(State(), MinigameStates::Results);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::Screen::kSystemSetting);

    ASSERT_EQ(challenges.submitted.size(), 1u);
    EXPECT_EQ(challenges.submitted[0].minigameName, name);
    EXPECT_EQ(challenges.submitted[0].points, 15);
    EXPECT_EQ(challenges.submitted[0].hash, std::optional<std::string>("play-hash-1"));
    EXPECT_EQ(challenges.localSubmitted.size(), 1u);
    EXPECT_EQ(recorder->Find("minigame_finish"), nullptr);

    Seconds(1.6);
    EXPECT_THAT(seen, ElementsAre(MinigameStates::Countdown, MinigameStates::Active,
                                  MinigameStates::PlayerDeath, MinigameStates::Countdown, MinigameStates::Active,
                                  MinigameStates::PlayerDeath, MinigameStates::Results, MinigameStates::Results));
    EXPECT_THAT(recorder->Names(), ElementsAre("minigame_start", "minigame_finish"));
    const auto* finish = recorder->Find("minigame_finish");
    EXPECT_EQ(finish->Param("minigamename"), name);
    EXPECT_EQ(finish->Param("minigame_score"), "15");
    EXPECT_EQ(finish->Param("minigames_count"), "1");
    EXPECT_EQ(finish->Param(name + "_total_score"), "15");
    EXPECT_EQ(finish->Param("token"), "ticket");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("minigames_count"), 1);
    ASSERT_TRUE(m->MinigameResults().Value());
    EXPECT_EQ(m->MinigameResults().Value()->TokensCollected(), 15);

    if (asInstance) {
        EXPECT_EQ(instance->started, 1);
        EXPECT_EQ(instance->finished, 2);
    } else {
        EXPECT_EQ(static_cast<ScriptedManager*>(m)->ownStarts, 1);
    }
    watch.Dispose();
}

INSTANTIATE_TEST_SUITE_P(InstanceAndDerivedManager, WholeRunTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Instance" : "DerivedManager"; });

// The second FinishGame comes before any time has passed, so it meets a finish that is still under
// way. One submission, one local score, one count and one event show that it adds nothing.
TEST_F(MinigameRunTest, FinishGameActsOnce)
{
    BuildScene();
    CountdownToActive();
    Score(4);
    manager->FinishGame();
    manager->FinishGame();
    Seconds(0.2);
    EXPECT_EQ(challenges.submitted.size(), 1u);
    EXPECT_EQ(challenges.localSubmitted.size(), 1u);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("minigames_count"), 1);
    EXPECT_THAT(recorder->Names(), ElementsAre("minigame_start", "minigame_finish"));
}

// With the switch off the run goes straight to Countdown, and the count of shown rules is not even
// created in the preferences.
TEST_F(MinigameRunTest, RulesOnlyWhileTheTutorialSwitchIsOn)
{
    settings.tutorial = false;
    BuildScene();
    EXPECT_EQ(State(), MinigameStates::Countdown);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ScriptedGameShowGameRulesCount"));
    EXPECT_TRUE(recorder->Names().empty());
    manager->GameRulesClosed(); // not in Init or Rules: nothing
    EXPECT_TRUE(recorder->Names().empty());
}

// The stored count is raised when the rules appear, not when they close: 4 becomes 5 while the
// state is still Rules, and both tutorial events carry the 5.
TEST_F(MinigameRunTest, RulesCountAndTutorialEvents)
{
    settings.tutorial = true;
    engine::PlayerPrefs::SetInt("ScriptedGameShowGameRulesCount", 4);
    BuildScene();
    EXPECT_EQ(State(), MinigameStates::Rules);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ScriptedGameShowGameRulesCount"), 5);
    EXPECT_EQ(instance->paused, 1); // the instance pauses in Rules
    manager->GameRulesClosed();
    EXPECT_EQ(State(), MinigameStates::Countdown);
    ASSERT_THAT(recorder->Names(), ElementsAre("tutorial_popup_appear", "tutorial_popup_closed"));
    EXPECT_EQ(recorder->events[0].Param("tutorial_count"), "5");
    EXPECT_EQ(recorder->events[1].Param("tutorial_count"), "5");
    EXPECT_EQ(recorder->events[0].Param("token"), "ticket");
}

TEST_F(MinigameRunTest, InvulnerableFailureChangesNothing)
{
    BuildScene();
    CountdownToActive();
    manager->OnInvulnerabilityToggle(true, 3.f);
    // Five failures are more than the three attempts could absorb, so a count still at 3 shows
    // that they were dropped, not merely limited.
    Fail(5);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_EQ(State(), MinigameStates::Active);
    // The manager hands the toggle and its duration on to the instance. No time passes in this
    // test; the protection ends with the explicit false, after which one failure takes 3 to 2.
    ASSERT_EQ(instance->invulnerability.size(), 1u);
    EXPECT_EQ(instance->invulnerability[0], std::make_pair(true, 3.f));
    manager->OnInvulnerabilityToggle(false, 0.f);
    Fail();
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2);
}

TEST_F(MinigameRunTest, AttemptFailedIsIgnoredWhileTheContinueIsOffered)
{
    BuildScene();
    CountdownToActive();
    Fail(3);
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    const auto result = manager->MinigameResults().Value();
    Fail(2);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    // This compares the pointers, so the late failures must leave the very same result object in
    // place, not build an equal one.
    EXPECT_EQ(manager->MinigameResults().Value(), result);
    EXPECT_EQ(instance->finished, 1);
}

// A lost connection pauses Countdown and Active, but leaves Rules, PlayerDeath and Results as they
// are. Countdown is the case to watch, since PauseGame(true) does nothing there.
TEST_F(MinigameRunTest, ConnectionLossInEachState)
{
    struct Case {
        const char* what;
        bool tutorial;
        std::function<void(MinigameRunTest&)> reach;
        MinigameStates expected;
    };
    const std::vector<Case> cases = {
        {"Rules", true, [](MinigameRunTest&) {}, MinigameStates::Rules},
        {"Countdown", false, [](MinigameRunTest&) {}, MinigameStates::Pause},
        {"Active", false, [](MinigameRunTest& t) { t.CountdownToActive(); }, MinigameStates::Pause},
        {"PlayerDeath", false, [](MinigameRunTest& t) { t.CountdownToActive(); t.Fail(3); }, MinigameStates::PlayerDeath},
        {"Results", false, [](MinigameRunTest& t) { t.CountdownToActive(); t.manager->FinishGame(); }, MinigameStates::Results},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the fixture as it was set up; each later one needs a restart before
        // its scene is built.
        if (!std::exchange(first, false)) Restart();
        settings.tutorial = c.tutorial;
        BuildScene();
        c.reach(*this);
        const MinigameStates before = State();
        // The event for a working connection goes first and must change nothing. The state is read
        // straight after each event, so the manager has to react within the call.
        MainEventHandler::AddToEventStream(std::make_shared<NetworkConnectionEvent>(true));
        EXPECT_EQ(State(), before);
        MainEventHandler::AddToEventStream(std::make_shared<NetworkConnectionEvent>(false));
        EXPECT_EQ(State(), c.expected);
    }
}

TEST_F(MinigameRunTest, ResumingAPausedCountdownShowsTheCountdownAgain)
{
    BuildScene();
    MainEventHandler::AddToEventStream(std::make_shared<NetworkConnectionEvent>(false));
    ASSERT_EQ(State(), MinigameStates::Pause);
    manager->OnUnpauseGame();
    EXPECT_EQ(State(), MinigameStates::Countdown);
}

// Getting back into play takes two steps: OnUnpauseGame only returns to Countdown, and closing
// that countdown resumes the instance after a short wait. The wait is still running 0.2 s after
// the close and over at 0.3 s.
TEST_F(MinigameRunTest, APauseOfPlayResumesThroughAFreshCountdown)
{
    BuildScene();
    CountdownToActive();
    manager->PauseGame(true);
    ASSERT_EQ(State(), MinigameStates::Pause);
    EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    manager->PauseGame(false); // focus back: still paused
    EXPECT_EQ(State(), MinigameStates::Pause);
    manager->OnUnpauseGame();
    EXPECT_EQ(State(), MinigameStates::Countdown);
    EXPECT_EQ(instance->resumed, 0);
    manager->GameCountDownClosed();
    Seconds(0.2);
    EXPECT_EQ(instance->resumed, 0);
    Seconds(0.1);
    EXPECT_EQ(instance->resumed, 1);
    EXPECT_EQ(State(), MinigameStates::Active);
    EXPECT_THAT(recorder->Names(), ElementsAre("minigame_start")); // once per run
}

TEST_F(MinigameRunTest, PauseOutsidePlayDoesNothing)
{
    BuildScene();
    manager->PauseGame(true);
    EXPECT_EQ(State(), MinigameStates::Countdown);
}

// The limit lies between the two checks: 29.5 s without input is still play, 30.5 s is a pause.
TEST_F(MinigameRunTest, ThirtySecondsWithoutInputPause)
{
    BuildScene();
    CountdownToActive();
    Seconds(29.5);
    EXPECT_EQ(State(), MinigameStates::Active);
    Seconds(1.0);
    EXPECT_EQ(State(), MinigameStates::Pause);
}

// Input restarts the idle wait. At the first check 46 s have passed in all but only 25 s since the
// touch was released, so play goes on; 6 s more make 31 s and pause it.
TEST_F(MinigameRunTest, InputKeepsTheRunGoing)
{
    BuildScene();
    CountdownToActive();
    Seconds(20.0);
    engine::Input::Inject(engine::InputEvent::TouchDown(1, {10.f, 10.f}));
    Seconds(1.0);
    engine::Input::Inject(engine::InputEvent::TouchUp(1, {10.f, 10.f}));
    Seconds(25.0);
    EXPECT_EQ(State(), MinigameStates::Active);
    Seconds(6.0);
    EXPECT_EQ(State(), MinigameStates::Pause);
}

// With the challenge ending at second 10, the run's clock ends at second 5 and counts as overdue
// from second 6. The checks after 5.5 s and 6.7 s of play fall on either side of that.
TEST_F(MinigameRunTest, ClockEndsTheRunThroughTheFinishMessage)
{
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 10);
    BuildScene();
    CountdownToActive();
    // The clock ends 5 s before the challenge; the run stops at the first tick a whole second past.
    Seconds(5.5);
    EXPECT_EQ(State(), MinigameStates::Active);
    EXPECT_TRUE(messages.empty());
    Seconds(1.2);
    EXPECT_EQ(State(), MinigameStates::Pause);
    EXPECT_FALSE(manager->IsGameTimeLeft().Value());
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(std::dynamic_pointer_cast<FinishMessageEvent>(messages[0]));
    EXPECT_EQ(messages[0]->buttonLabels.size(), 1u);
    // The clock only pauses the run and posts the message. Answering it is what moves the run to
    // Results and submits the score.
    messages[0]->onComplete();
    EXPECT_EQ(State(), MinigameStates::Results);
    EXPECT_EQ(challenges.submitted.size(), 1u);
    Seconds(3.0);
    EXPECT_EQ(messages.size(), 1u); // the clock ticks no more
}

// The posted message keeps its callback after the scene is disposed, so the answer can arrive when
// there is no run left to finish. It must then neither change the state to Results nor send a
// score.
TEST_F(MinigameRunTest, AFinishMessageAnsweredAfterTheSceneIsLeftFinishesNothing)
{
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 10);
    BuildScene();
    CountdownToActive();
    Seconds(6.7);
    ASSERT_EQ(messages.size(), 1u);
    DisposeSceneContainer(container);
    messages[0]->onComplete();
    Seconds(3.0);
    EXPECT_NE(State(), MinigameStates::Results);
    EXPECT_TRUE(challenges.submitted.empty()) << "no score is sent for a run already left";
    EXPECT_EQ(recorder->Find("minigame_finish"), nullptr);
}

// An end at second 2 puts the end of the run's clock at second -3, already three seconds overdue
// while the scene is being built.
TEST_F(MinigameRunTest, AnEndTimeAlreadyPastPostsTheMessageAtOnce)
{
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 2);
    BuildScene();
    EXPECT_EQ(State(), MinigameStates::Countdown); // pause acts only in play
    ASSERT_EQ(messages.size(), 1u);
}

TEST_F(MinigameRunTest, NoTimeLeftOpensNoContinue)
{
    // The run's clock ends exactly now: no second is left, but none is overdue yet.
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 5);
    BuildScene();
    EXPECT_TRUE(messages.empty());
    manager->GameCountDownClosed();
    // These 0.3 s carry the run into play while the clock is still less than a whole second
    // overdue, so the failures below happen before the finish message.
    Seconds(0.3);
    ASSERT_EQ(State(), MinigameStates::Active);
    // The third failure uses up the attempts, yet with no time left there is no PlayerDeath and no
    // result. The run stays Active until the clock itself pauses it and posts the message.
    Fail(3);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_EQ(State(), MinigameStates::Active);
    EXPECT_EQ(manager->MinigameResults().Value(), nullptr);
    Seconds(2.0);
    EXPECT_EQ(State(), MinigameStates::Pause);
    EXPECT_EQ(messages.size(), 1u);
}

// Without a daily end time there is no clock to run out: time counts as left throughout, no finish
// message comes, and a death still offers the continue.
TEST_F(MinigameRunTest, WithoutADailyChallengeTheRunIsUntimed)
{
    BuildScene(true, false);
    EXPECT_FALSE(manager->IsTimed());
    CountdownToActive();
    Seconds(2.0);
    EXPECT_TRUE(manager->IsGameTimeLeft().Value());
    EXPECT_TRUE(messages.empty());
    Fail(3);
    EXPECT_EQ(State(), MinigameStates::PlayerDeath);
    manager->OnContinueTicketSuccess(false);
    EXPECT_EQ(State(), MinigameStates::Results);
}

TEST_F(MinigameRunTest, AnimationDurationEasesIntoPlayerDeath)
{
    struct Case {
        float duration;
        // Only zero or not zero matters here: it chooses between the check for an immediate death
        // and the check for an eased one.
        int framesUntilDeath;
    };
    bool first = true;
    for (const Case c : {Case{0.f, 0}, Case{0.5f, 1}}) {
        SCOPED_TRACE(c.duration);
        if (!std::exchange(first, false)) Restart();
        BuildScene();
        CountdownToActive();
        manager->AnimationPlaying(c.duration);
        instance->Fail();
        instance->Fail();
        instance->Fail();
        if (c.framesUntilDeath == 0) {
            EXPECT_EQ(State(), MinigameStates::PlayerDeath);
        } else {
            EXPECT_EQ(State(), MinigameStates::Active);
            // Halfway through the 0.5 s the run is still Active but time has slowed. The next 0.4
            // s bring the total to 0.65 s, past the duration, and death follows with the time
            // scale at 0.
            Seconds(0.25);
            EXPECT_EQ(State(), MinigameStates::Active);
            EXPECT_LT(engine::Time::TimeScale(), 1.f);
            Seconds(0.4);
            EXPECT_EQ(State(), MinigameStates::PlayerDeath);
        }
        EXPECT_EQ(engine::Time::TimeScale(), 0.f);
    }
}

TEST_F(MinigameRunTest, ScoreTallyAndMultiplier)
{
    struct Case {
        int multiplier, amount, score, tally;
    };
    // Each row gives multiplier, amount, expected score and expected tally. At multiplier 2 the
    // tally is half the amount rounded down, so 1 gives 0, 5 gives 2 and 4 gives 2, while the rows
    // at 1 and 3 add none. Together the rows make a score of 31 and a tally of 4.
    const Case cases[] = {{1, 5, 5, 0}, {2, 1, 2, 0}, {2, 5, 10, 2}, {3, 2, 6, 0}, {2, 4, 8, 2}};
    BuildScene();
    CountdownToActive();
    int score = 0, tally = 0;
    for (const Case& c : cases) {
        manager->SetScoreMultiplier(c.multiplier);
        Score(c.amount);
        score += c.score;
        tally += c.tally;
        EXPECT_EQ(manager->Score().Value(), score) << c.multiplier << "x" << c.amount;
    }
    manager->FinishGame();
    // The finish event needs a moment after FinishGame, and Find returns null until it is there,
    // so reading the parameter without this step would dereference null.
    Seconds(0.1);
    EXPECT_EQ(recorder->Find("minigame_finish")->Param("booster_double_points_count"), std::to_string(tally));
}

TEST_F(MinigameRunTest, ScoresCountUntilResultsAndAreEmittedOnlyWhenAsked)
{
    BuildScene();
    Score(2); // Countdown still counts
    EXPECT_EQ(manager->Score().Value(), 2);
    std::vector<int> emitted;
    rx::CompositeDisposable watch;
    manager->OnScoreEmitted().Subscribe([&](const MinigameScoreData& d) { emitted.push_back(d.ScoreAmount); }).AddTo(watch);
    manager->SetScoreMultiplier(2);
    Score(3);
    manager->FinishGame();
    Score(100);
    EXPECT_EQ(manager->Score().Value(), 8);
    // The stream carries the amount before the multiplier: 3 is emitted although 6 is added to the
    // score. The 2 scored before subscribing is not replayed, and the 100 after the finish is
    // neither counted nor emitted.
    EXPECT_THAT(emitted, ElementsAre(3));
    watch.Dispose();
}

// A modificator stays active until each add has been matched by a remove from the same source. Two
// adds from one source therefore need two removes, but observers hear of one add and one remove,
// for the key as a whole. A remove from another source, or of a key that is not active, changes
// nothing.
TEST_F(MinigameRunTest, ModificatorsCountSourcesButTellOnlyKeys)
{
    BuildScene();
    int added = 0, removed = 0;
    rx::CompositeDisposable watch;
    manager->Modificators().ObserveAdd().Subscribe([&](const auto&) { ++added; }).AddTo(watch);
    manager->Modificators().ObserveRemove().Subscribe([&](const auto&) { ++removed; }).AddTo(watch);
    // Only the addresses of these two serve, as identities of the sources; their values play no
    // part.
    int source = 0, other = 0;
    manager->AddModificator(MinigameModificators::Shield, &source);
    manager->AddModificator(MinigameModificators::Shield, &source);
    EXPECT_EQ(added, 1);
    manager->RemoveModificator(MinigameModificators::Shield, &source);
    EXPECT_TRUE(manager->Modificators().ContainsKey(MinigameModificators::Shield));
    manager->RemoveModificator(MinigameModificators::Shield, &other);
    manager->RemoveModificator(MinigameModificators::TimeSlow, &source);
    EXPECT_EQ(removed, 0);
    // Shield is still active here, so this shows that it does not count as a booster modificator.
    EXPECT_FALSE(manager->IsAnyBoosterModificatorIsActive());
    manager->RemoveModificator(MinigameModificators::Shield, &source);
    EXPECT_FALSE(manager->Modificators().ContainsKey(MinigameModificators::Shield));
    EXPECT_EQ(removed, 1);
    watch.Dispose();
}

// An unknown key reads as 0, increases add up (2 and 3 make 5), and a set replaces the value. The
// manager keeps PLAYTIME itself in whole seconds, so 2.1 s of play read as 2.
TEST_F(MinigameRunTest, MinigameDataCounters)
{
    BuildScene();
    EXPECT_EQ(manager->GetGameDataParam("JUMPCOUNT"), 0);
    manager->IncreaseGameDataParam("JUMPCOUNT", 2);
    manager->IncreaseGameDataParam("JUMPCOUNT", 3);
    EXPECT_EQ(manager->GetGameDataParam("JUMPCOUNT"), 5);
    manager->SetGameDataParam("JUMPCOUNT", 1);
    EXPECT_EQ(manager->MinigameData().at("JUMPCOUNT"), 1);
    CountdownToActive();
    Seconds(2.1);
    EXPECT_EQ(manager->GetGameDataParam("PLAYTIME"), 2);
    EXPECT_EQ(manager->GameTimeSecondsElapsed().Value(), 2);
}

TEST_F(MinigameRunTest, TheResultsDelayEndsWithTheScene)
{
    prepare = [](MinigameManager& m) { m.managerData.delayBeforeResults = 2.f; };
    BuildScene();
    CountdownToActive();
    manager->FinishGame();
    container->Dispose();
    container = nullptr;
    Seconds(3.0);
    EXPECT_EQ(recorder->Find("minigame_finish"), nullptr);
}

TEST_F(MinigameRunTest, FreeBoostersAfterAContinue)
{
    prepare = [](MinigameManager& m) { m.managerData.useFreeBoostersOnContinue = {1, 5}; };
    BuildScene();
    CountdownToActive();
    Fail(3);
    manager->OnContinueTicketSuccess(true);
    EXPECT_EQ(items[0]->freeUses, 0);
    EXPECT_EQ(items[1]->freeUses, 1);
    EXPECT_EQ(State(), MinigameStates::Countdown);
}

// A training run takes its hash from the training ticket and ignores the leaderboard record: both
// score parameters are the run's own 50, not figures built from 100 and 200. TokensBest stays at
// the earlier local best of 42 although the run beat it.
TEST_F(MinigameRunTest, TrainingRunReadsTheLocalBestAndGoesToTheWeeklyChallenge)
{
    launchArgs._mode = MinigameMode::Training;
    launchArgs.TrainingTicketHash = TrainingTicketHash{"training-hash", "ads", "2026-52", true};
    challenges.localBest = 42;
    challenges.daily = ChallengeUserRecord{100, 200};
    BuildScene();
    CountdownToActive();
    Score(50);
    manager->FinishGame();
    Seconds(0.1);
    ASSERT_EQ(challenges.submitted.size(), 1u);
    EXPECT_EQ(challenges.submitted[0].mode, MinigameMode::Training);
    EXPECT_EQ(challenges.submitted[0].hash, std::optional<std::string>("training-hash"));
    const auto* finish = recorder->Find("minigame_finish");
    EXPECT_EQ(finish->Param("score_daily"), "50");
    EXPECT_EQ(finish->Param("score_weekly"), "50");
    EXPECT_EQ(finish->Param("token"), "training");
    EXPECT_EQ(manager->MinigameResults().Value()->TokensBest(), 42);
}

// The daily figure is the better of record and run, so 30 points leave it at 120. The weekly
// figure is a sum, 900 plus 30, while TotalWeeklyTokens in the result keeps the 900 from before
// the run.
TEST_F(MinigameRunTest, ChallengeRunReadsTheLeaderboardRecords)
{
    challenges.daily = ChallengeUserRecord{120, std::nullopt};
    challenges.weekly = ChallengeUserRecord{std::nullopt, 900};
    BuildScene();
    CountdownToActive();
    Score(30);
    manager->FinishGame();
    Seconds(0.1);
    const auto* finish = recorder->Find("minigame_finish");
    EXPECT_EQ(finish->Param("score_daily"), "120");
    EXPECT_EQ(finish->Param("score_weekly"), "930");
    EXPECT_EQ(manager->MinigameResults().Value()->TotalWeeklyTokens(), 900);
}

} // namespace
} // namespace Minigames::Framework::test

namespace Minigames::Framework::test {
namespace {

TEST_F(MinigameRunTest, TheMainCameraHidesTheUiLayer)
{
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    auto* object = engine::GameObject::Create("MinigameManager");
    object->SetActive(false);
    auto* m = object->AddComponent<MinigameManager>();
    m->managerData.sceneMainCamera = camera;
    object->SetActive(true); // created as a scene object is: fields first, then awake
    EXPECT_EQ(camera->CullingMask(), ~(1 << 5)) << "every layer but the global UI layer";
}

} // namespace
} // namespace Minigames::Framework::test
