/*
 * Builds the state-machine description in code or from JSON: parameters and states are appended to
 * lists and referred to by index, and names are compared as hashes. AddTransition and
 * AddAnyStateTransition append an empty transition and hand back a builder, whose chained calls
 * fill it in. Mistakes don't throw; they are collected as texts in the controller while building
 * goes on. FromJson drives the same methods in a fixed order, parameters, then states, then
 * transitions, because conditions and destinations are looked up by name when they are added.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

namespace engine {

// Builder ------------------------------------------------------------------------------------

AnimatorStateTransition& AnimatorTransitionBuilder::Get()
{
    // The transition is looked up by index on each call instead of being held by pointer, because
    // adding further states or transitions can reallocate the vectors. A builder therefore stays
    // usable while its controller grows, but not beyond the controller's lifetime.
    if (_state < 0) return _controller._anyState[_index];
    return _controller._states[static_cast<std::size_t>(_state)].transitions[_index];
}

// All condition methods end here. A rejected condition is only reported: the transition itself
// stays, with whatever other conditions it has, and the chain can continue.
AnimatorTransitionBuilder& AnimatorTransitionBuilder::Add(AnimatorConditionMode mode, std::string_view parameter, float threshold)
{
    const int index = _controller.FindParameter(parameter);
    if (index < 0) {
        _controller._errors.push_back("transition condition names unknown parameter '" + std::string(parameter) + "'");
        return *this;
    }
    using T = AnimatorControllerParameterType;
    const T type = _controller._parameters[static_cast<std::size_t>(index)].type;
    bool fits = false;
    // Triggers can only be tested for being set, and floats only with Greater or Less. For
    // example, Equals on a Float parameter leaves fits false, so an error is recorded and nothing
    // is added.
    switch (mode) {
    case AnimatorConditionMode::If: fits = type == T::Bool || type == T::Trigger; break;
    case AnimatorConditionMode::IfNot: fits = type == T::Bool; break;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less: fits = type == T::Float || type == T::Int; break;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual: fits = type == T::Int; break;
    }
    if (!fits) {
        _controller._errors.push_back("condition does not suit the type of parameter '" + std::string(parameter) + "'");
        return *this;
    }
    Get().conditions.push_back({mode, index, threshold});
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::If(std::string_view p) { return Add(AnimatorConditionMode::If, p, 0.f); }
AnimatorTransitionBuilder& AnimatorTransitionBuilder::IfNot(std::string_view p) { return Add(AnimatorConditionMode::IfNot, p, 0.f); }
AnimatorTransitionBuilder& AnimatorTransitionBuilder::Greater(std::string_view p, float t) { return Add(AnimatorConditionMode::Greater, p, t); }
AnimatorTransitionBuilder& AnimatorTransitionBuilder::Less(std::string_view p, float t) { return Add(AnimatorConditionMode::Less, p, t); }
// The int travels in the float threshold shared by all modes. Whole numbers survive that exactly
// up to 16777216 in magnitude.
AnimatorTransitionBuilder& AnimatorTransitionBuilder::Equals(std::string_view p, int v) { return Add(AnimatorConditionMode::Equals, p, static_cast<float>(v)); }
AnimatorTransitionBuilder& AnimatorTransitionBuilder::NotEqual(std::string_view p, int v) { return Add(AnimatorConditionMode::NotEqual, p, static_cast<float>(v)); }

AnimatorTransitionBuilder& AnimatorTransitionBuilder::ExitTime(float normalizedTime)
{
    Get().hasExitTime = true;
    Get().exitTime = normalizedTime;
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::Duration(float seconds)
{
    // Negative values become 0, and so does NaN, because its comparison with 0 is false.
    Get().duration = seconds > 0.f ? seconds : 0.f;
    return *this;
}

AnimatorTransitionBuilder& AnimatorTransitionBuilder::CanTransitionToSelf(bool can)
{
    Get().canTransitionToSelf = can;
    return *this;
}

// Controller -----------------------------------------------------------------------------------

int AnimatorController::AddParameter(std::string name, AnimatorControllerParameterType type)
{
    // The hash has to be taken before the name is moved into the parameter below. It is also the
    // identity used for the duplicate check.
    const std::uint32_t id = NameHash(name);
    if (int existing = FindParameter(id); existing >= 0) {
        _errors.push_back("parameter '" + name + "' is defined twice");
        // A repeated name adds no entry. The first one keeps its type, and its index is returned
        // so that callers still get a valid one.
        return existing;
    }
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.nameId = id;
    p.type = type;
    _parameters.push_back(std::move(p));
    return static_cast<int>(_parameters.size()) - 1;
}

int AnimatorController::AddFloat(std::string name, float value)
{
    const int i = AddParameter(std::move(name), AnimatorControllerParameterType::Float);
    // No check of the index is needed, since AddParameter returns a valid one even for a
    // duplicate. Adding "speed" with 1 and then again with 2 leaves one parameter with default 2
    // and one recorded error.
    _parameters[static_cast<std::size_t>(i)].defaultFloat = value;
    return i;
}

int AnimatorController::AddInt(std::string name, int value)
{
    const int i = AddParameter(std::move(name), AnimatorControllerParameterType::Int);
    _parameters[static_cast<std::size_t>(i)].defaultInt = value;
    return i;
}

int AnimatorController::AddBool(std::string name, bool value)
{
    const int i = AddParameter(std::move(name), AnimatorControllerParameterType::Bool);
    _parameters[static_cast<std::size_t>(i)].defaultBool = value;
    return i;
}

int AnimatorController::AddTrigger(std::string name)
{
    return AddParameter(std::move(name), AnimatorControllerParameterType::Trigger);
}

int AnimatorController::AddState(std::string name, float length, bool loop, float speed)
{
    const std::uint32_t id = NameHash(name);
    if (int existing = FindState(id); existing >= 0) {
        _errors.push_back("state '" + name + "' is defined twice");
        return existing;
    }
    AnimatorStateDescription s;
    // Both hashes are computed while the name is still intact; the move follows. A state "Run"
    // gets the hash of "Base Layer.Run" here and that of "Run" in nameId.
    s.fullPathId = NameHash("Base Layer." + name);
    s.name = std::move(name);
    s.nameId = id;
    // A negative or NaN length is stored as 0, so readers of the description never see a length
    // below zero from here.
    s.length = length > 0.f ? length : 0.f;
    s.loop = loop;
    s.speed = speed;
    _states.push_back(std::move(s));
    // Nothing sets the default back below zero, so this takes effect for the first state only and
    // later additions leave the choice alone.
    if (_defaultState < 0) _defaultState = 0;
    return static_cast<int>(_states.size()) - 1;
}

void AnimatorController::SetDefaultState(int state)
{
    // An index out of range is ignored without an entry in the errors; the previous default stays.
    if (state >= 0 && state < static_cast<int>(_states.size())) _defaultState = state;
}

AnimatorTransitionBuilder AnimatorController::AddTransition(int from, int to)
{
    // kAnyState is -1 and so fails this test as a source. Transitions from any state have to go
    // through AddAnyStateTransition.
    if (from < 0 || from >= static_cast<int>(_states.size()) || to < 0 || to >= static_cast<int>(_states.size())) {
        _errors.push_back("transition between unknown states");
        // A detached transition on the any-state list would fire; park it on a dead copy instead.
        _anyState.push_back({});
        _anyState.back().destination = -1;
        // The caller gets a working builder even after an error, so a chain such as
        // AddTransition(...).If(...) needs no check in between.
        return {*this, kAnyState, _anyState.size() - 1};
    }
    auto& list = _states[static_cast<std::size_t>(from)].transitions;
    list.push_back({});
    list.back().destination = to;
    // The new transition is the last in its source's list. Entries are only ever appended, so this
    // index keeps pointing at it.
    return {*this, from, list.size() - 1};
}

AnimatorTransitionBuilder AnimatorController::AddAnyStateTransition(int to)
{
    if (to < 0 || to >= static_cast<int>(_states.size())) {
        _errors.push_back("transition to an unknown state");
        // The entry is still added, with no destination, so that the returned builder has
        // something to write to.
        to = -1;
    }
    _anyState.push_back({});
    _anyState.back().destination = to;
    return {*this, kAnyState, _anyState.size() - 1};
}

int AnimatorController::FindParameter(std::uint32_t nameId) const
{
    // A linear scan over the hashes; the first match wins and -1 means not found. The index can be
    // kept, since parameters are never removed or reordered.
    for (std::size_t i = 0; i < _parameters.size(); ++i)
        if (_parameters[i].nameId == nameId) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(std::uint32_t nameId) const
{
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].nameId == nameId) return static_cast<int>(i);
    return -1;
}

// JSON -----------------------------------------------------------------------------------------

namespace {

using nlohmann::json;

// Problems with the JSON's form go to errors, while those found by the builder go to the
// controller's own list. FromJson joins the two at the end.
void ReadTransition(AnimatorController& c, const json& t, int from, std::vector<std::string>& errors)
{
    if (!t.is_object() || !t.contains("to") || !t["to"].is_string()) {
        errors.push_back("a transition needs \"to\" (a state name)");
        return;
    }
    // The destination is resolved before anything is added, so a transition with a bad target
    // leaves no trace in the controller apart from the reported error.
    const int to = c.FindState(t["to"].get<std::string>());
    if (to < 0) {
        errors.push_back("transition to unknown state '" + t["to"].get<std::string>() + "'");
        return;
    }
    // From here on the transition exists. Optional fields that are missing or of the wrong type
    // are skipped and keep the defaults of AnimatorStateTransition.
    AnimatorTransitionBuilder b = from == AnimatorController::kAnyState ? c.AddAnyStateTransition(to) : c.AddTransition(from, to);
    if (t.contains("exitTime") && t["exitTime"].is_number()) b.ExitTime(t["exitTime"].get<float>());
    if (t.contains("duration") && t["duration"].is_number()) b.Duration(t["duration"].get<float>());
    if (t.contains("canTransitionToSelf") && t["canTransitionToSelf"].is_boolean())
        b.CanTransitionToSelf(t["canTransitionToSelf"].get<bool>());
    if (!t.contains("conditions")) return;
    if (!t["conditions"].is_array()) {
        errors.push_back("\"conditions\" must be a list");
        return;
    }
    for (const json& cond : t["conditions"]) {
        if (!cond.is_object() || !cond.contains("parameter") || !cond["parameter"].is_string()) {
            errors.push_back("a condition needs \"parameter\"");
            // Only this condition is dropped; the rest of the list is still read.
            continue;
        }
        const std::string parameter = cond["parameter"].get<std::string>();
        // A missing mode, or one that isn't a string, counts as "if", so {"parameter": "jump"}
        // alone tests a bool or trigger.
        const std::string mode = cond.contains("mode") && cond["mode"].is_string() ? cond["mode"].get<std::string>() : "if";
        // Read as a float for every mode; "equals" and "notEqual" then cut it to a whole number,
        // so 2.7 compares as 2. The modes "if" and "ifNot" ignore it.
        const float threshold = cond.contains("threshold") && cond["threshold"].is_number() ? cond["threshold"].get<float>() : 0.f;
        if (mode == "if") b.If(parameter);
        else if (mode == "ifNot") b.IfNot(parameter);
        else if (mode == "greater") b.Greater(parameter, threshold);
        else if (mode == "less") b.Less(parameter, threshold);
        else if (mode == "equals") b.Equals(parameter, static_cast<int>(threshold));
        else if (mode == "notEqual") b.NotEqual(parameter, static_cast<int>(threshold));
        else errors.push_back("unknown condition mode '" + mode + "'");
    }
}

} // namespace

AnimatorControllerParse AnimatorController::FromJson(std::string_view text)
{
    AnimatorControllerParse result;
    // With the last argument false, malformed text gives a discarded value instead of an
    // exception, which the next test catches.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        result.errors.push_back("animator controller: not a JSON object");
        return result;
    }
    // Kept apart from the result until the end, so that an early return leaves result.controller
    // null, the sign of a fatal error.
    auto controller = std::make_shared<AnimatorController>();
    auto& errors = result.errors;

    if (root.contains("parameters")) {
        for (const json& p : root["parameters"]) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                errors.push_back("a parameter needs \"name\"");
                continue;
            }
            const std::string name = p["name"].get<std::string>();
            const std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "";
            // A missing default becomes a JSON null, which fails each type test below and so gives
            // 0 or false. An int accepts whole numbers only: 2.5 falls back to 0.
            const json def = p.contains("default") ? p["default"] : json();
            if (type == "float") controller->AddFloat(name, def.is_number() ? def.get<float>() : 0.f);
            else if (type == "int") controller->AddInt(name, def.is_number_integer() ? def.get<int>() : 0);
            else if (type == "bool") controller->AddBool(name, def.is_boolean() && def.get<bool>());
            else if (type == "trigger") controller->AddTrigger(name);
            else errors.push_back("parameter '" + name + "' has unknown type '" + type + "'");
        }
    }
    const json states = root.contains("states") ? root["states"] : json::array();
    if (!states.is_array() || states.empty()) {
        errors.push_back("animator controller: \"states\" must list at least one state");
        return result;
    }
    // States first, so transitions may point forward.
    for (const json& s : states) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            errors.push_back("a state needs \"name\"");
            continue;
        }
        // Length and speed fall back to 1 and loop to false when a field is missing or has another
        // type.
        const float length = s.contains("length") && s["length"].is_number() ? s["length"].get<float>() : 1.f;
        const bool loop = s.contains("loop") && s["loop"].is_boolean() && s["loop"].get<bool>();
        const float speed = s.contains("speed") && s["speed"].is_number() ? s["speed"].get<float>() : 1.f;
        controller->AddState(s["name"].get<std::string>(), length, loop, speed);
    }
    for (const json& s : states) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("transitions")) continue;
        // The first pass added every state that gets this far, so the look-up can't give -1, which
        // ReadTransition would take for kAnyState. If two entries share a name, the transitions of
        // both go to the first state.
        const int from = controller->FindState(s["name"].get<std::string>());
        for (const json& t : s["transitions"]) ReadTransition(*controller, t, from, errors);
    }
    if (root.contains("anyState"))
        for (const json& t : root["anyState"]) ReadTransition(*controller, t, kAnyState, errors);
    // An unknown name is reported but not fatal: the first state added remains the default.
    if (root.contains("defaultState") && root["defaultState"].is_string()) {
        const int state = controller->FindState(root["defaultState"].get<std::string>());
        if (state < 0)
            errors.push_back("default state '" + root["defaultState"].get<std::string>() + "' does not exist");
        else
            controller->SetDefaultState(state);
    }
    // The controller's errors must be copied before the pointer is moved away in the next
    // statement. A result may hold both a controller and errors, in which case Ok() is false.
    errors.insert(errors.end(), controller->Errors().begin(), controller->Errors().end());
    result.controller = std::move(controller);
    return result;
}

} // namespace engine
