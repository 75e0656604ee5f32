/*
 * Keeps a toggle's state, its check mark and its group in step. Clicks, submits and setters all
 * end in Toggle::Set, which asks the group to turn the others off; the group does so through the
 * same Set on each of them. A toggle takes part in its group's exclusivity while it is registered,
 * which happens on enabling or on joining a group while active.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace engine {

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    if (ToggleGroup* g = _group.Get()) g->RegisterToggle(this);
    PlayEffect();
}

void Toggle::OnDisable()
{
    if (ToggleGroup* g = _group.Get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

Graphic* Toggle::GetGraphic() const { return _graphic.Get(); }

void Toggle::SetGraphic(Graphic* graphic)
{
    _graphic = graphic;
    PlayEffect();
}

ToggleGroup* Toggle::Group() const { return _group.Get(); }

// An inactive toggle just stores the group and registers later in OnEnable.
void Toggle::SetGroup(ToggleGroup* group)
{
    if (ToggleGroup* old = _group.Get()) old->UnregisterToggle(this);
    _group = group;
    if (group && IsActive()) {
        group->RegisterToggle(this);
        if (_isOn) group->NotifyToggleOn(this);
    }
    PlayEffect();
}

void Toggle::Set(bool on, bool notify)
{
    if (_isOn == on) return;
    // The new value has to be stored before the group is consulted. When B is turned on while A
    // was on, A's own Set finds B on and stays off; when A alone is turned off, no toggle is on
    // and A goes back to on.
    _isOn = on;
    ToggleGroup* group = _group.Get();
    if (group && group->IsActiveAndEnabled() && IsActive()) {
        if (_isOn || (!group->AnyTogglesOn() && !group->AllowSwitchOff())) {
            _isOn = true;
            group->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect();
    if (notify) _onValueChanged.Invoke(_isOn);
}

void Toggle::PlayEffect()
{
    if (Graphic* g = _graphic.Get()) g->CrossFadeAlpha(_isOn ? 1.f : 0.f, 0.f, true);
}

// The interactable check applies to user input; SetIsOn from code bypasses it.
void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData)
{
    if (eventData.button != InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void ToggleGroup::RegisterToggle(Toggle* toggle)
{
    if (std::find(_toggles.begin(), _toggles.end(), toggle) == _toggles.end()) _toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle)
{
    // Also clears out references to toggles that no longer exist.
    std::erase_if(_toggles, [toggle](const Ref<Toggle>& t) { return t.Get() == toggle || !t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback)
{
    // Iterates over a copy because listeners may register or unregister toggles during the loop.
    const std::vector<Ref<Toggle>> toggles = _toggles;
    for (const Ref<Toggle>& ref : toggles) {
        Toggle* t = ref.Get();
        if (!t || t == toggle) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const
{
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Ref<Toggle>& t) { return t && t->IsOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& t : _toggles)
        if (t && t->IsOn()) out.push_back(t.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const
{
    for (const Ref<Toggle>& t : _toggles)
        if (t && t->IsOn()) return t.Get();
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    const bool old = _allowSwitchOff;
    // Lifted for the loop, since otherwise Set would switch the last toggle back on.
    _allowSwitchOff = true;
    const std::vector<Ref<Toggle>> toggles = _toggles;
    for (const Ref<Toggle>& ref : toggles) {
        Toggle* t = ref.Get();
        if (!t) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    _allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState()
{
    if (!_allowSwitchOff && !AnyTogglesOn() && !_toggles.empty() && _toggles.front()) _toggles.front()->SetIsOn(true);
}

} // namespace engine
