#include "frame/DependancyContainer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace MinigameCommons {
namespace {

using engine::GameObject;

struct IFoo {
    virtual ~IFoo() = default;
    virtual int Id() const = 0;
};
// No test binds this type, so it stands for a service that cannot be found.
struct IBar {
    virtual ~IBar() = default;
};

// The engine log's warnings while it lives; forgiven misuse is reported there.
struct WarningLog {
    std::vector<std::string> lines;
    WarningLog()
    {
        // The sink holds this object's address, so the log must stay where it was built for as
        // long as it is installed.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view m) {
            if (level == engine::LogLevel::Warning) lines.emplace_back(m);
        });
    }
    // Puts back an empty sink, not the one that was set before, so two of these logs must not be
    // nested.
    ~WarningLog() { engine::Log::SetSink({}); }
};

// Shared by all probes and alive for the whole process, which is why SetUp clears it. Some tests
// clear it again to look at the later calls alone.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

// A scene component that records what the container does to it.
class Probe : public engine::Component, public IDependency, public IDependencyStartable {
public:
    std::string Label = "probe";
    IFoo* Foo = nullptr;
    int Disposals = 0;

    // Looks up its service before anything is recorded, then ties a subscription to the lifetime
    // it was given. The "sub" event therefore shows when the container ends that lifetime,
    // separately from the call to Dispose.
    void DependencyInitialize(IDependencyContainer* container, rx::CompositeDisposable* lifetime) override
    {
        Foo = container->GetService<IFoo>();
        Events().push_back("init " + Label);
        // Copied so that the callback does not need the component: a lifetime can end after its
        // object has been destroyed, as a later test shows.
        const std::string label = Label;
        lifetime->Add(rx::Disposable::Create([label] { Events().push_back("sub " + label); }));
    }
    void StopAllRoutines() override { Events().push_back("stop " + Label); }
    void Dispose() override
    {
        ++Disposals;
        Events().push_back("dispose " + Label);
    }
    void DependancyStart() override { Events().push_back("start " + Label); }
};

// Lists itself under two types. A test can then see one type already taken by another object while
// the other still goes to this provider.
class FooProvider : public engine::Component, public IFoo, public ITypeProvider {
public:
    int FooId = 0;
    int Id() const override { return FooId; }
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<IFoo>(this), ServiceRef::Of<FooProvider>(this)}; }
};

// A service that is no engine object. The tests bind local variables of this type by address, and
// the container hands back that same address.
class PlainFoo : public IFoo {
public:
    explicit PlainFoo(int id) : _id(id) {}
    int Id() const override { return _id; }

private:
    int _id;
};

class DependancyContainerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Events().clear();
    }

    static DependancyContainer* MakeContainer(const std::string& name, DependancyContainer* parent = nullptr)
    {
        auto* go = GameObject::Create(name);
        auto* c = go->AddComponent<DependancyContainer>();
        if (parent) {
            c->data.parent = parent;
            parent->data.children.emplace_back(c);
        }
        return c;
    }
    static Probe* MakeProbe(const std::string& label, engine::Transform* parent = nullptr)
    {
        auto* p = GameObject::Create(label, parent)->AddComponent<Probe>();
        p->Label = label;
        return p;
    }
    static FooProvider* MakeFoo(int id, engine::Transform* parent = nullptr)
    {
        auto* f = GameObject::Create("foo" + std::to_string(id), parent)->AddComponent<FooProvider>();
        f->FooId = id;
        return f;
    }
};

TEST_F(DependancyContainerTest, LookupTriesOwnBindingsThenTheParentChain)
{
    auto* root = MakeContainer("root");
    auto* middle = MakeContainer("middle", root);
    auto* leaf = MakeContainer("leaf", middle);
    PlainFoo rootFoo(1), leafFoo(3);
    root->Bind<IFoo>(&rootFoo);

    // Neither leaf nor middle has a binding yet, so the search climbs two levels to the root.
    EXPECT_EQ(leaf->GetService<IFoo>(), &rootFoo);
    leaf->Bind<IFoo>(&leafFoo);
    // A container's own binding hides that of its ancestors for itself; middle, above it, still
    // gets the root's.
    EXPECT_EQ(leaf->GetService<IFoo>(), &leafFoo);
    EXPECT_EQ(middle->GetService<IFoo>(), &rootFoo);
    // A type bound nowhere in the chain gives null, not an exception.
    EXPECT_EQ(leaf->GetService<IBar>(), nullptr);
    EXPECT_TRUE(root->IsRoot());
    EXPECT_FALSE(leaf->IsRoot());
}

TEST_F(DependancyContainerTest, FirstBindingWinsParametersThenProvidersThenAdoptedObjects)
{
    auto* root = MakeContainer("root");
    PlainFoo parameter(100);
    auto* prebuilt1 = MakeFoo(1);
    auto* prebuilt2 = MakeFoo(2);
    root->data.PreBuildProviders = {prebuilt1, prebuilt2};

    // As the scene loader does: parameters are bound before Load.
    EXPECT_TRUE(root->Bind<IFoo>(&parameter));
    EXPECT_FALSE(root->Bind<IFoo>(&parameter));
    root->Load();
    EXPECT_EQ(root->GetService<IFoo>()->Id(), 100);
    EXPECT_EQ(root->GetService<FooProvider>(), prebuilt1) << "pre-built providers bind in list order";
    EXPECT_EQ(root->GetService<DependancyContainer>(), root);

    auto* adoptedTree = GameObject::Create("adopted");
    MakeFoo(3, adoptedTree->GetTransform());
    root->Appropriate(adoptedTree);
    EXPECT_EQ(root->GetService<FooProvider>(), prebuilt1);

    auto* fresh = MakeContainer("fresh");
    auto* tree = GameObject::Create("tree");
    auto* first = MakeFoo(7, tree->GetTransform());
    auto* inner = MakeFoo(8, first->GetTransform());
    MakeFoo(9, tree->GetTransform());
    fresh->Load();
    fresh->Appropriate(tree);
    EXPECT_EQ(fresh->GetService<IFoo>(), static_cast<IFoo*>(first)) << "depth-first: first child before its child";
    (void)inner;
}

TEST_F(DependancyContainerTest, ComponentsPullServicesAndStartAfterEveryInitialisation)
{
    auto* root = MakeContainer("root");
    auto* child = MakeContainer("child", root);
    PlainFoo foo(5);
    root->Bind<IFoo>(&foo);
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    auto* c = MakeProbe("c");
    root->data.PreBuildDependancies = {a, b};
    root->data.PreBuildStartables = {a, b};
    child->data.PreBuildDependancies = {c};
    child->data.PreBuildStartables = {c};

    root->Load();
    root->DependancyStart();

    EXPECT_EQ(Events(), (std::vector<std::string>{"init a", "init b", "init c", "start a", "start b", "start c"}));
    EXPECT_EQ(c->Foo, &foo) << "a nested container sees the root's bindings";
}

// A component that makes objects through the container while it initialises (a run's manager
// creating its booster actors), more than the list of initialised components has room for.
class Spawner : public engine::Component, public IDependency {
public:
    const GameObject* Template = nullptr;
    // Calls back into the container while the container is still initialising this component, so
    // its list of initialised components grows in the middle of that work. A reference or iterator
    // into the list would not survive such growth.
    void DependencyInitialize(IDependencyContainer* container, rx::CompositeDisposable*) override
    {
        // Instantiate is not called through the interface, so the cast relies on the caller being
        // a DependancyContainer.
        auto* scene = static_cast<DependancyContainer*>(container);
        for (int i = 0; i < 40; ++i) scene->Instantiate(Template);
    }
    void StopAllRoutines() override {}
    void Dispose() override {}
};

TEST_F(DependancyContainerTest, AComponentThatAdoptsObjectsWhileItInitialisesIsInitialisedOnce)
{
    WarningLog log;
    DependancyContainer* root = MakeContainer("Root");
    auto* templateObject = GameObject::Create("ProbeTemplate");
    templateObject->SetActive(false);
    templateObject->AddComponent<Probe>();
    auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
    spawner->Template = templateObject;
    root->Load();
    root->Appropriate(spawner->GetGameObject());
    EXPECT_TRUE(root->IsInitiated(spawner));
    // The spawner itself and its 40 copies. A second entry for the spawner would make it 42.
    EXPECT_EQ(root->InitiatedCount(), 41u);
    // A repeated initialisation would have been logged as a warning. The message after << is
    // evaluated on failure alone, when there is a first line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// Before the scene has started, adopting an object just initialises it, and DependancyStart
// catches up later. After that point adoption does both steps at once, so late objects are not
// left unstarted.
TEST_F(DependancyContainerTest, AdoptedStartablesStartWithTheSceneOrAtOnce)
{
    auto* root = MakeContainer("root");
    root->Load();
    auto* before = MakeProbe("before");
    root->Appropriate(before->GetGameObject());
    EXPECT_EQ(Events(), (std::vector<std::string>{"init before"}));

    root->DependancyStart();
    auto* after = MakeProbe("after");
    root->Appropriate(after->GetGameObject());
    EXPECT_EQ(Events(), (std::vector<std::string>{"init before", "start before", "init after", "start after"}));
}

TEST_F(DependancyContainerTest, DisposeEndsEachLifetimeOnceComponentFirstThenChildren)
{
    auto* root = MakeContainer("root");
    auto* child = MakeContainer("child", root);
    auto* a = MakeProbe("a");
    auto* b = MakeProbe("b");
    auto* c = MakeProbe("c");
    root->data.PreBuildDependancies = {a, b};
    child->data.PreBuildDependancies = {c};
    root->Load();
    Events().clear();

    root->Dispose();

    EXPECT_EQ(Events(), (std::vector<std::string>{"dispose a", "sub a", "dispose b", "sub b", "stop a", "stop b",
                                                 "dispose c", "sub c", "stop c"}));
    EXPECT_EQ(root->InitiatedCount(), 0u);
    EXPECT_EQ(root->GetService<DependancyContainer>(), nullptr);
}

TEST_F(DependancyContainerTest, DestroyDisposesTheTreeAndKeepsOtherObjectsBindings)
{
    auto* root = MakeContainer("root");
    root->Load();
    auto* first = MakeFoo(1);
    auto* second = MakeFoo(2);
    // The probe sits below the second object, so the container has to search the whole tree it
    // destroys.
    auto* probe = MakeProbe("p", second->GetTransform());
    root->Appropriate(first->GetGameObject());
    root->Appropriate(second->GetGameObject());
    Events().clear();

    // The second object lists the same types as the first: only its own bindings may go.
    root->Destroy(second->GetGameObject());
    // Destroying a single tree stops the routines first, whereas Dispose on the container does so
    // last.
    EXPECT_EQ(Events(), (std::vector<std::string>{"stop p", "dispose p", "sub p"}));
    // Bindings are removed by the object they point to, not by type alone; otherwise the first
    // provider would lose its own here.
    EXPECT_EQ(root->GetService<IFoo>(), static_cast<IFoo*>(first));
    EXPECT_FALSE(root->IsInitiated(probe));

    // Gives the engine a frame to carry out the destruction before the container is disposed.
    engine::Engine::RunFrames(1);
    root->Dispose(); // must not touch the destroyed probe
    // Still the three events from above, so Dispose added nothing.
    EXPECT_EQ(Events().size(), 3u);

    auto* other = MakeContainer("other");
    auto* third = MakeFoo(3);
    other->Appropriate(third->GetGameObject());
    other->Destroy(third->GetGameObject());
    // This provider held the sole binding, so after its removal nothing answers for the type.
    EXPECT_EQ(other->GetService<IFoo>(), nullptr);
}

// Adopting an object again is tolerated: it is initialised once more with a warning, and each
// round has its own lifetime. Disposal must then end both lifetimes but call the component just
// once.
TEST_F(DependancyContainerTest, AdoptingTwiceInitialisesTwiceButDisposesOnce)
{
    auto* root = MakeContainer("root");
    root->Load();
    auto* p = MakeProbe("p");
    root->Appropriate(p->GetGameObject());
    {
        // The inner block limits the log to the second adoption, the one expected to warn.
        WarningLog warnings;
        root->Appropriate(p->GetGameObject());
        ASSERT_EQ(warnings.lines.size(), 1u);
        EXPECT_TRUE(warnings.lines[0].starts_with("FixMe: DependancyContainer: component initialised twice ("))
            << warnings.lines[0];
        EXPECT_NE(warnings.lines[0].find("DependancyContainer.cpp:"), std::string::npos) << "says where";
    }
    EXPECT_EQ(Events(), (std::vector<std::string>{"init p", "init p"}));
    Events().clear();

    root->Dispose();
    EXPECT_EQ(p->Disposals, 1);
    // Two subscriptions were added, one per initialisation, and both are released after the single
    // Dispose.
    EXPECT_EQ(Events(), (std::vector<std::string>{"dispose p", "sub p", "sub p", "stop p"}));
}

TEST_F(DependancyContainerTest, ObjectDestroyedBehindTheContainersBackIsLeftAlone)
{
    auto* root = MakeContainer("root");
    root->Load();
    auto* p = MakeProbe("p");
    root->Appropriate(p->GetGameObject());
    // Goes straight to the engine, so the container is not told and still lists the component.
    engine::Object::Destroy(p->GetGameObject());
    engine::Engine::RunFrames(1);
    Events().clear();

    root->Dispose();
    // The lifetime belongs to the container and still ends, releasing the subscription. Dispose
    // and the stop call are left out because the component no longer exists.
    EXPECT_EQ(Events(), (std::vector<std::string>{"sub p"}));
}

// A bound component destroyed while its binding stays: the container hands out null, never the
// freed object; a plain service bound beside it is unaffected.
TEST_F(DependancyContainerTest, ABoundComponentDestroyedReadsNullWhileOtherServicesStay)
{
    auto* root = MakeContainer("root");
    auto* leaf = MakeContainer("leaf", root);
    FooProvider* foo = MakeFoo(7);
    PlainFoo plain(2);
    leaf->Bind<FooProvider>(foo);
    leaf->Bind<IFoo>(foo); // bound under an interface that is not an engine object
    root->Bind<IFoo>(&plain);
    ASSERT_EQ(leaf->GetService<FooProvider>(), foo);
    ASSERT_EQ(leaf->GetService<IFoo>(), foo);
    engine::Object::Destroy(foo->GetGameObject());
    engine::Engine::RunFrames(1);
    EXPECT_EQ(leaf->GetService<FooProvider>(), nullptr);
    EXPECT_EQ(leaf->GetService<IFoo>(), nullptr);
    EXPECT_EQ(root->GetService<IFoo>(), &plain);
}

TEST_F(DependancyContainerTest, DisposingAComponentNeverInitialisedDoesNothing)
{
    auto* root = MakeContainer("root");
    root->Load();
    auto* p = MakeProbe("p");
    WarningLog warnings;
    // Forgiven with a warning: the probe was made but not adopted, so there is no lifetime to end
    // and the component is not called.
    root->DisposeDependancy(p);
    EXPECT_EQ(warnings.lines.size(), 1u);
    // The count check above does not stop the test when it fails, so an empty list must be ruled
    // out before reading its first line.
    EXPECT_TRUE(warnings.lines.empty() ||
                warnings.lines[0].starts_with("FixMe: DependancyContainer: disposing a component it never initialised"));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(p->Disposals, 0);
}

TEST_F(DependancyContainerTest, InstantiateCopiesWithTheTemplatesNameAndAdoptsTheCopy)
{
    auto* root = MakeContainer("root");
    root->Load();
    root->DependancyStart();
    auto* templateProbe = MakeProbe("Enemy");
    templateProbe->GetGameObject()->SetActive(false);

    GameObject* copy = root->Instantiate(templateProbe->GetGameObject());
    ASSERT_NE(copy, nullptr);
    // The copy takes the template's name without any suffix.
    EXPECT_EQ(copy->Name(), "Enemy");
    EXPECT_TRUE(root->IsInitiated(copy->GetComponent<Probe>()));
    // The scene has already started, so the copy is initialised and started within the call. Its
    // label came over from the template.
    EXPECT_EQ(Events(), (std::vector<std::string>{"init Enemy", "start Enemy"}));

    EXPECT_EQ(root->Instantiate(templateProbe->GetGameObject(), "Named")->Name(), "Named");

    auto* parent = GameObject::Create("parent");
    parent->GetTransform()->SetPosition({10.f, 0.f, 0.f});
    // The position is local to the parent: 1 under a parent at 10 gives a world x of 11. The
    // quaternion has w first, so this one is no rotation.
    GameObject* placed = root->Instantiate(templateProbe->GetGameObject(), parent->GetTransform(),
                                           glm::vec3(1.f, 2.f, 3.f), glm::quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_EQ(placed->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_FLOAT_EQ(placed->GetTransform()->Position().x, 11.f);

    // Given a component, it copies the whole object and returns the matching component of the
    // copy.
    Probe* probeCopy = root->Instantiate(templateProbe);
    EXPECT_NE(probeCopy, templateProbe);
    EXPECT_EQ(probeCopy->Label, "Enemy");
    // The type is spelled out because it cannot be deduced from nullptr.
    EXPECT_EQ(root->Instantiate<Probe>(nullptr), nullptr);
}

TEST_F(DependancyContainerTest, InstatiateLoadsATemplateByResourcePath)
{
    // The path stands for a function that fills a new object, so no asset file is needed.
    engine::Resources::RegisterPrefab("Prefabs/Test/ProbePrefab", [](GameObject& go) { go.AddComponent<Probe>(); });
    auto* root = MakeContainer("root");
    root->Load();
    GameObject* copy = root->Instatiate("Prefabs/Test/ProbePrefab");
    ASSERT_NE(copy, nullptr);
    // The name is the last part of the path.
    EXPECT_EQ(copy->Name(), "ProbePrefab");
    EXPECT_EQ(root->InitiatedCount(), 1u);
    // An unregistered path gives null instead of an empty object.
    EXPECT_EQ(root->Instatiate("Prefabs/Test/Missing"), nullptr);
}

TEST_F(DependancyContainerTest, FullTransformNameListsTheAncestors)
{
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->GetTransform());
    auto* c = GameObject::Create("c", b->GetTransform());
    EXPECT_EQ(DependancyContainer::GetFullTransformName(c->GetTransform()), "/a/b/c");
    // No transform gives empty text, not a lone slash.
    EXPECT_EQ(DependancyContainer::GetFullTransformName(nullptr), "");
}

TEST_F(DependancyContainerTest, RebuildFillsThePreBuiltListsLeavingOutMarkedAndNestedTrees)
{
    struct Ignored : Probe, IgnoreRebuildDependanciesAttribute {};
    auto* sceneRoot = GameObject::Create("scene");
    auto* root = sceneRoot->AddComponent<DependancyContainer>();
    auto* a = MakeProbe("a", sceneRoot->GetTransform());
    GameObject::Create("ignored", sceneRoot->GetTransform())->AddComponent<Ignored>();
    auto* nestedGo = GameObject::Create("nested", sceneRoot->GetTransform());
    auto* nested = nestedGo->AddComponent<DependancyContainer>();
    nested->data.parent = root;
    root->data.children.emplace_back(nested);
    MakeProbe("inNested", nestedGo->GetTransform());
    auto* foo = MakeFoo(1, sceneRoot->GetTransform());

    GameObject* roots[] = {sceneRoot};
    root->RebuildDependancies(roots);

    ASSERT_EQ(root->data.PreBuildDependancies.size(), 1u);
    EXPECT_EQ(root->data.PreBuildDependancies[0].Get(), a);
    EXPECT_EQ(root->data.PreBuildStartables.size(), 1u);
    ASSERT_EQ(root->data.PreBuildProviders.size(), 1u);
    EXPECT_EQ(root->data.PreBuildProviders[0].Get(), foo);

    const IgnoreRebuildDependanciesAttribute marker;
    const Attribute plain;
    const Attribute* marked[] = {&plain, &marker};
    const Attribute* unmarked[] = {&plain};
    EXPECT_TRUE(DependancyContainer::IsIgnoreRebuildDependanciesAttribute(marked));
    EXPECT_FALSE(DependancyContainer::IsIgnoreRebuildDependanciesAttribute(unmarked));
}

// Counts its ticks and can, once, have a list of tickers disposed from inside its own Tick, which
// changes the registry while it is being walked.
class Ticker : public engine::Component, public IDependency, public ITickable {
public:
    std::vector<Ticker*>* RemoveOnTick = nullptr;
    DependancyContainer* Owner = nullptr;
    int Ticks = 0;
    void DependencyInitialize(IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override {}
    void Dispose() override {}
    void Tick() override
    {
        ++Ticks;
        if (RemoveOnTick)
            for (Ticker* t : *RemoveOnTick) Owner->DisposeDependancy(t);
        // Cleared so that the removal happens in one pass; the list belongs to the test and is not
        // needed afterwards.
        RemoveOnTick = nullptr;
    }
};

TEST_F(DependancyContainerTest, TickRegistryTicksEachFrameAndSurvivesRemovalDuringThePass)
{
    auto* root = MakeContainer("root");
    root->Load();
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 3; ++i) {
        auto* t = GameObject::Create("t" + std::to_string(i))->AddComponent<Ticker>();
        // Adoption is enough to have a component ticked; DependancyStart is not called in this
        // test.
        root->Appropriate(t->GetGameObject());
        tickers.push_back(t);
    }
    engine::Engine::RunFrames(1);
    for (Ticker* t : tickers) EXPECT_EQ(t->Ticks, 1);

    // The first ticker removes itself while the pass runs: the others must still tick.
    std::vector<Ticker*> self{tickers[0]};
    tickers[0]->RemoveOnTick = &self;
    tickers[0]->Owner = root;
    engine::Engine::RunFrames(1);
    // Its second tick is the one in which it removed itself.
    EXPECT_EQ(tickers[0]->Ticks, 2);
    // The neighbour most at risk: if removal shifted the entries during the pass, the walk would
    // step over this one and leave it at 1.
    EXPECT_EQ(tickers[1]->Ticks, 2);
    EXPECT_EQ(tickers[2]->Ticks, 2);
    // Three were registered and one was removed.
    EXPECT_EQ(root->GetTickableManager()->TickableCount(), 2u);
}

} // namespace
} // namespace MinigameCommons
