#pragma once
// A minigame run launched outside the lobby, for the frame benchmarks: a private data folder, a
// fixed seed and screen, and the services a run takes from the lobby bound to stand-ins that need
// no server. The benchmark builds its scene under `Root()`, then calls Start(); the destructor
// disposes the container, resets the engine and removes the folder, so an early return is safe.

#include "bench/support/AllocationCounter.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "minigames/framework/MinigameContract.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace wnx::bench {

class LaunchedRun {
public:
    explicit LaunchedRun(int screenWidth = 1080, int screenHeight = 1920)
        : _clock(Lobby::Model::Generated::DateTime::FromUnixSeconds(std::time(nullptr)))
    {
        engine::Engine::Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-bench-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) _dir = made;
        engine::Application::SetPersistentDataPath(_dir.empty() ? "." : _dir);
        engine::PlayerPrefs::DeleteAll();
        engine::Screen::SetResolution(screenWidth, screenHeight);
        engine::Random::InitState(2024);
        MainEventHandler::Initialize();

        _challenges.end = Lobby::Model::Generated::DateTime::FromUnixSeconds(std::time(nullptr) + 24 * 3600);
        _root = engine::GameObject::Create("SceneRoot");
        _container = _root->AddComponent<MinigameCommons::DependancyContainer>();
        _container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        _container->Bind<Minigames::Framework::IMinigameChallenges>(&_challenges);
        _container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&_settings);
        _container->Bind<Lobby::Server::ServerTimeController>(&_clock);
        _container->Bind<Minigames::Framework::MinigameLaunchArgs>(&_args);
    }
    ~LaunchedRun()
    {
        _container->Dispose();
        engine::Engine::Reset();
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    LaunchedRun(const LaunchedRun&) = delete;
    LaunchedRun& operator=(const LaunchedRun&) = delete;

    engine::Transform* Root() const { return _root->GetTransform(); }

    // Binds the scene's services, takes its objects in and starts them.
    void Start()
    {
        _container->Load();
        _container->Appropriate(_root);
        _container->DependancyStart();
    }

    // One frame per iteration: "allocs/op" and the share of frames that allocate.
    static void MeasureFrames(benchmark::State& state)
    {
        const std::int64_t before = Allocations();
        std::int64_t allocatingFrames = 0;
        for (auto _ : state) {
            const std::int64_t frameStart = Allocations();
            engine::Engine::RunFrames(1);
            if (Allocations() != frameStart) ++allocatingFrames;
        }
        CountAllocations(state, before);
        state.counters["allocating frames"] = double(allocatingFrames) / double(state.iterations());
    }

private:
    class Challenges : public Minigames::Framework::IMinigameChallenges {
    public:
        Lobby::Model::Generated::DateTime end;
        std::optional<Lobby::Model::Generated::DateTime> EndTime(std::string_view) const override { return end; }
        std::optional<Minigames::Framework::ChallengeUserRecord> CurrentUserRecord(std::string_view) const override
        {
            return std::nullopt;
        }
        int GetLocalScore(const std::string&) const override { return 0; }
        void SubmitLocalScore(const std::string&, int) override {}
        void SubmitScore(const Minigames::Framework::IMinigameLaunchArgs&, const std::string&, int) override {}
    };
    class Settings : public Minigames::Framework::IMinigamePlayerSettings {
    public:
        bool IsMinigameTutorialEnabled() const override { return false; }
    };

    std::string _dir;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    Challenges _challenges;
    Settings _settings;
    Lobby::Server::ServerTimeController _clock;
    Minigames::Framework::MinigameLaunchArgs _args;
    engine::GameObject* _root = nullptr;
    MinigameCommons::DependancyContainer* _container = nullptr;
};

} // namespace wnx::bench
