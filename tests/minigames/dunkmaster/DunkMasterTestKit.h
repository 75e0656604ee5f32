#pragma once
// The "DunkMaster" scene for tests: the lobby's services as the framework's test doubles, the
// scene built by its builder under a root container, frames at 60 a second, and a bot that plays
// through the touch input as a player's finger would (DunkMasterBot.h).

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "minigames/crowd/AudienceController.h"
#include "minigames/dunkmaster/DunkMasterCamera.h"
#include "minigames/dunkmaster/DunkMasterRun.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "minigames/dunkmaster/PlayerController.h"
#include "services/AudioEvents.h"
#include "minigames/dunkmaster/DunkMasterBot.h"
#include "tests/minigames/framework/MinigameTestKit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace DunkMaster::test {

using namespace DunkMaster::bots;

using Minigames::Framework::MinigameStates;

// The scene with the framework's doubles of the lobby; sounds sent on the bus are recorded.
class DunkMasterTest : public Minigames::Framework::test::MinigameRunTest {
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

    DunkMasterScene& BuildDunkMaster()
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        container->Bind<Minigames::Framework::IMinigameChallenges>(&challenges);
        container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        container->Bind<Minigames::Framework::MinigameLaunchArgs>(&launchArgs);
        scene = settingsJson.empty() ? DunkMasterScene::Build(root->GetTransform())
                                     : DunkMasterScene::Build(root->GetTransform(), settingsJson);
        EXPECT_EQ(scene.settingsError, "");
        manager = scene.manager;
        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
        return scene;
    }

    // From the countdown into play, then a frame of play.
    void StartPlay()
    {
        Step(2);
        CountdownToActive();
        Step(1);
    }

    int Count(std::string_view sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }
    PlayerController& Player() { return *scene.player; }
    GameController& Game() { return *scene.game; }
    engine::Rigidbody& Body() { return *scene.player->Body(); }
    // Puts the character in the air as a throw does, at `at` with velocity `v`.
    void Fly(const glm::vec3& at, const glm::vec3& v)
    {
        Body().SetPosition(at);
        Player().OnJump();
        Body().SetVelocity(v);
    }

    std::uint32_t seed = 1234;
    // Empty: the scene's own settings asset.
    std::string settingsJson;
    DunkMasterScene scene;
    std::vector<std::string> sounds;
};

} // namespace DunkMaster::test
