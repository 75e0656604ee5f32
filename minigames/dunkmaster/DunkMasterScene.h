#pragma once
// The "DunkMaster" scene: the court, the hoop with its named triggers, the springboards, the loose
// balls, the camera rig and the run's objects built in code; the editor-made values (the hoop's
// orientations by score, the camera placements, the controller's and the character's numbers)
// read from assets/DunkMaster/Settings.json.

#include "engine/core/Transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace Minigames::Framework {
class MinigameManager;
}
namespace Minigames::Crowd {
class AudienceMasterController;
}

namespace DunkMaster {

class BallController;
class CameraController;
class CameraPositionController;
class DunkMasterHUD;
class DunkMasterMinigameInstance;
class DunkMasterScoreLabel;
class GameController;
class HintController;
class MoveMarkerController;
class PlayerController;
class ThrowTriggerController;
struct DunkMasterSettings;

struct DunkMasterScene {
    static constexpr const char* SettingsPath = "DunkMaster/Settings";

    DunkMasterMinigameInstance* run = nullptr;
    Minigames::Framework::MinigameManager* manager = nullptr;
    GameController* game = nullptr;
    PlayerController* player = nullptr;
    std::vector<ThrowTriggerController*> springboards;
    std::vector<BallController*> balls;
    CameraController* camera = nullptr;
    CameraPositionController* placement = nullptr;
    MoveMarkerController* marker = nullptr;
    HintController* hint = nullptr;
    Minigames::Crowd::AudienceMasterController* crowd = nullptr;
    DunkMasterScoreLabel* scoreLabel = nullptr;
    DunkMasterHUD* hud = nullptr;
    // The ring's centre (it turns with the hoop).
    engine::Transform* rim = nullptr;
    float rimRadius = 1.1f;
    float characterRadius = 0.4f;
    // Empty when the settings were read; otherwise why not, and the scene runs on its defaults.
    std::string settingsError;

    // Builds the minigame's objects under `root` (the scene's root container's object); the
    // caller binds the lobby's services, loads the container and adopts the root.
    static DunkMasterScene Build(engine::Transform* root);
    // The same from the given settings text (tests).
    static DunkMasterScene Build(engine::Transform* root, std::string_view settingsJson);
    static DunkMasterScene Build(engine::Transform* root, const DunkMasterSettings& settings);
    // Registers "DunkMaster": a root container and the objects above.
    static void Register();
};

} // namespace DunkMaster
