#pragma once
// Runs an AnimatorController on an object: parameter values (set and read by name or by a
// pre-hashed id, StringToHash, for per-frame use), the current state and its normalised time,
// transitions, and state enter/exit events. A trigger stays set until a transition that tests
// it fires, which consumes it; so one SetTrigger moves at most one transition.
//
// Each frame (after the Update pass, scaled time unless UnscaledTime): a pending Play takes
// effect, the state's time advances, a running cross-fade completes, and when no cross-fade runs
// the first transition whose conditions hold fires (any-state transitions first, then the current
// state's in order). A fired transition enters the destination at once (its enter event) and,
// after its duration, leaves the source (its exit event).

#include "engine/anim/AnimRuntime.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorStateInfo {
    std::uint32_t shortNameHash = 0;
    std::uint32_t fullPathHash = 0;
    // Time over length: 0 .. 1 through the first pass, and on past 1 (looping or holding).
    float normalizedTime = 0.f;
    float length = 0.f;
    float speed = 1.f;
    bool loop = false;

    // Matches the short name or "Base Layer." + name.
    bool IsName(std::string_view name) const
    {
        const std::uint32_t h = NameHash(name);
        return h == shortNameHash || h == fullPathHash;
    }
};

struct AnimatorStateEvent {
    int state = -1;
    std::uint32_t nameId = 0;
    std::string_view name;
};

class Animator : public Component, private detail::AnimTickable {
public:
    static int StringToHash(std::string_view name) { return static_cast<int>(NameHash(name)); }

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    // Same controller and parameter values; the copy starts in the default state.
    Animator(const Animator& other);

    // Resets the parameters to their defaults and enters the default state (with its event).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return _controller; }

    // Parameters. A name or id that the controller lacks, or of another type, is a warning and
    // reads as 0 / false.
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int id) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    // A trigger that is set and not yet consumed.
    bool IsTriggerSet(int id) const;
    bool HasParameter(int id) const { return FindParameter(id) >= 0; }

    // Jumps to a state at the next update (exit and enter events then); normalizedTime < 0 keeps
    // the time when it is the current state and starts others at 0. An unknown state is a warning.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1.f)
    {
        Play(StringToHash(stateName), layer, normalizedTime);
    }
    void Play(int stateNameHash, int layer = -1, float normalizedTime = -1.f);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // The destination while a cross-fade runs; an empty info otherwise.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    // Index into the controller's states; -1 without a controller.
    int CurrentState() const { return _current; }

    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode UpdateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    // When off (the default) deactivating the object resets state and parameters.
    bool KeepStateOnDisable() const { return _keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { _keepStateOnDisable = keep; }

    Event<const AnimatorStateEvent&>& StateEntered() { return _entered; }
    Event<const AnimatorStateEvent&>& StateExited() { return _exited; }

    // Advances by `seconds` (what the frame loop does each frame). The component's own Update
    // stays visible beside it rather than hidden.
    using Component::Update;
    void Update(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        float f = 0.f;
        int i = 0;
        bool b = false;
    };

    void AnimTick(float scaledDelta, float unscaledDelta) override;
    int FindParameter(int id) const;
    int Require(int id, AnimatorControllerParameterType type, const char* operation) const;
    void ResetToDefaults();
    bool ConditionsHold(const AnimatorStateTransition& t) const;
    bool ExitTimeReached(const AnimatorStateTransition& t, double before, double after) const;
    void Consume(const AnimatorStateTransition& t);
    void Enter(int state);
    void Exit(int state);
    void StartTransition(const AnimatorStateTransition& t);
    AnimatorStateInfo Info(int state, double time) const;
    double StateLength(int state) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Value> _values;
    Event<const AnimatorStateEvent&> _entered;
    Event<const AnimatorStateEvent&> _exited;
    int _current = -1;
    double _time = 0.0; // seconds in the current state
    int _next = -1;     // cross-fade destination
    double _nextTime = 0.0;
    double _fadeElapsed = 0.0;
    double _fadeDuration = 0.0;
    int _pendingPlay = -1;
    float _pendingTime = -1.f;
    float _speed = 1.f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _keepStateOnDisable = false;
    bool _resetOnEnable = false;
    bool _entering = false; // the default state's enter event waits for the first update
};

} // namespace engine
