#pragma once
// Turns the primary pointer into horizontal drags between the lobby's main-screen parts. A touch
// that first travels vertically is a scroll and never becomes a swipe; one that starts on UI of
// the layer "UIBlockingSwipes" is left alone. While a swipe runs the UI event system is off, so
// nothing under the finger is pressed. Nothing is tracked while an owner holds a lock (an open
// stacked popup, a turning wheel) or a message box is shown; one that arrives mid-swipe ends the
// swipe as cancelled, so the parts slide back and the event system comes back on.

#include "engine/core/Object.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/EventData.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

class CanvasRoot;
namespace engine {
class EventSystem;
class GraphicRaycaster;
} // namespace engine

// What the detector drives: the lobby's part switcher, which lives above the frame.
class IPartsDragReceiver {
public:
    virtual ~IPartsDragReceiver() = default;
    virtual void OnBeginDrag() = 0;
    // `delta`: horizontal travel since the swipe began, canvas-root units.
    virtual void OnDrag(float delta) = 0;
    // `lastDelta`: travel since the previous frame; `totalDelta`: since the swipe began.
    virtual void OnEndDrag(float lastDelta, float totalDelta) = 0;
    // Ends an open drag by sliding back, whatever disables the receiver.
    virtual void CancelDrag() = 0;
    // Follows the detector's Disabled.
    virtual void SetDragDisabled(bool disabled) = 0;
};

class PartsGestureSwitcher : public ExtendedComponent,
                             public MinigameCommons::IDependency,
                             public MinigameCommons::ITypeProvider {
public:
    static constexpr bool CopyStartsFresh = true;
    static constexpr float ScreenPercentToDetectSwipe = 0.03f;
    static constexpr std::string_view LockingLayerName = "UIBlockingSwipes";

    // True while a message box is shown (bound in DependencyInitialize).
    rx::ReactiveProperty<bool> Disabled{false};

    // A locker may be added more than once; each add needs its own remove.
    void AddLocker(const void* locker);
    // Removes one occurrence; false when the object held no lock.
    bool RemoveLocker(const void* locker);
    bool HasLocker(const void* locker) const;
    int LockerCount() const { return static_cast<int>(_lockers.size()); }

    bool IsTouchIgnored() const { return Disabled.Value() || !_lockers.empty(); }
    bool IsSwipeInProgress() const { return _isSwipeInProgress; }
    bool IsTracking() const { return _currentFingerId >= 0; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

    void Update() override;

private:
    void TouchDown(int fingerId, const glm::vec2& screenPosition);
    void TouchMove(const glm::vec2& screenPosition);
    void TouchUp(const glm::vec2& screenPosition);
    // A lock or a message box arrived while a touch was tracked.
    void InterruptTouch();
    void RestoreEventSystem();
    glm::vec2 ToLocal(const glm::vec2& screenPosition) const;
    bool IsOnLockingLayer(const glm::vec2& screenPosition);

    CanvasRoot* _canvasRoot = nullptr;
    std::vector<engine::RaycastResult> _raycastResults;
    engine::PointerEventData _raycastData;
    int _lockingLayerIndex = -1;
    int _currentFingerId = -1;
    glm::vec2 _touchDownPos{0.f};
    glm::vec2 _swipeStartPos{0.f};
    glm::vec2 _lastTouchPos{0.f};
    bool _isSwipeInProgress = false;
    bool _isSwipeLocked = false;
    engine::Ref<engine::EventSystem> _cachedEventSystem;
    IPartsDragReceiver* _partsSwitcher = nullptr;
    bool _isInitialized = false;
    // Identities only: a locker is never called through this list.
    std::vector<const void*> _lockers;
};
