// Pointer events: order, drag threshold, hit order across canvases, groups, masks, switching off.

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Shared by the handlers of all objects, so that one list shows the order of events across
// objects. It outlives a single test and has to be cleared for each.
std::vector<std::string> g_log;

// Logs each event as "object:event". It handles presses as well as drags, so an object carrying it
// can be press target and drag target at once, which decides whether a drag cancels the click.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void Note(const char* what) { g_log.push_back(GetGameObject()->Name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin"); }
    void OnDrag(PointerEventData& e) override
    {
        Note("drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { Note("end"); }
    glm::vec2 lastDelta{0.f};
};

// Has neither enter, exit nor drag handlers, so those events go to an ancestor that does. The log
// prefix is fixed, whatever the object is called.
class ClickOnly : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override { g_log.push_back("Item:down"); }
    void OnPointerUp(PointerEventData&) override { g_log.push_back("Item:up"); }
    void OnPointerClick(PointerEventData&) override { g_log.push_back("Item:click"); }
};

// Presses a crowd of other fingers from inside its own press, as a script driving several
// pointers from one handler would; the press being delivered must survive them.
class CrowdPresser : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    // Must be set before the first press, since OnPointerDown uses it unchecked.
    EventSystem* events = nullptr;
    glm::vec2 elsewhere{0.f};
    void OnPointerDown(PointerEventData& e) override
    {
        // Adds forty pointers while the event data of the current press is still in use by this
        // handler and its caller.
        for (int id = 100; id < 140; ++id) events->ProcessPointer(id, elsewhere, true);
        // Reads the event data after the other presses, which works only if adding pointers left
        // this reference valid.
        g_log.push_back("down at " + std::to_string(static_cast<int>(e.pressPosition.x)));
    }
    void OnPointerClick(PointerEventData& e) override
    {
        g_log.push_back("click " + std::to_string(e.pointerId));
    }
};

class EventSystemTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Drops whatever an earlier test left in the shared log.
        g_log.clear();
        engine::Screen::SetResolution(1080, 1920);
        canvas = UiFactory::CreateCanvas();
        events = UiFactory::CreateEventSystem();
    }

    // The position is an offset from the parent's centre, and a null parent means the root canvas.
    // The added Recorder makes each box log its events.
    Image* Box(const char* name, Transform* parent, const glm::vec2& at, const glm::vec2& size = {200.f, 200.f})
    {
        Image* image = UiFactory::CreateImage(parent ? parent : canvas->GetTransform(), name, size);
        image->GetRectTransform()->SetAnchoredPosition(at);
        image->GetGameObject()->AddComponent<Recorder>();
        return image;
    }

    // Canvas centre is the screen centre at scale 1.
    static glm::vec2 At(const glm::vec2& canvasPoint) { return canvasPoint + glm::vec2(540.f, 960.f); }

    // Returns the events since the previous call and empties the log, so each expectation covers
    // just the steps before it.
    std::vector<std::string> Take()
    {
        auto out = g_log;
        g_log.clear();
        return out;
    }

    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

TEST_F(EventSystemTest, TapDeliversEnterDownUpClickExit)
{
    Box("A", nullptr, {0.f, 0.f});
    // A new pointer first enters what lies under it, then presses it. On release it leaves again,
    // which is why exit closes the sequence.
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({0.f, 0.f}), false);
    EXPECT_THAT(Take(), ElementsAre("A:enter", "A:down", "A:up", "A:click", "A:exit"));
    // Released elsewhere: no click.
    Box("B", nullptr, {300.f, 0.f});
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({300.f, 0.f}), false);
    // The release goes to the object that was pressed, not to the one under the pointer. B gets no
    // event at all, not even an enter.
    EXPECT_THAT(Take(), ElementsAre("A:enter", "A:down", "A:up", "A:exit"));
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndCancelsTheClick)
{
    Box("A", nullptr, {0.f, 0.f}, {600.f, 600.f});
    events->SetPixelDragThreshold(20);
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({10.f, 0.f}), true); // inside the threshold
    events->ProcessPointer(0, At({10.f, 0.f}), true); // no change: nothing
    EXPECT_THAT(Take(), ElementsAre("A:enter", "A:down"));
    // The distance counts from the press: 25 exceeds 20, so this one call sends both begin and the
    // first drag. The next move adds the second drag.
    events->ProcessPointer(0, At({25.f, 0.f}), true);
    events->ProcessPointer(0, At({40.f, 5.f}), true);
    events->ProcessPointer(0, At({40.f, 5.f}), false);
    // The press handler is the drag handler here, so it keeps its press and gets the click.
    EXPECT_THAT(Take(), ElementsAre("A:begin", "A:drag", "A:drag", "A:up", "A:click", "A:end", "A:exit"));
}

TEST_F(EventSystemTest, DragHandledAboveTakesThePressAway)
{
    // A click-only child inside a drag-only parent (a button on a scroll list).
    RectTransform* list = UiFactory::CreateRect(canvas->GetTransform(), "List", {600.f, 600.f});
    list->GetGameObject()->AddComponent<Recorder>();
    Image* item = UiFactory::CreateImage(list, "Item", {100.f, 100.f});
    // The item takes the press itself, so the list above logs no down, although its Recorder could
    // handle one. Enter has no handler here and goes up to the list.
    item->GetGameObject()->AddComponent<ClickOnly>();
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    // Here the drag handler is the list and the press handler is the item. They differ, so the
    // item gets its up between the list's begin and first drag, and the later release finds no
    // press to click.
    events->ProcessPointer(0, At({0.f, 30.f}), true);
    events->ProcessPointer(0, At({0.f, 30.f}), false);
    // The item is released as soon as the list starts dragging, and is not clicked.
    EXPECT_THAT(Take(), ElementsAre("List:enter", "Item:down", "List:begin", "Item:up", "List:drag", "List:end", "List:exit"));
}

TEST_F(EventSystemTest, TopmostCanvasWinsByLayerThenOrder)
{
    Box("Base", nullptr, {0.f, 0.f});
    // An overriding canvas below in the hierarchy but higher in order takes the hit.
    Image* raised = Box("Raised", nullptr, {0.f, 0.f});
    auto* sub = raised->GetGameObject()->AddComponent<Canvas>();
    sub->SetOverrideSorting(true);
    sub->SetSortingOrder(5);
    // Gives the nested canvas its own hit testing; without a raycaster it would be passed over.
    raised->GetGameObject()->AddComponent<GraphicRaycaster>();
    // As first sibling it would lie below Base by hierarchy alone, so coming ahead of it must be
    // due to the sorting order.
    raised->GetTransform()->SetAsFirstSibling();
    // Another root canvas at order 10 on the default layer...
    Canvas* second = UiFactory::CreateCanvas("Second");
    second->SetSortingOrder(10);
    Box("Second", second->GetTransform(), {0.f, 0.f});
    // ...is beaten by the top layer whatever its order.
    Canvas* top = UiFactory::CreateCanvas("Top");
    top->SetSortingLayerName("OnTopOfEverything");
    // The lowest order of all, which shows that the layer is compared before the order.
    top->SetSortingOrder(-100);
    Box("Top", top->GetTransform(), {0.f, 0.f});

    std::vector<RaycastResult> hits;
    PointerEventData e(events);
    e.position = At({0.f, 0.f});
    // Fills the list with the topmost hit first, across all canvases.
    events->RaycastAll(e, hits);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->Name());
    EXPECT_THAT(names, ElementsAre("Top", "Second", "Raised", "Base"));
}

TEST_F(EventSystemTest, NestedCanvasWithoutRaycasterIsNotHit)
{
    Box("Under", nullptr, {0.f, 0.f});
    Image* lifted = Box("Lifted", nullptr, {0.f, 0.f});
    // Drawn on top but given no GraphicRaycaster, so the pointer goes through to the box
    // underneath.
    auto* sub = lifted->GetGameObject()->AddComponent<Canvas>();
    sub->SetOverrideSorting(true);
    sub->SetSortingOrder(2);
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({0.f, 0.f}), false);
    EXPECT_THAT(Take(), ElementsAre("Under:enter", "Under:down", "Under:up", "Under:click", "Under:exit"));
}

TEST_F(EventSystemTest, GroupsAndMasksStopHits)
{
    Box("Under", nullptr, {0.f, 0.f}, {800.f, 800.f});
    RectTransform* panel = UiFactory::CreateRect(canvas->GetTransform(), "Panel", {100.f, 100.f});
    panel->GetGameObject()->AddComponent<RectMask2D>();
    // Reaches 300 units to each side, while the masking panel reaches only 50. The point (200, 0)
    // is therefore inside the box but outside the mask.
    Box("Clipped", panel, {0.f, 0.f}, {600.f, 600.f});
    // Gives the name of the topmost object hit at a canvas point, or an empty string when there is
    // none.
    auto hitAt = [&](const glm::vec2& p) {
        std::vector<RaycastResult> hits;
        PointerEventData e(events);
        e.position = At(p);
        events->RaycastAll(e, hits);
        return hits.empty() ? std::string() : hits.front().gameObject->Name();
    };
    EXPECT_EQ(hitAt({0.f, 0.f}), "Clipped");
    EXPECT_EQ(hitAt({200.f, 0.f}), "Under"); // outside the mask
    panel->GetGameObject()->GetComponent<RectMask2D>()->SetEnabled(false);
    EXPECT_EQ(hitAt({200.f, 0.f}), "Clipped");
    auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
    // Affects the whole subtree: the box under the panel stops taking hits, so the one behind gets
    // them.
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(hitAt({0.f, 0.f}), "Under");
    // Undone so that the next result depends on the raycast target flag alone.
    group->SetBlocksRaycasts(true);
    // The panel has no Image itself, so this finds the "Clipped" box below it.
    panel->GetGameObject()->GetComponentInChildren<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(hitAt({0.f, 0.f}), "Under");
}

TEST_F(EventSystemTest, SwitchingOffEndsPressesAndDragsWithoutClicks)
{
    Box("A", nullptr, {0.f, 0.f}, {600.f, 600.f});
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({0.f, 50.f}), true);
    // Discards the events of the press and the begun drag, leaving only what switching off sends.
    Take();
    EXPECT_EQ(EventSystem::Current(), events);
    events->SetEnabled(false);
    EXPECT_EQ(EventSystem::Current(), nullptr);
    // The press and the drag are both closed, but no click is sent, since the user never released.
    // No exit is sent either.
    EXPECT_THAT(Take(), ElementsAre("A:up", "A:end"));
    // The press was already ended, so the real release arriving now must stay silent.
    events->ProcessPointer(0, At({0.f, 60.f}), false);
    EXPECT_TRUE(Take().empty());
    events->SetEnabled(true);
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({0.f, 0.f}), false);
    // There is no enter here: switching off sent no exit, so the pointer still counts as being
    // over A.
    EXPECT_THAT(Take(), ElementsAre("A:down", "A:up", "A:click", "A:exit"));
}

TEST_F(EventSystemTest, PointersAreIndependent)
{
    Box("A", nullptr, {-300.f, 0.f});
    Box("B", nullptr, {300.f, 0.f});
    events->ProcessPointer(0, At({-300.f, 0.f}), true);
    // The second press arrives while the first is held. Each id keeps its own press and hover
    // state, so neither release disturbs the other pointer.
    events->ProcessPointer(1, At({300.f, 0.f}), true);
    events->ProcessPointer(0, At({-300.f, 0.f}), false);
    events->ProcessPointer(1, At({300.f, 0.f}), false);
    EXPECT_THAT(Take(), ElementsAre("A:enter", "A:down", "B:enter", "B:down", "A:up", "A:click", "A:exit", "B:up", "B:click",
                                    "B:exit"));
    // Both pointers were released and have left their boxes, so none is over an object any more.
    EXPECT_FALSE(events->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, PointersBroughtInByAHandlerLeaveThePressInUseIntact)
{
    Image* target = Box("A", nullptr, {0.f, 0.f});
    // Sits beside the Recorder that Box adds, so both components handle the same press.
    auto* presser = target->GetGameObject()->AddComponent<CrowdPresser>();
    presser->events = events;
    // Lands at (940, 1760), on the screen but away from the box, so the crowd does not press the
    // target again.
    presser->elsewhere = At({400.f, 800.f});
    events->ProcessPointer(0, At({0.f, 0.f}), true);
    events->ProcessPointer(0, At({0.f, 0.f}), false);
    std::vector<std::string> log = Take();
    // Removes the lines of the box's Recorder and keeps those of the CrowdPresser, which carry no
    // object name.
    std::erase_if(log, [](const std::string& line) { return line.starts_with("A:"); });
    // The press was at the canvas centre, x = 540, and the click still belongs to pointer 0
    // despite the forty presses in between.
    EXPECT_THAT(log, ElementsAre("down at 540", "click 0"));
    // Releasing everything reaches pointers added mid-press as well.
    events->SetEnabled(false);
    // Samples the original pointer together with the first and last id of the crowd.
    for (int id : {0, 100, 139}) EXPECT_EQ(events->GetPointerData(id)->pointerPress.Get(), nullptr) << id;
}

} // namespace
} // namespace engine::test
