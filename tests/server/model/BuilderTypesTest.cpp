// The per-type builders: their metadata tables and the selections the game makes with them.

#include "server/model/QueryBuilders.h"
#include "tests/server/model/GraphQlSyntax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Lobby::Model::Generated;

namespace {

// One expected row for a generated builder. The type is held by the address of its static
// metadata, which lets the table test recognise it when another type's field points to it; entries
// is the length of its field table.
struct TypeCase
{
    const GraphQlBuilderType* type;
    const char* name;
    std::size_t entries;
};

// The numbers count table entries, not selectors: a builder may offer a selector for a field that
// its table lacks, and such a field does not count here. A new builder type needs a row, or fields
// that point to it fail the check against the known types.
const TypeCase kTypes[] = {
    {&ActionTransactionQueryBuilder::BuilderType, "ActionTransactionQueryBuilder", 4},
    {&AdminQueryBuilder::BuilderType, "AdminQueryBuilder", 4},
    {&AuthSystemQueryBuilder::BuilderType, "AuthSystemQueryBuilder", 5},
    {&BalanceQueryBuilder::BuilderType, "BalanceQueryBuilder", 32},
    {&BoosterQueryBuilder::BuilderType, "BoosterQueryBuilder", 6},
    {&ChallengeQueryBuilder::BuilderType, "ChallengeQueryBuilder", 10},
    {&ConfigVersionQueryBuilder::BuilderType, "ConfigVersionQueryBuilder", 4},
    {&ConfigurationQueryBuilder::BuilderType, "ConfigurationQueryBuilder", 7},
    {&FriendshipQueryBuilder::BuilderType, "FriendshipQueryBuilder", 3},
    {&GiftHistoryQueryBuilder::BuilderType, "GiftHistoryQueryBuilder", 4},
    {&InboxMessageQueryBuilder::BuilderType, "InboxMessageQueryBuilder", 5},
    {&InboxMilestoneQueryBuilder::BuilderType, "InboxMilestoneQueryBuilder", 5},
    {&InboxRuleQueryBuilder::BuilderType, "InboxRuleQueryBuilder", 8},
    {&LeaderboardRecordQueryBuilder::BuilderType, "LeaderboardRecordQueryBuilder", 7},
    {&LeaderboardUserQueryBuilder::BuilderType, "LeaderboardUserQueryBuilder", 10},
    {&MinerMilestoneQueryBuilder::BuilderType, "MinerMilestoneQueryBuilder", 3},
    {&MinerQueryBuilder::BuilderType, "MinerQueryBuilder", 10},
    {&MinigameQueryBuilder::BuilderType, "MinigameQueryBuilder", 5},
    {&NicknameQueryBuilder::BuilderType, "NicknameQueryBuilder", 3},
    {&PlanningMinerWQueryBuilder::BuilderType, "PlanningMinerWQueryBuilder", 5},
    {&ProcessInboxResponseQueryBuilder::BuilderType, "ProcessInboxResponseQueryBuilder", 2},
    {&RarityCategoryQueryBuilder::BuilderType, "RarityCategoryQueryBuilder", 3},
    {&RealBalanceQueryBuilder::BuilderType, "RealBalanceQueryBuilder", 3},
    {&RewardQueryBuilder::BuilderType, "RewardQueryBuilder", 6},
    {&RoleQueryBuilder::BuilderType, "RoleQueryBuilder", 4},
    {&RouletteBoostQueryBuilder::BuilderType, "RouletteBoostQueryBuilder", 2},
    {&RouletteRuleQueryBuilder::BuilderType, "RouletteRuleQueryBuilder", 4},
    {&ScheduledGameQueryBuilder::BuilderType, "ScheduledGameQueryBuilder", 3},
    {&ServerSettingsQueryBuilder::BuilderType, "ServerSettingsQueryBuilder", 1},
    {&SettingsQueryBuilder::BuilderType, "SettingsQueryBuilder", 3},
    {&ShopItemQueryBuilder::BuilderType, "ShopItemQueryBuilder", 13},
    {&ShopTransactionQueryBuilder::BuilderType, "ShopTransactionQueryBuilder", 8},
    {&SocketEventQueryBuilder::BuilderType, "SocketEventQueryBuilder", 4},
    {&TimerQueryBuilder::BuilderType, "TimerQueryBuilder", 3},
    {&UserGeoQueryBuilder::BuilderType, "UserGeoQueryBuilder", 2},
    {&UserQueryBuilder::BuilderType, "UserQueryBuilder", 20},
    {&UserStorageQueryBuilder::BuilderType, "UserStorageQueryBuilder", 1},
    {&WheelsCategoryQueryBuilder::BuilderType, "WheelsCategoryQueryBuilder", 3},
    {&WheelsLotQueryBuilder::BuilderType, "WheelsLotQueryBuilder", 8},
    {&WinnerQueryBuilder::BuilderType, "WinnerQueryBuilder", 5},
};

// Compact text is used nearly throughout, since these tests are about which fields are selected
// and in what order, not about layout.
std::string None(const GraphQlQueryBuilder& builder)
{
    return builder.Build(Formatting::None, 2);
}

// The complete balance selection, 32 fields like the entry count in kTypes. It brings its own
// braces, so it can follow a field name directly. As a plain character pointer it needs a
// std::string on the left of the first plus.
const char* kBalance = "{citySmashNukeBlast0,citySmashNukeBlast1,citySmashPierce0,citySmashPierce1,citySmashSplit0,"
                       "citySmashSplit1,citySmashStoneSkin0,citySmashStoneSkin1,cutTimer,friendGift,spin,ticket,"
                       "trainingTicket,trayGameGoldenGift0,trayGameGoldenGift1,trayGameInvulnerability0,"
                       "trayGameInvulnerability1,trayGameLongTale0,trayGameLongTale1,trayGamePowerWave0,"
                       "trayGamePowerWave1,trommelGameDoubleScore0,trommelGameDoubleScore1,trommelGameDoubleStream0,"
                       "trommelGameDoubleStream1,trommelGameForceWave0,trommelGameForceWave1,trommelGameTimeSlow0,"
                       "trommelGameTimeSlow1,universalDoubleScore,universalInvulnerability,universalTimeSlow}";

}  // namespace

TEST(BuilderTypes, MetadataTables)
{
    // Guards the table itself, so that a dropped row is noticed and not silently left untested.
    EXPECT_EQ(std::size(kTypes), 40u);
    // The set has to be complete before the checks start, because a field may point to a type
    // whose row comes later.
    std::set<const GraphQlBuilderType*> known;
    for (const auto& c : kTypes)
        known.insert(c.type);
    for (const auto& c : kTypes)
    {
        SCOPED_TRACE(c.name);
        // The type's name goes through a comparison of contents with the literal of the row, not
        // of addresses.
        EXPECT_EQ(c.type->Name, c.name);
        // None of these types carries an operation prefix; they describe selections below a root.
        EXPECT_TRUE(c.type->Prefix.empty());
        // Fatal on purpose of its macro: a wrong length ends the whole test here, so the rows
        // after it are not checked in that run.
        ASSERT_EQ(c.type->Fields.size(), c.entries);
        for (std::size_t i = 0; i < c.type->Fields.size(); ++i)
        {
            const auto& field = c.type->Fields[i];
            if (i > 0)
            {
                // The comparison is strict, so it also rules out the same name twice. It goes by
                // character code and treats a prefix as smaller: balance comes before balanceId.
                EXPECT_LT(c.type->Fields[i - 1].Name, field.Name);  // ordinal order
            }
            // The rule runs one way. A field with a builder type must be complex, but a complex
            // field may have none, like the user's extra, which is then selected by its bare name.
            if (field.QueryBuilderType)
            {
                EXPECT_TRUE(field.IsComplex) << field.Name;
                EXPECT_TRUE(known.count(field.QueryBuilderType)) << field.Name;
            }
        }
        // A fresh builder of the type selects every field as valid GraphQL, cycles included.
        GraphQlQueryBuilder builder(*c.type);
        // The plain base class is enough here: it takes its fields from the metadata alone,
        // without the generated selectors.
        builder.IncludeAllFields();
        // A type's selection cannot stand as an operation of its own fields, so it is hung below a
        // made-up field x. For the timer type this gives query{x{finishAt,id,type}}.
        const auto text = "query{x" + builder.Build(Formatting::None, 2) + "}";
        const auto parsed = GraphQlSyntax::Parse(text);
        EXPECT_TRUE(parsed.document) << parsed.error << "\n" << text;
    }
}

TEST(BuilderTypes, WithAllFields)
{
    // The text is rendered while the case is being built, so the builder temporaries may go at the
    // end of the initializer.
    struct Case
    {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Fields with a builder type are expanded in place, the rest stand as bare names. The name
    // alone does not decide it: rewards is expanded in an inbox milestone but stays bare in a shop
    // item. In the auth-system case the user shows 19 of its 20 table entries; the remaining one
    // would lead back to the type being expanded and is left out.
    const Case cases[] = {
        {"scheduled game", None(ScheduledGameQueryBuilder().WithAllFields()),
         "{id,minigame{description,enabled,id,key,name},scheduledDate}"},
        {"configuration", None(ConfigurationQueryBuilder().WithAllFields()),
         "{boosters{boosterName,enabled,id,minigameKey,name,tier},id,name,rarityCategories{count,name,type},"
         "rouletteBoosts{rouletteType,weight},wheelsCategories{count,name,type},"
         "wheelsLots{category,count,id,material,rarityCategory,type,uniqueKey,weight}}"},
        {"reward", None(RewardQueryBuilder().WithAllFields()),
         std::string("{balance") + kBalance + ",id,source,sourceData,status,type}"},
        {"inbox message", None(InboxMessageQueryBuilder().WithAllFields()), "{data,id,name,status,uniqKey}"},
        {"inbox milestone", None(InboxMilestoneQueryBuilder().WithAllFields()),
         std::string("{boundType,boundValue,bounds,name,rewards") + kBalance + "}"},
        {"challenge", None(ChallengeQueryBuilder().WithAllFields()),
         std::string("{duration,enabled,id,inboxMilestones{boundType,boundValue,bounds,name,rewards") + kBalance +
             "},leaderboard{avatar,cursors,extra,id,maxPoints,nickname,position,shift,totalPoints,wonAt},"
             "scoredField,startPoint,type,utcOffset,winRateLimit}"},
        {"process inbox response", None(ProcessInboxResponseQueryBuilder().WithAllFields()),
         std::string("{inboxMessages{data,id,name,status,uniqKey},rewards{balance") + kBalance +
             ",id,source,sourceData,status,type}}"},
        {"shop item", None(ShopItemQueryBuilder().WithAllFields()),
         "{androidId,category,cost,enabled,id,imagePath,iosId,name,priority,rewards,sorting,type,visualStyling}"},
        {"action transaction", None(ActionTransactionQueryBuilder().WithAllFields()), "{extra,hash,resource,status}"},
        {"nickname", None(NicknameQueryBuilder().WithAllFields()), "{availableSince,id,value}"},
        {"auth system, whose user is not expanded again", None(AuthSystemQueryBuilder().WithAllFields()),
         std::string("{externalId,firebaseId,id,type,user{accessKey,avatar,balance") + kBalance +
             ",balanceId,challengeInfo{challengeId,id,minigame{description,enabled,id,key,name},periodKey,playedAt,"
             "points,userId},configurationId,email,extra,id,insertedAt,lastVisitAt,locale,nextTimerAt,nickname,"
             "online,purchasesCount,shopTransactions{data,hasBonus,hash,id,platform,shopItem{androidId,category,cost,"
             "enabled,id,imagePath,iosId,name,priority,rewards,sorting,type,visualStyling},status,userId},"
             "timezoneOffset,updatedAt}}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(BuilderTypes, WithAllScalarFields)
{
    // 15 of the user's 20 entries remain. Besides the fields with sub-selections, extra is gone
    // too: being complex is what excludes a field, whether or not it has a builder type.
    EXPECT_EQ(None(UserQueryBuilder().WithAllScalarFields()),
              "{accessKey,avatar,balanceId,configurationId,email,id,insertedAt,lastVisitAt,locale,nextTimerAt,"
              "nickname,online,purchasesCount,timezoneOffset,updatedAt}");
    // The one table entry of this type is complex, so the scalar selection comes out empty. The
    // builder is kept in a variable because three checks look at the same selection.
    UserStorageQueryBuilder storage;
    storage.WithAllScalarFields();
    EXPECT_EQ(storage.CountCriteria(), 0);
    EXPECT_EQ(None(storage), "{}");
    // Without fields the indented form has just the two braces on separate lines, with no empty
    // line between them.
    EXPECT_EQ(storage.Build(Formatting::Indented, 2), " {\n}");
    // Seven of ten entries remain; inboxMilestones, leaderboard and startPoint are complex.
    EXPECT_EQ(None(ChallengeQueryBuilder().WithAllScalarFields()),
              "{duration,enabled,id,scoredField,type,utcOffset,winRateLimit}");
}

TEST(BuilderTypes, FieldsWithArguments)
{
    // Leaving the version out gives a field without parentheses, so the choice of default stays
    // with the server.
    EXPECT_EQ(None(UserQueryBuilder().WithAvatar()), "{avatar}");
    // The enumerator's name in C++ and the word sent differ: Thumb goes out as THUMB, without
    // quotes.
    EXPECT_EQ(None(UserQueryBuilder().WithAvatar(AvatarVersions::Thumb)), "{avatar(version:THUMB)}");
    EXPECT_EQ(None(UserQueryBuilder().WithAvatar(AvatarVersions::Original)), "{avatar(version:ORIGINAL)}");

    // A fresh sub-builder for each use. Sub-builders are shared by reference, so a single one
    // would tie the selections of these cases together.
    const auto users = [] { return LeaderboardUserQueryBuilder().WithId(); };
    // The period has to be passed even when there is none; an absent one vanishes from the text
    // together with the parentheses.
    EXPECT_EQ(None(ChallengeQueryBuilder().WithLeaderboard(users(), std::nullopt)), "{leaderboard{id}}");
    // The order in the text is set by the selector, not by the call: the period is passed first,
    // but minigameKey is written before periodKey.
    EXPECT_EQ(None(ChallengeQueryBuilder().WithLeaderboard(users(), "2024-05", "trayGame")),
              "{leaderboard(minigameKey:\"trayGame\",periodKey:\"2024-05\"){id}}");

    // The members are set in one order and could be set in another, since the rendered order comes
    // from the object's property list: down, label, type, up, valueType.
    Sector sector;
    sector.Down = 25;
    sector.Up = 25;
    sector.Label = "current-user";
    sector.Type = SectorTypes::Current;
    sector.ValueType = ValueTypes::Position;
    Section section;
    section.Name = "top";
    // Zero is set deliberately: as a property of an input object it is sent as count:0, whereas a
    // plain int argument of 0 would be dropped.
    section.Count = 0;
    // The full argument list. The absent minigame key leaves no gap, the date-time is sent as a
    // quoted text, and the two lists hold input objects whose enum members appear as bare words.
    EXPECT_EQ(
        None(ChallengeQueryBuilder().WithLeaderboard(users(), "p", std::nullopt,
                                                     *DateTime::FromParts(2024, 4, 30, 23, 59, 59),
                                                     std::vector<Section>{section}, std::vector<Sector>{sector})),
        "{leaderboard(periodKey:\"p\",previousPeriodAt:\"2024-04-30T23:59:59Z\",sections:[{count:0,name:\"top\"}],"
        "sectors:[{down:25,label:\"current-user\",type:CURRENT,up:25,valueType:POSITION}]){id}}");
    // An empty list is not the same as an absent one: sections and sectors go out as [], while the
    // two absent arguments before them disappear.
    EXPECT_EQ(None(ChallengeQueryBuilder().WithLeaderboard(users(), "p", std::nullopt, std::nullopt,
                                                           std::vector<Section>{}, std::vector<Sector>{})),
              "{leaderboard(periodKey:\"p\",sections:[],sectors:[]){id}}");
}

TEST(BuilderTypes, SelectionsTheGameMakes)
{
    // The friend list: an empty friend selection drops the field (its comma stays, and is
    // insignificant in GraphQL).
    EXPECT_EQ(None(FriendshipQueryBuilder().WithFriend(UserQueryBuilder()).WithNextGiftTime().WithProvider()),
              "{,nextGiftTime,provider}");
    // With fields in the friend selection the same chain renders it in first place, and the lone
    // leading comma is gone.
    EXPECT_EQ(None(FriendshipQueryBuilder()
                       .WithFriend(UserQueryBuilder().WithId().WithNickname())
                       .WithNextGiftTime()
                       .WithProvider()),
              "{friend{id,nickname},nextGiftTime,provider}");
    // Account binding.
    EXPECT_EQ(None(AuthSystemQueryBuilder().WithExternalId().WithUser(UserQueryBuilder().WithAccessKey())),
              "{externalId,user{accessKey}}");
    // Fields without a table entry still have their selectors.
    EXPECT_EQ(None(UserQueryBuilder()
                       .WithGeo(UserGeoQueryBuilder().WithCountryCode())
                       .WithFriendships(FriendshipQueryBuilder().WithProvider())),
              "{geo{countryCode},friendships{provider}}");
    // These three fields are not among the seven that WithAllFields selects for a configuration,
    // so they have to be asked for by name. They appear in the order of the calls, not in
    // alphabetical order.
    EXPECT_EQ(None(ConfigurationQueryBuilder().WithUsersCount().WithInitialData().WithConfigVersions(
                  ConfigVersionQueryBuilder().WithName())),
              "{usersCount,initialData,configVersions{name}}");
    // The same field twice keeps one entry with the later selection, in the first position.
    EXPECT_EQ(None(UserQueryBuilder()
                       .WithBalance(BalanceQueryBuilder().WithTicket())
                       .WithId()
                       .WithBalance(BalanceQueryBuilder().WithSpin())),
              "{balance{spin},id}");
}
