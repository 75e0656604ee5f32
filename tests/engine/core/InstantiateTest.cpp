// Copies of object trees: names, references re-pointed into the copy, lifecycle of the copy,
// placement, and prefab templates that never run.

#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <type_traits>
#include <vector>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds small object trees, copies them with Object::Instantiate and compares the copy with its
// original by pointer, by value and by journal labels. The component types each hold a kind of
// member that a copy must treat in its own way: references into the tree and out of it, a member
// that cannot be copied, and an event with listeners. BuildTree wires up the references for the
// test that checks their re-pointing. Tests that judge lifecycle calls empty the journal just
// before the copy, so that only the labels of the copy remain.
struct IPing {
    virtual ~IPing() = default;
    virtual int Ping() const = 0;
};

struct Pinger : Component, IPing {
    int value = 0;
    int Ping() const override { return value; }
};

// References of every kind a component may hold.
struct Linker : Component {
    Ref<GameObject> self;
    Ref<Transform> child;
    Ref<Pinger> sibling;
    // The interface is a second base beside Component, so this reference needs the address of the
    // IPing part of the copied Pinger, not that of its Component part.
    Ref<IPing> asInterface;
    Ref<GameObject> outside;
    std::vector<Ref<Component>> list;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// Cannot be copied: the copy starts from its default constructor.
struct Unique : Component {
    Unique() = default;
    Unique(const Unique&) = delete;
    // This flag makes the type pass CopyableComponent although its copy constructor is deleted;
    // Unsaid, which lacks it, fails the same check.
    static constexpr bool CopyStartsFresh = true;
    // The default of 7 differs from the 42 the test writes into the original, so the value shows
    // which way the copy was made.
    std::unique_ptr<int> data = std::make_unique<int>(7);
};

// Cannot be copied and does not say how its copies start: AddComponent refuses it.
struct Unsaid : Component {
    Unsaid() = default;
    Unsaid(const Unsaid&) = delete;
};
static_assert(!detail::CopyableComponent<Unsaid>);
static_assert(detail::CopyableComponent<Unique>);

// Its copy is written by the compiler, events included.
struct Announcer : Component {
    int loudness = 3;
    // Copying an event gives one without listeners, so the defaulted copy needs no code of its own
    // to keep the two announcers apart.
    Event<int> said;
};
static_assert(std::is_copy_constructible_v<Announcer>);

class InstantiateTest : public wnx::test::EngineTest {
protected:
    // root [Linker] ─ child [Pinger]
    GameObject* BuildTree(GameObject* outside)
    {
        auto* root = GameObject::Create("Tree");
        auto* child = GameObject::Create("Child", root->GetTransform());
        auto* pinger = child->AddComponent<Pinger>();
        pinger->value = 5;
        auto* linker = root->AddComponent<Linker>();
        linker->self = root;
        linker->child = child->GetTransform();
        linker->sibling = pinger;
        linker->asInterface = pinger;
        // The one reference that leaves the tree. A copy must keep it as it is, since its target
        // has no counterpart in the copy.
        linker->outside = outside;
        // References inside a container, held through the base type, must be re-pointed like the
        // plain members.
        linker->list = {Ref<Component>(pinger), Ref<Component>(root->GetTransform())};
        return root;
    }
};

TEST_F(InstantiateTest, ReferencesInsideTheTreePointIntoTheCopy)
{
    auto* outside = GameObject::Create("Outside");
    GameObject* original = BuildTree(outside);
    GameObject* copy = Object::Instantiate(original);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->Name(), "Tree");

    auto* linker = copy->GetComponent<Linker>();
    Transform* copyChild = copy->GetTransform()->GetChild(0);
    auto* copyPinger = copyChild->GetGameObject()->GetComponent<Pinger>();
    EXPECT_EQ(copyChild->GetGameObject()->Name(), "Child");
    EXPECT_EQ(copyPinger->value, 5);
    EXPECT_EQ(linker->self.Get(), copy);
    EXPECT_EQ(linker->child.Get(), copyChild);
    EXPECT_EQ(linker->sibling.Get(), copyPinger);
    // The cast gives the address of the interface part, which is what a Ref<IPing> yields.
    EXPECT_EQ(linker->asInterface.Get(), static_cast<IPing*>(copyPinger));
    EXPECT_EQ(linker->outside.Get(), outside);
    ASSERT_EQ(linker->list.size(), 2u);
    EXPECT_EQ(linker->list[0].Get(), copyPinger);
    EXPECT_EQ(linker->list[1].Get(), copy->GetTransform());

    // The original is untouched.
    auto* originalLinker = original->GetComponent<Linker>();
    EXPECT_EQ(originalLinker->self.Get(), original);
    EXPECT_EQ(originalLinker->sibling.Get(), original->GetComponentInChildren<Pinger>());

    // References of the copy die with the copy's objects, not the original's.
    Object::DestroyImmediate(copyChild->GetGameObject());
    EXPECT_EQ(linker->sibling, nullptr);
    EXPECT_NE(originalLinker->sibling, nullptr);
}

TEST_F(InstantiateTest, CopyRunsItsOwnLifecycle)
{
    auto* original = GameObject::Create("R");
    original->AddComponent<Recorder>();
    // The original must have run Start before it is copied. If the copy took over that state,
    // R:Start would be missing from the last check.
    Engine::Step(1.f / 60.f);
    original->GetComponent<Recorder>()->SetEnabled(false);
    TakeJournal();

    GameObject* copy = Object::Instantiate(original);
    // The enabled flag is copied (so no OnEnable), the bookkeeping is not (it awakes and will start).
    EXPECT_THAT(TakeJournal(), ElementsAre("R:Awake"));
    // Without this call the copy would stay disabled, since it took that flag from the original,
    // and its Start would not come.
    copy->GetComponent<Recorder>()->SetEnabled(true);
    Engine::Step(1.f / 60.f);
    EXPECT_THAT(TakeJournal(), ElementsAre("R:OnEnable", "R:Start", "R:Update", "R:LateUpdate"));
}

TEST_F(InstantiateTest, PrefabTemplatesNeverRunAndCopiesDo)
{
    int factoryRuns = 0;
    // The factory runs on the first Load and builds one template; later loads return that same
    // object, so the run count stays at 1.
    Resources::RegisterPrefab("Prefabs/Widget", [&](GameObject& root) {
        ++factoryRuns;
        root.AddComponent<Recorder>();
        auto* linker = root.AddComponent<Linker>();
        // A reference to the template's own root, which each copy must turn into a reference to
        // itself.
        linker->self = &root;
        GameObject::Create("Part", root.GetTransform())->AddComponent<Recorder>();
    });
    TakeJournal();
    GameObject* prefab = Resources::Load<GameObject>("Prefabs/Widget");
    ASSERT_NE(prefab, nullptr);
    // The template takes its name from the last part of the path: "Prefabs/Widget" gives "Widget".
    EXPECT_EQ(prefab->Name(), "Widget");
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Widget"), prefab);
    // Loading by component type gives the component on the template's root.
    EXPECT_EQ(Resources::Load<Linker>("Prefabs/Widget"), prefab->GetComponent<Linker>());
    EXPECT_EQ(factoryRuns, 1);
    // On an active object in a scene AddComponent would have run Awake by now; in a template it
    // must not.
    EXPECT_EQ(prefab->GetComponent<Linker>()->awakes, 0);
    Engine::RunFrames(2);
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_EQ(Object::FindObjectOfType<Linker>(true), nullptr); // not in any scene

    GameObject* copy = Object::Instantiate(prefab);
    EXPECT_EQ(copy->Name(), "Widget");
    EXPECT_EQ(copy->GetScene(), SceneManager::GetActiveScene());
    EXPECT_EQ(copy->GetComponent<Linker>()->self.Get(), copy);
    EXPECT_EQ(copy->GetComponent<Linker>()->awakes, 1);
    // Each object gets Awake and OnEnable together, the parent before its child. The Linker awakes
    // too but writes no label, so its own counter is checked instead.
    EXPECT_THAT(TakeJournal(), ElementsAre("Widget:Awake", "Widget:OnEnable", "Part:Awake", "Part:OnEnable"));
    EXPECT_EQ(Resources::Load<GameObject>("Prefabs/Missing"), nullptr);
}

TEST_F(InstantiateTest, ComponentOverloadReturnsTheCopysComponent)
{
    auto* original = GameObject::Create("A");
    auto* child = GameObject::Create("B", original->GetTransform());
    auto* pinger = child->AddComponent<Pinger>();
    // Given a component, Instantiate copies the object that holds it and returns the matching
    // component of the copy.
    Pinger* copy = Object::Instantiate(pinger);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pinger);
    // Only the component's own object is copied, not its parent.
    EXPECT_EQ(copy->GetGameObject()->Name(), "B");
    EXPECT_EQ(copy->GetTransform()->Parent(), nullptr);
    // A null original gives a null result. The type is spelled out because nullptr offers none to
    // deduce.
    EXPECT_EQ(Object::Instantiate<Pinger>(nullptr), nullptr);
}

TEST_F(InstantiateTest, PlacementUnderAParent)
{
    auto* original = GameObject::Create("O");
    original->GetTransform()->SetLocalPosition({1, 2, 3});
    auto* parent = GameObject::Create("P");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});

    // With true the copy keeps its world position: x stays 1, so under a parent at 10 the local x
    // becomes 1 - 10 = -9.
    GameObject* world = Object::Instantiate(original, parent->GetTransform(), true);
    EXPECT_EQ(world->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_NEAR(world->GetTransform()->Position().x, 1.f, 1e-5f);
    EXPECT_NEAR(world->GetTransform()->LocalPosition().x, -9.f, 1e-5f);

    // With false the copy keeps its local position: local x stays 1 and the world x becomes 10 + 1
    // = 11.
    GameObject* local = Object::Instantiate(original, parent->GetTransform(), false);
    EXPECT_NEAR(local->GetTransform()->LocalPosition().x, 1.f, 1e-5f);
    EXPECT_NEAR(local->GetTransform()->Position().x, 11.f, 1e-5f);

    // The given position and rotation replace those of the original, whose y was 2.
    GameObject* placed = Object::Instantiate(original, glm::vec3(0, 5, 0), QuatFromEuler({0, 90, 0}));
    EXPECT_NEAR(placed->GetTransform()->Position().y, 5.f, 1e-5f);
    // The tolerance is wider here because the angle goes through a quaternion and back, and is
    // measured in degrees.
    EXPECT_NEAR(placed->GetTransform()->EulerAngles().y, 90.f, 1e-3f);
}

TEST_F(InstantiateTest, UncopyableComponentStartsFresh)
{
    auto* original = GameObject::Create("U");
    *original->AddComponent<Unique>()->data = 42;
    GameObject* copy = Object::Instantiate(original);
    ASSERT_NE(copy->GetComponent<Unique>(), nullptr);
    EXPECT_EQ(*copy->GetComponent<Unique>()->data, 7);
}

TEST_F(InstantiateTest, ACopiedEventHearsNoneOfTheOriginalsListeners)
{
    auto* original = GameObject::Create("A");
    auto* announcer = original->AddComponent<Announcer>();
    announcer->loudness = 9;
    std::vector<int> heard;
    announcer->said.Add([&heard](int value) { heard.push_back(value); });
    auto* copy = Object::Instantiate(original)->GetComponent<Announcer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->loudness, 9);
    EXPECT_EQ(copy->said.Count(), 0u);
    // Nobody hears this 1. Had the copy kept the listener, the list would read 1, 2.
    copy->said.Invoke(1);
    announcer->said.Invoke(2);
    EXPECT_THAT(heard, ElementsAre(2));
}

TEST(EventTest, AMovedEventKeepsItsListenersAndACopyStartsWithNone)
{
    int calls = 0;
    Event<> original;
    const Event<>::Id id = original.Add([&calls] { ++calls; });
    // The copy is made before the move, while the original still has its listener; otherwise an
    // empty copy would prove nothing.
    Event<> copy(original);
    Event<> moved(std::move(original));
    copy.Invoke();
    moved.Invoke();
    // Only the moved event still has the listener, so two invocations make one call.
    EXPECT_EQ(calls, 1);
    // The id handed out by the original stays valid on the event it was moved into.
    EXPECT_TRUE(moved.Remove(id));
    EXPECT_NE(copy.Add([] {}), 0u);
}

TEST_F(InstantiateTest, InactiveOriginalGivesInactiveCopy)
{
    auto* original = GameObject::Create("I");
    // The recorder awakes here, on an active object. The later I:Awake therefore shows that the
    // copy does not take over having been awake.
    original->AddComponent<Recorder>();
    original->SetActive(false);
    TakeJournal();
    GameObject* copy = Object::Instantiate(original);
    // The inactive flag is copied, so Awake and OnEnable wait until the copy is activated.
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_THAT(TakeJournal(), IsEmpty());
    copy->SetActive(true);
    EXPECT_THAT(TakeJournal(), ElementsAre("I:Awake", "I:OnEnable"));
}

} // namespace
} // namespace engine::test
