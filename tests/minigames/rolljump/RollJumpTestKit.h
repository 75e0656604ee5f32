#pragma once
// The "RollJump" scene for tests: the lobby's services as the framework's test doubles, the
// scene built by its builder under a root container, frames at 60 a second, and a bot that plays
// through the touch input as a player's finger would (RollJumpBot.h).

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/render/Screen.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/PlatformController.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/RollJumpScene.h"
#include "minigames/rolljump/ShopController.h"
#include "minigames/rolljump/SnakeMovement.h"
#include "services/AudioEvents.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "minigames/rolljump/RollJumpBot.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace RollJumpGame::test {

using namespace RollJumpGame::bots;

using Minigames::Framework::MinigameStates;

// The scene with the framework's doubles of the lobby; sounds sent on the bus are recorded.
class RollJumpTest : public Minigames::Framework::test::MinigameRunTest {
public:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
        engine::Random::InitState(seed);
        MainEventHandler::EventStream<AudioEvent>()
            .Subscribe([this](const std::shared_ptr<AudioEvent>& e) { sounds.push_back(e->audioClipName); })
            .AddTo(busLifetime);
    }

    RollJumpScene& BuildRollJump(bool withChallenges = true)
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        if (withChallenges) container->Bind<Minigames::Framework::IMinigameChallenges>(challengesService());
        container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        container->Bind<Minigames::Framework::MinigameLaunchArgs>(&launchArgs);
        scene = RollJumpScene::Build(root->GetTransform());
        EXPECT_EQ(scene.settingsError, "");
        manager = scene.manager;
        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
        return scene;
    }

    // The lobby's challenges; a test against the server hands in its own.
    virtual Minigames::Framework::IMinigameChallenges* challengesService() { return &challenges; }

    // From the countdown into play, then a few frames of play.
    void StartPlay()
    {
        Step(2);
        CountdownToActive();
        Step(1);
    }

    int Count(std::string_view sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
    SnakeMovement& Ball() { return *scene.ball; }
    RollJumpMinigameInstance& Run() { return *scene.run; }
    CameraController& Camera() { return *scene.camera; }

    std::uint32_t seed = 1234;
    RollJumpScene scene;
    std::vector<std::string> sounds;
};

} // namespace RollJumpGame::test
