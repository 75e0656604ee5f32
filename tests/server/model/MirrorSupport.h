#pragma once
// Test helpers for the reactive mirrors: a log that watches every member of a mirror (nested
// mirrors included) and writes what its subscribers hear, and a filler that gives every field
// of a record a value other than its default.

#include "server/model/Reactive.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace MirrorSupport {

using namespace Lobby::Model::Generated;

inline std::string Text(int value) { return std::to_string(value); }
inline std::string Text(bool value) { return value ? "true" : "false"; }
inline std::string Text(const std::string& value) { return "\"" + value + "\""; }
inline std::string Text(const SharedText& value)
{
    return Text(value.str());
}
inline std::string Text(const DateTime& value) { return value.ToString(); }
inline std::string Text(const Decimal& value) { return value.ToString(); }
inline std::string Text(const JsonToken& value) { return value ? value->dump() : "null"; }
template <class T>
std::string Text(const std::optional<T>& value)
{
    return value ? Text(*value) : "none";
}

// Lines, in arrival order: "path=value" for a property change, "path:reset", "path:add I" and
// "path:count N" for a collection, "path:end" when a member completes. Nested members are
// written "outer.inner". The current values handed to new subscribers are not written.
class Log {
public:
    template <class Mirror>
    void Watch(const Mirror& mirror, const std::string& prefix = "")
    {
        std::apply([&](const auto&... field) { (WatchMember(mirror, field, prefix), ...); }, Mirror::MirrorFields());
    }

    // The lines so far; the log starts empty again.
    std::vector<std::string> Take() { return std::exchange(_lines, {}); }

private:
    template <class Mirror, class Field>
    void WatchMember(const Mirror& mirror, const Field& field, const std::string& prefix)
    {
        const std::string path = prefix + std::string(field.Name);
        if constexpr (Field::Kind == MirrorMemberKind::Nested)
            Watch(mirror.*field.Pointer, path + ".");
        else
            WatchLeaf(mirror.*field.Pointer, path);
    }

    // One per value type rather than per member, which keeps the test binaries small.
    template <class T>
    void WatchLeaf(const rx::ReactiveProperty<T>& property, const std::string& path)
    {
        property.Skip(1)
            .Subscribe([this, path](const T& value) { _lines.push_back(path + "=" + Text(value)); },
                       [this, path] { _lines.push_back(path + ":end"); })
            .AddTo(_lifetime);
    }
    template <class E>
    void WatchLeaf(const rx::ReactiveCollection<E>& collection, const std::string& path)
    {
        collection.ObserveReset()
            .Subscribe([this, path] { _lines.push_back(path + ":reset"); },
                       [this, path] { _lines.push_back(path + ":end"); })
            .AddTo(_lifetime);
        collection.ObserveAdd()
            .Subscribe([this, path](const auto& e) { _lines.push_back(path + ":add " + std::to_string(e.Index)); })
            .AddTo(_lifetime);
        collection.ObserveCountChanged()
            .Subscribe([this, path](int count) { _lines.push_back(path + ":count " + std::to_string(count)); })
            .AddTo(_lifetime);
    }

    std::vector<std::string> _lines;
    rx::CompositeDisposable _lifetime;
};

// Calls f(name, member, value) for every member of the mirror with the record's value of the
// same field, in member order.
template <class Mirror, class F>
void ForEachPair(const Mirror& mirror, const typename Mirror::RecordType& record, F&& f)
{
    using Record = typename Mirror::RecordType;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        constexpr auto entries = Mirror::MirrorFields();
        constexpr auto fields = Record::JsonFields();
        (f(std::get<I>(entries).Name, mirror.*std::get<I>(entries).Pointer,
           record.*std::get<MirrorCopy::RecordFieldIndex<Record>(std::get<I>(entries).Name)>(fields).Pointer),
         ...);
    }(std::make_index_sequence<MirrorFieldCount<Mirror>()>{});
}

// A record whose every field differs from its default: numbers from the field's position,
// texts from its name, JSON objects at even positions and plain JSON numbers at odd ones, two
// elements per list (none below `depth` levels) and nested records filled down to `depth`
// levels.
template <class T>
T Filled(int depth = 2);

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
T Value(std::size_t index, std::string_view name, int depth)
{
    if constexpr (std::is_same_v<T, int>) {
        return static_cast<int>(index) + 1;
    } else if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(name);
    } else if constexpr (std::is_same_v<T, SharedText>) {
        return SharedText(name);
    } else if constexpr (std::is_same_v<T, DateTime>) {
        return DateTime::FromUnixSeconds(1700000000 + static_cast<std::int64_t>(index));
    } else if constexpr (std::is_same_v<T, Decimal>) {
        return *Decimal::FromUnits(static_cast<std::int64_t>(index) * 100 + 5, 2);
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        if (index % 2 == 0)
            return JsonValue{{"at", index}};
        return JsonValue(static_cast<int>(index));
    } else if constexpr (IsOptional<T>::value) {
        return T(Value<typename T::value_type>(index, name, depth));
    } else if constexpr (IsVector<T>::value) {
        using E = typename T::value_type;
        if constexpr (std::is_same_v<E, int>)
            return T{7, 8};
        else if (depth > 0)
            return T{Filled<E>(depth - 1), Filled<E>(depth - 1)};
        else
            return T{};
    } else {
        return depth > 0 ? Filled<T>(depth - 1) : T{};
    }
}

} // namespace detail

template <class T>
T Filled(int depth)
{
    T record{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        constexpr auto fields = T::JsonFields();
        ((record.*std::get<I>(fields).Pointer =
              detail::Value<std::decay_t<decltype(record.*std::get<I>(fields).Pointer)>>(I, std::get<I>(fields).Name,
                                                                                        depth)),
         ...);
    }(std::make_index_sequence<JsonFieldCount<T>()>{});
    return record;
}

} // namespace MirrorSupport
