#pragma once
// The description an Animator runs: named parameters (float, int, bool, trigger) with defaults,
// states with a length and a loop flag, and transitions between them on parameter conditions
// and/or an exit time; transitions from "any state" are checked first. One layer. Built in code
// or read from JSON (assets), and shared between animators.

#include "engine/anim/NameHash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType : std::uint8_t { Float, Int, Bool, Trigger };

enum class AnimatorConditionMode : std::uint8_t {
    If,       // bool or trigger set
    IfNot,    // bool clear
    Greater,  // float or int above the threshold
    Less,     // float or int below the threshold
    Equals,   // int equal to the threshold
    NotEqual, // int not equal
};

struct AnimatorControllerParameter {
    std::string name;
    std::uint32_t nameId = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1; // index into the controller's parameters
    float threshold = 0.f;
};

struct AnimatorStateTransition {
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    // With an exit time the transition waits until the source's normalised time reaches it
    // (within each loop for looping states); without conditions that alone triggers it.
    bool hasExitTime = false;
    float exitTime = 1.f;
    // Seconds of cross-fade; 0 switches at once.
    float duration = 0.f;
    // Any-state transitions only: may fire while already in the destination.
    bool canTransitionToSelf = false;
};

struct AnimatorStateDescription {
    std::string name;
    std::uint32_t nameId = 0;
    // "Base Layer." + name, as full-path checks expect.
    std::uint32_t fullPathId = 0;
    float length = 1.f;
    bool loop = false;
    float speed = 1.f;
    std::vector<AnimatorStateTransition> transitions;
};

class AnimatorController;

// Adds conditions to one transition of a controller.
class AnimatorTransitionBuilder {
public:
    AnimatorTransitionBuilder& If(std::string_view parameter);
    AnimatorTransitionBuilder& IfNot(std::string_view parameter);
    AnimatorTransitionBuilder& Greater(std::string_view parameter, float threshold);
    AnimatorTransitionBuilder& Less(std::string_view parameter, float threshold);
    AnimatorTransitionBuilder& Equals(std::string_view parameter, int value);
    AnimatorTransitionBuilder& NotEqual(std::string_view parameter, int value);
    AnimatorTransitionBuilder& ExitTime(float normalizedTime);
    AnimatorTransitionBuilder& Duration(float seconds);
    AnimatorTransitionBuilder& CanTransitionToSelf(bool can = true);

private:
    friend class AnimatorController;
    AnimatorTransitionBuilder(AnimatorController& controller, int state, std::size_t index)
        : _controller(controller), _state(state), _index(index)
    {
    }
    AnimatorStateTransition& Get();
    AnimatorTransitionBuilder& Add(AnimatorConditionMode mode, std::string_view parameter, float threshold);

    AnimatorController& _controller;
    int _state; // -1: any state
    std::size_t _index;
};

struct AnimatorControllerParse;

class AnimatorController {
public:
    static constexpr int kAnyState = -1;

    int AddParameter(std::string name, AnimatorControllerParameterType type);
    int AddFloat(std::string name, float defaultValue = 0.f);
    int AddInt(std::string name, int defaultValue = 0);
    int AddBool(std::string name, bool defaultValue = false);
    int AddTrigger(std::string name);

    // The first state added is the default state unless SetDefaultState says otherwise.
    int AddState(std::string name, float length = 1.f, bool loop = false, float speed = 1.f);
    void SetDefaultState(int state);
    int DefaultState() const { return _defaultState; }

    // Conditions name parameters added before; an unknown name or a condition that does not
    // suit the parameter's type is recorded in Errors() and left out.
    AnimatorTransitionBuilder AddTransition(int from, int to);
    AnimatorTransitionBuilder AddAnyStateTransition(int to);

    int FindParameter(std::uint32_t nameId) const;
    int FindParameter(std::string_view name) const { return FindParameter(NameHash(name)); }
    int FindState(std::uint32_t nameId) const;
    int FindState(std::string_view name) const { return FindState(NameHash(name)); }

    const std::vector<AnimatorControllerParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorStateDescription>& States() const { return _states; }
    const std::vector<AnimatorStateTransition>& AnyStateTransitions() const { return _anyState; }
    const std::vector<std::string>& Errors() const { return _errors; }

    // {"parameters": [{"name", "type": "float"|"int"|"bool"|"trigger", "default"}],
    //  "states": [{"name", "length", "loop", "speed", "transitions": [TRANSITION]}],
    //  "anyState": [TRANSITION], "defaultState": name}
    // TRANSITION: {"to", "conditions": [{"parameter", "mode": "if"|"ifNot"|"greater"|"less"|
    //  "equals"|"notEqual", "threshold"}], "exitTime", "duration", "canTransitionToSelf"}
    // A missing "exitTime" means none.
    static AnimatorControllerParse FromJson(std::string_view json);

private:
    friend class AnimatorTransitionBuilder;

    std::vector<AnimatorControllerParameter> _parameters;
    std::vector<AnimatorStateDescription> _states;
    std::vector<AnimatorStateTransition> _anyState;
    std::vector<std::string> _errors;
    int _defaultState = -1;
};

struct AnimatorControllerParse {
    std::shared_ptr<AnimatorController> controller; // null on a fatal error
    std::vector<std::string> errors;

    bool Ok() const { return controller && errors.empty(); }
};

} // namespace engine
