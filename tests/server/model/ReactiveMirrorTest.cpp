// The family rule of the reactive mirrors, checked over all 41 of them: each mirrors exactly
// its record's fields in the record's order and in the schema's shape, starts at the record's
// defaults, copies every field to the right member, notifies again on a repeated copy only
// where the rule says so, and completes every member on Dispose.

#include "server/model/Reactive.h"
#include "tests/server/model/MirrorSupport.h"
#include "tests/server/model/SchemaCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

using MirrorSupport::Filled;
using MirrorSupport::Text;

// Recognises a list field of a record, which is declared as an optional vector. A vector without
// the optional would not match.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::optional<std::vector<T>>> : std::true_type {};
template <class T>
struct IsNestedRecord : std::false_type {};
// The JsonRecord constraint keeps optional numbers and strings on the false case above, so they
// count as plain properties.
template <JsonRecord T>
struct IsNestedRecord<std::optional<T>> : std::true_type {};

// The record fields a mirror follows: all but the hand-made ones.
template <class Record>
std::vector<std::string_view> MirroredNames()
{
    std::vector<std::string_view> names;
    // The scoredType of Challenge is left out because the mirror handles it apart from its field
    // table. The record type is part of the condition, so a field of that name in another record
    // would still be expected.
    for (const auto name : JsonFieldNames<Record>())
        if (!(std::is_same_v<Record, Challenge> && name == "scoredType"))
            names.push_back(name);
    return names;
}

// Works out the member kinds from the C++ types of the record's fields, not from the mirror's own
// table, so that the two can be compared. It leaves out the same field as MirroredNames, which
// keeps the two lists aligned by index.
template <class Record>
std::vector<MirrorMemberKind> RecordKinds()
{
    std::vector<MirrorMemberKind> kinds;
    std::apply(
        [&](const auto&... field) {
            const auto kindOf = [&](const auto& f) {
                using M = std::decay_t<decltype(std::declval<const Record&>().*f.Pointer)>;
                // This returns from the lambda only, so one field is passed over and the fold goes
                // on with the next.
                if (std::is_same_v<Record, Challenge> && f.Name == "scoredType")
                    return;
                // The list test comes first, so a list of records is a collection, whatever its
                // elements are. Whatever is neither a list nor a record becomes a property.
                kinds.push_back(IsVector<M>::value         ? MirrorMemberKind::Collection
                                : IsNestedRecord<M>::value ? MirrorMemberKind::Nested
                                                           : MirrorMemberKind::Property);
            };
            (kindOf(field), ...);
        },
        Record::JsonFields());
    return kinds;
}

// Whether every member of the mirror holds what the record holds (JSON by content, lists by
// length and, for lists of numbers, by element); mismatches are reported with their path.
template <class Mirror>
void ExpectHolds(const Mirror& mirror, const typename Mirror::RecordType& record, const std::string& prefix = "")
{
    using Record = typename Mirror::RecordType;
    // The indices are template arguments, so each table entry is a constant expression. The if
    // constexpr branches below need that, because members of different kinds have different types
    // and only the matching branch may be compiled.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            constexpr auto entry = std::get<J>(Mirror::MirrorFields());
            // The record field is found by name and not by position J, since the mirror's table
            // can be shorter than the record's, as it is for Challenge.
            constexpr auto field = std::get<MirrorCopy::RecordFieldIndex<Record>(entry.Name)>(Record::JsonFields());
            const std::string path = prefix + std::string(entry.Name);
            const auto& member = mirror.*entry.Pointer;
            const auto& value = record.*field.Pointer;
            if constexpr (std::decay_t<decltype(entry)>::Kind == MirrorMemberKind::Property) {
                // JSON values are compared in two steps: first that both sides agree on being
                // null, then, if both hold something, by content through the dereferenced token.
                if constexpr (std::is_same_v<std::decay_t<decltype(member.Value())>, JsonToken>) {
                    EXPECT_EQ(member.Value().IsNull(), !value.has_value()) << path;
                    if (value && member.Value()) {
                        EXPECT_EQ(*member.Value(), *value) << path;
                    }
                } else {
                    // Both sides go through Text, so one comparison serves every other property
                    // type, and a failure prints readable values.
                    EXPECT_EQ(Text(member.Value()), Text(value)) << path;
                }
            } else if constexpr (std::decay_t<decltype(entry)>::Kind == MirrorMemberKind::Collection) {
                // A null list in the record must give an empty collection, hence the expected
                // count of 0.
                EXPECT_EQ(member.Count(), value ? static_cast<int>(value->size()) : 0) << path;
                // The member[0] here stands inside decltype and is never evaluated, so an empty
                // collection is not indexed. Only lists of int are compared by element.
                if constexpr (std::is_same_v<std::decay_t<decltype(member[0])>, int>) {
                    if (value) {
                        EXPECT_EQ(member.Items(), *value) << path;
                    }
                }
            } else if (value) {
                // Nested mirrors are checked by the same function, with the path extended by a dot
                // so that a failure names the inner field. A null nested record gives nothing to
                // compare.
                ExpectHolds(member, *value, path + ".");
            }
        };
        (one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<MirrorFieldCount<Mirror>()>{});
}

// What a repeated copy of `record` tells the subscribers: JSON objects and arrays, and every
// collection refilled (a reset, its count when it had elements, then one addition each).
template <class Mirror>
void ExpectedRepeat(const typename Mirror::RecordType& record, const std::string& prefix,
                    std::vector<std::string>& lines)
{
    using Record = typename Mirror::RecordType;
    // Lines are added in the order of the mirror's table, going into a nested mirror at its place.
    // The caller compares them with the log as a sequence, so both the order and the wording of
    // each line matter.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        const auto one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
            constexpr auto entry = std::get<J>(Mirror::MirrorFields());
            constexpr auto field = std::get<MirrorCopy::RecordFieldIndex<Record>(entry.Name)>(Record::JsonFields());
            using Member = std::decay_t<decltype(std::declval<Mirror&>().*entry.Pointer)>;
            const std::string path = prefix + std::string(entry.Name);
            const auto& value = record.*field.Pointer;
            if constexpr (std::decay_t<decltype(entry)>::Kind == MirrorMemberKind::Property) {
                if constexpr (std::is_same_v<Member, rx::ReactiveProperty<JsonToken>>) {
                    // Only objects and arrays are announced again when their content is the same.
                    // A null token or a JSON number, string or boolean adds no line here, nor does
                    // a property of another type.
                    if (value && value->is_structured())
                        lines.push_back(path + "=" + value->dump());
                }
            } else if constexpr (std::decay_t<decltype(entry)>::Kind == MirrorMemberKind::Collection) {
                const std::size_t count = value ? value->size() : 0;
                // The reset is expected even for a null or empty list, because a repeated copy
                // clears the collection in any case.
                lines.push_back(path + ":reset");
                // The count is announced when it changes. The same record was copied before, so
                // the collection had this many elements, and clearing it is a change only if that
                // was more than zero.
                if (count > 0)
                    lines.push_back(path + ":count 0");
                // A list of two elements gives, in all: reset, count 0, add 0, count 1, add 1,
                // count 2.
                for (std::size_t i = 0; i < count; ++i) {
                    lines.push_back(path + ":add " + std::to_string(i));
                    lines.push_back(path + ":count " + std::to_string(i + 1));
                }
            } else if (value) {
                // A nested record that is present contributes its own lines under its path; a null
                // one contributes none.
                ExpectedRepeat<Member>(*value, path + ".", lines);
            }
        };
        (one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<MirrorFieldCount<Mirror>()>{});
}

// Every property and collection of the mirror, nested ones included, in member order.
template <class Mirror>
void LeafPaths(const std::string& prefix, std::vector<std::string>& paths)
{
    // Works on types alone, so no mirror object is needed. A nested mirror gives no path of its
    // own, only those of its members: a nested member a holding b yields a.b.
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

// Empty fixture whose parameter is the mirror type. The tests below reach it as TypeParam, and the
// record type through TypeParam::RecordType.
template <class Mirror>
class MirrorFamily : public ::testing::Test {};

using Mirrors =
    ::testing::Types<ActionTransactionReactive, AdminReactive, AuthSystemReactive, BalanceReactive, BoosterReactive,
                     ChallengeReactive, ConfigVersionReactive, ConfigurationReactive, FriendshipReactive,
                     GiftHistoryReactive, InboxMessageReactive, InboxMilestoneReactive, InboxRuleReactive,
                     LeaderboardRecordReactive, LeaderboardUserReactive, MinerMilestoneReactive, MinerReactive,
                     MinigameReactive, NicknameReactive, PlanningMinerWReactive, ProcessInboxResponseReactive,
                     RarityCategoryReactive, RealBalanceReactive, RewardReactive, RoleReactive,
                     RootSubscriptionTypeReactive, RouletteBoostReactive, RouletteRuleReactive, ScheduledGameReactive,
                     ServerSettingsReactive, SettingsReactive, ShopItemReactive, ShopTransactionReactive,
                     SocketEventReactive, TimerReactive, UserGeoReactive, UserReactive, UserStorageReactive,
                     WheelsCategoryReactive, WheelsLotReactive, WinnerReactive>;
// Every TYPED_TEST of this suite runs once for each listed mirror, so a mirror added to the model
// is covered only once it is added to the list.
TYPED_TEST_SUITE(MirrorFamily, Mirrors);

TYPED_TEST(MirrorFamily, MembersFollowTheRecord)
{
    using Record = typename TypeParam::RecordType;
    const auto names = MirrorFieldNames<TypeParam>();
    // The names are compared as sequences, so a field in the wrong place fails just as a missing
    // one does. Converting to vectors gives both sides the same type.
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), MirroredNames<Record>());
    const auto kinds = MirrorFieldKinds<TypeParam>();
    EXPECT_EQ(std::vector<MirrorMemberKind>(kinds.begin(), kinds.end()), RecordKinds<Record>());
}

TYPED_TEST(MirrorFamily, StartsAtTheRecordDefaults)
{
    // Nothing is copied into this mirror: its members must match a default record from
    // construction on.
    TypeParam mirror;
    ExpectHolds(mirror, typename TypeParam::RecordType{});
}

TYPED_TEST(MirrorFamily, CopyFillsEveryMember)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    mirror.CopyFrom(record);
    ExpectHolds(mirror, record);
}

TYPED_TEST(MirrorFamily, RepeatedCopyNotifiesOnlyJsonNodesAndCollections)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    MirrorSupport::Log log;
    // Watching starts before the first copy, so the non-empty check below shows that the log
    // really hears this mirror. Without it, an empty log after the second copy could pass for a
    // mirror that has nothing to repeat.
    log.Watch(mirror);
    mirror.CopyFrom(record);
    // Take also empties the log, so what is read after the second copy belongs to that copy alone.
    EXPECT_FALSE(log.Take().empty());
    mirror.CopyFrom(record);
    std::vector<std::string> expected;
    ExpectedRepeat<TypeParam>(record, "", expected);
    EXPECT_EQ(log.Take(), expected);
}

TYPED_TEST(MirrorFamily, NullRecordChangesNothing)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    mirror.CopyFrom(record);
    MirrorSupport::Log log;
    // The log is attached after the filling copy, so anything it hears comes from the null copies.
    log.Watch(mirror);
    // Both forms of a missing record are tried, a null pointer and an empty optional. Each must
    // leave the values alone and must not reset them to defaults.
    mirror.CopyFrom(nullptr);
    mirror.CopyFrom(std::optional<typename TypeParam::RecordType>());
    EXPECT_TRUE(log.Take().empty());
    ExpectHolds(mirror, record);
}

TYPED_TEST(MirrorFamily, DisposeCompletesEveryMemberAndKeepsTheValues)
{
    const auto record = Filled<typename TypeParam::RecordType>();
    TypeParam mirror;
    mirror.CopyFrom(record);
    MirrorSupport::Log log;
    log.Watch(mirror);
    mirror.Dispose();
    std::vector<std::string> expected;
    // One end is expected for each property and collection, those inside nested mirrors included,
    // in member order. Completion must not clear anything, which the check of the values
    // afterwards confirms.
    LeafPaths<TypeParam>("", expected);
    for (auto& path : expected)
        path += ":end";
    EXPECT_EQ(log.Take(), expected);
    ExpectHolds(mirror, record);

    // The game never copies into a disposed mirror; doing so stores quietly.
    mirror.CopyFrom(typename TypeParam::RecordType{});
    EXPECT_TRUE(log.Take().empty());
}

// --- Against the schema file ------------------------------------------------------------

template <class Mirror>
void ExpectMatchesSchema(const SchemaCheck::Schema& schema, std::string_view typeName)
{
    // All types share the lines of this helper, so the trace is what tells which type a failure
    // belongs to.
    SCOPED_TRACE(std::string(typeName));
    const auto* type = schema.Type(typeName);
    // A type missing from the schema ends this helper only; the caller goes on with the next
    // mirror.
    ASSERT_NE(type, nullptr);
    std::vector<std::string> theirs;
    for (const auto& field : type->fields)
        theirs.push_back(field.name);
    // The schema lists its fields in an order of its own. Sorting by std::string comparison gives
    // ordinal order, where capitals come before small letters, and the mirror's names must follow
    // it.
    std::sort(theirs.begin(), theirs.end());
    const auto names = MirrorFieldNames<Mirror>();
    const auto kinds = MirrorFieldKinds<Mirror>();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), theirs);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto* field = type->Field(names[i]);
        // A name the schema does not have was already reported by the comparison above, so it is
        // only passed over here.
        if (!field)
            continue;
        const auto* result = schema.Type(field->type.name);
        // The list test comes first, so a list of objects is a collection. A field whose type is
        // found and is of kind "type" is nested; scalars, enums and names not found are
        // properties.
        const auto expected = field->type.IsList()                  ? MirrorMemberKind::Collection
                              : result && result->kind == "type" ? MirrorMemberKind::Nested
                                                                 : MirrorMemberKind::Property;
        EXPECT_EQ(kinds[i], expected) << names[i];
    }
}

TEST(MirrorSchema, MirrorsHaveTheFieldsOfTheirSchemaTypes)
{
    // Without a schema text the test is skipped, not failed, so the suite can run where the file
    // is absent.
    const std::string text = SchemaCheck::LoadSchemaText();
    if (text.empty())
        GTEST_SKIP() << "no schema file";
    auto read = SchemaCheck::ReadSchema(text);
    // This has to be fatal, because the schema is dereferenced on the next line.
    ASSERT_TRUE(read.schema) << read.error;
    const auto& schema = *read.schema;
// One name yields both the mirror class, by pasting Reactive onto it, and the schema type name, as
// a string. That works only while the two share the same stem.
#define WNX_EXPECT_MIRROR(Name) ExpectMatchesSchema<Name##Reactive>(schema, #Name)
    WNX_EXPECT_MIRROR(ActionTransaction);
    WNX_EXPECT_MIRROR(Admin);
    WNX_EXPECT_MIRROR(AuthSystem);
    WNX_EXPECT_MIRROR(Balance);
    WNX_EXPECT_MIRROR(Booster);
    WNX_EXPECT_MIRROR(Challenge);
    WNX_EXPECT_MIRROR(ConfigVersion);
    WNX_EXPECT_MIRROR(Configuration);
    WNX_EXPECT_MIRROR(Friendship);
    WNX_EXPECT_MIRROR(GiftHistory);
    WNX_EXPECT_MIRROR(InboxMessage);
    WNX_EXPECT_MIRROR(InboxMilestone);
    WNX_EXPECT_MIRROR(InboxRule);
    WNX_EXPECT_MIRROR(LeaderboardRecord);
    WNX_EXPECT_MIRROR(LeaderboardUser);
    WNX_EXPECT_MIRROR(MinerMilestone);
    WNX_EXPECT_MIRROR(Miner);
    WNX_EXPECT_MIRROR(Minigame);
    WNX_EXPECT_MIRROR(Nickname);
    WNX_EXPECT_MIRROR(PlanningMinerW);
    WNX_EXPECT_MIRROR(ProcessInboxResponse);
    WNX_EXPECT_MIRROR(RarityCategory);
    WNX_EXPECT_MIRROR(RealBalance);
    WNX_EXPECT_MIRROR(Reward);
    WNX_EXPECT_MIRROR(Role);
    WNX_EXPECT_MIRROR(RootSubscriptionType);
    WNX_EXPECT_MIRROR(RouletteBoost);
    WNX_EXPECT_MIRROR(RouletteRule);
    WNX_EXPECT_MIRROR(ScheduledGame);
    WNX_EXPECT_MIRROR(ServerSettings);
    WNX_EXPECT_MIRROR(Settings);
    WNX_EXPECT_MIRROR(ShopItem);
    WNX_EXPECT_MIRROR(ShopTransaction);
    WNX_EXPECT_MIRROR(SocketEvent);
    WNX_EXPECT_MIRROR(Timer);
    WNX_EXPECT_MIRROR(UserGeo);
    WNX_EXPECT_MIRROR(User);
    WNX_EXPECT_MIRROR(UserStorage);
    WNX_EXPECT_MIRROR(WheelsCategory);
    WNX_EXPECT_MIRROR(WheelsLot);
    WNX_EXPECT_MIRROR(Winner);
#undef WNX_EXPECT_MIRROR
}

} // namespace
} // namespace Lobby::Model::Generated
