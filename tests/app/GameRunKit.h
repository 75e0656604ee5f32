#pragma once
// The whole game booted against the local test server for runs played from the lobby: the
// game's scenes, the endpoint files and the score key of the server, a platform sign-in that
// fails at once (the start goes on as the device's player), the terms accepted before, and the
// UI driven by name. Frames are fixed 1/60 s steps while the network answers in real time.

#include "app/GameScenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/GameServices.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/UiTestDriver.h"
#include "ui/LoadingManager.h"
#include "ui/TermsAndConditionsPopUp.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ServerContext.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "server/connection/ServerResolver.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace wnx::test {

class GameRunTest : public EngineTest {
public:
    using GameFlowController = MinigameCommons::GameFlowController;
    static constexpr const char* RewardBox = "MessageBoxManager/RewardPopup/Window";

    static void SetUpTestSuite()
    {
        server = new TestServer();
        server->Start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        WNX_REQUIRE_TEST_SERVER(server->Running(), server->SkipReason());
        server->Control("POST", "reset", {{"state", true}});
        const Json key = server->Control("GET", "score-key");
        ::setenv("WNX_SCORE_KEY", key["scoreKey"].get<std::string>().c_str(), 1);
        ::setenv("WNX_BUILD_SETTINGS", "/nonexistent/build-settings.json", 1);
        engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
        engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1);
        Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server->Origin();
        engine::platform::GameServices::ScriptSignIn({engine::platform::GameServices::SignInOutcome::Fails, {}, {}});
        RegisterGameScenes();
    }
    void TearDown() override
    {
        Settle();
        GameFlowController::Shutdown();
        engine::CredentialStore::Use(nullptr);
        ::unsetenv("WNX_SCORE_KEY");
        ::unsetenv("WNX_BUILD_SETTINGS");
        EngineTest::TearDown();
    }

    // The first scene loaded and the game flow's server context given the tests' settings;
    // `connectionClock`, when given, times the connection (stuck requests, socket waits) instead
    // of the wall, so a test moves it on rather than waiting.
    GameFlowController* StartGame(std::function<double()> connectionClock = {})
    {
        if (!engine::SceneManager::LoadScene("InitialScene")) return nullptr;
        engine::Engine::RunFrames(3);
        GameFlowController* flow = GameFlowController::Instance();
        if (!flow) return nullptr;
        flow->SetServerContextSettings([connectionClock](Lobby::Logic::ServerContextSettings& settings) {
            // Headless frames outrun the clock: a stuck request is timed by the wall.
            const auto origin = std::chrono::steady_clock::now();
            settings.Factory.Connection.Clock = connectionClock ? connectionClock : [origin] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
            };
            settings.Factory.LoginRetryDelays = {0.01, 0.01, 0.01};
            settings.Factory.Connection.RandomHundredths = [] { return 0; };
            settings.Factory.Connection.TaskTimeLimit = 30.0;
            settings.NicknamesOffset = [] { return 0; };
        });
        return flow;
    }

    static bool InScene(GameFlowController* flow, std::string_view name)
    {
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        return active && active->Name() == name && !flow->GetLoadingManager()->IsLoading();
    }
    static bool InLobby(GameFlowController* flow) { return InScene(flow, "MainScene"); }

    // Steps until `done`, answering the reward boxes the start-up brings (the new player's inbox);
    // gives up after `frames` frames once `wallSeconds` of the wall clock have passed too.
    bool RunUntil(const std::function<bool()>& done, int frames = 2000, int wallSeconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
        for (int i = 0; !done(); ++i) {
            if (i >= frames && std::chrono::steady_clock::now() > deadline) return false;
            if (engine::UiTestDriver::IsShown(RewardBox)) driver.Click(std::string(RewardBox) + "/OkButton");
            engine::Engine::Step(kFrameTime);
            std::this_thread::yield();
        }
        return true;
    }

    // The controllers' fire-and-forget requests end before the connection does.
    static void Settle()
    {
        GameFlowController* flow = GameFlowController::Instance();
        const std::shared_ptr<Lobby::Logic::ServerContext> context = flow ? flow->CurrentContext().Value() : nullptr;
        Lobby::Server::NetworkConnection* connection = context ? context->Connection() : nullptr;
        if (!connection || connection->IsDisposed()) return;
        PumpUntil([&] { return !connection->IsRequestRunning() && connection->QueuedCount() == 0; }, std::chrono::seconds(5));
    }

    // A reward box is modal: a press waits for the boxes the start-up brings to be answered and
    // gone, as a player's would.
    bool Press(std::string_view path)
    {
        if (!RunUntil([] {
                const engine::GameObject* box = engine::UiTestDriver::Find(RewardBox);
                return !box || !box->ActiveInHierarchy();
            })) {
            ADD_FAILURE() << "a reward box stays up";
            return false;
        }
        const bool clicked = driver.Click(path);
        if (!clicked) ADD_FAILURE() << driver.LastFailure();
        return clicked;
    }

    // The start-up's welcome rewards (the new player's inbox) are collected on the server.
    static bool WelcomeRewardsCollected(int playerId)
    {
        const Json player = ServerPlayer(playerId);
        for (const Json& r : player["rewards"])
            if (r.value("status", std::string()) == "new" && r.value("source", std::string()) == "manual") return false;
        return true;
    }
    // The lobby shows the part of `type`, its slide ended.
    static bool PartInPlace(Lobby::Shell::PartTypes type)
    {
        auto* view = engine::Object::FindObjectOfType<Lobby::Shell::MainUIView>();
        auto* switcher = engine::Object::FindObjectOfType<Lobby::Shell::MainUIViewPartsSwitcher>();
        const Lobby::Shell::MainUIViewPart* part = view ? view->CurrentPart().Value() : nullptr;
        return part && switcher && part->PartType() == type && !switcher->InProgress();
    }

    // The server's record of the player with `id`.
    static Json ServerPlayer(int id)
    {
        const Json players = server->Control("GET", "players");
        for (const Json& p : players["players"])
            if (p["id"] == id) return p;
        return Json();
    }

    static inline TestServer* server = nullptr;
    engine::ScopedPrefsFolder prefs;
    engine::UiTestDriver driver;
};

} // namespace wnx::test
