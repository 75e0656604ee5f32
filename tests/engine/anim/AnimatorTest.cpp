/*
 * Drives the state machine through small controllers built in code or parsed from JSON, and checks
 * which state it is in after an exact number of updates. The usual path is to add parameters,
 * states and transitions to a controller, hand it to the fixture's factory, set parameters, then
 * run frames. The factory's listeners write state entries and exits with their frame number into a
 * shared list, so order and timing can be compared at once. Transitions are taken during updates,
 * so setting a parameter has no effect on the state until a frame runs.
 */
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class AnimatorTest : public wnx::test::EngineTest {
protected:
    Animator* Make(std::shared_ptr<AnimatorController> controller)
    {
        // The listeners are attached before any frame runs, so the entry into the default state at
        // frame 1 is recorded as well.
        auto* animator = GameObject::Create("animator")->AddComponent<Animator>(std::move(controller));
        animator->StateEntered().Add([this](const AnimatorStateEvent& e) {
            events.push_back("enter " + std::string(e.name) + "@" + std::to_string(Time::FrameCount()));
        });
        animator->StateExited().Add([this](const AnimatorStateEvent& e) {
            events.push_back("exit " + std::string(e.name) + "@" + std::to_string(Time::FrameCount()));
        });
        return animator;
    }

    // Gives an empty name while no state has been entered (index -1). It reads the controller's
    // state list, so it needs an animator that has a controller.
    static std::string Current(const Animator& a)
    {
        const auto& states = a.Controller()->States();
        return a.CurrentState() >= 0 ? states[static_cast<std::size_t>(a.CurrentState())].name : "";
    }

    std::vector<std::string> events;
};

TEST_F(AnimatorTest, ATriggerIsConsumedByOneTransition)
{
    // Ping and pong on the same trigger: one SetTrigger must move exactly once.
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Flip");
    // No default is named, so the state added first is the one the machine starts in.
    const int ping = c->AddState("Ping");
    const int pong = c->AddState("Pong");
    c->AddTransition(ping, pong).If("Flip");
    c->AddTransition(pong, ping).If("Flip");
    Animator* a = Make(c);

    Frames(1);
    a->SetTrigger("Flip");
    // The flip happens in frame 2. The other nine frames would show it bouncing back if the
    // trigger were still set after its first use.
    Frames(10);
    EXPECT_EQ(Current(*a), "Pong");
    EXPECT_FALSE(a->IsTriggerSet(Animator::StringToHash("Flip")));
    EXPECT_EQ(events, (std::vector<std::string>{"enter Ping@1", "exit Ping@2", "enter Pong@2"}));

    static const int kFlip = Animator::StringToHash("Flip");
    a->SetTrigger(kFlip);
    a->SetTrigger(kFlip); // twice before an update is still one trigger
    Frames(10);
    EXPECT_EQ(Current(*a), "Ping");
    // The second flip adds one exit and one entry to the three events so far. Two stored triggers
    // would have gone back to Pong and made seven.
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(AnimatorTest, AnUnusedTriggerWaitsForATransitionThatTestsIt)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Ready");
    c->AddTrigger("Go");
    const int idle = c->AddState("Idle"), ready = c->AddState("Ready"), run = c->AddState("Run");
    // "Ready" is both a parameter and a state here; the condition looks the name up among the
    // parameters, so the two do not clash.
    c->AddTransition(idle, ready).If("Ready");
    c->AddTransition(ready, run).If("Go");
    Animator* a = Make(c);
    a->SetTrigger("Go");
    Frames(3);
    EXPECT_EQ(Current(*a), "Idle");
    // Idle's only transition does not test "Go", so the trigger stays set through these updates
    // and is still there once Ready is reached.
    EXPECT_TRUE(a->IsTriggerSet(Animator::StringToHash("Go")));
    a->SetBool("Ready", true);
    Frames(1);
    EXPECT_EQ(Current(*a), "Ready") << "one transition per update";
    Frames(1);
    EXPECT_EQ(Current(*a), "Run");
    a->ResetTrigger("Go");
    EXPECT_FALSE(a->IsTriggerSet(Animator::StringToHash("Go")));
}

TEST_F(AnimatorTest, ConditionsOnNumbersAndBools)
{
    // Every case starts from Speed 0, Active 0 and IsFocus true. Greater is strict, so 0.5 against
    // 0.5 does not move. In the last case IsFocus holds but Active is 0 rather than 1, and one
    // failed condition is enough to stay.
    const struct {
        const char* name;
        void (*build)(AnimatorTransitionBuilder&);
        void (*set)(Animator&);
        bool moves;
    } cases[] = {
        {"float greater", [](AnimatorTransitionBuilder& b) { b.Greater("Speed", 0.5f); }, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
        {"float not greater", [](AnimatorTransitionBuilder& b) { b.Greater("Speed", 0.5f); }, [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
        {"float less", [](AnimatorTransitionBuilder& b) { b.Less("Speed", 0.5f); }, [](Animator& a) { a.SetFloat("Speed", 0.4f); }, true},
        {"int equals", [](AnimatorTransitionBuilder& b) { b.Equals("Active", 3); }, [](Animator& a) { a.SetInteger("Active", 3); }, true},
        {"int not equal", [](AnimatorTransitionBuilder& b) { b.NotEqual("Active", 0); }, [](Animator& a) { a.SetInteger("Active", 0); }, false},
        {"int greater", [](AnimatorTransitionBuilder& b) { b.Greater("Active", 2); }, [](Animator& a) { a.SetInteger("Active", 3); }, true},
        {"bool ifnot", [](AnimatorTransitionBuilder& b) { b.IfNot("IsFocus"); }, [](Animator& a) { a.SetBool("IsFocus", false); }, true},
        {"both must hold", [](AnimatorTransitionBuilder& b) { b.If("IsFocus").Equals("Active", 1); }, [](Animator& a) { a.SetBool("IsFocus", true); }, false},
    };
    for (const auto& c : cases) {
        Engine::Reset();
        auto controller = std::make_shared<AnimatorController>();
        controller->AddFloat("Speed");
        controller->AddInt("Active");
        controller->AddBool("IsFocus", true);
        const int from = controller->AddState("From"), to = controller->AddState("To");
        AnimatorTransitionBuilder b = controller->AddTransition(from, to);
        // The builder is a handle that writes into the controller, so conditions added through
        // this local copy take effect there.
        c.build(b);
        // Building errors are collected, not thrown. Without this check, a rejected condition
        // could pass for one that is merely false in the cases that expect no move.
        ASSERT_TRUE(controller->Errors().empty()) << c.name;
        Animator* a = Make(controller);
        c.set(*a);
        // A single frame is enough: the first update enters From and, if the conditions hold, also
        // takes the transition.
        Frames(1);
        EXPECT_EQ(Current(*a), c.moves ? "To" : "From") << c.name;
    }
}

TEST_F(AnimatorTest, ExitTimesAndCrossFades)
{
    auto c = std::make_shared<AnimatorController>();
    const int intro = c->AddState("Intro", 0.5f);
    const int loop = c->AddState("Loop", 1.f, true);
    const int outro = c->AddState("Outro", 1.f);
    c->AddBool("Done");
    // Exit times are fractions of the state's length: 1 is 0.5 s for Intro, and 0.5 is 0.5 s for
    // Loop.
    c->AddTransition(intro, loop).ExitTime(1.f);
    c->AddTransition(loop, outro).If("Done").ExitTime(0.5f).Duration(0.2f);
    Animator* a = Make(c);

    Frames(4, 0.1f);
    EXPECT_EQ(Current(*a), "Intro");
    Frames(1, 0.1f);
    EXPECT_EQ(Current(*a), "Loop") << "leaves at normalised time 1";
    // The condition holds from the start of Loop, so only the exit time keeps the machine there.
    a->SetBool("Done", true);
    Frames(4, 0.1f); // loop time 0.4: before the exit point
    EXPECT_EQ(Current(*a), "Loop");
    EXPECT_FALSE(a->IsInTransition());
    Frames(1, 0.1f); // passes 0.5: the cross-fade starts
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_TRUE(a->GetNextAnimatorStateInfo().IsName("Outro"));
    // During the fade the source is still the current state and the destination is reported as the
    // next one. A state answers to its plain name and to the name with its layer in front.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Base Layer.Loop"));
    Frames(2, 0.1f);
    EXPECT_FALSE(a->IsInTransition());
    EXPECT_EQ(Current(*a), "Outro");
    // Outro ran for the two fade frames, 0.2 s of its 1 s length, and keeps that time when it
    // becomes current.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.2f, 1e-5f) << "the destination ran during the fade";
    // An instant transition reports exit before entry, both in frame 5. A fade reports the entry
    // when it starts, in frame 10, and the exit only when it finishes, in frame 12.
    EXPECT_EQ(events, (std::vector<std::string>{"enter Intro@1", "exit Intro@5", "enter Loop@5", "enter Outro@10", "exit Loop@12"}));
}

TEST_F(AnimatorTest, PlayJumpsAtTheNextUpdateAndTimeScaleZeroHolds)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddState("SendButton_Default");
    c->AddState("Sent", 2.f);
    Animator* a = Make(c);
    Frames(1);
    // The last argument is a fraction of the state's length, not seconds. The jump is only
    // requested here, so the old state is still reported until the next update.
    a->Play("Sent", 0, 0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("SendButton_Default"));
    Frames(1, 0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Sent"));
    // The update jumps to 0.25 and then advances by 0.1 s of 2 s, which is 0.05, giving 0.3.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-5f);

    Time::SetTimeScale(0.f);
    Frames(5);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.3f, 1e-5f);
    a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    Frames(1, 0.2f);
    // With unscaled time the clock runs although the time scale is still 0: 0.2 s of 2 s adds 0.1.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.4f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownParametersWarnAndReadAsZero)
{
    std::vector<std::string> warnings;
    Log::SetSink([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning) warnings.emplace_back(m);
    });
    auto c = std::make_shared<AnimatorController>();
    c->AddInt("Active", 2);
    c->AddState("Only");
    Animator* a = Make(c);
    a->SetBool("Missing", true);
    EXPECT_FALSE(a->GetBool("Missing"));
    a->SetFloat("Active", 1.f); // wrong type
    // The write of the wrong type was dropped, not converted, so the default of 2 remains.
    EXPECT_EQ(a->GetInteger("Active"), 2);
    a->Play("Nowhere");
    // The four are the write and the read of "Missing", the float written to an int, and the
    // unknown state. The count is taken before the animator without a controller is used.
    EXPECT_EQ(warnings.size(), 4u);

    // Without a controller, setting a parameter and updating are both tolerated, and no state is
    // ever entered.
    Animator* bare = GameObject::Create("bare")->AddComponent<Animator>();
    bare->SetInteger("Active", 1);
    Frames(1);
    EXPECT_EQ(bare->CurrentState(), -1);
}

TEST_F(AnimatorTest, DeactivationResetsUnlessAskedToKeep)
{
    auto c = std::make_shared<AnimatorController>();
    c->AddInt("Active", 1);
    c->AddState("A");
    Animator* a = Make(c);
    a->SetInteger("Active", 4);
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    // Switching off and on again brings the parameter back to its default of 1, with no update in
    // between.
    EXPECT_EQ(a->GetInteger("Active"), 1);

    a->SetKeepStateOnDisable(true);
    a->SetInteger("Active", 4);
    a->GetGameObject()->SetActive(false);
    a->GetGameObject()->SetActive(true);
    EXPECT_EQ(a->GetInteger("Active"), 4);
}

TEST_F(AnimatorTest, ControllerFromJson)
{
    // Idle is listed second but named as the default, which outranks list order. Pressed refers to
    // Idle before it is defined, so targets may point forward. The condition on Press gives no
    // mode and works as a plain trigger test. The anyState rule needs DailyFlag 9 and stays idle,
    // as the flag remains 2.
    const char* json = R"({
        "parameters": [{"name": "IsFocus", "type": "bool", "default": true},
                       {"name": "Press", "type": "trigger"},
                       {"name": "DailyFlag", "type": "int", "default": 2}],
        "defaultState": "Idle",
        "states": [{"name": "Pressed", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1}]},
                   {"name": "Idle", "loop": true, "transitions": [{"to": "Pressed", "conditions": [{"parameter": "Press"}]}]}],
        "anyState": [{"to": "Idle", "conditions": [{"parameter": "DailyFlag", "mode": "equals", "threshold": 9}]}]
    })";
    AnimatorControllerParse parsed = AnimatorController::FromJson(json);
    ASSERT_TRUE(parsed.Ok()) << (parsed.errors.empty() ? "" : parsed.errors[0]);
    Animator* a = Make(parsed.controller);
    EXPECT_TRUE(a->GetBool("IsFocus"));
    EXPECT_EQ(a->GetInteger("DailyFlag"), 2);
    Frames(1, 0.1f);
    EXPECT_EQ(Current(*a), "Idle");
    a->SetTrigger("Press");
    Frames(1, 0.1f);
    EXPECT_EQ(Current(*a), "Pressed");
    // Pressed is entered at time 0, so five frames of 0.1 s take it to 0.5 s, its full length and
    // exit time. The trigger was used up on the way in, so Idle holds.
    Frames(5, 0.1f);
    EXPECT_EQ(Current(*a), "Idle");

    // Each input has one fault, and its message must come first in the list. Text that is not JSON
    // and JSON that is not an object give the same message.
    const struct {
        const char* json;
        const char* error;
    } bad[] = {
        {"[1, 2]", "animator controller: not a JSON object"},
        {"{\"states\": []}", "animator controller: \"states\" must list at least one state"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})", "transition to unknown state 'B'"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]})",
         "transition condition names unknown parameter 'X'"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "F", "mode": "if"}]}]}]})",
         "condition does not suit the type of parameter 'F'"},
        {R"({"parameters": [{"name": "F", "type": "colour"}], "states": [{"name": "A"}]})", "parameter 'F' has unknown type 'colour'"},
        {"{not json", "animator controller: not a JSON object"},
    };
    for (const auto& b : bad) {
        AnimatorControllerParse p = AnimatorController::FromJson(b.json);
        EXPECT_FALSE(p.Ok()) << b.json;
        ASSERT_FALSE(p.errors.empty()) << b.json;
        EXPECT_EQ(p.errors[0], b.error) << b.json;
    }
}

} // namespace
} // namespace engine
