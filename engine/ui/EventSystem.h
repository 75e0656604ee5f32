#pragma once
// The UI event system: takes pointer samples (one call per pointer and frame, from an input layer
// or a test), ray casts them through the enabled raycasters in drawing order, and sends enter,
// exit, down, up, click, drag (begin, drag, end, once the pointer has moved the drag threshold)
// and scroll events to handler components. It also keeps the selected object and routes typed
// text and keys to it. The current event system is the first enabled one; disabling it ends
// every press and drag (no click) and ignores input until it is enabled again.
//
// Screen positions are pixels from the bottom-left corner of the screen, y up.

#include "engine/core/Fresh.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

#include <deque>
#include <string_view>
#include <vector>

namespace engine {

class BaseRaycaster : public UIBehaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Appends the hits at the pointer's position.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
    // The camera events of this raycaster use (null for screen overlay).
    virtual Camera* EventCamera() const = 0;

    static const std::vector<BaseRaycaster*>& AllRaycasters();

protected:
    BaseRaycaster() = default;
    BaseRaycaster(const BaseRaycaster& other) = default;
};

class EventSystem : public UIBehaviour {
public:
    EventSystem() = default;
    EventSystem(const EventSystem& other) = default;

    void OnEnable() override;
    void OnDisable() override;

    // The first enabled event system; null when none is on.
    static EventSystem* Current();

    // Pixels a pointer must move from where it went down before a drag begins.
    int PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(int pixels) { _dragThreshold = pixels < 0 ? 0 : pixels; }

    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    GameObject* FirstSelectedGameObject() const { return _firstSelected.Get(); }
    void SetFirstSelectedGameObject(GameObject* go) { _firstSelected = go; }
    // Deselects the old object and selects the new one (null: nothing selected).
    void SetSelectedGameObject(GameObject* go);

    // One sample of a pointer (finger or mouse): where it is and whether it is held. Samples that
    // change nothing cost nothing.
    void ProcessPointer(int pointerId, const glm::vec2& screenPosition, bool pressed);
    // A scroll wheel (or trackpad) movement over a point.
    void ProcessScroll(const glm::vec2& screenPosition, const glm::vec2& delta);
    // Typed text and keys for the selected object.
    void ProcessText(std::string_view utf8);
    void ProcessKey(UiKey key);
    // Ends every press and drag without clicks.
    void ReleaseAllPointers();

    // Hits at `eventData.position`, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // Whether the pointer (-1: any) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The state of a pointer seen so far (null when never seen).
    const PointerEventData* GetPointerData(int pointerId) const;
    // The object whose click handler ran last, and how many clicks went out so far.
    GameObject* LastClicked() const { return _lastClicked.Get(); }
    long long ClickCount() const { return _clicks; }

private:
    struct Pointer {
        int id = 0;
        bool known = false;
        bool pressed = false;
        PointerEventData data;
    };
    Pointer& PointerFor(int id);
    void Press(PointerEventData& e, GameObject* over);
    void Release(PointerEventData& e, GameObject* over);
    void Drag(PointerEventData& e);
    void EnterExit(PointerEventData& e, GameObject* over);
    void DeselectIfSelectionChanged(GameObject* over);

    int _dragThreshold = 10;
    Fresh<Ref<GameObject>> _selected;
    Ref<GameObject> _firstSelected;
    Fresh<Ref<GameObject>> _lastClicked;
    Fresh<long long> _clicks;
    // A deque: handlers run while a pointer's state is referenced, and may bring in new pointers
    // (a press of another finger), which must not move the ones in use.
    Fresh<std::deque<Pointer>> _pointers;
    Fresh<std::vector<RaycastResult>> _results;
};

// Ray casts the graphics of the canvas on its object (not those of nested canvases, which need a
// raycaster of their own), within masks and canvas groups that block ray casts.
class GraphicRaycaster : public BaseRaycaster {
public:
    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster& other) = default;

    void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
    Camera* EventCamera() const override;
    // Graphics facing away from the camera are not hit when set (default).
    bool IgnoreReversedGraphics() const { return _ignoreReversed; }
    void SetIgnoreReversedGraphics(bool v) { _ignoreReversed = v; }

private:
    bool _ignoreReversed = true;
};

} // namespace engine
