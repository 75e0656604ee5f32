#pragma once
// What the event system hands to handlers: ray cast hits and the state of one pointer (where it
// is, where it went down, what it pressed, what it drags).

#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace engine {

class BaseRaycaster;
class Camera;
class EventSystem;

struct RaycastResult {
    Ref<GameObject> gameObject;
    BaseRaycaster* module = nullptr;
    float distance = 0.f;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    // Position of the hit's canvas in the drawing order (later is on top).
    int drawOrder = 0;
    int index = 0;
    glm::vec3 worldPosition{0.f};
    glm::vec2 screenPosition{0.f};

    bool IsValid() const { return gameObject.Get() != nullptr; }
    void Clear() { *this = RaycastResult(); }
};

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : _system(system) {}
    virtual ~BaseEventData() = default;
    EventSystem* CurrentEventSystem() const { return _system; }
    bool Used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }
    GameObject* SelectedObject() const;

private:
    EventSystem* _system;
    bool _used = false;
};

enum class InputButton { Left, Right, Middle };

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    int pointerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 delta{0.f};
    glm::vec2 pressPosition{0.f};
    glm::vec2 scrollDelta{0.f};
    InputButton button = InputButton::Left;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object under the pointer, the press handler, the object hit at press, the click handler,
    // the drag handler.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerClick;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    double clickTime = 0.0;

    bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }
    bool IsScrolling() const { return scrollDelta.x != 0.f || scrollDelta.y != 0.f; }
    // The camera of the canvas under the pointer / pressed (null for overlay canvases).
    Camera* EnterEventCamera() const;
    Camera* PressEventCamera() const;
};

} // namespace engine
