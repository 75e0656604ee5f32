#pragma once
// The "DropDown" scene: its objects built in code, its editor-made tables (the score table, the
// platform and pillar templates, the ball's and the camera's values) read from
// assets/DropDown/Settings.json.

#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>

namespace Minigames::Framework {
class MinigameManager;
}

namespace DropDownGame {

class DropDownBall;
class DropDownCameraController;
class DropDownCameraFollowDamp;
class DropDownHUD;
class DropDownMinigameInstance;
class DropDownPlayerController;
class DropDownPooler;
class DropDownScoreLabel;
class ProtoSimpleScoring;
struct DropDownScoreTable;
struct DropDownSettings;

struct DropDownScene {
    static constexpr const char* SettingsPath = "DropDown/Settings";
    // The trigger layer of the pillars' load triggers: outside the layer pair the bounce window
    // switches off, so a bounce never hides a pillar's trigger from the ball.
    static constexpr std::string_view PillarTriggerLayer = "PillarTrigger";

    DropDownMinigameInstance* run = nullptr;
    Minigames::Framework::MinigameManager* manager = nullptr;
    DropDownBall* ball = nullptr;
    ProtoSimpleScoring* scoring = nullptr;
    DropDownPlayerController* control = nullptr;
    DropDownCameraController* camera = nullptr;
    DropDownCameraFollowDamp* parallax = nullptr;
    DropDownPooler* pooler = nullptr;
    DropDownScoreLabel* scoreLabel = nullptr;
    DropDownHUD* hud = nullptr;
    engine::Transform* tower = nullptr;
    std::shared_ptr<DropDownScoreTable> scoreTable;
    // Empty when the settings were read; otherwise why not, and the scene runs on a small
    // built-in tower.
    std::string settingsError;

    // Builds the minigame's objects under `root` (the scene's root container's object); the
    // caller binds the lobby's services, loads the container and adopts the root.
    static DropDownScene Build(engine::Transform* root);
    // The same from the given settings text (tests).
    static DropDownScene Build(engine::Transform* root, std::string_view settingsJson);
    static DropDownScene Build(engine::Transform* root, const DropDownSettings& settings);
    // Registers "DropDown": a root container and the objects above.
    static void Register();
};

} // namespace DropDownGame
