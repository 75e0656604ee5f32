#include "frame/ContainerHandle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "frame/DependancyContainer.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MinigameCommons {
namespace {

using engine::GameObject;

struct IScore {
    virtual ~IScore() = default;
    virtual int Value() const = 0;
};

class ScoreProvider : public engine::Component, public IScore, public ITypeProvider {
public:
    int Points = 7;
    int Value() const override { return Points; }
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<IScore>(this)}; }
};

// A component that keeps what it was initialised with, the way scene components do, and goes
// on using it from later frames (a routine, a contact, a timer).
class Keeper : public engine::Component, public IDependency {
public:
    ContainerHandle Handle;
    int Ticks = 0;

    void DependencyInitialize(IDependencyContainer* container, rx::CompositeDisposable* lifetime) override
    {
        Handle = ContainerHandle(container, lifetime);
    }
    void StopAllRoutines() override {}
    void Dispose() override {}

    // What a late callback does: a subscription on its lifetime, a service from its container.
    void LateWork()
    {
        Handle.Add(rx::Disposable::Create([this] { ++Ticks; }));
        if (IScore* score = Handle.Get<IScore>()) Ticks += score->Value();
    }
};

class ContainerHandleTest : public wnx::test::EngineTest {
protected:
    struct Scene {
        DependancyContainer* container = nullptr;
        Keeper* keeper = nullptr;
    };
    static Scene MakeScene()
    {
        Scene scene;
        auto* root = GameObject::Create("root");
        scene.container = root->AddComponent<DependancyContainer>();
        auto* keeperObject = GameObject::Create("keeper");
        scene.keeper = keeperObject->AddComponent<Keeper>();
        GameObject::Create("score", root->GetTransform())->AddComponent<ScoreProvider>();
        scene.container->Appropriate(root);
        scene.container->Appropriate(keeperObject);
        return scene;
    }
};

TEST_F(ContainerHandleTest, ReachesTheContainerItsServicesAndTheLifetimeWhileTheyLive)
{
    Scene scene = MakeScene();
    const ContainerHandle& handle = scene.keeper->Handle;

    EXPECT_EQ(handle.Container(), scene.container);
    ASSERT_NE(handle.Get<IScore>(), nullptr);
    EXPECT_EQ(handle.Get<IScore>()->Value(), 7);
    ASSERT_NE(handle.Lifetime(), nullptr);
    EXPECT_FALSE(handle.LifetimeEnded());

    // Added to the lifetime: it runs when the component is disposed, not before.
    int disposed = 0;
    handle.Add(rx::Disposable::Create([&] { ++disposed; }));
    EXPECT_EQ(disposed, 0);
    scene.container->DisposeObject(scene.keeper->GetGameObject());
    EXPECT_EQ(disposed, 1);
    EXPECT_TRUE(handle.LifetimeEnded());
    // The container stays, and so do its services.
    EXPECT_EQ(handle.Container(), scene.container);
    EXPECT_NE(handle.Get<IScore>(), nullptr);
}

// The fault this handle exists for: a scene's objects run on after its container has been
// disposed and destroyed. With the container and lifetime kept as raw pointers, this late work
// read freed memory (the sanitizer build reports it); through the handle it reads null.
TEST_F(ContainerHandleTest, AComponentThatOutlivesItsContainerReadsNull)
{
    Scene scene = MakeScene();
    const ContainerHandle& handle = scene.keeper->Handle;

    scene.container->Dispose();
    // A disposed container lets go of the lifetimes it handed out at once.
    EXPECT_EQ(handle.Lifetime(), nullptr);
    EXPECT_TRUE(handle.LifetimeEnded());

    engine::Object::Destroy(scene.container->GetGameObject());
    Frames(1);
    ASSERT_TRUE(scene.keeper);
    EXPECT_EQ(handle.Container(), nullptr);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.Get<IScore>(), nullptr);

    // What is added to an ended lifetime is disposed at once, not left to call into the dead.
    scene.keeper->LateWork();
    EXPECT_EQ(scene.keeper->Ticks, 1);
}

TEST_F(ContainerHandleTest, ALifetimeTheContainerDidNotHandOutReadsEndedAndIsLogged)
{
    std::vector<std::string> warnings;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Warning) warnings.emplace_back(m);
    });
    auto* container = GameObject::Create("root")->AddComponent<DependancyContainer>();
    rx::CompositeDisposable foreign;
    ContainerHandle handle(container, &foreign);
    engine::Log::SetSink({});

    EXPECT_EQ(handle.Container(), container);
    EXPECT_EQ(handle.Lifetime(), nullptr);
    EXPECT_TRUE(handle.LifetimeEnded());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("ContainerHandle"), std::string::npos);

    // A handle never given anything reads null everywhere.
    const ContainerHandle empty;
    EXPECT_EQ(empty.Container(), nullptr);
    EXPECT_EQ(empty.Get<IScore>(), nullptr);
    EXPECT_TRUE(empty.LifetimeEnded());
}

// A component copied with Instantiate is initialised again by the container that adopts the
// copy; the handle it holds is the copy's own, not the original's.
TEST_F(ContainerHandleTest, AnAdoptedCopyHoldsItsOwnLifetime)
{
    Scene scene = MakeScene();
    GameObject* copy = scene.container->Instantiate(scene.keeper->GetGameObject());
    ASSERT_NE(copy, nullptr);
    Keeper* copied = copy->GetComponent<Keeper>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->Handle.Lifetime(), nullptr);
    EXPECT_NE(copied->Handle.Lifetime(), scene.keeper->Handle.Lifetime());

    scene.container->Destroy(copy);
    EXPECT_TRUE(copied->Handle.LifetimeEnded());
    EXPECT_FALSE(scene.keeper->Handle.LifetimeEnded());
}

} // namespace
} // namespace MinigameCommons
