// Layout groups, layout elements and size fitters, and when layouts rebuild.

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Checks how layout groups size and place their children. The fixture makes a canvas and a 400 x
// 100 rect called group; each test adds one layout component to it, creates children under it and
// reads their rects. Settings and sizes are written first, then Frames runs the engine so that
// layout takes place, and only after that is geometry read. Child builds children with known width
// requests, and Left turns their positions into distances from the group's left edge.
class LayoutTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = UiFactory::CreateCanvas();
        group = UiFactory::CreateRect(canvas->GetTransform(), "Group", {400.f, 100.f});
    }

    // The rect starts at 10 x 10, so other sizes seen later come from layout. The default flexible
    // width of -1 gives no claim on spare width: in the first test A stays at 100 while B, passed
    // 1, takes all 180 spare.
    RectTransform* Child(const char* name, float minWidth, float preferredWidth, float flexibleWidth = -1.f)
    {
        RectTransform* r = UiFactory::CreateRect(group, name, {10.f, 10.f});
        auto* e = r->GetGameObject()->AddComponent<LayoutElement>();
        e->SetMinWidth(minWidth);
        e->SetPreferredWidth(preferredWidth);
        e->SetFlexibleWidth(flexibleWidth);
        e->SetPreferredHeight(40.f);
        return r;
    }

    // x of the child's left edge relative to the group's left edge.
    float Left(const RectTransform* r) const
    {
        // LocalPosition is the child's pivot measured from the group's pivot, and GetRect().x is
        // an edge measured from its own pivot. With centred pivots, a 100 wide child at local x
        // -145 in the 400 wide group gives -145 - 50 + 200 = 5.
        return r->LocalPosition().x + r->GetRect().x - group->GetRect().x;
    }

    Canvas* canvas = nullptr;
    RectTransform* group = nullptr;
};

TEST_F(LayoutTest, HorizontalGroupSharesWidthByMinPreferredAndFlexible)
{
    auto* h = group->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    h->SetChildForceExpandWidth(false);
    h->SetChildForceExpandHeight(false);
    h->SetSpacing(10.f);
    h->SetPadding({5, 5, 0, 0});
    RectTransform* a = Child("A", 50.f, 100.f);
    RectTransform* b = Child("B", 50.f, 100.f, 1.f);
    Frames(1);
    // 400 - 10 padding - 10 spacing - 200 preferred = 180 spare, all to the flexible child.
    EXPECT_FLOAT_EQ(a->GetRect().width, 100.f);
    EXPECT_FLOAT_EQ(b->GetRect().width, 280.f);
    EXPECT_FLOAT_EQ(Left(a), 5.f);
    // 5 padding, A's 100 and 10 spacing come before B.
    EXPECT_FLOAT_EQ(Left(b), 115.f);
    // Flexible width adds nothing to the preferred total: 5 + 100 + 10 + 100 + 5 = 220.
    EXPECT_FLOAT_EQ(h->PreferredWidth(), 220.f);
    // With force expand off, the child keeps its preferred 40 instead of filling the group's 100.
    EXPECT_FLOAT_EQ(a->GetRect().height, 40.f);

    // Narrower than the preferred total: between minimum and preferred.
    group->SetSizeDelta({160.f, 100.f});
    Frames(1);
    // Total min 120, preferred 220, size 160 -> 40% of the way.
    EXPECT_FLOAT_EQ(a->GetRect().width, 70.f);
    // Both get 50 + 0.4 * (100 - 50) = 70. B's flexible share has no effect here, as nothing is
    // left over once the group is below its preferred width.
    EXPECT_FLOAT_EQ(b->GetRect().width, 70.f);
}

TEST_F(LayoutTest, ForceExpandAlignmentAndUncontrolledSizes)
{
    auto* v = group->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->SetSizeDelta({200.f, 300.f});
    // Without control over sizes the group may only move its children, so they must keep the 50 x
    // 40 and 80 x 60 they are created with.
    v->SetChildControlWidth(false);
    v->SetChildControlHeight(false);
    v->SetChildForceExpandHeight(false);
    v->SetChildAlignment(TextAnchor::LowerRight);
    RectTransform* a = UiFactory::CreateRect(group, "A", {50.f, 40.f});
    RectTransform* b = UiFactory::CreateRect(group, "B", {80.f, 60.f});
    Frames(1);
    // Sizes untouched; stacked at the bottom-right: B's bottom on the group's bottom.
    EXPECT_EQ(a->GetRect().Size(), glm::vec2(50.f, 40.f));
    // Rect y is the bottom edge, since y grows upward.
    const float groupBottom = group->GetRect().y;
    EXPECT_FLOAT_EQ(b->LocalPosition().y + b->GetRect().y, groupBottom);
    // A is the first child and so sits on top of B, raised by B's height of 60 with no spacing
    // set.
    EXPECT_FLOAT_EQ(a->LocalPosition().y + a->GetRect().y, groupBottom + 60.f);
    EXPECT_FLOAT_EQ(a->LocalPosition().x + a->GetRect().XMax(), group->GetRect().XMax());

    // Force expand hands the spare height out equally.
    v->SetChildControlHeight(true);
    v->SetChildForceExpandHeight(true);
    Frames(1);
    // 300 / 2 = 150. The children have no LayoutElement, and their old heights no longer count: if
    // 40 and 60 were still their preferred heights, the 200 spare would give 140 and 160.
    EXPECT_FLOAT_EQ(a->GetRect().height, 150.f);
    EXPECT_FLOAT_EQ(b->GetRect().height, 150.f);
}

TEST_F(LayoutTest, IgnoredAndInactiveChildrenLeaveNoGap)
{
    auto* h = group->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    // The children prefer 300 of the 400 available; expanding them would spoil the round offsets
    // checked below.
    h->SetChildForceExpandWidth(false);
    RectTransform* a = Child("A", 0.f, 100.f);
    RectTransform* b = Child("B", 0.f, 100.f);
    RectTransform* c = Child("C", 0.f, 100.f);
    Frames(1);
    EXPECT_FLOAT_EQ(Left(c), 200.f);
    b->GetGameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Left(c), 100.f);
    // B is put back before A is hidden, so the next checks see the effect of an inactive child
    // alone.
    b->GetGameObject()->GetComponent<LayoutElement>()->SetIgnoreLayout(false);
    a->GetGameObject()->SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Left(b), 0.f);
    EXPECT_FLOAT_EQ(Left(c), 100.f);
}

TEST_F(LayoutTest, FitterSizesToTextAndGroupsNest)
{
    // A vertical list whose height follows its labels, inside a fitted panel.
    auto* v = group->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    v->SetChildForceExpandHeight(false);
    v->SetSpacing(4.f);
    auto* fitter = group->GetGameObject()->AddComponent<ContentSizeFitter>();
    // The fitter takes its height from the group's preferred height, which the vertical group
    // works out from the labels.
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Text* one = UiFactory::CreateText(group, "One", "First line", 30);
    Text* two = UiFactory::CreateText(group, "Two", "Second", 30);
    Frames(1);
    // Read while the label holds one short line, so this is the height of a single line and the
    // unit for the checks below.
    const float lineHeight = one->PreferredHeight();
    EXPECT_GT(lineHeight, 30.f);
    // Two lines and the one 4 unit gap between them.
    EXPECT_FLOAT_EQ(group->GetRect().height, 2.f * lineHeight + 4.f);
    EXPECT_FLOAT_EQ(two->GetRectTransform()->GetRect().height, lineHeight);

    // Wrapping at the group's width makes the label taller, and the group with it.
    one->SetText("A first line that is far too long to fit on a single line of this width");
    Frames(1);
    EXPECT_GT(one->GetRectTransform()->GetRect().height, 2.f * lineHeight - 0.01f);
    EXPECT_FLOAT_EQ(group->GetRect().height, one->GetRectTransform()->GetRect().height + lineHeight + 4.f);

    // Switched off, the fitter and the group leave everything where it is.
    fitter->SetEnabled(false);
    v->SetEnabled(false);
    const float frozen = group->GetRect().height;
    // Two lines of text would need more height, so unchanged rects show that no layout was
    // applied.
    two->SetText("Changed\nover two lines");
    Frames(1);
    EXPECT_FLOAT_EQ(group->GetRect().height, frozen);
    EXPECT_FLOAT_EQ(two->GetRectTransform()->GetRect().height, lineHeight);
    v->SetEnabled(true);
    fitter->SetEnabled(true);
    // No text changes after the components come back on; enabling them has to bring the pending
    // height in by itself.
    Frames(1);
    EXPECT_GT(group->GetRect().height, frozen);
}

TEST_F(LayoutTest, RebuildsOnlyWhenSomethingChanged)
{
    group->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    RectTransform* a = Child("A", 0.f, 100.f);
    // Lets the first layout finish, so that its rebuilds are not part of the count taken next.
    Frames(2);
    // The counter is static, so only the difference from this value means anything.
    const long long before = LayoutRebuilder::RebuildCount();
    Frames(5);
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), before);
    a->GetGameObject()->GetComponent<LayoutElement>()->SetPreferredWidth(120.f);
    Frames(3);
    // Three frames but one rebuild: a change is laid out once and must not trigger itself again.
    EXPECT_EQ(LayoutRebuilder::RebuildCount(), before + 1);
}

TEST_F(LayoutTest, GridPlacesEqualCells)
{
    auto* grid = group->GetGameObject()->AddComponent<GridLayoutGroup>();
    group->SetSizeDelta({250.f, 300.f});
    grid->SetCellSize({100.f, 50.f});
    grid->SetSpacing({10.f, 5.f});
    RectTransform* cells[5];
    // Created at 1 x 1, so a size of 100 x 50 can only come from the grid.
    for (int i = 0; i < 5; ++i) cells[i] = UiFactory::CreateRect(group, "Cell", {1.f, 1.f});
    Frames(1);
    // Two columns fit in 250.
    EXPECT_EQ(cells[0]->GetRect().Size(), glm::vec2(100.f, 50.f));
    // Two columns need 100 + 10 + 100 = 210; a third would need 320. The second cell starts after
    // one cell and one gap.
    EXPECT_FLOAT_EQ(Left(cells[1]), 110.f);
    EXPECT_FLOAT_EQ(Left(cells[2]), 0.f);
    // The third cell opens the second row, one cell and one gap lower: 50 + 5 = 55.
    EXPECT_FLOAT_EQ(cells[0]->LocalPosition().y - cells[2]->LocalPosition().y, 55.f);
    // Five cells in two columns make three rows, with two gaps between them: 160.
    EXPECT_FLOAT_EQ(grid->PreferredHeight(), 3 * 50.f + 2 * 5.f);
}

} // namespace
} // namespace engine::test
