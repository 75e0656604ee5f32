#include "tests/minigames/framework/MinigameTestKit.h"


#include <gmock/gmock.h>

namespace Minigames::Framework::test {
namespace {

using ::testing::ElementsAre;

TEST(MinigameLaunchArgsTest, TicketHashByMode)
{
    struct Case {
        const char* what;
        MinigameMode mode;
        std::optional<TrainingTicketHash> training;
        std::optional<std::string> expected;
    };
    // The same record goes to both modes, so the cases show that the mode picks the hash and not
    // the mere presence of a record.
    const TrainingTicketHash record{"training-hash", "ads", "2026-52", false};
    const Case cases[] = {
        {"training without a record", MinigameMode::Training, std::nullopt, std::nullopt},
        {"training with a record", MinigameMode::Training, record, "training-hash"},
        {"challenge with a record as well", MinigameMode::Challenge, record, "ticket-hash"},
        {"challenge alone", MinigameMode::Challenge, std::nullopt, "ticket-hash"},
    };
    for (const Case& c : cases) {
        MinigameLaunchArgs args;
        args.SetMode(c.mode);
        args.TrainingTicketHash = c.training;
        // Set in every case, also for training: there it must not show through, so training
        // without a record has no hash.
        args.SetTicketHash("ticket-hash");
        EXPECT_EQ(args.TicketHash(), c.expected) << c.what;
    }
}

TEST(MinigameLaunchArgsTest, TextForm)
{
    MinigameLaunchArgs args;
    args.SetMode(MinigameMode::Challenge);
    args.SetScheduledGameId(12);
    // The text is compared whole. Values that were not set leave their label in place with nothing
    // after it, as with the name and the training hash here.
    EXPECT_EQ(args.ToString(), "MinigameName: Mode: Challenge,ScheduledGameId: 12,TrainingTicketHash: ");
}

TEST(MinigameEnumsTest, FixedValues)
{
    // The numbers themselves are fixed: an enumerator put in ahead of one of these would shift it
    // and fail here.
    EXPECT_EQ(static_cast<int>(MinigameStates::Countdown), 7);
    EXPECT_EQ(static_cast<int>(MinigameStates::PlayerDeath), 5);
    EXPECT_EQ(static_cast<int>(MinigameMode::Challenge), 1);
    EXPECT_EQ(static_cast<int>(MinigameModificators::GoldVision2), 8);
    EXPECT_EQ(static_cast<int>(MinigameBoosterActor::States::Pause), 3);
}

TEST_F(MinigameRunTest, InstanceStateReactionsByState)
{
    BuildScene();
    struct Case {
        MinigameStates state;
        int continued, paused;
    };
    const Case cases[] = {
        {MinigameStates::Active, 1, 0},   {MinigameStates::Continue, 1, 0}, {MinigameStates::Rules, 0, 1},
        {MinigameStates::Pause, 0, 1},    {MinigameStates::Init, 0, 0},     {MinigameStates::Countdown, 0, 0},
        {MinigameStates::PlayerDeath, 0, 0}, {MinigameStates::Results, 0, 0},
    };
    for (const Case& c : cases) {
        // Building the scene has already moved the state, so the counters need not be zero; each
        // case compares the growth from this point.
        const int continued = instance->continued, paused = instance->paused;
        // The qualified name runs the base class's own handler even where the scripted class
        // overrides it. Active and Continue must count as continued, Rules and Pause as paused,
        // the other four as neither.
        instance->MinigameInstance::OnMinigameStateHasChanged(c.state);
        EXPECT_EQ(instance->continued - continued, c.continued) << ToString(c.state);
        EXPECT_EQ(instance->paused - paused, c.paused) << ToString(c.state);
    }
}

TEST_F(MinigameRunTest, InstanceAndManagerShareOneStateAndScore)
{
    BuildScene();
    EXPECT_EQ(instance->MinigameState().Value(), MinigameStates::Countdown);
    instance->Earn(6);
    EXPECT_EQ(instance->Score().Value(), 6);
    EXPECT_EQ(manager->Score().Value(), 6);
    // The cast turns the manager into the interface pointer that the instance holds, so both sides
    // compare as the same type.
    EXPECT_EQ(instance->MinigameManagerRef(), static_cast<IMinigameManager*>(manager));
}

TEST_F(MinigameRunTest, HandlersAreHeldOnce)
{
    BuildScene();
    EXPECT_EQ(instance->AddScoreHandlerCount(), 1u);
    // The scene has already connected this pair. Adding the same object and method again must not
    // add a handler, or the point earned below would count as 2.
    instance->SubscribeToAddScoreEvent(manager, &MinigameManager::AddScores);
    instance->SubscribeToAttemptFailedEvent(manager, &MinigameManager::AttemptFailed);
    EXPECT_EQ(instance->AddScoreHandlerCount(), 1u);
    EXPECT_EQ(instance->AttemptFailedHandlerCount(), 1u);
    instance->Earn(1);
    EXPECT_EQ(manager->Score().Value(), 1);
    // One removal is enough, since the handler was held once; the next point no longer reaches the
    // manager and its score stays 1.
    instance->UnsubscribeFromAddScoreEvent(manager, &MinigameManager::AddScores);
    instance->Earn(1);
    EXPECT_EQ(manager->Score().Value(), 1);
}

TEST_F(MinigameRunTest, TheStateHandlerSeesInitAtOnce)
{
    auto* object = engine::GameObject::Create("Lonely");
    // No container is loaded for this one and no frame runs, so the value seen is the one the
    // state starts with.
    auto* lonely = object->AddComponent<ScriptedMinigame>();
    std::vector<MinigameStates> seen;
    rx::CompositeDisposable watch;
    // Subscribing delivers the current value immediately, which is why one entry is there without
    // any change of state.
    lonely->MinigameState().Subscribe([&](MinigameStates s) { seen.push_back(s); }).AddTo(watch);
    EXPECT_THAT(seen, ElementsAre(MinigameStates::Init));
    watch.Dispose();
}

// One flag for the process, whichever way the first minigame is built: three scenes in a row, and
// only the first deletes its total.
TEST_F(MinigameRunTest, OnlyTheFirstMinigameSceneOfAProcessClearsItsTotal)
{
    enum class Kind { Instance, DerivedManager };
    struct Case {
        const char* name;
        Kind order[3];
    };
    const Case cases[] = {
        {"instance first", {Kind::Instance, Kind::DerivedManager, Kind::Instance}},
        {"derived manager first", {Kind::DerivedManager, Kind::Instance, Kind::DerivedManager}},
    };
    const auto key = [](Kind kind) { return kind == Kind::Instance ? "ScriptedGame_total_score" : "ScriptedManagerGame_total_score"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinigameFirstLaunch::Reset();
        for (int i = 0; i < 3; ++i) {
            const Kind kind = c.order[i];
            engine::PlayerPrefs::SetInt(key(kind), 40);
            if (kind == Kind::Instance) BuildScene();
            else BuildScene<ScriptedManager>(false);
            EXPECT_EQ(engine::PlayerPrefs::HasKey(key(kind)), i != 0) << "scene " << i;
            EXPECT_FALSE(MinigameInstance::IsFirstLaunch());
            EXPECT_FALSE(MinigameManager::IsFirstLaunch());
            // The scene goes as a scene change would take it, so the next finds only its own objects.
            engine::GameObject* root = container->GetGameObject();
            container->Dispose();
            container = nullptr;
            engine::Object::DestroyImmediate(root);
        }
    }
}

// ---- boosters as far as the manager sees them

class BoosterRunTest : public MinigameRunTest {
protected:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        LoadBoosters(R"([
                {"boosterName": "TimeSlow", "minigameKey": "Universal", "tier": 0, "id": 1, "enabled": true},
                {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 0, "id": 2, "enabled": true},
                {"boosterName": "Magnet", "minigameKey": "Universal", "tier": 0, "id": 3, "enabled": true},
                {"boosterName": "DoubleScore", "minigameKey": "Universal", "tier": 1, "id": 4, "enabled": true},
                {"boosterName": "TimeSlow", "minigameKey": "TrommelGame", "tier": 0, "id": 5, "enabled": true}
            ])");

        for (const char* name : {"TimeSlow", "DoubleScore"}) {
            auto* object = engine::GameObject::Create(std::string("Template") + name);
            object->SetActive(false);
            auto* actor = object->AddComponent<ScriptedBoosterActor>();
            actor->data.boosterName = name;
            actor->data.modificators = {MinigameModificators::TimeSlow};
            templates.push_back(actor);
        }
        auto timings = std::make_shared<MinigameBoosterTimmings>();
        timings->BoosterTimings = {{"TimeSlow", 0, 5.f, 10.f}};
        prepare = [this, timings](MinigameManager& m) {
            for (auto* t : templates) m.managerData.boosterActorsTemplates.emplace_back(t);
            m.managerData.minigameBoosterTimmings = timings;
        };
    }

    ScriptedBoosterActor* Actor(std::size_t i) const
    {
        // The static cast holds because the templates given to the manager are scripted actors.
        // The index follows the order of the definitions, leaving out those that got no actor.
        return static_cast<ScriptedBoosterActor*>(manager->BoosterActors().at(i).Get());
    }

    std::vector<ScriptedBoosterActor*> templates;
};

TEST_F(BoosterRunTest, ActorsForEveryUniversalDefinitionWithATemplate)
{
    BuildScene();
    // TimeSlow, DoubleScore (tier 0), DoubleScore (tier 1); Magnet has no template, the
    // Trommel booster is not universal.
    ASSERT_EQ(manager->BoosterActors().size(), 3u);
    EXPECT_EQ(Actor(0)->BoosterName(), "TimeSlow");
    EXPECT_EQ(Actor(0)->Duration(), 5.f);
    EXPECT_EQ(Actor(0)->Cooldown(), 10.f);
    EXPECT_TRUE(Actor(1)->IsInert()); // no timing row
    EXPECT_EQ(Actor(1)->GameName(), "Universal");
    // The manager parents the actors to itself, so they belong to its part of the scene.
    EXPECT_EQ(Actor(0)->GetTransform()->Parent(), manager->GetTransform());
    EXPECT_EQ(manager->GetBoosterActors("DoubleScore").size(), 2u);
}

TEST_F(BoosterRunTest, ActiveActorsRegisterModificatorsAndGoToCooldownOnAFailure)
{
    BuildScene();
    CountdownToActive();
    Actor(0)->Activate();
    // This actor has no timing row, so it needs a duration before Activate can take effect.
    Actor(2)->SetDuration(3.f);
    Actor(2)->Activate();
    Step();
    EXPECT_TRUE(manager->IsAnyBoosterModificatorIsActive());
    // One modificator keeps a list of the actors behind it: TimeSlow and the second DoubleScore,
    // whose template carries the same modificator.
    EXPECT_EQ(manager->Modificators().Find(MinigameModificators::TimeSlow)->size(), 2u);
    Fail();
    EXPECT_EQ(Actor(0)->forcedToCooldown, 1);
    EXPECT_EQ(Actor(2)->forcedToCooldown, 1);
    EXPECT_EQ(Actor(1)->forcedToCooldown, 0); // inert, never active
    // The call into the actors is counted at once, while their state and the modificators are read
    // after a frame.
    Step();
    EXPECT_EQ(Actor(0)->State().Value(), MinigameBoosterActor::States::Cooldown);
    // When the last actor behind a modificator leaves, the key goes as well; an empty entry does
    // not stay behind.
    EXPECT_FALSE(manager->Modificators().ContainsKey(MinigameModificators::TimeSlow));
    EXPECT_FALSE(manager->IsAnyBoosterModificatorIsActive());
}

TEST_F(BoosterRunTest, BoosterCountsInTheRunEvents)
{
    balance.balance.GetBoosterCount("Universal", "TimeSlow")->SetValue(4);
    balance.balance.GetBoosterCount("Universal", "DoubleScore")->SetValue(2);
    BuildScene();
    CountdownToActive();
    const auto* start = recorder->Find("minigame_start");
    ASSERT_NE(start, nullptr);
    // The start event has one count per booster name, taken from the balances set before the scene
    // was built.
    EXPECT_EQ(start->Param("TimeSlow_count"), "4");
    EXPECT_EQ(start->Param("DoubleScore_count"), "2");
    // Called directly, without a spend, to look at the event alone.
    manager->CollectBoosterActivationData("TimeSlow");
    const auto* used = recorder->Find("booster_bonus_used");
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->Param("bonus_name"), "TimeSlow");
    // No attempt has been lost yet, so the full 3 are reported.
    EXPECT_EQ(used->Param("life_count"), "3");
    EXPECT_EQ(used->Param("bonus_count"), "5"); // 4 + 2 - 1; Magnet has no counter
}

} // namespace
} // namespace Minigames::Framework::test
