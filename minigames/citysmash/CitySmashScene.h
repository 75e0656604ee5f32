#pragma once
// The "CitySmash" scene: the stage with its walls, death zone and platforms, the goose with its
// launcher, the firework pool, the park and the crowd, built in code from the editor data under
// assets/CitySmash (geometry from primitive boxes; headless draws nothing).

#include "minigames/citysmash/CitySmashSettings.h"

#include <string>
#include <string_view>

namespace engine {
class Camera;
class Text;
class Transform;
} // namespace engine
namespace Minigames::Crowd {
class AudienceMasterController;
}
class EffectsPool;
class SimpleTemplatesPool;

namespace CitySmash {

class GameManager;
class PlayerController;
class GooseController;
class LevelManager;
class ForestController;
class DeathZone;
class TouchZone;
class CitySmashScoreLabel;
class CitySmashHUD;

struct CitySmashScene {
    static constexpr std::string_view Name = "CitySmash";

    GameManager* manager = nullptr;
    PlayerController* player = nullptr;
    GooseController* goose = nullptr;
    LevelManager* level = nullptr;
    ForestController* forest = nullptr;
    DeathZone* deathZone = nullptr;
    TouchZone* touchZone = nullptr;
    SimpleTemplatesPool* fireworks = nullptr;
    EffectsPool* effects = nullptr;
    Minigames::Crowd::AudienceMasterController* crowd = nullptr;
    CitySmashScoreLabel* scoreLabel = nullptr;
    engine::Text* scoreText = nullptr;
    CitySmashHUD* hud = nullptr;
    engine::Camera* camera = nullptr;
    // Empty when the settings were read; otherwise why not, and the scene runs on its defaults
    // with one built-in level.
    std::string settingsError;

    // Builds the minigame's objects under `root` (the scene's root container's object); the
    // caller binds the lobby's services, loads the container and adopts the root.
    static CitySmashScene Build(engine::Transform* root);
    static CitySmashScene Build(engine::Transform* root, const CitySmashSettings& settings);
    // Registers "CitySmash": a root container and the objects above.
    static void Register();
};

} // namespace CitySmash
