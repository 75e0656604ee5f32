#pragma once
// The application's pause service: one observable pause flag that follows the application's
// focus, and (while ControlTime is on) freezes the time scale while the application is away.

#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"

#include <string_view>

class PauseManager : public engine::Component {
public:
    // Owns its subscriptions: a copy starts with none.
    static constexpr bool CopyStartsFresh = true;

    static constexpr std::string_view PrefabPath = "Prefabs/UI/Popups/PauseManager";

    // True when the pause manager exists; otherwise instantiates the template at PrefabPath and
    // answers whether the copy carries the component (false, logged, without a template).
    static bool Initialize() { return Initialize(PrefabPath); }
    // The same with another template (tests, tools).
    static bool Initialize(std::string_view prefabPath);
    static PauseManager* Instance() { return _instance; }
    // False when no pause manager exists.
    static bool IsPaused() { return _instance && _instance->_isPaused.Value(); }
    // Registers a bare template (an object carrying the component) at PrefabPath unless one is
    // registered already.
    static void RegisterDefaultPrefab();

    rx::ReadOnlyReactiveProperty<bool> Paused() const { return _isPaused; }
    bool ControlTime() const { return _controlTime; }
    void SetControlTime(bool control) { _controlTime = control; }

    void ResumeApplication() { _isPaused.SetValue(false); }
    void LeaveApplication() { _isPaused.SetValue(true); }
    void ShowPauseDialog() {}

    void Awake() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void SetTimeScale(bool paused);

    rx::CompositeDisposable _lifetime;
    rx::ReactiveProperty<bool> _isPaused{false};
    bool _pauseDialogShowing = false;
    bool _controlTime = true;
    static inline PauseManager* _instance = nullptr;
};
