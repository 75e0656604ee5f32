#pragma once
// The "DropDown" scene for tests: the lobby's services as the framework's test doubles, the
// scene built by its builder under a root container, frames at 60 a second, sounds sent on the
// bus recorded, and the bot of DropDownBot.h.

#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownCamera.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"
#include "minigames/dropdown/DropDownScene.h"
#include "minigames/dropdown/DropDownTower.h"
#include "services/AudioEvents.h"
#include "minigames/dropdown/DropDownBot.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "tests/support/RunUntil.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace DropDownGame::test {

using namespace DropDownGame::bots;

using Minigames::Framework::MinigameStates;

class DropDownTest : public Minigames::Framework::test::MinigameRunTest {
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

    // The scene from the asset, or from the settings text given.
    DropDownScene& BuildDropDown(std::optional<std::string> settingsJson = std::nullopt)
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        container->Bind<Minigames::Framework::IMinigameChallenges>(&challenges);
        container->Bind<Minigames::Framework::IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        container->Bind<Minigames::Framework::MinigameLaunchArgs>(&launchArgs);
        scene = settingsJson ? DropDownScene::Build(root->GetTransform(), *settingsJson) : DropDownScene::Build(root->GetTransform());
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
    DropDownBall& Ball() { return *scene.ball; }
    DropDownMinigameInstance& Run() { return *scene.run; }
    ProtoSimpleScoring& Scoring() { return *scene.scoring; }

    std::uint32_t seed = 1234;
    DropDownScene scene;
    std::vector<std::string> sounds;
};

} // namespace DropDownGame::test
