/*
 * Polls the left button and the position, and forwards them to the event system when something may
 * have changed.
 */
#include "frame/PointerInputModule.h"

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace MinigameCommons {

void PointerInputModule::Update()
{
    const bool pressed = engine::Input::GetMouseButton(0);
    const glm::vec2 position = engine::Input::MousePosition();
    // Testing _wasPressed lets the release frame through even when the pointer stayed still.
    if (!pressed && !_wasPressed && position == _lastPosition) return;
    _wasPressed = pressed;
    _lastPosition = position;
    if (engine::EventSystem* events = engine::EventSystem::Current()) events->ProcessPointer(PointerId, position, pressed);
}

} // namespace MinigameCommons
