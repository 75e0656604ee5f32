#pragma once
// The free-form JSON that records hold as parsed ("extra", "data", "sourceData" ...), and the
// member tables through which each record names the JSON member behind each of its fields.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include <nlohmann/json.hpp>

namespace Lobby::Model::Generated {

// Any JSON value, owned by the record that holds it. Objects keep the server's member order.
using JsonValue = nlohmann::ordered_json;

// One entry of a record's member table: the JSON member name and the field it fills.
template <typename Record, typename Member>
struct JsonField {
    std::string_view Name;
    Member Record::*Pointer;
};

template <typename Record, typename Member>
constexpr JsonField<Record, Member> JsonMember(std::string_view name, Member Record::*pointer)
{
    return {name, pointer};
}

// A record readable from JSON declares `static constexpr auto JsonFields()` returning a
// tuple of JsonField entries, in the order of its members. It may also declare a public
// `void AfterRead()`, which the reader calls once, right after the record is filled.
template <typename T>
concept JsonRecord = requires { T::JsonFields(); };

template <JsonRecord T>
constexpr std::size_t JsonFieldCount()
{
    return std::tuple_size_v<decltype(T::JsonFields())>;
}

// The JSON names of a record's members, in table order (for checks against the schema).
template <JsonRecord T>
constexpr auto JsonFieldNames()
{
    return std::apply(
        [](const auto&... field) {
            return std::array<std::string_view, sizeof...(field)>{field.Name...};
        },
        T::JsonFields());
}

} // namespace Lobby::Model::Generated
