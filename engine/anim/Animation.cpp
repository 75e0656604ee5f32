/*
 * Plays clips by moving a clock for each state, firing the events the clock has passed and then
 * giving the clip's sampler the local time. Play and CrossFade only prepare the states; Advance
 * does the moving, called by AnimTick while the component is registered. The _firedUpTo mark tells
 * where the next span of events begins. Callbacks may alter or destroy the player, so Advance and
 * FireEvents compare _stateVersion and a Ref to the player after calling out, and whatever
 * replaces or removes a state has to raise that version.
 */
#include "engine/anim/Animation.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Float frame steps add up to a hair under a round length (60 x 1/60 s); times this close to an
// event count as having reached it.
constexpr double kTimeEpsilon = 1e-6;
// A long frame on a very short looping clip fires at most this many cycles of events.
constexpr int kMaxCyclesPerStep = 1000;

} // namespace

// Clip ---------------------------------------------------------------------------------------

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : _name(std::move(name)), _length(length > 0.f ? length : 0.f), _wrapMode(wrapMode)
{
}

// Keeps events sorted by time, and those with equal times in the order they were added. Times are
// clamped into the clip: on a clip of length 1, an event at 1.5 is stored at 1.
void AnimationClip::AddEvent(AnimationEvent event)
{
    event.time = std::clamp(event.time, 0.f, _length);
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

// State ----------------------------------------------------------------------------------------

void AnimationState::SetTime(float time)
{
    _time = time;
    // Everything up to the new time counts as fired, so a jump from 0.2 to 0.8 doesn't fire the
    // event at 0.5.
    _firedUpTo = time;
}

// The result is not wrapped: a looping 2-second clip at 2.5 seconds gives 1.25. A clip without
// length gives 0.
float AnimationState::NormalizedTime() const
{
    const float length = Length();
    return length > 0.f ? static_cast<float>(_time / length) : 0.f;
}

void AnimationState::SetNormalizedTime(float normalizedTime)
{
    SetTime(normalizedTime * Length());
}

void AnimationState::SetEnabled(bool enabled)
{
    if (enabled && !_enabled) {
        _weight = _weight > 0.f ? _weight : 1.f;
        // Sets the mark just below the current time, so that an event exactly at the starting
        // point fires; from time 0 the mark is -0.000002.
        _firedUpTo = _time - kTimeEpsilon * 2;
    }
    _enabled = enabled;
    // This cancels a running fade, so a caller that wants one must set the rate afterwards.
    _fadeRate = 0.f;
}

// Player ---------------------------------------------------------------------------------------

Animation::Animation(const Animation& other)
    : Component(other), detail::AnimTickable(other), _clip(other._clip), _wrapMode(other._wrapMode),
      _updateMode(other._updateMode), _playAutomatically(other._playAutomatically)
{
    // Copies the settings of each state but not its playback: clocks, weights and enabled flags
    // start at their defaults. The clips themselves are shared with the source.
    for (const auto& state : other._states) {
        auto copy = std::make_unique<AnimationState>();
        copy->_name = state->_name;
        copy->_nameId = state->_nameId;
        copy->_clip = state->_clip;
        copy->_speed = state->_speed;
        copy->_wrapMode = state->_wrapMode;
        _states.push_back(std::move(copy));
    }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name)
{
    if (!clip) return;
    if (name.empty()) name = clip->Name();
    const std::uint32_t id = NameHash(name);
    // A known name keeps its state object, so pointers to it and its index stay valid, but the
    // state is halted and its clock cleared.
    if (AnimationState* existing = Find(id)) {
        existing->_clip = std::move(clip);
        existing->_enabled = false;
        existing->_time = 0.0;
        ++_stateVersion;
        return;
    }
    auto state = std::make_unique<AnimationState>();
    state->_name = std::move(name);
    state->_nameId = id;
    state->_clip = std::move(clip);
    _states.push_back(std::move(state));
    ++_stateVersion;
}

void Animation::RemoveClip(std::string_view name)
{
    const std::uint32_t id = NameHash(name);
    const auto before = _states.size();
    // This destroys the state, so pointers obtained earlier from GetState or StateAt become
    // invalid.
    std::erase_if(_states, [id](const std::unique_ptr<AnimationState>& s) { return s->_nameId == id; });
    if (_states.size() != before) ++_stateVersion;
}

AnimationState* Animation::StateAt(int index)
{
    if (index < 0 || index >= static_cast<int>(_states.size())) return nullptr;
    return _states[static_cast<std::size_t>(index)].get();
}

AnimationState* Animation::GetState(std::string_view name)
{
    return Find(NameHash(name));
}

AnimationState* Animation::GetState(std::uint32_t nameId)
{
    return Find(nameId);
}

AnimationState* Animation::Find(std::uint32_t nameId)
{
    for (auto& state : _states)
        if (state->_nameId == nameId) return state.get();
    return nullptr;
}

const AnimationState* Animation::Find(std::uint32_t nameId) const
{
    for (const auto& state : _states)
        if (state->_nameId == nameId) return state.get();
    return nullptr;
}

void Animation::SetClip(std::shared_ptr<AnimationClip> clip)
{
    _clip = std::move(clip);
    // An existing state with the same name is kept along with the clip it already has. A null clip
    // leaves the states alone and makes Play() return false.
    if (_clip && !Find(NameHash(_clip->Name()))) AddClip(_clip);
}

bool Animation::Play()
{
    // An explicit call replaces the pending automatic start, even when it finds nothing to play.
    _autoPlayPending = false;
    if (!_clip) return false;
    return Play(NameHash(_clip->Name()));
}

bool Animation::Play(std::string_view name)
{
    return Play(NameHash(name));
}

bool Animation::Play(std::uint32_t nameId)
{
    _autoPlayPending = false;
    AnimationState* state = Find(nameId);
    return state && PlayState(*state);
}

// Stops and rewinds the other states. A state that is already enabled continues from its current
// time rather than restarting.
bool Animation::PlayState(AnimationState& state)
{
    for (auto& other : _states)
        if (other.get() != &state && other->_enabled) StopState(*other);
    if (!state._enabled) state.SetEnabled(true);
    state._weight = 1.f;
    state._fadeRate = 0.f;
    return true;
}

bool Animation::CrossFade(std::string_view name, float fadeLength)
{
    return CrossFade(NameHash(name), fadeLength);
}

bool Animation::CrossFade(std::uint32_t nameId, float fadeLength)
{
    _autoPlayPending = false;
    AnimationState* state = Find(nameId);
    return state && CrossFadeState(*state, fadeLength);
}

bool Animation::CrossFadeState(AnimationState& state, float fadeLength)
{
    if (fadeLength <= 0.f) return PlayState(state);
    // Weight change per second: a fade of 0.25 seconds gives 4, so a state at weight 0.5 fades out
    // in half that time.
    const float rate = 1.f / fadeLength;
    for (auto& other : _states) {
        if (other.get() == &state || !other->_enabled) continue;
        other->_fadeTarget = 0.f;
        other->_fadeRate = rate;
    }
    if (!state._enabled) {
        state.SetEnabled(true);
        // SetEnabled has just given the state full weight, so it is put back to 0 for the fade to
        // start there. A state already playing fades from the weight it has.
        state._weight = 0.f;
    }
    state._fadeTarget = 1.f;
    state._fadeRate = rate;
    return true;
}

// Rewinds as well as disabling, so the next start begins at time 0.
void Animation::StopState(AnimationState& state)
{
    state._enabled = false;
    state._time = 0.0;
    state._firedUpTo = -1.0;
    state._weight = 0.f;
    state._fadeRate = 0.f;
}

void Animation::Stop()
{
    _autoPlayPending = false;
    for (auto& state : _states) StopState(*state);
}

void Animation::Stop(std::string_view name)
{
    if (AnimationState* state = GetState(name)) StopState(*state);
}

void Animation::Rewind()
{
    // The enabled flag is untouched, so a playing state carries on from the start.
    for (auto& state : _states) state->SetTime(0.f);
}

void Animation::Rewind(std::string_view name)
{
    if (AnimationState* state = GetState(name)) state->SetTime(0.f);
}

// A ClampForever state stays enabled after reaching its end and still counts as playing.
bool Animation::IsPlaying() const
{
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_enabled; });
}

bool Animation::IsPlaying(std::string_view name) const
{
    return IsPlaying(NameHash(name));
}

bool Animation::IsPlaying(std::uint32_t nameId) const
{
    const AnimationState* state = Find(nameId);
    return state && state->_enabled;
}

// The state's own mode wins, then the clip's, then the player's; if all are Default, the clip
// plays once.
WrapMode Animation::EffectiveWrap(const AnimationState& state) const
{
    if (state._wrapMode != WrapMode::Default) return state._wrapMode;
    if (state._clip && state._clip->GetWrapMode() != WrapMode::Default) return state._clip->GetWrapMode();
    return _wrapMode == WrapMode::Default ? WrapMode::Once : _wrapMode;
}

// Converts the clock into a time inside the clip. With length 2, time 5 gives 1 when looping; time
// 3 in a ping-pong gives 4 - 3 = 1, on the way back. Negative times are treated as 0.
void Animation::SampleState(AnimationState& state)
{
    if (!state._clip || !state._clip->GetSampler()) return;
    const double length = state._clip->Length();
    double local = state._time;
    switch (EffectiveWrap(state)) {
    case WrapMode::Loop:
        local = length > 0.0 ? std::fmod(std::max(local, 0.0), length) : 0.0;
        break;
    case WrapMode::PingPong:
        if (length > 0.0) {
            const double phase = std::fmod(std::max(local, 0.0), 2.0 * length);
            local = phase <= length ? phase : 2.0 * length - phase;
        } else {
            local = 0.0;
        }
        break;
    default:
        local = std::clamp(local, 0.0, length);
        break;
    }
    state._clip->GetSampler()(*GetGameObject(), static_cast<float>(local));
}

// Applies the current times without moving the clocks or firing events.
void Animation::Sample()
{
    for (auto& state : _states)
        if (state->_enabled) SampleState(*state);
}

// Fires events later than from and up to to, plus the tolerance. Looping example with length 1: a
// step from 0.9 to 1.2 fires the event at 0.95 in cycle 0, then the one at 0.1 in cycle 1, since 1
// + 0.1 lies in the span.
void Animation::FireEvents(AnimationState& state, double from, double to, WrapMode wrap)
{
    const std::shared_ptr<AnimationClip> clip = state._clip; // a listener may replace it
    if (!clip || clip->Events().empty() || to <= from) return;
    const Ref<Animation> self(this);
    const std::uint32_t version = _stateVersion;
    // Listeners get a copy kept in a reused buffer (no allocation once warm): they may add events
    // to the clip, which moves the originals. A nested pass (a listener advancing the player)
    // takes its own copy.
    AnimationEvent nested;
    AnimationEvent& firing = _firingDepth == 0 ? _firing : nested;
    ++_firingDepth;
    auto fire = [&](std::size_t index) {
        firing = clip->Events()[index];
        if (firing.callback) {
            // Called from a copy: the callback may destroy the player, and with it `firing`.
            const auto callback = firing.callback;
            callback(firing);
        }
        // False ends the whole pass, because the player may be gone or its states replaced.
        if (!self || version != _stateVersion) return false;
        _eventFired.Invoke(firing, state);
        return self && version == _stateVersion;
    };
    auto run = [&]() {
        const double length = clip->Length();
        const double hi = to + kTimeEpsilon;
        if (wrap == WrapMode::Loop || wrap == WrapMode::PingPong) {
            if (length <= 0.0) return true;
            // A fresh start has from slightly below zero, which would otherwise give cycle -1.
            const auto firstCycle = static_cast<std::int64_t>(std::floor(std::max(from, 0.0) / length));
            const auto lastCycle = static_cast<std::int64_t>(std::floor(hi / length));
            for (std::int64_t k = firstCycle; k <= lastCycle && k - firstCycle < kMaxCyclesPerStep; ++k) {
                const bool backwards = wrap == WrapMode::PingPong && (k % 2) != 0;
                const std::size_t n = clip->Events().size();
                // The size is checked again on each turn because a listener may change the event
                // list.
                for (std::size_t j = 0; j < n && j < clip->Events().size(); ++j) {
                    // Odd ping-pong cycles run backwards, so later events come first.
                    const std::size_t i = backwards ? n - 1 - j : j;
                    const float time = clip->Events()[i].time;
                    // The turning points of a ping-pong belong to one half only.
                    if (wrap == WrapMode::PingPong && ((backwards && time >= length) || (!backwards && k > 0 && time <= 0.f)))
                        continue;
                    const double local = backwards ? length - time : time;
                    // Position on the unwrapped clock. In a ping-pong of length 2, an event at 0.5
                    // is reached at 0.5 and again at 1 x 2 + 1.5 = 3.5.
                    const double at = static_cast<double>(k) * length + local;
                    if (at > from && at <= hi && !fire(i)) return false;
                }
            }
            return true;
        }
        for (std::size_t i = 0; i < clip->Events().size(); ++i) {
            const float time = clip->Events()[i].time;
            if (time > from && time <= hi && !fire(i)) return false;
        }
        return true;
    };
    run();
    // If a callback destroyed the player, the counter went with it and must not be touched.
    if (self) --_firingDepth;
}

void Animation::Advance(float seconds)
{
    if (_autoPlayPending) {
        _autoPlayPending = false;
        // The automatic start waits from OnEnable until here and gives way to a state that is
        // already playing.
        if (_playAutomatically && !IsPlaying()) Play();
    }
    const Ref<Animation> self(this);
    // Marks the states to step in this pass, so one that a listener newly starts waits for the
    // next.
    for (auto& state : _states) state->_inStep = state->_enabled;
    for (std::size_t i = 0; i < _states.size(); ++i) {
        AnimationState* state = _states[i].get();
        if (!state->_enabled || !state->_inStep) continue;
        state->_inStep = false;
        const std::uint32_t version = _stateVersion;

        if (state->_fadeRate > 0.f) {
            const float step = state->_fadeRate * seconds;
            if (state->_weight < state->_fadeTarget)
                state->_weight = std::min(state->_weight + step, state->_fadeTarget);
            else
                state->_weight = std::max(state->_weight - step, state->_fadeTarget);
            // The min and max above land exactly on the target, which makes this equality test
            // reliable.
            if (state->_weight == state->_fadeTarget) state->_fadeRate = 0.f;
            // A state that has faded out stops before its clock moves, so it neither fires events
            // nor samples in this step.
            if (state->_weight <= 0.f && state->_fadeTarget <= 0.f) {
                StopState(*state);
                continue;
            }
        }

        const WrapMode wrap = EffectiveWrap(*state);
        const double length = state->Length();
        const double from = state->_firedUpTo;
        state->_time += static_cast<double>(seconds) * state->_speed;
        // Decided before the clock is clamped and before listeners run. Only forward play of a
        // Once state can end it.
        const bool ends = (wrap == WrapMode::Once) && state->_speed > 0.f && state->_time + kTimeEpsilon >= length;
        if (wrap == WrapMode::Once || wrap == WrapMode::ClampForever)
            state->_time = std::min(state->_time, std::max(length, 0.0));
        if (state->_speed >= 0.f && state->_time > from) {
            // The mark includes the tolerance, so an event at 1 that fired at 0.9999999 doesn't
            // fire again in the next step. It is written before the listeners run, so that a seek
            // or stop made by one of them is kept.
            state->_firedUpTo = state->_time + kTimeEpsilon;
            FireEvents(*state, from, state->_time, wrap);
            // The state pointer may no longer be valid, so the whole pass ends here.
            if (!self || version != _stateVersion) return;
        } else if (state->_speed < 0.f) {
            // Playing backwards fires no events, but the mark follows the clock down so that later
            // forward play fires them again.
            state->_firedUpTo = state->_time;
        }
        if (!state->_enabled) continue; // a listener stopped it
        SampleState(*state);
        if (!self || version != _stateVersion) return;
        // Stops only after sampling, so the final pose is applied before the clock returns to 0.
        // The time is checked again because a listener may have rewound the state.
        if (ends && state->_time + kTimeEpsilon >= length) StopState(*state);
    }
}

void Animation::AnimTick(float scaledDelta, float unscaledDelta)
{
    Advance(_updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
}

void Animation::OnEnable()
{
    _autoPlayPending = _playAutomatically;
    detail::RegisterAnimTickable(this);
}

void Animation::OnDisable()
{
    // The states keep their flags and clocks, so playback resumes from the same place when the
    // component is enabled again.
    detail::UnregisterAnimTickable(this);
}

} // namespace engine
