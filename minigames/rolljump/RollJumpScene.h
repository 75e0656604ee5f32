#pragma once
// The "RollJump" scene: its objects built in code, its editor-made tables read from
// assets/RollJump/Settings.json.

#include "engine/core/Transform.h"

#include <string>

namespace Minigames::Framework {
class MinigameManager;
}
namespace Minigames::Crowd {
class AudienceMasterController;
}

namespace RollJumpGame {

class RollJumpMinigameInstance;
class RollJumpHUD;
class SnakeMovement;
class PlatformGenerator;
class CameraController;
class ShopController;
class UnlockManager;

struct RollJumpScene {
    static constexpr const char* SettingsPath = "RollJump/Settings";

    RollJumpMinigameInstance* run = nullptr;
    Minigames::Framework::MinigameManager* manager = nullptr;
    SnakeMovement* ball = nullptr;
    PlatformGenerator* generator = nullptr;
    CameraController* camera = nullptr;
    Minigames::Crowd::AudienceMasterController* crowd = nullptr;
    ShopController* shop = nullptr;
    UnlockManager* unlocks = nullptr;
    RollJumpHUD* hud = nullptr;
    // Empty when the settings were read; otherwise why not, and the scene runs on its defaults.
    std::string settingsError;

    // Builds the minigame's objects under `root` (the scene's root container's object); the
    // caller binds the lobby's services, loads the container and adopts the root.
    static RollJumpScene Build(engine::Transform* root);
    // Registers "RollJump": a root container and the objects above.
    static void Register();
};

} // namespace RollJumpGame
