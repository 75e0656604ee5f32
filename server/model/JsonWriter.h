#pragma once
// Writes records back as JSON through their member tables, for the places that keep a record
// (a store item in the preference store, a record in a log): members in table order, absent
// values as null, date-times as ISO texts, enumerations by wire name. ReadJson reads it back.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "server/model/Enums.h"
#include "server/model/JsonValue.h"
#include "server/model/Scalars.h"

namespace Lobby::Model::Generated {

template <typename T>
JsonValue WriteJson(const T& value);

namespace JsonWriting {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

} // namespace JsonWriting

template <typename T>
JsonValue WriteJson(const T& value)
{
    if constexpr (JsonWriting::IsOptional<T>::value) {
        return value ? WriteJson(*value) : JsonValue(nullptr);
    } else if constexpr (JsonWriting::IsVector<T>::value) {
        JsonValue array = JsonValue::array();
        for (const auto& element : value) array.push_back(WriteJson(element));
        return array;
    } else if constexpr (JsonRecord<T>) {
        JsonValue object = JsonValue::object();
        std::apply(
            [&](const auto&... field) { ((object[std::string(field.Name)] = WriteJson(value.*(field.Pointer))), ...); },
            T::JsonFields());
        return object;
    } else if constexpr (ModelEnum<T>) {
        return std::string(ToWireName(value));
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return value.ToString();
    } else if constexpr (std::is_same_v<T, Decimal>) {
        // Whole amounts stay integers; others become the nearest double, which writes the
        // digits back as they were for every amount a double can tell apart.
        if (value.Scale() == 0) return value.Units();
        return value.ToDouble();
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, SharedText>) {
        return value.str();
    } else {
        static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, std::string>, "no JSON form for this type");
        return value;
    }
}

} // namespace Lobby::Model::Generated
