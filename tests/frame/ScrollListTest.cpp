#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/ScrollList.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;

// The type argument of IScrollListItem ties this row to string data: GetTemplate<std::string> must
// find the template that carries this component.
class NameRow : public engine::Component, public IScrollListItem<std::string> {
public:
    std::string name;
    void SetData(std::string data) override { name = std::move(data); }
    std::string GetData() override { return name; }
};
// Counterpart for int data, so that one list can mix two kinds of row and a value has to reach the
// row made for its type.
class ScoreRow : public engine::Component, public IScrollListItem<int> {
public:
    int score = 0;
    void SetData(int data) override { score = data; }
    int GetData() override { return score; }
};

class ScrollListTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        container = GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
        canvas = engine::UiFactory::CreateCanvas("Canvas");
        scroll = engine::UiFactory::CreateScrollView(canvas->GetTransform(), "List", {600.f, 400.f});
        controller = scroll->GetGameObject()->AddComponent<ScrollListController>();
        controller->data.template_ = MakeRow<NameRow>("NameTemplate");
        controller->data.templates = {MakeRow<ScoreRow>("ScoreTemplate")};
        controller->data.placeholderTemplate =
            engine::UiFactory::CreateRect(canvas->GetTransform(), "Placeholder")->GetGameObject();
        container->Appropriate(scroll->GetGameObject());
    }

    // Puts ScrollListItem and the data row on the same object, where DataItem() is later expected
    // to find the row. The parent is the canvas and not the content, so a template does not count
    // as a child of the list.
    template <class Row>
    GameObject* MakeRow(const std::string& name)
    {
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), name, {600.f, 50.f});
        rect->GetGameObject()->AddComponent<ScrollListItem>();
        rect->GetGameObject()->AddComponent<Row>();
        return rect->GetGameObject();
    }

    // Parent of the listed rows; sibling order under it is the order of the list.
    engine::RectTransform* Content() const { return scroll->Content(); }

    MinigameCommons::DependancyContainer* container = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::ScrollRect* scroll = nullptr;
    ScrollListController* controller = nullptr;
};

TEST_F(ScrollListTest, TemplatesAreHiddenAndChosenByDataType)
{
    EXPECT_FALSE(controller->data.template_->ActiveSelf());
    EXPECT_FALSE(controller->data.placeholderTemplate->ActiveSelf());
    EXPECT_EQ(controller->GetTemplate<std::string>(), controller->data.template_.Get());
    EXPECT_EQ(controller->GetTemplate<int>(), controller->data.templates[0].Get());
    EXPECT_EQ(controller->GetTemplate<double>(), nullptr);
    EXPECT_EQ(controller->AddItem(2.5), nullptr);
    EXPECT_EQ(controller->ItemCount(), 0);
    EXPECT_EQ(Content()->ChildCount(), 0);
}

TEST_F(ScrollListTest, ItemsCarryTheirDataInOrderAndLeaveByData)
{
    std::vector<GameObject*> rows = controller->AddItems(std::vector<std::string>{"ann", "bob", "cy"});
    ASSERT_EQ(rows.size(), 3u);
    // Index 0 puts the int row ahead of the three strings, so the children are now 7, ann, bob,
    // cy.
    GameObject* first = controller->AddItem(7, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(first->GetTransform()->GetSiblingIndex(), 0);
    EXPECT_EQ(first->GetComponent<ScoreRow>()->score, 7);
    EXPECT_EQ(rows[1]->GetComponent<NameRow>()->name, "bob");
    EXPECT_EQ(rows[1]->GetComponent<ScrollListItem>()->DataItem(), rows[1]->GetComponent<NameRow>());
    EXPECT_EQ(controller->GetItem<std::string>("cy"), rows[2]);
    // The list holds an int row, but for 7: the lookup has to compare values and not just types.
    EXPECT_EQ(controller->GetItem(8), nullptr);
    EXPECT_EQ(controller->AddItem<std::string>("bob"), nullptr) << "a value is listed once";

    // The index runs over children of both types. Counted among the strings alone, 2 would be cy.
    controller->RemoveItemAt<std::string>(2); // child 2 is "bob"
    Frames(1);
    EXPECT_EQ(controller->GetItem<std::string>("bob"), nullptr);
    EXPECT_EQ(Content()->ChildCount(), 3);

    // Passing existing rows in a new order moves them and makes none: the children go from 7, ann,
    // cy to cy, 7, ann.
    controller->RefreshItems({rows[2], first, rows[0]});
    EXPECT_EQ(rows[2]->GetTransform()->GetSiblingIndex(), 0);
    EXPECT_EQ(rows[0]->GetTransform()->GetSiblingIndex(), 2);

    controller->Clear();
    Frames(1);
    EXPECT_EQ(controller->ItemCount(), 0);
    EXPECT_EQ(Content()->ChildCount(), 0);
}

TEST_F(ScrollListTest, PlaceholdersReuseInactiveRowsFirst)
{
    controller->AddPlaceholders(2);
    ASSERT_EQ(controller->Placeholders().size(), 2u);
    // Clearing keeps the objects in Placeholders() and only deactivates them, which is what lets
    // the next request reuse them.
    controller->ClearPlaceholders();
    for (const auto& row : controller->Placeholders()) EXPECT_FALSE(row->ActiveSelf());
    // The item arrives while two inactive placeholders already exist, so it can be child 0 later
    // only if the list keeps items ahead of them.
    controller->AddItem<std::string>("row");

    controller->AddPlaceholders(3);
    ASSERT_EQ(controller->Placeholders().size(), 3u) << "two reactivated, one made";
    for (const auto& row : controller->Placeholders()) EXPECT_TRUE(row->ActiveSelf());
    EXPECT_EQ(Content()->GetChild(0)->GetGameObject(), controller->GetItem<std::string>("row"))
        << "placeholders go after the items";

    // Three rows now wait inactive, so a request for three is met without growing the collection.
    controller->ClearPlaceholders();
    controller->AddPlaceholders(3);
    EXPECT_EQ(controller->Placeholders().size(), 3u) << "none made";
}

TEST_F(ScrollListTest, SidewaysDragHandsTheScrollAway)
{
    struct Case {
        glm::vec2 delta;
        bool disables;
    };
    // The scroll is given up only when the sideways part is strictly larger, whatever its sign: 10
    // against 3 and -10 against 3 disable it, while the tie of 5 and 5 leaves it enabled.
    for (const Case& c : {Case{{10.f, 3.f}, true}, Case{{3.f, 10.f}, false}, Case{{-10.f, 3.f}, true},
                          Case{{5.f, 5.f}, false}}) {
        // An earlier case may have disabled the view, so each one starts by enabling it again.
        scroll->SetEnabled(true);
        engine::PointerEventData data;
        data.position = engine::RectTransformUtility::ScreenRect(*static_cast<engine::RectTransform*>(scroll->GetTransform())).Center();
        // The drag has to be under way in the view first; otherwise the later check that disabling
        // also ends the drag would prove nothing.
        scroll->OnBeginDrag(data);
        ASSERT_TRUE(scroll->IsDragging());
        data.delta = c.delta;
        controller->OnDrag(data);
        EXPECT_EQ(!scroll->IsEnabled(), c.disables) << c.delta.x << "," << c.delta.y;
        EXPECT_EQ(!scroll->IsDragging(), c.disables);
        scroll->OnEndDrag(data);
    }
    // Disabled, it stays so: re-enabling belongs to the screen.
    engine::PointerEventData data;
    data.delta = {10.f, 3.f};
    scroll->SetEnabled(false);
    controller->OnDrag(data);
    EXPECT_FALSE(scroll->IsEnabled());
}

TEST_F(ScrollListTest, ScrollOnlyWhenTheContentOutgrowsItsParent)
{
    auto* parent = engine::UiFactory::CreateRect(canvas->GetTransform(), "Parent", {400.f, 250.f});
    engine::ScrollRect* view = engine::UiFactory::CreateScrollView(parent, "View", {400.f, 100.f});
    auto* element = view->GetGameObject()->AddComponent<ScrollLayoutElement>();
    element->data.scrollPreferredHeight = 120.f;
    auto* tall = engine::UiFactory::CreateRect(view->Content(), "Rows", {400.f, 300.f});
    tall->GetGameObject()->AddComponent<engine::LayoutElement>()->SetPreferredHeight(300.f);
    static_cast<engine::RectTransform*>(view->GetTransform())->SetAnchoredPosition({0.f, 0.f});
    element->SetPreferredHeight(200.f);
    Frames(1);
    EXPECT_FALSE(element->IsScrollEnabled());
    EXPECT_FLOAT_EQ(element->PreferredHeight(), 200.f);

    element->SetPreferredHeight(300.f);
    Frames(1);
    EXPECT_TRUE(element->IsScrollEnabled());
    EXPECT_TRUE(view->IsEnabled());
    EXPECT_FLOAT_EQ(element->PreferredHeight(), 120.f);

    view->SetVerticalNormalizedPosition(0.f);
    ASSERT_NEAR(view->VerticalNormalizedPosition(), 0.f, 1e-4f);
    element->SetPreferredHeight(200.f);
    Frames(1);
    EXPECT_FALSE(element->IsScrollEnabled());
    EXPECT_FALSE(view->IsEnabled());
    EXPECT_FLOAT_EQ(element->PreferredHeight(), 200.f);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.f) << "back at the top";
}

TEST_F(ScrollListTest, OcclusionHidesOnlyBeyondTheMargin)
{
    // A 400-high vertical view: margin = 200 + the item's own height (50).
    auto* rect = engine::UiFactory::CreateRect(Content(), "Item", {600.f, 50.f});
    auto* view = engine::UiFactory::CreateRect(rect, "View");
    auto* occlusion = rect->GetGameObject()->AddComponent<ScrollListItemOcclusion>();
    occlusion->data.viewRoot = view->GetGameObject();
    Content()->GetGameObject()->GetComponent<engine::VerticalLayoutGroup>()->SetEnabled(false);
    Frames(1);
    struct Case {
        float y;
        bool shown;
    };
    const glm::vec3 viewCenter = scroll->GetTransform()->Position();
    for (const Case& c : {Case{0.f, true}, Case{250.f, true}, Case{251.f, false}, Case{-250.f, true},
                          Case{-251.f, false}, Case{100.f, true}}) {
        rect->SetPosition(viewCenter + glm::vec3(0.f, c.y, 0.f));
        occlusion->UpdateViewExternal();
        EXPECT_EQ(view->GetGameObject()->ActiveSelf(), c.shown) << c.y;
        EXPECT_TRUE(rect->GetGameObject()->ActiveSelf()) << "the item itself stays in the layout";
    }
    EXPECT_FLOAT_EQ(occlusion->DisableMarginY(), 250.f);
}

// Destroys another row at once when its own view hides: the scroll's walk over the rows is still
// under way.
class DestroysOnHide : public engine::Component {
public:
    engine::Ref<engine::GameObject> victim;
    void OnDisable() override
    {
        if (engine::GameObject* v = victim.Get()) engine::Object::DestroyImmediate(v);
    }
};

TEST_F(ScrollListTest, RowsOfOneViewHideAndShowAsItScrolls)
{
    // 20 rows of 50 in a 400-high view: a row shows while its centre is within 200 + 50 of the
    // view's centre.
    GameObject* original = controller->data.template_.Get();
    auto* view = engine::UiFactory::CreateRect(original->GetTransform(), "View");
    original->AddComponent<ScrollListItemOcclusion>()->data.viewRoot = view->GetGameObject();
    std::vector<GameObject*> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(controller->AddItem(std::to_string(i)));
    Frames(2);
    auto viewOf = [](GameObject* row) { return row->GetTransform()->GetChild(0)->GetGameObject(); };
    auto check = [&](const char* where) {
        const float centre = scroll->GetTransform()->Position().y;
        int shown = 0;
        for (GameObject* row : rows) {
            if (!row) continue;
            const bool inSight = std::abs(row->GetTransform()->Position().y - centre) <= 250.f;
            EXPECT_EQ(viewOf(row)->ActiveSelf(), inSight) << where << ", " << row->Name();
            shown += inSight;
        }
        EXPECT_GT(shown, 0) << where;
        EXPECT_LT(shown, 20) << where;
    };
    for (float position : {1.f, 0.5f, 0.f, 1.f}) {
        scroll->SetVerticalNormalizedPosition(position);
        Frames(2);
        check("scrolled");
    }

    // Rows destroyed between scrolls, and one destroyed by another's hiding in the middle of one.
    engine::Object::DestroyImmediate(rows[3]);
    engine::Object::DestroyImmediate(rows[4]);
    rows[3] = rows[4] = nullptr;
    viewOf(rows[0])->AddComponent<DestroysOnHide>()->victim = rows[15];
    scroll->SetVerticalNormalizedPosition(0.f);
    Frames(2);
    EXPECT_FALSE(viewOf(rows[0])->ActiveSelf());
    EXPECT_EQ(Content()->ChildCount(), 17);
    rows[15] = nullptr;
    check("after the destroyed rows");
    scroll->SetVerticalNormalizedPosition(1.f);
    Frames(2);
    check("scrolled back");
}

} // namespace

namespace {

// Shows "Row <index>" of a list of many.
class IndexRow : public engine::Component, public IRecycledRow {
public:
    // Stays -1 until the first bind, so an unbound row cannot pass for row 0.
    int bound = -1;
    // Counts binds, including repeated ones to the same index, so a test can tell a needless
    // re-bind from a row left alone.
    int binds = 0;
    void BindRow(int index) override
    {
        bound = index;
        ++binds;
    }
};

class RecycledScrollListTest : public ScrollListTest {
protected:
    void SetUp() override
    {
        ScrollListTest::SetUp();
        // A second view, 12 rows of 60 high.
        view = engine::UiFactory::CreateScrollView(canvas->GetTransform(), "Long", {600.f, 720.f});
        list = view->GetGameObject()->AddComponent<RecycledScrollList>();
        list->data.rowTemplate = MakeRow<IndexRow>("IndexTemplate");
        Frames(1);
    }
    // Bound index -> row, for the rows in use.
    std::vector<std::pair<int, float>> Shown() const
    {
        std::vector<std::pair<int, float>> out;
        for (std::size_t i = 0; i < list->RowCount(); ++i) {
            GameObject* go = list->RowObject(i);
            if (!go->ActiveSelf()) continue;
            auto* rect = static_cast<engine::RectTransform*>(go->GetTransform());
            out.emplace_back(go->GetComponent<IndexRow>()->bound, rect->AnchoredPosition().y);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    engine::ScrollRect* view = nullptr;
    RecycledScrollList* list = nullptr;
};

TEST_F(RecycledScrollListTest, ThousandRowsWithThirteenObjects)
{
    list->SetItemCount(1000);
    EXPECT_EQ(list->RowCount(), 13u) << "12 in sight and one more";
    EXPECT_FLOAT_EQ(view->Content()->SizeDelta().y, 60000.f);
    std::vector<std::pair<int, float>> top = Shown();
    ASSERT_EQ(top.size(), 13u);
    // Rows run downwards from the top, so row i sits at -60 * i. Such whole multiples are exact in
    // float, which allows plain equality.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(top[static_cast<std::size_t>(i)], std::make_pair(i, -60.f * i));

    // Down by 100 rows and a half: rows 100..112, each bound once.
    view->Content()->SetAnchoredPosition({0.f, 100.5f * 60.f});
    Frames(1);
    // The offset is 6030, and 6030 / 60 = 100.5, so row 100 is half out of sight. The 12 row
    // heights of the view reach to 112.5, which takes in row 112 and explains the thirteenth
    // object.
    EXPECT_EQ(list->FirstVisibleIndex(), 100);
    std::vector<std::pair<int, float>> middle = Shown();
    ASSERT_EQ(middle.size(), 13u);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(middle[static_cast<std::size_t>(i)].first, 100 + i);
    EXPECT_FLOAT_EQ(middle[0].second, -6000.f);

    // One row further re-binds one object only.
    int bindsBefore = 0;
    for (std::size_t i = 0; i < list->RowCount(); ++i) bindsBefore += list->RowObject(i)->GetComponent<IndexRow>()->binds;
    // The window moves from 100..112 to 101..113. The object of row 100 takes row 113 and the
    // other twelve keep their binding, hence a difference of one.
    view->Content()->SetAnchoredPosition({0.f, 101.5f * 60.f});
    Frames(1);
    int bindsAfter = 0;
    for (std::size_t i = 0; i < list->RowCount(); ++i) bindsAfter += list->RowObject(i)->GetComponent<IndexRow>()->binds;
    EXPECT_EQ(bindsAfter - bindsBefore, 1);

    // The bottom offset is 60000 - 720 = 59280, which starts at row 988. A thirteenth row from
    // there would have index 1000, which does not exist, so 999 must be the highest one shown.
    view->SetVerticalNormalizedPosition(0.f);
    Frames(1);
    EXPECT_EQ(Shown().back().first, 999) << "the bottom row is in sight at the end";
}

TEST_F(RecycledScrollListTest, FewerRowsThanTheViewHoldsLeaveTheRestUnused)
{
    // Growing to 20 first fills the view with row objects, so the cut to 5 has to release some
    // that were in use.
    list->SetItemCount(20);
    list->SetItemCount(5);
    std::vector<std::pair<int, float>> shown = Shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.back().first, 4);
    for (std::size_t i = 0; i < list->RowCount(); ++i)
        if (!list->RowObject(i)->ActiveSelf()) {
            // A released row must give up its index, or it would still pass for a listed one.
            EXPECT_EQ(list->RowIndex(i), -1);
        }
    list->SetItemCount(0);
    EXPECT_TRUE(Shown().empty());
}

} // namespace
