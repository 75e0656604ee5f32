#pragma once
// A check box: a click flips isOn and raises onValueChanged; its graphic (the check mark) shows
// while on. Toggles of one ToggleGroup are exclusive: turning one on turns the others off, and
// without allowSwitchOff the last one on cannot be turned off.

#include "engine/core/Fresh.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    using ToggleEvent = UIEvent<bool>;

    Toggle() = default;

    void OnEnable() override;
    void OnDisable() override;

    bool IsOn() const { return _isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleEvent& OnValueChanged() { return _onValueChanged; }

    Graphic* GetGraphic() const;
    void SetGraphic(Graphic* graphic);
    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void PlayEffect();
    void InternalToggle();

    bool _isOn = false;
    Ref<Graphic> _graphic;
    Ref<ToggleGroup> _group;
    ToggleEvent _onValueChanged;
};

class ToggleGroup : public UIBehaviour {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) = default;

    bool AllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Keeps one toggle on when switching off is not allowed.
    void EnsureValidState();

private:
    bool _allowSwitchOff = false;
    // The toggles register themselves, a copy's toggles with the copy.
    Fresh<std::vector<Ref<Toggle>>> _toggles;
};

} // namespace engine
