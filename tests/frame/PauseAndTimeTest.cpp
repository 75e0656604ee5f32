#include "frame/FrameRateController.h"
#include "frame/PauseManager.h"
#include "frame/TimescaleController.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Application;
using engine::Time;

// StartCoroutine needs a component to run on, and this one adds no behaviour of its own that could
// touch the time scale.
class Host : public engine::Component {};

class PauseManagerTest : public wnx::test::EngineTest {};

TEST_F(PauseManagerTest, FocusDrivesThePauseFlagAndTheTimeScale)
{
    PauseManager::RegisterDefaultPrefab();
    EXPECT_FALSE(PauseManager::IsPaused());
    // A value other than 1 makes it visible that creating the manager writes the time scale.
    Time::SetTimeScale(0.3f);
    ASSERT_TRUE(PauseManager::Initialize());
    PauseManager* pause = PauseManager::Instance();
    ASSERT_NE(pause, nullptr);
    // A second call succeeds without replacing the existing instance.
    EXPECT_TRUE(PauseManager::Initialize());
    EXPECT_EQ(PauseManager::Instance(), pause);
    // The flag's current value reaches the time scale at creation.
    EXPECT_EQ(Time::TimeScale(), 1.f);
    EXPECT_TRUE(pause->ControlTime());
    EXPECT_FALSE(Application::RunInBackground());

    std::vector<bool> seen;
    // Subscribing delivers the current value at once, which is the leading false in the expected
    // list.
    auto sub = pause->Paused().Subscribe([&](bool p) { seen.push_back(p); });

    Application::SetFocus(false);
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_EQ(Time::TimeScale(), 0.f);
    Application::SetFocus(true);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.f);

    // Setting the value already in force notifies nobody.
    pause->ResumeApplication();
    pause->LeaveApplication();
    pause->LeaveApplication();
    EXPECT_EQ(Time::TimeScale(), 0.f);
    pause->ResumeApplication();
    // Nine steps touch the flag but only changes are recorded: the initial false, focus lost and
    // regained, then one leave and one resume. The redundant resume and the second leave add
    // nothing.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false}));
    // The callback writes to a local vector, so the subscription must end before that vector goes
    // out of scope.
    sub.Dispose();
}

TEST_F(PauseManagerTest, WithoutTimeControlTheFlagStillFollowsTheFocus)
{
    PauseManager::RegisterDefaultPrefab();
    PauseManager::Initialize();
    PauseManager* pause = PauseManager::Instance();
    // With time control off, the scale set below has to survive both focus changes while the flag
    // still flips.
    pause->SetControlTime(false);
    Time::SetTimeScale(0.5f);
    Application::SetFocus(false);
    EXPECT_TRUE(PauseManager::IsPaused());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
    Application::SetFocus(true);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(PauseManagerTest, AMissingTemplateIsReportedAndNothingPauses)
{
    std::vector<std::string> errors;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view m) {
        if (level == engine::LogLevel::Error) errors.emplace_back(m);
    });
    // Registrations outlive a test, so the missing template is one under a path nobody registers.
    EXPECT_FALSE(PauseManager::Initialize("Prefabs/UI/Popups/NoPauseManager"));
    EXPECT_EQ(errors, std::vector<std::string>{"Prefabs/UI/Popups/NoPauseManager is missing"});
    Application::SetFocus(false);
    EXPECT_FALSE(PauseManager::IsPaused());
    EXPECT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(PauseManagerTest, ASecondPauseManagerRemovesItselfAndTheInstanceClearsOnDestroy)
{
    PauseManager::RegisterDefaultPrefab();
    PauseManager::Initialize();
    PauseManager* first = PauseManager::Instance();
    engine::GameObject::Create("Second")->AddComponent<PauseManager>();
    // The duplicate's removal completes within a frame; only then can the lookup by name come back
    // empty.
    Frames(1);
    EXPECT_EQ(PauseManager::Instance(), first);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);

    engine::Object::DestroyImmediate(first->GetGameObject());
    EXPECT_EQ(PauseManager::Instance(), nullptr);
    // The static query must also answer without an instance, and reports not paused.
    EXPECT_FALSE(PauseManager::IsPaused());
}

class TimescaleControllerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        host = engine::GameObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(TimescaleControllerTest, AnEaseToZeroStepsByFrameTimeOverDurationAndEndsExactlyAtZeroOnce)
{
    const float dt = 0.1f, duration = 0.5f;
    // Sets the frame time to 0.1 s beforehand, because the ramp takes its first step inside
    // StartCoroutine and uses the time of the frame already in progress.
    Frames(1, dt);
    int completions = 0;
    host->StartCoroutine(TimescaleController::instance()->EaseTimeScale(0.f, duration, true, [&] { ++completions; }));
    // This already holds the first step: 1 - 0.1 / 0.5 = 0.8. The following frames give 0.6, 0.4,
    // 0.2 and 0.
    std::vector<float> scales{Time::TimeScale()};
    // The cap of 10 frames keeps the test from looping forever if the ramp does not complete.
    for (int i = 0; i < 10 && completions == 0; ++i) {
        Frames(1, dt);
        scales.push_back(Time::TimeScale());
    }
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(Time::TimeScale(), 0.f);
    // 1 - k * (dt / duration) per frame until it reaches 0.
    for (std::size_t k = 0; k + 1 < scales.size(); ++k)
        EXPECT_NEAR(scales[k], std::max(0.f, 1.f - float(k + 1) * dt / duration), 1e-5f) << k;
    // Five steps cover the ramp; the bound leaves room for rounding that keeps the scale just
    // above 0 after the fifth, and for the completing frame.
    EXPECT_LE(scales.size(), 7u);
    // Further frames show that the finished coroutine neither calls back again nor moves the
    // scale.
    Frames(5, dt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Time::TimeScale(), 0.f);
}

TEST_F(TimescaleControllerTest, TheRampRunsOnTheFullScaleWhateverTheStartingScale)
{
    // Upwards from 0.5 the ramp starts again at 0: the first frame drops to step / duration.
    Frames(1, 0.1f);
    Time::SetTimeScale(0.5f);
    int completions = 0;
    const float duration = 1.f;
    host->StartCoroutine(TimescaleController::instance()->EaseTimeScale(1.f, duration, true, [&] { ++completions; }));
    EXPECT_NEAR(Time::TimeScale(), 0.1f, 1e-6f);
    EXPECT_TRUE(wnx::test::RunUntil([&] { return completions > 0; }, wnx::test::FramesIn(duration, 0.1f) + 2,
                                    "the ease's end", 0.1f));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(TimescaleControllerTest, AZeroDurationSetsTheTargetAtOnce)
{
    int completions = 0;
    host->StartCoroutine(TimescaleController::instance()->EaseTimeScale(0.25f, 0.f, false, [&] { ++completions; }));
    // No frame has run since the start, so both the target and the callback came from within
    // StartCoroutine.
    EXPECT_EQ(Time::TimeScale(), 0.25f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TimescaleControllerTest, AnUpwardEaseInScaledTimeFromAStandstillStillFinishes)
{
    Time::SetTimeScale(0.f);
    Frames(1, 0.1f); // scaled frame time 0
    int completions = 0;
    host->StartCoroutine(TimescaleController::instance()->EaseTimeScale(1.f, 0.5f, false, [&] { ++completions; }));
    EXPECT_TRUE(wnx::test::RunUntil([&] { return completions > 0; }, 10, "the ease's end", 0.1f));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Time::TimeScale(), 1.f);
}

TEST_F(TimescaleControllerTest, TheControllerIsAPersistentSingletonNamedAfterItsClass)
{
    TimescaleController* controller = TimescaleController::instance();
    EXPECT_EQ(controller->GetGameObject()->Name(), "(singleton) TimescaleController");
    EXPECT_EQ(TimescaleController::instance(), controller);
}

class FrameRateControllerTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Permission has to come before Reset, which leaves the target rate alone while control is
        // not allowed.
        FrameRateController::SetAllowFrameRateControl(true);
        FrameRateController::Reset();
    }
    // The order mirrors that rule: requests and target are restored while control is still
    // allowed, and only then is permission withdrawn.
    void TearDown() override
    {
        FrameRateController::Reset();
        FrameRateController::SetAllowFrameRateControl(false);
        EngineTest::TearDown();
    }
};

TEST_F(FrameRateControllerTest, TheLowestRequestWinsAndSixtyIsTheCeilingAfterRemovals)
{
    // Only the addresses matter, as owner keys; the values are not used.
    int a = 0, b = 0, c = 0;
    struct Step {
        bool add;
        const void* owner;
        int rate;
        int expectedTarget;
    };
    const Step steps[] = {
        {true, &a, 30, 30},
        {true, &b, 45, 30},  // not below the target
        {true, &c, 20, 20},
        {false, &a, 30, 20}, // the target (20) is below 30: nothing changes
        {false, &c, 20, 45}, // lowest remaining
        {false, &b, 45, 60}, // none left
        {true, &a, 90, 60},  // above the target: recorded only
        {false, &a, 90, 60}, // the target is below 90: stop
        {true, &b, 50, 50},
        {true, &b, 40, 40},  // one request per owner: replaced
        {false, &b, 40, 60},
    };
    // One table is run in sequence, so each row depends on the state left by the rows before it.
    // When c leaves, the target becomes 45 and not 30, which shows that a's request was dropped
    // even though its own removal did not move the target. The last row gives 60 and not 50, since
    // b's 40 had replaced its 50.
    for (const Step& s : steps) {
        if (s.add)
            FrameRateController::Add(s.owner, s.rate);
        else
            FrameRateController::Remove(s.owner, s.rate);
        EXPECT_EQ(Application::TargetFrameRate(), s.expectedTarget) << (s.add ? "add " : "remove ") << s.rate;
    }
    EXPECT_EQ(FrameRateController::RequestCount(), 0);
}

TEST_F(FrameRateControllerTest, AnEngineResetDropsTheRequestsAndThePermission)
{
    int owner = 0;
    FrameRateController::Add(&owner, 30);
    ASSERT_EQ(FrameRateController::RequestCount(), 1);
    engine::Engine::Reset();
    EXPECT_FALSE(FrameRateController::AllowFrameRateControl());
    EXPECT_EQ(FrameRateController::RequestCount(), 0);
}

TEST_F(FrameRateControllerTest, RequestsAreIgnoredUnlessControlIsAllowed)
{
    FrameRateController::SetAllowFrameRateControl(false);
    int owner = 0;
    FrameRateController::Add(&owner, 30);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
    EXPECT_EQ(FrameRateController::RequestCount(), 0);
    Application::SetTargetFrameRate(24);
    FrameRateController::Reset();
    EXPECT_EQ(Application::TargetFrameRate(), 24);
}

} // namespace
