#include "tests/minigames/framework/MinigameTestKit.h"

#include "minigames/framework/MinigameBoosterActors.h"

#include <gmock/gmock.h>

namespace Minigames::Framework::test {
namespace {

using States = MinigameBoosterActor::States;

class BoosterActorsTest : public MinigameRunTest {
protected:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        LoadBoosters(R"([
                {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 0, "id": 1, "enabled": true},
                {"boosterName": "Invulnerability", "minigameKey": "Universal", "tier": 0, "id": 2, "enabled": true},
                {"boosterName": "TimeSlow", "minigameKey": "Universal", "tier": 0, "id": 3, "enabled": true}
            ])");
        auto timings = std::make_shared<MinigameBoosterTimmings>();
        timings->BoosterTimings = {{"DoubleScore", 0, 10.f, 5.5f}, {"Invulnerability", 0, 4.f, 2.f}, {"TimeSlow", 0, 2.f, 5.f}};
        templates.push_back(Template<MinigameDoubleScoreBooster>("DoubleScore"));
        templates.push_back(Template<MinigameInvulnerabilityBooster>("Invulnerability"));
        auto* slow = Template<MinigameTimeSlowBooster>("TimeSlow");
        slow->slowData.slowAffection = engine::AnimationCurve::Linear(0.f, 0.5f, 1.f, 1.f);
        templates.push_back(slow);
        prepare = [this, timings](MinigameManager& m) {
            for (auto* t : templates) m.managerData.boosterActorsTemplates.emplace_back(t);
            m.managerData.minigameBoosterTimmings = timings;
            m.managerData.secondsOfNoInputForPause = 1000;
        };
    }

    template <class T>
    T* Template(const char* name)
    {
        auto* object = engine::GameObject::Create(std::string("Template") + name);
        object->SetActive(false);
        auto* actor = object->AddComponent<T>();
        actor->data.boosterName = name;
        actor->data.modificators = {MinigameModificators::Shield};
        return actor;
    }

    template <class T>
    T* Actor(std::string_view name) const
    {
        // An actor of another type gives null, not a wrong cast. Tier 0 is the one tier loaded
        // here.
        return dynamic_cast<T*>(manager->GetBoosterActor(name, 0));
    }

    std::vector<MinigameBoosterActor*> templates;
};

TEST_F(BoosterActorsTest, DoubleScoreDoublesForItsDurationAndEndsOnAFailure)
{
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameDoubleScoreBooster>("DoubleScore");
    ASSERT_NE(booster, nullptr);
    booster->Activate();
    Step();
    EXPECT_EQ(booster->State().Value(), States::Active);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 2);
    Score(3);
    EXPECT_EQ(manager->Score().Value(), 6);
    Fail();
    // A lost attempt ends it at once.
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 1);
    Step();
    EXPECT_EQ(booster->State().Value(), States::Cooldown);
    // Cooldown counts whole seconds rounded up: 5.5 s shows 6 first.
    std::vector<int> shown;
    // The limit of 600 steps ends the loop even if the cooldown never finishes; the Ready check
    // below then fails instead of the test hanging.
    for (int i = 0; i < 600 && booster->State().Value() == States::Cooldown; ++i) {
        // Notes a number only when it differs from the last one, so the many frames within one
        // second leave a single entry.
        if (shown.empty() || shown.back() != booster->CooldownSecondsLeft().Value())
            shown.push_back(booster->CooldownSecondsLeft().Value());
        Seconds(Dt);
    }
    EXPECT_THAT(shown, ::testing::ElementsAre(6, 5, 4, 3, 2, 1));
    EXPECT_EQ(booster->State().Value(), States::Ready);
}

TEST_F(BoosterActorsTest, APauseKeepsTheActiveTimeLeft)
{
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameDoubleScoreBooster>("DoubleScore");
    booster->Activate();
    // About 4 of the 10 s are used up before the pause, which leaves about 6.
    Seconds(4.0);
    manager->PauseGame(true);
    Step();
    EXPECT_EQ(booster->State().Value(), States::Pause);
    // Twice the whole duration: if the active time ran on during the pause, the booster would be
    // over by now.
    Seconds(20.0);
    manager->OnUnpauseGame();
    CountdownToActive();
    EXPECT_EQ(booster->State().Value(), States::Active);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 2);
    // 4 + 5.5 = 9.5 s is still inside the 10 s, and one more second makes 10.5 and ends it.
    Seconds(5.5);
    EXPECT_EQ(booster->State().Value(), States::Active);
    Seconds(1.0);
    EXPECT_EQ(booster->State().Value(), States::Cooldown);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 1);
}

TEST_F(BoosterActorsTest, InvulnerabilityIgnoresFailuresWhileActive)
{
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameInvulnerabilityBooster>("Invulnerability");
    booster->Activate();
    Step();
    EXPECT_TRUE(manager->IsInvulnerabilityActive().Value());
    ASSERT_FALSE(instance->invulnerability.empty());
    // The instance is told of the start together with the duration from the timing row.
    EXPECT_EQ(instance->invulnerability.back(), std::make_pair(true, 4.f));
    // Neither of the two failures costs an attempt; after the 4 s have run out, the next one takes
    // the count from 3 to 2.
    Fail(2);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    Seconds(4.1);
    EXPECT_FALSE(manager->IsInvulnerabilityActive().Value());
    Fail();
    EXPECT_EQ(manager->AttemptsLeft().Value(), 2);
}

TEST_F(BoosterActorsTest, TimeSlowFollowsItsCurveAndRestoresNormalTime)
{
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameTimeSlowBooster>("TimeSlow");
    booster->Activate();
    Step(2);
    EXPECT_NEAR(engine::Time::TimeScale(), 0.5f, 0.05f);
    // The physics step shrinks with the time scale: 0.02 * 0.5 = 0.01.
    EXPECT_NEAR(engine::Time::FixedDeltaTime(), 0.01f, 0.002f);
    // Long enough for the 2 s of activity to end, too short for the 5 s of cooldown after it, so
    // the state must be Cooldown.
    Seconds(4.0);
    EXPECT_EQ(booster->State().Value(), States::Cooldown);
    EXPECT_EQ(engine::Time::TimeScale(), 1.f);
    EXPECT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
}

TEST_F(BoosterActorsTest, ActiveTimeStandsWhileBoostersAreNotInteractable)
{
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameInvulnerabilityBooster>("Invulnerability");
    booster->Activate();
    Step();
    manager->ToggleIsBoosterInteractable(false);
    // 10 s would use up the 4 s duration twice over. Once boosters are interactable again, 4.1 s
    // are enough to end it.
    Seconds(10.0);
    EXPECT_EQ(booster->State().Value(), States::Active);
    manager->ToggleIsBoosterInteractable(true);
    Seconds(4.1);
    EXPECT_EQ(booster->State().Value(), States::Cooldown);
}

TEST_F(BoosterActorsTest, TheGateRefusesASecondBoosterUnlessItMayActWithOthers)
{
    BuildScene();
    CountdownToActive();
    auto* first = Actor<MinigameDoubleScoreBooster>("DoubleScore");
    auto* second = Actor<MinigameInvulnerabilityBooster>("Invulnerability");
    EXPECT_TRUE(manager->CanBoosterActivate(first));
    EXPECT_TRUE(manager->CanBoosterActivate(second));
    first->Activate();
    Step();
    EXPECT_FALSE(manager->CanBoosterActivate(first)); // not Ready
    EXPECT_FALSE(manager->CanBoosterActivate(second));
    second->data.canActWithOthers = true;
    EXPECT_TRUE(manager->CanBoosterActivate(second));
}

TEST_F(BoosterActorsTest, AnInertActorNeverActivates)
{
    prepare = [this](MinigameManager& m) {
        for (auto* t : templates) m.managerData.boosterActorsTemplates.emplace_back(t);
    };
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameDoubleScoreBooster>("DoubleScore");
    ASSERT_TRUE(booster->IsInert());
    booster->Activate();
    Seconds(1.0);
    EXPECT_EQ(booster->State().Value(), States::Ready);
    EXPECT_EQ(manager->ScoreMultiplier().Value(), 1);
}

TEST_F(BoosterActorsTest, SpendingNeedsABalance)
{
    balance.balance.GetBoosterCount("Universal", "DoubleScore")->SetValue(1);
    balance.balance.GetBoosterCount("Universal", "TimeSlow")->SetValue(3);
    BuildScene();
    CountdownToActive();
    EXPECT_FALSE(manager->TryToSpendBooster("Invulnerability"));
    // Magnet is not among the loaded definitions, while Invulnerability is defined but was given
    // no balance. Both are refused before the spender is called.
    EXPECT_FALSE(manager->TryToSpendBooster("Magnet"));
    EXPECT_TRUE(spender.spent.empty());
    EXPECT_TRUE(manager->TryToSpendBooster("DoubleScore"));
    EXPECT_THAT(spender.spent, ::testing::ElementsAre("UniversalDoubleScore"));
    const auto* used = recorder->Find("booster_bonus_used");
    ASSERT_NE(used, nullptr);
    // The count covers the boosters together after the use: 1 DoubleScore + 3 TimeSlow - 1 spent =
    // 3.
    EXPECT_EQ(used->Param("bonus_count"), "3");
}

TEST_F(BoosterActorsTest, ResultsStopTheActivation)
{
    BuildScene();
    CountdownToActive();
    auto* booster = Actor<MinigameDoubleScoreBooster>("DoubleScore");
    booster->Activate();
    Step();
    manager->FinishGame();
    // Longer than the 10 s duration, yet the booster neither ends nor cools down, because its
    // clock no longer runs once the game is finished.
    Seconds(12.0);
    EXPECT_EQ(booster->State().Value(), States::Active);
}

} // namespace
} // namespace Minigames::Framework::test
