/*
 * Checks who runs a cleanup, when, and how often, for single handles, composites and serial slots.
 * Each cleanup writes its name into a shared log, so one comparison shows both order and number of
 * runs. Composites take two kinds of item: handles they own, and components they merely refer to.
 * The difference shows on destruction, which releases the handles but does not dispose the
 * components.
 */
#include "engine/rx/Disposable.h"
#include "engine/rx/Subject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rx::CompositeDisposable;
using rx::Disposable;
using rx::SerialDisposable;

// Stands for a component that outside code owns. It keeps a reference to the log, so the log has
// to be declared before it and outlive it.
struct LoggingComponent : rx::IDisposable {
    LoggingComponent(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void Dispose() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

Disposable Logging(std::vector<std::string>& log, std::string name)
{
    // The name is captured by copy because the handle outlives this call; the log is captured by
    // reference and must outlive the handle.
    return Disposable::Create([&log, name] { log.push_back(name); });
}

TEST(CompositeDisposable, DisposesInOrderAddedExactlyOnce)
{
    std::vector<std::string> log;
    LoggingComponent component(log, "component");
    CompositeDisposable lifetime;
    lifetime.Add(component);
    lifetime.Add(Logging(log, "first"));
    // AddTo is the same registration seen from the handle's side, so this item takes its place
    // after "first".
    Logging(log, "second").AddTo(lifetime);

    lifetime.Dispose();
    lifetime.Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"component", "first", "second"}));
    EXPECT_TRUE(lifetime.IsDisposed());
    EXPECT_EQ(lifetime.Count(), 0);
}

TEST(CompositeDisposable, AddAfterDisposeDisposesAtOnce)
{
    std::vector<std::string> log;
    LoggingComponent component(log, "component");
    CompositeDisposable lifetime;
    lifetime.Dispose();
    // A disposed composite keeps nothing: a late item is disposed during Add, so it cannot leak,
    // and the count stays 0.
    lifetime.Add(Logging(log, "late"));
    lifetime.Add(component);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "component"}));
    EXPECT_EQ(lifetime.Count(), 0);
}

TEST(CompositeDisposable, ItemsThatTouchTheCompositeWhileItDisposes)
{
    std::vector<std::string> log;
    CompositeDisposable lifetime;
    // The first item calls back into the composite in the middle of its disposal. "added" is
    // logged before "second" because it is disposed inside the first callback, while "second"
    // still waits for its turn.
    lifetime.Add(Disposable::Create([&] {
        log.push_back("first");
        lifetime.Dispose();                    // re-entered: no second round
        lifetime.Add(Logging(log, "added")); // disposed at once
    }));
    lifetime.Add(Logging(log, "second"));
    lifetime.Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "added", "second"}));
}

TEST(CompositeDisposable, RemoveTakesOutWithoutDisposing)
{
    std::vector<std::string> log;
    LoggingComponent component(log, "component");
    Disposable owned = Logging(log, "owned");
    CompositeDisposable lifetime;
    lifetime.Add(component);
    // The composite gets a copy of the handle, and Remove later finds the item by the handle kept
    // here.
    lifetime.Add(owned);
    lifetime.Add(Logging(log, "kept"));

    EXPECT_TRUE(lifetime.Remove(owned));
    EXPECT_TRUE(lifetime.Remove(component));
    EXPECT_FALSE(lifetime.Remove(component));
    EXPECT_TRUE(log.empty());
    lifetime.Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
    // Removal handed the duty to dispose back to the caller; the cleanup had not run and still
    // works.
    owned.Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"kept", "owned"}));
}

TEST(CompositeDisposable, ClearDisposesAndStaysUsable)
{
    std::vector<std::string> log;
    CompositeDisposable moving;
    moving.Add(Logging(log, "a"));
    moving.Add(Logging(log, "b"));
    // Clear runs the cleanups like Dispose but leaves the composite open, so "c" below is stored
    // instead of being disposed at once.
    moving.Clear();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(moving.IsDisposed());
    moving.Add(Logging(log, "c"));
    EXPECT_EQ(moving.Count(), 1);
    EXPECT_EQ(log.size(), 2u);
}

// A component's lifetime holds the component first: its Dispose runs while its subscriptions
// are still alive, so what it raises there still reaches its own handlers.
TEST(CompositeDisposable, ComponentDisposesBeforeItsSubscriptions)
{
    struct Point : rx::IDisposable {
        rx::Subject<int> completion;
        void Dispose() override { completion.OnCompleted(); }
    };
    Point point;
    bool completionSeen = false;
    CompositeDisposable lifetime;
    // The order matters: if the subscription were added first, it would be gone before Dispose
    // raises the completion, and completionSeen would stay false.
    lifetime.Add(point);
    point.completion.Subscribe([](int) {}, [&] { completionSeen = true; }).AddTo(lifetime);
    lifetime.Dispose();
    EXPECT_TRUE(completionSeen);
}

TEST(CompositeDisposable, DestroyedUndisposedReleasesOwnedSubscriptionsOnly)
{
    std::vector<std::string> log;
    LoggingComponent component(log, "component");
    rx::Subject<int> subject;
    int received = 0;
    {
        // The inner scope destroys the composite without a Dispose call. The subscription ends, so
        // the later OnNext is not counted, and "owned" is logged, but "component" is not.
        CompositeDisposable lifetime;
        lifetime.Add(component);
        subject.Subscribe([&](int) { ++received; }).AddTo(lifetime);
        lifetime.Add(Logging(log, "owned"));
    }
    subject.OnNext(1);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"owned"}));
}

TEST(Disposable, DroppingTheHandleKeepsTheSubscription)
{
    rx::Subject<int> subject;
    int received = 0;
    // The returned handle is ignored on purpose: destroying a handle does not unsubscribe, so both
    // values arrive and add up to 5.
    subject.Subscribe([&](int v) { received += v; });
    subject.OnNext(2);
    subject.OnNext(3);
    EXPECT_EQ(received, 5);
}

TEST(Disposable, CreateRunsOnceAcrossCopies)
{
    int runs = 0;
    Disposable a = Disposable::Create([&] { ++runs; });
    // Both copies share one cleanup, so whichever is disposed first runs it and the other finds
    // nothing left to do.
    Disposable b = a;
    a.Dispose();
    b.Dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(a.IsEmpty());
    Disposable moved = std::move(b);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(Disposable::Empty.IsEmpty());
}

TEST(SerialDisposable, ReplacingDisposesThePrevious)
{
    std::vector<std::string> log;
    SerialDisposable timer;
    timer.Set(Logging(log, "first"));
    timer.Set(Logging(log, "second"));
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    timer.Dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // After Dispose the slot is closed, so a handle set now is disposed at once and not held.
    timer.Set(Logging(log, "late"));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "late"}));
}

} // namespace
