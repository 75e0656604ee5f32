#pragma once
// Pieces that screens built in code share: a show-and-hide fade on real time, a label that lets
// presses through, and the reward piece that flies rewards into their counters.

#include <glm/vec2.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {
class Button;
struct Color;
class GameObject;
class Text;
class Transform;
} // namespace engine
class MBTweenAnimation;

namespace MinigameCommons {

// A show-and-hide fade of `go` on real time, so it also runs while the game is paused, put at its
// begin state; `content`, when given, is switched off while hidden, so what lies beneath takes
// the presses.
MBTweenAnimation* RealTimeFade(engine::GameObject* go, float duration = 0.1f, engine::GameObject* content = nullptr);
// A press area over the whole of `parent`, drawn as its dim in `shade` (never a plain white image).
engine::Button* TapArea(engine::Transform* parent, std::string name, const engine::Color& shade);
// A label that lets presses through to the buttons beneath.
engine::Text* PassLabel(engine::Transform* parent, std::string name, std::string text = {});
// A reward piece named `name` with a look for each counter material of `materials`: the look's
// spawn and visual roots are `size` large, and carry an icon of `iconSize` when that is not zero.
engine::GameObject* BuildRewardPiece(engine::Transform* parent, std::string name,
                                     std::initializer_list<std::string_view> materials,
                                     glm::vec2 size = {100.f, 100.f}, glm::vec2 iconSize = {0.f, 0.f});

} // namespace MinigameCommons
