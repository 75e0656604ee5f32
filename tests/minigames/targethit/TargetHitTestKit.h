#pragma once
// The "TargetHit" scene for tests, on the games' common kit (tests/minigames/common), with a bot
// that plays through the touch input (TargetHitBot.h) and knives thrown where a test wants them.

#include "engine/input/Input.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/targethit/Knife.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetGenerator.h"
#include "minigames/targethit/TargetHitBot.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetHitScene.h"
#include "minigames/targethit/TargetModel.h"
#include "tests/minigames/common/GameSceneKit.h"

#include <algorithm>
#include <memory>

namespace TargetHit::test {

using namespace TargetHit::bots;

using Minigames::Framework::MinigameStates;

class TargetHitTest : public Minigames::test::GameSceneTest<TargetHitScene> {
public:
    void SetUp() override { GameSceneTest::SetUp(); }

    TargetHitScene& BuildTargetHit()
    {
        return BuildGame([](engine::Transform* root) { return TargetHitScene::Build(root); });
    }

    GameController& Run() { return *scene.controller; }
    GameModel& Model() { return *scene.model; }
    ThrowController& Throws() { return *scene.throws; }
    float GooseX() const { return scene.archerTarget->Position().x; }

    // A knife of the scene's first kind, thrown at once by the throw controller toward the
    // rail's point `fraction` with that air time; returned in flight. Throws held back by a long
    // delay stay held back.
    ThrowObjectController* ThrowAt(float fraction, float airTime = 1.f)
    {
        Wave wave;
        wave.type = WaveType::Manual;
        wave.name = "test";
        wave.SetPresets({KnifeDifficultyPreset{{0.5f, 0.5f}, {fraction, fraction}, airTime}, KnifeDifficultyPreset{}});
        Throws().SetWave(wave);
        Throws().SpawnKnife();
        ThrowObjectController* knife = Throws().SpawnedKnife();
        const float held = Throws().AutoThrowDelay();
        Throws().ThrowKnife();
        if (held > 1e5f) Throws().SetAutoThrowDelay(held);
        return knife;
    }
    // The rail's fraction under the goose.
    float GooseFraction() const { return (GooseX() - scene.model->MinTargetPos()) / scene.model->RailLength(); }
};

} // namespace TargetHit::test
