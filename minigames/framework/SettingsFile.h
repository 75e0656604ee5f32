#pragma once
// The games' settings assets (assets/<Game>/*.json) read into their settings records through the
// model's path-reporting reader: a wrong-typed or missing required member, or a value out of its
// range, fails the whole read with the member's path ("controller.sessionTime: expected a number,
// got a string"); an absent member keeps its record default. Vectors are arrays of numbers, named
// enumerations their names, numbered ones their numbers, curves lists of [time, value].

#include <glm/glm.hpp>

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/framework/PlayerReinforcement.h"
#include "server/model/JsonReader.h"

namespace Minigames::Framework {

// An enumeration written by name in the settings files: a specialisation gives
// `static constexpr std::array<std::string_view, N> Names`, the name of value i at index i.
template <typename E>
struct SettingsEnumNames;
// clang-format 14 breaks a requires-expression's braces apart.
// clang-format off
template <typename E>
concept NamedSettingsEnum = std::is_enum_v<E> && requires { SettingsEnumNames<E>::Names; };
// clang-format on

// "A, B or C".
template <std::size_t N>
std::string DescribeNames(const std::array<std::string_view, N>& names)
{
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) out += i + 1 == N ? " or " : ", ";
        out += names[i];
    }
    return out;
}

// The value named `name`; none for a name of no value.
template <NamedSettingsEnum E>
std::optional<E> SettingsEnumFromName(std::string_view name)
{
    const auto& names = SettingsEnumNames<E>::Names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

// The name of `value`; empty for a value with no name.
template <NamedSettingsEnum E>
std::string_view SettingsEnumName(E value)
{
    const auto& names = SettingsEnumNames<E>::Names;
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : std::string_view();
}

// An enumeration written by number: a specialisation gives `static constexpr int Last` (values
// run from 0 to Last) and `static constexpr std::string_view Expected`, what a wrong one is told.
template <typename E>
struct SettingsEnumNumbers;
// clang-format 14 breaks a requires-expression's braces apart.
// clang-format off
template <typename E>
concept NumberedSettingsEnum = std::is_enum_v<E> && requires {
    { SettingsEnumNumbers<E>::Last } -> std::convertible_to<int>;
};
// clang-format on

template <>
struct SettingsEnumNumbers<Difficulties> {
    static constexpr int Last = 5;
    static constexpr std::string_view Expected = "expected 0 (Easy) to 5 (Impossible)";
};
template <>
struct SettingsEnumNumbers<MinigameModificators> {
    static constexpr int Last = 8;
    static constexpr std::string_view Expected = "expected a modificator number 0..8";
};

} // namespace Minigames::Framework

namespace Lobby::Model::Generated::JsonReading {

template <Minigames::Framework::NamedSettingsEnum E>
struct JsonCodec<E> {
    static bool Read(const JsonNode& node, E& out, Context& context)
    {
        const auto& names = Minigames::Framework::SettingsEnumNames<E>::Names;
        const auto text = node.String();
        if (!text) {
            return context.Fail("expected one of " + Minigames::Framework::DescribeNames(names) + ", got " +
                                std::string(DescribeJsonKind(node.Kind())));
        }
        const auto value = Minigames::Framework::SettingsEnumFromName<E>(*text);
        if (!value) {
            return context.Fail("unknown '" + std::string(*text) + "': expected " +
                                Minigames::Framework::DescribeNames(names));
        }
        out = *value;
        return true;
    }
};

template <Minigames::Framework::NumberedSettingsEnum E>
struct JsonCodec<E> {
    static bool Read(const JsonNode& node, E& out, Context& context)
    {
        using Numbers = Minigames::Framework::SettingsEnumNumbers<E>;
        std::int64_t number = 0;
        if (!GetInt64(node.Element(), number) || number < 0 || number > Numbers::Last) {
            return context.Fail(std::string(Numbers::Expected));
        }
        out = static_cast<E>(number);
        return true;
    }
};

template <glm::length_t N, glm::qualifier Q>
struct JsonCodec<glm::vec<N, float, Q>> {
    static bool Read(const JsonNode& node, glm::vec<N, float, Q>& out, Context& context)
    {
        const auto expected = [&] {
            return context.Fail("expected " + std::to_string(N) + " numbers, got " +
                                (node.IsArray() ? std::to_string(node.Size()) + " elements"
                                                : std::string(DescribeJsonKind(node.Kind()))));
        };
        simdjson::dom::array array;
        if (!GetArray(node.Element(), array) || array.size() != std::size_t(N)) return expected();
        glm::length_t i = 0;
        for (const auto element : array) {
            double value = 0;
            if (!GetDouble(element, value)) return expected();
            out[i++] = static_cast<float>(value);
        }
        return true;
    }
};

// A curve as a non-empty list of [time, value] keys, its tangents smoothed.
template <>
struct JsonCodec<engine::AnimationCurve> {
    static bool Read(const JsonNode& node, engine::AnimationCurve& out, Context& context)
    {
        std::vector<glm::vec2> keys;
        if (!JsonReading::Read(node, keys, context) || keys.empty()) {
            return context.Fail("expected a list of [time, value]");
        }
        std::vector<engine::Keyframe> frames;
        frames.reserve(keys.size());
        for (const glm::vec2& key : keys) frames.emplace_back(key.x, key.y);
        out = engine::AnimationCurve(std::move(frames));
        for (int i = 0; i < out.Length(); ++i) out.SmoothTangents(i);
        return true;
    }
};

// The milestones as the bare list they are written as.
template <>
struct JsonCodec<Minigames::Framework::MinigameDifficultyMilestones> {
    static bool Read(const JsonNode& node, Minigames::Framework::MinigameDifficultyMilestones& out, Context& context)
    {
        return JsonReading::Read(node, out.Milestones, context);
    }
};

} // namespace Lobby::Model::Generated::JsonReading

namespace Minigames::Framework {

using SettingsError = Lobby::Model::Generated::JsonError;
template <typename T>
using SettingsResult = Lobby::Model::Generated::JsonResult<T>;

// A refusal for a record's CheckRead(): `member` relative to the record.
inline std::optional<SettingsError> Refuse(std::string member, std::string problem)
{
    return SettingsError{std::move(member), std::move(problem)};
}

// "<game> settings: <problem>", written to the log as an error and handed back for the scene's
// settingsError.
std::string ReportSettingsFailure(std::string_view game, std::string_view problem);

// The settings record T from a settings text; a failure names the member at fault, or says
// "not a JSON object" when the text is none.
template <typename T>
SettingsResult<T> ReadSettings(std::string_view text)
{
    auto document = Lobby::Model::Generated::JsonDocument::Parse(text);
    if (!document || !document->Root().IsObject()) return SettingsError{{}, "not a JSON object"};
    return Lobby::Model::Generated::ReadJson<T>(document->Root());
}

} // namespace Minigames::Framework
