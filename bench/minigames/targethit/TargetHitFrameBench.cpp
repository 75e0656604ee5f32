// One whole headless frame of TargetHit in play with the bot dragging the goose under the knives:
// input, the drag and the goose, the umbrella's spin and flips, the throws, the knives in flight,
// the physics step with the ring triggers and the catches, the crowd, the run manager.
// "allocs/op" counts heap allocations per frame.

#include "bench/support/AllocationCounter.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetHitScene.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "tests/minigames/targethit/TargetHitBot.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

using namespace Minigames::Framework;
using Lobby::Model::Generated::DateTime;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

class Challenges : public IMinigameChallenges {
public:
    DateTime end;
    std::optional<DateTime> EndTime(std::string_view) const override { return end; }
    std::optional<ChallengeUserRecord> CurrentUserRecord(std::string_view) const override { return std::nullopt; }
    int GetLocalScore(const std::string&) const override { return 0; }
    void SubmitLocalScore(const std::string&, int) override {}
    void SubmitScore(const IMinigameLaunchArgs&, const std::string&, int) override {}
};

class Settings : public IMinigamePlayerSettings {
public:
    bool IsMinigameTutorialEnabled() const override { return false; }
};

void BM_TargetHitFrameInPlay(benchmark::State& state)
{
    engine::Engine::Reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "wnx-bench-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    engine::Application::SetPersistentDataPath(dir ? dir : ".");
    engine::PlayerPrefs::DeleteAll();
    engine::Screen::SetResolution(TargetHit::test::ScreenWidth, TargetHit::test::ScreenHeight);
    engine::Random::InitState(2024);
    MainEventHandler::Initialize();

    auto analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    Challenges challenges;
    challenges.end = DateTime::FromUnixSeconds(std::time(nullptr) + 24 * 3600);
    Settings settings;
    Lobby::Server::ServerTimeController clock(DateTime::FromUnixSeconds(std::time(nullptr)));
    MinigameLaunchArgs args;
    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
    container->Bind<IMinigameChallenges>(&challenges);
    container->Bind<IMinigamePlayerSettings>(&settings);
    container->Bind<Lobby::Server::ServerTimeController>(&clock);
    container->Bind<MinigameLaunchArgs>(&args);
    TargetHit::TargetHitScene scene = TargetHit::TargetHitScene::Build(root->GetTransform());
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();
    auto bot = std::make_shared<TargetHit::test::TargetHitBot>();
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: a few waves, the knives' first catches and flips, the crowd's first reactions.
    engine::Engine::RunFrames(900);

    const std::int64_t before = Allocations();
    std::int64_t allocatingFrames = 0;
    for (auto _ : state) {
        const std::int64_t frameStart = Allocations();
        engine::Engine::RunFrames(1);
        if (Allocations() != frameStart) ++allocatingFrames;
    }
    CountAllocations(state, before);
    // Only frames that throw, catch or shake off a knife, send a sound or start a crowd reaction
    // allocate.
    state.counters["allocating frames"] = double(allocatingFrames) / double(state.iterations());
    state.counters["score"] = double(scene.manager->Score().Value());
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
    container->Dispose();
    engine::Engine::Reset();
    std::error_code ec;
    if (dir) std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_TargetHitFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
