/*
 * Checks the conversions between the schema enumerations, their member names and their wire names.
 * The typed tests run once per listed enumeration and walk its own Members table, so they prove
 * that the table and the conversion functions agree with each other. They cannot notice a
 * consistent change of a number or wire name, so a second group compares the members with literal
 * values. The last test covers the lenient lookup, which accepts either spelling in any letter
 * case, unlike the strict wire name lookup.
 */
#include "server/model/Enums.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace Lobby::Model::Generated {
namespace {

template <typename E>
class EnumWireNames : public ::testing::Test {};

using SchemaEnums = ::testing::Types<PlatformType, TimerType, SystemTypes, FriendshipsProviderTypes, ProviderTypes,
                                     AvatarVersions, SectorTypes, ValueTypes>;
// An enumeration gets the typed tests only if it stands in SchemaEnums.
TYPED_TEST_SUITE(EnumWireNames, SchemaEnums);

TYPED_TEST(EnumWireNames, EveryMemberRoundTripsThroughItsWireName)
{
    using E = TypeParam;
    std::set<std::string_view> seen;
    for (const auto& member : EnumInfo<E>::Members) {
        const std::string_view wire = ToWireName(member.Value);
        // An empty wire name is how an undeclared value is reported, so for a declared member it
        // ends the test.
        ASSERT_FALSE(wire.empty()) << member.Name;
        // The insertion reports false for a name already seen; two members sharing a wire name
        // could not both be read back.
        EXPECT_TRUE(seen.insert(wire).second) << "duplicate wire name " << wire;
        EXPECT_EQ(FromWireName<E>(wire), member.Value) << wire;
        EXPECT_EQ(FromName<E>(member.Name), member.Value) << member.Name;
        EXPECT_EQ(ToName(member.Value), member.Name);
        // Wire names are the schema's upper-case spelling; the lower-case form is not one.
        for (char c : wire) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '_') << wire;
        std::string lower(wire);
        // Shifts only the letters A to Z, so 'T' becomes 't' and the underscore stays: FRIEND_GIFT
        // turns into friend_gift.
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        EXPECT_FALSE(FromWireName<E>(lower).has_value()) << lower;
    }
}

TYPED_TEST(EnumWireNames, UndeclaredValuesAndUnknownNamesGiveNothing)
{
    using E = TypeParam;
    // The member count is the first unused number only while members are numbered from 0 without
    // gaps: TimerType has 0 and 1, so 2 is undeclared.
    const auto undeclared = static_cast<E>(EnumInfo<E>::Members.size());
    EXPECT_TRUE(ToWireName(undeclared).empty());
    EXPECT_TRUE(ToName(undeclared).empty());
    EXPECT_FALSE(FromWireName<E>("").has_value());
    EXPECT_FALSE(FromWireName<E>("NOT_A_MEMBER").has_value());
}

// The numbers and wire names the server expects, member by member.
template <typename E>
std::tuple<int, std::string_view> Wire(E value)
{
    return {static_cast<int>(value), ToWireName(value)};
}

TEST(EnumWireNames, MembersCarryTheSchemaNumbersAndNames)
{
    // Actual is computed from the enumeration, while Number and WireName are written out by hand,
    // so renumbering or renaming a member fails here.
    const struct {
        std::tuple<int, std::string_view> Actual;
        int Number;
        std::string_view WireName;
    } cases[] = {
        {Wire(PlatformType::Android), 0, "ANDROID"},
        {Wire(PlatformType::Editor), 1, "EDITOR"},
        {Wire(PlatformType::Ios), 2, "IOS"},
        {Wire(TimerType::FriendGift), 0, "FRIEND_GIFT"},
        {Wire(TimerType::Ticket), 1, "TICKET"},
        {Wire(SystemTypes::Facebook), 0, "FACEBOOK"},
        {Wire(SystemTypes::GameCenter), 1, "GAME_CENTER"},
        {Wire(SystemTypes::SocialSdk), 2, "SOCIAL_SDK"},
        {Wire(SystemTypes::GooglePlay), 3, "GOOGLE_PLAY"},
        {Wire(FriendshipsProviderTypes::Facebook), 0, "FACEBOOK"},
        {Wire(FriendshipsProviderTypes::SocialSdk), 1, "SOCIAL_SDK"},
        {Wire(ProviderTypes::Facebook), 0, "FACEBOOK"},
        {Wire(ProviderTypes::Google), 1, "GOOGLE"},
        {Wire(ProviderTypes::Twitter), 2, "TWITTER"},
        {Wire(AvatarVersions::Original), 0, "ORIGINAL"},
        {Wire(AvatarVersions::Thumb), 1, "THUMB"},
        {Wire(SectorTypes::Bound), 0, "BOUND"},
        {Wire(SectorTypes::Current), 1, "CURRENT"},
        {Wire(SectorTypes::Friends), 2, "FRIENDS"},
        {Wire(ValueTypes::Percent), 0, "PERCENT"},
        {Wire(ValueTypes::Position), 1, "POSITION"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::get<0>(c.Actual), c.Number) << c.WireName;
        EXPECT_EQ(std::get<1>(c.Actual), c.WireName);
    }
}

TEST(EnumWireNames, RecordTextsMatchNamesAndWireNamesIgnoringCase)
{
    // The whole text has to match. FRIENDGIFT matches the member name and friend_gift the wire
    // name, but a space in place of the underscore, an extra letter or a trailing line break gives
    // no value.
    const struct {
        std::string_view Text;
        std::optional<TimerType> Expected;
    } cases[] = {
        {"ticket", TimerType::Ticket},          {"Ticket", TimerType::Ticket},
        {"TICKET", TimerType::Ticket},          {"friendGift", TimerType::FriendGift},
        {"FriendGift", TimerType::FriendGift},  {"FRIEND_GIFT", TimerType::FriendGift},
        {"friend_gift", TimerType::FriendGift}, {"FRIENDGIFT", TimerType::FriendGift},
        {"friend gift", std::nullopt},          {"tickets", std::nullopt},
        {"", std::nullopt},                     {"ticket\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromAnyNameIgnoringCase<TimerType>(c.Text), c.Expected) << c.Text;
    EXPECT_EQ(FromAnyNameIgnoringCase<SystemTypes>("game_center"), SystemTypes::GameCenter);
    EXPECT_EQ(FromAnyNameIgnoringCase<SystemTypes>("gameCenter"), SystemTypes::GameCenter);
}

// Fails the build instead of a test if ToWireName can no longer be evaluated as a constant
// expression.
static_assert(ToWireName(TimerType::Ticket) == "TICKET", "wire names are usable at compile time");

} // namespace
} // namespace Lobby::Model::Generated
