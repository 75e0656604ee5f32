// Frame-driven routines: waits, nesting, stopping (singly, all, by deactivation or destruction,
// by themselves) and the proper end of their coroutine frames.

#include "TestComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gmock/gmock.h>

#include <stdexcept>
#include <vector>

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// Writes entries such as "H:Update" to the journal, which lets a test place a routine's steps
// between the component's own callbacks.
struct Host : Recorder {};

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FrameGuard {
    // The flag must outlive the coroutine frame, because the frame writes to it as it is
    // destroyed.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

class RoutineTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        host = GameObject::Create("H")->AddComponent<Host>();
        // One frame is run and its journal thrown away, so entries from the new component's first
        // frame do not mix with those a test expects.
        Engine::Step(1.f / 60.f);
        TakeJournal();
    }

    static void Step() { Engine::Step(1.f / 60.f); }

    Host* host = nullptr;
};

// Never ends by itself, so it runs until something stops it. The count is already 1 when
// StartCoroutine returns and grows by one per frame. The frame holds only a reference, so the
// caller's int must stay alive while the routine runs.
Routine Counter(int& count)
{
    for (;;) {
        ++count;
        co_await WaitForNextFrame();
    }
}

// Counts like Counter, with a guard that also shows whether the frame was really freed and not
// just left suspended.
Routine Guarded(bool& destroyed, int& count)
{
    FrameGuard guard{&destroyed};
    for (;;) {
        ++count;
        co_await WaitForNextFrame();
    }
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrameAfterUpdate)
{
    auto routine = []() -> Routine {
        Journal().push_back("routine:begin");
        co_await WaitForNextFrame();
        Journal().push_back("routine:frame1");
        co_await WaitForEndOfFrame();
        Journal().push_back("routine:endOfFrame1");
        co_await WaitForNextFrame();
        Journal().push_back("routine:frame2");
    };
    RoutineHandle h = host->StartCoroutine(routine());
    EXPECT_THAT(TakeJournal(), ElementsAre("routine:begin"));
    EXPECT_TRUE(h.IsRunning());
    // The frame's order is Update, routines waiting for the next frame, LateUpdate, then routines
    // waiting for the end of the frame. Both waits are therefore served within this one step.
    Step();
    EXPECT_THAT(TakeJournal(),
                ElementsAre("H:Update", "routine:frame1", "H:LateUpdate", "routine:endOfFrame1"));
    // The wait begun at the end of the last frame is met here, again after Update; the routine
    // then runs off its end and the handle stops running.
    Step();
    EXPECT_THAT(TakeJournal(), ElementsAre("H:Update", "routine:frame2", "H:LateUpdate"));
    EXPECT_FALSE(h.IsRunning());
}

// Routines still waiting keep their turn ahead of those that waited again during the frame, and a
// routine started from a resumed one waits for the next frame; frames of ended routines are reused.
TEST_F(RoutineTest, ResumeOrderAcrossFramesAndReusedFrames)
{
    auto named = [](const char* name, int frames) -> Routine {
        for (int i = 0; i < frames; ++i) {
            Journal().push_back(name);
            co_await WaitForNextFrame();
        }
    };
    auto slow = []() -> Routine {
        co_await WaitForSeconds(1.5f / 60.f);
        Journal().push_back("slow");
        co_await WaitForNextFrame();
        Journal().push_back("slow");
    };
    Host* other = host;
    auto starter = [other, named]() -> Routine {
        Journal().push_back("starter");
        co_await WaitForNextFrame();
        other->StartCoroutine(named("late", 2));
        Journal().push_back("starter");
    };
    host->StartCoroutine(slow());
    host->StartCoroutine(named("a", 3));
    host->StartCoroutine(starter());
    host->StartCoroutine(named("b", 3));
    EXPECT_THAT(TakeJournal(), ElementsAre("a", "starter", "b"));
    Step();
    EXPECT_THAT(TakeJournal(), ElementsAre("H:Update", "a", "late", "starter", "b", "H:LateUpdate"));
    Step();
    EXPECT_THAT(TakeJournal(), ElementsAre("H:Update", "slow", "a", "late", "b", "H:LateUpdate"));
    Step();
    EXPECT_THAT(TakeJournal(), ElementsAre("H:Update", "slow", "H:LateUpdate"));

    // Many short routines in turn: each takes a frame an ended one left.
    int count = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 40; ++i) host->StartCoroutine([](int& n) -> Routine {
            ++n;
            co_await WaitForNextFrame();
            ++n;
        }(count));
        Step();
    }
    EXPECT_EQ(count, 50 * 40 * 2);
    TakeJournal();
}

// Hundreds waiting at once, some of them stopped on the way: the waiting lists grow while the
// pass walks them, and every frame resumes the live ones in the order they started.
TEST_F(RoutineTest, HundredsOfWaitsResumeInStartOrderAsTheListsGrow)
{
    std::vector<int> order;
    auto loop = [](std::vector<int>& out, int id) -> Routine {
        for (int frame = 0; frame < 3; ++frame) {
            out.push_back(id);
            co_await WaitForNextFrame();
        }
    };
    constexpr int kCount = 300;
    std::vector<RoutineHandle> handles;
    for (int i = 0; i < kCount; ++i) handles.push_back(host->StartCoroutine(loop(order, i)));
    std::vector<int> expected(kCount);
    for (int i = 0; i < kCount; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(order, expected);
    for (int i = 0; i < kCount; i += 7) handles[static_cast<std::size_t>(i)].Stop();
    std::erase_if(expected, [](int id) { return id % 7 == 0; });
    for (int frame = 1; frame < 3; ++frame) {
        order.clear();
        Step();
        EXPECT_EQ(order, expected) << "frame " << frame;
    }
    order.clear();
    Step();
    EXPECT_TRUE(order.empty());
    for (const RoutineHandle& h : handles) EXPECT_FALSE(h.IsRunning());
    TakeJournal();
}

TEST_F(RoutineTest, ScaledAndRealWaitsAgainstTimeScale)
{
    struct Case {
        bool realtime;
        float timeScale;
        bool finishedAfterOneSecond;
    };
    // Sixty frames of 1/60 s make one real second. At scale 0.5 only half a second of scaled time
    // has passed by then, and at 0 none, so the scaled waits are still pending while the real ones
    // are done.
    const Case cases[] = {
        {false, 1.f, true},
        {false, 0.f, false},
        {false, 0.5f, false},
        {true, 0.f, true},
        {true, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.realtime ? "real" : "scaled") + " at " + std::to_string(c.timeScale));
        Time::SetTimeScale(c.timeScale);
        bool done = false;
        // State is passed in as parameters because those are kept in the coroutine frame. Captures
        // would stay in the lambda object, which the frame does not copy.
        auto wait = [](bool realtime, bool& done) -> Routine {
            if (realtime)
                co_await WaitForSecondsRealtime(1.f);
            else
                co_await WaitForSeconds(1.f);
            done = true;
        };
        host->StartCoroutine(wait(c.realtime, done));
        // 59 frames come to about 0.983 s, just short of the wait; the next one completes it.
        Engine::RunFrames(59);
        EXPECT_FALSE(done); // never early
        Engine::RunFrames(1);
        EXPECT_EQ(done, c.finishedAfterOneSecond);
        // Waits that did not finish must end here, or they would later write to the done of an
        // iteration that is over.
        host->StopAllCoroutines();
    }
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutinesAndFreesTheirFrames)
{
    enum class Action { DeactivateSelf, DeactivateParent, Destroy, DisableComponent };
    struct Case {
        const char* name;
        Action action;
        bool stops;
    };
    const Case cases[] = {
        {"deactivate self", Action::DeactivateSelf, true},
        {"deactivate parent", Action::DeactivateParent, true},
        {"destroy", Action::Destroy, true},
        {"disable component only", Action::DisableComponent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = GameObject::Create("P");
        auto* child = GameObject::Create("C", parent->GetTransform());
        // The owner sits on the child, so deactivating or destroying the parent has to reach the
        // routine through the hierarchy.
        auto* owner = child->AddComponent<Host>();
        bool destroyed = false;
        int count = 0;
        // The start itself counts to 1 and the following step to 2.
        RoutineHandle h = owner->StartCoroutine(Guarded(destroyed, count));
        Step();
        EXPECT_EQ(count, 2);
        switch (c.action) {
        case Action::DeactivateSelf: child->SetActive(false); break;
        case Action::DeactivateParent: parent->SetActive(false); break;
        // Destroy does not act at once: the routine is still resumed in the next frame before its
        // object goes.
        case Action::Destroy: Object::Destroy(parent); break;
        case Action::DisableComponent: owner->SetEnabled(false); break;
        }
        Step();
        Step();
        EXPECT_EQ(h.IsRunning(), !c.stops);
        EXPECT_EQ(destroyed, c.stops);
        // Deactivation stops the routine on the spot, so the count stays at 2. After Destroy it
        // gets one more turn and reaches 3. A disabled component keeps its routine, which runs in
        // both frames and reaches 4.
        EXPECT_EQ(count, c.stops ? (c.action == Action::Destroy ? 3 : 2) : 4);
        // A destroyed parent has taken the child with it, so neither pointer may be touched in
        // that case.
        if (c.action != Action::Destroy) {
            // Reactivating does not bring a stopped routine back.
            child->SetActive(true);
            parent->SetActive(true);
            Step();
            EXPECT_EQ(h.IsRunning(), !c.stops);
            // This ends the routine that was still running in the disable case, so the check below
            // holds for every case and nothing is left that refers to this iteration's locals.
            Object::DestroyImmediate(parent);
        }
        EXPECT_TRUE(destroyed);
    }
}

TEST_F(RoutineTest, RoutineStopsItself)
{
    // Passed by reference because the handle does not exist until StartCoroutine returns, and by
    // then the body has run to its first wait. The routine may therefore use self only after that
    // wait.
    RoutineHandle self;
    std::vector<int> steps;
    bool destroyed = false;
    bool finished = false;
    auto routine = [](RoutineHandle& self, std::vector<int>& steps, bool& destroyed) -> Routine {
        FrameGuard guard{&destroyed};
        steps.push_back(1);
        co_await WaitForNextFrame();
        steps.push_back(2);
        self.Stop(); // takes effect at the next wait
        steps.push_back(3);
        co_await WaitForNextFrame();
        steps.push_back(4);
    };
    self = host->StartCoroutine(routine(self, steps, destroyed));
    // The callback must also fire when a routine is stopped, not only when it runs to its end.
    self.OnFinished([&] { finished = true; });
    Step();
    EXPECT_THAT(steps, ElementsAre(1, 2, 3));
    EXPECT_FALSE(self.IsRunning());
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(finished);
    Step();
    EXPECT_THAT(steps, ElementsAre(1, 2, 3));
}

// Counts its runs and stops itself on run `stopAt` (0: never).
Routine Victim(RoutineHandle& self, int& runs, bool& destroyed, int stopAt, bool endOfFrame)
{
    FrameGuard guard{&destroyed};
    for (;;) {
        if (++runs == stopAt) self.Stop();
        if (endOfFrame)
            co_await WaitForEndOfFrame();
        else
            co_await WaitForNextFrame();
    }
}

Routine StopAfterAFrame(RoutineHandle& target)
{
    co_await WaitForNextFrame();
    target.Stop();
}

// A routine whose frame is on the stack ends at its next wait, however it is stopped; one that is
// not ends at once, even within the pass that has just resumed it or is about to.
TEST_F(RoutineTest, StopsFromRunningRoutinesEndTheirTargetAtTheRightTime)
{
    struct Scenario {
        RoutineHandle victim;
        int runs = 0;
        bool destroyed = false;
    };
    struct Case {
        const char* name;
        void (*start)(Host*, Scenario&);
        int runs; // the victim's, two frames later
    };
    const Case cases[] = {
        {"stops itself when the frame resumes it",
         [](Host* h, Scenario& s) { s.victim = h->StartCoroutine(Victim(s.victim, s.runs, s.destroyed, 2, false)); },
         2},
        {"stops itself at the end of the frame",
         [](Host* h, Scenario& s) { s.victim = h->StartCoroutine(Victim(s.victim, s.runs, s.destroyed, 2, true)); }, 2},
        {"is stopped by a routine it starts",
         [](Host* h, Scenario& s) {
             auto starter = [](Host* h, Scenario& s) -> Routine {
                 FrameGuard guard{&s.destroyed};
                 ++s.runs;
                 co_await WaitForNextFrame();
                 auto stopper = [](RoutineHandle& target) -> Routine {
                     target.Stop();
                     co_return;
                 };
                 ++s.runs;
                 h->StartCoroutine(stopper(s.victim));
                 ++s.runs; // still running: its frame is on the stack
                 co_await WaitForNextFrame();
                 ++s.runs;
             };
             s.victim = h->StartCoroutine(starter(h, s));
         },
         3},
        {"is stopped by a routine resumed before it",
         [](Host* h, Scenario& s) {
             h->StartCoroutine(StopAfterAFrame(s.victim));
             s.victim = h->StartCoroutine(Victim(s.victim, s.runs, s.destroyed, 0, false));
         },
         1},
        {"is stopped by a routine resumed after it",
         [](Host* h, Scenario& s) {
             s.victim = h->StartCoroutine(Victim(s.victim, s.runs, s.destroyed, 0, false));
             h->StartCoroutine(StopAfterAFrame(s.victim));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        c.start(host, s);
        Engine::RunFrames(2);
        EXPECT_EQ(s.runs, c.runs);
        EXPECT_TRUE(s.destroyed);
        EXPECT_FALSE(s.victim.IsRunning());
        host->StopAllCoroutines();
    }
}

TEST_F(RoutineTest, StopSinglyOrAllAndFinishCallbacks)
{
    int a = 0, b = 0;
    std::vector<std::string> finished;
    RoutineHandle ha = host->StartCoroutine(Counter(a));
    RoutineHandle hb = host->StartCoroutine(Counter(b));
    ha.OnFinished([&] { finished.push_back("a"); });
    hb.OnFinished([&] { finished.push_back("b"); });
    Step();
    // Both counts are 2 here. The next step moves only b, which makes it 3.
    host->StopCoroutine(ha);
    Step();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(hb.IsRunning());
    host->StopAllCoroutines();
    Step();
    EXPECT_EQ(b, 3);
    // One callback each, in the order the routines were stopped.
    EXPECT_THAT(finished, ElementsAre("a", "b"));

    // A handle of another component's routine is not stopped by this one.
    auto* other = GameObject::Create("O")->AddComponent<Host>();
    int c = 0;
    RoutineHandle hc = other->StartCoroutine(Counter(c));
    host->StopCoroutine(hc);
    EXPECT_TRUE(hc.IsRunning());
    bool late = false;
    ha.OnFinished([&] { late = true; }); // already finished: at once
    EXPECT_TRUE(late);
}

TEST_F(RoutineTest, NestedRoutinesRunInlineAndHandlesCanBeAwaited)
{
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>& log, int frames) -> Routine {
        log.push_back("inner:begin");
        for (int i = 0; i < frames; ++i) co_await WaitForNextFrame();
        log.push_back("inner:end");
    };
    // inner is captured, so this lambda object has to live as long as the routine started from it.
    auto outer = [inner](std::vector<std::string>& log) -> Routine {
        log.push_back("outer:begin");
        co_await inner(log, 2);
        log.push_back("outer:after inner");
        co_await inner(log, 0); // finishes without waiting
        log.push_back("outer:end");
    };
    RoutineHandle h = host->StartCoroutine(outer(log));
    // The inner routine begins inside the outer one's start, with no frame in between.
    EXPECT_THAT(log, ElementsAre("outer:begin", "inner:begin"));
    // This step uses up the first of the inner routine's two waits, so nothing new is logged.
    Step();
    EXPECT_EQ(log.size(), 2u);
    // The second wait ends, and the rest follows in the same frame: the outer routine resumes at
    // once, and the inner one with zero frames begins and ends inline.
    Step();
    EXPECT_THAT(log, ElementsAre("outer:begin", "inner:begin", "inner:end", "outer:after inner", "inner:begin",
                                 "inner:end", "outer:end"));
    EXPECT_FALSE(h.IsRunning());

    // Awaiting a routine started elsewhere.
    int count = 0;
    // Counter has no end of its own, so only stopping it can release the waiter.
    RoutineHandle worker = host->StartCoroutine(Counter(count));
    bool resumed = false;
    auto waiter = [](RoutineHandle worker, bool& resumed) -> Routine {
        co_await worker;
        resumed = true;
    };
    host->StartCoroutine(waiter(worker, resumed));
    Engine::RunFrames(3);
    EXPECT_FALSE(resumed);
    // A stopped routine counts as finished for whoever awaits it, and the waiter goes on within
    // the next step.
    worker.Stop();
    Step();
    EXPECT_TRUE(resumed);
}

TEST_F(RoutineTest, StoppingAnOuterRoutineFreesTheInnerFrames)
{
    bool innerDestroyed = false, outerDestroyed = false;
    int count = 0;
    auto outer = [](bool& innerDestroyed, bool& outerDestroyed, int& count) -> Routine {
        FrameGuard guard{&outerDestroyed};
        co_await Guarded(innerDestroyed, count);
    };
    RoutineHandle h = host->StartCoroutine(outer(innerDestroyed, outerDestroyed, count));
    Engine::RunFrames(2);
    // One count from the start and two from the frames. The inner routine is the one suspended
    // now, with the outer waiting on it.
    EXPECT_EQ(count, 3);
    // Stopped from outside while suspended, both frames are freed before Stop returns, with no
    // further step needed.
    h.Stop();
    EXPECT_TRUE(innerDestroyed);
    EXPECT_TRUE(outerDestroyed);
}

TEST_F(RoutineTest, ConditionsAreCheckedAtOnceThenEveryFrame)
{
    int flag = 0;
    std::vector<std::string> log;
    auto routine = [](int& flag, std::vector<std::string>& log) -> Routine {
        co_await WaitUntil([] { return true; }); // already true: no frame passes
        log.push_back("until:immediate");
        co_await WaitUntil([&flag] { return flag == 1; });
        log.push_back("until:flag");
        co_await WaitWhile([&flag] { return flag == 1; });
        log.push_back("while:flag");
    };
    host->StartCoroutine(routine(flag, log));
    EXPECT_THAT(log, ElementsAre("until:immediate"));
    Engine::RunFrames(3);
    EXPECT_EQ(log.size(), 1u);
    flag = 1;
    // Once the flag is 1 the first wait ends. The next condition is tested straight away and still
    // holds, so the routine suspends again in the same frame.
    Step();
    EXPECT_THAT(log, ElementsAre("until:immediate", "until:flag"));
    // The flag has not changed, so this frame tests the condition and logs nothing.
    Step();
    EXPECT_EQ(log.size(), 2u);
    flag = 2;
    Step();
    EXPECT_THAT(log, ElementsAre("until:immediate", "until:flag", "while:flag"));
}

TEST_F(RoutineTest, FailuresAndRefusalsAreLogged)
{
    std::vector<std::string> errors;
    Log::SetSink([&](LogLevel level, std::string_view m) {
        // Only errors are kept, so lines of other levels do not upset the counts below.
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    bool destroyed = false;
    auto failing = [](bool& destroyed) -> Routine {
        FrameGuard guard{&destroyed};
        co_await WaitForNextFrame();
        throw std::runtime_error("boom");
    };
    RoutineHandle h = host->StartCoroutine(failing(destroyed));
    // The exception ends the routine and is logged as an error; it does not come out of the engine
    // step.
    Step();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(destroyed);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);

    host->GetGameObject()->SetActive(false);
    int count = 0;
    // On an inactive object the start is refused: the body never runs, so count stays 0, the
    // handle is not running and a second error is logged.
    RoutineHandle refused = host->StartCoroutine(Counter(count));
    EXPECT_FALSE(refused.IsRunning());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(RoutineTest, ResetEndsEveryRoutine)
{
    bool destroyed = false;
    int count = 0;
    RoutineHandle h = host->StartCoroutine(Guarded(destroyed, count));
    // Routines are ended without another frame being run. The handle can still be asked
    // afterwards, while host is not used again.
    Engine::Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(h.IsRunning());
}

} // namespace
} // namespace engine::test
