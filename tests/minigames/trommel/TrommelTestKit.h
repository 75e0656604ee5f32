#pragma once
// The "TrommelGame" scene for tests, on the games' common kit (tests/minigames/common): built from
// the settings file (which a test may change first), with the bot of TrommelBot.h.

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/trommel/GameManager.h"
#include "minigames/trommel/Nozzle.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TrommelBoosters.h"
#include "minigames/trommel/TrommelBot.h"
#include "minigames/trommel/TrommelControls.h"
#include "minigames/trommel/TrommelHud.h"
#include "minigames/trommel/TrommelScene.h"
#include "minigames/trommel/Waves.h"
#include "services/SoundManager.h"
#include "tests/minigames/common/GameSceneKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace TrommelGame::test {

using namespace TrommelGame::bots;

namespace FW = Minigames::Framework;
using FW::MinigameStates;

class TrommelTest : public Minigames::test::GameSceneTest<TrommelScene> {
public:
    TrommelTest() { seed = 4321; }

    void SetUp() override
    {
        GameSceneTest::SetUp();
        engine::Screen::SetDpi(ScreenDpi);
        std::string error;
        auto loaded = LoadTrommelSettings(&error);
        ASSERT_TRUE(loaded) << error;
        settingsData = *loaded;
    }
    void TearDown() override
    {
        if (_botSource) engine::Input::RemoveSource(_botSource);
        _botSource = {};
        GameSceneTest::TearDown();
    }

    // The scene from `settingsData`, loaded and started as the scene loader does.
    TrommelScene& BuildTrommel()
    {
        return BuildGame([this](engine::Transform* root) { return TrommelScene::Build(root, settingsData); });
    }
    // Trommel's boosters also take the balance, the configuration and the spender.
    void BindServices(MinigameCommons::DependancyContainer& c) override
    {
        GameSceneTest::BindServices(c);
        c.Bind<IUserBalanceSource>(&balance);
        c.Bind<Lobby::Model::Generated::ConfigurationReactive>(&configuration);
        c.Bind<FW::IMinigameBoosterSpender>(&spender);
    }

    // From the countdown into play, the nozzle's jets made.
    void StartPlay() { GameSceneTest::StartPlay(2); }

    TrommelBot& AddBot()
    {
        // The bot takes the manager and joystick from the built scene, so BuildTrommel comes
        // first. Call this once per test, since TearDown removes just the last id stored.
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
            // Three stones with a step of 1 are triggered at 0, 1 and 2.
            item.triggerTime = step * float(i);
            item.moveTime = moveTime;
            item.pathPrefab = path;
            item.stone = stones[i];
            chunk.items.push_back(item);
        }
        // The loaded chunks stay in the list; replacing the pool is what keeps them out of play.
        settingsData.chunks.push_back(chunk);
        settingsData.generator.chunkPool = {"Test"};
    }

    GameManager* Game() const { return scene.manager; }
    ChunkGenerator* Generator() const { return scene.generator; }
    NozzleBase* Nozzle() const { return scene.manager->CurrentNozzle(); }
    JetParticleBased* Jet(int i = 0) const
    {
        NozzleBase* nozzle = Nozzle();
        // Null stands for no nozzle, too few jets or, through the cast below, a jet of another
        // kind.
        if (!nozzle || int(nozzle->Jets().size()) <= i) return nullptr;
        return dynamic_cast<JetParticleBased*>(nozzle->Jets()[std::size_t(i)].Get());
    }
    StoneChunk* Chunk() const { return scene.generator->CurrentChunk().Value(); }
    // A copy of the list, so a test can walk it while stones come and go; the pointers are not
    // owned.
    std::vector<StoneBase*> Stones() const { return {StoneBase::All().begin(), StoneBase::All().end()}; }
    int Attempts() const { return manager->AttemptsLeft().Value(); }

    TrommelSettings settingsData;
    std::shared_ptr<TrommelBot> bot;

private:
    engine::Input::SourceId _botSource{};
};

} // namespace TrommelGame::test
