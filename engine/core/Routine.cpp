/*
 * Runs coroutines in steps from the frame loop. Start takes over a coroutine frame, attaches it to
 * a pooled record linked to its owner component, and runs it at once; a wait then queues the
 * record through Suspend and returns control. ResumeWaiting and ResumeEndOfFrame later continue
 * the innermost coroutine of the chain, since a routine awaited inline shares its awaiter's
 * record. A started routine ends in Finish, which advances the record's generation and so turns
 * old handles and queue entries stale. The single scheduler takes no locks, so its callers must
 * stay on one thread.
 */
#include "engine/core/Routine.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Realtime, Condition };

struct RoutineRecord {
    Routine::Handle root;
    std::coroutine_handle<> current; // innermost coroutine of the chain, resumed next
    Component* owner = nullptr;
    std::uint32_t index = 0;
    // Starts at 1 and skips 0, so a default RoutineHandle (0, 0) never matches record 0.
    std::uint32_t generation = 1;
    std::int32_t prev = -1, next = -1; // the owner's list
    WaitKind kind = WaitKind::None;
    std::int64_t frame = 0; // frame in which it suspended
    double until = 0.0;
    bool (*check)(const void*) = nullptr;
    // Points into the awaiter, which lives in the suspended coroutine's frame, so it is valid only
    // until that coroutine resumes or is destroyed.
    const void* context = nullptr;
    // Above zero while the coroutine is on the call stack; its frame must not be destroyed then,
    // so Stop only leaves a request.
    int executing = 0;
    bool stopRequested = false;
    bool inUse = false;
    std::vector<std::function<void()>> onFinished;
};

// Queue entries are not removed when a routine stops. The raw pointer stays valid because records
// are only ever added, and the generation tells a reused record from the one that was queued.
struct WaitEntry {
    RoutineRecord* record;
    std::uint32_t generation;
    bool Live() const { return record->inUse && record->generation == generation; }
};

// Both waits count a time as reached a hair early, so sums of float frame steps do not add a frame.
constexpr double kTimeEpsilon = 1e-5;

struct RoutineScheduler {
    std::vector<std::unique_ptr<RoutineRecord>> records; // stable addresses
    std::vector<std::uint32_t> freeRecords;
    std::vector<WaitEntry> waiting;    // resumed in the frame's routine phase
    std::vector<WaitEntry> endOfFrame; // resumed at the end of the frame

    static RoutineScheduler& Get()
    {
        static auto* scheduler = new RoutineScheduler();
        return *scheduler;
    }

    RoutineRecord* Find(std::uint32_t index, std::uint32_t generation)
    {
        if (index >= records.size()) return nullptr;
        RoutineRecord* r = records[index].get();
        return r->inUse && r->generation == generation ? r : nullptr;
    }

    RoutineRecord& Allocate()
    {
        if (freeRecords.empty()) {
            auto record = std::make_unique<RoutineRecord>();
            record->index = static_cast<std::uint32_t>(records.size());
            records.push_back(std::move(record));
            freeRecords.push_back(records.back()->index);
        }
        RoutineRecord& r = *records[freeRecords.back()];
        freeRecords.pop_back();
        r.inUse = true;
        return r;
    }

    void Link(RoutineRecord& r, Component* owner)
    {
        r.owner = owner;
        std::int32_t& first = CoreAccess::FirstRoutine(owner);
        r.prev = -1;
        r.next = first;
        if (first >= 0) records[static_cast<std::size_t>(first)]->prev = static_cast<std::int32_t>(r.index);
        first = static_cast<std::int32_t>(r.index);
    }

    void Unlink(RoutineRecord& r)
    {
        // A null owner means already unlinked, which lets StopAllOf unlink first and Finish call
        // this again without effect.
        if (!r.owner) return;
        if (r.prev >= 0)
            records[static_cast<std::size_t>(r.prev)]->next = r.next;
        else
            CoreAccess::FirstRoutine(r.owner) = r.next;
        if (r.next >= 0) records[static_cast<std::size_t>(r.next)]->prev = r.prev;
        r.prev = r.next = -1;
        r.owner = nullptr;
    }

    RoutineHandle Start(Component* owner, Routine routine)
    {
        if (!routine._handle) return {};
        // On refusal the routine parameter still owns its frame and destroys it unstarted.
        if (!owner || CoreAccess::IsDestroying(owner) || !CoreAccess::IsRunning(owner->GetGameObject())) {
            Log::Error("StartCoroutine: '" + (owner ? owner->Name() : std::string("null")) +
                       "' is inactive or being destroyed; the routine does not start.");
            return {};
        }
        RoutineRecord& r = Allocate();
        r.root = routine.Release();
        r.current = r.root;
        // Has to be set before the first resume, because the awaiters find their record through
        // the promise.
        r.root.promise().record = &r;
        r.stopRequested = false;
        r.kind = WaitKind::None;
        Link(r, owner);
        // Taken before Resume: a routine that never waits ends inside it, and the record's
        // generation has moved on by then. The caller gets a handle that reports not running.
        const RoutineHandle handle(r.index, r.generation);
        Resume(r);
        return handle;
    }

    void Resume(RoutineRecord& r)
    {
        ++r.executing;
        r.kind = WaitKind::None;
        r.current.resume();
        --r.executing;
        if (r.executing == 0 && (r.root.done() || r.stopRequested)) Finish(r);
    }

    // Frees the record completely before it destroys the frame or runs callbacks, since both may
    // execute code that starts a routine and takes this very record. With generation 1 stepping to
    // 2, the handle (index, 1) already fails Find at that point, so a callback sees the routine as
    // not running.
    void Finish(RoutineRecord& r)
    {
        if (!r.inUse) return;
        Unlink(r);
        Routine::Handle root = r.root;
        r.root = {};
        r.current = {};
        r.check = nullptr;
        r.context = nullptr;
        std::vector<std::function<void()>> callbacks;
        callbacks.swap(r.onFinished);
        r.inUse = false;
        if (++r.generation == 0) r.generation = 1;
        freeRecords.push_back(r.index);
        // Destroying the outermost frame destroys the routines it awaits inline with it.
        if (root) root.destroy();
        for (auto& callback : callbacks) callback();
    }

    void Stop(RoutineRecord& r)
    {
        if (!r.inUse) return;
        if (r.executing > 0) {
            // Its frame is on the stack: it ends when it next suspends.
            r.stopRequested = true;
            return;
        }
        Finish(r);
    }

    void Suspend(Routine::Handle h, WaitKind kind, double until)
    {
        RoutineRecord* r = h.promise().record;
        // h may be a routine awaited inline; the next resume must enter it, not the root.
        r->current = h;
        r->kind = kind;
        r->until = until;
        r->frame = Time::FrameCount();
        (kind == WaitKind::EndOfFrame ? endOfFrame : waiting).push_back({r, r->generation});
    }

    bool Ready(RoutineRecord& r)
    {
        switch (r.kind) {
        case WaitKind::NextFrame: return true;
        // With until at 2.0, a clock at 1.999995 passes, since adding 1e-5 gives 2.000005.
        case WaitKind::Seconds: return Time::TimeSinceStart() + kTimeEpsilon >= r.until;
        case WaitKind::Realtime: return Time::RealtimeSinceStartup() + kTimeEpsilon >= r.until;
        case WaitKind::Condition:
            // The check runs outside the coroutine, so an exception from it would not reach
            // unhandled_exception; it is logged here and ends the routine.
            try {
                return r.check(r.context);
            } catch (const std::exception& e) {
                Log::Error(std::string("Routine condition failed: ") + e.what());
            } catch (...) {
                Log::Error("Routine condition failed.");
            }
            Stop(r);
            return false;
        default: return false;
        }
    }

    void ResumeWaiting()
    {
        const std::int64_t frame = Time::FrameCount();
        const std::size_t n = waiting.size();
        std::size_t keep = 0;
        // Routines that suspend meanwhile land after n and wait for a later frame.
        for (std::size_t i = 0; i < n; ++i) {
            // Copied, because Resume may push to waiting and reallocate it.
            const WaitEntry e = waiting[i];
            if (!e.Live()) continue;
            RoutineRecord& r = *e.record;
            if (r.frame >= frame || !Ready(r)) {
                // Checked again, since Ready stops a routine whose condition throws.
                if (e.Live()) waiting[keep++] = e;
                continue;
            }
            Resume(r);
        }
        // Say A, B, C wait and only B is ready, then waits again: the vector holds A, C, C, B with
        // keep = 2 and n = 3. Erasing [2, 3) leaves A, C, B.
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(keep),
                      waiting.begin() + static_cast<std::ptrdiff_t>(n));
    }

    void ResumeEndOfFrame()
    {
        // A routine that waits for the end of the frame again is queued behind n, so it runs at
        // the next call instead of looping here.
        const std::size_t n = endOfFrame.size();
        for (std::size_t i = 0; i < n; ++i) {
            const WaitEntry e = endOfFrame[i];
            if (e.Live()) Resume(*e.record);
        }
        endOfFrame.erase(endOfFrame.begin(), endOfFrame.begin() + static_cast<std::ptrdiff_t>(n));
    }

    // Only a routine started on `owner`.
    void StopOwned(Component* owner, RoutineHandle handle)
    {
        if (auto* r = Find(handle._index, handle._generation); r && r->owner == owner) Stop(*r);
    }

    void StopAllOf(Component* owner)
    {
        std::int32_t index = CoreAccess::FirstRoutine(owner);
        while (index >= 0) {
            RoutineRecord& r = *records[static_cast<std::size_t>(index)];
            index = r.next;
            // Unlinked here because Stop leaves an executing routine alive, and it must not stay
            // in the owner's list after this call.
            Unlink(r);
            Stop(r);
        }
    }

    void Reset()
    {
        for (auto& record : records) {
            RoutineRecord& r = *record;
            if (!r.inUse) continue;
            // The lists are dropped whole, so the heads are just set to -1; with the owner
            // cleared, Unlink inside Finish does nothing. Callbacks are discarded rather than run.
            if (r.owner) CoreAccess::FirstRoutine(r.owner) = -1;
            r.owner = nullptr;
            r.prev = r.next = -1;
            r.onFinished.clear();
            r.executing = 0;
            Finish(r);
        }
        waiting.clear();
        endOfFrame.clear();
    }
};

void StopRoutinesOf(Component* c)
{
    if (CoreAccess::FirstRoutine(c) >= 0) RoutineScheduler::Get().StopAllOf(c);
}

void ResumeRoutines()
{
    RoutineScheduler::Get().ResumeWaiting();
}

void ResumeEndOfFrameRoutines()
{
    RoutineScheduler::Get().ResumeEndOfFrame();
}

void ResetRoutines()
{
    RoutineScheduler::Get().Reset();
}

void SuspendUntil(Routine::Handle h, bool (*check)(const void*), const void* context)
{
    RoutineRecord* r = h.promise().record;
    r->check = check;
    r->context = context;
    RoutineScheduler::Get().Suspend(h, WaitKind::Condition, 0.0);
}

} // namespace detail

using detail::RoutineScheduler;

// Routine -----------------------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    promise_type& p = h.promise();
    // A finished inline routine hands control straight to its awaiter by symmetric transfer,
    // without deepening the stack. The outermost routine, or one with a stop pending, returns to
    // Resume instead, which then calls Finish.
    if (p.continuation && p.record && !p.record->stopRequested) {
        p.record->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception.");
    }
    // Final suspension follows this and sees the request, so awaiting routines are not resumed
    // after a failure.
    if (record) record->stopRequested = true;
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle parent) noexcept
{
    promise_type& p = child.promise();
    // The child's waits reach the scheduler through the parent's record, and returning the child
    // below starts it within the same Resume call.
    p.record = parent.promise().record;
    p.continuation = parent;
    p.record->current = child;
    return child;
}

// RoutineHandle -----------------------------------------------------------------------------------

bool RoutineHandle::IsRunning() const
{
    return RoutineScheduler::Get().Find(_index, _generation) != nullptr;
}

void RoutineHandle::Stop() const
{
    if (auto* r = RoutineScheduler::Get().Find(_index, _generation)) RoutineScheduler::Get().Stop(*r);
}

void RoutineHandle::OnFinished(std::function<void()> callback) const
{
    if (!callback) return;
    if (auto* r = RoutineScheduler::Get().Find(_index, _generation))
        r->onFinished.push_back(std::move(callback));
    else
        callback();
}

bool RoutineHandle::Awaiter::await_ready() const noexcept
{
    // True for a default handle and for an ended routine, so awaiting either does not suspend.
    return !RoutineHandle(index, generation).IsRunning();
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) noexcept
{
    detail::SuspendUntil(
        h,
        [](const void* self) {
            auto* a = static_cast<const Awaiter*>(self);
            return !RoutineHandle(a->index, a->generation).IsRunning();
        },
        this);
}

// Waits -------------------------------------------------------------------------------------------

void WaitForNextFrame::await_suspend(Routine::Handle h) const noexcept
{
    RoutineScheduler::Get().Suspend(h, detail::WaitKind::NextFrame, 0.0);
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept
{
    RoutineScheduler::Get().Suspend(h, detail::WaitKind::EndOfFrame, 0.0);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept
{
    // The deadline is absolute: 0.5 seconds requested at 10.0 gives 10.5. Zero or a negative value
    // still waits for a later frame, as the frame check in ResumeWaiting comes first.
    RoutineScheduler::Get().Suspend(h, detail::WaitKind::Seconds, Time::TimeSinceStart() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept
{
    RoutineScheduler::Get().Suspend(h, detail::WaitKind::Realtime, Time::RealtimeSinceStartup() + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) const noexcept
{
    detail::SuspendUntil(
        h, [](const void* p) { return (*static_cast<const std::function<bool()>*>(p))(); }, &predicate);
}

void WaitWhile::await_suspend(Routine::Handle h) const noexcept
{
    detail::SuspendUntil(
        h, [](const void* p) { return !(*static_cast<const std::function<bool()>*>(p))(); }, &predicate);
}

// Component ---------------------------------------------------------------------------------------

RoutineHandle Component::StartCoroutine(Routine routine)
{
    return RoutineScheduler::Get().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle)
{
    // A handle to another component's routine is ignored here, whereas RoutineHandle::Stop has no
    // owner check.
    RoutineScheduler::Get().StopOwned(this, handle);
}

void Component::StopAllCoroutines()
{
    detail::StopRoutinesOf(this);
}

} // namespace engine
