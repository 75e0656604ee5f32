// A watcher tells code that called out whether its owner survived the call.

#include "engine/core/LifeToken.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace engine::test {
namespace {

// Raises its callback and, as the clients do, touches itself afterwards only when still alive.
class Caller {
public:
    std::function<void()> OnCall;
    int after = 0;

    // Returns whether the caller survived.
    bool Call(int* afterCalls)
    {
        // The watcher must be taken before the callback runs, and it lives on the stack so that it
        // can still be read when the callback has destroyed this object.
        const LifeToken::Watcher life = _life.Watch();
        OnCall();
        if (life.Expired())
            return false;
        // From here on members may be touched; on the path above even this counter may no longer
        // exist.
        ++after;
        ++*afterCalls;
        return true;
    }

    // Ends the life while the object itself still exists.
    void Dispose() { _life.End(); }
    const LifeToken& Life() const { return _life; }

private:
    LifeToken _life;
};

TEST(LifeTokenTest, AWatcherExpiresWhenItsOwnerIsDestroyedDuringTheCall)
{
    int afterCalls = 0;
    auto caller = std::make_unique<Caller>();
    caller->OnCall = [] {};
    EXPECT_TRUE(caller->Call(&afterCalls));
    // The callback empties the unique_ptr, so the second call goes through a plain pointer.
    Caller* raw = caller.get();
    raw->OnCall = [&caller] { caller.reset(); };
    EXPECT_FALSE(raw->Call(&afterCalls)) << "destroyed by its own callback";
    // Only the first call got past the check. The counter lies outside the caller, so it can still
    // be read.
    EXPECT_EQ(afterCalls, 1);
}

TEST(LifeTokenTest, EndExpiresEveryWatcherBeforeTheOwnerGoes)
{
    Caller caller;
    const LifeToken::Watcher early = caller.Life().Watch();
    caller.Dispose();
    EXPECT_TRUE(early.Expired());
    EXPECT_TRUE(caller.Life().Ended());
    EXPECT_TRUE(caller.Life().Watch().Expired()) << "watching an ended life";
    EXPECT_TRUE(LifeToken::Watcher().Expired()) << "a watcher of nothing";
}

TEST(LifeTokenTest, ACopiedOwnerLivesItsOwnLife)
{
    auto original = std::make_unique<Caller>();
    Caller copy = *original;
    Caller assigned;
    // Both watchers are taken before the assignment, so a token replaced by it would show up as
    // expired.
    const LifeToken::Watcher ofCopy = copy.Life().Watch();
    const LifeToken::Watcher ofAssigned = assigned.Life().Watch();
    assigned = *original;
    original.reset();
    EXPECT_FALSE(ofCopy.Expired());
    EXPECT_FALSE(ofAssigned.Expired()) << "assignment keeps the target's own life";
    copy.Dispose();
    EXPECT_TRUE(ofCopy.Expired());
    EXPECT_FALSE(ofAssigned.Expired());
}

} // namespace
} // namespace engine::test
