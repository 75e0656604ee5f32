/*
 * Runs the physics demo scene through SceneRunner and compares hashes of its state, to show that a
 * run depends only on its settings. The fixture registers the scene before each test, and Demo
 * builds settings that the tests then narrow. Some tests use the one-call Run and read its result.
 * Others hold a runner, call Start before Advance, and then look at live objects or ask for a hash
 * on demand.
 */
#include "engine/physics/PhysicsDemo.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SceneRunner.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class SceneRunnerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        RegisterPhysicsDemoScene();
    }

    static SceneRunSettings Demo(std::uint32_t seed)
    {
        SceneRunSettings s;
        s.scene = std::string(kPhysicsDemoScene);
        s.seed = seed;
        s.frames = 600;
        s.hashFrames = {300, 600};
        // Mixes the gate's count into the hash beside the scene's own state. The -1 keeps a
        // missing gate distinct from one that has counted 0.
        s.extraState = [](StateHash& h) {
            const auto* gate = Object::FindObjectOfType<PhysicsDemoGate>();
            h.Add(gate ? gate->Entered() : -1);
        };
        return s;
    }
};

TEST_F(SceneRunnerTest, DemoSceneGivesTheSameHashOnEveryRun)
{
    const SceneRunResult first = SceneRunner::Run(Demo(7));
    ASSERT_TRUE(first.ok) << first.error;
    // Stops here on a wrong count, because index 1 is read below. Entries are pairs of frame and
    // hash in the order of hashFrames, so index 1 is frame 600.
    ASSERT_EQ(first.hashes.size(), 2u);
    EXPECT_EQ(first.hashes[1].first, 600);
    for (int run = 0; run < 2; ++run) {
        const SceneRunResult again = SceneRunner::Run(Demo(7));
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_EQ(again.hashes, first.hashes) << "run " << run + 2;
    }
    // Another seed drops the balls elsewhere.
    const SceneRunResult other = SceneRunner::Run(Demo(8));
    EXPECT_NE(other.hashes[1].second, first.hashes[1].second);
}

TEST_F(SceneRunnerTest, DemoSceneDropsEveryBallThroughTheGateIntoTheDrum)
{
    SceneRunner runner(Demo(3));
    ASSERT_TRUE(runner.Start());
    runner.Advance(600);
    const auto* spawner = Object::FindObjectOfType<PhysicsDemoSpawner>();
    const auto* gate = Object::FindObjectOfType<PhysicsDemoGate>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(spawner->Spawned(), 36);
    // Only a lower bound, so a count above 36 passes too.
    EXPECT_GE(gate->Entered(), 36);
    // 36 balls and the drum; every ball is still inside the drum.
    const PhysicsWorld* world = PhysicsWorld::All().front().get();
    ASSERT_EQ(world->BodyCount(), 37);
    for (int i = 0; i < world->BodyCount(); ++i)
        EXPECT_LT(glm::length(world->GetBody(i)->Position()), 4.f) << world->GetBody(i)->Name();
    // The scene's state moved on from frame 300.
    EXPECT_NE(runner.Hashes()[0].second, runner.Hash());
}

TEST_F(SceneRunnerTest, InputAndCallerValuesFeedTheRun)
{
    int calls = 0;
    SceneRunSettings s = Demo(1);
    s.frames = 5;
    s.hashFrames = {5};
    s.inputScript = "0 press space\n";
    // The pre-increment expects frames numbered 1 to 5, without gaps. The press scripted at 0
    // shows as a key-down when the callback runs for frame 2.
    s.beforeFrame = [&](int frame) {
        EXPECT_EQ(frame, ++calls);
        if (frame == 2) {
            EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
        }
    };
    int score = 0;
    // Replaces the gate count from Demo. Capturing by reference lets the change of score below
    // reach the next Hash call, and as no frame runs between the two hashes, score alone explains
    // the difference.
    s.extraState = [&](StateHash& h) { h.Add(score); };
    SceneRunner runner(s);
    ASSERT_TRUE(runner.Start());
    runner.Advance(5);
    EXPECT_EQ(calls, 5);
    const std::uint64_t before = runner.Hash();
    score = 1;
    EXPECT_NE(runner.Hash(), before);
}

TEST_F(SceneRunnerTest, BadSceneOrScriptIsReported)
{
    SceneRunSettings s = Demo(1);
    s.scene = "NoSuchScene";
    SceneRunResult r = SceneRunner::Run(s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("NoSuchScene"), std::string::npos);
    s = Demo(1);
    // The verb is misspelt, and the error has to give the script line, counted from 1.
    s.inputScript = "0 tuch 1 down 3 4\n";
    r = SceneRunner::Run(s);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("line 1"), std::string::npos) << r.error;
}

TEST_F(SceneRunnerTest, HashTellsValuesApartButNotTheSignOfZero)
{
    StateHash a, b, c;
    a.Add(0.f);
    b.Add(-0.f);
    // Tiny but not zero, so a hash that rounded small values away would fail here.
    c.Add(1e-30f);
    EXPECT_EQ(a.Value(), b.Value());
    EXPECT_NE(a.Value(), c.Value());
    StateHash ab, ba;
    ab.Add(1);
    ab.Add(2);
    ba.Add(2);
    ba.Add(1);
    EXPECT_NE(ab.Value(), ba.Value());
}

} // namespace
