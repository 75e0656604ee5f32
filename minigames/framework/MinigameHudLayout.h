#pragma once
// Where a minigame's HUD puts its pieces on the 1080 x 1920 canvas, the same in every game: the
// attempts in the top-left corner, the score at the top centre (with what goes beside it), pause in
// the top-right corner and the game's second button under it, a second row for a bar or a clock,
// power-ups along the bottom edge. Also the pieces every HUD has, built in that place.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <glm/vec2.hpp>

#include <array>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Text;
} // namespace engine
class MBTweenAnimation;

namespace Minigames::Framework {

class GUIAttemptsCounterControl;
class MinigameHUD;

namespace Hud {

struct Slot {
    glm::vec2 at;
    glm::vec2 size;
};

inline constexpr Slot Attempts{{-380.f, 880.f}, {260.f, 100.f}};
inline constexpr Slot Score{{0.f, 880.f}, {320.f, 110.f}};
// Beside the score, to its right (a multiplier).
inline constexpr Slot BesideScore{{250.f, 880.f}, {160.f, 80.f}};
inline constexpr Slot Pause{{455.f, 880.f}, {150.f, 110.f}};
inline constexpr Slot UnderPause{{455.f, 755.f}, {150.f, 110.f}};
// The centre of the second row (a level bar, a shot clock): clear of both corners.
inline constexpr Slot SecondRow{{0.f, 760.f}, {560.f, 80.f}};
// Power-ups along the bottom edge, side by side.
inline constexpr std::array<Slot, 3> BottomRow{
    {{{-230.f, -820.f}, {180.f, 160.f}}, {{0.f, -820.f}, {180.f, 160.f}}, {{230.f, -820.f}, {180.f, 160.f}}}};

// Sizes `t` (a rect transform) to the slot and places it there, centred on its parent.
void Place(engine::Transform* t, const Slot& slot);
void Place(engine::Transform* t, glm::vec2 at, glm::vec2 size);

// A full-screen HUD rect `name` under `parent` with a show-and-hide fade on real time, the HUD
// component of type T on it, its pause button and the attempt indicators in their corners.
template <class T>
T* BuildHud(engine::Transform* parent, std::string name);

// The pause button in its corner, captioned in words, bound to the HUD's pause.
engine::Button* BuildPauseButton(engine::Transform* hudRect);
// Three indicators in the top-left corner, lost ones dimmed.
GUIAttemptsCounterControl* BuildAttempts(engine::Transform* hudRect);
// A label for the score at the top centre (the game's own score component fills it).
engine::Text* BuildScoreText(engine::Transform* hudRect, std::string name = "Score");
// A word-captioned button for the HUD (restart, a power-up), the translation of `captionKey`.
engine::Button* BuildButton(engine::Transform* parent, std::string name, std::string_view captionKey, const Slot& slot);

// The HUD's own fade (real time, so it shows and hides while the run is frozen).
MBTweenAnimation* HudFade(engine::GameObject* go);

// Untemplated part of BuildHud: the rect, fade and pieces; `hud` is the component added.
void FinishHud(MinigameHUD& hud, engine::Transform* hudRect);
engine::Transform* NewHudRect(engine::Transform* parent, std::string name);

template <class T>
T* BuildHud(engine::Transform* parent, std::string name)
{
    engine::Transform* rect = NewHudRect(parent, std::move(name));
    T* hud = rect->GetGameObject()->template AddComponent<T>();
    FinishHud(*hud, rect);
    return hud;
}

// A screen canvas `canvasName` under `root`.
engine::Transform* NewScreenCanvas(engine::Transform* root, std::string canvasName);

// The whole screen of a game whose score label fills the `scoresLabel` of its stored data: a
// canvas under `root` with that label at the top centre and the HUD of type T.
template <class T, class ScoreLabel>
T* BuildScreen(engine::Transform* root, std::string canvasName, std::string hudName)
{
    engine::Transform* canvas = NewScreenCanvas(root, std::move(canvasName));
    auto* label = canvas->GetGameObject()->template AddComponent<ScoreLabel>();
    label->data.scoresLabel = BuildScoreText(canvas);
    return BuildHud<T>(canvas, std::move(hudName));
}

} // namespace Hud
} // namespace Minigames::Framework
