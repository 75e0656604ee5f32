#pragma once
// The "TrayGame" scene: the run manager, the track generator and its pools, the train's template
// and its items' pool, the tap listener, the camera and the effects pool, built in code from the
// editor data under assets/TrayGame (geometry from the templates' boxes; headless draws nothing).
// A launcher binds the lobby's services into the scene's container before it starts.

#include "engine/core/Object.h"
#include "minigames/tray/TraySettings.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrayGame {

class GameManager;
class ChunkGenerator;
class CameraController;

struct TrayAssets {
    std::shared_ptr<ConfigScriptable> config;
    TrayTemplates templates;
};

// The files under assets/TrayGame; nullopt with the file and the member at fault.
std::optional<TrayAssets> LoadTrayAssets(std::string* error = nullptr);

struct TrayScene {
    engine::GameObject* root = nullptr;
    engine::Ref<MinigameCommons::DependancyContainer> container;
    GameManager* manager = nullptr;
    ChunkGenerator* generator = nullptr;
    CameraController* camera = nullptr;
};

// Builds the scene's objects and fills its container's pre-built lists; the container is neither
// loaded nor started.
TrayScene BuildTrayScene(const TrayAssets& assets);
// Loads the container and starts it, as the scene loader does after binding its parameters.
void StartTrayScene(TrayScene& scene);
// Registers "TrayGame" for the scene loader, which binds the lobby's services into the root
// container, loads and starts it.
void RegisterTrayGameScene();

} // namespace TrayGame
