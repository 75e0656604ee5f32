#pragma once
// The look every run popup shares, built in code: a full-screen popup whose "Content" (off while
// hidden) holds a "Dim" over the whole canvas and a centred "Window" panel, and the labels and
// buttons placed in that window. Sizes and places are in canvas units (1080 x 1920); captions come
// from the term store.

#include "engine/render/Color.h"
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Transform;
} // namespace engine
class CustomText;
class MBTweenAnimation;

namespace Minigames::Popups::Windows {

inline const engine::Color kPanel{0.10f, 0.12f, 0.18f, 0.97f};
inline const engine::Color kPanelEdge{0.30f, 0.36f, 0.52f, 1.f};
inline const engine::Color kGo{0.16f, 0.62f, 0.30f, 1.f};
inline const engine::Color kAction{0.13f, 0.55f, 0.95f, 1.f};
inline const engine::Color kQuiet{0.42f, 0.45f, 0.52f, 1.f};
inline const engine::Color kCaption{0.70f, 0.76f, 0.88f, 1.f};

struct Frame {
    engine::RectTransform* root = nullptr;
    engine::RectTransform* content = nullptr;
    engine::RectTransform* window = nullptr;
    MBTweenAnimation* animation = nullptr;
};

// "name" over the whole of `parent`: Content/Dim (alpha `dimAlpha`, catching the presses meant for
// the game beneath; none when 0) and Content/Window, a framed panel of `windowSize` at `at`.
Frame BuildFrame(engine::Transform* parent, std::string name, glm::vec2 windowSize, float dimAlpha = 0.6f,
                 glm::vec2 at = {0.f, 0.f});

// A framed panel of `size` at `at`, for the small windows that show over play (the clocks).
engine::RectTransform* BuildPanel(engine::Transform* parent, std::string name, glm::vec2 size, glm::vec2 at);

// A label in a text style ("Title", "Body", "Counter"...) that lets presses through; a body text
// wraps and shrinks to fit down to 28 units.
CustomText* Label(engine::Transform* parent, std::string name, std::string text, std::string_view style, int fontSize,
                  glm::vec2 size, glm::vec2 at, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);

// A button of `color` whose "Text" child shows the translation of `captionKey`.
engine::Button* Button(engine::Transform* parent, std::string name, std::string_view captionKey,
                       const engine::Color& color, glm::vec2 size, glm::vec2 at, int fontSize = 40);

// A show-and-hide fade of `go` on real time that switches `go` off while hidden.
MBTweenAnimation* ShowFade(engine::GameObject* go, float duration = 0.15f);

// A bring-in on real time of `parts` together that keeps them pressable: from `from` of their size
// and `fadeFrom` of their opacity at the begin state to whole at the end. The animation and its
// tweens live on `host`, so a part switched off meanwhile (a button that follows the clock) does
// not keep the animation from its end.
MBTweenAnimation* BringIn(engine::GameObject* host, const std::vector<engine::GameObject*>& parts, float from = 0.9f,
                          float fadeFrom = 0.5f, float duration = 0.2f);

} // namespace Minigames::Popups::Windows
