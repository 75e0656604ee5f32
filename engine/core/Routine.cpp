#include "engine/core/Routine.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define WNX_ASAN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define WNX_ASAN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define WNX_ASAN_POISON(p, n) ((void)(p), (void)(n))
#define WNX_ASAN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace engine {

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Realtime, Condition };

// What a resume reads and writes, 32 bytes: records of routines started together share lines,
// and the rest of a routine (its owner, timers, callbacks) stays out of the pass's way.
struct RoutineRecord {
    static constexpr std::uint8_t kInUse = 1, kStopRequested = 2, kDone = 4;

    std::coroutine_handle<> current; // innermost coroutine of the chain, resumed next
    std::int64_t frame = 0;          // frame in which it suspended
    std::uint32_t generation = 1;
    WaitKind kind = WaitKind::None;
    std::uint8_t flags = 0;
    std::uint16_t executing = 0; // how many of its resumes are on the stack
    std::uint32_t index = 0;

    bool InUse() const { return flags & kInUse; }
    bool StopRequested() const { return flags & kStopRequested; }

    // Generation, kind, flags and executing as one word, so that the pass tells the commonest
    // case (live, waiting for the next frame, not on the stack) with one compare.
    std::uint64_t State() const
    {
        std::uint64_t state;
        std::memcpy(&state, reinterpret_cast<const char*>(this) + offsetof(RoutineRecord, generation), sizeof state);
        return state;
    }
    static constexpr std::uint64_t WaitingForNextFrame(std::uint32_t generation)
    {
        return generation | std::uint64_t(WaitKind::NextFrame) << 32 | std::uint64_t(kInUse) << 40;
    }
};
static_assert(sizeof(RoutineRecord) == 32);
static_assert(std::endian::native == std::endian::little, "RoutineRecord::State reads its fields in this order");
static_assert(offsetof(RoutineRecord, kind) == offsetof(RoutineRecord, generation) + 4 &&
              offsetof(RoutineRecord, flags) == offsetof(RoutineRecord, generation) + 5 &&
              offsetof(RoutineRecord, executing) == offsetof(RoutineRecord, generation) + 6);

// Read when a routine starts, ends, or waits for something other than the next frame.
struct RoutineColdRecord {
    Routine::Handle root;
    double until = 0.0;
    bool (*check)(const void*) = nullptr;
    const void* context = nullptr;
    Component* owner = nullptr;
    std::int32_t prev = -1, next = -1; // the owner's list
    std::vector<std::function<void()>> onFinished;
};

struct WaitEntry {
    RoutineRecord* record;
    std::uint32_t generation;
    bool Live() const { return record->InUse() && record->generation == generation; }
};

// The waiting lists: an append is a store and a compare, growing is out of line.
class WaitList {
public:
    constexpr WaitList() = default;
    WaitList(const WaitList&) = delete;
    WaitList& operator=(const WaitList&) = delete;
    ~WaitList() { delete[] _begin; }

    std::size_t size() const { return static_cast<std::size_t>(_end - _begin); }
    bool empty() const { return _end == _begin; }
    const WaitEntry& operator[](std::size_t i) const { return _begin[i]; }
    void clear() { _end = _begin; }
    void swap(WaitList& other) noexcept
    {
        std::swap(_begin, other._begin);
        std::swap(_end, other._end);
        std::swap(_capacity, other._capacity);
    }
    void push_back(WaitEntry e)
    {
        // A tail call when full, so that an append needs no registers saved.
        if (_end == _capacity) [[unlikely]]
            return GrowAndPush(e);
        *_end++ = e;
    }
    void append(const WaitList& other)
    {
        for (const WaitEntry* e = other._begin; e != other._end; ++e) push_back(*e);
    }

private:
    [[gnu::noinline]] void GrowAndPush(WaitEntry e)
    {
        const std::size_t count = size();
        const std::size_t capacity = count < 32 ? 64 : 2 * count;
        auto* grown = new WaitEntry[capacity];
        std::copy(_begin, _end, grown);
        delete[] _begin;
        _begin = grown;
        _end = grown + count;
        _capacity = grown + capacity;
        *_end++ = e;
    }

    WaitEntry* _begin = nullptr;
    WaitEntry* _end = nullptr;
    WaitEntry* _capacity = nullptr;
};

// Both waits count a time as reached a hair early, so sums of float frame steps do not add a frame.
constexpr double kTimeEpsilon = 1e-5;

// Records live in large blocks that never move (routines and waits point at them), so that the
// records of routines started together sit side by side in memory.
class RecordPool {
public:
    static constexpr std::uint32_t kBlock = 1024;

    std::uint32_t size() const { return _size; }
    RoutineRecord& operator[](std::uint32_t index) { return _blocks[index / kBlock].hot[index % kBlock]; }
    RoutineColdRecord& Cold(std::uint32_t index) { return _blocks[index / kBlock].cold[index % kBlock]; }
    RoutineColdRecord& Cold(const RoutineRecord& r) { return Cold(r.index); }
    RoutineRecord& Add()
    {
        if (_size % kBlock == 0)
            _blocks.push_back(
                {std::make_unique<RoutineRecord[]>(kBlock), std::make_unique<RoutineColdRecord[]>(kBlock)});
        RoutineRecord& r = (*this)[_size];
        r.index = _size++;
        return r;
    }

private:
    struct Block {
        std::unique_ptr<RoutineRecord[]> hot;
        std::unique_ptr<RoutineColdRecord[]> cold;
    };
    std::vector<Block> _blocks;
    std::uint32_t _size = 0;
};

struct RoutineScheduler {
    RecordPool records;
    std::vector<std::uint32_t> freeRecords;
    // Resumed in the frame's routine phase. Two lists in turn: the frame's pass reads one while
    // routines that suspend meanwhile go to the other, so nothing is moved after the pass.
    WaitList waiting;
    WaitList resuming;
    WaitList kept;
    WaitList endOfFrame; // resumed at the end of the frame
    WaitList endingFrame;
    RoutineRecord* passing = nullptr; // the record a pass is resuming

    static RoutineScheduler& Get();

    RoutineRecord* Find(std::uint32_t index, std::uint32_t generation)
    {
        if (index >= records.size()) return nullptr;
        RoutineRecord* r = &records[index];
        return r->InUse() && r->generation == generation ? r : nullptr;
    }

    RoutineRecord& Allocate()
    {
        if (freeRecords.empty()) freeRecords.push_back(records.Add().index);
        RoutineRecord& r = records[freeRecords.back()];
        freeRecords.pop_back();
        r.flags = RoutineRecord::kInUse;
        return r;
    }

    void Link(RoutineRecord& r, Component* owner)
    {
        RoutineColdRecord& c = records.Cold(r);
        c.owner = owner;
        std::int32_t& first = CoreAccess::FirstRoutine(owner);
        c.prev = -1;
        c.next = first;
        if (first >= 0) records.Cold(static_cast<std::uint32_t>(first)).prev = static_cast<std::int32_t>(r.index);
        first = static_cast<std::int32_t>(r.index);
    }

    void Unlink(RoutineColdRecord& c)
    {
        if (!c.owner) return;
        if (c.prev >= 0)
            records.Cold(static_cast<std::uint32_t>(c.prev)).next = c.next;
        else
            CoreAccess::FirstRoutine(c.owner) = c.next;
        if (c.next >= 0) records.Cold(static_cast<std::uint32_t>(c.next)).prev = c.prev;
        c.prev = c.next = -1;
        c.owner = nullptr;
    }

    RoutineHandle Start(Component* owner, Routine routine)
    {
        if (!routine._handle) return {};
        if (!owner || CoreAccess::IsDestroying(owner) || !CoreAccess::IsRunning(owner->GetGameObject())) {
            Log::Error("StartCoroutine: '" + (owner ? owner->Name() : std::string("null")) +
                       "' is inactive or being destroyed; the routine does not start.");
            return {};
        }
        RoutineRecord& r = Allocate();
        RoutineColdRecord& c = records.Cold(r);
        c.root = routine.Release();
        r.current = c.root;
        c.root.promise().record = &r;
        r.kind = WaitKind::None;
        Link(r, owner);
        const RoutineHandle handle(r.index, r.generation);
        Resume(r);
        return handle;
    }

    // Whether its frame is on the stack, so that it may not be destroyed yet.
    bool Executing(const RoutineRecord& r) const { return r.executing > 0 || &r == passing; }

    void Resume(RoutineRecord& r)
    {
        ++r.executing;
        r.current.resume();
        // The root's end and a stop both leave a flag, so the frames need not be read again.
        if (--r.executing == 0 && (r.flags & (RoutineRecord::kDone | RoutineRecord::kStopRequested)) && !Executing(r))
            Finish(r);
    }

    // A pass marks the one record it resumes by `passing` instead of counting: two stores, where
    // the count is two updates of the record around the call.
    void ResumeFromPass(RoutineRecord& r)
    {
        passing = &r;
        r.current.resume();
        passing = nullptr;
        if ((r.flags & (RoutineRecord::kDone | RoutineRecord::kStopRequested)) && r.executing == 0) [[unlikely]]
            Finish(r);
    }

    // A pass run from inside a routine (a frame stepped by a routine) keeps the routine that runs
    // it marked as on the stack, by counting it for the length of the pass.
    struct PassScope {
        RoutineScheduler& scheduler;
        RoutineRecord* outer;
        std::uint32_t generation;
        explicit PassScope(RoutineScheduler& s)
            : scheduler(s), outer(std::exchange(s.passing, nullptr)), generation(outer ? outer->generation : 0)
        {
            if (outer) ++outer->executing;
        }
        ~PassScope()
        {
            if (!outer) return;
            --outer->executing;
            // Unless an engine reset during the pass ended it.
            if (outer->InUse() && outer->generation == generation) scheduler.passing = outer;
        }
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;
    };

    void Finish(RoutineRecord& r)
    {
        if (!r.InUse()) return;
        RoutineColdRecord& c = records.Cold(r);
        Unlink(c);
        Routine::Handle root = c.root;
        c.root = {};
        r.current = {};
        c.check = nullptr;
        c.context = nullptr;
        std::vector<std::function<void()>> callbacks;
        callbacks.swap(c.onFinished);
        r.flags = 0;
        if (++r.generation == 0) r.generation = 1;
        freeRecords.push_back(r.index);
        // Destroying the outermost frame destroys the routines it awaits inline with it.
        if (root) root.destroy();
        for (auto& callback : callbacks) callback();
    }

    void Stop(RoutineRecord& r)
    {
        if (!r.InUse()) return;
        if (Executing(r)) {
            // Its frame is on the stack: it ends when it next suspends.
            r.flags |= RoutineRecord::kStopRequested;
            return;
        }
        Finish(r);
    }

    void Suspend(Routine::Handle h, WaitKind kind, double until)
    {
        RoutineRecord* r = h.promise().record;
        r->current = h;
        r->kind = kind;
        records.Cold(*r).until = until;
        r->frame = Time::FrameCount();
        (kind == WaitKind::EndOfFrame ? endOfFrame : waiting).push_back({r, r->generation});
    }

    // The commonest wait, on every frame of a looping routine: only what the pass reads.
    void SuspendForNextFrame(Routine::Handle h)
    {
        RoutineRecord* r = h.promise().record;
        r->current = h;
        r->kind = WaitKind::NextFrame;
        r->frame = Time::FrameCount();
        waiting.push_back({r, r->generation});
    }

    bool Ready(RoutineRecord& r)
    {
        const RoutineColdRecord& c = records.Cold(r);
        switch (r.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds:
            return Time::TimeSinceStart() + kTimeEpsilon >= c.until;
        case WaitKind::Realtime:
            return Time::RealtimeSinceStartup() + kTimeEpsilon >= c.until;
        case WaitKind::Condition:
            try {
                return c.check(c.context);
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
        // Routines that suspend during the pass land in `waiting` and wait for a later frame;
        // those not yet due stay, ahead of them, in their order.
        resuming.swap(waiting);
        waiting.clear();
        kept.clear();
        const PassScope scope(*this);
        // By index: a routine may reset the engine, which empties every list. No prefetching: the
        // entries come in suspend order, mostly the order the records and frames were handed out
        // in, which the processor's own prefetcher follows (fetching ahead measured slower).
        for (std::size_t i = 0; i < resuming.size(); ++i) {
            const WaitEntry e = resuming[i];
            RoutineRecord& r = *e.record;
            if (r.State() == RoutineRecord::WaitingForNextFrame(e.generation) && r.frame < frame) [[likely]] {
                ResumeFromPass(r);
                continue;
            }
            if (!e.Live()) continue;
            if (r.frame >= frame || (r.kind != WaitKind::NextFrame && !Ready(r))) {
                if (e.Live()) kept.push_back(e);
                continue;
            }
            ResumeFromPass(r);
        }
        resuming.clear();
        if (!kept.empty()) {
            kept.append(waiting);
            kept.swap(waiting);
        }
    }

    void ResumeEndOfFrame()
    {
        endingFrame.swap(endOfFrame);
        endOfFrame.clear();
        const PassScope scope(*this);
        for (std::size_t i = 0; i < endingFrame.size(); ++i)
            if (const WaitEntry e = endingFrame[i]; e.Live()) ResumeFromPass(*e.record);
        endingFrame.clear();
    }

    // Only a routine started on `owner`.
    void StopOwned(Component* owner, RoutineHandle handle)
    {
        if (auto* r = Find(handle._index, handle._generation); r && records.Cold(*r).owner == owner) Stop(*r);
    }

    void StopAllOf(Component* owner)
    {
        std::int32_t index = CoreAccess::FirstRoutine(owner);
        while (index >= 0) {
            RoutineRecord& r = records[static_cast<std::uint32_t>(index)];
            RoutineColdRecord& c = records.Cold(r);
            index = c.next;
            Unlink(c);
            Stop(r);
        }
    }

    void Reset()
    {
        for (std::uint32_t i = 0; i < records.size(); ++i) {
            RoutineRecord& r = records[i];
            if (!r.InUse()) continue;
            RoutineColdRecord& c = records.Cold(r);
            if (c.owner) CoreAccess::FirstRoutine(c.owner) = -1;
            c.owner = nullptr;
            c.prev = c.next = -1;
            c.onFinished.clear();
            // Its count stays: resumes still on the stack take theirs back as they return.
            Finish(r);
        }
        waiting.clear();
        resuming.clear();
        kept.clear();
        endOfFrame.clear();
        endingFrame.clear();
    }
};

namespace {

// Built before any code runs and never destroyed: components destroyed at exit still stop their
// routines, and no call asks whether it exists yet.
union ImmortalScheduler {
    RoutineScheduler scheduler;
    constexpr ImmortalScheduler() : scheduler() {}
    ~ImmortalScheduler() {}
};
constinit ImmortalScheduler g_scheduler;

} // namespace

RoutineScheduler& RoutineScheduler::Get()
{
    return g_scheduler.scheduler;
}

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
    RoutineScheduler& scheduler = RoutineScheduler::Get();
    RoutineColdRecord& c = scheduler.records.Cold(*h.promise().record);
    c.check = check;
    c.context = context;
    scheduler.Suspend(h, WaitKind::Condition, 0.0);
}

} // namespace detail

using detail::RoutineScheduler;

// Coroutine frames --------------------------------------------------------------------------------

namespace {

// Frames come from slabs in size classes, reused first-in-last-out: a routine started where
// another ended takes its frame, and frames started together sit side by side. Main thread only,
// as every routine is. Under AddressSanitizer a free block is poisoned, so misuse is still caught.
class FramePool {
public:
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kClasses = 16; // frames up to 1 KB; larger ones from the heap
    static constexpr std::size_t kSlab = 64 * 1024;

    static FramePool& Get()
    {
        static auto* pool = new FramePool();
        return *pool;
    }

    void* Allocate(std::size_t size)
    {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        std::vector<void*>& free = _free[c];
        if (free.empty()) Refill(c);
        void* p = free.back();
        free.pop_back();
        WNX_ASAN_UNPOISON(p, (c + 1) * kGrain);
        return p;
    }

    void Release(void* p, std::size_t size) noexcept
    {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(p, size);
            return;
        }
        WNX_ASAN_POISON(p, (c + 1) * kGrain);
        // Capacity for every block of the class was reserved when its slab was cut.
        _free[c].push_back(p);
    }

private:
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

    void Refill(std::size_t c)
    {
        const std::size_t block = (c + 1) * kGrain;
        const std::size_t count = kSlab / block;
        auto* slab = static_cast<char*>(::operator new(count * block, std::align_val_t(kGrain)));
        _slabs.push_back(slab);
        _blocks[c] += count;
        _free[c].reserve(_blocks[c]);
        // Handed out from the slab's start.
        for (std::size_t i = count; i-- > 0;) {
            WNX_ASAN_POISON(slab + i * block, block);
            _free[c].push_back(slab + i * block);
        }
    }

    std::vector<void*> _free[kClasses];
    std::size_t _blocks[kClasses] = {};
    std::vector<char*> _slabs; // kept for the process's life
};

} // namespace

void* Routine::promise_type::operator new(std::size_t size)
{
    return FramePool::Get().Allocate(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept
{
    FramePool::Get().Release(p, size);
}

// Routine -----------------------------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    promise_type& p = h.promise();
    if (!p.record) return std::noop_coroutine();
    if (!p.continuation) {
        p.record->flags |= detail::RoutineRecord::kDone;
        return std::noop_coroutine();
    }
    if (p.record->StopRequested()) return std::noop_coroutine();
    p.record->current = p.continuation;
    return p.continuation;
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
    if (record) record->flags |= detail::RoutineRecord::kStopRequested;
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
        RoutineScheduler::Get().records.Cold(*r).onFinished.push_back(std::move(callback));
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
    RoutineScheduler::Get().SuspendForNextFrame(h);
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
