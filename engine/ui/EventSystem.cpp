#include "engine/ui/EventSystem.h"
#include "engine/ui/FastCast.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>

namespace engine {

namespace {

// Live EventSystems of this run; an engine reset drops the list with the context.
struct SystemsRegistry {
    std::vector<EventSystem*> items;
};

// OnEnable appends and OnDisable erases, so the list is in order of enabling; Current() relies on
// that when it takes the front entry.
std::vector<EventSystem*>& Systems()
{
    return EngineContext::Get<SystemsRegistry>().items;
}

// Live BaseRaycasters of this run; an engine reset drops the list with the context.
struct RaycastersRegistry {
    std::vector<BaseRaycaster*> items;
};

std::vector<BaseRaycaster*>& Raycasters()
{
    return EngineContext::Get<RaycastersRegistry>().items;
}

Camera* CameraOf(const RaycastResult& r) { return r.module ? r.module->EventCamera() : nullptr; }

// Finds the nearest object that is an ancestor of both, where an object counts as its own
// ancestor: for a parent and its child the result is the parent. Null when either is null or they
// share no ancestor.
GameObject* CommonRoot(GameObject* a, GameObject* b)
{
    if (!a || !b) return nullptr;
    for (Transform* ta = a->GetTransform(); ta; ta = ta->Parent())
        for (Transform* tb = b->GetTransform(); tb; tb = tb->Parent())
            if (ta == tb) return ta->GetGameObject();
    return nullptr;
}

} // namespace

GameObject* BaseEventData::SelectedObject() const { return _system ? _system->CurrentSelectedGameObject() : nullptr; }
Camera* PointerEventData::EnterEventCamera() const { return CameraOf(pointerCurrentRaycast); }
Camera* PointerEventData::PressEventCamera() const { return CameraOf(pointerPressRaycast); }

// Raycasters --------------------------------------------------------------------------------------

void BaseRaycaster::OnEnable() { Raycasters().push_back(this); }
void BaseRaycaster::OnDisable() { std::erase(Raycasters(), this); }
const std::vector<BaseRaycaster*>& BaseRaycaster::AllRaycasters() { return Raycasters(); }

Camera* GraphicRaycaster::EventCamera() const
{
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas ? canvas->EventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results)
{
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const UISystem::Batch* batch = UISystem::BatchOf(canvas);
    if (!batch) return;
    const auto& batches = UISystem::Batches();
    const int drawOrder = static_cast<int>(std::find(batches.begin(), batches.end(), batch) - batches.begin());
    const Camera* camera = batch->camera;
    const glm::vec2 point = eventData.position;
    // Points off the screen (or the camera's viewport) touch nothing.
    const Rect area = camera ? camera->PixelRect() : Rect(0.f, 0.f, float(Screen::Width()), float(Screen::Height()));
    if (point.x < area.x || point.y < area.y || point.x > area.XMax() || point.y > area.YMax()) return;
    for (auto it = batch->items.rbegin(); it != batch->items.rend(); ++it) {
        const UISystem::Item& item = *it;
        if (item.canvas != canvas) continue;
        Graphic* g = item.graphic;
        if (!g || !g->RaycastTarget() || g->Depth() < 0) continue;
        if (item.group >= 0 && !batch->groups[static_cast<std::size_t>(item.group)].blocksRaycasts) continue;
        if (item.clip >= 0) {
            const Rect& clip = batch->clips[static_cast<std::size_t>(item.clip)].screen;
            if (point.x < clip.x || point.x > clip.XMax() || point.y < clip.y || point.y > clip.YMax()) continue;
        }
        const RectTransform* rect = g->GetRectTransform();
        if (!rect || !RectTransformUtility::RectangleContainsScreenPoint(*rect, point, camera)) continue;
        if (!g->IsRaycastLocationValid(point, camera)) continue;
        GameObject* go = g->GetGameObject();
        bool filtered = false;
        for (std::size_t i = 0; i < go->ComponentCount() && !filtered; ++i) {
            Component* c = go->GetComponentAt(i);
            auto* filter = FastCast<ICanvasRaycastFilter>(c);
            if (filter && c->IsActiveAndEnabled() && !filter->IsRaycastLocationValid(point, camera)) filtered = true;
        }
        if (filtered) continue;
        const glm::vec3 forward = rect->Forward();
        const glm::vec3 view = camera ? camera->GetTransform()->Forward() : glm::vec3(0.f, 0.f, 1.f);
        if (_ignoreReversed && glm::dot(forward, view) <= 0.f) continue;
        RaycastResult r;
        r.gameObject = go;
        r.module = this;
        glm::vec3 world(point, 0.f);
        RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, point, camera, world);
        r.worldPosition = world;
        r.distance = camera ? glm::length(world - camera->GetTransform()->Position()) : 0.f;
        r.depth = g->Depth();
        r.sortingLayer = batch->canvas->SortingLayerID();
        r.sortingOrder = batch->canvas->SortingOrder();
        r.drawOrder = drawOrder;
        r.screenPosition = point;
        results.push_back(r);
    }
}

// EventSystem -------------------------------------------------------------------------------------

void EventSystem::OnEnable()
{
    UISystem::EnsureInstalled();
    // While a scene replaces another both may be on for a frame; the older one stays current.
    Systems().push_back(this);
    if (_firstSelected && !_selected) SetSelectedGameObject(_firstSelected.Get());
}

void EventSystem::OnDisable()
{
    // Pointers are released before the system leaves the list, so handlers called here can still
    // find it through Current() if it was the front one.
    ReleaseAllPointers();
    std::erase(Systems(), this);
}

EventSystem* EventSystem::Current()
{
    const auto& list = Systems();
    return list.empty() ? nullptr : list.front();
}

void EventSystem::SetSelectedGameObject(GameObject* go)
{
    if (_selected.Get() == go) return;
    BaseEventData data(this);
    GameObject* old = _selected.Get();
    // The new selection is stored before any handler runs, so OnDeselect already sees it through
    // SelectedObject().
    _selected = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
    // OnDeselect may itself have selected something else; the second check then drops the OnSelect
    // for an object that is no longer selected.
    if (go && _selected.Get() == go) ExecuteEvents::Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(data); });
}

// Creates the record on first use and keeps it after the pointer lifts, so lastPress and clickTime
// survive from one tap to the next with the same id.
EventSystem::Pointer& EventSystem::PointerFor(int id)
{
    for (Pointer& p : _pointers)
        if (p.id == id) return p;
    Pointer p;
    p.id = id;
    p.data = PointerEventData(this);
    p.data.pointerId = id;
    _pointers.push_back(std::move(p));
    return _pointers.back();
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results)
{
    results.clear();
    // Brings the batches up to date first, since the raycasters read their items, clips and
    // groups.
    UISystem::Update();
    for (BaseRaycaster* r : Raycasters())
        if (r->IsActiveAndEnabled()) r->Raycast(eventData, results);
    for (std::size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
    // The index breaks ties, so a plain sort (no temporary buffer) keeps the order stable.
    std::sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
        // Drawing order outranks depth: a hit with drawOrder 2 and depth 1 comes before one with
        // drawOrder 1 and depth 9. Distance matters only when both are equal.
        if (a.drawOrder != b.drawOrder) return a.drawOrder > b.drawOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
}

void EventSystem::ProcessPointer(int pointerId, const glm::vec2& screenPosition, bool pressed)
{
    if (!IsActiveAndEnabled() || Current() != this) return;
    Pointer& p = PointerFor(pointerId);
    PointerEventData& e = p.data;
    // Callers report whether the pointer is held, not changes; down and up come from comparing
    // that with the previous sample.
    const bool down = pressed && !p.pressed;
    const bool up = !pressed && p.pressed;
    // The first sample of a pointer has no earlier position, so its delta is zero, yet it counts
    // as moved and is still cast.
    e.delta = p.known ? screenPosition - e.position : glm::vec2(0.f);
    const bool moved = !p.known || e.delta != glm::vec2(0.f);
    e.position = screenPosition;
    p.known = true;
    if (!down && !up && !moved) return;
    e.Reset();
    e.scrollDelta = glm::vec2(0.f);
    e.button = InputButton::Left;
    RaycastAll(e, _results);
    // The hit is copied out because _results is shared, and a handler that causes another cast
    // would overwrite it.
    e.pointerCurrentRaycast = _results.empty() ? RaycastResult() : _results.front();
    GameObject* over = e.pointerCurrentRaycast.gameObject.Get();
    // A press of another pointer may have released this one meanwhile (event system switched off).
    if (down) Press(e, over);
    if (up) {
        Release(e, over);
    } else {
        EnterExit(e, over);
        if (pressed) Drag(e);
    }
    // Handlers may have disabled the event system (which releases every pointer).
    if (!IsActiveAndEnabled()) return;
    Pointer& again = PointerFor(pointerId);
    // Stored after the handlers, so during them the record still tells the previous state. If they
    // left the system disabled, the return above keeps the cleared state instead.
    again.pressed = pressed;
}

void EventSystem::Press(PointerEventData& e, GameObject* over)
{
    e.eligibleForClick = true;
    e.delta = glm::vec2(0.f);
    e.dragging = false;
    // Reset before the handlers run, so OnInitializePotentialDrag can clear it for this press and
    // let the drag start on the first movement.
    e.useDragThreshold = true;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over);
    EnterExit(e, over);
    GameObject* pressedGo =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // An object that handles clicks but not pointer down still becomes the pressed object, so it
    // gets its pointer up and its click count.
    if (!pressedGo) pressedGo = click;
    const double now = Time::UnscaledTime();
    if (pressedGo && pressedGo == e.lastPress.Get())
        e.clickCount = now - e.clickTime < 0.3 ? e.clickCount + 1 : 1;
    else
        e.clickCount = 1;
    e.clickTime = now;
    e.pointerPress = pressedGo;
    e.rawPointerPress = over;
    e.pointerClick = click;
    e.lastPress = pressedGo;
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = e.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Release(PointerEventData& e, GameObject* over)
{
    if (GameObject* pressedGo = e.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(pressedGo, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* click = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the same handler under the pointer at press and at release, though the exact
    // child hit may differ. Dragging away from another press handler has already cleared
    // eligibleForClick.
    if (click && e.pointerClick.Get() == click && e.eligibleForClick) {
        _lastClicked = click;
        ++_clicks;
        ExecuteEvents::Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    // The drop goes out before the end of the drag, while pointerDrag and dragging are still set,
    // so the target can see what is being dropped on it.
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerClick = nullptr;
    if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    e.pointerDrag = nullptr;
    // A finger that lifts leaves what it was over.
    EnterExit(e, nullptr);
}

void EventSystem::Drag(PointerEventData& e)
{
    GameObject* drag = e.pointerDrag.Get();
    if (!e.IsPointerMoving() || !drag) return;
    if (!e.dragging) {
        const glm::vec2 d = e.pressPosition - e.position;
        const float t = float(_dragThreshold);
        // Compares squared lengths to avoid a root. With a threshold of 10, an offset of (6, 8)
        // gives 100 and starts the drag, while (6, 7) gives 85 and does not. The sample that
        // starts a drag goes on to send the first OnDrag as well.
        if (!e.useDragThreshold || glm::dot(d, d) >= t * t) {
            ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
            e.dragging = true;
        }
    }
    if (!e.dragging) return;
    // Dragging takes the press away from a press handler that is not the drag handler.
    if (GameObject* pressedGo = e.pointerPress.Get(); pressedGo && pressedGo != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressedGo, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    // Read again, since the handlers above may have ended the drag and cleared it.
    if (GameObject* d = e.pointerDrag.Get()) ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

// Exits run from the old object upwards and enters from the new one upwards, both stopping below
// the common ancestor. Moving between two children of one panel sends exit to the first and enter
// to the second, and nothing to the panel. Without a common ancestor both chains run to the top.
void EventSystem::EnterExit(PointerEventData& e, GameObject* over)
{
    GameObject* old = e.pointerEnter.Get();
    if (old == over) return;
    GameObject* root = CommonRoot(old, over);
    for (Transform* t = old ? old->GetTransform() : nullptr; t && t->GetGameObject() != root; t = t->Parent())
        ExecuteEvents::Execute<IPointerExitHandler>(t->GetGameObject(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    e.pointerEnter = over;
    for (Transform* t = over ? over->GetTransform() : nullptr; t && t->GetGameObject() != root; t = t->Parent())
        ExecuteEvents::Execute<IPointerEnterHandler>(t->GetGameObject(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::DeselectIfSelectionChanged(GameObject* over)
{
    GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
    // Pressing something with no select handler gives null here and clears the selection. This
    // step only deselects; selecting the pressed object is left to handlers.
    if (handler != _selected.Get()) SetSelectedGameObject(nullptr);
}

void EventSystem::ProcessScroll(const glm::vec2& screenPosition, const glm::vec2& delta)
{
    if (!IsActiveAndEnabled() || Current() != this) return;
    // A temporary event with id -1 leaves the tracked pointers' press and drag state untouched.
    PointerEventData e(this);
    e.pointerId = -1;
    e.position = screenPosition;
    e.scrollDelta = delta;
    RaycastAll(e, _results);
    e.pointerCurrentRaycast = _results.empty() ? RaycastResult() : _results.front();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(e.pointerCurrentRaycast.gameObject.Get(), [&](IScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::ProcessText(std::string_view utf8)
{
    if (!IsActiveAndEnabled() || Current() != this) return;
    if (GameObject* go = _selected.Get())
        ExecuteEvents::Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::ProcessKey(UiKey key)
{
    if (!IsActiveAndEnabled() || Current() != this) return;
    if (GameObject* go = _selected.Get()) {
        const bool handled = ExecuteEvents::Execute<ITextInputHandler>(go, [&](ITextInputHandler& h) { h.OnKey(key); });
        // Return becomes a submit only if no text handler took it, so a selected text input gets
        // OnKey and not OnSubmit as well.
        if (!handled && key == UiKey::Return) {
            BaseEventData data(this);
            ExecuteEvents::Execute<ISubmitHandler>(go, [&](ISubmitHandler& h) { h.OnSubmit(data); });
        }
    }
}

void EventSystem::ReleaseAllPointers()
{
    // By index: a handler may bring in a new pointer meanwhile.
    for (std::size_t i = 0; i < _pointers.size(); ++i) {
        Pointer& p = _pointers[i];
        PointerEventData& e = p.data;
        // Only held pointers get pointer up and, if dragging, end drag; no click or drop is sent.
        // The fields below are cleared for the others too.
        if (p.pressed) {
            if (GameObject* pressedGo = e.pointerPress.Get())
                ExecuteEvents::Execute<IPointerUpHandler>(pressedGo, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            if (GameObject* drag = e.pointerDrag.Get(); drag && e.dragging)
                ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
        }
        e.eligibleForClick = false;
        e.dragging = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
        e.pointerClick = nullptr;
        e.pointerDrag = nullptr;
        p.pressed = false;
        // Forgetting the position makes the next sample count as the first one: zero delta, but
        // cast again even if the pointer has not moved.
        p.known = false;
    }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const
{
    for (const Pointer& p : _pointers)
        if ((pointerId < 0 || p.id == pointerId) && p.data.pointerEnter) return true;
    return false;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const
{
    // The returned address stays valid while other pointers are added, as appending to a deque
    // does not move its elements.
    for (const Pointer& p : _pointers)
        if (p.id == pointerId) return &p.data;
    return nullptr;
}

} // namespace engine
