// One whole headless frame of DunkMaster in play with the bot steering: input, the character and
// the loose balls, the physics step with the hoop's and the springboards' triggers, the shot
// clock, the hoop, the camera, the marker, the crowd, the run manager and the HUD. "allocs/op"
// counts heap allocations per frame.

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
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "tests/minigames/dunkmaster/DunkMasterBot.h"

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

void BM_DunkMasterFrameInPlay(benchmark::State& state)
{
    engine::Engine::Reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "wnx-bench-XXXXXX").string();
    const char* dir = ::mkdtemp(pattern.data());
    engine::Application::SetPersistentDataPath(dir ? dir : ".");
    engine::PlayerPrefs::DeleteAll();
    engine::Screen::SetResolution(1080, 1920);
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
    DunkMaster::DunkMasterScene scene = DunkMaster::DunkMasterScene::Build(root->GetTransform());
    container->Load();
    container->Appropriate(root);
    container->DependancyStart();
    auto bot = std::make_shared<DunkMaster::test::DunkMasterBot>(scene);
    engine::Input::AddSource(bot);
    engine::Engine::RunFrames(2);
    scene.manager->GameCountDownClosed();
    // Warm-up: the first baskets, the hoop's turns, the engine's pools and the crowd's reactions.
    engine::Engine::RunFrames(600);

    const std::int64_t before = Allocations();
    std::int64_t allocatingFrames = 0;
    for (auto _ : state) {
        const std::int64_t frameStart = Allocations();
        engine::Engine::RunFrames(1);
        if (Allocations() != frameStart) ++allocatingFrames;
    }
    CountAllocations(state, before);
    // Only frames that send a sound, pop a score or start a routine (a hoop turn, a crowd
    // reaction) allocate.
    state.counters["allocating frames"] = double(allocatingFrames) / double(state.iterations());
    state.counters["score"] = double(scene.game->curScore);
    state.counters["attempts"] = double(scene.manager->AttemptsLeft().Value());
    container->Dispose();
    engine::Engine::Reset();
    std::error_code ec;
    if (dir) std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_DunkMasterFrameInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

} // namespace
