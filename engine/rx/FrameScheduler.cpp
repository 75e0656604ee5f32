#include "engine/rx/FrameScheduler.h"

#include <algorithm>
#include <vector>

namespace rx {

namespace {

// Sums of frame steps drift by a few ulps; a timer due "now" must not slip a frame for that.
constexpr double kTimeTolerance = 1e-9;

enum class ItemKind : std::uint8_t { EveryUpdate, Timer, Interval, TimerFrame };

struct Clock {
    std::int64_t frame = 0;
    double scaled = 0.0;
    double real = 0.0;
    int depth = 0; // > 0 while Pump or Reset calls out
    bool pending = false; // disposed items wait to be dropped
};

class FrameItem;

struct SchedulerState {
    Clock clock;
    std::vector<FrameItem*> items; // each holds a reference
    std::vector<FrameItem*> graveyard;
};

SchedulerState& State()
{
    // Never destroyed: items may outlive static destruction order.
    static SchedulerState* state = new SchedulerState();
    return *state;
}

class FrameItem final : public RefCounted, public IDisposable {
public:
    FrameItem(ItemKind kind, Ref<IObserver<std::int64_t>> observer, double seconds, int frames, bool realTime)
        : _observer(std::move(observer)), _seconds(seconds), _frames(frames), _kind(kind), _realTime(realTime)
    {
    }

    bool Alive() const noexcept { return _alive; }

    // Armed at once when subscribed from inside a Pump (the frame's time is known), else by
    // the next Pump, which belongs to the subscription's frame.
    void Arm(const Clock& clock)
    {
        _armed = true;
        _due = Now(clock) + _seconds;
        _framesLeft = _frames;
    }

    void Dispose() override
    {
        _disposed = true;
        if (!_alive)
            return;
        _alive = false;
        SchedulerState& state = State();
        state.clock.pending = true;
        // Outside a Pump nothing of this item runs, so its observer can go now.
        if (state.clock.depth == 0)
            _observer.Reset();
    }

    // Lets go without completion (Reset).
    void Detach()
    {
        if (!_alive)
            return;
        _alive = false;
        _observer->OnDetached();
    }

    void Tick(const Clock& clock)
    {
        bool armedNow = false;
        if (!_armed) {
            Arm(clock);
            armedNow = true;
        }
        switch (_kind) {
        case ItemKind::EveryUpdate:
            _observer->OnNext(_count++);
            return;
        case ItemKind::Timer:
            if ((!armedNow || _seconds <= 0.0) && Now(clock) + kTimeTolerance >= _due)
                Fire();
            return;
        case ItemKind::Interval:
            if (_seconds <= 0.0 || (!armedNow && Now(clock) + kTimeTolerance >= _due)) {
                const double now = Now(clock);
                _due += _seconds;
                if (_due <= now + kTimeTolerance)
                    _due = now + _seconds;
                _observer->OnNext(_count++);
            }
            return;
        case ItemKind::TimerFrame:
            if (armedNow ? _framesLeft <= 0 : --_framesLeft <= 0)
                Fire();
            return;
        }
    }

private:
    double Now(const Clock& clock) const { return _realTime ? clock.real : clock.scaled; }

    void Fire()
    {
        // The item stays listed, and so keeps its observer, until the Pump has returned.
        _alive = false;
        State().clock.pending = true;
        _observer->OnNext(0);
        if (!_disposed)
            _observer->OnCompleted();
    }

    Ref<IObserver<std::int64_t>> _observer;
    double _seconds;
    double _due = 0.0;
    std::int64_t _count = 0;
    int _frames;
    int _framesLeft = 0;
    ItemKind _kind;
    bool _realTime;
    bool _alive = true;
    bool _disposed = false;
    bool _armed = false;
};

// Drops items that ended. Releasing an item may release user callbacks whose destructors
// dispose other items: those are only marked meanwhile, and the loop goes round again.
void Compact(SchedulerState& state)
{
    ++state.clock.depth;
    while (state.clock.pending) {
        state.clock.pending = false;
        std::size_t kept = 0;
        for (FrameItem* item : state.items) {
            if (item->Alive())
                state.items[kept++] = item;
            else
                state.graveyard.push_back(item);
        }
        state.items.resize(kept);
        for (std::size_t i = 0; i < state.graveyard.size(); ++i)
            state.graveyard[i]->Release();
        state.graveyard.clear();
    }
    --state.clock.depth;
}

struct CallOutScope {
    explicit CallOutScope(SchedulerState& s) : state(s) { ++state.clock.depth; }
    ~CallOutScope()
    {
        if (--state.clock.depth == 0 && state.clock.pending)
            Compact(state);
    }
    CallOutScope(const CallOutScope&) = delete;
    CallOutScope& operator=(const CallOutScope&) = delete;
    SchedulerState& state;
};

class FrameSource final : public ISource<std::int64_t> {
public:
    FrameSource(ItemKind kind, double seconds, int frames, bool realTime)
        : _seconds(seconds), _frames(frames), _kind(kind), _realTime(realTime)
    {
    }
    Disposable Subscribe(const Ref<IObserver<std::int64_t>>& observer) override
    {
        SchedulerState& state = State();
        Ref<FrameItem> item = MakeRef<FrameItem>(_kind, observer, _seconds, _frames, _realTime);
        if (state.clock.depth > 0)
            item->Arm(state.clock);
        item->AddRef();
        state.items.push_back(item.Get());
        return Disposable(item);
    }

private:
    double _seconds;
    int _frames;
    ItemKind _kind;
    bool _realTime;
};

Observable<std::int64_t> MakeFrameStream(ItemKind kind, double seconds, int frames, bool realTime)
{
    return Observable<std::int64_t>(Ref<ISource<std::int64_t>>(new FrameSource(kind, seconds, frames, realTime)));
}

} // namespace

void FrameScheduler::Pump(double scaledDelta, double unscaledDelta)
{
    SchedulerState& state = State();
    if (state.clock.depth > 0)
        return; // a frame is not pumped from inside itself
    ++state.clock.frame;
    state.clock.scaled += std::max(0.0, scaledDelta);
    state.clock.real += std::max(0.0, unscaledDelta);
    CallOutScope scope(state);
    const std::size_t count = state.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        FrameItem* item = state.items[i];
        if (item->Alive())
            item->Tick(state.clock);
    }
}

void FrameScheduler::Reset()
{
    SchedulerState& state = State();
    {
        CallOutScope scope(state);
        for (std::size_t i = 0; i < state.items.size(); ++i)
            state.items[i]->Detach();
        state.clock.pending = true;
    }
    state.clock.frame = 0;
    state.clock.scaled = 0.0;
    state.clock.real = 0.0;
}

std::int64_t FrameScheduler::FrameCount()
{
    return State().clock.frame;
}

double FrameScheduler::ScaledTime()
{
    return State().clock.scaled;
}

double FrameScheduler::RealTime()
{
    return State().clock.real;
}

int FrameScheduler::ActiveCount()
{
    const SchedulerState& state = State();
    return static_cast<int>(std::count_if(state.items.begin(), state.items.end(), [](const FrameItem* item) { return item->Alive(); }));
}

Observable<std::int64_t> EveryUpdate()
{
    static const Observable<std::int64_t> stream = MakeFrameStream(ItemKind::EveryUpdate, 0.0, 0, true);
    return stream;
}

Observable<std::int64_t> Timer(double dueSeconds, bool realTime)
{
    return MakeFrameStream(ItemKind::Timer, dueSeconds, 0, realTime);
}

Observable<std::int64_t> Interval(double periodSeconds, bool realTime)
{
    return MakeFrameStream(ItemKind::Interval, periodSeconds, 0, realTime);
}

Observable<std::int64_t> TimerFrame(int frames)
{
    return MakeFrameStream(ItemKind::TimerFrame, 0.0, frames, true);
}

} // namespace rx
