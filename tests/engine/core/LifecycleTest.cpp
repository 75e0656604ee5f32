// Lifecycle order, enabling and activation, and destruction while the engine iterates.

#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Steps the engine frame by frame and compares the labels that Recorder components leave in the
// journal with the exact order expected. Creating, enabling and activating objects can log labels
// at once, while Start and the update hooks need a frame, so the tests look at the journal both
// before and after a step. Ref handles held beside the journal show whether an object still
// exists, because they read null once it is destroyed. The fixture empties the journal after the
// base set-up; a test empties it again when its own preparation logs labels it does not judge.
class Lifecycle : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TakeJournal();
    }
};

TEST_F(Lifecycle, RunsInEngineOrderFromCreationToDestruction)
{
    auto* go = GameObject::Create("A");
    go->AddComponent<FixedRecorder>();
    // AddComponent on an active object runs Awake and OnEnable before it returns, without any
    // frame.
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Awake", "A:OnEnable"));

    Engine::Step(0.02f); // one fixed step of 0.02, before Start: not yet for this component
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Start", "A:Update", "A:LateUpdate"));

    Engine::Step(0.02f);
    EXPECT_THAT(TakeJournal(), ElementsAre("A:FixedUpdate", "A:Update", "A:LateUpdate"));

    Object::Destroy(go);
    EXPECT_THAT(TakeJournal(), IsEmpty()); // deferred to the end of the frame
    Engine::Step(0.02f);
    EXPECT_THAT(TakeJournal(),
                ElementsAre("A:FixedUpdate", "A:Update", "A:LateUpdate", "A:OnDisable", "A:OnDestroy"));
}

TEST_F(Lifecycle, NoPerFrameHookBeforeStart)
{
    auto* go = GameObject::Create("A");
    go->AddComponent<FixedRecorder>();
    TakeJournal();
    // Two fixed steps per frame; FixedUpdate is only due once Start has run.
    Engine::Step(0.04f);
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Start", "A:Update", "A:LateUpdate"));
    Engine::Step(0.04f);
    // Once started, the component gets both fixed steps, 0.04 / 0.02 = 2, ahead of its single
    // Update.
    EXPECT_THAT(TakeJournal(), ElementsAre("A:FixedUpdate", "A:FixedUpdate", "A:Update", "A:LateUpdate"));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame)
{
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Recorder>();
    Engine::Step(1.f / 60.f);
    spawner->onUpdate = [](Recorder& self) {
        GameObject::Create("Child")->AddComponent<Recorder>();
        // Clearing the callback limits it to one spawn; otherwise the next frame would log a
        // second child.
        self.onUpdate = nullptr;
    };
    TakeJournal();

    Engine::Step(1.f / 60.f);
    // The new component awakes inside the spawner's Update, but its Start, Update and LateUpdate
    // wait for the next frame.
    EXPECT_THAT(TakeJournal(), ElementsAre("Spawner:Update", "Child:Awake", "Child:OnEnable", "Spawner:LateUpdate"));
    Engine::Step(1.f / 60.f);
    // The pending Start runs before any Update of the frame, even that of the older Spawner.
    EXPECT_THAT(TakeJournal(), ElementsAre("Child:Start", "Spawner:Update", "Child:Update", "Spawner:LateUpdate",
                                           "Child:LateUpdate"));
}

TEST_F(Lifecycle, DisablingStopsHooksAndReenablingResumesWithoutSecondStart)
{
    auto* r = GameObject::Create("A")->AddComponent<Recorder>();
    Engine::Step(1.f / 60.f);
    TakeJournal();

    r->SetEnabled(false);
    EXPECT_FALSE(r->IsActiveAndEnabled());
    Engine::Step(1.f / 60.f);
    EXPECT_THAT(TakeJournal(), ElementsAre("A:OnDisable"));

    r->SetEnabled(true);
    Engine::Step(1.f / 60.f);
    // OnEnable comes again but Start does not: it runs once in a component's life, however often
    // the component is switched off and on.
    EXPECT_THAT(TakeJournal(), ElementsAre("A:OnEnable", "A:Update", "A:LateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectAwakesWhenFirstActivated)
{
    auto* parent = GameObject::Create("P");
    // The parent is switched off before the child exists, so the recorder is added to an object
    // that is already inactive in the hierarchy.
    parent->SetActive(false);
    auto* child = GameObject::Create("C", parent->GetTransform());
    child->AddComponent<Recorder>();
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag stays true; only the parent holds it back. That is why activating the
    // parent alone is enough below.
    EXPECT_TRUE(child->ActiveSelf());
    Engine::Step(1.f / 60.f);
    EXPECT_THAT(TakeJournal(), IsEmpty());

    parent->SetActive(true);
    // The held-back Awake runs inside SetActive, without waiting for a frame.
    EXPECT_THAT(TakeJournal(), ElementsAre("C:Awake", "C:OnEnable"));
    parent->SetActive(false);
    EXPECT_THAT(TakeJournal(), ElementsAre("C:OnDisable"));
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotEnable)
{
    struct Off : Recorder {
        void Awake() override
        {
            Recorder::Awake();
            // The component switches itself off before OnEnable is due. It then gets no OnEnable,
            // no Start and no updates, and no OnDisable either, since it was never enabled.
            SetEnabled(false);
        }
    };
    GameObject::Create("A")->AddComponent<Off>();
    Engine::Step(1.f / 60.f);
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Awake"));
}

TEST_F(Lifecycle, OnlyOverriddenHooksAreRegistered)
{
    struct StartOnly : Component {
        int starts = 0;
        void Start() override { ++starts; }
    };
    auto* s = GameObject::Create("A")->AddComponent<StartOnly>();
    // Several frames are run so that a Start repeated in each of them would show as 3.
    Engine::RunFrames(3);
    EXPECT_EQ(s->starts, 1);
}

TEST_F(Lifecycle, ObjectsDestroyingThemselvesAndOthersDuringUpdate)
{
    // Each row: which object destroys whom during its Update; every object keeps updating
    // until the end of that frame, then goes.
    struct Case {
        const char* name;
        bool immediate;
        std::vector<std::string> expected;
    };
    // In the first row B goes before A because its destruction was asked for first. In the second,
    // B vanishes during A's Update, before its own turn, so it has no B:Update, while C behind it
    // must still get its turn.
    const Case cases[] = {
        {"deferred",
         false,
         {"A:Update", "B:Update", "C:Update", "A:LateUpdate", "B:LateUpdate", "C:LateUpdate", "B:OnDisable",
          "B:OnDestroy", "A:OnDisable", "A:OnDestroy"}},
        {"other at once",
         true,
         {"A:Update", "B:OnDisable", "B:OnDestroy", "C:Update", "A:LateUpdate", "C:LateUpdate", "A:OnDisable",
          "A:OnDestroy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, objects left from the previous row, such as its C, would add labels
        // to this one.
        Engine::Reset();
        auto* a = GameObject::Create("A")->AddComponent<Recorder>();
        auto* b = GameObject::Create("B")->AddComponent<Recorder>();
        GameObject::Create("C")->AddComponent<Recorder>();
        Engine::Step(1.f / 60.f);
        // Handles rather than plain pointers, since both objects are gone by the time they are
        // compared with null.
        Ref<GameObject> aRef = a->GetGameObject(), bRef = b->GetGameObject();
        // The callback refers to locals of this loop pass, which outlive both steps below.
        a->onUpdate = [&, immediate = c.immediate](Recorder& self) {
            if (immediate) {
                Object::DestroyImmediate(bRef);
                Object::Destroy(self.GetGameObject());
            } else {
                Object::Destroy(bRef);
                Object::Destroy(self.GetGameObject());
                Object::Destroy(self.GetGameObject()); // twice is harmless
            }
        };
        TakeJournal();
        Engine::Step(1.f / 60.f);
        EXPECT_EQ(TakeJournal(), c.expected);
        EXPECT_EQ(aRef, nullptr);
        EXPECT_EQ(bRef, nullptr);
        // One more frame shows that only C is left and that neither destroyed object is still
        // called.
        Engine::Step(1.f / 60.f);
        EXPECT_THAT(TakeJournal(), ElementsAre("C:Update", "C:LateUpdate"));
    }
}

TEST_F(Lifecycle, DelayedDestroyWaitsScaledTime)
{
    auto* go = GameObject::Create("A");
    Ref<GameObject> ref = go;
    Object::Destroy(go, 0.5f);
    // Four frames of 0.1 make 0.4, just short of the delay of 0.5.
    Engine::RunFrames(4, 0.1f);
    EXPECT_NE(ref, nullptr);
    Time::SetTimeScale(0.f);
    // At time scale 0 these ten frames add nothing to the delay, although 1.0 of unscaled time
    // passes.
    Engine::RunFrames(10, 0.1f);
    EXPECT_NE(ref, nullptr);
    Time::SetTimeScale(1.f);
    // With the scale back at 1, a single frame brings the waited time from 0.4 to 0.5 and the
    // object goes.
    Engine::RunFrames(1, 0.1f);
    EXPECT_EQ(ref, nullptr);
}

TEST_F(Lifecycle, DestroyingAParentDestroysChildrenAndOnlyAwakeComponentsGetOnDestroy)
{
    auto* parent = GameObject::Create("P");
    parent->AddComponent<Recorder>();
    auto* child = GameObject::Create("C", parent->GetTransform());
    child->AddComponent<Recorder>();
    auto* sleeping = GameObject::Create("S", parent->GetTransform());
    // Switched off before its recorder is added, so that component never awakes and must log
    // nothing, not even OnDestroy.
    sleeping->SetActive(false);
    sleeping->AddComponent<Recorder>();
    Ref<GameObject> childRef = child;
    TakeJournal();

    Object::DestroyImmediate(parent);
    // The whole tree is disabled first and only then destroyed, the parent ahead of the child in
    // both passes.
    EXPECT_THAT(TakeJournal(), ElementsAre("P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"));
    EXPECT_EQ(childRef, nullptr);
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject)
{
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    TakeJournal();
    Object::Destroy(r);
    Engine::Step(1.f / 60.f);
    // The component asked to go still runs the whole frame, its first Start included, and leaves
    // at the end of it.
    EXPECT_THAT(TakeJournal(), ElementsAre("A:Start", "A:Update", "A:LateUpdate", "A:OnDisable", "A:OnDestroy"));
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // The one component left is the transform, which counts like any other.
    EXPECT_EQ(go->ComponentCount(), 1u);

    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    // An object cannot lose its transform: the request logs one error and changes nothing.
    Object::DestroyImmediate(go->GetTransform());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NE(go->GetTransform(), nullptr);
}

TEST_F(Lifecycle, RefReadsNullAfterDestroyAndSlotsAreNotConfused)
{
    auto* first = GameObject::Create("First");
    Ref<GameObject> stale = first;
    // Destroying at once, without a frame, frees the slot before the second object is created.
    Object::DestroyImmediate(first);
    // The next object may take the freed slot; the old handle must stay null.
    auto* second = GameObject::Create("Second");
    EXPECT_EQ(stale, nullptr);
    EXPECT_FALSE(stale);
    Ref<GameObject> live = second;
    EXPECT_EQ(live.Get(), second);
    EXPECT_EQ(Ref<GameObject>(), nullptr);
}

TEST_F(Lifecycle, LayersAreLimitedToThirtyTwo)
{
    auto* go = GameObject::Create("A");
    // The sink discards all messages, so the test judges only the stored layer.
    Log::SetSink([](LogLevel, std::string_view) {});
    for (int layer : {0, 5, 31}) {
        go->SetLayer(layer);
        EXPECT_EQ(go->Layer(), layer);
    }
    go->SetLayer(32);
    go->SetLayer(-1);
    // Both bad values are refused and the last valid one stays. Clamping would have turned -1 into
    // 0.
    EXPECT_EQ(go->Layer(), 31);
    go->SetTag("Player");
    EXPECT_TRUE(go->CompareTag("Player"));
    EXPECT_EQ(GameObject::FindWithTag("Player"), go);
}

} // namespace
} // namespace engine::test
