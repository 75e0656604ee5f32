#pragma once
// Ready-made UI objects for code-built screens and tests, wired the usual way: a screen canvas
// (with scaler and raycaster), an event system, panels, labels, images, buttons with a label,
// toggles with a check mark, input fields with text and placeholder, and scroll views with a
// viewport (clipping) and a content rect. Sizes are in canvas units; every object is a child of
// `parent` (a root when null).

#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

class Button;
class Canvas;
class EventSystem;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Text;
class Toggle;
class Transform;

class UiFactory {
public:
    // A root screen-space overlay canvas scaled to `referenceResolution` (matching width and
    // height halfway), with a graphic raycaster.
    static Canvas* CreateCanvas(std::string name = "Canvas", const glm::vec2& referenceResolution = {1080.f, 1920.f});
    static EventSystem* CreateEventSystem(std::string name = "EventSystem");

    // An empty rect of `size` at the parent's centre.
    static RectTransform* CreateRect(Transform* parent, std::string name, const glm::vec2& size = {100.f, 100.f});
    static Image* CreatePanel(Transform* parent, std::string name = "Panel", const Color& color = Color(1.f, 1.f, 1.f, 0.4f));
    static Image* CreateImage(Transform* parent, std::string name, const glm::vec2& size, const Color& color = Color::White());
    static Text* CreateText(Transform* parent, std::string name, std::string text, int fontSize = 28,
                            const glm::vec2& size = {400.f, 60.f});
    // A button with a child label named "Text".
    static Button* CreateButton(Transform* parent, std::string name, std::string label, const glm::vec2& size = {320.f, 90.f});
    // A toggle with children "Background/Checkmark" and "Label".
    static Toggle* CreateToggle(Transform* parent, std::string name, std::string label, bool isOn = false);
    // An input field with children "Text" and "Placeholder".
    static InputField* CreateInputField(Transform* parent, std::string name, std::string placeholder = "Enter text...",
                                        const glm::vec2& size = {480.f, 90.f});
    // A vertical scroll view: "Viewport" (clips) holding "Content" (top-anchored, stretched
    // horizontally, sized by a vertical layout and a fitter).
    static ScrollRect* CreateScrollView(Transform* parent, std::string name, const glm::vec2& size = {600.f, 800.f});
};

} // namespace engine
