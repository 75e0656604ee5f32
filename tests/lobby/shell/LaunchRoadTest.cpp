#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "frame/SceneParameter.h"
#include "ui/LoadingManager.h"
#include "ui/SpendResourceLoadingView.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "lobby/shell/MainViewGamePart.h"
#include "lobby/shell/MainViewPipScroll.h"
#include "lobby/shell/MainViewSpinPart.h"
#include "lobby/shell/ResourceSpendViewController.h"
#include "lobby/shell/StartMinigameButton.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationManager.h"
#include "services/TextProvider.h"

#include "tests/lobby/shell/LobbyTestKit.h"
#include "tests/server/protocol/ProtocolTestSupport.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Shell::test {
namespace {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;
using Lobby::Logic::ScheduledGamesController;
using Lobby::Logic::UserController;
using MinigameCommons::LoadingManager;
using MinigameCommons::SceneParameter;
using Minigames::Framework::MinigameMode;

// The trailing slash lets a test append a button's object name, such as "RollJumpChallenge", to
// get the full path to click.
constexpr std::string_view kGameList = "LobbyScreen/LobbyCanvas/MainUIView/GamePart/GamesList/Viewport/Content/";
constexpr std::string_view kTickets = "LobbyScreen/LobbyCanvas/TopBar/Tickets/Count";

// Terms merged into the first localization source. The date labels and the hash error are checked
// against these words, so changing a text here changes what the tests expect.
inline constexpr std::string_view kRoadTerms = R"(Key,Type,Desc,English
today,Text,,Today
tomorrow,Text,,Tomorrow
best_score,Text,,Best {0}
Error_RewardHashFailed,Text,,No {0} hash
Button_OK,Text,,OK
)";

// The minigame the road launches: a plain run whose start and finish the test drives, and what
// the scene's container gave it.
class RoadMinigame : public Minigames::Framework::MinigameInstance {
public:
    std::string MinigameName() const override { return "RoadGame"; }
    void OnStartGame() override {}
    void OnFinishGame() override {}
    void OnInvulnerabilityToggle(bool, float) override {}
    void OnContinueGame() override {}
};

// The defaults stand for "not found": an empty mode means the container held no launch arguments,
// and -1 is no id that the tests schedule.
struct LaunchedScene {
    std::string name;
    std::optional<MinigameMode> mode;
    int scheduledGameId = -1;
    std::optional<std::string> ticketHash;
    std::optional<Minigames::Framework::TrainingTicketHash> trainingHash;
    // Borrowed from the launched scene, so it is good only while that scene is loaded. Being
    // non-null also tells that the probe has been wired.
    Minigames::Framework::MinigameManager* manager = nullptr;
};
// Global because the scene is built by a plain function that has no access to the fixture. SetUp
// and every build reset it, so one launch cannot pass for another.
LaunchedScene g_launched;

// The stand-in minigame scene: a root container (which the loader wires with the scene
// parameters), the run's manager and the minigame. What the manager found is read once started.
class LaunchProbe : public engine::Component, public MinigameCommons::IDependency {
public:
    // Called when the container wires its dependencies. It copies the launch arguments by value,
    // so the tests can compare them without holding on to the container.
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*) override
    {
        // A scene loaded without launch arguments skips this block and leaves the fields at their
        // defaults, which the tests' comparisons then report.
        if (auto* args = container->GetService<Minigames::Framework::MinigameLaunchArgs>()) {
            g_launched.mode = args->Mode();
            g_launched.scheduledGameId = args->ScheduledGameId();
            g_launched.ticketHash = args->TicketHash();
            g_launched.trainingHash = args->TrainingTicketHash;
        }
        g_launched.manager = container->GetService<Minigames::Framework::MinigameManager>();
    }
    void StopAllRoutines() override {}
    void Dispose() override {}
};

// Registered under both "RollJump" and "TrayGame", so the scene's name is what tells the two
// launches apart.
void BuildRoadMinigame(engine::Scene& scene)
{
    // The reset comes before the name is set, and the probe fills in the rest later. A matching
    // name alone therefore does not mean that the arguments have arrived.
    g_launched = {};
    g_launched.name = scene.Name();
    auto* root = engine::GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<MinigameCommons::DependancyContainer>();
    auto* game = engine::GameObject::Create("RoadGame");
    game->GetTransform()->SetParent(root->GetTransform(), false);
    game->AddComponent<RoadMinigame>();
    auto* managerObject = engine::GameObject::Create("MinigameManager");
    managerObject->GetTransform()->SetParent(root->GetTransform(), false);
    managerObject->AddComponent<Minigames::Framework::MinigameManager>();
    auto* probe = engine::GameObject::Create("Probe");
    probe->GetTransform()->SetParent(root->GetTransform(), false);
    probe->AddComponent<LaunchProbe>();
    engine::GameObject* roots[] = {root};
    // The rebuild is given just the root, so the game, the manager and the probe must already hang
    // below it.
    container->RebuildDependancies(roots);
}

// The lobby loaded through the game flow's scene loader with the services the server context
// binds (a user controller and a schedule built from the local test server's start-up reply),
// a recording analytics sender, and the stand-in minigame registered under the scene names the
// schedule's games launch.
class LaunchRoadTest : public Lobby::Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so it has to
        // be checked here before anything is built on the protocol.
        if (IsSkipped() || HasFatalFailure()) return;
        g_launched = {};
        engine::EventSystem* events = engine::UiFactory::CreateEventSystem();
        // The event system outlives scene changes, so InputOn asks the same object in the lobby,
        // during the load and in the minigame.
        engine::Object::DontDestroyOnLoad(events->GetGameObject());
        _events = events;
        // The sources are static and may still be there from an earlier test in the same process,
        // so they are loaded only when the list is empty.
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kRoadTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        _flow = std::make_unique<MinigameCommons::GameFlowController>();
        // The flow owns the loader and this is a borrowed pointer, so the flow has to stay alive
        // for as long as the loader is used.
        _loader = _flow->GetLoadingManager();
        ASSERT_NE(_loader, nullptr);
        _loader->Init(_flow.get(), _flow->GetSoundManager(), nullptr);
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        // The adapter writes into the fixture's own list, so clearing that list between cases
        // leaves just the events of the case that follows.
        _analytics->WithAdapter(std::make_shared<RecordingAdapter>(sent));
        engine::SceneManager::RegisterScene("EmptyScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("MainScene", LobbyScene::Build);
        // "DunkMaster" is left out on purpose of this list: a later test schedules it as the game
        // whose scene cannot be loaded. Registering it here would break that case.
        for (const char* name : {"RollJump", "TrayGame"}) engine::SceneManager::RegisterScene(name, BuildRoadMinigame);
        // The stream is reached statically while the handler captures the fixture, so the
        // subscription goes into _bus and is ended in TearDown.
        MainEventHandler::EventStream<MessageEvent>()
            .Subscribe([this](const std::shared_ptr<MessageEvent>& m) { messages.push_back(m->text); })
            .AddTo(_bus);
    }
    void TearDown() override
    {
        // The order matters: the message handler goes first, then the loader and controllers are
        // disposed while the protocol is still up, and they are freed only after the base has torn
        // down. The null checks cover a SetUp that returned early or a test that never opened the
        // lobby.
        _bus.Dispose();
        if (_loader) _loader->Dispose();
        if (_schedule) _schedule->Dispose();
        if (_user) _user->Dispose();
        ProtocolTest::TearDown();
        _schedule.reset();
        _user.reset();
        _flow.reset();
        if (_analytics) _analytics->Dispose();
    }

    // The player's balance and schedule on the server, then the lobby on a fresh start-up reply.
    void OpenWith(int tickets, int training, const Json& games, std::vector<SceneParameter> extra = {})
    {
        // The balance and the schedule must reach the server before the initial request, because
        // the controllers below are built from that reply.
        Server().Control("POST", "player",
                         {{"playerId", _playerId}, {"balance", {{"ticket", tickets}, {"trainingTicket", training}}}});
        Server().Control("POST", "schedule", {{"games", games}});
        auto initial = _protocol->PerformInitialRequest();
        std::optional<Lobby::Server::ServerProtocol::InitialRequest> reply = Await(initial);
        ASSERT_TRUE(reply && reply->User && reply->CurrentTime) << "no start-up reply";
        // The server's time in the reply becomes the zero point. The clock callback returns
        // _clockMicros, which nothing advances by itself, so time stands still until a test sets
        // it.
        _origin = *reply->CurrentTime;
        _time = std::make_unique<Lobby::Server::ServerTimeController>(_origin, [this] { return _clockMicros; });
        // The controllers are given the protocol, the configuration and the time as references to
        // fixture members, which therefore have to outlive them.
        _user = std::make_unique<UserController>(*_protocol, _configuration, *reply->User, *_time,
                                                 reply->ActionTransactions.value_or(std::vector<Model::ActionTransaction>()),
                                                 _analytics);
        if (reply->Challenges) _challenges = *reply->Challenges;
        _schedule = std::make_unique<ScheduledGamesController>(
            *_protocol, _configuration, reply->ScheduledGames.value_or(std::vector<Model::ScheduledGame>()), *_time,
            _periods.AsObservable(), std::nullopt);
        // Kept in the fixture rather than passed on, so that a later LoadLobby can load again with
        // the same parameters or with replaced ones.
        _extra = std::move(extra);
        LoadLobby();
    }
    // Can be called again after a run to bring the lobby back. It makes no start-up request and
    // reuses the existing controllers, so what the new lobby shows comes from their state.
    void LoadLobby()
    {
        // A copy, not a move: the next call needs _extra again.
        std::vector<SceneParameter> parameters = _extra;
        parameters.push_back(SceneParameter::Of(_analytics));
        // The fixture keeps ownership of these controllers, so they survive the lobby scene and
        // can serve the next one.
        parameters.push_back(SceneParameter::OfUnowned(_user.get()));
        parameters.push_back(SceneParameter::OfUnowned(_schedule.get()));
        parameters.push_back(SceneParameter::OfUnowned(_time.get()));
        parameters.push_back(SceneParameter::OfUnowned(&_configuration));
        for (SceneParameter& p : _flow->GetDiParameters()) parameters.push_back(std::move(p));
        auto load = _loader->LoadScene("MainScene", {}, std::move(parameters));
        ASSERT_TRUE(wnx::test::RunUntil([&] { return load.IsCompleted(); }, 600, "the lobby to load"));
        // Each load builds a new lobby, so every pointer taken below replaces one into the
        // previous scene. A test must not keep its own button or view pointers across this call.
        container = _loader->LastRootContainer();
        ASSERT_NE(container, nullptr);
        road = container->GetService<ResourceSpendViewController>();
        view = container->GetService<MainUIView>();
        ASSERT_TRUE(road && view);
        // The view hands out its parts by type, and the casts give null for a missing part or one
        // of another class. The assertion after them stops the load there.
        game = dynamic_cast<MainViewGamePart*>(view->GetUIPart(PartTypes::Game));
        spin = dynamic_cast<MainViewSpinPart*>(view->GetUIPart(PartTypes::Spin));
        ASSERT_TRUE(game && spin);
        engine::Engine::RunFrames(3, wnx::test::kFrameTime);
    }

    // Looked up in the current container on every call, so the result follows a reload without a
    // field to refresh.
    SwitchMainViewStatesBar* bar() const { return container->GetService<SwitchMainViewStatesBar>(); }
    MainUIViewPartsSwitcher* switcher() const { return container->GetService<MainUIViewPartsSwitcher>(); }
    // The hash error as the player reads it.
    static std::string HashError(const std::string& rewardType)
    {
        // The text has one slot, which is filled by hand: for "ticket", "No {0} hash" becomes "No
        // ticket hash". A translation without the slot is returned unchanged.
        std::string text = TextProvider::Translate("Error_RewardHashFailed");
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, rewardType);
        return text;
    }
    static Json Day(int id, const char* key) { return {{"id", id}, {"minigameKey", key}}; }
    StartMinigameButton* Button(int index) const
    {
        // An index past the end gives null instead of reading outside the list. The size is cast
        // to int so that the comparison stays signed.
        return index < static_cast<int>(game->MinigameButtons().size()) ? game->MinigameButtons()[index].Get() : nullptr;
    }
    // Returns the first event of that name, or null. The pointer leads into the vector, so it must
    // be read before another event is added or the list is cleared.
    const SentEvent* Find(std::string_view name) const
    {
        for (const SentEvent& e : sent)
            if (e.name == name) return &e;
        return nullptr;
    }
    // A balance missing from the server's state comes back as -1, so it cannot be taken for an
    // empty balance of 0.
    int ServerBalance(const char* member) { return PlayerState()["balance"].value(member, -1); }
    bool InputOn() const { return _events && _events->IsActiveAndEnabled(); }
    [[nodiscard]] ::testing::AssertionResult UntilMinigame(const char* scene)
    {
        // All three conditions are needed: the name is set while the scene is being built, the
        // manager when the probe is wired, and the loader may still be busy after both.
        return wnx::test::RunUntil([&] { return g_launched.name == scene && g_launched.manager && !_loader->IsLoading(); },
                                   1200, "the minigame scene to load");
    }

    std::vector<SentEvent> sent;
    std::vector<std::string> messages;
    // These pointers belong to the loaded lobby scene. They are null before the first LoadLobby
    // and replaced by each later one.
    MinigameCommons::DependancyContainer* container = nullptr;
    ResourceSpendViewController* road = nullptr;
    MainUIView* view = nullptr;
    MainViewGamePart* game = nullptr;
    MainViewSpinPart* spin = nullptr;

    engine::ScopedPrefsFolder _prefs;
    engine::Ref<engine::EventSystem> _events;
    std::unique_ptr<MinigameCommons::GameFlowController> _flow;
    LoadingManager* _loader = nullptr;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    // Declared before the time, user and schedule members that are used with it. Members are
    // destroyed in reverse order, so it goes after them.
    Model::Configuration _configuration;
    Model::DateTime _origin;
    // Microseconds since _origin; 0 is the moment of the start-up reply.
    std::int64_t _clockMicros = 0;
    std::unique_ptr<Lobby::Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _user;
    std::vector<Model::Challenge> _challenges;
    rx::Subject<std::string> _periods;
    std::unique_ptr<ScheduledGamesController> _schedule;
    std::vector<SceneParameter> _extra;
    rx::CompositeDisposable _bus;
};

// The main road end to end: the challenge button pressed through the UI, the ticket spent on the
// server, the flying ticket, the minigame scene with its launch arguments, a run to its results,
// and the lobby back with the lowered balance.
TEST_F(LaunchRoadTest, AChallengePressSpendsATicketLaunchesTheRunAndTheLobbyComesBackLowered)
{
    OpenWith(3, 2, Json::array({Day(12, "RollJump"), Day(13, "TrayGame")}));
    StartMinigameButton* challenge = Button(0);
    ASSERT_NE(challenge, nullptr);
    EXPECT_TRUE(challenge->isFocused()) << "the list opens focused on the day's challenge";
    EXPECT_EQ(engine::UiTestDriver::LabelText(kTickets), "3");

    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(std::string(kGameList) + "RollJumpChallenge")) << driver.LastFailure();
    EXPECT_FALSE(InputOn()) << "no second press while the spend runs";
    auto* flying = dynamic_cast<MinigameCommons::SpendResourceLoadingView*>(
        _loader->GetViewByType(MinigameCommons::LoadingViewTypes::ResourceSpend));
    ASSERT_NE(flying, nullptr);
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return flying->IsShowing(); })) << "the flying ticket";
    ASSERT_NE(flying->CurrentResourceConfig(), nullptr);
    EXPECT_EQ(flying->CurrentResourceConfig()->ResourceName, "ticket");
    EXPECT_NE(flying->StartPosition(), glm::vec3(0.f)) << "from the tickets counter";
    EXPECT_EQ(ServerBalance("ticket"), 2);
    const SentEvent* start = Find(ResourceSpendViewController::StartEvent);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->parameters.at("button_type"), "main_screen");
    EXPECT_EQ(start->parameters.at("token"), "ticket");
    EXPECT_EQ(start->parameters.at("minigamename"), "RollJump");

    ASSERT_TRUE(UntilMinigame("RollJump"));
    EXPECT_TRUE(InputOn()) << "the minigame scene takes touches";
    EXPECT_EQ(g_launched.mode, MinigameMode::Challenge);
    EXPECT_EQ(g_launched.scheduledGameId, 12);
    ASSERT_TRUE(g_launched.ticketHash.has_value());
    EXPECT_FALSE(g_launched.ticketHash->empty());
    EXPECT_FALSE(g_launched.trainingHash.has_value());

    Minigames::Framework::MinigameManager* run = g_launched.manager;
    ASSERT_EQ(run->MinigameState().Value(), Minigames::Framework::MinigameStates::Countdown);
    run->GameCountDownClosed();
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] { return run->MinigameState().Value() == Minigames::Framework::MinigameStates::Active; }, 120, "play"));
    run->FinishGame();
    ASSERT_TRUE(wnx::test::RunUntil(
        [&] { return run->MinigameState().Value() == Minigames::Framework::MinigameStates::Results; }, 600, "the results"));

    LoadLobby();
    EXPECT_EQ(engine::UiTestDriver::LabelText(kTickets), "2");
    EXPECT_TRUE(InputOn()) << "the lobby's input is on again";
}

TEST_F(LaunchRoadTest, SuccessRunsBeforeTheAnalyticsAndTheLoadAndTheTrainingRoadFliesItsOwnToken)
{
    OpenWith(3, 2, Json::array({Day(12, "RollJump"), Day(13, "TrayGame")}));
    std::size_t eventsAtSuccess = 99;
    bool loadingAtSuccess = true;
    road->SpentTrainingTicketAndPlayMinigame(
        13, "TrainingMinigameButton",
        [&] {
            eventsAtSuccess = sent.size();
            loadingAtSuccess = _loader->IsLoading();
        },
        [](bool) { ADD_FAILURE() << "the road failed"; }, "play_again");
    const std::size_t before = sent.size();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return eventsAtSuccess != 99; }));
    EXPECT_EQ(eventsAtSuccess, before) << "onSuccess before the start event";
    EXPECT_FALSE(loadingAtSuccess) << "onSuccess before the scene change";
    const SentEvent* start = Find(ResourceSpendViewController::StartEvent);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->parameters.at("token"), "training");
    EXPECT_EQ(start->parameters.at("button_type"), "play_again");
    EXPECT_EQ(start->parameters.at("minigamename"), "TrayGame") << "the training road names the game by its key";
    EXPECT_EQ(
        _loader->GetViewByType(MinigameCommons::LoadingViewTypes::ResourceSpend)->ViewData().Resource->ResourceName,
        "trainingTicket");

    ASSERT_TRUE(UntilMinigame("TrayGame"));
    EXPECT_EQ(g_launched.mode, MinigameMode::Training);
    EXPECT_EQ(g_launched.scheduledGameId, 13);
    ASSERT_TRUE(g_launched.trainingHash.has_value());
    EXPECT_FALSE(g_launched.trainingHash->Hash.empty());
    EXPECT_EQ(ServerBalance("trainingTicket"), 1);
}

// Every way the road ends without a launch gives the input back and tells the caller, and
// spends nothing it cannot use.
TEST_F(LaunchRoadTest, ARoadThatCannotLaunchGivesTheInputBackAndReportsWhy)
{
    // Five tickets and no training ticket. Game 13 has a key without a registered scene, and the
    // cases run in order on this one balance.
    OpenWith(5, 0, Json::array({Day(12, "RollJump"), Day(13, "DunkMaster"), Day(14, "RollJump")}));
    struct Case {
        const char* what;
        std::function<void()> script;
        std::function<void(ResourceSpendViewController::FailAction)> run;
        // The balance after this case, counted on from the cases before it: 5, 5, 5, 4, 4. The
        // missing hash comes after the server has taken a ticket, so the last case starts from 4
        // and leaves it there.
        int ticketsAfter;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"an id not in the schedule", [] {},
         [&](auto fail) { road->SpentTicketAndPlayMinigame(99, "MiniGameEnd", nullptr, fail, "play_again"); }, 5, {}},
        {"no training ticket", [] {},
         [&](auto fail) { road->SpentTrainingTicketAndPlayMinigame(14, "TrainingMiniGameEnd", nullptr, fail, "play_again"); },
         5, {}},
        {"a game whose scene is not in the build", [] {},
         [&](auto fail) { road->SpentTicketAndPlayMinigame(13, "MiniGameEnd", nullptr, fail, "play_again"); }, 5, {}},
        {"a reply without a ticket hash",
         [&] {
             // The scripted reply answers the spend with a null ticket. The server still takes the
             // ticket, and the player gets the hash error as a message.
             Server().Control("POST", "player", {{"playerId", _playerId}, {"spendReplies", Json::array({{{"ticket", nullptr}}})}});
         },
         [&](auto fail) { road->SpentTicketAndPlayMinigame(12, "MiniGameEnd", nullptr, fail, "play_again"); }, 4,
         {HashError("ticket")}},
        {"a spend that brought no reply",
         [&] { Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 10}, {"match", "reduceBalance"}}); },
         [&](auto fail) { road->SpentTicketAndPlayMinigame(12, "MiniGameEnd", nullptr, fail, "play_again"); }, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        c.script();
        // Empty until the caller is told, so a callback that never comes differs from one that
        // passes false.
        std::optional<bool> failed;
        bool inputWasOff = false;
        c.run([&](bool offer) {
            failed = offer;
            // Read inside the callback, because a check after the wait could not tell whether the
            // input came back before or after the caller was told.
            inputWasOff = !InputOn();
        });
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return failed.has_value(); })) << "the caller is told";
        EXPECT_EQ(failed, std::optional<bool>(false));
        EXPECT_FALSE(inputWasOff) << "the input is on again before the caller hears";
        EXPECT_TRUE(InputOn());
        EXPECT_FALSE(_loader->IsLoading());
        EXPECT_EQ(ServerBalance("ticket"), c.ticketsAfter);
        EXPECT_EQ(messages, c.messages);
        // The event list is not cleared between cases, so this covers the current case and all
        // those before it.
        EXPECT_EQ(Find(ResourceSpendViewController::StartEvent), nullptr);
        // The scripted failure has a count of 10, so what is left of it must be removed before the
        // next request.
        Server().Control("DELETE", "faults");
    }
}

TEST_F(LaunchRoadTest, ASpendEndedByTheContextsCancellationEndsAsAFailureWithTheInputOn)
{
    OpenWith(3, 2, Json::array({Day(12, "RollJump")}));
    // The delay holds the spend's reply back, so the cancellation below falls while the road is
    // still waiting for it.
    Server().Control("POST", "delay", {{"ms", 1500}, {"match", "reduceBalance"}});
    std::optional<bool> failed;
    road->SpentTicketAndPlayMinigame(
        12, "MinigameButton", [] { ADD_FAILURE() << "no success"; }, [&](bool offer) { failed = offer; }, "main_screen");
    // Two frames let the road get under way. The input being off shows that the spend is pending
    // when it is cancelled.
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    EXPECT_FALSE(InputOn());
    _protocol->CancelTask();
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return failed.has_value(); })) << "the caller is told";
    EXPECT_EQ(failed, std::optional<bool>(false));
    EXPECT_TRUE(InputOn());
    EXPECT_FALSE(_loader->IsLoading());
}

TEST_F(LaunchRoadTest, WithoutATicketThePressOpensThePremiumWheelAndWithoutATrainingTicketTheAdsWheel)
{
    OpenWith(0, 0, Json::array({Day(12, "RollJump"), Day(13, "TrayGame")}));
    struct Case {
        int index;
        const char* wheel;
        const char* openType;
    };
    for (const Case c : {Case{0, "premium", "ticket_play_button"}, Case{1, "ads", "training_play_button"}}) {
        SCOPED_TRACE(c.wheel);
        sent.clear();
        bar()->SetState(PartTypes::Game, "tap");
        ASSERT_TRUE(wnx::test::RunUntil([&] { return !switcher()->InProgress(); }, 600, "back on the Game part"));
        Button(c.index)->ActivateButton();
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return view->GetActivePart() == spin && !switcher()->InProgress(); }));
        for (const auto& tab : spin->data.toggles)
            EXPECT_EQ(tab.Toggle->IsOn(), tab.RouletteType == c.wheel) << tab.RouletteType;
        const SentEvent* open = Find("spin_open");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->parameters.at("open_type"), c.openType);
        EXPECT_TRUE(Received("reduceBalance").empty()) << "no spend without the token";
    }
}

TEST_F(LaunchRoadTest, APressOnAnUnfocusedButtonGlidesToItFocusesItThenStartsIt)
{
    OpenWith(3, 2, Json::array({Day(12, "RollJump"), Day(13, "TrayGame"), Day(14, "RollJump")}));
    StartMinigameButton* second = Button(1);
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(second->isFocused());
    int highlights = 0;
    second->data.buttonHighlightAction.AddListener([&](StartMinigameButton*, std::function<void()>) { ++highlights; });
    second->OnClick();
    EXPECT_EQ(highlights, 1) << "the press raises the highlight event";
    EXPECT_TRUE(Received("reduceBalance").empty()) << "nothing starts before the glide arrives";
    EXPECT_TRUE(second->isFocused()) << "the pip in focus at once";
    ASSERT_TRUE(wnx::test::PumpUntil([&] { return _loader->IsLoading(); })) << "the start on arrival";
    EXPECT_NEAR(game->data.pipScroll->TargetScrollPos(), game->data.pipScroll->Pips()[1]->CenterPos(), 1e-6f);
    ASSERT_TRUE(UntilMinigame("TrayGame"));
    EXPECT_EQ(g_launched.scheduledGameId, 13);
    EXPECT_EQ(g_launched.mode, MinigameMode::Training);
}

TEST_F(LaunchRoadTest, TheButtonsFollowTheScheduleWithTheirDaysAndTheChallengeClockTurnsToAlarmAtTenMinutes)
{
    Json games = Json::array();
    for (int i = 0; i < 7; ++i) games.push_back(Day(20 + i, i % 2 ? "TrayGame" : "RollJump"));
    games[6]["scheduledDate"] = "2031-03-05T12:00:00Z";
    OpenWith(1, 1, games);
    ASSERT_EQ(game->MinigameButtons().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Button(i)->Index(), i);
        EXPECT_EQ(Button(i)->data.isChallenge, i == 0) << i;
    }
    EXPECT_EQ(Button(0)->data.dateLabel->GetText(), "Today");
    EXPECT_EQ(Button(1)->data.dateLabel->GetText(), "Tomorrow");
    EXPECT_EQ(Button(6)->data.dateLabel->GetText(), "March 05");
    EXPECT_EQ(Button(0)->data.nameFirstLabel->GetTransform() != nullptr, true);

    // The daily challenge's clock: the alarm from ten minutes left, not a second before; a new
    // period with more time brings the normal look back.
    const Model::Challenge* daily = nullptr;
    for (const Model::Challenge& c : _challenges)
        if (c.Type == "daily") daily = &c;
    ASSERT_NE(daily, nullptr);
    Lobby::Logic::ChallengeController challenge(*_protocol, _configuration, *daily, *_time, nullptr, *_user);
    const Model::DateTime end = challenge.EndTime().Value();
    StartMinigameButton* button = Button(0);
    auto at = [&](std::chrono::seconds left) {
        _clockMicros = ((end - std::chrono::duration_cast<std::chrono::microseconds>(left)) - _origin).count();
        button->UpdateTimerLabel(_time.get(), &challenge);
    };
    struct Step {
        std::chrono::seconds left;
        bool alarm;
    };
    using std::chrono::minutes;
    using std::chrono::seconds;
    for (const Step s : {Step{minutes(11), false}, Step{minutes(10) + seconds(1), false}, Step{minutes(10), true},
                         Step{minutes(1), true}, Step{minutes(25), false}}) {
        at(s.left);
        EXPECT_EQ(button->InAlarmState(), s.alarm) << s.left.count() << " s left";
        EXPECT_EQ(button->data.alarmObjects.front()->ActiveSelf(), s.alarm) << s.left.count() << " s left";
    }
    // A training button's clock never alarms.
    Button(1)->data.challengeTimeText = button->data.challengeTimeText;
    _clockMicros = ((end - std::chrono::microseconds(std::chrono::minutes(2))) - _origin).count();
    Button(1)->UpdateTimerLabel(_time.get(), &challenge);
    EXPECT_FALSE(Button(1)->InAlarmState());
    challenge.Dispose();
}

TEST_F(LaunchRoadTest, TheSpinPartOpensTheNamedWheelAndOffersTheFinishedTrainingGameAgainById)
{
    struct Case {
        const char* what;
        std::shared_ptr<MainViewSpinPart::DIParams> params;
        const char* wheel;
        bool returnShown;
    };
    auto params = [](const char* type, int id) {
        auto p = std::make_shared<MainViewSpinPart::DIParams>();
        p->RouletteType = type;
        p->ScheduledGameId = id;
        return p;
    };
    const Case cases[] = {
        {"no parameter", nullptr, "ads", false},
        {"an empty wheel name", params("", 0), "ads", false},
        {"premium and a game to replay", params("premium", 13), "premium", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sent.clear();
        std::vector<SceneParameter> extra;
        if (c.params) {
            // As the training result popup returns: the Spin part opens, with the wheel's parameter.
            auto part = std::make_shared<SwitchMainViewStatesBar::DIParams>();
            part->InitialPart = PartTypes::Spin;
            extra.push_back(SceneParameter::Of(part));
            extra.push_back(SceneParameter::Of(c.params));
        }
        if (!_user) OpenWith(3, 2, Json::array({Day(12, "RollJump"), Day(13, "TrayGame")}), std::move(extra));
        else {
            _extra = std::move(extra);
            LoadLobby();
        }
        for (const auto& tab : spin->data.toggles) {
            EXPECT_EQ(tab.Toggle->IsOn(), tab.RouletteType == c.wheel) << tab.RouletteType;
            EXPECT_EQ(tab.RouletteRoot->ActiveSelf(), tab.RouletteType == c.wheel) << tab.RouletteType;
        }
        EXPECT_EQ(spin->data.returnToMinigameButton->GetGameObject()->ActiveSelf(), c.returnShown);
        for (const SentEvent& e : sent) EXPECT_FALSE(e.name.starts_with("roulette_open_")) << "none at start";
    }
    // By hand: each tab turned on sends its event.
    spin->data.toggles[0].Toggle->SetIsOn(true);
    EXPECT_NE(Find("roulette_open_ads"), nullptr);
    spin->data.toggles[1].Toggle->SetIsOn(true);
    EXPECT_NE(Find("roulette_open_premium"), nullptr);

    // The replay goes by id through the checked road: the game of id 13 in training.
    spin->OnReturnToMinigameClick();
    ASSERT_TRUE(UntilMinigame("TrayGame"));
    EXPECT_EQ(g_launched.scheduledGameId, 13);
    EXPECT_EQ(g_launched.mode, MinigameMode::Training);
    const SentEvent* start = Find(ResourceSpendViewController::StartEvent);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->parameters.at("button_type"), "back_to_the_game");
}

TEST_F(LaunchRoadTest, AnUnresolvedLayoutIsFrozenTwoFramesAfterThePartAppears)
{
    OpenWith(1, 1, Json::array({Day(12, "RollJump"), Day(13, "TrayGame")}));
    ASSERT_TRUE(game->LayoutsResolved());
    game->MarkLayoutsUnresolved();
    game->OnAppeared();
    auto* content = game->data.minigamesListContent->GetGameObject()->GetComponent<engine::LayoutGroup>();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->IsEnabled()) << "the layout is computed again";
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_FALSE(game->LayoutsResolved());
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_TRUE(game->LayoutsResolved()) << "the wait ends after two frames";
    EXPECT_FALSE(content->IsEnabled()) << "and the layout is frozen again";

    // Parking the part with an unresolved layout deactivates it only once it is frozen.
    game->MarkLayoutsUnresolved();
    game->OnDisabled();
    EXPECT_TRUE(game->GetGameObject()->ActiveSelf());
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    EXPECT_TRUE(game->LayoutsResolved());
    EXPECT_FALSE(game->GetGameObject()->ActiveSelf());
}

} // namespace
} // namespace Lobby::Shell::test
