// The frame loop: phase order with hooks, fixed steps from scaled time, time keeping, reset.

#include "TestComponents.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Runs whole frames through Engine::Step and Engine::RunFrames and checks what they leave behind:
// labels in a shared journal, counts in captured locals, and the values Time reports. Components
// and hooks push labels as they run, and TakeJournal hands the labels over and empties the
// journal. A test therefore calls it once to drop what its preparation logged, and again after the
// frame it judges. The fixture lets the base class set up first and then empties the journal, so
// no earlier label reaches a test.
class EngineLoop : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TakeJournal();
    }
};

TEST_F(EngineLoop, HooksRunInTheirPhasesAroundTheComponents)
{
    auto* r = GameObject::Create("C")->AddComponent<FixedRecorder>();
    // This step lets C run its Start. Without it the measured frame would show C:Start and no
    // C:FixedUpdate, because FixedUpdate waits for Start.
    Engine::Step(0.02f);
    TakeJournal();
    // The table is in the reverse of the order a frame runs, so the expected result cannot come
    // from the order of registration.
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::FrameEnd, "hook:FrameEnd"},   {FramePhase::Render, "hook:Render"},
        {FramePhase::LateUpdate, "hook:LateUpdate"}, {FramePhase::Update, "hook:Update"},
        {FramePhase::PreUpdate, "hook:PreUpdate"}, {FramePhase::FixedStep, "hook:FixedStep"},
        {FramePhase::FrameStart, "hook:FrameStart"},
    };
    for (const auto& [phase, label] : phases)
        Engine::AddHook(phase, [label = std::string(label)] { Journal().push_back(label); });
    // Each frame resumes the loop twice: after the Update hooks, and again after the Render hooks.
    auto routine = []() -> Routine {
        for (;;) {
            co_await WaitForNextFrame();
            Journal().push_back("routine");
            co_await WaitForEndOfFrame();
            Journal().push_back("routine:endOfFrame");
        }
    };
    r->StartCoroutine(routine());
    // Destroy is deferred, so the component still gets its Start, Update and LateUpdate in the
    // measured frame. Its OnDisable and OnDestroy come after the end-of-frame routines but before
    // the FrameEnd hooks.
    Object::Destroy(GameObject::Create("Doomed")->AddComponent<Recorder>());
    TakeJournal();

    Engine::Step(0.02f);
    EXPECT_THAT(TakeJournal(),
                ElementsAre("hook:FrameStart", "C:FixedUpdate", "hook:FixedStep", "Doomed:Start", "hook:PreUpdate",
                            "C:Update", "Doomed:Update", "hook:Update", "routine", "C:LateUpdate",
                            "Doomed:LateUpdate", "hook:LateUpdate", "hook:Render", "routine:endOfFrame",
                            "Doomed:OnDisable", "Doomed:OnDestroy", "hook:FrameEnd"));
}

TEST_F(EngineLoop, HookOrderAndRemovalWhileRunning)
{
    std::vector<int> calls;
    Engine::HookId second = 0;
    // The last argument orders hooks within a phase: lower numbers run first, and equal ones in
    // the order they were added.
    Engine::AddHook(FramePhase::Update, [&] { calls.push_back(2); }, 5);
    Engine::AddHook(FramePhase::Update, [&] {
        calls.push_back(1);
        // The id is captured by reference because it is assigned only after this hook is
        // registered. The removal works at once, so 3 is missing even from the frame that is
        // running.
        Engine::RemoveHook(second);
        Engine::AddHook(FramePhase::Update, [&] { calls.push_back(0); }, -10); // from the next frame
    }, -1);
    second = Engine::AddHook(FramePhase::Update, [&] { calls.push_back(3); }, 5);
    Engine::Step(0.01f);
    EXPECT_THAT(calls, ElementsAre(1, 2));
    calls.clear();
    Engine::Step(0.01f);
    EXPECT_THAT(calls, ElementsAre(0, 1, 2)); // the hook added this frame runs from the next
    EXPECT_FALSE(Engine::RemoveHook(second));
}

TEST_F(EngineLoop, FixedStepsFollowScaledTime)
{
    struct Case {
        float timeScale;
        float dt;
        int frames;
        int expectedSteps;
    };
    // Expected steps are the scaled time divided by the fixed step of 0.02. In the third row 10 *
    // 0.02 * 0.5 = 0.1 gives 5; in the last, 0.333 / 0.02 = 16.7 gives 16 whole steps.
    const Case cases[] = {
        {1.f, 0.02f, 10, 10},
        {1.f, 0.01f, 10, 5},
        {0.5f, 0.02f, 10, 5},
        {0.f, 0.02f, 10, 0},
        {2.f, 0.02f, 10, 20},
        {1.f, 1.f, 1, 16}, // a long frame is capped at Time::MaximumDeltaTime (1/3 s)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeScale);
        // The reset drops the previous row's hook, which refers to a counter that no longer
        // exists. It also puts the time scale back to 1, so the scale must be set after it.
        Engine::Reset();
        int steps = 0;
        Engine::AddHook(FramePhase::FixedStep, [&] {
            ++steps;
            EXPECT_TRUE(Time::InFixedStep());
            EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::FixedDeltaTime());
        });
        Time::SetTimeScale(c.timeScale);
        Engine::RunFrames(c.frames, c.dt);
        EXPECT_EQ(steps, c.expectedSteps);
        EXPECT_FALSE(Time::InFixedStep());
    }
}

TEST_F(EngineLoop, TimeAdvancesWithTheFrameStep)
{
    Time::SetTimeScale(0.5f);
    // Ten frames of 0.1 make 1.0 of unscaled time and, at half speed, 0.5 of scaled time.
    Engine::RunFrames(10, 0.1f);
    EXPECT_EQ(Time::FrameCount(), 10);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-6);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-6);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    // The second argument gives the real time of the frame apart from its step: the clock goes
    // from 1.0 to 1.25, not to 1.1.
    Engine::Step(0.1f, 0.25);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.25, 1e-6);
}

TEST_F(EngineLoop, ResetReturnsToAFreshEngine)
{
    bool resetHeard = false;
    // Reset listeners outlive resets, so this one is removed below.
    const auto listener = Engine::ResetEvent().Add([&] { resetHeard = true; });
    GameObject::Create("Left")->AddComponent<Recorder>();
    Resources::RegisterPrefab("Prefabs/Thing", [](GameObject&) {});
    GameObject* prefab = Resources::Load<GameObject>("Prefabs/Thing");
    Ref<GameObject> prefabRef = prefab;
    Time::SetTimeScale(0.f);
    Application::SetTargetFrameRate(60);
    int hookCalls = 0;
    Engine::AddHook(FramePhase::Update, [&] { ++hookCalls; });
    Engine::RunFrames(3);
    TakeJournal();

    Engine::Reset();
    EXPECT_THAT(TakeJournal(), ElementsAre("Left:OnDisable", "Left:OnDestroy"));
    EXPECT_TRUE(resetHeard);
    // The listener writes to a local of this test, so it must be removed before the test returns.
    Engine::ResetEvent().Remove(listener);
    EXPECT_EQ(prefabRef, nullptr);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_EQ(Application::TargetFrameRate(), -1);
    ASSERT_NE(SceneManager::GetActiveScene(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->RootCount(), 0);
    Engine::RunFrames(2);
    // The count stays at the three frames before the reset, so the hook did not run in the two
    // frames after it.
    EXPECT_EQ(hookCalls, 3);
    // Registrations stay; the template is built again.
    EXPECT_NE(Resources::Load<GameObject>("Prefabs/Thing"), nullptr);
}

} // namespace
} // namespace engine::test
