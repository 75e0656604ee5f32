// Whole headless runs of Trommel: against the local test server the bot's run reaches its results
// and the server ranks its score; an idle player loses every attempt to the red stones; the same
// seed and the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/trommel/TrommelTestKit.h"
#include "tests/support/RunUntil.h"

#include <ctime>

namespace TrommelGame::test {
namespace {

using Lobby::Model::Generated::DateTime;

TEST_F(TrommelTest, AnIdlePlayerLosesEveryAttemptToTheRedStones)
{
    BuildTrommel();
    StartPlay();
    int frames = 0;
    while (State() != MinigameStates::PlayerDeath && frames < 60 * 90) {
        Step(1);
        ++frames;
    }
    ASSERT_EQ(State(), MinigameStates::PlayerDeath) << "after " << frames << " frames";
    EXPECT_EQ(Attempts(), 0);
    EXPECT_GE(manager->GetGameDataParam("REDSTONECOUNT"), 3);
    const auto* fail = recorder->Find(GameManager::ChunkFailEvent);
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->Param("life_count"), "2") << "three attempts less one, sent as a real number";
}

TEST_F(TrommelTest, TheBotBreaksStonesAndScores)
{
    BuildTrommel();
    AddBot();
    StartPlay();
    for (int frame = 0; frame < 60 * 60 && State() == MinigameStates::Active; ++frame) Step(1);
    EXPECT_GT(bot->movesSent, 0);
    EXPECT_GE(manager->Score().Value(), 10);
    EXPECT_GT(manager->GetGameDataParam("STONECOUNT"), manager->Score().Value() / 2);
}

// One run's hashes: every physics world plus the aim, the jet's reach, the score and the tokens.
std::vector<std::uint64_t> Replay(std::uint32_t seed, const std::vector<int>& at)
{
    struct ReplayRun : TrommelTest {
        void TestBody() override {}
    } t;
    t.seed = seed;
    t.SetUp();
    t.BuildTrommel();
    engine::InputScriptBuilder input;
    input.At(24).TouchDown(1, {540.f, 700.f});
    for (int i = 0; i < 60; ++i) input.At(30 + i * 10).TouchMove(1, {540.f + 40.f * float((i * 7) % 9 - 4), 700.f});
    engine::Input::PlayScript(input.Build());
    std::vector<std::uint64_t> hashes;
    int frame = 0;
    for (int next : at) {
        for (; frame < next; ++frame) {
            if (frame == 2) t.manager->GameCountDownClosed();
            t.Step(1);
        }
        engine::StateHash hash;
        engine::SceneRunner::HashWorlds(hash);
        hash.Add(NozzleBase::GetPosPercent());
        if (JetParticleBased* jet = t.Jet()) hash.Add(jet->TailCutPosZ());
        hash.Add(t.manager->Score().Value());
        hash.Add(t.Game()->ProgressLevelTokens.Value());
        hash.Add(int(StoneBase::All().size()));
        hashes.push_back(hash.Value());
    }
    t.TearDown();
    return hashes;
}

TEST(TrommelReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{120, 360, 720};
    const auto first = Replay(77, frames);
    const auto second = Replay(77, frames);
    EXPECT_EQ(first, second);
    const auto other = Replay(78, frames);
    EXPECT_NE(first.back(), other.back()) << "another seed throws other stones";
}

// ---- against the local test server

using Minigames::Framework::test::ServerChallenges;
using TrommelServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(TrommelServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    ServerChallenges challenges(*_protocol, periodKey, DateTime::FromUnixSeconds(std::time(nullptr) + 3600));

    // The run as the lobby will launch it: the launch arguments in the scene's container.
    FW::MinigameManager::ResetFirstLaunch();
    NozzleBase::posPercent = 0.5f;
    engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
    engine::Screen::SetDpi(ScreenDpi);
    engine::Random::InitState(99);
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    auto analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    FW::test::TestSettings settings;
    FW::MinigameLaunchArgs args;
    args.SetMode(FW::MinigameMode::Challenge);
    args.SetTicketHash(hash);
    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
    container->Bind<FW::IMinigameChallenges>(&challenges);
    container->Bind<FW::IMinigamePlayerSettings>(&settings);
    container->Bind<Lobby::Server::ServerTimeController>(&clock);
    container->Bind<FW::MinigameLaunchArgs>(&args);
    TrommelScene scene = TrommelScene::Build(root->GetTransform());
    ASSERT_EQ(scene.settingsError, "");
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();
    GameManager* manager = scene.manager;
    ASSERT_TRUE(manager->IsTimed()) << "the daily challenge gives the run its clock";
    auto state = [&] { return manager->MinigameState().Value(); };
    auto frame = [] { engine::Engine::RunFrames(1, wnx::test::kFrameTime); };

    auto bot = std::make_shared<TrommelBot>(manager, scene.joystick);
    const auto source = engine::Input::AddSource(bot);
    frame();
    frame();
    ASSERT_EQ(state(), MinigameStates::Countdown);
    manager->GameCountDownClosed();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return state() == MinigameStates::Active; }));
    // The bot plays a minute, then lets go: the red stones take the rest of its attempts.
    for (int i = 0; i < 60 * 150 && state() != MinigameStates::PlayerDeath; ++i) {
        if (i == 60 * 60) bot->idle = true;
        frame();
    }
    EXPECT_GT(bot->movesSent, 0);
    ASSERT_EQ(state(), MinigameStates::PlayerDeath);
    const int score = manager->Score().Value();
    EXPECT_GT(score, 0);
    // The continue is declined.
    manager->OnContinueTicketSuccess(false);
    ASSERT_EQ(state(), MinigameStates::Results);
    ExpectRankedOnce(challenges, score, hash);
    engine::Input::RemoveSource(source);
    container->Dispose();
}

} // namespace
} // namespace TrommelGame::test
