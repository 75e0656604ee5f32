#pragma once
// Drives a UI the way a player would, for tests: finds objects by path ("Canvas/Panel/OkButton",
// root name first, in the loaded and persistent scenes, inactive ones included), clicks them
// through the event system (so a covered, inactive or non-interactable button is not pressed),
// types into input fields, sets toggles, drags over frames, reads labels and tells whether an
// object is shown. Every action answers whether it went through; LastFailure says why not.

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace engine {

class GameObject;

class UiTestDriver {
public:
    explicit UiTestDriver(float frameTime = 1.f / 60.f, int pointerId = 0) : _frameTime(frameTime), _pointerId(pointerId) {}

    static GameObject* Find(std::string_view path);

    // Presses and releases at the object's centre. True when the click reached a click handler
    // at that object (or above or below it on the hit chain), the object and the event system
    // being active and the handler interactable.
    bool Click(std::string_view path);
    // Clicks the input field at `path` (to focus it), types `text` (replacing the selected text)
    // and ends the edit with Return. True when the field took focus.
    bool Type(std::string_view path, std::string_view text);
    // Clicks the toggle when it is not already `on`; true when it ends as `on`.
    bool SetToggle(std::string_view path, bool on);
    // Presses at `from`, moves in `frames` equal steps to `to` (one frame stepped per step, and
    // one after the press), then releases. True when an event system took the pointer.
    bool Drag(const glm::vec2& from, const glm::vec2& to, int frames);
    bool Drag(std::string_view fromPath, const glm::vec2& to, int frames);

    // The text the label at `path` (or the first label below it) shows, tags removed; empty when
    // there is no label.
    static std::string LabelText(std::string_view path);
    // Active in its hierarchy, not faded out (own colour and canvas groups), inside its canvas
    // and not clipped away by a mask.
    static bool IsShown(std::string_view path);
    // The centre of the object's rect in screen pixels.
    static glm::vec2 ScreenCenter(std::string_view path);

    const std::string& LastFailure() const { return _failure; }

private:
    bool Fail(std::string_view why);
    bool Fail(std::string_view prefix, std::string_view path, std::string_view suffix);

    float _frameTime;
    int _pointerId;
    std::string _failure;
};

} // namespace engine
