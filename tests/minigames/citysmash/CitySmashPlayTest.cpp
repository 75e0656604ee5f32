// Whole headless runs of CitySmash played by the bots: against the local test server a played run
// reaches its results and the server ranks its score; a careless player who never lets go loses
// every attempt; a player who never touches the screen fires nothing and loses nothing; the same
// seed and the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/anim/ParticleSystem.h"
#include "minigames/crowd/AudienceController.h"
#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/citysmash/CitySmashTestKit.h"
#include "tests/support/Looks.h"
#include "tests/support/PlayShots.h"

namespace CitySmash::test {
namespace {

using Lobby::Model::Generated::DateTime;
using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::test::TestSettings;

// Plays carefully until the run has scored `points`, then carelessly until the continue prompt.
void PlayUntilDeath(CitySmashBot& bot, Minigames::Framework::MinigameManager& manager, int points, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && manager.MinigameState().Value() != MinigameStates::PlayerDeath; ++frame) {
        if (manager.Score().Value() >= points) bot.careless = true;
        engine::Engine::RunFrames(1, 1.f / 60.f);
    }
}

TEST_F(CitySmashTest, ACarelessPlayerLosesEveryAttempt)
{
    BuildCitySmash();
    auto bot = std::make_shared<CitySmashBot>();
    bot->careless = true;
    engine::Input::AddSource(bot);
    StartPlay();
    ASSERT_TRUE(PlayUntil(MinigameStates::PlayerDeath, 60 * 120));
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_GT(bot->presses, 2) << "pressed again after each strike";
    EXPECT_GE(Count("shared_goose_gooseScream01") + Count("shared_goose_gooseScream02"), 3);
}

TEST_F(CitySmashTest, APlayerWhoNeverTouchesFiresNothingAndLosesNothingUntilTheClockEnds)
{
    challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 25);
    BuildCitySmash();
    StartPlay();
    for (int i = 0; i < 60 * 40 && messages.empty(); ++i) Step(1);
    ASSERT_EQ(messages.size(), 1u) << "the clock ends the run";
    messages[0]->onComplete();
    ASSERT_EQ(State(), MinigameStates::Results);
    EXPECT_EQ(Player().FireworksFired(), 0);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    ASSERT_EQ(challenges.submitted.size(), 1u);
    EXPECT_EQ(challenges.submitted[0].points, 0);
}

TEST_F(CitySmashTest, TheBotBreaksBuildingsAndClearsPlatforms)
{
    BuildCitySmash();
    auto bot = std::make_shared<CitySmashBot>();
    engine::Input::AddSource(bot);
    StartPlay();
    PlayUntilDeath(*bot, *manager, 150, 60 * 240);
    EXPECT_GE(manager->Score().Value(), 150);
    EXPECT_GE(Level().LevelIndex(), 1) << "at least one level cleared";
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    FinishAndExpectTheScoreSent("CitySmash");
}

// What a replay hashes beside every physics world: the player, the fireworks, the level and the score.
void HashRun(CitySmashTest& t, engine::StateHash& hash)
{
    hash.Add(t.Player().GetTransform()->Position());
    hash.Add(t.Player().FireworksFired());
    for (const auto& ball : t.Run().Balls())
        if (ball) hash.Add(ball->GetTransform()->Position());
    hash.Add(t.manager->Score().Value());
    hash.Add(t.manager->AttemptsLeft().Value());
    hash.Add(t.Level().LevelIndex());
    hash.Add(engine::Time::TimeScale());
}

// The scene built, the countdown left to the harness, and a finger's script played.
void StartRun(CitySmashTest& t)
{
    t.BuildCitySmash();
    engine::InputScriptBuilder input;
    for (int i = 0; i < 30; ++i) {
        input.At(100 + i * 40).TouchDown(1, {540.f, 600.f});
        input.At(100 + i * 40 + 25).TouchUp(1, {540.f, 600.f});
    }
    engine::Input::PlayScript(input.Build());
}

// Every kind of object the scene builds for play draws in colours of its own: the firework, the
// walls, every platform's floor, buildings and mascots, the arrows, the goose and its launcher,
// the death zone, the town's ground, the park and every spectator.
TEST_F(CitySmashTest, EveryKindTheSceneBuildsDrawsInItsOwnColours)
{
    BuildCitySmash();
    engine::Transform* root = Player().GetTransform()->Parent();
    const engine::Transform* templates = root->Find("Templates");
    ASSERT_NE(templates, nullptr);
    std::vector<const engine::GameObject*> kinds;
    for (int i = 0; i < templates->ChildCount(); ++i) {
        const engine::GameObject* kind = templates->GetChild(i)->GetGameObject();
        // The effects are particles; an obstacle preset without arrows has nothing to draw.
        if (kind->GetComponent<engine::ParticleSystem>() || kind->GetTransform()->ChildCount() == 0) continue;
        kinds.push_back(kind);
    }
    EXPECT_GE(kinds.size(), 6u);
    for (const char* name : {"Player", "DeathZone", "Ground", "Park"}) kinds.push_back(root->Find(name)->GetGameObject());
    for (const auto& stand : scene.crowd->data.audienceControllers)
        for (const auto& spectator : stand->data.audienceMembers) kinds.push_back(spectator->GetGameObject());
    wnx::test::ExpectOwnColours(kinds);
}

// The bot's run as a player sees it at 2, 10 and 30 s of play: the town, its buildings and the
// fireworks fill the screen, not the clear colour.
TEST_F(CitySmashTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    BuildCitySmash();
    engine::Input::AddSource(std::make_shared<CitySmashBot>());
    StartPlay();
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, "citysmash-scene");
}

TEST(CitySmashReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{120, 600, 1300};
    const auto first = Minigames::test::ReplayTwice<CitySmashTest>(77, frames, HashRun, StartRun);
    const auto other = Minigames::test::ReplayOnce<CitySmashTest>(78, frames, HashRun, StartRun);
    EXPECT_NE(first.back(), other.back()) << "another seed deflects otherwise";
}

// ---- against the local test server

using CitySmashServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(CitySmashServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    PlayRankedRun(Minigames::Framework::test::RankedRun<CitySmashScene, CitySmashBot>{
        .prepare = [] { engine::Screen::SetResolution(ScreenWidth, ScreenHeight); },
        .steer =
            [](CitySmashScene& scene, CitySmashBot& bot, int) {
                if (scene.manager->Score().Value() >= 100) bot.careless = true;
            },
        .maxFrames = 60 * 240,
    });
}

// Leaving the scene disposes and destroys its container at once; the scene itself plays on behind
// the loading screen until the next one has loaded.
class CitySmashLeaveTest : public CitySmashTest, public ::testing::WithParamInterface<Minigames::Framework::test::LeaveFrom> {};

TEST_P(CitySmashLeaveTest, TheSceneRunsOnWithoutItsContainer)
{
    BuildCitySmash();
    engine::Input::AddSource(std::make_shared<CitySmashBot>());
    StartPlay();
    ASSERT_TRUE(Minigames::Framework::test::PlayUntilScored(*manager, [this](double s) { Seconds(s); }));
    Minigames::Framework::test::LeaveAndRunOn(*manager, container, GetParam(), [this](double s) { Seconds(s); }, &challenges, *recorder);
}
INSTANTIATE_TEST_SUITE_P(LeaveFrom, CitySmashLeaveTest, ::testing::ValuesIn(Minigames::Framework::test::AllLeavePoints),
                         Minigames::Framework::test::LeaveCaseName);

} // namespace
} // namespace CitySmash::test
