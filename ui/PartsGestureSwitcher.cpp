#include "ui/PartsGestureSwitcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "frame/CanvasRoot.h"
#include "frame/ScenePhysicsSettings.h"
#include "ui/MessageBoxManager.h"

#include <algorithm>
#include <cmath>

void PartsGestureSwitcher::AddLocker(const void* locker)
{
    _lockers.push_back(locker);
    InterruptTouch();
}

bool PartsGestureSwitcher::RemoveLocker(const void* locker)
{
    // Only the first match goes: after two adds and one remove the list still holds one entry, so
    // Update stays idle.
    auto it = std::find(_lockers.begin(), _lockers.end(), locker);
    if (it == _lockers.end()) return false;
    _lockers.erase(it);
    return true;
}

bool PartsGestureSwitcher::HasLocker(const void* locker) const
{
    return std::find(_lockers.begin(), _lockers.end(), locker) != _lockers.end();
}

void PartsGestureSwitcher::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    _canvasRoot = container->GetService<CanvasRoot>();
    _partsSwitcher = container->GetService<IPartsDragReceiver>();
    if (engine::Scene* scene = engine::SceneManager::GetActiveScene())
        _lockingLayerIndex = ScenePhysicsSettings::NameToLayer(scene->Name(), LockingLayerName);
    Disabled.SetValue(false);
    // The cancel must reach the switcher before it is disabled too, or it would refuse it.
    Disabled.Subscribe([this](bool disabled) {
        if (disabled) InterruptTouch();
        if (_partsSwitcher) _partsSwitcher->SetDragDisabled(disabled);
    }).AddTo(*lifetime);
    if (MessageBoxManager* boxes = MessageBoxManager::GetMessageBoxManager())
        boxes->PopupShowing().Subscribe([this](bool showing) { Disabled.SetValue(showing); }).AddTo(*lifetime);
    _isInitialized = true;
}

void PartsGestureSwitcher::Dispose()
{
    // Must run while `_partsSwitcher` is still set, or an open drag would never get its
    // CancelDrag.
    InterruptTouch();
    _isInitialized = false;
    _partsSwitcher = nullptr;
}

void PartsGestureSwitcher::Update()
{
    // If the finger is still down when the last block lifts, nothing resumes: tracking waits for a
    // fresh button press.
    if (!_isInitialized || !_lockers.empty() || Disabled.Value()) return;
    const glm::vec2 pointer = engine::Input::MousePosition();
    if (_currentFingerId < 0) {
        // A refused press leaves the id at -1 and ends the frame. An accepted one falls through,
        // so a release within the same frame is still handled.
        if (engine::EventSystem::Current() && engine::Input::GetMouseButtonDown(0)) TouchDown(0, pointer);
        if (_currentFingerId < 0) return;
    }
    if (engine::Input::GetMouseButtonUp(0))
        TouchUp(pointer);
    else if (engine::Input::GetMouseButton(0))
        TouchMove(pointer);
}

void PartsGestureSwitcher::TouchDown(int fingerId, const glm::vec2& screenPosition)
{
    if (IsOnLockingLayer(screenPosition)) return;
    _currentFingerId = fingerId;
    _touchDownPos = ToLocal(screenPosition);
    _isSwipeInProgress = false;
    _isSwipeLocked = false;
}

void PartsGestureSwitcher::TouchMove(const glm::vec2& screenPosition)
{
    if (_isSwipeLocked) return;
    const glm::vec2 p = ToLocal(screenPosition);
    if (_isSwipeInProgress) {
        if (_partsSwitcher) _partsSwitcher->OnDrag(p.x - _swipeStartPos.x);
        _lastTouchPos = p;
        return;
    }
    // Travel is measured from the press, and the vertical test goes first, so a diagonal move that
    // passes both limits is locked. On a 1080 by 1920 screen the limits are 32.4 and 57.6: a move
    // of (40, 60) locks, (40, 20) starts a swipe.
    const glm::vec2 d = p - _touchDownPos;
    // Pixels of the screen against canvas units, as the thresholds were tuned.
    if (std::abs(d.y) >= static_cast<float>(engine::Screen::Height()) * ScreenPercentToDetectSwipe) {
        _isSwipeLocked = true;
        return;
    }
    if (std::abs(d.x) < static_cast<float>(engine::Screen::Width()) * ScreenPercentToDetectSwipe) return;
    _isSwipeInProgress = true;
    // The system switched off is remembered, so that RestoreEventSystem turns that same one back
    // on even if Current() has changed.
    _cachedEventSystem = engine::EventSystem::Current();
    if (engine::EventSystem* events = _cachedEventSystem.Get()) events->SetEnabled(false);
    // The drag starts from here, not from the press, so the parts do not jump by the threshold:
    // pressed at 0, recognised at 40, then moved to 50 gives OnDrag(10).
    _swipeStartPos = p;
    _lastTouchPos = p;
    if (_partsSwitcher) _partsSwitcher->OnBeginDrag();
}

void PartsGestureSwitcher::TouchUp(const glm::vec2& screenPosition)
{
    const glm::vec2 p = ToLocal(screenPosition);
    if (_isSwipeInProgress) {
        // Cleared before the receiver is called: if OnEndDrag adds a locker, InterruptTouch sees
        // no swipe and sends no CancelDrag on top. With a start at 40, a last position of 100 and
        // a release at 112, the receiver gets (12, 72).
        _isSwipeInProgress = false;
        RestoreEventSystem();
        if (_partsSwitcher) _partsSwitcher->OnEndDrag(p.x - _lastTouchPos.x, p.x - _swipeStartPos.x);
    }
    _currentFingerId = -1;
    _isSwipeLocked = false;
}

void PartsGestureSwitcher::InterruptTouch()
{
    // Idle calls return here, so owners may lock repeatedly without side effects.
    if (_currentFingerId < 0 && !_isSwipeInProgress) return;
    // The flag is saved and the state reset before CancelDrag, so a nested call from the receiver
    // returns at once. An undecided or locked touch ends silently, as it never sent OnBeginDrag.
    const bool wasSwiping = _isSwipeInProgress;
    _isSwipeInProgress = false;
    _currentFingerId = -1;
    _isSwipeLocked = false;
    RestoreEventSystem();
    if (wasSwiping && _partsSwitcher) _partsSwitcher->CancelDrag();
}

void PartsGestureSwitcher::RestoreEventSystem()
{
    if (engine::EventSystem* events = _cachedEventSystem.Get()) events->SetEnabled(true);
    _cachedEventSystem = nullptr;
}

glm::vec2 PartsGestureSwitcher::ToLocal(const glm::vec2& screenPosition) const
{
    // Without a canvas root, raw screen positions are used throughout, so differences stay
    // consistent.
    if (!_canvasRoot) return screenPosition;
    return _canvasRoot->ScreenPointToLocalPointInRectangle(screenPosition, _canvasRoot->GetRectTransform());
}

bool PartsGestureSwitcher::IsOnLockingLayer(const glm::vec2& screenPosition)
{
    if (_lockingLayerIndex < 0) return false;
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return false;
    _raycastData = engine::PointerEventData(events);
    _raycastData.position = screenPosition;
    events->RaycastAll(_raycastData, _raycastResults);
    // Every hit counts, not just the topmost, so a blocking layer also works from beneath other
    // graphics.
    for (const engine::RaycastResult& hit : _raycastResults)
        if (engine::GameObject* go = hit.gameObject.Get(); go && go->Layer() == _lockingLayerIndex) return true;
    return false;
}
