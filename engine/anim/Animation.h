#pragma once
// The legacy clip player: clips by name, each with a length, a wrap mode and timed events (an
// end event is an event at the clip's length). Play, Stop, CrossFade, IsPlaying and the states'
// time, normalised time and speed work as game code expects of it. Clips carry no curves; a clip
// may have a sampler that applies the clip's pose at a time (for tests or simple effects).
//
// Timing: advanced by the frame loop right after the Update pass, in scaled time unless the
// update mode is UnscaledTime; at time scale 0 nothing advances and no event fires.

#include "engine/anim/AnimRuntime.h"
#include "engine/anim/NameHash.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class WrapMode : std::uint8_t {
    Default,      // the player's wrap mode (Once when that is Default too)
    Once,         // stops and rewinds at the end
    Loop,
    PingPong,
    ClampForever, // holds the last frame and keeps playing
};

class AnimationState;

struct AnimationEvent {
    float time = 0.f;
    std::string functionName{};
    std::string stringParameter{};
    float floatParameter = 0.f;
    int intParameter = 0;
    // Called when the event is reached, before the player's EventFired listeners.
    std::function<void(const AnimationEvent&)> callback{};
};

class AnimationClip {
public:
    // Applies the clip at a local time (0 .. length) to the player's object.
    using Sampler = std::function<void(GameObject& target, float time)>;

    AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Default);

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    void SetLength(float length) { _length = length > 0.f ? length : 0.f; }
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

    // Kept in time order (events of equal time in the order added). Times are clamped to the clip.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }

    void SetSampler(Sampler sampler) { _sampler = std::move(sampler); }
    const Sampler& GetSampler() const { return _sampler; }

private:
    std::string _name;
    float _length;
    WrapMode _wrapMode;
    std::vector<AnimationEvent> _events;
    Sampler _sampler;
};

class AnimationState {
public:
    const std::string& Name() const { return _name; }
    std::uint32_t NameId() const { return _nameId; }
    AnimationClip* Clip() const { return _clip.get(); }
    float Length() const { return _clip ? _clip->Length() : 0.f; }

    // Seconds since the start; keeps growing past the length for looping clips.
    float Time() const { return static_cast<float>(_time); }
    // Moves the state to a time; events between the old and the new time do not fire.
    void SetTime(float time);
    float NormalizedTime() const;
    void SetNormalizedTime(float normalizedTime);

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    // Default falls back to the clip's, then the player's mode.
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

    // Playing: advanced and sampled each frame.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    float Weight() const { return _weight; }
    void SetWeight(float weight) { _weight = weight; }

private:
    friend class Animation;

    std::string _name;
    std::uint32_t _nameId = 0;
    std::shared_ptr<AnimationClip> _clip;
    double _time = 0.0;
    // Events up to this time have fired.
    double _firedUpTo = -1.0;
    float _speed = 1.f;
    WrapMode _wrapMode = WrapMode::Default;
    bool _enabled = false;
    float _weight = 0.f;
    float _fadeTarget = 1.f;
    float _fadeRate = 0.f; // weight per second; 0 when not fading
    // Playing when the current step began (states started by event listeners wait a frame).
    bool _inStep = false;
};

class Animation : public Component, private detail::AnimTickable {
public:
    Animation() = default;
    // Copies the clips (shared) and the state settings; nothing plays in the copy.
    Animation(const Animation& other);

    // Adds a state for the clip under `name` (the clip's name when empty), replacing a state of
    // that name.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name = {});
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return static_cast<int>(_states.size()); }

    // In the order added.
    int StateCount() const { return static_cast<int>(_states.size()); }
    AnimationState* StateAt(int index);
    AnimationState* GetState(std::string_view name);
    AnimationState* GetState(std::uint32_t nameId);
    AnimationState* operator[](std::string_view name) { return GetState(name); }

    // The default clip, played by Play() and, when PlayAutomatically, once enabled.
    const std::shared_ptr<AnimationClip>& Clip() const { return _clip; }
    void SetClip(std::shared_ptr<AnimationClip> clip);
    bool PlayAutomatically() const { return _playAutomatically; }
    void SetPlayAutomatically(bool play) { _playAutomatically = play; }
    WrapMode GetWrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

    // Plays the state and stops the others. A state already playing goes on where it is (stop
    // it first to restart). False when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    bool Play(std::uint32_t nameId);
    // Fades the state in over `fadeLength` seconds and the others out (they stop at weight 0).
    bool CrossFade(std::string_view name, float fadeLength = 0.3f);
    bool CrossFade(std::uint32_t nameId, float fadeLength = 0.3f);
    // Stopping rewinds.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    // Applies the playing states' samplers at their current times without advancing.
    void Sample();

    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    bool IsPlaying(std::uint32_t nameId) const;

    // Every clip event reached, with the state it belongs to.
    Event<const AnimationEvent&, const AnimationState&>& EventFired() { return _eventFired; }

    // Advances the playing states by `seconds` (what the frame loop does each frame).
    void Advance(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    void AnimTick(float scaledDelta, float unscaledDelta) override;
    AnimationState* Find(std::uint32_t nameId);
    const AnimationState* Find(std::uint32_t nameId) const;
    bool PlayState(AnimationState& state);
    bool CrossFadeState(AnimationState& state, float fadeLength);
    WrapMode EffectiveWrap(const AnimationState& state) const;
    // Fires the events of (from, to] of a state's unwrapped time.
    void FireEvents(AnimationState& state, double from, double to, WrapMode wrap);
    void StopState(AnimationState& state);
    void SampleState(AnimationState& state);

    std::vector<std::unique_ptr<AnimationState>> _states;
    std::shared_ptr<AnimationClip> _clip;
    Event<const AnimationEvent&, const AnimationState&> _eventFired;
    WrapMode _wrapMode = WrapMode::Default;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _playAutomatically = true;
    bool _autoPlayPending = false;
    // Bumped whenever the state list changes, so a pass notices removals by listeners.
    std::uint32_t _stateVersion = 0;
    AnimationEvent _firing;
    int _firingDepth = 0;
};

} // namespace engine
