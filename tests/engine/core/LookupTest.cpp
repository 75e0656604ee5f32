// Component look-ups on an object, its children and parents, by class and by interface.

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

struct IMarker {
    virtual ~IMarker() = default;
    virtual const char* Label() const = 0;
};

// IMarker is a second base that knows nothing of Component, so a look-up by interface has to cross
// from one base to the other. The label pointer is not copied: the text must outlive the
// component, as the literals used here do.
struct Tagged : Component, IMarker {
    explicit Tagged(const char* l = "") : label(l) {}
    const char* Label() const override { return label; }
    const char* label;
};

// No object is ever given one, so asking for it shows the result of a look-up that finds nothing.
struct Other : Component {};

class Lookup : public wnx::test::EngineTest {
protected:
    // root(A) ─ a1(B) ─ a1x(C)
    //        └ a2 [inactive] ─ a2x(D)
    //        └ a3(E)
    void SetUp() override
    {
        EngineTest::SetUp();
        root = GameObject::Create("root");
        root->AddComponent<Tagged>("A");
        a1 = GameObject::Create("a1", root->GetTransform());
        a1->AddComponent<Tagged>("B");
        GameObject::Create("a1x", a1->GetTransform())->AddComponent<Tagged>("C");
        a2 = GameObject::Create("a2", root->GetTransform());
        GameObject::Create("a2x", a2->GetTransform())->AddComponent<Tagged>("D");
        // Only a2 is switched off. a2x keeps its own active flag and is hidden by its parent
        // alone, which makes D the marker that tells the two kinds of look-up apart.
        a2->SetActive(false);
        a3 = GameObject::Create("a3", root->GetTransform());
        a3->AddComponent<Tagged>("E");
    }

    // Comparing labels instead of pointers lets a failed match print readable text, and keeps the
    // order of the result.
    static std::vector<std::string> Labels(const std::vector<IMarker*>& markers)
    {
        std::vector<std::string> out;
        for (auto* m : markers) out.emplace_back(m->Label());
        return out;
    }

    GameObject *root = nullptr, *a1 = nullptr, *a2 = nullptr, *a3 = nullptr;
};

TEST_F(Lookup, InterfaceIsFoundOnTheObject)
{
    EXPECT_STREQ(root->GetComponent<IMarker>()->Label(), "A");
    EXPECT_EQ(root->GetComponent<Other>(), nullptr);
    // A second component of the same type on one object: both are returned, in the order they were
    // added.
    root->AddComponent<Tagged>("A2");
    EXPECT_THAT(Labels(root->GetComponents<IMarker>()), ElementsAre("A", "A2"));
    // Nothing in the set-up adds a Transform; it comes with the object.
    EXPECT_NE(root->GetComponent<Transform>(), nullptr);
}

TEST_F(Lookup, ChildrenDepthFirstSelfFirstWithOrWithoutInactive)
{
    // C comes before E because a1's subtree is finished before its sibling a3 is visited. With
    // inactive objects included, D takes its place between them, as a2 stands between a1 and a3.
    EXPECT_THAT(Labels(root->GetComponentsInChildren<IMarker>()), ElementsAre("A", "B", "C", "E"));
    EXPECT_THAT(Labels(root->GetComponentsInChildren<IMarker>(true)), ElementsAre("A", "B", "C", "D", "E"));
    // a2 carries no marker itself, so the only candidate is D below it, and starting the search at
    // an inactive object does not make that one count.
    EXPECT_EQ(a2->GetComponentInChildren<IMarker>(), nullptr);
    EXPECT_STREQ(a2->GetComponentInChildren<IMarker>(true)->Label(), "D");
    EXPECT_STREQ(root->GetComponentInChildren<IMarker>()->Label(), "A");
}

TEST_F(Lookup, ParentsFromSelfUpwards)
{
    Transform* a1x = a1->GetTransform()->Find("a1x");
    ASSERT_NE(a1x, nullptr);
    EXPECT_STREQ(a1x->GetComponentInParent<IMarker>()->Label(), "C");
    a1x->GetGameObject()->GetComponent<Tagged>()->SetEnabled(false); // disabled still counts
    EXPECT_STREQ(a1x->GetComponentInParent<IMarker>()->Label(), "C");
    // A path with a slash goes down one level per part, and it reaches a2x although a2 is
    // inactive.
    Transform* a2x = root->GetTransform()->Find("a2/a2x");
    ASSERT_NE(a2x, nullptr);
    // An inactive object is skipped unless asked for; its active ancestor is found.
    EXPECT_STREQ(a2x->GetComponentInParent<IMarker>()->Label(), "A");
    EXPECT_STREQ(a2x->GetComponentInParent<IMarker>(true)->Label(), "D");
    // The climb passes the root without a match and ends in null.
    EXPECT_EQ(a1x->GetComponentInParent<Other>(), nullptr);
}

TEST_F(Lookup, FindAcrossScenes)
{
    EXPECT_STREQ(Object::FindObjectOfType<IMarker>()->Label(), "A");
    // Five markers exist and D is inactive, so four are found, and five when inactive ones are
    // asked for.
    EXPECT_EQ(Object::FindObjectsOfType<IMarker>().size(), 4u);
    EXPECT_EQ(Object::FindObjectsOfType<IMarker>(true).size(), 5u);
    EXPECT_EQ(GameObject::Find("a3"), a3);
    EXPECT_EQ(GameObject::Find("a2x"), nullptr); // inactive
    Object::DontDestroyOnLoad(a3); // a child: its root moves
    EXPECT_EQ(root->GetScene(), SceneManager::PersistentScene());
    // Still four after the move: objects in the persistent scene are searched too, and none is
    // counted twice.
    EXPECT_EQ(Object::FindObjectsOfType<IMarker>().size(), 4u);
}

} // namespace
} // namespace engine::test
