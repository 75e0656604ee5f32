/*
 * Steps a state machine whose graph lives in a shared, read-only controller, while the parameter
 * values, clocks and current state live here. The setters only write into _values, which runs
 * parallel to the controller's parameter list, and Play only records a request; both take effect
 * when AnimTick calls Update. Update moves the clocks, then either finishes a cross-fade or tests
 * transitions, and StartTransition performs the one that fires. Listeners run in the middle of
 * this, so the state fields are changed before an event goes out.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

using ParamType = AnimatorControllerParameterType;

// Slack for rounding in summed frame times, so a point missed by a hair counts as reached in this
// frame and not the next. It is applied to seconds for fades and to normalised time for exit
// points.
constexpr double kTimeEpsilon = 1e-6;

const char* TypeName(ParamType type)
{
    switch (type) {
    case ParamType::Float: return "float";
    case ParamType::Int: return "int";
    case ParamType::Bool: return "bool";
    case ParamType::Trigger: return "trigger";
    }
    return "?";
}

} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
{
    SetController(std::move(controller));
}

// Listeners, a pending Play and a running cross-fade are not carried over. Triggers that are set
// in the source are set in the copy too, as they are part of the values.
Animator::Animator(const Animator& other)
    : Component(other), detail::AnimTickable(other), _controller(other._controller), _values(other._values),
      _speed(other._speed), _updateMode(other._updateMode), _keepStateOnDisable(other._keepStateOnDisable)
{
    if (_controller) {
        _current = _controller->DefaultState();
        _entering = _current >= 0;
    }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    _controller = std::move(controller);
    if (_controller)
        for (const std::string& error : _controller->Errors()) Log::Warning("Animator controller: " + error);
    ResetToDefaults();
}

// Also drops a pending Play and a running cross-fade, since their indices belong to the controller
// they were made for. No exit event is sent for the state left behind. The default state is
// current at once, but its enter event is left to Update, which gives callers time to add
// listeners.
void Animator::ResetToDefaults()
{
    _values.clear();
    _current = _next = _pendingPlay = -1;
    _time = _nextTime = _fadeElapsed = _fadeDuration = 0.0;
    _entering = false;
    if (!_controller) return;
    _values.resize(_controller->Parameters().size());
    for (std::size_t i = 0; i < _values.size(); ++i) {
        const auto& p = _controller->Parameters()[i];
        _values[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    _current = _controller->DefaultState();
    _entering = _current >= 0;
}

// StringToHash hands the unsigned hash out as an int, so it is cast back here for the lookup; ids
// may therefore be negative.
int Animator::FindParameter(int id) const
{
    if (!_controller) return -1;
    return _controller->FindParameter(static_cast<std::uint32_t>(id));
}

int Animator::Require(int id, ParamType type, const char* operation) const
{
    const int index = FindParameter(id);
    if (index < 0) {
        if (_controller) {
            Log::Warning(std::string("Animator.") + operation + ": parameter id " + std::to_string(id) + " does not exist.");
        } else {
            Log::Warning(std::string("Animator.") + operation + ": the animator has no controller.");
        }
        return -1;
    }
    const ParamType actual = _controller->Parameters()[static_cast<std::size_t>(index)].type;
    // A trigger is stored as a bool, so SetBool and GetBool accept one. The reverse does not hold:
    // SetTrigger on a plain bool warns and changes nothing.
    const bool fits = actual == type || (type == ParamType::Bool && actual == ParamType::Trigger);
    if (!fits) {
        Log::Warning(std::string("Animator.") + operation + ": parameter '" +
                     _controller->Parameters()[static_cast<std::size_t>(index)].name + "' is a " + TypeName(actual) + ".");
        return -1;
    }
    return index;
}

void Animator::SetFloat(int id, float value)
{
    if (int i = Require(id, ParamType::Float, "SetFloat"); i >= 0) _values[static_cast<std::size_t>(i)].f = value;
}

float Animator::GetFloat(int id) const
{
    const int i = Require(id, ParamType::Float, "GetFloat");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].f : 0.f;
}

void Animator::SetInteger(int id, int value)
{
    if (int i = Require(id, ParamType::Int, "SetInteger"); i >= 0) _values[static_cast<std::size_t>(i)].i = value;
}

int Animator::GetInteger(int id) const
{
    const int i = Require(id, ParamType::Int, "GetInteger");
    return i >= 0 ? _values[static_cast<std::size_t>(i)].i : 0;
}

void Animator::SetBool(int id, bool value)
{
    if (int i = Require(id, ParamType::Bool, "SetBool"); i >= 0) _values[static_cast<std::size_t>(i)].b = value;
}

bool Animator::GetBool(int id) const
{
    const int i = Require(id, ParamType::Bool, "GetBool");
    return i >= 0 && _values[static_cast<std::size_t>(i)].b;
}

void Animator::SetTrigger(int id)
{
    if (int i = Require(id, ParamType::Trigger, "SetTrigger"); i >= 0) _values[static_cast<std::size_t>(i)].b = true;
}

void Animator::ResetTrigger(int id)
{
    if (int i = Require(id, ParamType::Trigger, "ResetTrigger"); i >= 0) _values[static_cast<std::size_t>(i)].b = false;
}

// Looks the parameter up without Require, so an unknown id or another type gives false without a
// warning.
bool Animator::IsTriggerSet(int id) const
{
    const int i = FindParameter(id);
    return i >= 0 && _controller->Parameters()[static_cast<std::size_t>(i)].type == ParamType::Trigger &&
           _values[static_cast<std::size_t>(i)].b;
}

// The layer is ignored. Only the last request before an update counts, as each call overwrites the
// one before.
void Animator::Play(int stateNameHash, int /*layer*/, float normalizedTime)
{
    const int state = _controller ? _controller->FindState(static_cast<std::uint32_t>(stateNameHash)) : -1;
    if (state < 0) {
        Log::Warning("Animator.Play: state id " + std::to_string(stateNameHash) + " does not exist.");
        return;
    }
    _pendingPlay = state;
    _pendingTime = normalizedTime;
}

double Animator::StateLength(int state) const
{
    return _controller->States()[static_cast<std::size_t>(state)].length;
}

AnimatorStateInfo Animator::Info(int state, double time) const
{
    AnimatorStateInfo info;
    if (!_controller || state < 0) return info;
    const auto& s = _controller->States()[static_cast<std::size_t>(state)];
    info.shortNameHash = s.nameId;
    info.fullPathHash = s.fullPathId;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    // A state without length reads as finished. Otherwise the value is not wrapped: 3 seconds into
    // a 2 second state gives 1.5, even when it loops.
    info.normalizedTime = s.length > 0.f ? static_cast<float>(time / s.length) : 1.f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const
{
    return Info(_current, _time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const
{
    return Info(_next, _nextTime);
}

bool Animator::IsInTransition(int) const
{
    return _next >= 0;
}

// All conditions must hold, so an empty list passes. Equals and NotEqual compare whole numbers
// with the threshold cut toward zero: a threshold of 2.7 tests against 2.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const
{
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = _values[static_cast<std::size_t>(c.parameter)];
        const ParamType type = _controller->Parameters()[static_cast<std::size_t>(c.parameter)].type;
        const float number = type == ParamType::Int ? static_cast<float>(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
        case AnimatorConditionMode::If: holds = v.b; break;
        case AnimatorConditionMode::IfNot: holds = !v.b; break;
        case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
        case AnimatorConditionMode::Less: holds = number < c.threshold; break;
        case AnimatorConditionMode::Equals: holds = v.i == static_cast<int>(c.threshold); break;
        case AnimatorConditionMode::NotEqual: holds = v.i != static_cast<int>(c.threshold); break;
        }
        if (!holds) return false;
    }
    return true;
}

// The two times are the current state's seconds before and after this step. Past a plain threshold
// the answer stays true, so a condition that comes to hold later can still fire the transition. At
// a looping exit point it is true only in the passing frame, so such a condition waits for the
// next pass.
bool Animator::ExitTimeReached(const AnimatorStateTransition& t, double before, double after) const
{
    if (!t.hasExitTime) return true;
    const double length = StateLength(_current);
    if (length <= 0.0) return true;
    const double nBefore = before / length, nAfter = after / length;
    const auto& state = _controller->States()[static_cast<std::size_t>(_current)];
    if (!state.loop || t.exitTime > 1.f) return nAfter + kTimeEpsilon >= t.exitTime;
    // Looping: the exit point comes round once per loop; it counts in the frame that passes it.
    const double exit = t.exitTime;
    // Counts the exit points passed so far. With exit time 0.75 and length 2, a step from 1.4 to
    // 1.6 seconds goes from 0.7 to 0.8, the counts from -1 to 0, and the exit is reached.
    const double cycleBefore = std::floor(nBefore - exit + kTimeEpsilon);
    const double cycleAfter = std::floor(nAfter - exit + kTimeEpsilon);
    // The second test covers the first step of a state: with exit time 0 both counts would be 0
    // and the start would go unnoticed.
    return cycleAfter > cycleBefore || (before <= 0.0 && nAfter + kTimeEpsilon >= exit);
}

// Clears just the triggers this transition tests; others stay set for later. It runs before the
// events, so listeners already see them cleared and may set them again.
void Animator::Consume(const AnimatorStateTransition& t)
{
    for (const AnimatorCondition& c : t.conditions)
        if (_controller->Parameters()[static_cast<std::size_t>(c.parameter)].type == ParamType::Trigger)
            _values[static_cast<std::size_t>(c.parameter)].b = false;
}

void Animator::Enter(int state)
{
    const auto& s = _controller->States()[static_cast<std::size_t>(state)];
    _entered.Invoke(AnimatorStateEvent{state, s.nameId, s.name});
}

void Animator::Exit(int state)
{
    const auto& s = _controller->States()[static_cast<std::size_t>(state)];
    _exited.Invoke(AnimatorStateEvent{state, s.nameId, s.name});
}

// Without a duration the switch is complete here, exit event first. With one, the enter event
// comes first and _current stays the source until Update finds the fade complete and sends the
// exit event.
void Animator::StartTransition(const AnimatorStateTransition& t)
{
    Consume(t);
    if (t.duration <= 0.f) {
        const int from = _current;
        _current = t.destination;
        _time = 0.0;
        Exit(from);
        Enter(_current);
        return;
    }
    _next = t.destination;
    _nextTime = 0.0;
    _fadeElapsed = 0.0;
    _fadeDuration = t.duration;
    Enter(_next);
}

void Animator::Update(float seconds)
{
    if (!_controller || _current < 0) return;
    // A listener may destroy the animator or change its controller; stop then.
    const Ref<Animator> self(this);
    // Held for the whole update so that the transitions read below stay alive, and so that no new
    // controller can take the old one's address and pass the comparison in gone.
    const std::shared_ptr<const AnimatorController> controller = _controller;
    auto gone = [&] { return !self || _controller != controller; };

    // Runs before a pending Play, so a state left at once by Play still gets its enter event
    // before its exit event.
    if (_entering) {
        _entering = false;
        Enter(_current);
        if (gone()) return;
    }
    if (_pendingPlay >= 0) {
        const int target = _pendingPlay;
        const float normalized = _pendingTime;
        _pendingPlay = -1;
        const int from = _current;
        const int fading = _next;
        _next = -1;
        // Play cuts a cross-fade short. The state fading in has had its enter event, so it gets an
        // exit event here unless it is the target; in that case the enter event below is skipped
        // instead.
        if (fading >= 0 && fading != target) {
            Exit(fading);
            if (gone()) return;
        }
        if (target != from) {
            _current = target;
            _time = normalized >= 0.f ? normalized * StateLength(target) : 0.0;
            Exit(from);
            if (gone()) return;
            if (fading != target) Enter(target);
            if (gone()) return;
        } else if (normalized >= 0.f) {
            _time = normalized * StateLength(target);
        }
    }

    const double step = static_cast<double>(seconds) * _speed;
    const double before = _time;
    _time += step * _controller->States()[static_cast<std::size_t>(_current)].speed;

    if (_next >= 0) {
        _nextTime += step * _controller->States()[static_cast<std::size_t>(_next)].speed;
        // The fade runs on the animator's speed but not on the states' own, and on its absolute
        // value, so it also completes when playing backwards.
        _fadeElapsed += std::abs(step);
        if (_fadeElapsed + kTimeEpsilon < _fadeDuration) return;
        const int from = _current;
        _current = _next;
        // The destination has been running during the fade and goes on from there: after a 0.25
        // second fade at speed 1 it stands at 0.25, not 0. Its transitions are first tested in the
        // next update.
        _time = _nextTime;
        _next = -1;
        Exit(from);
        return;
    }
    for (const AnimatorStateTransition& t : _controller->AnyStateTransitions()) {
        if (t.destination < 0) continue;
        // Without this, an any-state transition whose condition stays true would restart its own
        // destination again and again.
        if (t.destination == _current && !t.canTransitionToSelf) continue;
        if (t.conditions.empty() && !t.hasExitTime) continue;
        if (!ConditionsHold(t) || !ExitTimeReached(t, before, _time)) continue;
        StartTransition(t);
        return;
    }
    const auto& transitions = _controller->States()[static_cast<std::size_t>(_current)].transitions;
    for (const AnimatorStateTransition& t : transitions) {
        if (t.destination < 0) continue;
        // A transition with neither conditions nor exit time never fires.
        if (t.conditions.empty() && !t.hasExitTime) continue;
        if (!ConditionsHold(t) || !ExitTimeReached(t, before, _time)) continue;
        StartTransition(t);
        return;
    }
}

void Animator::AnimTick(float scaledDelta, float unscaledDelta)
{
    Update(_updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
}

void Animator::OnEnable()
{
    // Happens before registering, so the first tick already sees the defaults. On the very first
    // enable the flag is off, and parameters set before then survive.
    if (_resetOnEnable) {
        _resetOnEnable = false;
        ResetToDefaults();
    }
    detail::RegisterAnimTickable(this);
}

void Animator::OnDisable()
{
    detail::UnregisterAnimTickable(this);
    // The reset waits for the next enable, so state and parameters can still be read while
    // disabled. Values set in that time are lost when it comes.
    if (!_keepStateOnDisable) _resetOnEnable = true;
}

} // namespace engine
