#pragma once
// The "TargetHit" scene for tests: the lobby's services as the framework's test doubles, the
// scene built by its builder under a root container, frames at 60 a second, sounds on the bus
// recorded, and a bot that plays through the touch input (TargetHitBot.h).

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/targethit/Knife.h"
#include "minigames/targethit/KnifeWaves.h"
#include "minigames/targethit/TargetGenerator.h"
#include "minigames/targethit/TargetHitRun.h"
#include "minigames/targethit/TargetHitScene.h"
#include "minigames/targethit/TargetModel.h"
#include "services/AudioEvents.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "tests/support/RunUntil.h"
#include "minigames/targethit/TargetHitBot.h"

#include <algorithm>
#include <memory>

namespace TargetHit::test {

using namespace TargetHit::bots;

using Minigames::Framework::MinigameStates;

class TargetHitTest : public Minigames::Framework::test::MinigameRunTest {
public:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
        engine::Random::InitState(seed);
        sounds.clear();
        MainEventHandler::EventStream<AudioEvent>()
            .Subscribe([this](const std::shared_ptr<AudioEvent>& e) { sounds.push_back(e->audioClipName); })
            .AddTo(busLifetime);
    }

    TargetHitScene& BuildTargetHit()
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        container->Bind<Minigames::Framework::IMinigameChallenges>(&challenges);
        container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        container->Bind<Minigames::Framework::MinigameLaunchArgs>(&launchArgs);
        scene = TargetHitScene::Build(root->GetTransform());
        EXPECT_EQ(scene.settingsError, "");
        manager = scene.manager;
        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
        return scene;
    }

    // From the countdown into play.
    void StartPlay()
    {
        Step(2);
        CountdownToActive();
        Step(1);
    }

    int Count(std::string_view sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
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
        Throws().currentWave = wave;
        Throws().curDelayID = 0;
        Throws().SpawnKnife();
        ThrowObjectController* knife = Throws().throwInstance.Get();
        const float held = Throws().curAutoThrowDelay;
        Throws().ThrowKnife();
        if (held > 1e5f) Throws().curAutoThrowDelay = held;
        return knife;
    }
    // The rail's fraction under the goose.
    float GooseFraction() const
    {
        return (GooseX() - scene.model->MinTargetPos()) / scene.model->RailLength();
    }

    std::uint32_t seed = 1234;
    TargetHitScene scene;
    std::vector<std::string> sounds;
};

} // namespace TargetHit::test
