#pragma once
// A minigame scene for the run's tests: the lobby's services as small doubles, the scene's
// container, and a scripted test minigame that scores and fails on command, either as an
// instance (with the plain manager) or as a manager of its own.

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/JsonReader.h"
#include "server/model/ReactiveConfiguration.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "tests/ui/PopupKit.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Minigames::Framework::test {

using Lobby::Model::Generated::DateTime;

// ---- the lobby's side

struct Submission {
    std::string minigameName;
    int points = 0;
    MinigameMode mode = MinigameMode::Training;
    std::optional<std::string> hash;
};

class TestChallenges : public IMinigameChallenges {
public:
    std::optional<DateTime> dailyEnd;
    std::optional<ChallengeUserRecord> daily, weekly;
    std::vector<Submission> submitted;
    std::vector<std::pair<std::string, int>> localSubmitted;
    int localBest = 0;

    std::optional<DateTime> EndTime(std::string_view type) const override
    {
        return type == Daily ? dailyEnd : std::nullopt;
    }
    std::optional<ChallengeUserRecord> CurrentUserRecord(std::string_view type) const override
    {
        return type == Daily ? daily : (type == Weekly ? weekly : std::nullopt);
    }
    int GetLocalScore(const std::string&) const override { return localBest; }
    void SubmitLocalScore(const std::string& name, int points) override { localSubmitted.emplace_back(name, points); }
    void SubmitScore(const IMinigameLaunchArgs& args, const std::string& name, int points) override
    {
        submitted.push_back({name, points, args.Mode(), args.TicketHash()});
    }
};

class TestSettings : public IMinigamePlayerSettings {
public:
    bool tutorial = false;
    bool IsMinigameTutorialEnabled() const override { return tutorial; }
};

class TestBalance : public IUserBalanceSource {
public:
    Lobby::Model::Generated::BalanceReactive balance;
    Lobby::Model::Generated::BalanceReactive* UserBalance() override { return &balance; }
};

// Every event as "name" and its parameters.
class RecordingAnalytics final : public Analytics::IAnalyticsAdapter {
public:
    struct Event {
        std::string name;
        Analytics::Parameters parameters;
        std::string Param(std::string_view key) const
        {
            for (const auto& [k, v] : parameters)
                if (k == key) return v;
            return "<none>";
        }
    };
    std::vector<Event> events;
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& name, const Analytics::Parameters& parameters) override
    {
        events.push_back({name, parameters});
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : events) names.push_back(e.name);
        return names;
    }
    const Event* Find(std::string_view name) const
    {
        for (const auto& e : events)
            if (e.name == name) return &e;
        return nullptr;
    }
};

// ---- the test minigame

// Scores and fails when the test says so; counts what the run tells it.
class ScriptedMinigame : public MinigameInstance {
public:
    static constexpr std::string_view Name = "ScriptedGame";
    int started = 0, finished = 0, continued = 0, resumed = 0, paused = 0;
    std::vector<std::pair<bool, float>> invulnerability;

    std::string MinigameName() const override { return std::string(Name); }
    void OnStartGame() override { ++started; }
    void OnFinishGame() override { ++finished; }
    void OnInvulnerabilityToggle(bool isOn, float duration) override { invulnerability.emplace_back(isOn, duration); }
    void OnContinueGame() override
    {
        ++continued;
        engine::Time::SetTimeScale(1.f);
    }
    void OnPauseGame() override
    {
        ++paused;
        MinigameInstance::OnPauseGame();
    }
    void OnResumeGame() override
    {
        ++resumed;
        MinigameInstance::OnResumeGame();
    }

    void Earn(int amount) { OnAddScore(amount, nullptr); }
    void Fail() { OnAttemptFailed(); }
};

// The second way: a manager of its own, with no instance.
class ScriptedManager : public MinigameManager {
public:
    int ownStarts = 0;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override
    {
        SetMinigameName("ScriptedManagerGame");
        MinigameManager::DependencyInitialize(container, lifetime);
        DeleteTotalScoreOnFirstLaunch();
    }
    void StartGame() override
    {
        MinigameManager::StartGame();
        ++ownStarts;
    }
    void Earn(int amount) { AddScores(amount, nullptr); }
    void Fail() { AttemptFailed(); }
};

// A universal booster actor that records what the run does to it.
class ScriptedBoosterActor : public MinigameBoosterActor {
public:
    int forcedToCooldown = 0;
    void ForceChangeActiveStateToCooldown() override
    {
        ++forcedToCooldown;
        MinigameBoosterActor::ForceChangeActiveStateToCooldown();
    }
};

class TestSpender : public IMinigameBoosterSpender {
public:
    std::vector<std::string> spent;
    void SpendBooster(std::string name) override { spent.push_back(std::move(name)); }
};

class ScriptedPopupItem : public MinigameBoostersPopupItem {
public:
    int forcedReady = 0, freeUses = 0;
    void ForceReady(bool) override { ++forcedReady; }
    void BoosterUseOnContinue() override { ++freeUses; }
};

// ---- views

// A fade on real time (the run's popups show while the time scale is 0), at its begin state.
inline MBTweenAnimation* RunFade(engine::GameObject* go, float duration = 0.1f) { return wnx::test::RealTimeFade(go, duration); }

// A label that lets presses through to the buttons beneath.
inline engine::Text* Label(engine::Transform* parent, std::string name, std::string text = {})
{
    return wnx::test::PassLabel(parent, std::move(name), std::move(text));
}

// A popup of class T on a new UI object, hidden.
template <class T>
T* MakeRunPopup(const std::string& name, engine::Transform* parent, float duration = 0.1f)
{
    auto* go = engine::UiFactory::CreateRect(parent, name)->GetGameObject();
    MBTweenAnimation* animation = RunFade(go, duration);
    auto* popup = go->AddComponent<T>();
    popup->popupData.showHideAnimation = animation;
    return popup;
}

// ---- leaving the scene

// The states a player leaves a run from: in play, paused, just after Quit on the pause popup
// (before the results are published), and on the results.
enum class LeaveFrom { Playing, Paused, Quitting, Results };
inline constexpr LeaveFrom AllLeavePoints[] = {LeaveFrom::Playing, LeaveFrom::Paused, LeaveFrom::Quitting,
                                               LeaveFrom::Results};
inline const char* LeaveFromName(LeaveFrom from)
{
    switch (from) {
    case LeaveFrom::Playing: return "Playing";
    case LeaveFrom::Paused: return "Paused";
    case LeaveFrom::Quitting: return "Quitting";
    case LeaveFrom::Results: return "Results";
    }
    return "?";
}

// Brings an active run to `from` as the player would: the pause, the pause popup's Quit (which
// finishes the run), the results once published. Wrap it in ASSERT_TRUE.
[[nodiscard]] inline ::testing::AssertionResult ReachLeavePoint(MinigameManager& m, LeaveFrom from)
{
    if (m.MinigameState().Value() != MinigameStates::Active)
        return ::testing::AssertionFailure() << "the run is not active before leaving it " << LeaveFromName(from);
    switch (from) {
    case LeaveFrom::Playing: break;
    case LeaveFrom::Paused:
    case LeaveFrom::Quitting:
        m.PauseGame(true);
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        if (m.MinigameState().Value() != MinigameStates::Pause) return ::testing::AssertionFailure() << "not paused";
        if (from == LeaveFrom::Quitting) m.FinishGame();
        break;
    case LeaveFrom::Results:
        m.FinishGame();
        return wnx::test::RunUntil([&] { return m.MinigameResults().Value() != nullptr; }, 60 * 10, "the results");
    }
    return ::testing::AssertionSuccess();
}

// Plays on until the run has scored, then a second more, so that waves, effects and timers are
// live when the scene is left. Wrap it in ASSERT_TRUE.
[[nodiscard]] inline ::testing::AssertionResult PlayUntilScored(MinigameManager& m, const std::function<void(double)>& seconds)
{
    auto scored = wnx::test::RunUntil([&] { return m.Score().Value() > 0; }, wnx::test::FramesIn(40.0), "a first score");
    if (scored) seconds(1.0);
    return scored;
}

// What the loading manager does to the scene it leaves: the root container is disposed and
// destroyed at once, while the scene's objects run on until the next scene has loaded.
inline void DisposeSceneContainer(MinigameCommons::DependancyContainer*& container)
{
    container->Dispose();
    engine::Object::Destroy(container);
    container = nullptr;
}

// So that a failing case is named, not dumped as bytes.
inline void PrintTo(LeaveFrom from, std::ostream* os) { *os << LeaveFromName(from); }

// For a table over AllLeavePoints: the case's name.
inline std::string LeaveCaseName(const ::testing::TestParamInfo<LeaveFrom>& info) { return LeaveFromName(info.param); }

// Leaves an active run at `from` and runs the scene on without its container for `afterSeconds`,
// long enough for any rest, spawn, countdown or timer to fall due: nothing more is submitted or
// logged, and `madeCount` (what the game must stop making, such as its waves' stones) does not
// grow. A use of what the container freed fails under AddressSanitizer.
inline void LeaveAndRunOn(MinigameManager& m, MinigameCommons::DependancyContainer*& container, LeaveFrom from,
                          const std::function<void(double)>& seconds, const TestChallenges* challenges,
                          const RecordingAnalytics& recorder,
                          const std::function<std::size_t()>& madeCount = {}, double afterSeconds = 6.0)
{
    ASSERT_TRUE(ReachLeavePoint(m, from));
    const std::size_t submitted = challenges ? challenges->submitted.size() : 0;
    const std::size_t events = recorder.events.size();
    const std::size_t objects = madeCount ? madeCount() : 0;
    DisposeSceneContainer(container);
    seconds(afterSeconds);
    if (challenges) {
        EXPECT_EQ(challenges->submitted.size(), submitted) << "no score is sent from a scene left";
    }
    EXPECT_EQ(recorder.events.size(), events) << "no event is logged from a scene left";
    if (madeCount) {
        EXPECT_LE(madeCount(), objects) << "nothing is made in a scene left";
    }
}

// ---- the scene

// Public, so that tables of cases can reach the scene.
class MinigameRunTest : public wnx::test::EngineTest {
public:
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override
    {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        MainEventHandler::Initialize();
        MainEventHandler::EventStream<MessageEvent>()
            .Subscribe([this](const std::shared_ptr<MessageEvent>& e) { messages.push_back(e); })
            .AddTo(busLifetime);
        analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        recorder = std::make_shared<RecordingAnalytics>();
        analytics->WithAdapter(recorder);
        serverTime = std::make_unique<Lobby::Server::ServerTimeController>(
            DateTime::FromUnixSeconds(StartSeconds), [this] { return monotonicMicros; });
        challenges.dailyEnd = DateTime::FromUnixSeconds(StartSeconds + 600);
        launchArgs._mode = MinigameMode::Challenge;
        launchArgs._ticketHash = "play-hash-1";
        launchArgs._scheduledGameId = 7;
    }

    // A fresh scene within one test (for tables of cases).
    void Restart()
    {
        TearDown();
        items.clear();
        sceneObjects.clear();
        messages.clear();
        instance = nullptr;
        manager = nullptr;
        container = nullptr;
        challenges = TestChallenges{};
        settings = TestSettings{};
        scriptedPanel = true;
        SetUp();
    }

    void TearDown() override
    {
        busLifetime.Clear();
        if (container) container->Dispose();
        EngineTest::TearDown();
    }

    // The scene: root container with the lobby's services, the minigame's objects, then load
    // and start as the scene loader does.
    template <class Manager = MinigameManager>
    Manager* BuildScene(bool withInstance = true, bool withChallenges = true)
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        if (withChallenges) container->Bind<IMinigameChallenges>(&challenges);
        container->Bind<IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        container->Bind<IUserBalanceSource>(&balance);
        container->Bind<Lobby::Model::Generated::ConfigurationReactive>(&configuration);
        container->Bind<MinigameLaunchArgs>(&launchArgs);
        container->Bind<IMinigameBoosterSpender>(&spender);

        if (withInstance) {
            auto* game = engine::GameObject::Create("ScriptedGame");
            game->GetTransform()->SetParent(root->GetTransform(), false);
            instance = game->AddComponent<ScriptedMinigame>();
        }
        if (scriptedPanel) {
            auto* panelObject = engine::GameObject::Create("BoostersPanel");
            panelObject->GetTransform()->SetParent(root->GetTransform(), false);
            panel = panelObject->AddComponent<MinigameBoostersPopup>();
            for (int i = 0; i < 2; ++i) {
                auto* item = engine::GameObject::Create("Item" + std::to_string(i))->AddComponent<ScriptedPopupItem>();
                item->GetTransform()->SetParent(panelObject->GetTransform(), false);
                items.push_back(item);
                panel->AddBoosterItem(item);
            }
        }
        auto* managerObject = engine::GameObject::Create("MinigameManager");
        managerObject->GetTransform()->SetParent(root->GetTransform(), false);
        Manager* m = managerObject->AddComponent<Manager>();
        prepare(*m);
        manager = m;
        container->Load();
        container->Appropriate(root);
        for (engine::GameObject* object : sceneObjects) container->Appropriate(object);
        container->DependancyStart();
        return m;
    }

    // False: the test brings its own boosters panel.
    bool scriptedPanel = true;
    // More of the scene (views), adopted with it.
    std::vector<engine::GameObject*> sceneObjects;
    // A hook for the editor's fields of the manager, set before the scene loads.
    std::function<void(MinigameManager&)> prepare = [](MinigameManager&) {};

    // The server configuration's booster list, given as its JSON.
    void LoadBoosters(std::string_view boostersJson)
    {
        const auto config = Lobby::Model::Generated::ParseJson<Lobby::Model::Generated::Configuration>(
            "{\"boosters\": " + std::string(boostersJson) + "}");
        ASSERT_TRUE(config.Ok()) << config.Error().Message();
        configuration.CopyFrom(&config.Value());
    }

    MinigameStates State() const { return manager->MinigameState().Value(); }
    // The server clock runs with the frames.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            Frames(1, Dt);
            monotonicMicros = std::llround(engine::Time::RealtimeSinceStartup() * 1e6);
        }
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds / Dt + 0.5)); }
    // From the countdown to play, as the countdown popup does.
    void CountdownToActive()
    {
        ASSERT_EQ(State(), MinigameStates::Countdown);
        manager->GameCountDownClosed();
        Seconds(0.3);
        ASSERT_EQ(State(), MinigameStates::Active);
    }
    void Fail(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            if (instance) instance->Fail();
            else manager->AttemptFailed();
        }
        Step();
    }
    void Score(int amount)
    {
        if (instance) instance->Earn(amount);
        else manager->AddScores(amount, nullptr);
    }

    static constexpr std::int64_t StartSeconds = 1'800'000'000;

    rx::CompositeDisposable busLifetime;
    std::vector<std::shared_ptr<MessageEvent>> messages;
    std::shared_ptr<Analytics::AnalyticsAggregator> analytics;
    std::shared_ptr<RecordingAnalytics> recorder;
    std::int64_t monotonicMicros = 0;
    std::unique_ptr<Lobby::Server::ServerTimeController> serverTime;
    TestChallenges challenges;
    TestSettings settings;
    TestBalance balance;
    Lobby::Model::Generated::ConfigurationReactive configuration;
    MinigameLaunchArgs launchArgs;
    TestSpender spender;

    MinigameCommons::DependancyContainer* container = nullptr;
    MinigameManager* manager = nullptr;
    ScriptedMinigame* instance = nullptr;
    MinigameBoostersPopup* panel = nullptr;
    std::vector<ScriptedPopupItem*> items;
};

} // namespace Minigames::Framework::test
