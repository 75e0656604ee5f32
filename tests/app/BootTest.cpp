#include "app/GameScenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/ui/LoadingManager.h"
#include "lobby/logic/GameFlowController.h"
#include "server/connection/ServerResolver.h"
#include "services/TextProvider.h"
#include "tests/support/TestServer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>
#include <thread>

namespace {

using MinigameCommons::GameFlowController;
using MinigameCommons::LoadingManager;
using MinigameCommons::LoadingViewTypes;

class BootTest : public wnx::test::EngineTest {
protected:
    static void SetUpTestSuite()
    {
        server = new wnx::test::TestServer();
        server->Start();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!server->Running() && wnx::test::UnderCi()) GTEST_FAIL() << "local test server did not start: " << server->SkipReason();
        if (!server->Running()) GTEST_SKIP() << server->SkipReason();
        server->Control("POST", "reset", {{"state", true}});
        Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server->Origin();
        RegisterGameScenes();
    }
    void TearDown() override
    {
        GameFlowController::Shutdown();
        EngineTest::TearDown();
    }

    // Fixed 1/60 s frames, the network answering in real time, until `done`; gives up after
    // `frames` frames once 20 s of wall-clock time have passed, so a slow machine only waits.
    static bool RunUntil(const std::function<bool()>& done, int frames = 2000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; !done(); ++i) {
            if (i >= frames && std::chrono::steady_clock::now() > deadline) return false;
            engine::Engine::Step(1.f / 60.f);
            std::this_thread::yield();
        }
        return true;
    }

    static inline wnx::test::TestServer* server = nullptr;
    engine::ScopedPrefsFolder prefs;
};

TEST_F(BootTest, TheFirstSceneHandsOverAfterThreeFramesAndTheStartUpReachesTheLobby)
{
    // A term only the server's copy has: the start-up loads the server's localisation file.
    server->Control("POST", "localization",
                    {{"content", "Key,Type,Desc,English\nButton_OK,Text,,Okay from the server\n"}});
    engine::Application::SetTargetFrameRate(30);
    ASSERT_TRUE(engine::SceneManager::LoadScene("InitialScene"));
    engine::Engine::RunFrames(2);
    EXPECT_EQ(GameFlowController::Instance(), nullptr);
    engine::Engine::RunFrames(1);
    GameFlowController* flow = GameFlowController::Instance();
    ASSERT_NE(flow, nullptr);
    std::vector<GameFlowController::ConnectionState> states;
    auto watching = flow->State().Subscribe([&](GameFlowController::ConnectionState s) { states.push_back(s); });
    std::vector<bool> readiness;
    auto ready = flow->Ready().Subscribe([&](bool r) { readiness.push_back(r); });
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);

    LoadingManager* loader = flow->GetLoadingManager();
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(loader->CurrentSplashScreen(), nullptr) << "the splash shows while the game starts";
    EXPECT_EQ(loader->CurrentSceneName().Value(), "InitialScene");

    // The splash stays until its logos have played, then the lobby loads behind the view.
    ASSERT_TRUE(RunUntil([&] { return loader->IsLoading(); }));
    EXPECT_EQ(loader->CurrentSplashScreen(), nullptr);
    EXPECT_EQ(loader->CurrentSceneName().Value(), "MainScene");
    EXPECT_TRUE(loader->GetViewByType(LoadingViewTypes::Default)->IsVisible());
    EXPECT_TRUE(loader->GetViewByType(LoadingViewTypes::Default)->Data().IsInstantShow)
        << "the first lobby load shows its view at once";

    ASSERT_TRUE(RunUntil([&] { return !loader->IsLoading(); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MainScene");
    EXPECT_NE(engine::GameObject::Find("Title"), nullptr);
    EXPECT_NE(loader->LastRootContainer(), nullptr) << "the lobby's root container received its parameters";
    EXPECT_FALSE(loader->GetViewByType(LoadingViewTypes::Default)->IsVisible());
    EXPECT_EQ(TextProvider::Translate("Button_OK"), "Okay from the server");
    using State = GameFlowController::ConnectionState;
    // The endpoint request has gone out by the time the controller can be watched.
    EXPECT_EQ(states, (std::vector<State>{State::ResolvingUrl, State::ResolvingLocalization, State::Done}));
    EXPECT_EQ(readiness, (std::vector<bool>{false, true})) << "ready once the first loading view has hidden";
    watching.Dispose();
    ready.Dispose();
}

TEST_F(BootTest, AMissingEndpointFileShowsTheNetworkErrorAndQuitsWhenItIsClosed)
{
    server->Control("POST", "fail", {{"target", "endpoint"}, {"mode", "http500"}, {"count", 10}});
    ASSERT_TRUE(engine::SceneManager::LoadScene("InitialScene"));
    constexpr const char* box = "MessageBoxManager/SimplePopup/Window";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(box); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(box) + "/Text"), TextProvider::Translate("NetworkError_HttpRequestError"));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(box) + "/OkButton"), "Quit");
    engine::Engine::RunFrames(30);
    EXPECT_FALSE(engine::Application::IsQuitRequested()) << "the game waits for the player to read it";

    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(std::string(box) + "/OkButton"));
    ASSERT_TRUE(RunUntil([] { return engine::Application::IsQuitRequested(); }, 10));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "InitialScene") << "no lobby without the endpoint file";
    EXPECT_FALSE(GameFlowController::Instance()->ServerInfo().has_value());
    int endpointRequests = 0;
    for (const auto& file : server->Log("files"))
        if (file.dump().find("version_v2.json") != std::string::npos) ++endpointRequests;
    EXPECT_EQ(endpointRequests, 4) << "one exact try and three fallback tries, no more";
}

TEST_F(BootTest, WithoutAnyTextsTheNetworkErrorStillOffersAQuitButton)
{
    // No built-in texts and no endpoint file: the button falls back to a word of its own.
    engine::Resources::SetAssetRoot(DataDir() / "no-assets");
    server->Control("POST", "fail", {{"target", "endpoint"}, {"mode", "http500"}, {"count", 10}});
    ASSERT_TRUE(engine::SceneManager::LoadScene("InitialScene"));
    constexpr const char* box = "MessageBoxManager/SimplePopup/Window";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(box); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(box) + "/OkButton"), "Quit");
}

} // namespace
