// The root operation catalogue: every one of the 117 operations of the three root builders
// has its name, its kind and its metadata entry, and renders with representative arguments as
// valid GraphQL whose compact and indented forms mean the same.

#include "server/model/RootQueryBuilders.h"
#include "tests/server/model/CatalogueCases.h"
#include "tests/server/model/GraphQlSyntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Lobby::Model::Generated;
using namespace CatalogueCases;

namespace {

// Returns a view of the builder's static table. The order of its entries matters to the first
// test, which matches them with the catalogue by position.
std::span<const FieldMetadata> TableOf(Kind kind)
{
    switch (kind)
    {
    case Kind::Query: return RootQueryTypeQueryBuilder::AllFieldMetadata;
    case Kind::Mutation: return RootMutationTypeQueryBuilder::AllFieldMetadata;
    case Kind::Subscription: return RootSubscriptionTypeQueryBuilder::AllFieldMetadata;
    }
    // Reached only by a value outside the three kinds. The empty table then fails the caller's
    // index check before anything is read from it.
    return {};
}

// Gives the operation word for each kind, including "query", for which the builder's own prefix is
// empty.
const char* Keyword(Kind kind)
{
    switch (kind)
    {
    case Kind::Query: return "query";
    case Kind::Mutation: return "mutation";
    case Kind::Subscription: return "subscription";
    }
    return "";
}

}  // namespace

// Matches the catalogue with the metadata tables by position. Operations of one kind must
// therefore stand in kOperations in the order of their table, though the kinds themselves may be
// interleaved.
TEST(Catalogue, EveryOperationHasItsNameKindAndMetadataEntry)
{
    std::map<Kind, std::size_t> position;
    for (const auto& op : kOperations)
    {
        SCOPED_TRACE(op.name);
        const auto table = TableOf(op.kind);
        // The map starts a kind at 0 on first use, and the increment comes after the read: the
        // first mutation gets index 0, the second index 1, whatever queries stand between them.
        const std::size_t index = position[op.kind]++;
        // Has to stop the test, since the next lines read table[index].
        ASSERT_LT(index, table.size());
        EXPECT_EQ(table[index].Name, op.name);
        EXPECT_EQ(table[index].IsComplex, op.isComplex);
        // An operation without a nested builder is compared as an empty name, which is what its
        // catalogue case must carry.
        const std::string_view builder = table[index].QueryBuilderType ? table[index].QueryBuilderType->Name : "";
        EXPECT_EQ(builder, op.builderType);
    }
    // The index check above only notices a catalogue that is longer than a table. Fixing the
    // number on both sides also catches an operation missing from the catalogue. The three counts
    // add up: 47 + 62 + 8 = 117.
    EXPECT_EQ(position[Kind::Query], 47u);
    EXPECT_EQ(position[Kind::Mutation], 62u);
    EXPECT_EQ(position[Kind::Subscription], 8u);
    EXPECT_EQ(std::size(kOperations), 117u);
    EXPECT_EQ(RootQueryTypeQueryBuilder::AllFieldMetadata.size(), 47u);
    EXPECT_EQ(RootMutationTypeQueryBuilder::AllFieldMetadata.size(), 62u);
    EXPECT_EQ(RootSubscriptionTypeQueryBuilder::AllFieldMetadata.size(), 8u);
}

// Checks each operation's compact text against the catalogue's literal, then parses both forms and
// compares their meaning. The indented text has no literal here; it is held to the compact one
// through the canonical form.
TEST(Catalogue, EveryOperationRendersAsValidGraphQl)
{
    for (const auto& op : kOperations)
    {
        SCOPED_TRACE(op.name);
        const Rendering r = op.render();
        EXPECT_EQ(r.none, op.none);
        EXPECT_EQ(r.firstCriteria, op.name);
        EXPECT_EQ(r.count, 1);
        // A query reports an empty prefix, so the keyword of that kind cannot be compared with it
        // directly.
        EXPECT_EQ(r.prefix, op.kind == Kind::Query ? "" : Keyword(op.kind));

        // What the transport and the socket send: "query "/"mutation " before the indented
        // text, "subscription" directly before the compact text.
        const auto compact = GraphQlSyntax::Parse(Keyword(op.kind) + r.none);
        // The explicit std::string is needed because two C strings cannot be joined with +.
        const auto indented = GraphQlSyntax::Parse(std::string(Keyword(op.kind)) + " " + r.indented);
        // Both documents are dereferenced below, so a parse failure must end the test; the message
        // shows the parser's error and the text it was given.
        ASSERT_TRUE(compact.document) << compact.error << "\n" << r.none;
        ASSERT_TRUE(indented.document) << indented.error << "\n" << r.indented;
        EXPECT_EQ(compact.document->operation, Keyword(op.kind));
        ASSERT_EQ(compact.document->selections.size(), 1u);
        EXPECT_EQ(compact.document->selections[0].name, op.name);
        // The raw texts differ in line breaks, spaces and commas, so they are compared only after
        // being brought to one canonical form.
        EXPECT_EQ(GraphQlSyntax::Canonical(*compact.document), GraphQlSyntax::Canonical(*indented.document));

        // Arguments stand in alphabetical order.
        const auto& args = compact.document->selections[0].arguments;
        // Starting at 1 leaves operations with no argument or a single one without a comparison.
        // The comparison is strict, so a repeated argument name fails as well as a misplaced one.
        for (std::size_t i = 1; i < args.size(); ++i)
            EXPECT_LT(args[i - 1].first, args[i].first);
    }
}

// Fixes the exact text, including spacing that the parser would ignore. The odd-looking blanks in
// the indented literals are part of the expectation: a query starts with a space, a mutation does
// not, and a nested selection has two spaces before its brace.
TEST(Catalogue, WorkedExamples)
{
    const auto timers =
        Rendered(RootQueryTypeQueryBuilder().WithTimers(TimerQueryBuilder().WithAllFields()).WithCurrentTime());
    EXPECT_EQ(timers.none, "{timers{finishAt,id,type},currentTime}");
    EXPECT_EQ(timers.indented, " {\n  timers  {\n    finishAt\n    id\n    type\n  }\n  currentTime\n}");

    const auto collect = Rendered(
        RootMutationTypeQueryBuilder().WithCollectTimer(TimerQueryBuilder().WithAllFields(), TimerType::Ticket));
    EXPECT_EQ(collect.none, "{collectTimer(type:TICKET){finishAt,id,type}}");
    EXPECT_EQ(collect.indented, "{\n  collectTimer (type: TICKET)  {\n    finishAt\n    id\n    type\n  }\n}");

    // A single call adds two selections of the same field, told apart by the aliases adsLots and
    // premiumLots. In the indented form an aliased line starts at the margin instead of being
    // indented.
    const auto lots = Rendered(RootQueryTypeQueryBuilder().WithAllRouletteLots(WheelsLotQueryBuilder().WithId()));
    EXPECT_EQ(lots.none, "{adsLots:rouletteLots(type:\"ads\"){id},premiumLots:rouletteLots(type:\"premium\"){id}}");
    EXPECT_EQ(lots.indented, " {\nadsLots:  rouletteLots (type: \"ads\")  {\n    id\n  }\n"
                             "premiumLots:  rouletteLots (type: \"premium\")  {\n    id\n  }\n}");
    // The first criterion is reported by its alias, not by the field name rouletteLots.
    EXPECT_EQ(lots.firstCriteria, "adsLots");

    // Only the property that was set appears in the input object. An object argument is also
    // spaced differently from an enum or text argument: no blank before the parenthesis, and one
    // after it.
    const auto reduce = Rendered(RootMutationTypeQueryBuilder().WithReduceBalance(OneTicket()));
    EXPECT_EQ(reduce.none, "{reduceBalance(extra:{ticket:1})}");
    EXPECT_EQ(reduce.indented, "{\n  reduceBalance(extra: {\n      ticket: 1\n    }) \n}");

    // Selecting all fields descends into nested objects, here from the socket event into its
    // reward and timer, and from the reward into its balance.
    const auto reward =
        Rendered(RootSubscriptionTypeQueryBuilder().WithNewReward(SocketEventQueryBuilder().WithAllFields()));
    EXPECT_EQ(reward.none,
              "{newReward{data,eventUuid,reward{balance{citySmashNukeBlast0,citySmashNukeBlast1,citySmashPierce0,"
              "citySmashPierce1,citySmashSplit0,citySmashSplit1,citySmashStoneSkin0,citySmashStoneSkin1,cutTimer,"
              "friendGift,spin,ticket,trainingTicket,trayGameGoldenGift0,trayGameGoldenGift1,trayGameInvulnerability0,"
              "trayGameInvulnerability1,trayGameLongTale0,trayGameLongTale1,trayGamePowerWave0,trayGamePowerWave1,"
              "trommelGameDoubleScore0,trommelGameDoubleScore1,trommelGameDoubleStream0,trommelGameDoubleStream1,"
              "trommelGameForceWave0,trommelGameForceWave1,trommelGameTimeSlow0,trommelGameTimeSlow1,"
              "universalDoubleScore,universalInvulnerability,universalTimeSlow},id,source,sourceData,status,type},"
              "timer{finishAt,id,type}}}");
    EXPECT_EQ(reward.firstCriteria, "newReward");
    EXPECT_TRUE(GraphQlSyntax::Parse("subscription" + reward.none).document);
}

// Fixes which arguments are written and which are left out. An absent optional disappears without
// an error even where the case calls it required, so the rendered text alone does not show that
// something is missing. A text argument that itself holds JSON is escaped once more: a quote
// becomes \" and an existing \" becomes \\\".
TEST(Catalogue, ArgumentEdgeCases)
{
    struct Case
    {
        const char* name;
        Rendering rendering;
        std::string none;
    };
    // The two lambdas give each case a fresh builder, so no selection is shared between cases.
    const auto challenge = [] { return ChallengeQueryBuilder().WithId(); };
    const auto reward = [] { return RewardQueryBuilder().WithId(); };
    // Zero is treated differently by argument. A configuration or reward id of 0 is left out,
    // while -1 is written, both for configId and for maxUses. For enumerations the number does not
    // decide: ANDROID and FRIEND_GIFT are both 0 and are written, whereas 9, which names no
    // TimerType member, is left out.
    const Case cases[] = {
        {"updateRecord without a play time",
         Rendered(RootMutationTypeQueryBuilder().WithUpdateRecord(challenge(), "h", "iv", "k", "p")),
         "{updateRecord(hash:\"h\",initializationVector:\"iv\",minigameKey:\"k\",points:\"p\"){id}}"},
        {"updateRecord with a required text absent",
         Rendered(RootMutationTypeQueryBuilder().WithUpdateRecord(challenge(), std::nullopt, "iv", "k", "p", kDate)),
         "{updateRecord(initializationVector:\"iv\",minigameKey:\"k\",playedAt:\"2024-01-02T03:04:05Z\",points:\"p\"){"
         "id}}"},
        {"login with configuration -1",
         Rendered(RootMutationTypeQueryBuilder().WithLogin(UserQueryBuilder().WithAccessKey().WithId(),
                                                           R"({"id":"dev\"1"})", -1)),
         R"({login(configId:-1,device:"{\"id\":\"dev\\\"1\"}"){accessKey,id}})"},
        {"login with configuration 0",
         Rendered(RootMutationTypeQueryBuilder().WithLogin(UserQueryBuilder().WithId(), "{}", 0)),
         "{login(device:\"{}\"){id}}"},
        {"spinRoulette without arguments",
         Rendered(RootMutationTypeQueryBuilder().WithSpinRoulette(WheelsLotQueryBuilder().WithId())),
         "{spinRoulette{id}}"},
        {"spinRoulette with lots",
         Rendered(RootMutationTypeQueryBuilder().WithSpinRoulette(WheelsLotQueryBuilder().WithId(), std::nullopt, "h",
                                                                  std::vector<std::int32_t>{3, 4})),
         "{spinRoulette(hash:\"h\",lotIds:[3,4]){id}}"},
        {"buyShopItem on the first platform",
         Rendered(RootMutationTypeQueryBuilder().WithBuyShopItem(reward(), PlatformType::Android)),
         "{buyShopItem(platform:ANDROID){id}}"},
        {"useSmartLink with only its texts", Rendered(RootMutationTypeQueryBuilder().WithUseSmartLink("c", "u")),
         "{useSmartLink(channelId:\"c\",uniqKey:\"u\")}"},
        {"useSmartLink as sent without a reward",
         Rendered(RootMutationTypeQueryBuilder().WithUseSmartLink("c", "u", DateTime::MaxValue(), -1)),
         "{useSmartLink(channelId:\"c\",expirationDateTime:\"9999-12-31T23:59:59Z\",maxUses:-1,uniqKey:\"u\")}"},
        {"collectReward with id 0", Rendered(RootMutationTypeQueryBuilder().WithCollectReward(reward(), 0)),
         "{collectReward{id}}"},
        {"collectTimer with the enumeration's first member",
         Rendered(RootMutationTypeQueryBuilder().WithCollectTimer(TimerQueryBuilder().WithId(), TimerType::FriendGift)),
         "{collectTimer(type:FRIEND_GIFT){id}}"},
        {"an undeclared enumeration value is left out",
         Rendered(
             RootMutationTypeQueryBuilder().WithCollectTimer(TimerQueryBuilder().WithId(), static_cast<TimerType>(9))),
         "{collectTimer{id}}"},
        {"socialConnect with extra data",
         Rendered(RootMutationTypeQueryBuilder().WithSocialConnect(
             AuthSystemQueryBuilder().WithExternalId().WithUser(UserQueryBuilder().WithAccessKey()),
             [] {
                 // The timestamp is never assigned here and still appears as timestamp:0, whereas
                 // unset properties of UpdateUserParams in the last case do not appear.
                 ExtraParams extra;
                 extra.PlayerId = "p1";
                 extra.Token = "t\"k";
                 return extra;
             }(),
             SystemTypes::SocialSdk)),
         R"({socialConnect(extra:{playerId:"p1",timestamp:0,token:"t\"k"},type:SOCIAL_SDK){externalId,user{accessKey}}})"},
        {"addFriends",
         Rendered(RootMutationTypeQueryBuilder().WithAddFriends(std::vector<std::string>{"1", "2"},
                                                                FriendshipsProviderTypes::Facebook)),
         "{addFriends(ids:[\"1\",\"2\"],provider:FACEBOOK)}"},
        {"updateUser with one property",
         Rendered(RootMutationTypeQueryBuilder().WithUpdateUser(UserQueryBuilder().WithTimezoneOffset(), std::nullopt,
                                                                [] {
                                                                    UpdateUserParams user;
                                                                    // 55 units with one decimal place make 5.5, which is
                                                                    // written as a plain number without quotes.
                                                                    user.TimezoneOffset = Decimal::FromUnits(55, 1);
                                                                    return user;
                                                                }())),
         "{updateUser(user:{timezoneOffset:5.5}){timezoneOffset}}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.rendering.none, c.none);
        // The pointer from c_str stays valid through the checks, because the rendering lives in
        // the cases array.
        const char* keyword = c.rendering.prefix.empty() ? "query" : c.rendering.prefix.c_str();
        EXPECT_TRUE(GraphQlSyntax::Parse(keyword + c.rendering.none).document);
        EXPECT_TRUE(GraphQlSyntax::Parse(std::string(keyword) + " " + c.rendering.indented).document);
    }
}

// Selections are kept by key, which is the alias if there is one and the field name otherwise. The
// test shows when two calls stand side by side and when the later one replaces the earlier.
TEST(Catalogue, OperationKeysAndReplacement)
{
    RootQueryTypeQueryBuilder lots;
    // The plain selection and the aliased one ask for the same field with the same type "ads", yet
    // both remain, because their keys rouletteLots and adsLots differ.
    lots.WithRouletteLots(WheelsLotQueryBuilder().WithId(), "ads")
        .WithAllRouletteLots(WheelsLotQueryBuilder().WithType());
    // Begin and end come from two separate calls, so both calls have to refer to the same
    // sequence.
    std::vector<std::string> keys(lots.GetEnumerator().begin(), lots.GetEnumerator().end());
    EXPECT_EQ(keys, (std::vector<std::string>{"rouletteLots", "adsLots", "premiumLots"}));

    RootMutationTypeQueryBuilder twice;
    twice.WithCollectReward(RewardQueryBuilder().WithId(), 1)
        .WithCollectTimer(TimerQueryBuilder().WithId(), TimerType::Ticket)
        .WithCollectReward(RewardQueryBuilder().WithSource(), 2);
    // The second collectReward replaces both the argument and the selection of the first: id 2
    // instead of 1, source instead of id. It keeps the first one's place, so it still stands
    // before collectTimer.
    EXPECT_EQ(twice.Build(Formatting::None, 2), "{collectReward(id:2){source},collectTimer(type:TICKET){id}}");
    EXPECT_EQ(twice.FirstCriteria(), "collectReward");
}

// Whoever sends a request has to put the keyword in front, and for a query the empty prefix does
// not supply it.
TEST(Catalogue, RootPrefixes)
{
    EXPECT_EQ(RootQueryTypeQueryBuilder().Prefix(), "");
    EXPECT_EQ(RootMutationTypeQueryBuilder().Prefix(), "mutation");
    EXPECT_EQ(RootSubscriptionTypeQueryBuilder().Prefix(), "subscription");
    // The keyword is never part of the text.
    EXPECT_EQ(RootSubscriptionTypeQueryBuilder()
                  .WithLaunchTimer(SocketEventQueryBuilder().WithEventUuid())
                  .Build(Formatting::Indented, 2),
              "{\n  launchTimer  {\n    eventUuid\n  }\n}");
}
