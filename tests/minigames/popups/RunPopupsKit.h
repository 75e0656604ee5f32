#pragma once
// A minigame scene with the run's result and continue popups over a logged-in player of the
// local test server: the lobby's user, reward and store controllers as a server context builds
// them, the store stand-in selling, the counters and the purchase overlay, and the scripted test
// minigame. The roads out of the scene are recorded.

#include "minigames/popups/ContinuePopups.h"
#include "minigames/popups/ResultPopups.h"
#include "minigames/popups/RunPopups.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "lobby/shell/SpinPartParams.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"

#include "tests/lobby/logic/StoreTestSupport.h"
#include "tests/lobby/screens/StoreScreensKit.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "tests/support/RunUntil.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>
#include <vector>

namespace Minigames::Popups::test {

namespace Model = Lobby::Model::Generated;
using Framework::MinigameMode;
using Framework::MinigameStates;
using Framework::test::ScriptedMinigame;

// One object stands for both roads, so a test finds all departures in one place. It only records:
// the scene stays up after a call, which is what lets tests click again and check that nothing is
// added.
class RecordingRoads : public IMinigameLobbyRoad, public IMinigamePlayAgainRoad {
public:
    struct PlayAgain {
        bool training = false;
        int gameId = 0;
        std::string place, buttonType;
        // Kept without being called, so that the test decides when and how the request fails.
        FailAction onFail;
    };
    // One entry per return, holding the parameters passed with it. An empty entry is a return
    // without parameters, which differs from no entry at all.
    std::vector<std::vector<MinigameCommons::SceneParameter>> returns;
    std::vector<PlayAgain> playAgain;

    void ReturnToLobby(std::vector<MinigameCommons::SceneParameter> parameters) override
    {
        returns.push_back(std::move(parameters));
    }
    void SpentTicketAndPlayMinigame(int id, std::string_view place, FailAction onFail, std::string_view button) override
    {
        // The callback comes before the button in the signature but last in the record. The views
        // are copied into strings because the record is read long after the call.
        playAgain.push_back({false, id, std::string(place), std::string(button), std::move(onFail)});
    }
    void SpentTrainingTicketAndPlayMinigame(int id, std::string_view place, FailAction onFail, std::string_view button) override
    {
        playAgain.push_back({true, id, std::string(place), std::string(button), std::move(onFail)});
    }

    // The object a scene parameter binds under T, or null.
    template <class T>
    static const T* Parameter(const std::vector<MinigameCommons::SceneParameter>& parameters)
    {
        // The type must match exactly, so an object bound under a base class is not found by its
        // derived type. The cast relies on that match. The first match wins.
        for (const auto& p : parameters)
            for (const auto& ref : p.Bindings())
                if (ref.type == typeid(T)) return static_cast<const T*>(ref.ptr);
        return nullptr;
    }
};

// The parameter names of every event, in the order sent.
class OrderedAdapter final : public Analytics::IAnalyticsAdapter {
public:
    using Event = std::pair<std::string, std::vector<std::string>>;
    explicit OrderedAdapter(std::vector<Event>& sent) : _sent(sent) {}
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& eventName, const Analytics::Parameters& parameters) override
    {
        std::vector<std::string> names;
        for (const auto& [name, value] : parameters) names.push_back(name);
        _sent.emplace_back(eventName, std::move(names));
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

private:
    std::vector<Event>& _sent;
};

// Public, so that tables of cases can reach the scene.
class RunPopupsTest : public Lobby::Logic::test::StoreTest {
public:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine::PlayerPrefs::DeleteAll();
        engine::UiFactory::CreateEventSystem();
        engine::platform::StoreStandIn::SetCatalogue({{"tickets_small", "5 Tickets", 0.99, "$0.99", "USD", true},
                                                      {"continue_ticket", "Continue", 0.49, "$0.49", "USD", true}});
        MainEventHandler::EventStream<FinishMessageEvent>()
            .Subscribe([this](const std::shared_ptr<FinishMessageEvent>& e) { finishMessages.push_back(e); })
            .AddTo(busLifetime);
        launchArgs._scheduledGameId = 7;
        launchArgs._ticketHash = "play-hash";
    }
    void TearDown() override
    {
        busLifetime.Clear();
        if (container) container->Dispose();
        container = nullptr;
        StoreTest::TearDown();
    }

    // The player's balance on the server, a fresh server context, then the scene.
    void BuildScene(MinigameMode mode, int tickets, int trainingTickets)
    {
        Server().Control("POST", "player",
                         {{"playerId", _playerId}, {"balance", {{"ticket", tickets}, {"trainingTicket", trainingTickets}}}});
        Start();
        orderedEvents.clear();
        _analytics->WithAdapter(std::make_shared<OrderedAdapter>(orderedEvents));
        launchArgs._mode = mode;
        challenges.dailyEnd = Model::DateTime::FromUnixSeconds(_time->Now().UnixMicroseconds() / 1'000'000 + 600);

        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        container->Bind<Framework::IMinigameChallenges>(&challenges);
        container->Bind<Framework::IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(_time.get());
        container->Bind<Model::ConfigurationReactive>(&configuration);
        container->Bind<Framework::MinigameLaunchArgs>(&launchArgs);
        container->Bind<Lobby::Logic::UserController>(_user.get());
        container->Bind<Lobby::Logic::RewardController>(_rewards.get());
        container->Bind<Lobby::Logic::StoreController>(_store.get());
        container->Bind<IMinigameLobbyRoad>(&roads);
        container->Bind<IMinigamePlayAgainRoad>(&roads);

        auto* game = engine::GameObject::Create("ScriptedGame");
        game->GetTransform()->SetParent(root->GetTransform(), false);
        instance = game->AddComponent<ScriptedMinigame>();
        auto* managerObject = engine::GameObject::Create("MinigameManager");
        managerObject->GetTransform()->SetParent(root->GetTransform(), false);
        manager = managerObject->AddComponent<Framework::MinigameManager>();
        manager->managerData.delayBeforeResults = 0.5f;

        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetTransform()->SetParent(root->GetTransform(), false);
        // As in a run's scene: the purchase overlay lies over the popups' dim.
        BuildContinuePopups(canvas->GetTransform());
        BuildResultPopups(canvas->GetTransform());
        screens.Build(canvas->GetTransform(), false);

        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
        ASSERT_TRUE(wnx::test::PumpUntil([&] { return _store->StoreReady().Value() && _store->FindByName("ContinueTicket"); }));
    }

    void BuildContinuePopups(engine::Transform* canvas)
    {
        // The full qualification is needed here and in BuildResultPopups. The plain name would
        // find this member, which hides the namespace function.
        const ContinuePopups popups = Minigames::Popups::BuildContinuePopups(canvas);
        challengeContinue = popups.challenge;
        trainingContinue = popups.training;
    }

    void BuildResultPopups(engine::Transform* canvas)
    {
        const ResultPopups popups = Minigames::Popups::BuildResultPopups(canvas);
        challengeResult = popups.challenge;
        trainingResult = popups.training;
    }

    // From the countdown into play, then three failures with `score` scored.
    void PlayToDeath(int score)
    {
        ASSERT_EQ(State(), MinigameStates::Countdown);
        manager->GameCountDownClosed();
        Seconds(0.3);
        ASSERT_EQ(State(), MinigameStates::Active);
        engine::Time::SetTimeScale(1.f);
        instance->Earn(score);
        // The three failures use up the run's attempts, with a frame after each so that they do
        // not all fall into the same one.
        for (int i = 0; i < 3; ++i) {
            instance->Fail();
            Step();
        }
        ASSERT_EQ(State(), MinigameStates::PlayerDeath);
    }

    MinigameStates State() const { return manager->MinigameState().Value(); }
    static void Step(int frames = 1) { engine::Engine::RunFrames(frames, Dt); }
    // Rounding matters because Dt is a float slightly above 1/60: 0.3 seconds divided by it falls
    // just short of 18, and cutting it off would give 17 frames.
    static void Seconds(double seconds) { Step(static_cast<int>(std::lround(seconds / Dt))); }
    // Frames of real time until the condition holds (the server answers in wall-clock time).
    bool Until(const std::function<bool()>& condition) { return wnx::test::PumpUntil(condition); }

    static std::string Label(std::string_view path) { return engine::UiTestDriver::LabelText(path); }
    bool Press(std::string_view path)
    {
        const bool clicked = ui.Click(path);
        // The driver's reason is reported as a non-fatal failure. The caller decides through the
        // returned value whether the test can go on.
        if (!clicked) ADD_FAILURE() << ui.LastFailure();
        return clicked;
    }
    int ServerTickets() { return PlayerState()["balance"]["ticket"].get<int>(); }

    // The names among `names` that the last event `event` carried, in the order sent.
    std::vector<std::string> ParameterOrder(std::string_view event, const std::vector<std::string>& names) const
    {
        for (auto it = orderedEvents.rbegin(); it != orderedEvents.rend(); ++it) {
            if (it->first != event) continue;
            std::vector<std::string> order;
            for (const std::string& n : it->second)
                if (std::find(names.begin(), names.end(), n) != names.end()) order.push_back(n);
            return order;
        }
        return {};
    }

    std::vector<OrderedAdapter::Event> orderedEvents;
    rx::CompositeDisposable busLifetime;
    // Shared pointers keep the messages alive, so a test can call onComplete well after the event
    // was sent.
    std::vector<std::shared_ptr<FinishMessageEvent>> finishMessages;
    Framework::test::TestChallenges challenges;
    Framework::test::TestSettings settings;
    Model::ConfigurationReactive configuration;
    Framework::MinigameLaunchArgs launchArgs;
    RecordingRoads roads;
    engine::UiTestDriver ui;

    // These pointers are filled by BuildScene and do not own what they point to. TearDown sets
    // only the container back to null, so the others are to be used just between the two calls.
    MinigameCommons::DependancyContainer* container = nullptr;
    Framework::MinigameManager* manager = nullptr;
    ScriptedMinigame* instance = nullptr;
    Lobby::Screens::test::StoreScreens screens;
    ChallengeContinuePopup* challengeContinue = nullptr;
    TrainingContinuePopup* trainingContinue = nullptr;
    ChallengeResultPopup* challengeResult = nullptr;
    TrainingChallengeResultPopup* trainingResult = nullptr;
};

} // namespace Minigames::Popups::test
