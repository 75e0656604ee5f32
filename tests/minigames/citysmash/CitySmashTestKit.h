#pragma once
// The "CitySmash" scene for tests, on the games' common kit (tests/minigames/common): built from
// the asset or from settings a test shapes, fireworks launched where a test wants them, and
// contacts made by hand for the rules that a contact decides.

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "minigames/citysmash/Buildings.h"
#include "minigames/citysmash/CitySmashBot.h"
#include "minigames/citysmash/CitySmashScene.h"
#include "minigames/citysmash/ForestController.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/citysmash/PlayerController.h"
#include "services/AudioEvents.h"
#include "tests/minigames/common/GameSceneKit.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace CitySmash::test {

using namespace CitySmash::bots;

using Minigames::Framework::MinigameStates;

// One level of one platform with the given buildings and no arrows, every difficulty alike.
inline CitySmashSettings OnePlatform(std::vector<BuildingPreset> buildings, std::vector<ArrowPreset> arrows = {})
{
    CitySmashSettings s;
    s.spawnPoints = {glm::vec3(0.f)};
    s.platformDifficultyLevels = {{0}, {1}, {2}, {3}, {4}};
    s.arrowDifficultyLevels = {{0}, {1}};
    s.diffIncreaseArrowVictoryCount = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}};
    s.diffDecreaseArrowLoseCount = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}};
    for (auto& list : s.platforms) list = {PlatformPreset{"Test", buildings}};
    for (auto& list : s.arrows) list = {ObstaclePreset{"Test", arrows}};
    s.fireworkTypes = {FireworkLook{}};
    return s;
}

class CitySmashTest : public Minigames::test::GameSceneTest<CitySmashScene> {
public:
    CitySmashTest() { seed = 4321; }

    // The scene from the asset, or from `settings`; `edit` changes it before it loads.
    CitySmashScene& BuildCitySmash(std::optional<CitySmashSettings> settings = std::nullopt,
                                   std::function<void(CitySmashScene&)> edit = {})
    {
        return BuildGame(
            [&](engine::Transform* root) {
                return settings ? CitySmashScene::Build(root, *settings) : CitySmashScene::Build(root);
            },
            edit);
    }

    // From the countdown into play, then until the approach allows firing.
    void StartPlay()
    {
        Step(2);
        CountdownToActive();
        for (int i = 0; i < 240 && !Player().CanSpawnBalls(); ++i) Step(1);
        ASSERT_TRUE(Player().CanSpawnBalls());
    }

    // A firework from the pool at `at`, flying with `velocity`, as if it had left the launcher.
    BallBehaviour* Launch(const glm::vec3& at, const glm::vec3& velocity)
    {
        auto* ball = dynamic_cast<BallBehaviour*>(scene.fireworks->SpawnObject(at, true));
        if (!ball) return nullptr;
        ball->GetGameObject()->SetLayer(BallBehaviour::OutOfSpawnLayer);
        if (ball->Rb()) ball->Rb()->SetVelocity(velocity);
        return ball;
    }

    // A contact of `ball` with `other` as the physics step reports it: the normal points from
    // `other` to the firework.
    static engine::Collision ContactWith(engine::GameObject* other, const glm::vec3& point, const glm::vec3& normal,
                                         const glm::vec3& relativeVelocity = glm::vec3(0.f))
    {
        engine::Collision c;
        c.gameObject = other;
        c.transform = other->GetTransform();
        c.relativeVelocity = relativeVelocity;
        c.contactCount = 1;
        c.contacts[0].point = point;
        c.contacts[0].normal = normal;
        return c;
    }

    // A firework's hit on a building, as the building hears it.
    void Hit(DestroyableObjectBehaviour& building, BallBehaviour& ball)
    {
        const glm::vec3 at = building.GetTransform()->Position();
        building.OnCollisionEnter(ContactWith(ball.GetGameObject(), at, {0.f, 0.f, -1.f}, {0.f, 0.f, 14.f}));
    }

    std::vector<DestroyableObjectBehaviour*> StandingBuildings()
    {
        std::vector<DestroyableObjectBehaviour*> out;
        for (const auto& b : Run().Buildings())
            if (b && !b->IsDestroyRequested())
                if (auto* d = b->GetComponent<DestroyableObjectBehaviour>()) out.push_back(d);
        return out;
    }

    GameManager& Run() { return *scene.manager; }
    PlayerController& Player() { return *scene.player; }
    LevelManager& Level() { return *scene.level; }
};

} // namespace CitySmash::test
