#pragma once
// The "TrommelGame" scene: the drum with its missed-stone trigger, the nozzle spawn point and
// templates, the wave generator with its pools, the stone and path templates, the boosters, the
// camera and the screen with the free-joystick control, built in code from the editor data in
// assets/Trommel/Settings.json (headless draws nothing).

#include "minigames/trommel/TrommelSettings.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrommelGame {

class GameManager;
class ChunkGenerator;
class CameraController;
class MissedStoneDestroyer;
class TrommelController;
class TrommelUIOSDMessages;
class TrommelUIFreeJoystickControl;
class TrommelVellcourtLevelingIndicator;
class MinigameScoresLabel;

struct TrommelScene {
    GameManager* manager = nullptr;
    ChunkGenerator* generator = nullptr;
    CameraController* camera = nullptr;
    MissedStoneDestroyer* missed = nullptr;
    TrommelController* drum = nullptr;
    TrommelUIOSDMessages* messages = nullptr;
    TrommelUIFreeJoystickControl* joystick = nullptr;
    TrommelVellcourtLevelingIndicator* levelIndicator = nullptr;
    MinigameScoresLabel* scoreLabel = nullptr;
    engine::Transform* templates = nullptr;
    // Empty when the settings were read; otherwise why not, and nothing was built.
    std::string settingsError;

    // Builds the minigame's objects under `root` (the scene's root container's object) from the
    // settings file; the caller binds the lobby's services, loads the container and adopts the root.
    static TrommelScene Build(engine::Transform* root);
    // The same from settings the caller holds (tests change them first).
    static TrommelScene Build(engine::Transform* root, const TrommelSettings& settings);
    // Registers "TrommelGame": a root container and the objects above.
    static void Register();
};

} // namespace TrommelGame
