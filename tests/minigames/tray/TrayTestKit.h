#pragma once
// The "TrayGame" scene for tests: built from the assets (or a track the test lays out), with the
// lobby's services as the framework tests' doubles and frames at a fixed step.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "minigames/tray/GameManager.h"
#include "minigames/tray/LevelObjects.h"
#include "minigames/tray/Track.h"
#include "minigames/tray/Train.h"
#include "minigames/tray/TrayScene.h"
#include "tests/minigames/framework/MinigameTestKit.h"
#include "minigames/tray/TrayBot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace TrayGame::test {

using namespace TrayGame::bots;

namespace FW = Minigames::Framework;
using FW::MinigameModificators;
using FW::MinigameStates;

class TrayTest : public wnx::test::EngineTest {
public:
    // Step passes this length for every frame, so a count of frames is also a time: 60 are one
    // second.
    static constexpr float Dt = 1.f / 60.f;

    void SetUp() override
    {
        EngineTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        MainEventHandler::Initialize();
        engine::Random::InitState(7);
        analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        recorder = std::make_shared<FW::test::RecordingAnalytics>();
        analytics->WithAdapter(recorder);
        std::string error;
        auto loaded = LoadTrayAssets(&error);
        ASSERT_TRUE(loaded) << error;
        assets = std::move(*loaded);
    }

    void TearDown() override
    {
        // The container holds plain pointers to members of this fixture, so it is disposed while
        // they and the engine still exist. It is null in a test that never built a scene.
        if (scene.container) scene.container->Dispose();
        EngineTest::TearDown();
    }

    // A flat track without level objects: the start chunk, then plain one-lane chunks.
    void FlatTrack(float length = 200.f)
    {
        assets.templates.chunks.clear();
        // The start chunk has to stay first, as in the shipped templates: tests add their objects
        // to chunks[0] and expect them under the train's first stretch.
        for (auto [name, type] : {std::pair{"Start", ChunkTypes::GameStart}, std::pair{"Flat", ChunkTypes::Single}}) {
            ChunkTemplateData c;
            c.name = name;
            c.chunkType = type;
            c.endLocalPosition = {length, 0.f, 0.f};
            c.ground = {{0.f, length, 0.f}};
            assets.templates.chunks.push_back(c);
        }
    }
    // This refers to the assets, so set values before Build.
    PlayerSettings& Settings() { return assets.config->Config.PlayerSettings; }

    // Binds what the lobby would and starts the scene (the run waits in its countdown).
    void Build(std::function<void(MinigameCommons::DependancyContainer&)> bind = {})
    {
        // The order matters: the scene makes the container, the doubles are bound into it, and
        // only then does it start. The bind callback comes last before the start, so a test can
        // add services of its own.
        scene = BuildTrayScene(assets);
        scene.container->Bind<Analytics::AnalyticsAggregator>(analytics.get());
        scene.container->Bind<FW::IMinigamePlayerSettings>(&settings);
        scene.container->Bind<Lobby::Model::Generated::ConfigurationReactive>(&configuration);
        scene.container->Bind<FW::MinigameLaunchArgs>(&launchArgs);
        scene.container->Bind<IUserBalanceSource>(&balance);
        if (bind) bind(*scene.container);
        StartTrayScene(scene);
    }
    void ToActive()
    {
        ASSERT_EQ(State(), MinigameStates::Countdown);
        Manager()->GameCountDownClosed();
        // The run does not turn active on the call itself, so up to 60 frames are allowed for it.
        ASSERT_TRUE(wnx::test::RunUntil([&] { return State() == MinigameStates::Active; }, 60, "the run is active"));
    }
    void BuildAndPlay(std::function<void(MinigameCommons::DependancyContainer&)> bind = {})
    {
        Build(std::move(bind));
        ToActive();
    }

    GameManager* Manager() const { return scene.manager; }
    ChunkGenerator* Generator() const { return scene.generator; }
    PlayerController* Train() const { return scene.manager->Player(); }
    PlayerLine* Line(int i) const { return Train()->PlayerLines()[static_cast<std::size_t>(i)].Get(); }
    PlayerItem* Item(int line, int index) const { return Line(line)->PlayerItems()[static_cast<std::size_t>(index)].Get(); }
    MinigameStates State() const { return scene.manager->MinigameState().Value(); }
    int Attempts() const { return scene.manager->AttemptsLeft().Value(); }
    static void Step(int frames = 1) { Frames(frames, Dt); }
    // Dt as a float is slightly more than 1/60, so 20 s / Dt comes to just under 1200. Rounding
    // gives 1200 frames where a plain cast would give 1199.
    static void Seconds(double s) { Step(static_cast<int>(std::lround(s / Dt))); }
    // Until every line's head stands on the ground.
    bool Landed(int maxFrames = 240)
    {
        return wnx::test::RunUntil(
            [&] {
                // A line without items has no head to land and is passed over, so an empty train
                // counts as landed at once.
                for (const auto& l : Train()->PlayerLines())
                    if (l->Count() && !l->IsOnTheGround()) return false;
                return true;
            },
            maxFrames, "the train stands on the ground");
    }
    // The height comes from the rigid body of the head, so the line must have at least one item.
    float HeadY(int line = 0) const { return Line(line)->Head()->ItemRigidBody()->Position().y; }

    TrayAssets assets;
    TrayScene scene;
    std::shared_ptr<Analytics::AnalyticsAggregator> analytics;
    std::shared_ptr<FW::test::RecordingAnalytics> recorder;
    FW::test::TestSettings settings;
    FW::test::TestBalance balance;
    Lobby::Model::Generated::ConfigurationReactive configuration;
    FW::MinigameLaunchArgs launchArgs;
};

} // namespace TrayGame::test
