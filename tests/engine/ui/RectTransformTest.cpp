// Rect transforms: anchors, pivot, sizes, parent resizes, conversions and copies.

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Checks how anchors, pivot, size delta and anchored position together give a rect and a local
// position. The fixture has a 400 x 200 parent and a child with default settings, and the expected
// numbers are worked out from the parent's edges. The tests write one set of values and read the
// others straight back without running a frame, so the results must be up to date at once. The
// anchored position is what survives a parent resize or a copy, while a direct move or a reparent
// that keeps the world placement changes it.
class RectTransformTest : public wnx::test::EngineTest {
protected:
    static RectTransform* Make(const char* name, Transform* parent = nullptr)
    {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }

    void SetUp() override
    {
        EngineTest::SetUp();
        parent = Make("Parent");
        // With a centred pivot the parent spans x from -200 to 200 and y from -100 to 100.
        parent->SetSizeDelta({400.f, 200.f});
        child = Make("Child", parent);
    }

    RectTransform* parent = nullptr;
    RectTransform* child = nullptr;
};

TEST_F(RectTransformTest, ReplacesTheTransformWithUnityDefaults)
{
    // Adding a RectTransform takes the place of the object's transform, so both calls must give
    // the same pointer.
    EXPECT_EQ(parent->GetGameObject()->GetTransform(), parent);
    EXPECT_EQ(child->Parent(), parent);
    // A rect is x, y, width and height measured from its own pivot: 100 x 100 around a centred
    // pivot starts at -50.
    EXPECT_EQ(child->GetRect(), Rect(-50.f, -50.f, 100.f, 100.f));
    EXPECT_EQ(child->AnchoredPosition(), glm::vec2(0.f));
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveRectAndPlacement)
{
    // The first five values are inputs. The rect is relative to the child's own pivot, and local
    // is that pivot's place relative to the parent's pivot.
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;
        glm::vec2 local;
    };
    // Size is the anchor span plus the size delta: stretched over 400 with -20 gives 380. Position
    // is the anchor point plus the anchored position: the top-left corner (-200, 100) plus (5, -5)
    // gives (-195, 95).
    const Case cases[] = {
        // Centred, fixed size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10.f, 20.f}, {50.f, 30.f}, {-25.f, -15.f, 50.f, 30.f}, {10.f, 20.f}},
        // Stretched over the parent, inset 10 on each side.
        {{0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -20.f}, {-190.f, -90.f, 380.f, 180.f}, {0.f, 0.f}},
        // Top-left corner, pivot top-left.
        {{0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {5.f, -5.f}, {60.f, 40.f}, {0.f, -40.f, 60.f, 40.f}, {-195.f, 95.f}},
        // Stretched horizontally along the bottom edge.
        {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 8.f}, {0.f, 50.f}, {-200.f, 0.f, 400.f, 50.f}, {0.f, -92.f}},
    };
    for (const Case& c : cases) {
        // One child serves all the cases, so each case overwrites every input and nothing carries
        // over from the one before.
        child->SetAnchors(c.anchorMin, c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchored);
        EXPECT_EQ(child->GetRect(), c.rect);
        EXPECT_EQ(glm::vec2(child->LocalPosition()), c.local);
        EXPECT_EQ(child->AnchoredPosition(), c.anchored);
    }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionsAndStretches)
{
    child->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    child->SetSizeDelta({-20.f, -20.f});
    RectTransform* grandchild = Make("Grandchild", child);
    // Both anchors sit on the child's top-right corner, so the grandchild has to follow that
    // corner when the child stretches.
    grandchild->SetAnchors({1.f, 1.f}, {1.f, 1.f});
    grandchild->SetAnchoredPosition({-5.f, -5.f});

    // One resize passes through two levels: the child becomes 780 x 380, its corner moves to (390,
    // 190), and 5 in from there is (385, 185).
    parent->SetSizeDelta({800.f, 400.f});
    EXPECT_EQ(child->GetRect().Size(), glm::vec2(780.f, 380.f));
    // Still 5 units in from the child's top-right corner.
    EXPECT_EQ(glm::vec2(grandchild->LocalPosition()), glm::vec2(385.f, 185.f));
    EXPECT_EQ(grandchild->AnchoredPosition(), glm::vec2(-5.f, -5.f));
}

TEST_F(RectTransformTest, DirectLocalPositionWritesMoveTheAnchoredPosition)
{
    child->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    // The anchor is the parent's bottom-left corner at (-200, -100), so local (-150, -50) is 50
    // away from it on both axes.
    child->SetLocalPosition({-150.f, -50.f, 0.f});
    EXPECT_EQ(child->AnchoredPosition(), glm::vec2(50.f, 50.f));
    // The parent is at the world origin, so this is also local (0, 0), which lies (200, 100) from
    // the anchor.
    child->SetPosition({0.f, 0.f, 0.f});
    EXPECT_EQ(child->AnchoredPosition(), glm::vec2(200.f, 100.f));
    // The corner moves to (-100, -100) while the anchored position stays, so the local position
    // becomes (100, 0).
    parent->SetSizeDelta({200.f, 200.f});
    EXPECT_EQ(child->AnchoredPosition(), glm::vec2(200.f, 100.f));
    EXPECT_EQ(glm::vec2(child->LocalPosition()), glm::vec2(100.f, 0.f));
}

TEST_F(RectTransformTest, OffsetsSizeWithAnchorsAndParentEdges)
{
    child->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    child->SetOffsetMin({10.f, 20.f});
    child->SetOffsetMax({-30.f, -40.f});
    // Offsets are measured from the lower-left and upper-right anchors: 400 - 10 - 30 = 360 wide
    // and 200 - 20 - 40 = 140 high.
    EXPECT_EQ(child->GetRect().Size(), glm::vec2(360.f, 140.f));
    EXPECT_EQ(child->OffsetMin(), glm::vec2(10.f, 20.f));
    EXPECT_EQ(child->OffsetMax(), glm::vec2(-30.f, -40.f));

    // The anchors still span the parent's 400, so a width of 100 needs a size delta of -300.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100.f);
    EXPECT_FLOAT_EQ(child->GetRect().width, 100.f);

    child->SetPivot({0.5f, 0.5f});
    // This call moves the vertical anchors too: they leave the stretched setup for the parent's
    // top edge, as the next check shows.
    child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10.f, 50.f);
    EXPECT_EQ(child->AnchorMin().y, 1.f);
    // Top edge 10 below the parent's top (at y = 100).
    glm::vec3 corners[4];
    child->GetLocalCorners(corners);
    // Corners run from bottom-left to top-left to top-right, so index 1 is on the top edge: 100 -
    // 10 = 90.
    EXPECT_FLOAT_EQ(child->LocalPosition().y + corners[1].y, 90.f);
}

TEST_F(RectTransformTest, WorldCornersFollowScaleAndRotation)
{
    parent->SetPosition({100.f, 100.f, 0.f});
    parent->SetLocalScale({2.f, 2.f, 1.f});
    child->SetSizeDelta({10.f, 20.f});
    glm::vec3 c[4];
    child->GetWorldCorners(c);
    // Scale 2 makes the 10 x 20 child 20 x 40 in world space, centred on (100, 100).
    EXPECT_EQ(c[0], glm::vec3(90.f, 80.f, 0.f));
    EXPECT_EQ(c[2], glm::vec3(110.f, 120.f, 0.f));
    child->SetLocalEulerAngles({0.f, 0.f, 90.f});
    child->GetWorldCorners(c);
    // The local corner (-5, -10) turns into (10, -5), doubles to (20, -10) and lands at (120, 90).
    EXPECT_NEAR(c[0].x, 120.f, 1e-3f); // bottom-left turned to the right
    EXPECT_NEAR(c[0].y, 90.f, 1e-3f);
    glm::vec2 local;
    // With no camera the point is used as a world position. It lies 10 above the centre; halving
    // for scale and turning back gives (5, 0).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, {100.f, 110.f}, nullptr, local));
    EXPECT_NEAR(local.x, 5.f, 1e-3f);
    EXPECT_NEAR(local.y, 0.f, 1e-3f);
    // The turned child reaches from y 90 to 110, so this point is on its edge and still counts as
    // inside, while 125 is beyond it.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*child, {100.f, 110.f}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*child, {100.f, 125.f}));
}

TEST_F(RectTransformTest, ReparentingAndCopiesKeepTheirPlacement)
{
    RectTransform* other = Make("Other");
    other->SetSizeDelta({1000.f, 1000.f});
    other->SetPosition({50.f, 0.f, 0.f});
    child->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    child->SetAnchoredPosition({30.f, 40.f});
    // Keeping the local placement keeps the anchored position.
    child->SetParent(other, false);
    EXPECT_EQ(child->AnchoredPosition(), glm::vec2(30.f, 40.f));
    // The anchor is now the corner of the 1000 x 1000 rect at (-500, -500); adding (30, 40) gives
    // (-470, -460).
    EXPECT_EQ(glm::vec2(child->LocalPosition()), glm::vec2(-470.f, -460.f));
    // Keeping the world placement moves the anchored position instead.
    const glm::vec3 world = child->Position();
    child->SetParent(parent, true);
    EXPECT_EQ(child->Position(), world);
    // The world position is (50 - 470, -460) = (-420, -460). Measured from the first parent's
    // corner at (-200, -100), that is (-220, -360).
    EXPECT_EQ(child->AnchoredPosition(), glm::vec2(-220.f, -360.f));

    child->SetAnchors({1.f, 1.f}, {1.f, 1.f});
    child->SetAnchoredPosition({-10.f, -10.f});
    GameObject* copy = Object::Instantiate(child->GetGameObject(), other, false);
    auto* rect = dynamic_cast<RectTransform*>(copy->GetTransform());
    // The copy must own a RectTransform and not a plain transform; stopping here avoids using a
    // null pointer below.
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(-10.f, -10.f));
    // The copy is placed by the new parent's size: its corner at (500, 500) less 10 on both axes.
    EXPECT_EQ(glm::vec2(rect->LocalPosition()), glm::vec2(490.f, 490.f));
}

} // namespace
} // namespace engine::test
