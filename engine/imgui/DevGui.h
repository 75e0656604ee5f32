#pragma once
// The immediate-mode GUI of developer tools (the developer menu and test panels): controls laid
// out in code on every GUI pass, no scene objects. Game code talks only to this API; behind it
// runs Dear ImGui (Debian's libimgui), drawn through SDL_Renderer when a window is attached and
// laid out without drawing when headless.
//
// Every pass is recorded (which windows, areas, labels, buttons, fields were submitted, with
// their rectangles and values), and tests drive the next pass by label: Press("Close") makes the
// next Button("Close") return true, SetText types into a field, SetToggle and SetSlider set
// values. So a menu can be tested without a display.
//
// Passes run once per frame in FramePhase::Render (order kRenderOrder, after the UI has drawn).
// Positions are pixels from the top-left corner of the display, y down, as in most GUI toolkits.

#include <glm/glm.hpp>

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct DevGuiRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    constexpr DevGuiRect() = default;
    constexpr DevGuiRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    // Any rectangle type with x, y, width and height (the engine's Rect, for one).
    template <class R>
        requires requires(const R& r) {
            { r.x } -> std::convertible_to<float>;
            { r.y } -> std::convertible_to<float>;
            { r.width } -> std::convertible_to<float>;
            { r.height } -> std::convertible_to<float>;
        } && (!std::same_as<R, DevGuiRect>)
    constexpr DevGuiRect(const R& r)
        : x(static_cast<float>(r.x)), y(static_cast<float>(r.y)), width(static_cast<float>(r.width)),
          height(static_cast<float>(r.height))
    {
    }
    friend constexpr bool operator==(const DevGuiRect&, const DevGuiRect&) = default;
};

enum class DevGuiAnchor : std::uint8_t {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

struct DevGuiStyle {
    // Pixels; 0 for the GUI's own size.
    int fontSize = 0;
    DevGuiAnchor alignment = DevGuiAnchor::MiddleCenter;
};

enum class DevGuiWidget : std::uint8_t {
    Window, WindowEnd, Area, AreaEnd, ScrollView, ScrollViewEnd, Box, Label, Button, Toggle, Slider, TextField
};

// One submitted control of a pass.
struct DevGuiRecord {
    DevGuiWidget widget = DevGuiWidget::Label;
    // What shows: the text before a "##" of the id.
    std::string label;
    // The full text given ("Close##page2"), naming the control for Press and friends.
    std::string id;
    // Where it was laid out, display pixels.
    DevGuiRect rect;
    int fontSize = 0;
    DevGuiAnchor alignment = DevGuiAnchor::MiddleCenter;
    // Buttons: pressed in this pass. Toggles: the value after the pass. Fields: edited.
    bool value = false;
    float number = 0.f;
    // Fields: the text after the pass.
    std::string text;
    // Nesting in windows, areas and scroll views.
    int depth = 0;
};

class DevGui {
public:
    using PassId = std::uint32_t;
    static constexpr int kRenderOrder = 1000;

    // Passes -----------------------------------------------------------------------------------
    // Called on every GUI pass, by ascending order, then in the order added.
    static PassId AddPass(std::function<void()> pass, int order = 0);
    static bool RemovePass(PassId id);

    // The display the GUI lays out on (a window back end sets it from the window).
    static void SetDisplaySize(glm::vec2 size);
    static glm::vec2 DisplaySize();

    // Controls, only inside a pass (outside they log an error and do nothing) ----------------------
    // Absolute placement. Inside a window or area the rectangle is relative to it.
    static void Box(const DevGuiRect& rect, std::string_view text = {});
    static void Label(const DevGuiRect& rect, std::string_view text, const DevGuiStyle& style = {});
    static bool Button(const DevGuiRect& rect, std::string_view label, const DevGuiStyle& style = {});

    // Containers; each Begin needs its End (unclosed ones are closed at the end of the pass).
    static bool Begin(std::string_view title);
    static bool Begin(std::string_view title, const DevGuiRect& rect);
    static void End();
    static void BeginArea(const DevGuiRect& rect);
    static void EndArea();
    // Returns the scroll offset to keep for the next pass; a changed `scroll` moves the view.
    static glm::vec2 BeginScrollView(glm::vec2 scroll, float scrollbarWidth = 0.f);
    static void EndScrollView();

    // Layout placement: stacked top to bottom, the full width of the container; a height of 0
    // is the GUI's own line height.
    static bool Button(std::string_view label, float height = 0.f, const DevGuiStyle& style = {});
    static void Label(std::string_view text, float height = 0.f, const DevGuiStyle& style = {});
    // Returns true when the value changed in this pass.
    static bool Toggle(std::string_view label, bool& value);
    static bool Slider(std::string_view label, float& value, float min, float max);
    // A one-line field editing `text`; `id` names it (it shows no label).
    static bool TextField(std::string_view id, std::string& text, float height = 0.f, const DevGuiStyle& style = {});

    // Records and test driving -----------------------------------------------------------------
    // On by default.
    static void SetRecording(bool on);
    static std::span<const DevGuiRecord> LastPass();
    // First control of the last pass of that kind whose label or id is `name`; null when none.
    static const DevGuiRecord* Find(DevGuiWidget widget, std::string_view name);
    // The last pass's controls as lines ("Button D", "Label Build Version: 1.0"), for messages.
    static std::string Describe();
    // Act on the first matching control of the next pass.
    static void Press(std::string_view name);
    static void SetText(std::string_view name, std::string text);
    static void SetToggle(std::string_view name, bool value);
    static void SetSlider(std::string_view name, float value);
    // Actions of the last pass that found no control.
    static int UnmatchedActions();
    // Passes run so far.
    static std::int64_t PassCount();

    // Window back end ----------------------------------------------------------------------------
    // Draws through the renderer from now on; false when this build has no SDL_Renderer back end.
    static bool AttachSdl(SDL_Window* window, SDL_Renderer* renderer);
    static void DetachSdl();
    // Hands an SDL event to the GUI; true when the GUI wants it for itself (pointer over a
    // control, typing into a field), so game input may skip it.
    static bool ProcessSdlEvent(const SDL_Event& event);

    static void Install();
};

} // namespace engine
