// Scene registry and loading: at once and over frames, single and additive, persistent objects,
// the active scene and its notifications, failures on unknown names.

#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Each test starts with two registered scenes, "First" and "Second", whose builders make three
// root objects with a Recorder on each. Recorder callbacks write lines such as "First.a:Awake" to
// a shared journal, and Error messages gather in errors, so tests check order and failures by
// comparing lists.
class SceneTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Reading the journal this way also empties it, so a test's first read holds no lines from
        // before it.
        TakeJournal();
        for (const char* name : {"First", "Second"}) {
            // The builder runs later, when the scene is loaded, so the lambda owns its copy of the
            // name. For "First" it creates First.a, First.b and First.c in that order, and the
            // tests below rely on that order.
            SceneManager::RegisterScene(name, [name = std::string(name)](Scene&) {
                for (const char* root : {"a", "b", "c"}) {
                    auto* go = GameObject::Create(name + "." + root);
                    go->AddComponent<Recorder>();
                }
            });
        }
        Log::SetSink([this](LogLevel level, std::string_view m) {
            // Lower levels are dropped, so errors.size() counts failures alone. The message is a
            // view and must be copied to outlast the call.
            if (level == LogLevel::Error) errors.emplace_back(m);
        });
    }

    static std::vector<std::string> RootNames(const Scene* scene)
    {
        std::vector<std::string> names;
        for (GameObject* go : scene->GetRootGameObjects()) names.push_back(go->Name());
        return names;
    }

    std::vector<std::string> errors;
};

// Notes during Awake what the component could see at that moment, so that a test can tell
// afterwards when Awake ran.
struct Probe : Recorder {
    void Awake() override
    {
        // The base call writes the "early:Awake" journal line that the test expects.
        Recorder::Awake();
        // "late" is created after this component is added, so it can be found here only if Awake
        // waits for the builder to finish.
        sawSibling = GameObject::Find("late") != nullptr;
        sawSetting = setting;
    }
    int setting = 0;
    bool sawSibling = false;
    int sawSetting = 0;
};

TEST_F(SceneTest, BuilderObjectsAwakeAfterTheWholeSceneIsBuilt)
{
    SceneManager::RegisterScene("Wired", [](Scene&) {
        // setting is assigned once AddComponent has returned. Were Awake run inside AddComponent,
        // sawSetting would stay 0 instead of 3.
        GameObject::Create("early")->AddComponent<Probe>()->setting = 3;
        GameObject::Create("late");
        // Still inside the builder: both objects exist, yet no callback has run.
        EXPECT_TRUE(Journal().empty());
    });
    Scene* scene = SceneManager::LoadScene("Wired");
    ASSERT_NE(scene, nullptr);
    EXPECT_THAT(TakeJournal(), ElementsAre("early:Awake", "early:OnEnable"));
    EXPECT_THAT(RootNames(scene), ElementsAre("early", "late"));
    // Awake saw the whole scene and the fields set after AddComponent.
    auto* probe = Object::FindObjectOfType<Probe>();
    EXPECT_TRUE(probe->sawSibling);
    EXPECT_EQ(probe->sawSetting, 3);
}

TEST_F(SceneTest, SingleLoadReplacesScenesAndKeepsPersistentObjects)
{
    Scene* first = SceneManager::LoadScene("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_THAT(RootNames(first), ElementsAre("First.a", "First.b", "First.c"));
    auto* keeper = GameObject::Find("First.b");
    // Moves First.b into the persistent scene, so it is no longer among the roots that go when
    // First is replaced.
    Object::DontDestroyOnLoad(keeper);
    // A Ref compares equal to nullptr once its object is destroyed, which a raw pointer could not
    // show.
    Ref<GameObject> keep = keeper, gone = GameObject::Find("First.a");
    // Drops the Awake and OnEnable lines of loading First, leaving the journal to the second load
    // alone.
    TakeJournal();

    Scene* second = SceneManager::LoadScene("Second");
    // The persistent scene is not counted, though it holds First.b at this point.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), second);
    EXPECT_EQ(gone, nullptr);
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->ActiveInHierarchy());
    EXPECT_EQ(keep->GetScene(), SceneManager::PersistentScene());
    // The old scene went (last root first), then the new one woke up.
    EXPECT_THAT(TakeJournal(),
                ElementsAre("First.c:OnDisable", "First.c:OnDestroy", "First.a:OnDisable", "First.a:OnDestroy",
                            "Second.a:Awake", "Second.a:OnEnable", "Second.b:Awake", "Second.b:OnEnable",
                            "Second.c:Awake", "Second.c:OnEnable"));
    // Three recorders from Second and the one on First.b make four, still so after a whole frame.
    Engine::Step(1.f / 60.f);
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>().size(), 4u);
}

TEST_F(SceneTest, AdditiveLoadKeepsTheActiveScene)
{
    Scene* first = SceneManager::LoadScene("First");
    Scene* second = SceneManager::LoadScene("Second", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    EXPECT_EQ(SceneManager::GetSceneByName("Second"), second);

    // Holds names, not Scene pointers, because second is unloaded before the list is compared.
    std::vector<std::pair<std::string, std::string>> changes;
    SceneManager::ActiveSceneChanged().Add([&](Scene* previous, Scene* next) {
        changes.emplace_back(previous ? previous->Name() : "", next ? next->Name() : "");
    });
    EXPECT_TRUE(SceneManager::SetActiveScene(second));
    // New objects go to the active scene, not to the one loaded first.
    EXPECT_EQ(GameObject::Create("new")->GetScene(), second);
    // Unloading the active scene makes the remaining one active, which raises the second
    // notification.
    EXPECT_TRUE(SceneManager::UnloadScene(second));
    EXPECT_EQ(SceneManager::GetActiveScene(), first);
    // A refused call raises no notification: the list below holds exactly two changes.
    EXPECT_FALSE(SceneManager::SetActiveScene(nullptr));
    EXPECT_THAT(changes, ElementsAre(std::pair<std::string, std::string>{"First", "Second"},
                                     std::pair<std::string, std::string>{"Second", "First"}));
}

TEST_F(SceneTest, AsyncLoadReportsProgressOverFramesAndKeepsPersistentObjects)
{
    SceneManager::LoadScene("First");
    auto* persistent = GameObject::Create("Persistent");
    persistent->AddComponent<Recorder>();
    Object::DontDestroyOnLoad(persistent);

    // Spreads the load over four frames, so each Step adds a quarter to the progress.
    SceneManager::SetLoadFrames(4);
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_NE(op, nullptr);
    bool completed = false;
    op->OnCompleted([&] { completed = true; });

    // The first reading is taken before any frame, hence the leading 0 and five values for four
    // frames.
    std::vector<float> progress{op->Progress()};
    while (!op->IsDone()) {
        // The old scene stays active until the load is done; the switch happens within the last
        // Step.
        EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "First");
        Engine::Step(1.f / 60.f);
        progress.push_back(op->Progress());
    }
    EXPECT_THAT(progress, ElementsAre(0.f, 0.25f, 0.5f, 0.75f, 1.f));
    EXPECT_TRUE(completed);
    ASSERT_NE(op->GetScene(), nullptr);
    EXPECT_EQ(op->GetScene()->Name(), "Second");
    EXPECT_EQ(SceneManager::GetActiveScene(), op->GetScene());
    EXPECT_EQ(GameObject::Find("First.a"), nullptr);
    // Compares pointers: the very same object survived, not a new one of that name.
    EXPECT_EQ(GameObject::Find("Persistent"), persistent);
    EXPECT_THAT(RootNames(SceneManager::GetActiveScene()), ElementsAre("Second.a", "Second.b", "Second.c"));
}

TEST_F(SceneTest, RoutineAwaitsAnAsyncLoad)
{
    SceneManager::SetLoadFrames(2);
    auto* runner = GameObject::Create("Runner");
    // The load replaces the current scene. Without this the runner would go with it, and its
    // coroutine could not get past the await.
    Object::DontDestroyOnLoad(runner);
    std::vector<std::string> seen;
    struct Host : Component {};
    // The vector comes in as a parameter because a coroutine frame keeps its parameters, while
    // captures stay in the lambda object.
    auto routine = [](std::vector<std::string>& seen) -> Routine {
        auto op = SceneManager::LoadSceneAsync("First");
        co_await *op;
        seen.push_back(SceneManager::GetActiveScene()->Name());
    };
    runner->AddComponent<Host>()->StartCoroutine(routine(seen));
    // The load takes two frames; the third leaves room for the routine to resume after it.
    Engine::RunFrames(3);
    EXPECT_THAT(seen, ElementsAre("First"));
}

TEST_F(SceneTest, LoadDuringAFrameDestroysTheCallersSceneAtTheEndOfThatFrame)
{
    SceneManager::LoadScene("First");
    auto* caller = GameObject::Find("First.a")->GetComponent<Recorder>();
    // Tells after the frame whether the component is gone, when caller itself may no longer be
    // used.
    Ref<Recorder> callerRef = caller;
    Engine::Step(1.f / 60.f);
    // Runs in the middle of the next Step, so the scene being replaced is the one whose component
    // is executing.
    caller->onUpdate = [](Recorder& self) {
        SceneManager::LoadScene("Second");
        // Still alive until the frame ends.
        self.GetGameObject()->SetName("First.a(leaving)");
    };
    Engine::Step(1.f / 60.f);
    // By the time Step returns the old scene has been destroyed; no further frame is needed.
    EXPECT_EQ(callerRef, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneTest, UnknownSceneFailsCleanly)
{
    EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    // One error from each of the two failed loads, at once and async.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(SceneManager::IsSceneRegistered("Nowhere"));
    EXPECT_NE(SceneManager::GetActiveScene(), nullptr); // the current scene stays
    EXPECT_FALSE(SceneManager::UnloadScene(nullptr));
    // The persistent scene cannot be unloaded by request, just as null cannot.
    EXPECT_FALSE(SceneManager::UnloadScene(SceneManager::PersistentScene()));
}

TEST_F(SceneTest, LoadedAndUnloadedNotifications)
{
    std::vector<std::string> events;
    SceneManager::SceneLoaded().Add([&](Scene* s, LoadSceneMode) { events.push_back("loaded " + s->Name()); });
    // The handler can still use the scene: First reports its three roots here, so the event comes
    // before they are taken away.
    SceneManager::SceneUnloaded().Add([&](Scene* s) {
        events.push_back("unloaded " + s->Name() + " roots " + std::to_string(s->RootCount()));
    });
    SceneManager::LoadScene("First");
    SceneManager::LoadScene("Second");
    // Each test begins in an empty scene named Untitled, which the first load replaces. For a
    // single load the unloaded event comes before the loaded one.
    EXPECT_THAT(events, ElementsAre("unloaded Untitled roots 0", "loaded First", "unloaded First roots 3",
                                    "loaded Second"));
}

} // namespace
} // namespace engine::test
