#include "frame/PointerInputModule.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

#include <array>
#include <utility>

namespace MinigameCommons {

namespace {

// The keys an input field edits with.
constexpr std::array<std::pair<engine::KeyCode, engine::UiKey>, 9> EditingKeys{{
    {engine::KeyCode::Backspace, engine::UiKey::Backspace},
    {engine::KeyCode::Delete, engine::UiKey::Delete},
    {engine::KeyCode::Return, engine::UiKey::Return},
    {engine::KeyCode::Escape, engine::UiKey::Escape},
    {engine::KeyCode::Tab, engine::UiKey::Tab},
    {engine::KeyCode::LeftArrow, engine::UiKey::Left},
    {engine::KeyCode::RightArrow, engine::UiKey::Right},
    {engine::KeyCode::Home, engine::UiKey::Home},
    {engine::KeyCode::End, engine::UiKey::End},
}};

} // namespace

void PointerInputModule::Update()
{
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    // The window's text input (an input method, an on-screen keyboard) is on while a field that
    // takes typing has the focus.
    const engine::InputField* field = selected ? selected->GetComponent<engine::InputField>() : nullptr;
    engine::Input::SetTextEntryWanted(field && field->IsFocused() && !field->ReadOnly());
    // Typed text and editing keys go to the selected object (a focused input field); the event
    // system drops them when nothing is selected.
    if (selected) {
        if (const std::string_view typed = engine::Input::InputString(); !typed.empty()) events->ProcessText(typed);
        if (engine::Input::AnyKeyDown())
            for (const auto& [code, key] : EditingKeys)
                if (engine::Input::GetKeyDown(code)) events->ProcessKey(key);
    }

    const bool pressed = engine::Input::GetMouseButton(0);
    const glm::vec2 position = engine::Input::MousePosition();
    if (!pressed && !_wasPressed && position == _lastPosition) return;
    _wasPressed = pressed;
    _lastPosition = position;
    if (events) events->ProcessPointer(PointerId, position, pressed);
}

void PointerInputModule::OnDisable()
{
    // No field of this scene can have the focus any more.
    engine::Input::SetTextEntryWanted(false);
}

} // namespace MinigameCommons
