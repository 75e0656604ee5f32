/*
 * Composes GraphQL selections with one builder type per server object. Each builder has a static
 * field table and a BuilderType made from its name and that table, which its constructor hands to
 * the common base. A With method then names one field: a plain one goes to WithScalarField, one
 * with a sub-selection goes to WithObjectField along with the inner builder. Both give back the
 * concrete builder type, so calls chain, and a query is put together from the inside out. Rows
 * point at other builders' BuilderType, which links the tables into a graph.
 */
#include "server/model/QueryBuilders.h"

namespace Lobby::Model::Generated {

// ---- ActionTransactionQueryBuilder

constinit const std::array<FieldMetadata, 4> ActionTransactionQueryBuilder::AllFieldMetadata{{
    {"extra", true, nullptr},
    {"hash", false, nullptr},
    {"resource", false, nullptr},
    {"status", false, nullptr},
}};
// A row holds the field name, a flag and the BuilderType of the nested builder, if there is one.
// The flag is true on the rows with a nested type, but also on some without, such as "extra" here,
// so a true flag alone does not mean that a sub-selection exists. Test the pointer for that.
constinit const GraphQlBuilderType ActionTransactionQueryBuilder::BuilderType{
    "ActionTransactionQueryBuilder", {}, ActionTransactionQueryBuilder::AllFieldMetadata};

// BuilderType is constinit, so it is filled before any dynamic initialization runs. A builder
// created while another translation unit sets up its globals therefore already gets a complete
// description.
ActionTransactionQueryBuilder::ActionTransactionQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// Although its row carries the true flag, "extra" has no nested type and is requested by name
// alone. GraphQL permits that for custom scalars, whose value may still be a whole JSON structure.
ActionTransactionQueryBuilder& ActionTransactionQueryBuilder::WithExtra()
{
    return WithScalarField("extra");
}

// The literal is the name on the wire and GraphQL names are case-sensitive. It is written twice,
// here and in the table, and the compiler does not compare the two, so a rename has to touch both.
ActionTransactionQueryBuilder& ActionTransactionQueryBuilder::WithHash()
{
    return WithScalarField("hash");
}

ActionTransactionQueryBuilder& ActionTransactionQueryBuilder::WithResource()
{
    return WithScalarField("resource");
}

ActionTransactionQueryBuilder& ActionTransactionQueryBuilder::WithStatus()
{
    return WithScalarField("status");
}

// ---- AdminQueryBuilder

constinit const std::array<FieldMetadata, 4> AdminQueryBuilder::AllFieldMetadata{{
    {"accessKey", false, nullptr},
    {"email", false, nullptr},
    {"id", false, nullptr},
    {"roles", true, &RoleQueryBuilder::BuilderType},
}};
// The "roles" row takes the address of an object defined much further down. Only the address is
// needed, and that is a constant, so the order of the builders in the source does not matter.
constinit const GraphQlBuilderType AdminQueryBuilder::BuilderType{
    "AdminQueryBuilder", {}, AdminQueryBuilder::AllFieldMetadata};

AdminQueryBuilder::AdminQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

AdminQueryBuilder& AdminQueryBuilder::WithAccessKey()
{
    return WithScalarField("accessKey");
}

AdminQueryBuilder& AdminQueryBuilder::WithEmail()
{
    return WithScalarField("email");
}

AdminQueryBuilder& AdminQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// The inner builder is taken by value and moved on, so a temporary built in the call is handed
// over rather than kept by the caller. GraphQL wants at least one sub-field under an object field,
// so select something on it first, for example WithRoles(std::move(roles)) after roles.WithId().
AdminQueryBuilder& AdminQueryBuilder::WithRoles(RoleQueryBuilder roleQueryBuilder)
{
    return WithObjectField("roles", std::move(roleQueryBuilder));
}

// ---- AuthSystemQueryBuilder

constinit const std::array<FieldMetadata, 5> AuthSystemQueryBuilder::AllFieldMetadata{{
    {"externalId", false, nullptr},
    {"firebaseId", false, nullptr},
    {"id", false, nullptr},
    {"type", false, nullptr},
    {"user", true, &UserQueryBuilder::BuilderType},
}};
// The table has five rows while the class has seven With methods: "extra" and "userId" have no
// row. Code that works from the table alone will not come across these two.
constinit const GraphQlBuilderType AuthSystemQueryBuilder::BuilderType{
    "AuthSystemQueryBuilder", {}, AuthSystemQueryBuilder::AllFieldMetadata};

AuthSystemQueryBuilder::AuthSystemQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithExternalId()
{
    return WithScalarField("externalId");
}

// Must be called by name when the value is wanted, since the table does not list "extra" for this
// type. Other builders, such as the one for users, do list a field of the same name.
AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithExtra()
{
    return WithScalarField("extra");
}

AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithFirebaseId()
{
    return WithScalarField("firebaseId");
}

AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithId()
{
    return WithScalarField("id");
}

AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// Users and auth systems can select each other, so both classes take the other by value. A
// declaration with an incomplete parameter type is legal in C++, but this definition needs the
// complete type.
AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithUser(UserQueryBuilder userQueryBuilder)
{
    return WithObjectField("user", std::move(userQueryBuilder));
}

// Asks for the bare id, without a nested user selection. It is the cheaper choice when nothing
// else of the user is needed, and it too is absent from the table.
AuthSystemQueryBuilder& AuthSystemQueryBuilder::WithUserId()
{
    return WithScalarField("userId");
}

// ---- BalanceQueryBuilder

constinit const std::array<FieldMetadata, 32> BalanceQueryBuilder::AllFieldMetadata{{
    {"citySmashNukeBlast0", false, nullptr},
    {"citySmashNukeBlast1", false, nullptr},
    {"citySmashPierce0", false, nullptr},
    {"citySmashPierce1", false, nullptr},
    {"citySmashSplit0", false, nullptr},
    {"citySmashSplit1", false, nullptr},
    {"citySmashStoneSkin0", false, nullptr},
    {"citySmashStoneSkin1", false, nullptr},
    {"cutTimer", false, nullptr},
    {"friendGift", false, nullptr},
    {"spin", false, nullptr},
    {"ticket", false, nullptr},
    {"trainingTicket", false, nullptr},
    {"trayGameGoldenGift0", false, nullptr},
    {"trayGameGoldenGift1", false, nullptr},
    {"trayGameInvulnerability0", false, nullptr},
    {"trayGameInvulnerability1", false, nullptr},
    {"trayGameLongTale0", false, nullptr},
    {"trayGameLongTale1", false, nullptr},
    {"trayGamePowerWave0", false, nullptr},
    {"trayGamePowerWave1", false, nullptr},
    {"trommelGameDoubleScore0", false, nullptr},
    {"trommelGameDoubleScore1", false, nullptr},
    {"trommelGameDoubleStream0", false, nullptr},
    {"trommelGameDoubleStream1", false, nullptr},
    {"trommelGameForceWave0", false, nullptr},
    {"trommelGameForceWave1", false, nullptr},
    {"trommelGameTimeSlow0", false, nullptr},
    {"trommelGameTimeSlow1", false, nullptr},
    {"universalDoubleScore", false, nullptr},
    {"universalInvulnerability", false, nullptr},
    {"universalTimeSlow", false, nullptr},
}};
// A leaf of the graph: none of its 32 rows points to another builder. 24 of them are 12 pairs of
// names ending in 0 and 1, four pairs each for citySmash, trayGame and trommelGame, and the other
// 8 stand alone. Four tables lead here: those of inbox milestones, real balances, rewards and
// users.
constinit const GraphQlBuilderType BalanceQueryBuilder::BuilderType{
    "BalanceQueryBuilder", {}, BalanceQueryBuilder::AllFieldMetadata};

// As there is no nested type, a balance selection is finished once the wanted names are chosen.
// The same kind of builder serves fields with different names, for instance "balance" on a reward
// and "extra" on a real balance.
BalanceQueryBuilder::BalanceQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The names ending in 0 and 1 are separate fields to GraphQL. Choosing this one does not bring
// citySmashNukeBlast1 along, so a caller that shows both has to call both methods.
BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashNukeBlast0()
{
    return WithScalarField("citySmashNukeBlast0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashNukeBlast1()
{
    return WithScalarField("citySmashNukeBlast1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashPierce0()
{
    return WithScalarField("citySmashPierce0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashPierce1()
{
    return WithScalarField("citySmashPierce1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashSplit0()
{
    return WithScalarField("citySmashSplit0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashSplit1()
{
    return WithScalarField("citySmashSplit1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashStoneSkin0()
{
    return WithScalarField("citySmashStoneSkin0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithCitySmashStoneSkin1()
{
    return WithScalarField("citySmashStoneSkin1");
}

// One of the eight balance fields without a 0 or 1 twin, so a single call covers it.
BalanceQueryBuilder& BalanceQueryBuilder::WithCutTimer()
{
    return WithScalarField("cutTimer");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithFriendGift()
{
    return WithScalarField("friendGift");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithSpin()
{
    return WithScalarField("spin");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTicket()
{
    return WithScalarField("ticket");
}

// Not a variant of "ticket": the two are independent fields, and selecting one leaves the other
// out of the reply.
BalanceQueryBuilder& BalanceQueryBuilder::WithTrainingTicket()
{
    return WithScalarField("trainingTicket");
}

// Adding another field of this kind takes three edits that belong together: the row, the row count
// in the array type and the method. With more rows than the count, the array does not compile.
BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGameGoldenGift0()
{
    return WithScalarField("trayGameGoldenGift0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGameGoldenGift1()
{
    return WithScalarField("trayGameGoldenGift1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGameInvulnerability0()
{
    return WithScalarField("trayGameInvulnerability0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGameInvulnerability1()
{
    return WithScalarField("trayGameInvulnerability1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGameLongTale0()
{
    return WithScalarField("trayGameLongTale0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGameLongTale1()
{
    return WithScalarField("trayGameLongTale1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGamePowerWave0()
{
    return WithScalarField("trayGamePowerWave0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrayGamePowerWave1()
{
    return WithScalarField("trayGamePowerWave1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameDoubleScore0()
{
    return WithScalarField("trommelGameDoubleScore0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameDoubleScore1()
{
    return WithScalarField("trommelGameDoubleScore1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameDoubleStream0()
{
    return WithScalarField("trommelGameDoubleStream0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameDoubleStream1()
{
    return WithScalarField("trommelGameDoubleStream1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameForceWave0()
{
    return WithScalarField("trommelGameForceWave0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameForceWave1()
{
    return WithScalarField("trommelGameForceWave1");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameTimeSlow0()
{
    return WithScalarField("trommelGameTimeSlow0");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithTrommelGameTimeSlow1()
{
    return WithScalarField("trommelGameTimeSlow1");
}

// The three universal fields have no index and no game prefix. They do not stand in for the
// similarly named fields, so "universalDoubleScore" and "trommelGameDoubleScore0" have to be
// requested separately.
BalanceQueryBuilder& BalanceQueryBuilder::WithUniversalDoubleScore()
{
    return WithScalarField("universalDoubleScore");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithUniversalInvulnerability()
{
    return WithScalarField("universalInvulnerability");
}

BalanceQueryBuilder& BalanceQueryBuilder::WithUniversalTimeSlow()
{
    return WithScalarField("universalTimeSlow");
}

// ---- BoosterQueryBuilder

constinit const std::array<FieldMetadata, 6> BoosterQueryBuilder::AllFieldMetadata{{
    {"boosterName", false, nullptr},
    {"enabled", false, nullptr},
    {"id", false, nullptr},
    {"minigameKey", false, nullptr},
    {"name", false, nullptr},
    {"tier", false, nullptr},
}};
// A flat type with six plain fields. It is reached from the "boosters" row of the configuration
// table.
constinit const GraphQlBuilderType BoosterQueryBuilder::BuilderType{
    "BoosterQueryBuilder", {}, BoosterQueryBuilder::AllFieldMetadata};

BoosterQueryBuilder::BoosterQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// "boosterName" and "name" are two fields of the same object. Both have to be selected if both are
// read, as neither is an alias of the other.
BoosterQueryBuilder& BoosterQueryBuilder::WithBoosterName()
{
    return WithScalarField("boosterName");
}

BoosterQueryBuilder& BoosterQueryBuilder::WithEnabled()
{
    return WithScalarField("enabled");
}

BoosterQueryBuilder& BoosterQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// Brings the key as a plain value. There is no nested minigame selection on this type, unlike on
// leaderboard records and scheduled games.
BoosterQueryBuilder& BoosterQueryBuilder::WithMinigameKey()
{
    return WithScalarField("minigameKey");
}

BoosterQueryBuilder& BoosterQueryBuilder::WithName()
{
    return WithScalarField("name");
}

BoosterQueryBuilder& BoosterQueryBuilder::WithTier()
{
    return WithScalarField("tier");
}

// ---- ChallengeQueryBuilder

constinit const std::array<FieldMetadata, 10> ChallengeQueryBuilder::AllFieldMetadata{{
    {"duration", false, nullptr},
    {"enabled", false, nullptr},
    {"id", false, nullptr},
    {"inboxMilestones", true, &InboxMilestoneQueryBuilder::BuilderType},
    {"leaderboard", true, &LeaderboardUserQueryBuilder::BuilderType},
    {"scoredField", false, nullptr},
    {"startPoint", true, nullptr},
    {"type", false, nullptr},
    {"utcOffset", false, nullptr},
    {"winRateLimit", false, nullptr},
}};
// Two rows lead on to other builders, and "startPoint" has the true flag without a nested type.
// Following "inboxMilestones" and then its "rewards" row ends at the balance table, so a full
// challenge selection is three builders deep.
constinit const GraphQlBuilderType ChallengeQueryBuilder::BuilderType{
    "ChallengeQueryBuilder", {}, ChallengeQueryBuilder::AllFieldMetadata};

ChallengeQueryBuilder::ChallengeQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

ChallengeQueryBuilder& ChallengeQueryBuilder::WithDuration()
{
    return WithScalarField("duration");
}

ChallengeQueryBuilder& ChallengeQueryBuilder::WithEnabled()
{
    return WithScalarField("enabled");
}

ChallengeQueryBuilder& ChallengeQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// Fill the milestone builder before this call, including its rewards if they are wanted. The
// balance builder goes into the milestone builder and that one goes in here.
ChallengeQueryBuilder& ChallengeQueryBuilder::WithInboxMilestones(InboxMilestoneQueryBuilder inboxMilestoneQueryBuilder)
{
    return WithObjectField("inboxMilestones", std::move(inboxMilestoneQueryBuilder));
}

// The one nested selection here that takes arguments. periodKey and minigameKey are neighbours of
// the same type, so swapping them still compiles: WithLeaderboard(users, "p1", "g1") sends p1 as
// the period key and g1 as the minigame key. When inserting a parameter, check the callers that
// pass by position.
ChallengeQueryBuilder& ChallengeQueryBuilder::WithLeaderboard(LeaderboardUserQueryBuilder leaderboardUserQueryBuilder,
                                                              std::optional<std::string> periodKey,
                                                              std::optional<std::string> minigameKey,
                                                              std::optional<DateTime> previousPeriodAt,
                                                              std::optional<std::vector<Section>> sections,
                                                              std::optional<std::vector<Sector>> sectors)
{
    GraphQlArguments args;
    // The arguments are added in alphabetical order, not in the order of the parameters. GraphQL
    // matches arguments by name, so this has no effect on the meaning.
    args.AddIfSet("minigameKey", std::move(minigameKey));
    // periodKey is an optional like the rest, yet it is handed to Add while the other four go
    // through AddIfSet. An unset period key therefore takes a different path from, say, an unset
    // minigame key. Keep the distinction when editing the list.
    args.Add("periodKey", std::move(periodKey));
    args.AddIfSet("previousPeriodAt", std::move(previousPeriodAt));
    args.AddIfSet("sections", std::move(sections));
    args.AddIfSet("sectors", std::move(sectors));
    // args is moved from here, so anything added to it after this point would not reach the query.
    return WithObjectField("leaderboard", std::move(leaderboardUserQueryBuilder), std::move(args));
}

ChallengeQueryBuilder& ChallengeQueryBuilder::WithScoredField()
{
    return WithScalarField("scoredField");
}

// Takes no inner builder, because the row has the true flag but no nested type. The value comes
// back in whatever form the server gives it.
ChallengeQueryBuilder& ChallengeQueryBuilder::WithStartPoint()
{
    return WithScalarField("startPoint");
}

ChallengeQueryBuilder& ChallengeQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// The server settings have a "utcOffset" of their own. This one belongs to the challenge and is
// selected independently.
ChallengeQueryBuilder& ChallengeQueryBuilder::WithUtcOffset()
{
    return WithScalarField("utcOffset");
}

ChallengeQueryBuilder& ChallengeQueryBuilder::WithWinRateLimit()
{
    return WithScalarField("winRateLimit");
}

// ---- ConfigVersionQueryBuilder

constinit const std::array<FieldMetadata, 4> ConfigVersionQueryBuilder::AllFieldMetadata{{
    {"attachment", false, nullptr},
    {"id", false, nullptr},
    {"name", false, nullptr},
    {"status", false, nullptr},
}};
// No table row points to this type. The way to nest it is WithConfigVersions on the configuration
// builder, which names its field without the help of a row.
constinit const GraphQlBuilderType ConfigVersionQueryBuilder::BuilderType{
    "ConfigVersionQueryBuilder", {}, ConfigVersionQueryBuilder::AllFieldMetadata};

ConfigVersionQueryBuilder::ConfigVersionQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

ConfigVersionQueryBuilder& ConfigVersionQueryBuilder::WithAttachment()
{
    return WithScalarField("attachment");
}

ConfigVersionQueryBuilder& ConfigVersionQueryBuilder::WithId()
{
    return WithScalarField("id");
}

ConfigVersionQueryBuilder& ConfigVersionQueryBuilder::WithName()
{
    return WithScalarField("name");
}

ConfigVersionQueryBuilder& ConfigVersionQueryBuilder::WithStatus()
{
    return WithScalarField("status");
}

// ---- ConfigurationQueryBuilder

constinit const std::array<FieldMetadata, 7> ConfigurationQueryBuilder::AllFieldMetadata{{
    {"boosters", true, &BoosterQueryBuilder::BuilderType},
    {"id", false, nullptr},
    {"name", false, nullptr},
    {"rarityCategories", true, &RarityCategoryQueryBuilder::BuilderType},
    {"rouletteBoosts", true, &RouletteBoostQueryBuilder::BuilderType},
    {"wheelsCategories", true, &WheelsCategoryQueryBuilder::BuilderType},
    {"wheelsLots", true, &WheelsLotQueryBuilder::BuilderType},
}};
// Seven rows stand against ten With methods: "configVersions", "initialData" and "usersCount" are
// not in the table. Of the seven, five lead to nested types, and these five are leaves, so a
// selection made from the table is two levels deep.
constinit const GraphQlBuilderType ConfigurationQueryBuilder::BuilderType{
    "ConfigurationQueryBuilder", {}, ConfigurationQueryBuilder::AllFieldMetadata};

ConfigurationQueryBuilder::ConfigurationQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

ConfigurationQueryBuilder& ConfigurationQueryBuilder::WithBoosters(BoosterQueryBuilder boosterQueryBuilder)
{
    return WithObjectField("boosters", std::move(boosterQueryBuilder));
}

// The field has no row, so nothing that follows the table's pointers gets to the config versions.
// They come into a query through this call.
ConfigurationQueryBuilder&
ConfigurationQueryBuilder::WithConfigVersions(ConfigVersionQueryBuilder configVersionQueryBuilder)
{
    return WithObjectField("configVersions", std::move(configVersionQueryBuilder));
}

ConfigurationQueryBuilder& ConfigurationQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// Goes out as a plain name with no sub-selection. It has no row either, so a caller that needs the
// data has to ask for it here.
ConfigurationQueryBuilder& ConfigurationQueryBuilder::WithInitialData()
{
    return WithScalarField("initialData");
}

ConfigurationQueryBuilder& ConfigurationQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// Takes the rarity builder, not the wheels one. The two have the same three field names but are
// distinct types, which lets the compiler catch a mix-up between this method and
// WithWheelsCategories.
ConfigurationQueryBuilder&
ConfigurationQueryBuilder::WithRarityCategories(RarityCategoryQueryBuilder rarityCategoryQueryBuilder)
{
    return WithObjectField("rarityCategories", std::move(rarityCategoryQueryBuilder));
}

ConfigurationQueryBuilder&
ConfigurationQueryBuilder::WithRouletteBoosts(RouletteBoostQueryBuilder rouletteBoostQueryBuilder)
{
    return WithObjectField("rouletteBoosts", std::move(rouletteBoostQueryBuilder));
}

// Has no row in the table, so a selection drawn from the table comes without this number.
ConfigurationQueryBuilder& ConfigurationQueryBuilder::WithUsersCount()
{
    return WithScalarField("usersCount");
}

ConfigurationQueryBuilder&
ConfigurationQueryBuilder::WithWheelsCategories(WheelsCategoryQueryBuilder wheelsCategoryQueryBuilder)
{
    return WithObjectField("wheelsCategories", std::move(wheelsCategoryQueryBuilder));
}

// The lots carry "category" and "rarityCategory" as plain values. To get the category objects
// themselves, select them on the configuration next to the lots.
ConfigurationQueryBuilder& ConfigurationQueryBuilder::WithWheelsLots(WheelsLotQueryBuilder wheelsLotQueryBuilder)
{
    return WithObjectField("wheelsLots", std::move(wheelsLotQueryBuilder));
}

// ---- FriendshipQueryBuilder

constinit const std::array<FieldMetadata, 3> FriendshipQueryBuilder::AllFieldMetadata{{
    {"friend", true, &UserQueryBuilder::BuilderType},
    {"nextGiftTime", false, nullptr},
    {"provider", false, nullptr},
}};
// The "friend" row leads to the user table, but the user table has no "friendships" row leading
// back. Following pointers from here therefore does not return to this type, although it does meet
// the loop between users and auth systems.
constinit const GraphQlBuilderType FriendshipQueryBuilder::BuilderType{
    "FriendshipQueryBuilder", {}, FriendshipQueryBuilder::AllFieldMetadata};

FriendshipQueryBuilder::FriendshipQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The friend has its own user builder, separate from the one the friendship is nested in. To read
// the id of both, call WithId on each of them; a selection on the outer user does not carry over.
FriendshipQueryBuilder& FriendshipQueryBuilder::WithFriend(UserQueryBuilder userQueryBuilder)
{
    return WithObjectField("friend", std::move(userQueryBuilder));
}

FriendshipQueryBuilder& FriendshipQueryBuilder::WithNextGiftTime()
{
    return WithScalarField("nextGiftTime");
}

FriendshipQueryBuilder& FriendshipQueryBuilder::WithProvider()
{
    return WithScalarField("provider");
}

// ---- GiftHistoryQueryBuilder

constinit const std::array<FieldMetadata, 4> GiftHistoryQueryBuilder::AllFieldMetadata{{
    {"friendId", false, nullptr},
    {"id", false, nullptr},
    {"lockAt", false, nullptr},
    {"userId", false, nullptr},
}};
// Both people appear as bare ids here. There is no nested user selection, so names or avatars have
// to come from another part of the query.
constinit const GraphQlBuilderType GiftHistoryQueryBuilder::BuilderType{
    "GiftHistoryQueryBuilder", {}, GiftHistoryQueryBuilder::AllFieldMetadata};

GiftHistoryQueryBuilder::GiftHistoryQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

GiftHistoryQueryBuilder& GiftHistoryQueryBuilder::WithFriendId()
{
    return WithScalarField("friendId");
}

GiftHistoryQueryBuilder& GiftHistoryQueryBuilder::WithId()
{
    return WithScalarField("id");
}

GiftHistoryQueryBuilder& GiftHistoryQueryBuilder::WithLockAt()
{
    return WithScalarField("lockAt");
}

GiftHistoryQueryBuilder& GiftHistoryQueryBuilder::WithUserId()
{
    return WithScalarField("userId");
}

// ---- InboxMessageQueryBuilder

constinit const std::array<FieldMetadata, 5> InboxMessageQueryBuilder::AllFieldMetadata{{
    {"data", true, nullptr},
    {"id", false, nullptr},
    {"name", false, nullptr},
    {"status", false, nullptr},
    {"uniqKey", false, nullptr},
}};
// Five rows for six methods: "userId" is left out of the table. "data" is the one row with the
// true flag, and like its counterparts elsewhere it has no nested type.
constinit const GraphQlBuilderType InboxMessageQueryBuilder::BuilderType{
    "InboxMessageQueryBuilder", {}, InboxMessageQueryBuilder::AllFieldMetadata};

InboxMessageQueryBuilder::InboxMessageQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The content is requested whole. GraphQL offers no way to choose parts of a field that has no
// sub-selection, so the size of the reply depends on what the server stored.
InboxMessageQueryBuilder& InboxMessageQueryBuilder::WithData()
{
    return WithScalarField("data");
}

InboxMessageQueryBuilder& InboxMessageQueryBuilder::WithId()
{
    return WithScalarField("id");
}

InboxMessageQueryBuilder& InboxMessageQueryBuilder::WithName()
{
    return WithScalarField("name");
}

InboxMessageQueryBuilder& InboxMessageQueryBuilder::WithStatus()
{
    return WithScalarField("status");
}

InboxMessageQueryBuilder& InboxMessageQueryBuilder::WithUniqKey()
{
    return WithScalarField("uniqKey");
}

// Name this field explicitly if the owner of the message matters, because the table does not list
// it.
InboxMessageQueryBuilder& InboxMessageQueryBuilder::WithUserId()
{
    return WithScalarField("userId");
}

// ---- InboxMilestoneQueryBuilder

constinit const std::array<FieldMetadata, 5> InboxMilestoneQueryBuilder::AllFieldMetadata{{
    {"boundType", false, nullptr},
    {"boundValue", false, nullptr},
    {"bounds", true, nullptr},
    {"name", false, nullptr},
    {"rewards", true, &BalanceQueryBuilder::BuilderType},
}};
// The rows follow byte order, in which capitals come before small letters. That is why "bounds"
// stands after "boundType" and "boundValue": T is 84, V is 86 and s is 115. The other tables are
// sorted the same way, which is worth keeping when a row is added.
constinit const GraphQlBuilderType InboxMilestoneQueryBuilder::BuilderType{
    "InboxMilestoneQueryBuilder", {}, InboxMilestoneQueryBuilder::AllFieldMetadata};

InboxMilestoneQueryBuilder::InboxMilestoneQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

InboxMilestoneQueryBuilder& InboxMilestoneQueryBuilder::WithBoundType()
{
    return WithScalarField("boundType");
}

InboxMilestoneQueryBuilder& InboxMilestoneQueryBuilder::WithBoundValue()
{
    return WithScalarField("boundValue");
}

// Different from boundType and boundValue, which are unflagged plain fields. "bounds" has the true
// flag and no nested type, and selecting it does not select the other two.
InboxMilestoneQueryBuilder& InboxMilestoneQueryBuilder::WithBounds()
{
    return WithScalarField("bounds");
}

InboxMilestoneQueryBuilder& InboxMilestoneQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// Here "rewards" is an object with balance fields, so it needs an inner builder. Inbox rules and
// shop items also have a field called "rewards", but theirs is requested by name alone. The shape
// depends on the owner, not on the field name.
InboxMilestoneQueryBuilder& InboxMilestoneQueryBuilder::WithRewards(BalanceQueryBuilder balanceQueryBuilder)
{
    return WithObjectField("rewards", std::move(balanceQueryBuilder));
}

// ---- InboxRuleQueryBuilder

constinit const std::array<FieldMetadata, 8> InboxRuleQueryBuilder::AllFieldMetadata{{
    {"conditions", true, nullptr},
    {"data", true, nullptr},
    {"enabled", false, nullptr},
    {"id", false, nullptr},
    {"name", false, nullptr},
    {"rewards", true, nullptr},
    {"type", false, nullptr},
    {"uniqKey", true, nullptr},
}};
// Four of the eight rows have the true flag, and none of them has a nested type. The whole rule is
// therefore selected in one flat list, however much structure the values have inside.
constinit const GraphQlBuilderType InboxRuleQueryBuilder::BuilderType{
    "InboxRuleQueryBuilder", {}, InboxRuleQueryBuilder::AllFieldMetadata};

InboxRuleQueryBuilder::InboxRuleQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithConditions()
{
    return WithScalarField("conditions");
}

InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithData()
{
    return WithScalarField("data");
}

InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithEnabled()
{
    return WithScalarField("enabled");
}

InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithId()
{
    return WithScalarField("id");
}

InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// No balance builder is accepted here, unlike on inbox milestones. The value arrives as a whole
// and the reader has to look into it.
InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithRewards()
{
    return WithScalarField("rewards");
}

InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// The row has the true flag, while "uniqKey" of an inbox message does not. The same name has a
// different kind of value on the two types, so do not copy a row or a record member from one to
// the other.
InboxRuleQueryBuilder& InboxRuleQueryBuilder::WithUniqKey()
{
    return WithScalarField("uniqKey");
}

// ---- LeaderboardRecordQueryBuilder

constinit const std::array<FieldMetadata, 7> LeaderboardRecordQueryBuilder::AllFieldMetadata{{
    {"challengeId", false, nullptr},
    {"id", false, nullptr},
    {"minigame", true, &MinigameQueryBuilder::BuilderType},
    {"periodKey", false, nullptr},
    {"playedAt", false, nullptr},
    {"points", false, nullptr},
    {"userId", false, nullptr},
}};
// Users reach this type through their "challengeInfo" field, whose name gives no hint of it. From
// here "minigame" is the one way on, and it ends at a leaf.
constinit const GraphQlBuilderType LeaderboardRecordQueryBuilder::BuilderType{
    "LeaderboardRecordQueryBuilder", {}, LeaderboardRecordQueryBuilder::AllFieldMetadata};

LeaderboardRecordQueryBuilder::LeaderboardRecordQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithChallengeId()
{
    return WithScalarField("challengeId");
}

LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// The game is a nested object, whereas the challenge and the user of the record are present as
// ids. Selecting the game without any of its fields would not make a valid GraphQL query.
LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithMinigame(MinigameQueryBuilder minigameQueryBuilder)
{
    return WithObjectField("minigame", std::move(minigameQueryBuilder));
}

// Challenges take an argument of the same name for their leaderboard. Here it is a field that is
// read back, not something that filters the records.
LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithPeriodKey()
{
    return WithScalarField("periodKey");
}

LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithPlayedAt()
{
    return WithScalarField("playedAt");
}

LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithPoints()
{
    return WithScalarField("points");
}

LeaderboardRecordQueryBuilder& LeaderboardRecordQueryBuilder::WithUserId()
{
    return WithScalarField("userId");
}

// ---- LeaderboardUserQueryBuilder

constinit const std::array<FieldMetadata, 10> LeaderboardUserQueryBuilder::AllFieldMetadata{{
    {"avatar", false, nullptr},
    {"cursors", true, nullptr},
    {"extra", true, nullptr},
    {"id", false, nullptr},
    {"maxPoints", false, nullptr},
    {"nickname", false, nullptr},
    {"position", false, nullptr},
    {"shift", false, nullptr},
    {"totalPoints", false, nullptr},
    {"wonAt", false, nullptr},
}};
// A type apart from the user type, with its own short list of fields. It shares some names with
// it, such as "avatar", "extra", "id" and "nickname", but a user builder cannot be passed where
// this one is expected.
constinit const GraphQlBuilderType LeaderboardUserQueryBuilder::BuilderType{
    "LeaderboardUserQueryBuilder", {}, LeaderboardUserQueryBuilder::AllFieldMetadata};

LeaderboardUserQueryBuilder::LeaderboardUserQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// Takes no version, while the method of the same name on the user builder does. Both write the
// field "avatar", but on different server types.
LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithAvatar()
{
    return WithScalarField("avatar");
}

// Requested in one piece, as the row has the true flag and no nested type.
LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithCursors()
{
    return WithScalarField("cursors");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithExtra()
{
    return WithScalarField("extra");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// "maxPoints" and "totalPoints" are separate fields, so a view that shows both has to select both.
LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithMaxPoints()
{
    return WithScalarField("maxPoints");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithNickname()
{
    return WithScalarField("nickname");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithPosition()
{
    return WithScalarField("position");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithShift()
{
    return WithScalarField("shift");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithTotalPoints()
{
    return WithScalarField("totalPoints");
}

LeaderboardUserQueryBuilder& LeaderboardUserQueryBuilder::WithWonAt()
{
    return WithScalarField("wonAt");
}

// ---- MinerMilestoneQueryBuilder

constinit const std::array<FieldMetadata, 3> MinerMilestoneQueryBuilder::AllFieldMetadata{{
    {"milestone", true, nullptr},
    {"points", false, nullptr},
    {"type", false, nullptr},
}};
// The field "milestone" has no link to the inbox milestone builder in spite of its name: its
// pointer is null, so the table ends here.
constinit const GraphQlBuilderType MinerMilestoneQueryBuilder::BuilderType{
    "MinerMilestoneQueryBuilder", {}, MinerMilestoneQueryBuilder::AllFieldMetadata};

MinerMilestoneQueryBuilder::MinerMilestoneQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// Because there is no nested type, an inbox milestone builder cannot be used to narrow this value
// down.
MinerMilestoneQueryBuilder& MinerMilestoneQueryBuilder::WithMilestone()
{
    return WithScalarField("milestone");
}

MinerMilestoneQueryBuilder& MinerMilestoneQueryBuilder::WithPoints()
{
    return WithScalarField("points");
}

MinerMilestoneQueryBuilder& MinerMilestoneQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- MinerQueryBuilder

constinit const std::array<FieldMetadata, 10> MinerQueryBuilder::AllFieldMetadata{{
    {"activities", true, nullptr},
    {"challengeType", false, nullptr},
    {"complexity", false, nullptr},
    {"endAt", true, nullptr},
    {"extra", true, nullptr},
    {"id", false, nullptr},
    {"online", false, nullptr},
    {"startAt", true, nullptr},
    {"type", false, nullptr},
    {"user", true, &UserQueryBuilder::BuilderType},
}};
// Five of the ten rows have the true flag, but only "user" has a nested type. The other four are
// "activities", "endAt", "extra" and "startAt".
constinit const GraphQlBuilderType MinerQueryBuilder::BuilderType{
    "MinerQueryBuilder", {}, MinerQueryBuilder::AllFieldMetadata};

MinerQueryBuilder::MinerQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

MinerQueryBuilder& MinerQueryBuilder::WithActivities()
{
    return WithScalarField("activities");
}

MinerQueryBuilder& MinerQueryBuilder::WithChallengeType()
{
    return WithScalarField("challengeType");
}

MinerQueryBuilder& MinerQueryBuilder::WithComplexity()
{
    return WithScalarField("complexity");
}

// The row is flagged, whereas time-like fields such as "finishAt" on a timer or "wonAt" on a
// winner are not. The flag cannot be guessed from a name, so take it from the schema when adding a
// field.
MinerQueryBuilder& MinerQueryBuilder::WithEndAt()
{
    return WithScalarField("endAt");
}

MinerQueryBuilder& MinerQueryBuilder::WithExtra()
{
    return WithScalarField("extra");
}

MinerQueryBuilder& MinerQueryBuilder::WithId()
{
    return WithScalarField("id");
}

MinerQueryBuilder& MinerQueryBuilder::WithOnline()
{
    return WithScalarField("online");
}

// Flagged in the table like "endAt". The start and the end are separate selections, so a caller
// that works out a duration needs both.
MinerQueryBuilder& MinerQueryBuilder::WithStartAt()
{
    return WithScalarField("startAt");
}

MinerQueryBuilder& MinerQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// Leads into the user table and through it to balances, auth systems, leaderboard records and shop
// transactions. Select just the user fields that are needed, as each level adds to the reply.
MinerQueryBuilder& MinerQueryBuilder::WithUser(UserQueryBuilder userQueryBuilder)
{
    return WithObjectField("user", std::move(userQueryBuilder));
}

// ---- MinigameQueryBuilder

constinit const std::array<FieldMetadata, 5> MinigameQueryBuilder::AllFieldMetadata{{
    {"description", false, nullptr},
    {"enabled", false, nullptr},
    {"id", false, nullptr},
    {"key", false, nullptr},
    {"name", false, nullptr},
}};
// A leaf with five plain fields, shared by the leaderboard records and the scheduled games. A
// field added here becomes available to both.
constinit const GraphQlBuilderType MinigameQueryBuilder::BuilderType{
    "MinigameQueryBuilder", {}, MinigameQueryBuilder::AllFieldMetadata};

MinigameQueryBuilder::MinigameQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

MinigameQueryBuilder& MinigameQueryBuilder::WithDescription()
{
    return WithScalarField("description");
}

MinigameQueryBuilder& MinigameQueryBuilder::WithEnabled()
{
    return WithScalarField("enabled");
}

MinigameQueryBuilder& MinigameQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// "id", "key" and "name" are three different fields. Boosters have a "minigameKey" and no minigame
// id, so the key is the one to select when the two are to be compared.
MinigameQueryBuilder& MinigameQueryBuilder::WithKey()
{
    return WithScalarField("key");
}

MinigameQueryBuilder& MinigameQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// ---- NicknameQueryBuilder

constinit const std::array<FieldMetadata, 3> NicknameQueryBuilder::AllFieldMetadata{{
    {"availableSince", false, nullptr},
    {"id", false, nullptr},
    {"value", false, nullptr},
}};
// Not linked to the user table, where "nickname" is a plain field. No row of another builder
// points here, so this type is not reached by nesting.
constinit const GraphQlBuilderType NicknameQueryBuilder::BuilderType{
    "NicknameQueryBuilder", {}, NicknameQueryBuilder::AllFieldMetadata};

NicknameQueryBuilder::NicknameQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

NicknameQueryBuilder& NicknameQueryBuilder::WithAvailableSince()
{
    return WithScalarField("availableSince");
}

NicknameQueryBuilder& NicknameQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// The text sits in a field called "value", so asking for "nickname" as on a user would not match
// this type.
NicknameQueryBuilder& NicknameQueryBuilder::WithValue()
{
    return WithScalarField("value");
}

// ---- PlanningMinerWQueryBuilder

constinit const std::array<FieldMetadata, 5> PlanningMinerWQueryBuilder::AllFieldMetadata{{
    {"endDate", true, nullptr},
    {"id", false, nullptr},
    {"periodKey", false, nullptr},
    {"startDate", true, nullptr},
    {"type", false, nullptr},
}};
// Both date rows have the true flag and a null pointer, as with "startAt" and "endAt" of the miner
// builder. Note that the names end in Date here and in At there.
constinit const GraphQlBuilderType PlanningMinerWQueryBuilder::BuilderType{
    "PlanningMinerWQueryBuilder", {}, PlanningMinerWQueryBuilder::AllFieldMetadata};

PlanningMinerWQueryBuilder::PlanningMinerWQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// "endDate" is asked for by name alone and is independent of "startDate".
PlanningMinerWQueryBuilder& PlanningMinerWQueryBuilder::WithEndDate()
{
    return WithScalarField("endDate");
}

PlanningMinerWQueryBuilder& PlanningMinerWQueryBuilder::WithId()
{
    return WithScalarField("id");
}

PlanningMinerWQueryBuilder& PlanningMinerWQueryBuilder::WithPeriodKey()
{
    return WithScalarField("periodKey");
}

PlanningMinerWQueryBuilder& PlanningMinerWQueryBuilder::WithStartDate()
{
    return WithScalarField("startDate");
}

PlanningMinerWQueryBuilder& PlanningMinerWQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- ProcessInboxResponseQueryBuilder

constinit const std::array<FieldMetadata, 2> ProcessInboxResponseQueryBuilder::AllFieldMetadata{{
    {"inboxMessages", true, &InboxMessageQueryBuilder::BuilderType},
    {"rewards", true, &RewardQueryBuilder::BuilderType},
}};
// Both rows are nested, so this type has no plain field at all. A selection on it has content only
// once an inner builder has been given to one of its two methods.
constinit const GraphQlBuilderType ProcessInboxResponseQueryBuilder::BuilderType{
    "ProcessInboxResponseQueryBuilder", {}, ProcessInboxResponseQueryBuilder::AllFieldMetadata};

ProcessInboxResponseQueryBuilder::ProcessInboxResponseQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// "userId" of the messages is missing from the message table, so call WithUserId on the inner
// builder first if the reply must carry it.
ProcessInboxResponseQueryBuilder&
ProcessInboxResponseQueryBuilder::WithInboxMessages(InboxMessageQueryBuilder inboxMessageQueryBuilder)
{
    return WithObjectField("inboxMessages", std::move(inboxMessageQueryBuilder));
}

// Takes the reward builder, which in turn can hold a balance builder. To read amounts, go down
// both steps: balance into reward, then reward into this call.
ProcessInboxResponseQueryBuilder& ProcessInboxResponseQueryBuilder::WithRewards(RewardQueryBuilder rewardQueryBuilder)
{
    return WithObjectField("rewards", std::move(rewardQueryBuilder));
}

// ---- RarityCategoryQueryBuilder

constinit const std::array<FieldMetadata, 3> RarityCategoryQueryBuilder::AllFieldMetadata{{
    {"count", false, nullptr},
    {"name", false, nullptr},
    {"type", false, nullptr},
}};
// Has the same three rows as the wheels category builder at present. They describe different
// server types, though, so a change to one table does not apply to the other.
constinit const GraphQlBuilderType RarityCategoryQueryBuilder::BuilderType{
    "RarityCategoryQueryBuilder", {}, RarityCategoryQueryBuilder::AllFieldMetadata};

RarityCategoryQueryBuilder::RarityCategoryQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

RarityCategoryQueryBuilder& RarityCategoryQueryBuilder::WithCount()
{
    return WithScalarField("count");
}

RarityCategoryQueryBuilder& RarityCategoryQueryBuilder::WithName()
{
    return WithScalarField("name");
}

RarityCategoryQueryBuilder& RarityCategoryQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- RealBalanceQueryBuilder

constinit const std::array<FieldMetadata, 3> RealBalanceQueryBuilder::AllFieldMetadata{{
    {"extra", true, &BalanceQueryBuilder::BuilderType},
    {"id", false, nullptr},
    {"userId", false, nullptr},
}};
// The "extra" row points to the balance table here. In the other tables that list "extra" the
// pointer is null, which makes this the exception.
constinit const GraphQlBuilderType RealBalanceQueryBuilder::BuilderType{
    "RealBalanceQueryBuilder", {}, RealBalanceQueryBuilder::AllFieldMetadata};

RealBalanceQueryBuilder::RealBalanceQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// Needs an inner builder, while methods called WithExtra on other builders take nothing. The
// amounts are read one level down, so choosing "extra" with just spin selected brings back just
// that one amount.
RealBalanceQueryBuilder& RealBalanceQueryBuilder::WithExtra(BalanceQueryBuilder balanceQueryBuilder)
{
    return WithObjectField("extra", std::move(balanceQueryBuilder));
}

RealBalanceQueryBuilder& RealBalanceQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// Gives the owner's id. The type offers no nested user, so further user data has to be selected
// elsewhere.
RealBalanceQueryBuilder& RealBalanceQueryBuilder::WithUserId()
{
    return WithScalarField("userId");
}

// ---- RewardQueryBuilder

constinit const std::array<FieldMetadata, 6> RewardQueryBuilder::AllFieldMetadata{{
    {"balance", true, &BalanceQueryBuilder::BuilderType},
    {"id", false, nullptr},
    {"source", false, nullptr},
    {"sourceData", true, nullptr},
    {"status", false, nullptr},
    {"type", false, nullptr},
}};
// Inbox responses and socket events lead here. Of the two flagged rows, "balance" goes on to the
// balance table and "sourceData" stops.
constinit const GraphQlBuilderType RewardQueryBuilder::BuilderType{
    "RewardQueryBuilder", {}, RewardQueryBuilder::AllFieldMetadata};

RewardQueryBuilder::RewardQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The inner builder decides which amounts come back. An amount that was not selected is missing
// from the reply, which is not the same as an amount of zero.
RewardQueryBuilder& RewardQueryBuilder::WithBalance(BalanceQueryBuilder balanceQueryBuilder)
{
    return WithObjectField("balance", std::move(balanceQueryBuilder));
}

RewardQueryBuilder& RewardQueryBuilder::WithId()
{
    return WithScalarField("id");
}

RewardQueryBuilder& RewardQueryBuilder::WithSource()
{
    return WithScalarField("source");
}

// Separate from "source", which is a plain unflagged field. Select both if the data has to be
// interpreted according to its source.
RewardQueryBuilder& RewardQueryBuilder::WithSourceData()
{
    return WithScalarField("sourceData");
}

RewardQueryBuilder& RewardQueryBuilder::WithStatus()
{
    return WithScalarField("status");
}

RewardQueryBuilder& RewardQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- RoleQueryBuilder

constinit const std::array<FieldMetadata, 4> RoleQueryBuilder::AllFieldMetadata{{
    {"id", false, nullptr},
    {"name", false, nullptr},
    {"settings", true, nullptr},
    {"type", false, nullptr},
}};
// The end of the path that starts at the "roles" row of the admin table, because "settings" has no
// nested type.
constinit const GraphQlBuilderType RoleQueryBuilder::BuilderType{
    "RoleQueryBuilder", {}, RoleQueryBuilder::AllFieldMetadata};

RoleQueryBuilder::RoleQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

RoleQueryBuilder& RoleQueryBuilder::WithId()
{
    return WithScalarField("id");
}

RoleQueryBuilder& RoleQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// Unrelated to the settings builder further down: no inner builder is accepted and the value comes
// as a whole.
RoleQueryBuilder& RoleQueryBuilder::WithSettings()
{
    return WithScalarField("settings");
}

RoleQueryBuilder& RoleQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- RouletteBoostQueryBuilder

constinit const std::array<FieldMetadata, 2> RouletteBoostQueryBuilder::AllFieldMetadata{{
    {"rouletteType", false, nullptr},
    {"weight", false, nullptr},
}};
// The type has no "id" field, so there is nothing here by which one entry could be identified
// across replies.
constinit const GraphQlBuilderType RouletteBoostQueryBuilder::BuilderType{
    "RouletteBoostQueryBuilder", {}, RouletteBoostQueryBuilder::AllFieldMetadata};

RouletteBoostQueryBuilder::RouletteBoostQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

RouletteBoostQueryBuilder& RouletteBoostQueryBuilder::WithRouletteType()
{
    return WithScalarField("rouletteType");
}

RouletteBoostQueryBuilder& RouletteBoostQueryBuilder::WithWeight()
{
    return WithScalarField("weight");
}

// ---- RouletteRuleQueryBuilder

constinit const std::array<FieldMetadata, 4> RouletteRuleQueryBuilder::AllFieldMetadata{{
    {"enabled", false, nullptr},
    {"extra", true, nullptr},
    {"id", false, nullptr},
    {"name", false, nullptr},
}};
// Stands alone in the graph: no row points to it and its own rows point nowhere. The flagged
// "extra" is the free-form kind, not a balance.
constinit const GraphQlBuilderType RouletteRuleQueryBuilder::BuilderType{
    "RouletteRuleQueryBuilder", {}, RouletteRuleQueryBuilder::AllFieldMetadata};

RouletteRuleQueryBuilder::RouletteRuleQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

RouletteRuleQueryBuilder& RouletteRuleQueryBuilder::WithEnabled()
{
    return WithScalarField("enabled");
}

// Compare WithExtra on the real balance builder, which takes a balance builder. Nothing can be
// narrowed down here.
RouletteRuleQueryBuilder& RouletteRuleQueryBuilder::WithExtra()
{
    return WithScalarField("extra");
}

RouletteRuleQueryBuilder& RouletteRuleQueryBuilder::WithId()
{
    return WithScalarField("id");
}

RouletteRuleQueryBuilder& RouletteRuleQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// ---- ScheduledGameQueryBuilder

constinit const std::array<FieldMetadata, 3> ScheduledGameQueryBuilder::AllFieldMetadata{{
    {"id", false, nullptr},
    {"minigame", true, &MinigameQueryBuilder::BuilderType},
    {"scheduledDate", true, nullptr},
}};
// The flagged "scheduledDate" has no nested type, while the equally flagged "minigame" has one.
// This small table shows why the flag and the pointer have to be read together.
constinit const GraphQlBuilderType ScheduledGameQueryBuilder::BuilderType{
    "ScheduledGameQueryBuilder", {}, ScheduledGameQueryBuilder::AllFieldMetadata};

ScheduledGameQueryBuilder::ScheduledGameQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

ScheduledGameQueryBuilder& ScheduledGameQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// The inner builder is the same type that leaderboard records use, so a helper that fills a
// minigame selection can serve both places.
ScheduledGameQueryBuilder& ScheduledGameQueryBuilder::WithMinigame(MinigameQueryBuilder minigameQueryBuilder)
{
    return WithObjectField("minigame", std::move(minigameQueryBuilder));
}

ScheduledGameQueryBuilder& ScheduledGameQueryBuilder::WithScheduledDate()
{
    return WithScalarField("scheduledDate");
}

// ---- ServerSettingsQueryBuilder

constinit const std::array<FieldMetadata, 1> ServerSettingsQueryBuilder::AllFieldMetadata{{
    {"utcOffset", false, nullptr},
}};
// A table of one row keeps the same form as the larger ones: the outer braces are those of
// std::array, the next pair belongs to its inner array and the innermost to the row.
constinit const GraphQlBuilderType ServerSettingsQueryBuilder::BuilderType{
    "ServerSettingsQueryBuilder", {}, ServerSettingsQueryBuilder::AllFieldMetadata};

ServerSettingsQueryBuilder::ServerSettingsQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

ServerSettingsQueryBuilder& ServerSettingsQueryBuilder::WithUtcOffset()
{
    return WithScalarField("utcOffset");
}

// ---- SettingsQueryBuilder

constinit const std::array<FieldMetadata, 3> SettingsQueryBuilder::AllFieldMetadata{{
    {"data", true, nullptr},
    {"id", false, nullptr},
    {"name", false, nullptr},
}};
// No other table points to this type. "data" is flagged without a nested type, so a setting is
// selected flat and its content comes in one piece.
constinit const GraphQlBuilderType SettingsQueryBuilder::BuilderType{
    "SettingsQueryBuilder", {}, SettingsQueryBuilder::AllFieldMetadata};

SettingsQueryBuilder::SettingsQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

SettingsQueryBuilder& SettingsQueryBuilder::WithData()
{
    return WithScalarField("data");
}

SettingsQueryBuilder& SettingsQueryBuilder::WithId()
{
    return WithScalarField("id");
}

SettingsQueryBuilder& SettingsQueryBuilder::WithName()
{
    return WithScalarField("name");
}

// ---- ShopItemQueryBuilder

constinit const std::array<FieldMetadata, 13> ShopItemQueryBuilder::AllFieldMetadata{{
    {"androidId", false, nullptr},
    {"category", false, nullptr},
    {"cost", false, nullptr},
    {"enabled", false, nullptr},
    {"id", false, nullptr},
    {"imagePath", false, nullptr},
    {"iosId", false, nullptr},
    {"name", false, nullptr},
    {"priority", false, nullptr},
    {"rewards", true, nullptr},
    {"sorting", false, nullptr},
    {"type", false, nullptr},
    {"visualStyling", true, nullptr},
}};
// The thirteen rows have no nested type between them, so a shop item ends the path from a user
// through a shop transaction. "rewards" and "visualStyling" carry the flag all the same.
constinit const GraphQlBuilderType ShopItemQueryBuilder::BuilderType{
    "ShopItemQueryBuilder", {}, ShopItemQueryBuilder::AllFieldMetadata};

ShopItemQueryBuilder::ShopItemQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The ids for the two platforms are separate fields. A query shared by Android and iOS has to
// select both androidId and iosId.
ShopItemQueryBuilder& ShopItemQueryBuilder::WithAndroidId()
{
    return WithScalarField("androidId");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithCategory()
{
    return WithScalarField("category");
}

// Has no argument for a currency or a platform, so the selection does not influence which amount
// the server returns.
ShopItemQueryBuilder& ShopItemQueryBuilder::WithCost()
{
    return WithScalarField("cost");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithEnabled()
{
    return WithScalarField("enabled");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithId()
{
    return WithScalarField("id");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithImagePath()
{
    return WithScalarField("imagePath");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithIosId()
{
    return WithScalarField("iosId");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithName()
{
    return WithScalarField("name");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithPriority()
{
    return WithScalarField("priority");
}

// No inner builder, even though the rewards of an inbox milestone are selected through a balance
// builder. The reader of the reply must take the value apart itself.
ShopItemQueryBuilder& ShopItemQueryBuilder::WithRewards()
{
    return WithScalarField("rewards");
}

// "sorting" and "priority" are two fields. A list that is ordered by one of them must have
// selected that one.
ShopItemQueryBuilder& ShopItemQueryBuilder::WithSorting()
{
    return WithScalarField("sorting");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithType()
{
    return WithScalarField("type");
}

ShopItemQueryBuilder& ShopItemQueryBuilder::WithVisualStyling()
{
    return WithScalarField("visualStyling");
}

// ---- ShopTransactionQueryBuilder

constinit const std::array<FieldMetadata, 8> ShopTransactionQueryBuilder::AllFieldMetadata{{
    {"data", true, nullptr},
    {"hasBonus", false, nullptr},
    {"hash", false, nullptr},
    {"id", false, nullptr},
    {"platform", false, nullptr},
    {"shopItem", true, &ShopItemQueryBuilder::BuilderType},
    {"status", false, nullptr},
    {"userId", false, nullptr},
}};
// "hasBonus" comes before "hash" because a capital B sorts ahead of a small h in byte order.
// "shopItem" is the one row with a nested type, and "data" is flagged without one.
constinit const GraphQlBuilderType ShopTransactionQueryBuilder::BuilderType{
    "ShopTransactionQueryBuilder", {}, ShopTransactionQueryBuilder::AllFieldMetadata};

ShopTransactionQueryBuilder::ShopTransactionQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithData()
{
    return WithScalarField("data");
}

ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithHasBonus()
{
    return WithScalarField("hasBonus");
}

ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithHash()
{
    return WithScalarField("hash");
}

ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithId()
{
    return WithScalarField("id");
}

ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithPlatform()
{
    return WithScalarField("platform");
}

// The second step of the path from a user to an item: the item builder goes in here, and the
// result goes into WithShopTransactions of the user builder.
ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithShopItem(ShopItemQueryBuilder shopItemQueryBuilder)
{
    return WithObjectField("shopItem", std::move(shopItemQueryBuilder));
}

ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithStatus()
{
    return WithScalarField("status");
}

// An id and nothing more. This keeps the transaction table from pointing back to the user table
// that leads to it.
ShopTransactionQueryBuilder& ShopTransactionQueryBuilder::WithUserId()
{
    return WithScalarField("userId");
}

// ---- SocketEventQueryBuilder

constinit const std::array<FieldMetadata, 4> SocketEventQueryBuilder::AllFieldMetadata{{
    {"data", true, nullptr},
    {"eventUuid", false, nullptr},
    {"reward", true, &RewardQueryBuilder::BuilderType},
    {"timer", true, &TimerQueryBuilder::BuilderType},
}};
// Three of the four rows are flagged, two of them with a nested type. Following "reward" leads on
// to the balance table, while "timer" ends one level down.
constinit const GraphQlBuilderType SocketEventQueryBuilder::BuilderType{
    "SocketEventQueryBuilder", {}, SocketEventQueryBuilder::AllFieldMetadata};

SocketEventQueryBuilder::SocketEventQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The event's own content, independent of "reward" and "timer". Selecting "data" does not include
// these two.
SocketEventQueryBuilder& SocketEventQueryBuilder::WithData()
{
    return WithScalarField("data");
}

SocketEventQueryBuilder& SocketEventQueryBuilder::WithEventUuid()
{
    return WithScalarField("eventUuid");
}

// Uses the same reward type as an inbox response, so the inner selection can be filled by the same
// code in both places.
SocketEventQueryBuilder& SocketEventQueryBuilder::WithReward(RewardQueryBuilder rewardQueryBuilder)
{
    return WithObjectField("reward", std::move(rewardQueryBuilder));
}

// The timer type has three plain fields. Select "type" along with "finishAt" if the receiver has
// to tell timers apart.
SocketEventQueryBuilder& SocketEventQueryBuilder::WithTimer(TimerQueryBuilder timerQueryBuilder)
{
    return WithObjectField("timer", std::move(timerQueryBuilder));
}

// ---- TimerQueryBuilder

constinit const std::array<FieldMetadata, 3> TimerQueryBuilder::AllFieldMetadata{{
    {"finishAt", false, nullptr},
    {"id", false, nullptr},
    {"type", false, nullptr},
}};
// "finishAt" is not flagged, although "endAt" of a miner is. The rows record how the schema types
// a field, not what its name suggests.
constinit const GraphQlBuilderType TimerQueryBuilder::BuilderType{
    "TimerQueryBuilder", {}, TimerQueryBuilder::AllFieldMetadata};

TimerQueryBuilder::TimerQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

TimerQueryBuilder& TimerQueryBuilder::WithFinishAt()
{
    return WithScalarField("finishAt");
}

TimerQueryBuilder& TimerQueryBuilder::WithId()
{
    return WithScalarField("id");
}

TimerQueryBuilder& TimerQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- UserGeoQueryBuilder

constinit const std::array<FieldMetadata, 2> UserGeoQueryBuilder::AllFieldMetadata{{
    {"countryCode", false, nullptr},
    {"id", false, nullptr},
}};
// Users can nest this type through WithGeo, but the user table has no "geo" row. Nothing that
// starts at a user and follows the pointers will get here.
constinit const GraphQlBuilderType UserGeoQueryBuilder::BuilderType{
    "UserGeoQueryBuilder", {}, UserGeoQueryBuilder::AllFieldMetadata};

UserGeoQueryBuilder::UserGeoQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

UserGeoQueryBuilder& UserGeoQueryBuilder::WithCountryCode()
{
    return WithScalarField("countryCode");
}

UserGeoQueryBuilder& UserGeoQueryBuilder::WithId()
{
    return WithScalarField("id");
}

// ---- UserQueryBuilder

constinit const std::array<FieldMetadata, 20> UserQueryBuilder::AllFieldMetadata{{
    {"accessKey", false, nullptr},
    {"authSystems", true, &AuthSystemQueryBuilder::BuilderType},
    {"avatar", false, nullptr},
    {"balance", true, &BalanceQueryBuilder::BuilderType},
    {"balanceId", false, nullptr},
    {"challengeInfo", true, &LeaderboardRecordQueryBuilder::BuilderType},
    {"configurationId", false, nullptr},
    {"email", false, nullptr},
    {"extra", true, nullptr},
    {"id", false, nullptr},
    {"insertedAt", false, nullptr},
    {"lastVisitAt", false, nullptr},
    {"locale", false, nullptr},
    {"nextTimerAt", false, nullptr},
    {"nickname", false, nullptr},
    {"online", false, nullptr},
    {"purchasesCount", false, nullptr},
    {"shopTransactions", true, &ShopTransactionQueryBuilder::BuilderType},
    {"timezoneOffset", false, nullptr},
    {"updatedAt", false, nullptr},
}};
// The hub of the graph: four tables point here, those of auth systems, friendships, miners and
// winners. Its "authSystems" row leads to a table whose "user" row leads straight back, so code
// that follows the pointers needs a depth limit or it never ends. The 20 rows stand against 22
// methods, as "friendships" and "geo" are not listed.
constinit const GraphQlBuilderType UserQueryBuilder::BuilderType{
    "UserQueryBuilder", {}, UserQueryBuilder::AllFieldMetadata};

UserQueryBuilder::UserQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

UserQueryBuilder& UserQueryBuilder::WithAccessKey()
{
    return WithScalarField("accessKey");
}

// An auth system builder can hold a user builder again. With builders passed by hand the nesting
// is finite, as it goes just as deep as the caller fills it.
UserQueryBuilder& UserQueryBuilder::WithAuthSystems(AuthSystemQueryBuilder authSystemQueryBuilder)
{
    return WithObjectField("authSystems", std::move(authSystemQueryBuilder));
}

// The one plain field in these builders that carries an argument. The choice of version goes into
// the query as an argument of "avatar" and does not change the name of the field in the reply.
UserQueryBuilder& UserQueryBuilder::WithAvatar(std::optional<AvatarVersions> version)
{
    GraphQlArguments args;
    // As with most leaderboard arguments, the optional goes through AddIfSet, so the caller can
    // leave the version unset.
    args.AddIfSet("version", std::move(version));
    return WithScalarField("avatar", std::move(args));
}

// Selects the balance object with the amounts chosen on the inner builder. "balanceId" is a
// separate plain field, and choosing one does not choose the other.
UserQueryBuilder& UserQueryBuilder::WithBalance(BalanceQueryBuilder balanceQueryBuilder)
{
    return WithObjectField("balance", std::move(balanceQueryBuilder));
}

UserQueryBuilder& UserQueryBuilder::WithBalanceId()
{
    return WithScalarField("balanceId");
}

// The field name and the type differ: "challengeInfo" is made of leaderboard records. A challenge
// builder does not fit here.
UserQueryBuilder& UserQueryBuilder::WithChallengeInfo(LeaderboardRecordQueryBuilder leaderboardRecordQueryBuilder)
{
    return WithObjectField("challengeInfo", std::move(leaderboardRecordQueryBuilder));
}

// Gives the id alone. There is no nested configuration on a user, so the configuration itself
// needs its own selection elsewhere.
UserQueryBuilder& UserQueryBuilder::WithConfigurationId()
{
    return WithScalarField("configurationId");
}

UserQueryBuilder& UserQueryBuilder::WithEmail()
{
    return WithScalarField("email");
}

UserQueryBuilder& UserQueryBuilder::WithExtra()
{
    return WithScalarField("extra");
}

// Has no row in the table. A "friendships" row would open a second loop, from user to friendship
// and back to user through "friend"; as it stands, the caller decides how deep to go.
UserQueryBuilder& UserQueryBuilder::WithFriendships(FriendshipQueryBuilder friendshipQueryBuilder)
{
    return WithObjectField("friendships", std::move(friendshipQueryBuilder));
}

// Also without a row, so the location is part of a query when this method is called and not
// through the table.
UserQueryBuilder& UserQueryBuilder::WithGeo(UserGeoQueryBuilder userGeoQueryBuilder)
{
    return WithObjectField("geo", std::move(userGeoQueryBuilder));
}

UserQueryBuilder& UserQueryBuilder::WithId()
{
    return WithScalarField("id");
}

UserQueryBuilder& UserQueryBuilder::WithInsertedAt()
{
    return WithScalarField("insertedAt");
}

UserQueryBuilder& UserQueryBuilder::WithLastVisitAt()
{
    return WithScalarField("lastVisitAt");
}

UserQueryBuilder& UserQueryBuilder::WithLocale()
{
    return WithScalarField("locale");
}

// A plain field on the user itself. It is not read from a timer object, so no timer builder is
// involved.
UserQueryBuilder& UserQueryBuilder::WithNextTimerAt()
{
    return WithScalarField("nextTimerAt");
}

UserQueryBuilder& UserQueryBuilder::WithNickname()
{
    return WithScalarField("nickname");
}

UserQueryBuilder& UserQueryBuilder::WithOnline()
{
    return WithScalarField("online");
}

UserQueryBuilder& UserQueryBuilder::WithPurchasesCount()
{
    return WithScalarField("purchasesCount");
}

// The transaction builder can hold an item builder. To get item names, call WithName on the item
// builder, pass it to WithShopItem and pass that result on here.
UserQueryBuilder& UserQueryBuilder::WithShopTransactions(ShopTransactionQueryBuilder shopTransactionQueryBuilder)
{
    return WithObjectField("shopTransactions", std::move(shopTransactionQueryBuilder));
}

UserQueryBuilder& UserQueryBuilder::WithTimezoneOffset()
{
    return WithScalarField("timezoneOffset");
}

UserQueryBuilder& UserQueryBuilder::WithUpdatedAt()
{
    return WithScalarField("updatedAt");
}

// ---- UserStorageQueryBuilder

constinit const std::array<FieldMetadata, 1> UserStorageQueryBuilder::AllFieldMetadata{{
    {"data", true, nullptr},
}};
// A single flagged field without a nested type. There is no id to select, so the stored data is
// the whole of what this type offers.
constinit const GraphQlBuilderType UserStorageQueryBuilder::BuilderType{
    "UserStorageQueryBuilder", {}, UserStorageQueryBuilder::AllFieldMetadata};

UserStorageQueryBuilder::UserStorageQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The data comes in full, however little of it is needed, because a field without a sub-selection
// cannot be cut down in GraphQL.
UserStorageQueryBuilder& UserStorageQueryBuilder::WithData()
{
    return WithScalarField("data");
}

// ---- WheelsCategoryQueryBuilder

constinit const std::array<FieldMetadata, 3> WheelsCategoryQueryBuilder::AllFieldMetadata{{
    {"count", false, nullptr},
    {"name", false, nullptr},
    {"type", false, nullptr},
}};
// Row for row the same as the rarity category table, yet a type of its own. The configuration
// table points to both, through "wheelsCategories" and "rarityCategories".
constinit const GraphQlBuilderType WheelsCategoryQueryBuilder::BuilderType{
    "WheelsCategoryQueryBuilder", {}, WheelsCategoryQueryBuilder::AllFieldMetadata};

WheelsCategoryQueryBuilder::WheelsCategoryQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

WheelsCategoryQueryBuilder& WheelsCategoryQueryBuilder::WithCount()
{
    return WithScalarField("count");
}

WheelsCategoryQueryBuilder& WheelsCategoryQueryBuilder::WithName()
{
    return WithScalarField("name");
}

WheelsCategoryQueryBuilder& WheelsCategoryQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// ---- WheelsLotQueryBuilder

constinit const std::array<FieldMetadata, 8> WheelsLotQueryBuilder::AllFieldMetadata{{
    {"category", false, nullptr},
    {"count", false, nullptr},
    {"id", false, nullptr},
    {"material", false, nullptr},
    {"rarityCategory", false, nullptr},
    {"type", false, nullptr},
    {"uniqueKey", false, nullptr},
    {"weight", false, nullptr},
}};
// Flat throughout: no row is flagged and none has a nested type. The configuration table leads
// here through "wheelsLots".
constinit const GraphQlBuilderType WheelsLotQueryBuilder::BuilderType{
    "WheelsLotQueryBuilder", {}, WheelsLotQueryBuilder::AllFieldMetadata};

WheelsLotQueryBuilder::WheelsLotQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithCategory()
{
    return WithScalarField("category");
}

WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithCount()
{
    return WithScalarField("count");
}

WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithId()
{
    return WithScalarField("id");
}

WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithMaterial()
{
    return WithScalarField("material");
}

// A plain value here, whereas "rarityCategories" on the configuration is a nested selection. The
// same holds for "category" and "wheelsCategories".
WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithRarityCategory()
{
    return WithScalarField("rarityCategory");
}

WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithType()
{
    return WithScalarField("type");
}

// Spelled "uniqueKey" on this type but "uniqKey" on inbox messages and rules. Both are names on
// the wire, so do not bring them into line.
WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithUniqueKey()
{
    return WithScalarField("uniqueKey");
}

WheelsLotQueryBuilder& WheelsLotQueryBuilder::WithWeight()
{
    return WithScalarField("weight");
}

// ---- WinnerQueryBuilder

constinit const std::array<FieldMetadata, 5> WinnerQueryBuilder::AllFieldMetadata{{
    {"challengeId", false, nullptr},
    {"id", false, nullptr},
    {"periodKey", false, nullptr},
    {"user", true, &UserQueryBuilder::BuilderType},
    {"wonAt", false, nullptr},
}};
// "user" opens the way into the user table, with the loop through auth systems behind it.
// "challengeId" and "periodKey" remain plain values.
constinit const GraphQlBuilderType WinnerQueryBuilder::BuilderType{
    "WinnerQueryBuilder", {}, WinnerQueryBuilder::AllFieldMetadata};

WinnerQueryBuilder::WinnerQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

WinnerQueryBuilder& WinnerQueryBuilder::WithChallengeId()
{
    return WithScalarField("challengeId");
}

WinnerQueryBuilder& WinnerQueryBuilder::WithId()
{
    return WithScalarField("id");
}

WinnerQueryBuilder& WinnerQueryBuilder::WithPeriodKey()
{
    return WithScalarField("periodKey");
}

// The challenge has no counterpart to this method: a winner nests the user but has just the id of
// the challenge.
WinnerQueryBuilder& WinnerQueryBuilder::WithUser(UserQueryBuilder userQueryBuilder)
{
    return WithObjectField("user", std::move(userQueryBuilder));
}

// Leaderboard users have a field of this name too, and neither row is flagged. The two are
// selected on their own builders.
WinnerQueryBuilder& WinnerQueryBuilder::WithWonAt()
{
    return WithScalarField("wonAt");
}

}  // namespace Lobby::Model::Generated
