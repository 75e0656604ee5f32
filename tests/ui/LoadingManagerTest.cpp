#include "ui/LoadingManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "frame/ApplicationInitializer.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "ui/DevelopmentComponents.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/SoundsEnum.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace MinigameCommons {
namespace {

using namespace Analytics;
using Audio::SoundManager;

using engine::GameObject;
using engine::SceneManager;
using ::testing::ElementsAre;

// One list shared by everything that records, which lets entries from scenes, views and analytics
// be compared by position. It outlives a single test, so SetUp empties it.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}
// Compares the first occurrence of each entry and is false when either is missing. With "show",
// "shown", "build EmptyScene" in the journal, "shown" is at 1 and "build EmptyScene" at 2, so the
// answer is true. After a second load the first occurrences still belong to the earlier one, so
// tests clear the journal before checking a later load.
bool Before(const std::string& first, const std::string& second)
{
    auto& j = Journal();
    auto a = std::find(j.begin(), j.end(), first), b = std::find(j.begin(), j.end(), second);
    return a != j.end() && b != j.end() && a < b;
}

// Offered both by scene parameters and by the scene's own provider, so the id tells which binding
// won.
struct IFoo {
    virtual ~IFoo() = default;
    virtual int Id() const = 0;
};
// ProvidingFoo alone offers this type, so a probe that receives one must have got it from a scene
// parameter.
struct IBar {
    virtual ~IBar() = default;
};

// Lists no types of its own, which makes it the case of a parameter bound under its concrete
// class.
class PlainFoo : public IFoo {
public:
    explicit PlainFoo(int id) : _id(id) {}
    int Id() const override { return _id; }

private:
    int _id;
};

// Offers itself only as IFoo and IBar, never under its own class.
class ProvidingFoo : public IFoo, public IBar, public ITypeProvider {
public:
    explicit ProvidingFoo(int id) : _id(id) {}
    int Id() const override { return _id; }
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<IFoo>(this), ServiceRef::Of<IBar>(this)}; }

private:
    int _id;
};

// Its id of 7 differs from the ids 1 to 3 used for parameters, so a test can tell the scene's
// provider from a passed object.
class SceneFoo : public engine::Component, public IFoo, public ITypeProvider {
public:
    int Id() const override { return 7; }
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<IFoo>(this)}; }
};

// The scene's one dependant: what it was given and when it started.
class Probe : public engine::Component, public IDependency, public IDependencyStartable {
public:
    std::string Scene;
    IFoo* Foo = nullptr;
    IBar* Bar = nullptr;
    PlainFoo* Plain = nullptr;
    ProvidingFoo* Providing = nullptr;

    void DependencyInitialize(IDependencyContainer* container, rx::CompositeDisposable*) override
    {
        // The pointers are kept as the container returned them, null included, because the
        // parameter test checks both what is bound and what is not.
        Foo = container->GetService<IFoo>();
        Bar = container->GetService<IBar>();
        Plain = container->GetService<PlainFoo>();
        Providing = container->GetService<ProvidingFoo>();
        Journal().push_back("init " + Scene);
    }
    void StopAllRoutines() override {}
    void Dispose() override { Journal().push_back("dispose " + Scene); }
    void DependancyStart() override { Journal().push_back("start " + Scene); }
};

// Showing and hiding each take two frames, as an animation would.
class TestView : public LoadingView {
public:
    void OnShow() override
    {
        LoadingView::OnShow();
        _frames = 2;
        Journal().push_back("show");
    }
    void OnHide() override
    {
        _frames = 2;
        Journal().push_back("hide");
    }
    void Update() override
    {
        if (_frames > 0 && --_frames == 0) {
            if (IsShowing()) Journal().push_back("shown");
            const bool hidden = IsHiding();
            ShowingEnded();
            HidingEnded();
            if (hidden) {
                Journal().push_back("hidden");
                OnHideComplete();
            }
        }
    }

private:
    // Updates left in the running animation; 0 means the view is idle.
    int _frames = 0;
};

// Writes each event, with the parameters the loader sets, to the journal and to `sent`.
class RecordingAdapter final : public IAnalyticsAdapter {
public:
    explicit RecordingAdapter(std::vector<std::string>& sent) : _sent(sent) {}
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& eventName, const Parameters& parameters) override
    {
        std::string line = eventName;
        // Other parameters are dropped, so the exact strings the tests expect do not depend on
        // them.
        for (const auto& [k, v] : parameters)
            if (k == "os" || k == "screen_name") line += " " + k + "=" + v;
        // The full line goes to the fixture's list for exact comparison, while the journal gets
        // the bare event name so that it can be ordered against scene and view entries.
        _sent.push_back(line);
        Journal().push_back(eventName);
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

private:
    std::vector<std::string>& _sent;
};

// Its start-up throws, as a scene whose code fails would.
class ThrowingStarter : public engine::Component, public IDependency, public IDependencyStartable {
public:
    void DependencyInitialize(IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override {}
    void Dispose() override {}
    void DependancyStart() override { throw std::runtime_error("scene start-up failed"); }
};

void BuildSceneWithRoot(engine::Scene& scene)
{
    Journal().push_back("build " + scene.Name());
    auto* root = GameObject::Create("SceneRoot");
    auto* container = root->AddComponent<DependancyContainer>();
    auto* foo = GameObject::Create("SceneFoo", root->GetTransform())->AddComponent<SceneFoo>();
    auto* probe = GameObject::Create("Probe", root->GetTransform())->AddComponent<Probe>();
    probe->Scene = scene.Name();
    container->data.PreBuildProviders = {foo};
    container->data.PreBuildDependancies = {probe};
    container->data.PreBuildStartables = {probe};
}

class LoadingManagerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Journal().clear();
        engine::Application::SetPlatformName("TestOS");
        SceneManager::RegisterScene("EmptyScene", [](engine::Scene&) { Journal().push_back("build EmptyScene"); });
        SceneManager::RegisterScene("MainScene", BuildSceneWithRoot);
        SceneManager::RegisterScene("TrayGame", BuildSceneWithRoot);
        SceneManager::RegisterScene("InitialScene", [](engine::Scene&) {});
        SceneManager::RegisterScene("Throwing", [](engine::Scene&) {
            auto* root = GameObject::Create("SceneRoot");
            auto* container = root->AddComponent<DependancyContainer>();
            auto* starter = GameObject::Create("Starter", root->GetTransform())->AddComponent<ThrowingStarter>();
            container->data.PreBuildDependancies = {starter};
            container->data.PreBuildStartables = {starter};
        });
        SceneManager::RegisterScene("Bare", [](engine::Scene&) { Journal().push_back("build Bare"); });
        SceneManager::SetLoadFrames(4);
        SceneManager::LoadScene("InitialScene");

        auto* go = GameObject::Create("LoadingManager");
        engine::Object::DontDestroyOnLoad(go);
        auto* templ = GameObject::Create("DefaultView", go->GetTransform())->AddComponent<TestView>();
        manager = go->AddComponent<LoadingManager>();
        manager->data._loadingViewTemplates = {templ};
        PauseManager::RegisterDefaultPrefab();
        MainEventHandler::Initialize();
        sound = SoundManager::Create();
        analytics = std::make_shared<AnalyticsAggregator>();
        analytics->WithAdapter(std::make_shared<RecordingAdapter>(sent));
        manager->Init(nullptr, sound, analytics.get());
    }

    // Runs frames until the task completes, noting the progress after each; fails rather than hangs.
    void RunUntil(const engine::Task<>& task, std::vector<float>* progress = nullptr)
    {
        // The first call of the condition only sets this flag; values are recorded from the second
        // call on. The value is stored before completion is tested, so the call that sees the
        // finished task still records the final progress.
        bool stepped = false;
        // A fatal failure inside this helper returns from the helper alone, and the calling test
        // carries on, which is why several tests check the task again afterwards.
        ASSERT_TRUE(wnx::test::RunUntil(
            [&] {
                if (stepped && progress) progress->push_back(manager->LoadingProgress().Value());
                stepped = true;
                return task.IsCompleted();
            },
            200, "the load to complete"));
    }

    // A missing looped source and a source that has stopped both count as not playing.
    bool LobbyMusicPlaying() const
    {
        engine::AudioSource* music = sound->GetPlayingLoopedAudioSource(SoundsEnum::lobby_music);
        return music && music->isPlaying();
    }

    engine::ScopedPrefsFolder prefs;
    SoundManager* sound = nullptr;
    // Declared before the aggregator, so it is destroyed after it; the recording adapter holds a
    // reference to this list.
    std::vector<std::string> sent;
    std::shared_ptr<AnalyticsAggregator> analytics;
    LoadingManager* manager = nullptr;
};

TEST_F(LoadingManagerTest, ProgressRisesWithTheLoadAndReturnsToZeroAfterTheViewHid)
{
    EXPECT_EQ(manager->LoadingProgress().Value(), 0.f);
    auto task = manager->LoadScene("MainScene", {});
    std::vector<float> progress;
    RunUntil(task, &progress);
    EXPECT_TRUE(task.IsCompletedSuccessfully());

    // Progress is sampled every frame and often repeats. Dropping equal neighbours turns 0, 0,
    // 0.1, 0.1, 0.3 into 0, 0.1, 0.3, while the closing 0 stays a step of its own because 0.9
    // comes before it.
    std::vector<float> steps;
    for (float p : progress)
        if (steps.empty() || steps.back() != p) steps.push_back(p);
    // A fatal check, because the loop below uses this size to index an array of seven values.
    ASSERT_EQ(steps.size(), 7u) << ::testing::PrintToString(steps);
    // From 0.1 to 0.9 the four load frames each add 0.2. The zeros at both ends are the values
    // before the view has shown and after it has hidden.
    const float expected[] = {0.f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 0.f};
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-5f) << i;

    // 0.1 only once the view has shown; 0.9 held until the view has hidden.
    EXPECT_TRUE(Before("shown", "build EmptyScene"));
    EXPECT_TRUE(Before("build EmptyScene", "build MainScene"));
    EXPECT_TRUE(Before("start MainScene", "hide"));
    EXPECT_FALSE(manager->IsLoading());
}

TEST_F(LoadingManagerTest, SceneNamesStartAsTheFirstSceneAndChangeBeforeTheLoad)
{
    EXPECT_EQ(manager->CurrentSceneName().Value(), "InitialScene");
    EXPECT_EQ(manager->PreviousSceneName().Value(), "");
    auto first = manager->LoadScene("MainScene", {});
    // Read without running a frame, so the names must change inside the call itself.
    EXPECT_EQ(manager->CurrentSceneName().Value(), "MainScene");
    EXPECT_EQ(manager->PreviousSceneName().Value(), "InitialScene");
    RunUntil(first);
    auto second = manager->LoadScene("TrayGame", {});
    EXPECT_EQ(manager->CurrentSceneName().Value(), "TrayGame");
    EXPECT_EQ(manager->PreviousSceneName().Value(), "MainScene");
    RunUntil(second);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "TrayGame");
}

TEST_F(LoadingManagerTest, ACallDuringALoadCompletesAtOnceAndChangesNothing)
{
    auto first = manager->LoadScene("MainScene", {});
    auto second = manager->LoadScene("TrayGame", {});
    // A refused call hands back a task that has already succeeded, so a caller awaiting it neither
    // hangs nor sees an error.
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(manager->CurrentSceneName().Value(), "MainScene");
    RunUntil(first);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "MainScene");
    // Exactly one start and one finish prove that the refused call sent no event.
    EXPECT_THAT(sent, ElementsAre("loading_start os=TestOS screen_name=MainScene",
                                            "loading_finish os=TestOS screen_name=MainScene"));
    // A later call runs normally.
    auto third = manager->LoadScene("TrayGame", {});
    RunUntil(third);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "TrayGame");
}

TEST_F(LoadingManagerTest, LobbyMusicPlaysAfterTheLobbyLoadAndStopsBeforeAMinigame)
{
    auto lobby = manager->LoadScene("MainScene", {});
    bool playedDuringLoad = false;
    // Stepped by hand because the music has to be sampled before each frame. The bound of 200 ends
    // the loop if the load never completes.
    for (int i = 0; i < 200 && !lobby.IsCompleted(); ++i) {
        playedDuringLoad = playedDuringLoad || LobbyMusicPlaying();
        Frames(1);
    }
    ASSERT_TRUE(lobby.IsCompleted());
    EXPECT_FALSE(playedDuringLoad);
    EXPECT_TRUE(LobbyMusicPlaying()) << "the lobby music starts once the lobby has loaded";
    EXPECT_TRUE(Before("hidden", "loading_finish"));

    // Loading the lobby again does not stop its music.
    auto again = manager->LoadScene("MainScene", {});
    EXPECT_TRUE(LobbyMusicPlaying());
    RunUntil(again);

    // Emptied so that the exact comparison below sees just what this call wrote.
    Journal().clear();
    auto game = manager->LoadScene("TrayGame", {});
    EXPECT_FALSE(LobbyMusicPlaying()) << "a minigame stops the lobby music before its load";
    // No frame has run since the call, so the start event and the view's Show both happen inside
    // it, in this order.
    EXPECT_THAT(Journal(), ElementsAre("loading_start", "show"));
    RunUntil(game);
    EXPECT_FALSE(LobbyMusicPlaying());
}

TEST_F(LoadingManagerTest, TheOldRootContainerIsDisposedBeforeTheNextSceneLoads)
{
    RunUntil(manager->LoadScene("MainScene", {}));
    // Used only until the next load, which disposes this container.
    DependancyContainer* lobbyRoot = manager->LastRootContainer();
    ASSERT_NE(lobbyRoot, nullptr);
    EXPECT_TRUE(lobbyRoot->IsStarted());
    // Without this, the first "build EmptyScene" would be the one from the lobby load, which
    // precedes the lobby's disposal, and the order check below would fail.
    Journal().clear();
    RunUntil(manager->LoadScene("TrayGame", {}));
    EXPECT_TRUE(Before("shown", "dispose MainScene"));
    EXPECT_TRUE(Before("dispose MainScene", "build EmptyScene"));
    EXPECT_TRUE(Before("build EmptyScene", "build TrayGame"));
    EXPECT_TRUE(Before("init TrayGame", "start TrayGame"));
    ASSERT_NE(manager->LastRootContainer(), nullptr);
    EXPECT_EQ(manager->LastRootContainer()->GetGameObject()->GetScene()->Name(), "TrayGame");
}

TEST_F(LoadingManagerTest, ParametersBindBeforeTheSceneProvidersEarlierFirstProvidersUnderTheirTypes)
{
    auto providing = std::make_shared<ProvidingFoo>(1);
    auto laterProviding = std::make_shared<ProvidingFoo>(2);
    auto plain = std::make_shared<PlainFoo>(3);
    // The empty parameter and the one holding a null pointer must both be skipped: the bindings
    // checked below come from the other three, and the null PlainFoo does not displace the real
    // one.
    RunUntil(manager->LoadScene("MainScene", {},
                                {SceneParameter::Of(providing), SceneParameter(), SceneParameter::Of(laterProviding),
                                 SceneParameter::Of(plain), SceneParameter::Of(std::shared_ptr<PlainFoo>())}));
    auto* probe = engine::Object::FindObjectOfType<Probe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(probe->Foo, nullptr);
    EXPECT_EQ(probe->Foo->Id(), 1) << "the first parameter wins over later ones and the scene's own provider";
    // The cast yields the address of the IBar part of the object, which is what the container has
    // to hand out for that type.
    EXPECT_EQ(probe->Bar, static_cast<IBar*>(providing.get()));
    EXPECT_EQ(probe->Providing, nullptr) << "a type provider is bound only under the types it lists";
    EXPECT_EQ(probe->Plain, plain.get()) << "any other parameter is bound under its own class";
}

TEST_F(LoadingManagerTest, UnknownSceneMissingTemplateAndSceneWithoutRoot)
{
    // An unknown scene is refused before anything changes.
    auto unknown = manager->LoadScene("NoSuchScene", {});
    EXPECT_TRUE(unknown.IsCompletedSuccessfully());
    EXPECT_EQ(manager->CurrentSceneName().Value(), "InitialScene");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(manager->IsLoading());

    // No template for the view type: the scene changes without a loading screen; a scene
    // without a root container loads without injection.
    LoadingViewData data;
    // The fixture registers a single template, which serves the default type, so this type has
    // none.
    data.ViewType = LoadingViewTypes::ResourceSpend;
    auto bare = manager->LoadScene("Bare", data);
    RunUntil(bare);
    EXPECT_TRUE(bare.IsCompletedSuccessfully());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Bare");
    EXPECT_EQ(manager->LastRootContainer(), nullptr);
    EXPECT_EQ(manager->LoadingProgress().Value(), 0.f);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "show"), 0);

    // Views are created once per type and reused.
    LoadingView* view = manager->GetViewByType(LoadingViewTypes::Default);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(manager->GetViewByType(LoadingViewTypes::Default), view);
    EXPECT_FALSE(view->IsVisible());
}

TEST_F(LoadingManagerTest, AFailedLoadFaultsItsTaskHidesTheViewAndLaterLoadsStillRun)
{
    auto failed = manager->LoadScene("Throwing", {});
    RunUntil(failed);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(manager->LoadingProgress().Value(), 0.f);
    Frames(3);
    EXPECT_FALSE(manager->GetViewByType(LoadingViewTypes::Default)->IsHiding()) << "the loading screen went away";
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "loading_finish"), 0);

    auto next = manager->LoadScene("MainScene", {});
    RunUntil(next);
    EXPECT_TRUE(next.IsCompletedSuccessfully());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "MainScene");
}

TEST_F(LoadingManagerTest, DisposeStopsARunningLoadAndCompletesItsTask)
{
    auto task = manager->LoadScene("MainScene", {});
    // Showing the view takes two updates and the scene load four more frames, so the load is still
    // under way when it is disposed.
    Frames(3);
    manager->Dispose();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(manager->IsLoading());
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "loading_finish"), 0);
}

// Runs without the fixture, so it resets the engine itself before and after.
TEST(ApplicationInitializerTest, WaitsThreeFramesThenFixesTheFrameRateAndStartsTheGameFlow)
{
    engine::Engine::Reset();
    int initialized = 0;
    // Sampled inside the callback, which shows that the frame rate was already fixed when the game
    // flow started.
    int rateAtInit = 0;
    ApplicationInitializer::SetGameFlowInitialize([&] {
        ++initialized;
        rateAtInit = engine::Application::TargetFrameRate();
    });
    // Starts from a non-zero value, so that the later zero can only come from a change during the
    // run.
    engine::QualitySettings::SetVSyncCount(1);
    SceneManager::RegisterScene("InitialScene", [](engine::Scene&) {
        GameObject::Create("Initializer")->AddComponent<ApplicationInitializer>();
    });
    SceneManager::LoadScene("InitialScene");
    // Started in the first frame, it waits for the end of that frame and of the two after it.
    engine::Engine::RunFrames(2);
    EXPECT_EQ(initialized, 0);
    EXPECT_NE(engine::QualitySettings::VSyncCount(), 0);
    engine::Engine::RunFrames(1);
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(rateAtInit, 60);
    EXPECT_EQ(engine::QualitySettings::VSyncCount(), 0);
    // Further frames show that the game flow is started once, not on every frame after the wait.
    engine::Engine::RunFrames(5);
    EXPECT_EQ(initialized, 1);
    // The callback captures locals by reference, so it must be cleared before this test returns.
    ApplicationInitializer::SetGameFlowInitialize({});
    engine::Engine::Reset();
}

} // namespace
} // namespace MinigameCommons

namespace MinigameCommons {
namespace {

TEST_F(LoadingManagerTest, TheReloadKeyReloadsTheActiveSceneThroughTheLoader)
{
    auto first = manager->LoadScene("MainScene", {});
    RunUntil(first);
    auto* helper = GameObject::Create("DebugHelper")->AddComponent<DebugHelper>();
    Frames(1);
    // Removes the first load's entries, which would otherwise satisfy the wait below at once.
    Journal().clear();

    engine::Input::Inject(engine::InputEvent::KeyDown(engine::KeyCode::R));
    // A frame passes between key down and key up, so the helper can see the press before the
    // release arrives.
    Frames(1);
    engine::Input::Inject(engine::InputEvent::KeyUp(engine::KeyCode::R));
    // The helper starts this load itself and the test has no task to wait on, so the journal tells
    // when the view has hidden after the scene's start.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return Before("start MainScene", "hidden"); }, 200, "the scene to load again"));
    // The old scene's container goes and the new one is bound, as on every scene change.
    EXPECT_TRUE(Before("dispose MainScene", "build EmptyScene"));
    EXPECT_TRUE(Before("build EmptyScene", "build MainScene"));
    EXPECT_EQ(DebugHelper::Instance(), helper) << "the helper survives the reload";
}

} // namespace
} // namespace MinigameCommons
