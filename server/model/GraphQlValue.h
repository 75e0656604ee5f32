#pragma once
// Values that a request carries as GraphQL arguments or input-object fields.

#include "server/model/Scalars.h"

#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace Lobby::Model::Generated {

class GraphQlMutationInput;

// An enumeration member as the server spells it ("TICKET"); wire names are static texts.
struct GraphQlEnumValue
{
    std::string_view WireName;
    friend bool operator==(const GraphQlEnumValue&, const GraphQlEnumValue&) = default;
};

// An enumeration that knows its wire names: ToWireName(value), found by argument-dependent
// look-up, yields a text that lives for the whole program.
template <class E>
concept GraphQlEnum = std::is_enum_v<E> && requires(E e) {
    { ToWireName(e) } -> std::convertible_to<std::string_view>;
};

// One argument or field value: absent, a boolean, a 32-bit or 64-bit integer, a floating-point
// or decimal number, a text, a date-time, an enumeration member, an input object or a list.
// Only a 32-bit integer 0 counts as the "zero" that arguments leave out.
class GraphQlValue
{
public:
    using List = std::vector<GraphQlValue>;
    using Input = std::shared_ptr<const GraphQlMutationInput>;
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, Decimal, std::string,
                                 DateTime, GraphQlEnumValue, Input, List>;

    GraphQlValue() = default;
    GraphQlValue(std::nullopt_t) {}
    GraphQlValue(std::nullptr_t) {}

    template <class T>
        requires std::same_as<T, bool>
    GraphQlValue(T value) : _value(std::in_place_type<bool>, value)
    {
    }

    // Signed integers of at most 32 bits (and smaller unsigned ones) are 32-bit values;
    // wider ones are 64-bit values.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    GraphQlValue(T value)
    {
        if constexpr ((std::is_signed_v<T> && sizeof(T) <= 4) || (std::is_unsigned_v<T> && sizeof(T) < 4))
            _value.emplace<std::int32_t>(static_cast<std::int32_t>(value));
        else
        {
            static_assert(std::is_signed_v<T> || sizeof(T) < 8, "64-bit unsigned values are not representable");
            _value.emplace<std::int64_t>(static_cast<std::int64_t>(value));
        }
    }

    template <std::floating_point T>
    GraphQlValue(T value) : _value(std::in_place_type<double>, static_cast<double>(value))
    {
    }

    GraphQlValue(Decimal value) : _value(value) {}
    GraphQlValue(std::string value) : _value(std::in_place_type<std::string>, std::move(value)) {}
    GraphQlValue(std::string_view value) : _value(std::in_place_type<std::string>, value) {}
    GraphQlValue(const char* value)
    {
        if (value)
            _value.emplace<std::string>(value);
    }

    // A date-time is written with its own calendar fields and "Z", never shifted: a system
    // clock time gives its UTC fields, a local time its wall-clock fields.
    GraphQlValue(DateTime value) : _value(value) {}
    template <class Duration>
    GraphQlValue(std::chrono::sys_time<Duration> value)
        : _value(DateTime::FromUnixMicroseconds(
              std::chrono::floor<std::chrono::microseconds>(value).time_since_epoch().count()))
    {
    }
    template <class Duration>
    GraphQlValue(std::chrono::local_time<Duration> value)
        : _value(DateTime::FromUnixMicroseconds(
              std::chrono::floor<std::chrono::microseconds>(value).time_since_epoch().count()))
    {
    }

    GraphQlValue(GraphQlEnumValue value) : _value(value) {}
    // A value that is no declared member has no wire name and is absent, so it never reaches
    // a request.
    template <GraphQlEnum E>
    GraphQlValue(E value)
    {
        const std::string_view wireName = ToWireName(value);
        if (!wireName.empty())
            _value.emplace<GraphQlEnumValue>(GraphQlEnumValue{wireName});
    }

    // An input object; a null pointer is absent.
    template <class T>
        requires std::derived_from<T, GraphQlMutationInput>
    GraphQlValue(std::shared_ptr<T> value)
    {
        if (value)
            _value.emplace<Input>(std::move(value));
    }
    // An input object by value: the argument keeps its own copy.
    template <class T>
        requires std::derived_from<std::remove_cvref_t<T>, GraphQlMutationInput>
    GraphQlValue(T&& value)
        : _value(std::in_place_type<Input>, std::make_shared<const std::remove_cvref_t<T>>(std::forward<T>(value)))
    {
    }

    GraphQlValue(List value) : _value(std::in_place_type<List>, std::move(value)) {}
    template <class T>
        requires(!std::same_as<T, GraphQlValue> && std::constructible_from<GraphQlValue, const T&>)
    GraphQlValue(const std::vector<T>& values) : _value(std::in_place_type<List>)
    {
        auto& list = std::get<List>(_value);
        list.reserve(values.size());
        for (const auto& v : values)
            list.emplace_back(v);
    }

    // An optional value: absent when it holds nothing.
    template <class T>
        requires std::constructible_from<GraphQlValue, const T&>
    GraphQlValue(const std::optional<T>& value)
    {
        if (value)
            *this = GraphQlValue(*value);
    }
    template <class T>
        requires std::constructible_from<GraphQlValue, T&&>
    GraphQlValue(std::optional<T>&& value)
    {
        if (value)
            *this = GraphQlValue(std::move(*value));
    }

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(_value); }
    const Storage& Get() const { return _value; }

    template <class T>
    const T* As() const
    {
        return std::get_if<T>(&_value);
    }

private:
    Storage _value;
};

// Arguments of one field: names with values, kept in the order they were added. Adding a
// name that is already there replaces its value in place.
class GraphQlArguments
{
public:
    using Entry = std::pair<std::string, GraphQlValue>;

    GraphQlArguments() = default;
    GraphQlArguments(std::initializer_list<Entry> entries);

    GraphQlArguments& Add(std::string_view name, GraphQlValue value);
    // Adds the value when there is one: an absent argument is left out of the request.
    template <class T>
    GraphQlArguments& AddIfSet(std::string_view name, std::optional<T> value)
    {
        if (value)
            Add(name, GraphQlValue(std::move(*value)));
        return *this;
    }
    const GraphQlValue* Find(std::string_view name) const;

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace Lobby::Model::Generated
