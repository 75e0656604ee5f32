// Whole headless runs of DropDown: against the local test server a run the bot plays reaches its
// results and the server ranks its score; an idle player loses every attempt; the same seed and
// the same scripted input replay the same states.

#include "tests/minigames/framework/MinigameServerKit.h"

#include "engine/input/InputScript.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SceneRunner.h"
#include "tests/minigames/dropdown/DropDownTestKit.h"

#include <ctime>

namespace DropDownGame::test {
namespace {

using Lobby::Model::Generated::DateTime;
using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::test::TestSettings;

TEST_F(DropDownTest, AnIdlePlayerLosesEveryAttempt)
{
    BuildDropDown();
    StartPlay();
    int frames = 0;
    while (State() != MinigameStates::PlayerDeath && frames < 60 * 90) {
        Step(1);
        ++frames;
    }
    ASSERT_EQ(State(), MinigameStates::PlayerDeath) << "after " << frames << " frames";
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_GE(Count("dropdownElectrocute01") + Count("dropdownElectrocute02"), 3) << "a strike per attempt";
    EXPECT_EQ(Count("dropdownExplode"), 1) << "the ball is destroyed at the last";
    EXPECT_FALSE(Ball().GetGameObject()->ActiveSelf());
}

// Plays until the run has scored `points`, then turns danger under the ball until it is lost.
void PlayUntilDeath(DropDownTest& t, DropDownBot& bot, int points, int maxFrames)
{
    for (int frame = 0; frame < maxFrames && t.State() != MinigameStates::PlayerDeath; ++frame) {
        if (t.manager->Score().Value() >= points) bot.aim = DropDownBot::Aim::Danger;
        t.Step(1);
    }
}

TEST_F(DropDownTest, TheBotScoresThroughTheGapsAndTheTowerGrowsBelow)
{
    BuildDropDown();
    auto bot = std::make_shared<DropDownBot>();
    engine::Input::AddSource(bot);
    StartPlay();
    const float startY = Ball().GetTransform()->Position().y;
    PlayUntilDeath(*this, *bot, 300, 60 * 240);
    EXPECT_GE(manager->Score().Value(), 300);
    EXPECT_GT(bot->movesSent, 0);
    EXPECT_LT(Ball().GetTransform()->Position().y, startY - 80.f) << "the ball fell through more than two pillars";
    ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    manager->FinishGame();
    ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::Results; }, 10, "results"));
    ASSERT_EQ(challenges.submitted.size(), 1u);
    EXPECT_EQ(challenges.submitted[0].minigameName, "DropDown");
    EXPECT_EQ(challenges.submitted[0].points, manager->Score().Value());
}

// One run's hashes: every physics world plus the ball, the tower's turn and the scores.
std::vector<std::uint64_t> Replay(std::uint32_t seed, const std::vector<int>& at)
{
    struct ReplayRun : DropDownTest {
        void TestBody() override {}
    } t;
    t.seed = seed;
    t.SetUp();
    t.BuildDropDown();
    engine::InputScriptBuilder input;
    input.At(3).TouchDown(1, {540.f, 800.f});
    for (int i = 0; i < 60; ++i) input.At(30 + i * 9).TouchMove(1, {540.f + 90.f * float((i * 7) % 5 - 2), 800.f});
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
        hash.Add(t.Ball().GetTransform()->Position());
        hash.Add(t.scene.tower->Rotation());
        hash.Add(t.Ball().m_targetRot);
        hash.Add(t.manager->Score().Value());
        hash.Add(t.Scoring().m_currentScore);
        hash.Add(t.manager->AttemptsLeft().Value());
        hashes.push_back(hash.Value());
    }
    t.TearDown();
    return hashes;
}

TEST(DropDownReplay, TheSameSeedAndInputGiveTheSameStates)
{
    const std::vector<int> frames{60, 300, 600};
    const auto first = Replay(77, frames);
    const auto second = Replay(77, frames);
    EXPECT_EQ(first, second);
    const auto other = Replay(78, frames);
    EXPECT_NE(first.back(), other.back()) << "another seed draws other platforms";
}

// ---- against the local test server

using Minigames::Framework::test::ServerChallenges;
using DropDownServerTest = Minigames::Framework::test::MinigameServerTest;

TEST_F(DropDownServerTest, ABotRunReachesResultsAndTheServerRanksItsScore)
{
    const auto [hash, periodKey] = SpendTicket(3);
    ASSERT_FALSE(hash.empty());
    ServerChallenges challenges(*_protocol, periodKey, DateTime::FromUnixSeconds(std::time(nullptr) + 3600));

    // The run as the lobby will launch it: the launch arguments in the scene's container.
    Minigames::Framework::MinigameInstance::ResetFirstLaunch();
    engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
    engine::Random::InitState(99);
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    auto analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    TestSettings settings;
    MinigameLaunchArgs args;
    args.SetMode(Minigames::Framework::MinigameMode::Challenge);
    args.SetTicketHash(hash);
    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
    container->Bind<Minigames::Framework::IMinigameChallenges>(&challenges);
    container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&settings);
    container->Bind<Lobby::Server::ServerTimeController>(&clock);
    container->Bind<MinigameLaunchArgs>(&args);
    DropDownScene scene = DropDownScene::Build(root->GetTransform());
    ASSERT_EQ(scene.settingsError, "");
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();
    auto* manager = scene.manager;
    auto state = [&] { return manager->MinigameState().Value(); };
    auto frame = [] { engine::Engine::RunFrames(1, 1.f / 60.f); };

    auto bot = std::make_shared<DropDownBot>();
    engine::Input::AddSource(bot);
    frame();
    frame();
    ASSERT_EQ(state(), MinigameStates::Countdown);
    manager->GameCountDownClosed();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return state() == MinigameStates::Active; }));
    for (int i = 0; i < 60 * 180 && state() != MinigameStates::PlayerDeath; ++i) {
        if (manager->Score().Value() >= 100) bot->aim = DropDownBot::Aim::Danger;
        frame();
    }
    ASSERT_EQ(state(), MinigameStates::PlayerDeath)
        << "score " << manager->Score().Value() << ", ball at " << scene.ball->GetTransform()->Position().y;
    const int score = manager->Score().Value();
    EXPECT_GT(score, 0);
    // The continue is declined.
    manager->FinishGame();
    ASSERT_EQ(state(), MinigameStates::Results);
    ExpectRankedOnce(challenges, score, hash);
    container->Dispose();
}

} // namespace
} // namespace DropDownGame::test
