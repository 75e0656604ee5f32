#pragma once
// The family rule of the reactive mirrors, as a type-parameterised suite that the
// ReactiveFamily*Test.cpp files run over the 41 mirrors: each mirrors exactly its record's
// fields in the record's order, starts at the record's defaults, copies every field to the
// right member, notifies again on a repeated copy only where the rule says so, and completes
// every member on Dispose. (Split over several files to keep each compile short.)

#include "server/model/Reactive.h"
#include "tests/server/model/MirrorSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace Lobby::Model::Generated::MirrorFamilyCheck {

using MirrorSupport::Filled;
using MirrorSupport::Text;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::optional<std::vector<T>>> : std::true_type {};
template <class T>
struct IsNestedRecord : std::false_type {};
template <JsonRecord T>
struct IsNestedRecord<std::optional<T>> : std::true_type {};

// The record fields a mirror follows: all but the hand-made ones.
template <class Record>
std::vector<std::string_view> MirroredNames()
{
    std::vector<std::string_view> names;
    for (const auto name : JsonFieldNames<Record>())
        if (!(std::is_same_v<Record, Challenge> && name == "scoredType"))
            names.push_back(name);
    return names;
}

template <class Record>
std::vector<MirrorMemberKind> RecordKinds()
{
    std::vector<MirrorMemberKind> kinds;
    std::apply(
        [&](const auto&... field) {
            const auto kindOf = [&](const auto& f) {
                using M = std::decay_t<decltype(std::declval<const Record&>().*f.Pointer)>;
                if (std::is_same_v<Record, Challenge> && f.Name == "scoredType")
                    return;
                kinds.push_back(IsVector<M>::value         ? MirrorMemberKind::Collection
                                : IsNestedRecord<M>::value ? MirrorMemberKind::Nested
                                                           : MirrorMemberKind::Property);
            };
            (kindOf(field), ...);
        },
        Record::JsonFields());
    return kinds;
}

template <class M>
concept NestedMirror = requires { typename M::RecordType; };

// Whether every member of the mirror holds what the record holds (JSON by content, lists by
// length and, for lists of numbers, by element); mismatches are reported with their path.
template <class Mirror>
void ExpectHolds(const Mirror& mirror, const typename Mirror::RecordType& record, const std::string& prefix = "");

template <class T>
void Holds(const rx::ReactiveProperty<T>& property, const T& value, const std::string& path)
{
    EXPECT_EQ(Text(property.Value()), Text(value)) << path;
}
// A record's text, mirrored as a std::string of the mirror's own.
inline void Holds(const rx::ReactiveProperty<std::optional<std::string>>& property,
                  const std::optional<SharedText>& value, const std::string& path)
{
    EXPECT_EQ(Text(property.Value()), Text(value)) << path;
}
inline void Holds(const rx::ReactiveProperty<JsonToken>& property, const std::optional<JsonValue>& value,
                  const std::string& path)
{
    EXPECT_EQ(property.Value().IsNull(), !value.has_value()) << path;
    if (value && property.Value()) {
        EXPECT_EQ(*property.Value(), *value) << path;
    }
}
template <class E>
void Holds(const rx::ReactiveCollection<E>& collection, const std::optional<std::vector<E>>& list,
           const std::string& path)
{
    EXPECT_EQ(collection.Count(), list ? static_cast<int>(list->size()) : 0) << path;
    if constexpr (std::is_same_v<E, int>) {
        if (list) {
            EXPECT_EQ(collection.Items(), *list) << path;
        }
    }
}
template <NestedMirror M>
void Holds(const M& nested, const std::optional<typename M::RecordType>& record, const std::string& path)
{
    if (record)
        ExpectHolds(nested, *record, path + ".");
}

template <class Mirror>
void ExpectHolds(const Mirror& mirror, const typename Mirror::RecordType& record, const std::string& prefix)
{
    MirrorSupport::ForEachPair(mirror, record, [&](std::string_view name, const auto& member, const auto& value) {
        Holds(member, value, prefix + std::string(name));
    });
}

// What a repeated copy of `record` tells the subscribers: JSON objects and arrays, and every
// collection refilled (a reset, its count when it had elements, then one addition each).
template <class Mirror>
void ExpectedRepeat(const Mirror& mirror, const typename Mirror::RecordType& record, const std::string& prefix,
                    std::vector<std::string>& lines);

template <class T>
void Repeat(const rx::ReactiveProperty<T>&, const T&, const std::string&, std::vector<std::string>&)
{
}
inline void Repeat(const rx::ReactiveProperty<std::optional<std::string>>&, const std::optional<SharedText>&,
                   const std::string&, std::vector<std::string>&)
{
}
inline void Repeat(const rx::ReactiveProperty<JsonToken>&, const std::optional<JsonValue>& value,
                   const std::string& path, std::vector<std::string>& lines)
{
    if (value && value->is_structured())
        lines.push_back(path + "=" + value->dump());
}
template <class E>
void Repeat(const rx::ReactiveCollection<E>&, const std::optional<std::vector<E>>& list, const std::string& path,
            std::vector<std::string>& lines)
{
    const std::size_t count = list ? list->size() : 0;
    lines.push_back(path + ":reset");
    if (count > 0)
        lines.push_back(path + ":count 0");
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back(path + ":add " + std::to_string(i));
        lines.push_back(path + ":count " + std::to_string(i + 1));
    }
}
template <NestedMirror M>
void Repeat(const M& nested, const std::optional<typename M::RecordType>& record, const std::string& path,
            std::vector<std::string>& lines)
{
    if (record)
        ExpectedRepeat(nested, *record, path + ".", lines);
}

template <class Mirror>
void ExpectedRepeat(const Mirror& mirror, const typename Mirror::RecordType& record, const std::string& prefix,
                    std::vector<std::string>& lines)
{
    MirrorSupport::ForEachPair(mirror, record, [&](std::string_view name, const auto& member, const auto& value) {
        Repeat(member, value, prefix + std::string(name), lines);
    });
}

// Every property and collection of the mirror, nested ones included, in member order.
template <class Mirror>
void LeafPaths(const std::string& prefix, std::vector<std::string>& paths)
{
    std::apply(
        [&](const auto&... field) {
            const auto one = [&](const auto& f) {
                using Member = std::decay_t<decltype(std::declval<Mirror&>().*f.Pointer)>;
                if constexpr (std::decay_t<decltype(f)>::Kind == MirrorMemberKind::Nested)
                    LeafPaths<Member>(prefix + std::string(f.Name) + ".", paths);
                else
                    paths.push_back(prefix + std::string(f.Name));
            };
            (one(field), ...);
        },
        Mirror::MirrorFields());
}

template <class Mirror>
class MirrorFamily : public ::testing::Test {};

TYPED_TEST_SUITE_P(MirrorFamily);

TYPED_TEST_P(MirrorFamily, MembersFollowTheRecord)
{
    using Record = typename TypeParam::RecordType;
    const auto names = MirrorFieldNames<TypeParam>();
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), MirroredNames<Record>());
    const auto kinds = MirrorFieldKinds<TypeParam>();
    EXPECT_EQ(std::vector<MirrorMemberKind>(kinds.begin(), kinds.end()), RecordKinds<Record>());
}

TYPED_TEST_P(MirrorFamily, StartsAtTheRecordDefaults)
{
    TypeParam mirror;
    ExpectHolds(mirror, typename TypeParam::RecordType{});
}

TYPED_TEST_P(MirrorFamily, CopyFillsEveryMember)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    mirror.CopyFrom(record);
    ExpectHolds(mirror, record);
}

TYPED_TEST_P(MirrorFamily, RepeatedCopyNotifiesOnlyJsonNodesAndCollections)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    MirrorSupport::Log log;
    log.Watch(mirror);
    mirror.CopyFrom(record);
    EXPECT_FALSE(log.Take().empty());
    mirror.CopyFrom(record);
    std::vector<std::string> expected;
    ExpectedRepeat(mirror, record, "", expected);
    EXPECT_EQ(log.Take(), expected);
}

TYPED_TEST_P(MirrorFamily, NullRecordChangesNothing)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    mirror.CopyFrom(record);
    MirrorSupport::Log log;
    log.Watch(mirror);
    mirror.CopyFrom(nullptr);
    mirror.CopyFrom(std::optional<typename TypeParam::RecordType>());
    EXPECT_TRUE(log.Take().empty());
    ExpectHolds(mirror, record);
}

TYPED_TEST_P(MirrorFamily, DisposeCompletesEveryMemberAndKeepsTheValues)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    mirror.CopyFrom(record);
    MirrorSupport::Log log;
    log.Watch(mirror);
    mirror.Dispose();
    std::vector<std::string> expected;
    LeafPaths<TypeParam>("", expected);
    for (auto& path : expected)
        path += ":end";
    EXPECT_EQ(log.Take(), expected);
    ExpectHolds(mirror, record);

    // The game never copies into a disposed mirror; doing so stores quietly.
    mirror.CopyFrom(typename TypeParam::RecordType{});
    EXPECT_TRUE(log.Take().empty());
}

REGISTER_TYPED_TEST_SUITE_P(MirrorFamily, MembersFollowTheRecord, StartsAtTheRecordDefaults, CopyFillsEveryMember,
                            RepeatedCopyNotifiesOnlyJsonNodesAndCollections, NullRecordChangesNothing,
                            DisposeCompletesEveryMemberAndKeepsTheValues);

} // namespace Lobby::Model::Generated::MirrorFamilyCheck
