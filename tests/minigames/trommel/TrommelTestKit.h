#pragma once
// The "TrommelGame" scene for tests: the lobby's services as the framework's doubles, the scene
// built by its builder from the settings file (which a test may change first), frames at 60 a
// second, the sounds the run plays recorded, and the bot of TrommelBot.h.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TrommelBoosters.h"
#include "minigames/trommel/TrommelControls.h"
#include "minigames/trommel/TrommelHud.h"
#include "minigames/trommel/TrommelScene.h"
#include "minigames/trommel/Waves.h"
#include "services/SoundManager.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "minigames/trommel/TrommelBot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace TrommelGame::test {

using namespace TrommelGame::bots;

namespace FW = Minigames::Framework;
using FW::MinigameStates;

class TrommelTest : public FW::test::MinigameRunTest {
public:
    void SetUp() override
    {
        MinigameRunTest::SetUp();
        engine::Screen::SetResolution(ScreenWidth, ScreenHeight);
        engine::Screen::SetDpi(ScreenDpi);
        engine::Random::InitState(seed);
        std::string error;
        auto loaded = LoadTrommelSettings(&error);
        ASSERT_TRUE(loaded) << error;
        settingsData = *loaded;
    }
    void TearDown() override
    {
        if (_botSource) engine::Input::RemoveSource(_botSource);
        _botSource = {};
        MinigameRunTest::TearDown();
    }

    // The scene from `settingsData`, loaded and started as the scene loader does.
    TrommelScene& BuildTrommel()
    {
        auto* root = engine::GameObject::Create("SceneRoot");
        container = root->AddComponent<MinigameCommons::DependancyContainer>();
        container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        container->Bind<FW::IMinigameChallenges>(challengesService());
        container->Bind<FW::IMinigamePlayerSettings>(&settings);
        container->Bind<Lobby::Server::ServerTimeController>(serverTime.get());
        container->Bind<IUserBalanceSource>(&balance);
        container->Bind<Lobby::Model::Generated::ConfigurationReactive>(&configuration);
        container->Bind<FW::MinigameLaunchArgs>(&launchArgs);
        container->Bind<FW::IMinigameBoosterSpender>(&spender);
        scene = TrommelScene::Build(root->GetTransform(), settingsData);
        EXPECT_EQ(scene.settingsError, "");
        manager = scene.manager;
        container->Load();
        container->Appropriate(root);
        container->DependancyStart();
        return scene;
    }
    virtual FW::IMinigameChallenges* challengesService() { return &challenges; }

    // From the countdown into play, the nozzle's jets made.
    void StartPlay()
    {
        Step(2);
        CountdownToActive();
        Step(2);
    }

    TrommelBot& AddBot()
    {
        bot = std::make_shared<TrommelBot>(scene.manager, scene.joystick);
        _botSource = engine::Input::AddSource(bot);
        return *bot;
    }

    // A settings file with one wave of the given stones, launched `step` apart, and no others.
    void OneWave(std::vector<std::string> stones, float step = 1.f, float moveTime = 7.f, std::string path = "Straight")
    {
        ChunkData chunk;
        chunk.name = "Test";
        for (std::size_t i = 0; i < stones.size(); ++i) {
            ItemData item;
            item.triggerTime = step * float(i);
            item.moveTime = moveTime;
            item.pathPrefab = path;
            item.stone = stones[i];
            chunk.items.push_back(item);
        }
        settingsData.chunks.push_back(chunk);
        settingsData.generator.chunkPool = {"Test"};
    }

    GameManager* Game() const { return scene.manager; }
    ChunkGenerator* Generator() const { return scene.generator; }
    NozzleBase* Nozzle() const { return scene.manager->CurrentNozzle(); }
    JetParticleBased* Jet(int i = 0) const
    {
        NozzleBase* nozzle = Nozzle();
        if (!nozzle || int(nozzle->Jets().size()) <= i) return nullptr;
        return dynamic_cast<JetParticleBased*>(nozzle->Jets()[std::size_t(i)].Get());
    }
    StoneChunk* Chunk() const { return scene.generator->CurrentChunk().Value(); }
    std::vector<StoneBase*> Stones() const { return {StoneBase::All().begin(), StoneBase::All().end()}; }
    int Attempts() const { return manager->AttemptsLeft().Value(); }

    std::uint32_t seed = 4321;
    TrommelSettings settingsData;
    TrommelScene scene;
    std::shared_ptr<TrommelBot> bot;

private:
    engine::Input::SourceId _botSource{};
};

} // namespace TrommelGame::test
