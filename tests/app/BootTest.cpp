#include "app/GameScenes.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Browser.h"
#include "engine/platform/GameServices.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "frame/RateUsBehaviour.h"
#include "ui/AdNetworkManager.h"
#include "ui/BoostersCollectBar.h"
#include "ui/DebugMenu.h"
#include "ui/RateUsPrompt.h"
#include "ui/LoadingManager.h"
#include "ui/MessageBoxManager.h"
#include "ui/TermsAndConditionsPopUp.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/LocalNotificationController.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/RemoteConfigController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/RouletteController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/ServerContext.h"
#include "lobby/logic/SocialSdkManager.h"
#include "server/model/ReactiveConfiguration.h"
#include "lobby/logic/SpecialOffersController.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/MinigameManager.h"
#include "server/connection/ServerInfo.h"
#include "server/model/Records.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "server/connection/ServerResolver.h"
#include "services/TextProvider.h"
#include "tests/support/TestServer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <typeindex>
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
        // One server serves the whole suite; the tests stay independent because SetUp resets its
        // state before each of them.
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
        WNX_REQUIRE_TEST_SERVER(server->Running(), server->SkipReason());
        server->Control("POST", "reset", {{"state", true}});
        // A new in-memory store for each test means no login is left over from an earlier one.
        // Boot does not touch it, so credentials survive a Restart within the same test.
        engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
        Boot();
    }
    void TearDown() override
    {
        // The order matters: requests end while the flow that holds the connection still exists,
        // then the flow goes, then the test's credential store is taken away, and the engine comes
        // last.
        Settle();
        GameFlowController::Shutdown();
        engine::CredentialStore::Use(nullptr);
        EngineTest::TearDown();
    }

    // A fresh engine with the game's scenes, the endpoint files of the test server and a
    // platform sign-in that fails at once (the start goes on as the device's player).
    void Boot()
    {
        // Has to be set before the first scene loads, because the start-up fetches its endpoint
        // file from this host.
        Lobby::Server::ServerResolver::CurrentSettings().FileHostUrl = server->Origin();
        engine::platform::GameServices::ScriptSignIn({engine::platform::GameServices::SignInOutcome::Fails, {}, {}});
        RegisterGameScenes();
    }
    // The controllers' fire-and-forget requests end before the connection does, so that none
    // is left suspended when the game goes.
    static void Settle()
    {
        GameFlowController* flow = GameFlowController::Instance();
        // A test may end before the flow, its context or the connection exists, for example when
        // the endpoint file failed. Each link is therefore checked, and with one missing there is
        // nothing to wait for.
        const std::shared_ptr<Lobby::Logic::ServerContext> context = flow ? flow->CurrentContext().Value() : nullptr;
        Lobby::Server::NetworkConnection* connection = context ? context->Connection() : nullptr;
        if (!connection || connection->IsDisposed()) return;
        // Both conditions are needed, since a queued request may not be running yet. The five
        // seconds keep a stuck request from holding up the teardown for good.
        wnx::test::PumpUntil([&] { return !connection->IsRequestRunning() && connection->QueuedCount() == 0; },
                             std::chrono::seconds(5));
    }
    // The game again from its first scene, with the preferences kept.
    void Restart()
    {
        Settle();
        GameFlowController::Shutdown();
        // The reset follows the flow's shutdown, and Boot comes after it to set up the host, the
        // scripted sign-in and the scenes for the new run.
        engine::Engine::Reset();
        Boot();
    }
    // Loads the first scene and answers the controller once it exists, with the context's
    // settings of the tests (short login pauses, a stuck request after `taskTimeLimit` seconds of
    // the wall clock: headless frames outrun it, so a loaded machine would see stuck requests).
    GameFlowController* StartGame(double taskTimeLimit = 30.0, bool wallClock = true)
    {
        if (!engine::SceneManager::LoadScene("InitialScene")) return nullptr;
        // The flow comes into being on the third frame and not before, which the first test below
        // checks frame by frame.
        engine::Engine::RunFrames(3);
        GameFlowController* flow = GameFlowController::Instance();
        if (!flow) return nullptr;
        // Applied as soon as the flow exists, while it has no server context yet, so that the
        // context is made with these values.
        UseTestSettings(*flow, taskTimeLimit, wallClock);
        return flow;
    }
    static void UseTestSettings(GameFlowController& flow, double taskTimeLimit = 30.0, bool wallClock = true)
    {
        // The callback is kept by the flow and may run after this function has returned, so it
        // captures its values by copy.
        flow.SetServerContextSettings([taskTimeLimit, wallClock](Lobby::Logic::ServerContextSettings& settings) {
            // Headless frames run faster than the clock: a limit meant in seconds of waiting is timed by the wall.
            if (wallClock) {
                // The origin is taken when the settings are applied, so the clock counts seconds
                // up from about zero, independent of how many frames are stepped.
                const auto origin = std::chrono::steady_clock::now();
                settings.Factory.Connection.Clock = [origin] {
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
                };
            }
            settings.Factory.LoginRetryDelays = {0.01, 0.01, 0.01};
            // This hook and NicknamesOffset below return a constant, so that a run does not depend
            // on chance.
            settings.Factory.Connection.RandomHundredths = [] { return 0; };
            settings.Factory.Connection.TaskTimeLimit = taskTimeLimit;
            settings.NicknamesOffset = [] { return 0; };
        });
    }
    static bool InLobby(GameFlowController* flow)
    {
        // The scene name alone is not enough: the loader must have finished too. `flow` must not
        // be null.
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        return active && active->Name() == "MainScene" && !flow->GetLoadingManager()->IsLoading();
    }
    // The start-up queries received: the only request that asks for the server's time.
    std::size_t StartUpQueries()
    {
        std::size_t n = 0;
        for (const wnx::test::Json& entry : server->Log("requests"))
            if (entry.contains("rootFields") && entry["rootFields"].is_array())
                for (const wnx::test::Json& field : entry["rootFields"])
                    if (field == "currentTime") ++n;
        return n;
    }
    // Matches the first root field only, unlike StartUpQueries, which looks at each field of a
    // request. Entries without a filled rootFields array are passed over.
    std::vector<wnx::test::Json> Requests(std::string_view rootField)
    {
        std::vector<wnx::test::Json> out;
        for (const wnx::test::Json& entry : server->Log("requests"))
            if (entry.contains("rootFields") && entry["rootFields"].is_array() && !entry["rootFields"].empty() &&
                entry["rootFields"][0] == rootField)
                out.push_back(entry);
        return out;
    }
    // Stores the acceptance ahead of time, so the terms do not hold up the start. It has to run
    // before the game starts, and it lasts through Restart because the preferences do.
    static void AcceptTermsBefore() { engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1); }

    // Fixed 1/60 s frames, the network answering in real time, until `done`; gives up after
    // `frames` frames once 20 s of wall-clock time have passed, so a slow machine only waits.
    static bool RunUntil(const std::function<bool()>& done, int frames = 2000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The condition is asked before each step, so one that already holds costs no frame.
        // Giving up needs both limits: with `frames` at 10 the loop still goes on for the 20
        // seconds, and a slow run past 20 seconds still gets its full number of frames.
        for (int i = 0; !done(); ++i) {
            if (i >= frames && std::chrono::steady_clock::now() > deadline) return false;
            engine::Engine::Step(1.f / 60.f);
            std::this_thread::yield();
        }
        return true;
    }

    // Created and deleted by the suite's set-up and teardown; static because those run without a
    // fixture object.
    static inline wnx::test::TestServer* server = nullptr;
    // A member of the fixture, so each test has its own folder, and a Restart inside the test
    // keeps it.
    engine::ScopedPrefsFolder prefs;
};

TEST_F(BootTest, TheFirstSceneHandsOverAfterThreeFramesAndTheStartUpReachesTheLobby)
{
    // A term only the server's copy has: the start-up loads the server's localisation file.
    server->Control("POST", "localization",
                    {{"content", "Key,Type,Desc,English\nButton_OK,Text,,Okay from the server\n"}});
    AcceptTermsBefore();
    engine::Application::SetTargetFrameRate(30);
    ASSERT_TRUE(engine::SceneManager::LoadScene("InitialScene"));
    engine::Engine::RunFrames(2);
    EXPECT_EQ(GameFlowController::Instance(), nullptr);
    engine::Engine::RunFrames(1);
    GameFlowController* flow = GameFlowController::Instance();
    ASSERT_NE(flow, nullptr);
    UseTestSettings(*flow);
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
    EXPECT_TRUE(loader->GetViewByType(LoadingViewTypes::Default)->ViewData().IsInstantShow)
        << "the first lobby load shows its view at once";

    ASSERT_TRUE(RunUntil([&] { return !loader->IsLoading(); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "MainScene");
    EXPECT_NE(engine::GameObject::Find("Title"), nullptr);
    EXPECT_NE(loader->LastRootContainer(), nullptr) << "the lobby's root container received its parameters";
    EXPECT_FALSE(loader->GetViewByType(LoadingViewTypes::Default)->IsVisible());
    EXPECT_EQ(TextProvider::Translate("Button_OK"), "Okay from the server");
    using State = GameFlowController::ConnectionState;
    // The endpoint request has gone out by the time the controller can be watched.
    EXPECT_EQ(states, (std::vector<State>{State::ResolvingUrl, State::ResolvingLocalization, State::Connecting, State::Done}));
    EXPECT_EQ(readiness, (std::vector<bool>{false, true})) << "ready once the first loading view has hidden";
    watching.Dispose();
    ready.Dispose();
}

TEST_F(BootTest, AMissingEndpointFileShowsTheNetworkErrorAndQuitsWhenItIsClosed)
{
    // Ten failures outnumber the four tries counted at the end, so no try can succeed.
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
    // The small frame count makes little difference to the patience here: RunUntil still waits out
    // its 20 seconds before it fails.
    ASSERT_TRUE(RunUntil([] { return engine::Application::IsQuitRequested(); }, 10));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "InitialScene") << "no lobby without the endpoint file";
    EXPECT_FALSE(GameFlowController::Instance()->ServerInfo().has_value());
    int endpointRequests = 0;
    // The entry is searched as dumped text, so the count does not depend on which member holds the
    // file's name.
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
    // Only the button is compared: without texts, Translate gives the key between ">" and "<",
    // while this label must still be a readable word.
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(box) + "/OkButton"), "Quit");
}

// Wraps typeid in a value that can be copied and compared, so the bound services can be checked as
// one vector.
template <class T>
std::type_index TypeOf()
{
    return std::type_index(typeid(T));
}

// In this box, as the network error uses it, CancelButton means retry and OkButton means quit. The
// simple box is answered through its OkButton.
constexpr const char* kTwoButtonBox = "MessageBoxManager/TwoButtonsPopup/Window";
constexpr const char* kSimpleBox = "MessageBoxManager/SimplePopup/Window";

TEST_F(BootTest, TheStartUpLogsInBuildsTheControllersAndOpensTheLobbyWithThemOnceTheTermsAreAccepted)
{
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    using State = GameFlowController::ConnectionState;
    std::vector<State> states;
    auto watching = flow->State().Subscribe([&](State s) { states.push_back(s); });

    // The terms wait for the player over the splash: logged in, nothing loaded yet.
    const std::string accept(MinigameCommons::TermsAndConditionsPopUp::AcceptButtonPath);
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(accept); }));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "InitialScene");
    EXPECT_EQ(Requests("login").size(), 1u);
    EXPECT_EQ(StartUpQueries(), 1u) << "one start-up query";
    std::shared_ptr<Lobby::Logic::ServerContext> context = flow->CurrentContext().Value();
    ASSERT_NE(context, nullptr);
    using C = Lobby::Logic::ServerContext;
    EXPECT_EQ(context->StartSteps(),
              (std::vector<std::string_view>{C::StepConfiguration, C::StepRandomNicknames, C::StepAnalyticsUserId,
                                             C::StepServerTimeController, C::StepUserController, C::StepTimersController,
                                             C::StepRewardController, C::StepInboxController, C::StepChallengesController,
                                             C::StepScheduledGamesController, C::StepRoulettesController, C::StepStoreController,
                                             C::StepLocalNotificationController, C::StepSpecialOffersController,
                                             C::StepAdsManager, C::StepSocialSdkManager}));
    engine::Engine::RunFrames(240);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "InitialScene") << "no lobby before the terms are accepted";

    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(accept));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey), 1);
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
    EXPECT_EQ(engine::GameObject::Find(MinigameCommons::TermsAndConditionsPopUp::ObjectName), nullptr);
    EXPECT_EQ(states, (std::vector<State>{State::ResolvingUrl, State::ResolvingLocalization, State::Connecting, State::Done}));

    // The scene's container serves the context's controllers: the server's balance is there.
    MinigameCommons::DependancyContainer* container = flow->GetLoadingManager()->LastRootContainer();
    ASSERT_NE(container, nullptr);
    auto* user = container->GetService<Lobby::Logic::UserController>();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user, context->UserController().Value().get());
    wnx::test::Json player;
    const wnx::test::Json players = server->Control("GET", "players");
    for (const wnx::test::Json& p : players["players"])
        if (p["id"] == user->User.Id().Value()) player = p;
    ASSERT_TRUE(player.is_object());
    EXPECT_EQ(user->User.Balance.Ticket().Value(), player["balance"]["ticket"].get<int>());
    EXPECT_EQ(user->User.Balance.Spin().Value(), player["balance"]["spin"].get<int>());
    EXPECT_NE(container->GetService<Minigames::Framework::IMinigameChallenges>(), nullptr);
    EXPECT_NE(container->GetService<Minigames::Framework::IMinigameBoosterSpender>(), nullptr);

    // The scene parameters in their order: the context's, our minigame services, the persistent
    // services with the rate prompt (under its class and its rules') and the root's hold on the run.
    const std::vector<std::type_index> expected{
        TypeOf<Lobby::Logic::UserController>(),       TypeOf<Lobby::Logic::RewardController>(),
        TypeOf<Lobby::Model::Generated::Configuration>(), TypeOf<Lobby::Logic::RoulettesController>(),
        TypeOf<Lobby::Server::ServerTimeController>(), TypeOf<Lobby::Logic::ChallengesController>(),
        TypeOf<Lobby::Logic::TimersController>(),     TypeOf<Lobby::Logic::ScheduledGamesController>(),
        TypeOf<Lobby::Logic::StoreController>(),      TypeOf<Lobby::Logic::LocalNotificationController>(),
        TypeOf<Lobby::Logic::SpecialOffersController>(), TypeOf<Lobby::Logic::InboxController>(),
        TypeOf<Ads::AdsManager>(),                    TypeOf<Lobby::Logic::SocialSdkManager>(),
        TypeOf<Minigames::Framework::IMinigameChallenges>(), TypeOf<Minigames::Framework::IMinigameBoosterSpender>(),
        TypeOf<IUserBalanceSource>(),                 TypeOf<Lobby::Model::Generated::ConfigurationReactive>(),
        TypeOf<Minigames::Framework::IMinigameAds>(), TypeOf<Minigames::Framework::IMinigamePlayerSettings>(),
        TypeOf<GameFlowController>(),                 TypeOf<Ads::AdNetworkManager>(),
        TypeOf<Audio::SoundManager>(),                TypeOf<MessageBoxManager>(),
        TypeOf<MinigameCommons::RateUsPrompt>(),      TypeOf<RateUsBehaviour>(),
        TypeOf<Minigames::Framework::IMinigameGameFlow>(),
        TypeOf<Lobby::Logic::LocalNotificationScheduler>(), TypeOf<Analytics::AnalyticsAggregator>(),
        TypeOf<Lobby::Logic::RemoteConfigController>()};
    std::vector<std::type_index> bound;
    for (const MinigameCommons::SceneParameter& p : flow->GetDiParameters())
        for (const MinigameCommons::ServiceRef& ref : p.Bindings()) bound.push_back(ref.type);
    EXPECT_EQ(bound, expected);
    watching.Dispose();

    // A later lobby load shows its loading view the normal way.
    flow->ReturnToLobby();
    EXPECT_FALSE(flow->GetLoadingManager()->GetViewByType(LoadingViewTypes::Default)->ViewData().IsInstantShow);
}

TEST_F(BootTest, AStartUpQueryFailingThreeTimesOffersRetryWhichStartsAgainOnceTheServerIsBack)
{
    AcceptTermsBefore();
    // The match hits only the start-up query, the one request that asks for currentTime. The login
    // ahead of it succeeds, which is why two logins are counted after the retry.
    server->Control("POST", "fail", {{"mode", "http500"}, {"match", "currentTime"}, {"count", 3}});
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(kTwoButtonBox); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kTwoButtonBox) + "/Text"), TextProvider::Translate("NetworkError_HttpRequestError"));
    // With the box left unanswered, the game must neither move on to the lobby nor quit by itself.
    engine::Engine::RunFrames(60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "InitialScene");
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // Faults are removed before the retry, so that the second start meets a working server.
    server->Control("DELETE", "faults");

    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(std::string(kTwoButtonBox) + "/CancelButton")) << "Retry";
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_EQ(Requests("login").size(), 2u) << "the lost connection is replaced by a new login";
    // After the retry the lobby has to serve the controller of the context that is current now,
    // not one left from the failed start.
    EXPECT_EQ(flow->GetLoadingManager()->LastRootContainer()->GetService<Lobby::Logic::UserController>(),
              flow->CurrentContext().Value()->UserController().Value().get());
}

TEST_F(BootTest, TheDeveloperMenuKnowsThePlayerGetsNoPagesAndTheRootHoldsTheRunWhileItLasts)
{
    AcceptTermsBefore();
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    using Link = MinigameCommons::IDebugMenuGameFlow::PlayerLink;
    EXPECT_EQ(flow->GetDebugPlayer().link, Link::NoContext) << "before the server context";
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));

    const auto player = flow->GetDebugPlayer();
    EXPECT_EQ(player.link, Link::Present);
    EXPECT_EQ(player.userId, flow->CurrentContext().Value()->UserController().Value()->User.Id().Value());
    ASSERT_TRUE(MinigameCommons::DebugMenu::IsInstanceExist());
    EXPECT_TRUE(MinigameCommons::DebugMenu::instance()->Root()->Elements().empty()) << "the start-up attaches no page";
    EXPECT_EQ(flow->CurrentMinigameManager(), nullptr) << "no run in the lobby";

    flow->PlayDebugMinigame("TrayGame", MinigameCommons::IDebugMenuGameFlow::LaunchMode::Training, -1);
    ASSERT_TRUE(RunUntil([&] {
        const engine::Scene* active = engine::SceneManager::GetActiveScene();
        return active && active->Name() == "TrayGame" && !flow->GetLoadingManager()->IsLoading();
    }));
    auto* args = flow->GetLoadingManager()->LastRootContainer()->GetService<Minigames::Framework::MinigameLaunchArgs>();
    ASSERT_NE(args, nullptr) << "the minigame scene gets launch arguments";
    EXPECT_EQ(args->Mode(), Minigames::Framework::MinigameMode::Training);
    EXPECT_EQ(args->ScheduledGameId(), -1);
    auto* manager = engine::Object::FindObjectOfType<Minigames::Framework::MinigameManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(flow->CurrentMinigameManager(), manager) << "the run's manager, while it runs";

    flow->ReturnToLobby();
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
    EXPECT_EQ(flow->CurrentMinigameManager(), nullptr) << "cleared with the run";
}

TEST_F(BootTest, QuitOnTheNetworkErrorEndsTheGame)
{
    AcceptTermsBefore();
    // The same fault as in the retry test, this time answered with the other button.
    server->Control("POST", "fail", {{"mode", "http500"}, {"match", "currentTime"}, {"count", 3}});
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(kTwoButtonBox); }));
    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(std::string(kTwoButtonBox) + "/OkButton"));
    ASSERT_TRUE(RunUntil([] { return engine::Application::IsQuitRequested(); }, 10));
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->Name(), "InitialScene");
}

TEST_F(BootTest, AStuckRequestInTheLobbyShowsTheNetworkErrorAndRetryReconnects)
{
    AcceptTermsBefore();
    // The limit of 1.5 seconds runs on the wall clock and lies far below the 6 seconds of delay
    // set later, so the request counts as stuck long before its answer arrives.
    GameFlowController* flow = StartGame(1.5, true);
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
    std::shared_ptr<Lobby::Logic::ServerContext> context = flow->CurrentContext().Value();
    // Kept only to compare addresses after the reconnect; it is not dereferenced, as the
    // controller may be gone by then.
    Lobby::Logic::UserController* before = context->UserController().Value().get();
    Ads::AdNetworkManager* ads = flow->AdNetworkManager();
    ASSERT_NE(ads, nullptr);

    // A box waiting for its answer (the new player's inbox reward) goes first: the error waits behind it.
    constexpr const char* kRewardBox = "MessageBoxManager/RewardPopup/Window";
    engine::Engine::RunFrames(30);
    engine::UiTestDriver driver;
    // The reward box may or may not have opened within the thirty frames, so its absence is no
    // failure.
    if (engine::UiTestDriver::IsShown(kRewardBox)) {
        ASSERT_TRUE(driver.Click(std::string(kRewardBox) + "/OkButton"));
    }

    // Set only once the lobby is reached, so that the start-up itself is not slowed down.
    server->Control("POST", "delay", {{"ms", 6000}, {"match", "rewards"}});
    // Nobody awaits the answer here; the connection's own time limit has to notice the stuck
    // request.
    context->Protocol()->GetRewards().Forget();
    ASSERT_TRUE(RunUntil([&] {
        // The condition also acts: a reward box that opens during the wait is closed, otherwise
        // the error would stay queued behind it and the wait would time out.
        if (engine::UiTestDriver::IsShown(kRewardBox)) driver.Click(std::string(kRewardBox) + "/OkButton");
        return engine::UiTestDriver::IsShown(kTwoButtonBox);
    }));
    EXPECT_TRUE(context->CancellationTokenSource().IsCancellationRequested());

    ASSERT_TRUE(driver.Click(std::string(kTwoButtonBox) + "/CancelButton")) << "Retry";
    // The new controller is part of the condition because the lobby may still count as open right
    // after the click, and InLobby alone could then end the wait before anything had reconnected.
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow) && context->UserController().Value().get() != before; }));
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
    // The same context object is in use again, so it must have a fresh cancellation state; a
    // cancelled one would affect the work of the new start.
    EXPECT_FALSE(context->CancellationTokenSource().IsCancellationRequested());
    EXPECT_EQ(flow->CurrentContext().Value(), context) << "one context per run";
    EXPECT_EQ(flow->AdNetworkManager(), ads) << "and one ad network";
    std::size_t endpointReadsAfter = 0;
    for (const wnx::test::Json& file : server->Log("files"))
        if (file.dump().find("version_") != std::string::npos) ++endpointReadsAfter;
    EXPECT_EQ(endpointReadsAfter, 1u) << "the endpoint file is read once per run";
    EXPECT_EQ(Requests("login").size(), 1u) << "the connection was sound: no new login";
    // One query from the first start and one from the retry, over the single login counted above.
    EXPECT_EQ(StartUpQueries(), 2u);
}

TEST_F(BootTest, EachKindOfServerNoticeEndsTheStartOrGoesOnAsItSays)
{
    using Prefs = engine::PlayerPrefs;
    const std::string_view hashKey = GameFlowController::ServerMessageHashKey;
    // `quits` tells whether closing the notice ends the game, `opensUrl` whether it also opens the
    // address from the endpoint file.
    struct Case {
        const char* kind;
        bool quits;
        bool opensUrl;
    };
    AcceptTermsBefore();
    // Notification has to stay last: the part after the loop relies on the endpoint file and the
    // stored hash that this case leaves behind.
    for (const Case& c : {Case{"Update", true, true}, Case{"Maintenance", true, false}, Case{"Invalid", true, false},
                          Case{"Notification", false, false}}) {
        SCOPED_TRACE(c.kind);
        Restart();
        // Comes after Restart, which lets the old run's requests finish first, so they cannot
        // reach the log that the login checks read.
        server->Control("POST", "reset", {{"state", true}});
        // Each case carries the same address, so the kind of the notice alone decides whether it
        // is opened.
        server->Control("POST", "endpoint-file",
                        {{"mode", "default"},
                         {"patch", {{"ServerDisabled", {{"MessageType", c.kind}, {"Button_AndroidUrl", "https://store.example/app"}}}}}});
        // A marker that tells the outcomes apart: Invalid leaves 77, the other two quitting kinds
        // end at 0, and Notification stores a different value.
        Prefs::SetInt(hashKey, 77);
        GameFlowController* flow = StartGame();
        ASSERT_NE(flow, nullptr);
        ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(kSimpleBox); }));
        // The notice's term, or its key where the texts lack it.
        const std::string term = std::string("ServerMessage_") + c.kind;
        std::string notice = TextProvider::Translate(term);
        if (notice == ">" + term + "<") notice = term;
        EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kSimpleBox) + "/Text"), notice);
        engine::Engine::RunFrames(30);
        EXPECT_FALSE(engine::Application::IsQuitRequested()) << "the notice is read first";
        EXPECT_TRUE(Requests("login").empty()) << "the notice comes before the login";
        engine::UiTestDriver driver;
        ASSERT_TRUE(driver.Click(std::string(kSimpleBox) + "/OkButton"));
        if (c.quits) {
            ASSERT_TRUE(RunUntil([] { return engine::Application::IsQuitRequested(); }, 10));
            EXPECT_TRUE(Requests("login").empty());
            // The game ended at the notice, so no server context was ever made.
            EXPECT_EQ(flow->CurrentContext().Value(), nullptr);
        } else {
            ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
            EXPECT_FALSE(engine::Application::IsQuitRequested());
        }
        // Zero is also the default of this read, so a removed key and a stored zero count as the
        // same outcome.
        const int stored = Prefs::GetInt(hashKey, 0);
        if (std::string_view(c.kind) == "Invalid") EXPECT_EQ(stored, 77) << "unchanged";
        else if (c.quits) EXPECT_EQ(stored, 0);
        else EXPECT_NE(stored, 77);
        // The whole list is compared, so Maintenance, which follows Update, also shows that the
        // address opened before does not carry over into the next run.
        EXPECT_EQ(engine::platform::Browser::Opened(),
                  c.opensUrl ? std::vector<std::string>{"https://store.example/app"} : std::vector<std::string>{});
    }

    // The same notification once more: nothing shown, the start goes straight on.
    Restart();
    // The server is not reset this time: it still serves the notification, and the preferences
    // still hold its hash.
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); }));
    // The box must not exist at all, which is stricter than being hidden; the line below covers
    // the visible side.
    EXPECT_EQ(engine::GameObject::Find(kSimpleBox), nullptr);
    EXPECT_FALSE(engine::UiTestDriver::IsShown(kSimpleBox));
}

} // namespace
