#pragma once
// The "TargetHit" scene: its objects built in code (the umbrella's rings by the ring builder),
// its editor-made tables (waves, knife kinds, rings, rails) read from assets/TargetHit/Data.json.

#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>

namespace Minigames::Framework {
class MinigameManager;
}
namespace Minigames::Crowd {
class AudienceMasterController;
}
namespace Target {
class Movement;
}

namespace TargetHit {

class TargetHitMinigameInstance;
class TargetHitHUD;
class GameController;
class GameModel;
class ThrowController;
class ChefController;
class Flipping;
class MagnetController;
class TargetGenerator;
class TargetHitContestantController;
struct Data;

struct TargetHitScene {
    static constexpr const char* SettingsPath = "TargetHit/Data";

    TargetHitMinigameInstance* run = nullptr;
    Minigames::Framework::MinigameManager* manager = nullptr;
    GameController* controller = nullptr;
    GameModel* model = nullptr;
    ThrowController* throws = nullptr;
    ChefController* chef = nullptr;
    Flipping* flipping = nullptr;
    MagnetController* magnet = nullptr;
    TargetGenerator* generator = nullptr;
    Target::Movement* movement = nullptr;
    TargetHitContestantController* goose = nullptr;
    Minigames::Crowd::AudienceMasterController* crowd = nullptr;
    engine::Transform* archerTarget = nullptr;
    TargetHitHUD* hud = nullptr;
    // Empty when the settings were read; otherwise why not, and the scene runs on its defaults.
    std::string settingsError;

    // Builds the minigame's objects under `root` (the scene's root container's object); the
    // caller binds the lobby's services, loads the container and adopts the root.
    static TargetHitScene Build(engine::Transform* root);
    // Reads the settings text into `data` and the scene's fields; the reason when it cannot.
    static std::string ApplySettings(std::string_view text, TargetHitScene& scene);
    // Registers "TargetHit": a root container and the objects above.
    static void Register();
};

} // namespace TargetHit
