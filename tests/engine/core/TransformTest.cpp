// Transform maths: local and world placement, Euler angles, re-parenting, sibling order.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

// Tolerance for each component, applied to degrees as well as to positions, directions and scales.
constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b)
{
    // The comparison is strict and must hold for all three components, so a NaN in one of them
    // fails the check instead of slipping through.
    if (glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(kEps)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class TransformTest : public wnx::test::EngineTest {
protected:
    Transform* Make(const char* name, Transform* parent = nullptr)
    {
        return GameObject::Create(name, parent)->GetTransform();
    }
};

TEST_F(TransformTest, EulerAnglesRoundTrip)
{
    // Euler angles apply about Z, then X, then Y: yaw 90 turns forward (+Z) into +X, pitch 90
    // turns it down, roll 90 turns +X into +Y.
    EXPECT_TRUE(Near(QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}));
    // Positive pitch lowers the nose: forward (+Z) ends up at -Y, not +Y.
    EXPECT_TRUE(Near(QuatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}));
    EXPECT_TRUE(Near(QuatFromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0}));
    // The angles stay in 0 to 360 and away from pitch 90, because the loop also compares the
    // angles themselves. 350 has to come back as 350, not as -10.
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 270}, {80, 190, 5}, {0, 0, 359}};
    for (const auto& e : cases) {
        const glm::vec3 back = EulerFromQuat(QuatFromEuler(e));
        EXPECT_TRUE(Near(QuatFromEuler(back) * glm::vec3(1, 2, 3), QuatFromEuler(e) * glm::vec3(1, 2, 3)));
        EXPECT_TRUE(Near(back, e)) << "for " << e.x << ", " << e.y << ", " << e.z;
    }
    // Gimbal lock still gives an equivalent rotation.
    const glm::vec3 locked = EulerFromQuat(QuatFromEuler({90, 30, 20}));
    // At pitch 90, yaw and roll turn about the same axis, so many angle triples describe one
    // rotation. Only the rotated vector is compared here, not the angles.
    EXPECT_TRUE(Near(QuatFromEuler(locked) * glm::vec3(1, 2, 3), QuatFromEuler({90, 30, 20}) * glm::vec3(1, 2, 3)));
}

TEST_F(TransformTest, WorldFollowsParentsAndConvertsPoints)
{
    Transform* parent = Make("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Make("child", parent);
    child->SetLocalPosition({0, 0, 1});

    // The child's (0, 0, 1) is scaled to (0, 0, 2), turned by yaw 90 to (2, 0, 0), then moved by
    // the parent's (10, 0, 0).
    EXPECT_TRUE(Near(child->Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(child->Forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(parent->TransformPoint({0, 0, 1}), {12, 0, 0}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint({12, 0, 0}), {0, 0, 1}));
    // A direction takes the rotation only and keeps its length; a vector takes the scale too,
    // giving 2. Neither adds the parent's position.
    EXPECT_TRUE(Near(parent->TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(parent->TransformVector({0, 0, 1}), {2, 0, 0}));

    // Moving the parent moves the cached child.
    parent->SetLocalPosition({0, 5, 0});
    EXPECT_TRUE(Near(child->Position(), {2, 5, 0}));
    child->SetPosition({0, 5, 4});
    // The world offset from the parent is (0, 0, 4). Undoing yaw 90 gives (-4, 0, 0), and undoing
    // the scale of 2 halves it.
    EXPECT_TRUE(Near(child->LocalPosition(), {-2, 0, 0}));
    child->SetRotation(QuatFromEuler({0, 0, 0}));
    // To cancel the parent's yaw of 90 the child needs a local yaw of -90, which is reported as
    // 270.
    EXPECT_TRUE(Near(child->LocalEulerAngles(), {0, 270, 0}));
    EXPECT_TRUE(Near(child->EulerAngles(), {0, 0, 0}));
}

TEST_F(TransformTest, ReparentingKeepsOrDropsWorldPlacement)
{
    struct Case {
        bool worldPositionStays;
        glm::vec3 localPosition, worldPosition, localScale;
    };
    // Keeping the world placement: (2, 3, 0) minus (4, 6, 0) is (-2, -3, 0), halved by the
    // target's scale. Dropping it: the local (2, 3, 0) is kept, so the world position is twice
    // that plus (4, 6, 0), or (8, 12, 0).
    const Case cases[] = {
        {true, {-1, -1.5f, 0}, {2, 3, 0}, {0.5f, 0.5f, 0.5f}},
        {false, {2, 3, 0}, {8, 12, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays);
        Transform* target = Make("target");
        target->SetLocalPosition({4, 6, 0});
        target->SetLocalScale({2, 2, 2});
        Transform* t = Make("moved");
        t->SetLocalPosition({2, 3, 0});
        t->SetParent(target, c.worldPositionStays);
        EXPECT_EQ(t->Parent(), target);
        EXPECT_TRUE(Near(t->LocalPosition(), c.localPosition));
        EXPECT_TRUE(Near(t->Position(), c.worldPosition));
        EXPECT_TRUE(Near(t->LocalScale(), c.localScale));
        // Detaching with the world position kept must not move the object, whichever way it was
        // attached.
        t->SetParent(nullptr, true);
        EXPECT_EQ(t->Parent(), nullptr);
        EXPECT_TRUE(Near(t->Position(), c.worldPosition));
    }
}

TEST_F(TransformTest, RotatedParentKeepsWorldRotationOnReparent)
{
    Transform* parent = Make("parent");
    parent->SetLocalEulerAngles({0, 0, 90});
    Transform* t = Make("t");
    t->SetLocalEulerAngles({0, 45, 0});
    const glm::vec3 forward = t->Forward();
    // The second argument is left out; the check below relies on its default keeping the world
    // placement.
    t->SetParent(parent);
    EXPECT_TRUE(Near(t->Forward(), forward));
    EXPECT_TRUE(Near(parent->TransformDirection(t->LocalRotation() * glm::vec3(0, 0, 1)), forward));
}

TEST_F(TransformTest, HierarchyOrderFindAndCycles)
{
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* c = Make("c", root);
    EXPECT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    // An index past the end means last place: c, a, b becomes c, b, a, which leaves b at 1.
    a->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(b->GetSiblingIndex(), 1);

    Transform* deep = Make("deep", b);
    EXPECT_EQ(root->Find("b/deep"), deep);
    EXPECT_EQ(root->Find("b/none"), nullptr);
    EXPECT_EQ(root->Find("deep"), nullptr); // direct children only
    EXPECT_EQ(deep->Root(), root);
    EXPECT_TRUE(deep->IsChildOf(root));

    int errors = 0;
    Log::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    root->SetParent(deep); // a cycle: refused
    // The refused call leaves root without a parent, so it still counts as a scene root in the
    // sibling checks below.
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(errors, 1);

    // Scene roots have sibling order too.
    Transform* other = Make("other");
    EXPECT_EQ(other->GetSiblingIndex(), 1);
    other->SetAsFirstSibling();
    EXPECT_EQ(other->GetGameObject()->GetScene()->GetRoot(0), other->GetGameObject());
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates)
{
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* go = GameObject::Create("go");
    go->GetTransform()->SetParent(parent->GetTransform());
    // The object's own flag is untouched by the move. Only the state in the hierarchy depends on
    // the parent, so leaving the parent is enough to make the object active again.
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_FALSE(go->ActiveInHierarchy());
    go->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(go->ActiveInHierarchy());
}

} // namespace
} // namespace engine::test
