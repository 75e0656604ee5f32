#pragma once
// What every reactive mirror shares: the observable copy of one server record, one reactive
// property, collection or nested mirror per record field, filled by CopyFrom and watched by
// the screens. A mirror declares its members in a table (MirrorFields) named by the record's
// JSON names; copying and releasing walk that table, so the rule lives here once.

#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveHelper.h"
#include "engine/rx/ReactiveProperty.h"
#include "server/model/JsonValue.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Lobby::Model::Generated {

// A JSON value as a mirror holds it. Objects and arrays are compared as nodes, not by content:
// each copy brings a freshly read node that differs from the stored one, so their subscribers
// hear of every copy. Plain values (texts, numbers, booleans) compare by value, and no value
// equals only no value.
class JsonToken {
public:
    JsonToken() = default;
    explicit JsonToken(JsonValue value) : _node(std::make_shared<const JsonValue>(std::move(value))) {}
    static JsonToken From(const std::optional<JsonValue>& value)
    {
        return value ? JsonToken(*value) : JsonToken();
    }

    bool IsNull() const noexcept { return !_node; }
    explicit operator bool() const noexcept { return static_cast<bool>(_node); }
    // Null when there is no value.
    const JsonValue* Get() const noexcept { return _node.get(); }
    const JsonValue& operator*() const noexcept { return *_node; }
    const JsonValue* operator->() const noexcept { return _node.get(); }

    friend bool operator==(const JsonToken& a, const JsonToken& b)
    {
        if (a._node == b._node)
            return true;
        if (!a._node || !b._node || a._node->is_structured() || b._node->is_structured())
            return false;
        return *a._node == *b._node;
    }

private:
    std::shared_ptr<const JsonValue> _node;
};

enum class MirrorMemberKind { Property, Collection, Nested };

// One entry of a mirror's member table: the JSON name of the record field it mirrors and the
// member that holds it.
template <class Mirror, class Member, MirrorMemberKind K>
struct MirrorField {
    static constexpr MirrorMemberKind Kind = K;
    std::string_view Name;
    Member Mirror::*Pointer;
};

template <class Mirror, class T>
constexpr auto MirrorMember(std::string_view name, rx::ReactiveProperty<T> Mirror::*pointer)
{
    return MirrorField<Mirror, rx::ReactiveProperty<T>, MirrorMemberKind::Property>{name, pointer};
}

template <class Mirror, class T>
constexpr auto MirrorMember(std::string_view name, rx::ReactiveCollection<T> Mirror::*pointer)
{
    return MirrorField<Mirror, rx::ReactiveCollection<T>, MirrorMemberKind::Collection>{name, pointer};
}

template <class Mirror, class Nested>
    requires requires { typename Nested::RecordType; }
constexpr auto MirrorMember(std::string_view name, Nested Mirror::*pointer)
{
    return MirrorField<Mirror, Nested, MirrorMemberKind::Nested>{name, pointer};
}

template <class Mirror>
constexpr std::size_t MirrorFieldCount()
{
    return std::tuple_size_v<decltype(Mirror::MirrorFields())>;
}

// The JSON names of a mirror's members, in member order.
template <class Mirror>
constexpr auto MirrorFieldNames()
{
    return std::apply(
        [](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.Name...}; },
        Mirror::MirrorFields());
}

template <class Mirror>
constexpr auto MirrorFieldKinds()
{
    return std::apply(
        [](const auto&... field) {
            return std::array<MirrorMemberKind, sizeof...(field)>{std::decay_t<decltype(field)>::Kind...};
        },
        Mirror::MirrorFields());
}

namespace MirrorCopy {

template <class Record>
constexpr std::size_t RecordFieldIndex(std::string_view name)
{
    constexpr auto names = JsonFieldNames<Record>();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return names.size();
}

// A property takes the record's value as it is; JSON values become nodes.
template <class T>
void Assign(rx::ReactiveProperty<T>& property, const T& value)
{
    property.SetValue(value);
}

// A mirror keeps texts of its own, copied only when they change.
inline void Assign(rx::ReactiveProperty<std::optional<std::string>>& property, const std::optional<SharedText>& value)
{
    const auto& current = property.Value();
    if (current.has_value() == value.has_value() && (!value || *value == *current)) return;
    if (value)
        property.SetValue(std::optional<std::string>(std::in_place, value->View()));
    else
        property.SetValue(std::nullopt);
}

inline void Assign(rx::ReactiveProperty<JsonToken>& property, const std::optional<JsonValue>& value)
{
    property.SetValue(JsonToken::From(value));
}

template <class T>
void Assign(rx::ReactiveCollection<T>& collection, const std::optional<std::vector<T>>& list)
{
    Algorithms::ReactiveHelper::SyncCollection(collection, list);
}

// A nested record that is absent leaves the nested mirror as it was.
template <class Nested>
    requires requires { typename Nested::RecordType; }
void Assign(Nested& nested, const std::optional<typename Nested::RecordType>& record)
{
    nested.CopyFrom(record ? &*record : nullptr);
}

template <class Mirror, class Record, std::size_t I>
void CopyMember(Mirror& mirror, const Record& from)
{
    constexpr auto entry = std::get<I>(Mirror::MirrorFields());
    constexpr std::size_t index = RecordFieldIndex<Record>(entry.Name);
    static_assert(index < JsonFieldCount<Record>(), "a mirror member names no field of its record");
    constexpr auto field = std::get<index>(Record::JsonFields());
    Assign(mirror.*entry.Pointer, from.*field.Pointer);
}

} // namespace MirrorCopy

// The base of every mirror, XReactive for the record X. A mirror starts empty (0, false, no
// text, no date, empty collections, nested mirrors empty) and owns its members. Mirrors are
// neither copied nor moved: the screens hold on to their properties and to them.
template <class Derived, class Record>
class ReactiveMirror : public rx::IDisposable {
public:
    using RecordType = Record;

    ReactiveMirror() = default;
    ReactiveMirror(const ReactiveMirror&) = delete;
    ReactiveMirror& operator=(const ReactiveMirror&) = delete;

    // Copies the record member by member, in member order: a property notifies only when its
    // value changes, a collection is refilled (and reports it) on every copy, a nested mirror
    // copies the nested record unless that is absent. A null record changes nothing.
    void CopyFrom(const Record* from);
    void CopyFrom(const Record& from) { CopyFrom(&from); }
    void CopyFrom(const std::optional<Record>& from) { CopyFrom(from ? &*from : nullptr); }

    // Completes every property and collection in member order, so their subscribers are let
    // go, and disposes the nested mirrors. Members added by hand are left alone. Values stay.
    void Dispose() override;
};

// Defined apart from the class, so that the explicit instantiations in the model library are
// the only copies (each mirror's header declares its instantiation extern).
template <class Derived, class Record>
void ReactiveMirror<Derived, Record>::CopyFrom(const Record* from)
{
    if (!from)
        return;
    auto& self = static_cast<Derived&>(*this);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (MirrorCopy::CopyMember<Derived, Record, I>(self, *from), ...);
    }(std::make_index_sequence<MirrorFieldCount<Derived>()>{});
}

template <class Derived, class Record>
void ReactiveMirror<Derived, Record>::Dispose()
{
    auto& self = static_cast<Derived&>(*this);
    std::apply([&](const auto&... field) { ((self.*field.Pointer).Dispose(), ...); }, Derived::MirrorFields());
}

} // namespace Lobby::Model::Generated
