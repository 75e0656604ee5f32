/*
 * Ties a stored builder call to the exact text expected from it, so a test can loop over one
 * table. A row's lambda makes a root builder, adds one field through a With method, passing a
 * child builder where the result needs a selection, and hands the whole to Rendered. Rendered
 * reads out the texts and the count while the temporary builders still exist. Nothing is rendered
 * until render is called. The lambdas capture nothing and share just the constant date, so rows
 * can run in a different order or more than once.
 */
#pragma once
// One representative call of every root operation, with the compact text it must render.

#include "server/model/RootQueryBuilders.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace CatalogueCases {

using namespace Lobby::Model::Generated;

// Tells which root builder the row's lambda starts from: RootQueryTypeQueryBuilder,
// RootMutationTypeQueryBuilder or RootSubscriptionTypeQueryBuilder. The compiler does not tie this
// tag to the lambda, and the expected texts of all three kinds begin with a bare brace, so
// comparing the compact text alone does not reveal a wrong tag.
enum class Kind
{
    Query,
    Mutation,
    Subscription,
};

// Snapshot of what one builder reports, held as values so that it outlives the builder. Rendered
// fills it by position, and the first four members are all strings, so swapping two of them here
// still compiles but puts the texts under the wrong names.
struct Rendering
{
    // The counterpart of OperationCase::none, and the one member for which a row carries a literal
    // expected text.
    std::string none;
    // Rows hold no expected text for this form, so a check on it has to take its expectation from
    // somewhere other than the table.
    std::string indented;
    std::string firstCriteria;
    // Kept apart from the compact text: the expected strings start at the opening brace, with no
    // operation word in front of it.
    std::string prefix;
    // The default of 0 matters just for a Rendering made without initialisers; Rendered overwrites
    // it with the builder's own count.
    int count = 0;
};

// Accepts the common base by reference, so one function serves all three roots. The argument is
// usually a chain of temporaries that dies at the end of the calling expression, therefore
// everything needed is read out here and the result must not keep a pointer or view into the
// builder.
inline Rendering Rendered(const GraphQlQueryBuilder& builder)
{
    // The braces fill the members in declaration order and evaluate from left to right, compact
    // text first. Both Build calls get the same 2, which leaves the formatting as their one
    // difference. FirstCriteria and Prefix are turned into std::string so the result owns its
    // characters, and brace initialisation rejects a count type that would narrow to int.
    return {builder.Build(Formatting::None, 2), builder.Build(Formatting::Indented, 2),
            std::string(builder.FirstCriteria()), std::string(builder.Prefix()), builder.CountCriteria()};
}

// The result of FromParts is dereferenced at once during static initialisation, so the six parts
// must form a valid date. Each part has a different value, which makes a swap of, say, month and
// day visible, and the single digits show the zero padding: the rows expect 2024-01-02T03:04:05Z.
inline const DateTime kDate = *DateTime::FromParts(2024, 1, 2, 3, 4, 5);

// Supplies reduceBalance and useSmartLink with an object that has content, where the entity rows
// pass a default one. It returns a fresh value on each call, so the two rows cannot affect each
// other. Changing it means changing both expected texts.
inline BalanceParams OneTicket()
{
    BalanceParams params;
    // Renders as {ticket:1}: the name starts in lower case, the number has no quotes, and the
    // fields left unset do not show up in the text.
    params.Ticket = 1;
    return params;
}

// Plain aggregate filled by position, so a member inserted in the middle shifts the meaning of the
// values in every row. New members are easiest to add at the end with a default.
struct OperationCase
{
    Kind kind;
    // Schema spelling of the root field, which is also the first word inside the braces of the
    // expected text: updateRole goes with {updateRole(...). It points at a string literal, so
    // nothing has to be freed.
    const char* name;
    // Not the same as having a selection. userStorage, compareConfigurations and reduceBalance are
    // marked true although they have no child builder and no inner selection. The reverse does
    // hold in this table: a row marked false has an empty builderType.
    bool isComplex;
    // Class name as text, to match the child builder created in the lambda. The compiler does not
    // compare the two, so they have to be edited together. Rows without a child use an empty
    // string and not a null pointer, so the value can go straight into a std::string.
    const char* builderType;  // empty for scalar and JSON results
    // Delays the work until a test asks for it, so an exception thrown by a builder surfaces at
    // that call and not while the table is being initialised. Each call starts from new builders,
    // so repeating it does not pile up fields.
    std::function<Rendering()> render;
    // Expected as exact text, so argument order, quoting and the absence of blanks all count. When
    // a selected field or sample value in the lambda changes, this literal has to change with it.
    std::string none;
};

// One row per root operation, in the order of the root metadata tables.
inline const OperationCase kOperations[] = {
    {Kind::Query, "friendships", true, "FriendshipQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithFriendships(FriendshipQueryBuilder().WithNextGiftTime())); },
     "{friendships{nextGiftTime}}"},
    {Kind::Query, "users", true, "UserQueryBuilder",
     [] {
         // JSON arguments go in as text and come out as quoted strings, not as objects. The text
         // {"k":"filter"} gains outer quotes, and a backslash before each inner quote. The C++
         // literal has to escape both that backslash and the quote, hence the runs of three
         // backslashes. The child builder is passed first, but its selection is rendered last,
         // after the closing parenthesis.
         return Rendered(RootQueryTypeQueryBuilder().WithUsers(UserQueryBuilder().WithAccessKey(), "{\"k\":\"filter\"}",
                                                               3, 3, "{\"k\":\"order\"}"));
     },
     "{users(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3,order:\"{\\\"k\\\":\\\"order\\\"}\"){accessKey}}"},
    {Kind::Query, "authSystems", true, "AuthSystemQueryBuilder",
     [] {
         // No order is passed here and none appears in the text: just the arguments given are
         // listed, with no null written for others. For a field without arguments, such as
         // friendships, the parentheses go as well.
         return Rendered(RootQueryTypeQueryBuilder().WithAuthSystems(AuthSystemQueryBuilder().WithExternalId(),
                                                                     "{\"k\":\"filter\"}", 3, 3));
     },
     "{authSystems(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3){externalId}}"},
    {Kind::Query, "roles", true, "RoleQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithRoles(RoleQueryBuilder().WithId(), 3, 3)); },
     "{roles(limit:3,offset:3){id}}"},
    {Kind::Query, "challenges", true, "ChallengeQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithChallenges(ChallengeQueryBuilder().WithDuration())); },
     "{challenges{duration}}"},
    {Kind::Query, "scheduledGames", true, "ScheduledGameQueryBuilder",
     [] {
         // A date argument becomes a quoted string ending in Z, so the third parameter turns into
         // time:"2024-01-02T03:04:05Z", while the limit beside it stays a bare number.
         return Rendered(
             RootQueryTypeQueryBuilder().WithScheduledGames(ScheduledGameQueryBuilder().WithId(), 3, kDate));
     },
     "{scheduledGames(limit:3,time:\"2024-01-02T03:04:05Z\"){id}}"},
    {Kind::Query, "shopItem", true, "ShopItemQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithShopItem(ShopItemQueryBuilder().WithAndroidId(), 7)); },
     "{shopItem(id:7){androidId}}"},
    {Kind::Query, "currentAdmin", true, "AdminQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithCurrentAdmin(AdminQueryBuilder().WithAccessKey())); },
     "{currentAdmin{accessKey}}"},
    {Kind::Query, "admins", true, "AdminQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithAdmins(AdminQueryBuilder().WithAccessKey(), 3, 3)); },
     "{admins(limit:3,offset:3){accessKey}}"},
    {Kind::Query, "challenge", true, "ChallengeQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithChallenge(ChallengeQueryBuilder().WithDuration(), 7)); },
     "{challenge(id:7){duration}}"},
    {Kind::Query, "authSystem", true, "AuthSystemQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithAuthSystem(AuthSystemQueryBuilder().WithExternalId(), 3)); },
     "{authSystem(id:3){externalId}}"},
    {Kind::Query, "userStorage", true, "",
     [] {
         // A list renders in square brackets with its order kept and a comma but no blank between
         // elements, and each string is quoted separately: ["a","b"]. No child builder is passed,
         // so the text ends right after the argument list.
         return Rendered(RootQueryTypeQueryBuilder().WithUserStorage(std::vector<std::string>{"a", "b"}));
     },
     "{userStorage(path:[\"a\",\"b\"])}"},
    {Kind::Query, "currentTime", false, "", [] { return Rendered(RootQueryTypeQueryBuilder().WithCurrentTime()); },
     "{currentTime}"},
    {Kind::Query, "serverSettings", true, "ServerSettingsQueryBuilder",
     [] {
         // With a selection but no arguments, the inner brace follows the field name directly.
         // Empty parentheses would be invalid GraphQL.
         return Rendered(RootQueryTypeQueryBuilder().WithServerSettings(ServerSettingsQueryBuilder().WithUtcOffset()));
     },
     "{serverSettings{utcOffset}}"},
    {Kind::Query, "balances", true, "RealBalanceQueryBuilder",
     [] {
         // The child builder's name cannot be worked out from the field name: balances and balance
         // both select through RealBalanceQueryBuilder. That is why the row states the type
         // explicitly.
         return Rendered(
             RootQueryTypeQueryBuilder().WithBalances(RealBalanceQueryBuilder().WithId(), "{\"k\":\"filter\"}", 3, 3));
     },
     "{balances(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3){id}}"},
    {Kind::Query, "inboxRules", true, "InboxRuleQueryBuilder",
     [] {
         // WithConditions takes no builder of its own, so conditions is rendered as a bare name
         // with no further braces.
         return Rendered(RootQueryTypeQueryBuilder().WithInboxRules(InboxRuleQueryBuilder().WithConditions(), 3, 3));
     },
     "{inboxRules(limit:3,offset:3){conditions}}"},
    {Kind::Query, "shopTransactions", true, "ShopTransactionQueryBuilder",
     [] {
         return Rendered(RootQueryTypeQueryBuilder().WithShopTransactions(ShopTransactionQueryBuilder().WithData(),
                                                                          "{\"k\":\"filter\"}", 3, 3));
     },
     "{shopTransactions(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3){data}}"},
    {Kind::Query, "inboxRule", true, "InboxRuleQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithInboxRule(InboxRuleQueryBuilder().WithConditions(), 7)); },
     "{inboxRule(id:7){conditions}}"},
    {Kind::Query, "miners", true, "MinerQueryBuilder",
     [] {
         // The text is nested from the outside in: the root opens with {miners, the three
         // arguments follow in parentheses, the child contributes {activities}, and the root's
         // closing brace ends it. That accounts for the two closing braces at the end.
         return Rendered(
             RootQueryTypeQueryBuilder().WithMiners(MinerQueryBuilder().WithActivities(), "{\"k\":\"filter\"}", 3, 3));
     },
     "{miners(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3){activities}}"},
    {Kind::Query, "balance", true, "RealBalanceQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithBalance(RealBalanceQueryBuilder().WithId(), 7)); },
     "{balance(id:7){id}}"},
    {Kind::Query, "configurations", true, "ConfigurationQueryBuilder",
     [] {
         return Rendered(RootQueryTypeQueryBuilder().WithConfigurations(ConfigurationQueryBuilder().WithId(), 3, 3));
     },
     "{configurations(limit:3,offset:3){id}}"},
    {Kind::Query, "giftHistories", true, "GiftHistoryQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithGiftHistories(GiftHistoryQueryBuilder().WithFriendId())); },
     "{giftHistories{friendId}}"},
    {Kind::Query, "role", true, "RoleQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithRole(RoleQueryBuilder().WithId(), 7)); }, "{role(id:7){id}}"},
    {Kind::Query, "timers", true, "TimerQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithTimers(TimerQueryBuilder().WithFinishAt())); },
     "{timers{finishAt}}"},
    {Kind::Query, "planningMinerWs", true, "PlanningMinerWQueryBuilder",
     [] {
         // A single argument is enough to bring in the parentheses, and no comma follows it:
         // (limit:3).
         return Rendered(
             RootQueryTypeQueryBuilder().WithPlanningMinerWs(PlanningMinerWQueryBuilder().WithEndDate(), 3));
     },
     "{planningMinerWs(limit:3){endDate}}"},
    {Kind::Query, "winners", true, "WinnerQueryBuilder",
     [] {
         return Rendered(RootQueryTypeQueryBuilder().WithWinners(WinnerQueryBuilder().WithChallengeId(),
                                                                 "{\"k\":\"filter\"}", 3, 3));
     },
     "{winners(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3){challengeId}}"},
    {Kind::Query, "user", true, "UserQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithUser(UserQueryBuilder().WithAccessKey(), 3)); },
     "{user(id:3){accessKey}}"},
    {Kind::Query, "configuration", true, "ConfigurationQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithConfiguration(ConfigurationQueryBuilder().WithId(), 3)); },
     "{configuration(id:3){id}}"},
    {Kind::Query, "inboxMessages", true, "InboxMessageQueryBuilder",
     [] {
         return Rendered(RootQueryTypeQueryBuilder().WithInboxMessages(InboxMessageQueryBuilder().WithData(),
                                                                       "{\"k\":\"filter\"}", 3, 3));
     },
     "{inboxMessages(filter:\"{\\\"k\\\":\\\"filter\\\"}\",limit:3,offset:3){data}}"},
    {Kind::Query, "rouletteLots", true, "WheelsLotQueryBuilder",
     [] {
         // Here the field and its child builder do not share a name: rouletteLots selects through
         // WheelsLotQueryBuilder, which testRouletteRules and spinRoulette use too. The sample
         // string holds no character that needs escaping, so it gains just its outer quotes.
         return Rendered(
             RootQueryTypeQueryBuilder().WithRouletteLots(WheelsLotQueryBuilder().WithCategory(), "type-text"));
     },
     "{rouletteLots(type:\"type-text\"){category}}"},
    {Kind::Query, "nicknames", true, "NicknameQueryBuilder",
     [] {
         return Rendered(RootQueryTypeQueryBuilder().WithNicknames(NicknameQueryBuilder().WithAvailableSince(), 3, 3));
     },
     "{nicknames(limit:3,offset:3){availableSince}}"},
    {Kind::Query, "minigame", true, "MinigameQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithMinigame(MinigameQueryBuilder().WithDescription(), 7)); },
     "{minigame(id:7){description}}"},
    {Kind::Query, "minersMilestones", true, "MinerMilestoneQueryBuilder",
     [] {
         // The challengeType argument is passed as ordinary text, not as an enum value, so it
         // appears in quotes.
         return Rendered(RootQueryTypeQueryBuilder().WithMinersMilestones(MinerMilestoneQueryBuilder().WithMilestone(),
                                                                          "challengeType-text"));
     },
     "{minersMilestones(challengeType:\"challengeType-text\"){milestone}}"},
    {Kind::Query, "rouletteRules", true, "RouletteRuleQueryBuilder",
     [] {
         // In this row enabled is a selected field, inside the inner braces. In the minigames row
         // the same word is an argument, inside the parentheses with a value.
         return Rendered(RootQueryTypeQueryBuilder().WithRouletteRules(RouletteRuleQueryBuilder().WithEnabled(), 3, 3));
     },
     "{rouletteRules(limit:3,offset:3){enabled}}"},
    {Kind::Query, "shopTransaction", true, "ShopTransactionQueryBuilder",
     [] {
         return Rendered(RootQueryTypeQueryBuilder().WithShopTransaction(ShopTransactionQueryBuilder().WithData(), 7));
     },
     "{shopTransaction(id:7){data}}"},
    {Kind::Query, "shopItems", true, "ShopItemQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithShopItems(ShopItemQueryBuilder().WithAndroidId(), 3, 3)); },
     "{shopItems(limit:3,offset:3){androidId}}"},
    {Kind::Query, "settings", true, "SettingsQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithSettings(SettingsQueryBuilder().WithData(), "name-text")); },
     "{settings(name:\"name-text\"){data}}"},
    {Kind::Query, "actionTransactions", true, "ActionTransactionQueryBuilder",
     [] {
         return Rendered(
             RootQueryTypeQueryBuilder().WithActionTransactions(ActionTransactionQueryBuilder().WithExtra(), 3, 3));
     },
     "{actionTransactions(limit:3,offset:3){extra}}"},
    {Kind::Query, "total", false, "",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithTotal("repo-text", "schema-text", "{\"k\":\"filter\"}")); },
     "{total(filter:\"{\\\"k\\\":\\\"filter\\\"}\",repo:\"repo-text\",schema:\"schema-text\")}"},
    {Kind::Query, "rouletteRule", true, "RouletteRuleQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithRouletteRule(RouletteRuleQueryBuilder().WithEnabled(), 7)); },
     "{rouletteRule(id:7){enabled}}"},
    {Kind::Query, "configVersion", true, "ConfigVersionQueryBuilder",
     [] {
         return Rendered(
             RootQueryTypeQueryBuilder().WithConfigVersion(ConfigVersionQueryBuilder().WithAttachment(), 3));
     },
     "{configVersion(id:3){attachment}}"},
    {Kind::Query, "rewards", true, "RewardQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithRewards(RewardQueryBuilder().WithId())); }, "{rewards{id}}"},
    {Kind::Query, "minigames", true, "MinigameQueryBuilder",
     [] {
         // A boolean renders as the bare word true, neither quoted nor turned into 1. C++ converts
         // between bool and int without a cast, so the position of true ahead of the two numbers
         // needs care when this call is edited.
         return Rendered(
             RootQueryTypeQueryBuilder().WithMinigames(MinigameQueryBuilder().WithDescription(), true, 3, 3));
     },
     "{minigames(enabled:true,limit:3,offset:3){description}}"},
    {Kind::Query, "inboxMessage", true, "InboxMessageQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithInboxMessage(InboxMessageQueryBuilder().WithData(), 3)); },
     "{inboxMessage(id:3){data}}"},
    {Kind::Query, "scheduledGame", true, "ScheduledGameQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithScheduledGame(ScheduledGameQueryBuilder().WithId(), 7)); },
     "{scheduledGame(id:7){id}}"},
    {Kind::Query, "winner", true, "WinnerQueryBuilder",
     [] {
         // challengeId occurs twice in the expected text for separate reasons: once as an argument
         // with the value 3, and once as the field selected by the child builder. Dropping the
         // selection would not remove the argument.
         return Rendered(
             RootQueryTypeQueryBuilder().WithWinner(WinnerQueryBuilder().WithChallengeId(), 3, "date-text", 3));
     },
     "{winner(challengeId:3,date:\"date-text\",id:3){challengeId}}"},
    {Kind::Query, "admin", true, "AdminQueryBuilder",
     [] { return Rendered(RootQueryTypeQueryBuilder().WithAdmin(AdminQueryBuilder().WithAccessKey(), 7)); },
     "{admin(id:7){accessKey}}"},
    {Kind::Mutation, "createConfigVersion", true, "ConfigVersionQueryBuilder",
     [] {
         // Arguments are rendered in alphabetical order of their names, not in call order. The 7
         // is passed before the params object, yet entity comes before parentId in the text. The
         // same ordering holds throughout the table, so place a new argument in the expected text
         // by its name.
         return Rendered(RootMutationTypeQueryBuilder().WithCreateConfigVersion(
             ConfigVersionQueryBuilder().WithAttachment(), 7, ConfigVersionParams{}));
     },
     "{createConfigVersion(entity:{},parentId:7){attachment}}"},
    {Kind::Mutation, "adminAuth", true, "AdminQueryBuilder",
     [] {
         // Sample strings carry the name of their argument. Both parameters are text, so the
         // compiler would accept them swapped, but the result would then read
         // email:"password-text" and fail the comparison.
         return Rendered(RootMutationTypeQueryBuilder().WithAdminAuth(AdminQueryBuilder().WithAccessKey(), "email-text",
                                                                      "password-text"));
     },
     "{adminAuth(email:\"email-text\",password:\"password-text\"){accessKey}}"},
    {Kind::Mutation, "adminSignUp", true, "AdminQueryBuilder",
     [] {
         // An object with no field set is still written, as entity:{}. Being empty does not make
         // the argument disappear, so the parentheses stay too.
         return Rendered(
             RootMutationTypeQueryBuilder().WithAdminSignUp(AdminQueryBuilder().WithAccessKey(), AdminSignUpParams{}));
     },
     "{adminSignUp(entity:{}){accessKey}}"},
    {Kind::Mutation, "updateScheduledGame", true, "ScheduledGameQueryBuilder",
     [] {
         // Rows that update through an entity share this pattern: the id is passed first and the
         // params object second, while the text shows entity before id.
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateScheduledGame(ScheduledGameQueryBuilder().WithId(), 7,
                                                                                ScheduledGameParams{}));
     },
     "{updateScheduledGame(entity:{},id:7){id}}"},
    {Kind::Mutation, "updateMinigame", true, "MinigameQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateMinigame(MinigameQueryBuilder().WithDescription(), 7,
                                                                           MinigameParams{}));
     },
     "{updateMinigame(entity:{},id:7){description}}"},
    {Kind::Mutation, "updateRouletteRule", true, "RouletteRuleQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateRouletteRule(RouletteRuleQueryBuilder().WithEnabled(),
                                                                               7, RouletteRuleParams{}));
     },
     "{updateRouletteRule(entity:{},id:7){enabled}}"},
    {Kind::Mutation, "collectReward", true, "RewardQueryBuilder",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithCollectReward(RewardQueryBuilder().WithId(), 7)); },
     "{collectReward(id:7){id}}"},
    {Kind::Mutation, "collectInboxMessages", true, "InboxMessageQueryBuilder",
     [] {
         // The element type decides the quoting: integers give [1,2], whereas the string list for
         // addFriends, also named ids, gives ["a","b"].
         return Rendered(RootMutationTypeQueryBuilder().WithCollectInboxMessages(InboxMessageQueryBuilder().WithData(),
                                                                                 std::vector<std::int32_t>{1, 2}));
     },
     "{collectInboxMessages(ids:[1,2]){data}}"},
    {Kind::Mutation, "giveFtueReward", false, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithGiveFtueReward("ftueKey-text")); },
     "{giveFtueReward(ftueKey:\"ftueKey-text\")}"},
    {Kind::Mutation, "adminProviderAuth", true, "AdminQueryBuilder",
     [] {
         // Enum values are written as bare upper-case names, so ProviderTypes::Twitter becomes
         // TWITTER. GraphQL treats a quoted value as a string and not as an enum, so the missing
         // quotes matter. The JSON payload beside it does need quotes and escapes.
         return Rendered(RootMutationTypeQueryBuilder().WithAdminProviderAuth(
             AdminQueryBuilder().WithAccessKey(), "{\"k\":\"payload\"}", ProviderTypes::Twitter));
     },
     "{adminProviderAuth(payload:\"{\\\"k\\\":\\\"payload\\\"}\",provider:TWITTER){accessKey}}"},
    {Kind::Mutation, "testRouletteRules", true, "WheelsLotQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithTestRouletteRules(WheelsLotQueryBuilder().WithCategory(),
                                                                              TestParams{}));
     },
     "{testRouletteRules(entity:{}){category}}"},
    {Kind::Mutation, "updateInboxRule", true, "InboxRuleQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateInboxRule(InboxRuleQueryBuilder().WithConditions(), 7,
                                                                            InboxRuleParams{}));
     },
     "{updateInboxRule(entity:{},id:7){conditions}}"},
    {Kind::Mutation, "createShopItem", true, "ShopItemQueryBuilder",
     [] {
         // ShopItemParams is also used by updateShopItem. A field added to it that renders even at
         // its default value would change the expected text of both rows.
         return Rendered(RootMutationTypeQueryBuilder().WithCreateShopItem(ShopItemQueryBuilder().WithAndroidId(),
                                                                           ShopItemParams{}));
     },
     "{createShopItem(entity:{}){androidId}}"},
    {Kind::Mutation, "socialConnect", true, "AuthSystemQueryBuilder",
     [] {
         // A default params object is not empty in every case: ExtraParams writes its timestamp
         // even at 0, giving {timestamp:0}. The enum name is split at its inner capital, so
         // GooglePlay becomes GOOGLE_PLAY.
         return Rendered(RootMutationTypeQueryBuilder().WithSocialConnect(AuthSystemQueryBuilder().WithExternalId(),
                                                                          ExtraParams{}, SystemTypes::GooglePlay));
     },
     "{socialConnect(extra:{timestamp:0},type:GOOGLE_PLAY){externalId}}"},
    {Kind::Mutation, "deleteRole", true, "RoleQueryBuilder",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithDeleteRole(RoleQueryBuilder().WithId(), 7)); },
     "{deleteRole(id:7){id}}"},
    {Kind::Mutation, "createPlanningMinerW", true, "PlanningMinerWQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithCreatePlanningMinerW(
             PlanningMinerWQueryBuilder().WithEndDate(), PlanningMinerWParams{}));
     },
     "{createPlanningMinerW(entity:{}){endDate}}"},
    {Kind::Mutation, "createConfiguration", true, "ConfigurationQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithCreateConfiguration(ConfigurationQueryBuilder().WithId(),
                                                                                ConfigurationParams{}));
     },
     "{createConfiguration(entity:{}){id}}"},
    {Kind::Mutation, "updateRecord", true, "ChallengeQueryBuilder",
     [] {
         // The date is passed last but rendered before points, because playedAt sorts ahead of it:
         // both start with p, and l precedes o. The expected text is one string split over two
         // adjacent literals that the compiler joins. A comma between them would give the row one
         // initialiser too many.
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateRecord(ChallengeQueryBuilder().WithDuration(),
                                                                         "hash-text", "initializationVector-text",
                                                                         "minigameKey-text", "points-text", kDate));
     },
     "{updateRecord(hash:\"hash-text\",initializationVector:\"initializationVector-text\",minigameKey:\"minigameKey-"
     "text\",playedAt:\"2024-01-02T03:04:05Z\",points:\"points-text\"){duration}}"},
    {Kind::Mutation, "createRole", true, "RoleQueryBuilder",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithCreateRole(RoleQueryBuilder().WithId(), RoleParams{})); },
     "{createRole(entity:{}){id}}"},
    {Kind::Mutation, "spinRoulette", true, "WheelsLotQueryBuilder",
     [] {
         // Three arguments of two kinds: boostedHash sorts before hash, and the integer list comes
         // last as lotIds. The two hashes are both text, so the names inside the samples are what
         // tells them apart.
         return Rendered(RootMutationTypeQueryBuilder().WithSpinRoulette(
             WheelsLotQueryBuilder().WithCategory(), "boostedHash-text", "hash-text", std::vector<std::int32_t>{1, 2}));
     },
     "{spinRoulette(boostedHash:\"boostedHash-text\",hash:\"hash-text\",lotIds:[1,2]){category}}"},
    {Kind::Mutation, "updateUser", true, "UserQueryBuilder",
     [] {
         // Here the params object is called user and not entity, so id sorts ahead of it and call
         // order and text order agree, unlike in the entity updates.
         return Rendered(
             RootMutationTypeQueryBuilder().WithUpdateUser(UserQueryBuilder().WithAccessKey(), 3, UpdateUserParams{}));
     },
     "{updateUser(id:3,user:{}){accessKey}}"},
    {Kind::Mutation, "updateConfigVersion", true, "ConfigVersionQueryBuilder",
     [] {
         // Takes the same two values as createConfigVersion, but the 7 means something else: it is
         // rendered as id here and as parentId there.
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateConfigVersion(
             ConfigVersionQueryBuilder().WithAttachment(), 7, ConfigVersionParams{}));
     },
     "{updateConfigVersion(entity:{},id:7){attachment}}"},
    {Kind::Mutation, "deleteShopItem", true, "ShopItemQueryBuilder",
     [] {
         // Delete operations in this table return an object, so they need a selection just as the
         // queries do. GraphQL rejects an object field that has none.
         return Rendered(RootMutationTypeQueryBuilder().WithDeleteShopItem(ShopItemQueryBuilder().WithAndroidId(), 7));
     },
     "{deleteShopItem(id:7){androidId}}"},
    {Kind::Mutation, "deleteUser", true, "UserQueryBuilder",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithDeleteUser(UserQueryBuilder().WithAccessKey(), 7)); },
     "{deleteUser(id:7){accessKey}}"},
    {Kind::Mutation, "compareConfigurations", true, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithCompareConfigurations("{\"k\":\"file\"}", 3, 3)); },
     "{compareConfigurations(file:\"{\\\"k\\\":\\\"file\\\"}\",id:3,parentId:3)}"},
    {Kind::Mutation, "twitterAuthenticateUrl", false, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithTwitterAuthenticateUrl("callbackUrl-text")); },
     "{twitterAuthenticateUrl(callbackUrl:\"callbackUrl-text\")}"},
    {Kind::Mutation, "login", true, "UserQueryBuilder",
     [] {
         // The JSON text is passed before the number, but configId sorts ahead of device, so the
         // two appear in reverse order in the text.
         return Rendered(
             RootMutationTypeQueryBuilder().WithLogin(UserQueryBuilder().WithAccessKey(), "{\"k\":\"device\"}", 3));
     },
     "{login(configId:3,device:\"{\\\"k\\\":\\\"device\\\"}\"){accessKey}}"},
    {Kind::Mutation, "updateRole", true, "RoleQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateRole(RoleQueryBuilder().WithId(), 7, RoleParams{}));
     },
     "{updateRole(entity:{},id:7){id}}"},
    {Kind::Mutation, "createAdmin", true, "AdminQueryBuilder",
     [] {
         // adminSignUp, createAdmin and adminRestorePassword each take a params type of their own.
         // Left at their defaults, all three render as entity:{}, so it is the compiler and not
         // the expected text that tells the types apart.
         return Rendered(
             RootMutationTypeQueryBuilder().WithCreateAdmin(AdminQueryBuilder().WithAccessKey(), AdminParams{}));
     },
     "{createAdmin(entity:{}){accessKey}}"},
    {Kind::Mutation, "deletePlanningMinerW", true, "PlanningMinerWQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithDeletePlanningMinerW(PlanningMinerWQueryBuilder().WithEndDate(), 7));
     },
     "{deletePlanningMinerW(id:7){endDate}}"},
    {Kind::Mutation, "processInboxMessages", true, "ProcessInboxResponseQueryBuilder",
     [] {
         // The one row with a child builder inside another child builder. The response's
         // inboxMessages field is itself an object and needs its own selection, so the braces go
         // three deep: root, response, message. It selects id, whereas the other inbox message
         // rows select data.
         return Rendered(RootMutationTypeQueryBuilder().WithProcessInboxMessages(
             ProcessInboxResponseQueryBuilder().WithInboxMessages(InboxMessageQueryBuilder().WithId())));
     },
     "{processInboxMessages{inboxMessages{id}}}"},
    {Kind::Mutation, "updateAdmin", true, "AdminQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithUpdateAdmin(AdminQueryBuilder().WithAccessKey(), 7, AdminParams{}));
     },
     "{updateAdmin(entity:{},id:7){accessKey}}"},
    {Kind::Mutation, "addFriends", false, "",
     [] {
         // A result without a selection can still take a list and an enum. SocialSdk turns into
         // SOCIAL_SDK, and because no child builder is passed, the text closes right after the
         // arguments.
         return Rendered(RootMutationTypeQueryBuilder().WithAddFriends(std::vector<std::string>{"a", "b"},
                                                                       FriendshipsProviderTypes::SocialSdk));
     },
     "{addFriends(ids:[\"a\",\"b\"],provider:SOCIAL_SDK)}"},
    {Kind::Mutation, "deleteInboxRule", true, "InboxRuleQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithDeleteInboxRule(InboxRuleQueryBuilder().WithConditions(), 7));
     },
     "{deleteInboxRule(id:7){conditions}}"},
    {Kind::Mutation, "deleteConfigVersion", true, "ConfigVersionQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithDeleteConfigVersion(ConfigVersionQueryBuilder().WithAttachment(), 7));
     },
     "{deleteConfigVersion(id:7){attachment}}"},
    {Kind::Mutation, "reduceBalance", true, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithReduceBalance(OneTicket())); },
     "{reduceBalance(extra:{ticket:1})}"},
    {Kind::Mutation, "useSmartLink", false, "",
     [] {
         // All but the first argument change place: uniqKey is passed second and rendered last,
         // after expirationDateTime, maxUses and reward. The reward shows an object used as a
         // value, {ticket:1}. The literal is split in the middle of that object, so both halves
         // must be read together when it is edited.
         return Rendered(
             RootMutationTypeQueryBuilder().WithUseSmartLink("channelId-text", "uniqKey-text", kDate, 3, OneTicket()));
     },
     "{useSmartLink(channelId:\"channelId-text\",expirationDateTime:\"2024-01-02T03:04:05Z\",maxUses:3,reward:{ticket:"
     "1},uniqKey:\"uniqKey-text\")}"},
    {Kind::Mutation, "giveReward", true, "WinnerQueryBuilder",
     [] {
         // The date is plain text in this call and in winner, so date-text passes through
         // unchanged. Rows that pass kDate go through DateTime and get the formatted timestamp
         // instead.
         return Rendered(
             RootMutationTypeQueryBuilder().WithGiveReward(WinnerQueryBuilder().WithChallengeId(), 7, "date-text", 7));
     },
     "{giveReward(challengeId:7,date:\"date-text\",id:7){challengeId}}"},
    {Kind::Mutation, "adminForgotPassword", false, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithAdminForgotPassword("email-text")); },
     "{adminForgotPassword(email:\"email-text\")}"},
    {Kind::Mutation, "createRouletteRule", true, "RouletteRuleQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithCreateRouletteRule(RouletteRuleQueryBuilder().WithEnabled(),
                                                                               RouletteRuleParams{}));
     },
     "{createRouletteRule(entity:{}){enabled}}"},
    {Kind::Mutation, "adminRestorePassword", true, "AdminQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithAdminRestorePassword(AdminQueryBuilder().WithAccessKey(),
                                                                                 AdminRestoreParams{}));
     },
     "{adminRestorePassword(entity:{}){accessKey}}"},
    {Kind::Mutation, "createMinigame", true, "MinigameQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithCreateMinigame(MinigameQueryBuilder().WithDescription(),
                                                                           MinigameParams{}));
     },
     "{createMinigame(entity:{}){description}}"},
    {Kind::Mutation, "deleteRouletteRule", true, "RouletteRuleQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithDeleteRouletteRule(RouletteRuleQueryBuilder().WithEnabled(), 7));
     },
     "{deleteRouletteRule(id:7){enabled}}"},
    {Kind::Mutation, "giveManualReward", false, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithGiveManualReward(7, RewardParams{})); },
     "{giveManualReward(id:7,rewardData:{})}"},
    {Kind::Mutation, "updateShopItem", true, "ShopItemQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateShopItem(ShopItemQueryBuilder().WithAndroidId(), 7,
                                                                           ShopItemParams{}));
     },
     "{updateShopItem(entity:{},id:7){androidId}}"},
    {Kind::Mutation, "createInboxRule", true, "InboxRuleQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithCreateInboxRule(InboxRuleQueryBuilder().WithConditions(),
                                                                            InboxRuleParams{}));
     },
     "{createInboxRule(entity:{}){conditions}}"},
    {Kind::Mutation, "socialReassign", true, "AuthSystemQueryBuilder",
     [] {
         // externalId is both an argument and the selected field. The call shares SystemTypes with
         // socialConnect but passes a plain string where that one passes an object.
         return Rendered(RootMutationTypeQueryBuilder().WithSocialReassign(AuthSystemQueryBuilder().WithExternalId(),
                                                                           "externalId-text", SystemTypes::GooglePlay));
     },
     "{socialReassign(externalId:\"externalId-text\",type:GOOGLE_PLAY){externalId}}"},
    {Kind::Mutation, "removeFriends", false, "",
     [] {
         // Mirrors addFriends in argument types and sample values, so the two expected texts
         // differ in the field name alone.
         return Rendered(RootMutationTypeQueryBuilder().WithRemoveFriends(std::vector<std::string>{"a", "b"},
                                                                          FriendshipsProviderTypes::SocialSdk));
     },
     "{removeFriends(ids:[\"a\",\"b\"],provider:SOCIAL_SDK)}"},
    {Kind::Mutation, "createOrUpdateSettings", true, "SettingsQueryBuilder",
     [] {
         // No id is passed even though the name covers updates as well: the entity is the sole
         // argument.
         return Rendered(RootMutationTypeQueryBuilder().WithCreateOrUpdateSettings(SettingsQueryBuilder().WithData(),
                                                                                   SettingsParams{}));
     },
     "{createOrUpdateSettings(entity:{}){data}}"},
    {Kind::Mutation, "useReferralLink", false, "",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithUseReferralLink("inviterId-text")); },
     "{useReferralLink(inviterId:\"inviterId-text\")}"},
    {Kind::Mutation, "giveGift", false, "", [] { return Rendered(RootMutationTypeQueryBuilder().WithGiveGift(7)); },
     "{giveGift(friendId:7)}"},
    {Kind::Mutation, "createScheduledGame", true, "ScheduledGameQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithCreateScheduledGame(ScheduledGameQueryBuilder().WithId(),
                                                                                ScheduledGameParams{}));
     },
     "{createScheduledGame(entity:{}){id}}"},
    {Kind::Mutation, "deleteAdmin", true, "AdminQueryBuilder",
     [] { return Rendered(RootMutationTypeQueryBuilder().WithDeleteAdmin(AdminQueryBuilder().WithAccessKey(), 7)); },
     "{deleteAdmin(id:7){accessKey}}"},
    {Kind::Mutation, "updateAuthSystem", true, "AuthSystemQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateAuthSystem(AuthSystemQueryBuilder().WithExternalId(),
                                                                             7, AuthSystemParams{}));
     },
     "{updateAuthSystem(entity:{},id:7){externalId}}"},
    {Kind::Mutation, "updateBalance", true, "RealBalanceQueryBuilder",
     [] {
         // Uses RealBalanceParams, a different type from the BalanceParams passed to
         // reduceBalance. At its defaults it renders as an empty object.
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateBalance(RealBalanceQueryBuilder().WithId(), 7,
                                                                          RealBalanceParams{}));
     },
     "{updateBalance(entity:{},id:7){id}}"},
    {Kind::Mutation, "updateUserStorage", true, "UserStorageQueryBuilder",
     [] {
         // Combines a string list with escaped JSON text. Unlike the userStorage query, which has
         // no child builder, this mutation selects data through UserStorageQueryBuilder.
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateUserStorage(
             UserStorageQueryBuilder().WithData(), std::vector<std::string>{"a", "b"}, "{\"k\":\"value\"}"));
     },
     "{updateUserStorage(path:[\"a\",\"b\"],value:\"{\\\"k\\\":\\\"value\\\"}\"){data}}"},
    {Kind::Mutation, "buyShopItem", true, "RewardQueryBuilder",
     [] {
         // Three argument forms side by side: a bare enum name, IOS, then escaped JSON text, then
         // a simple quoted string. The selection goes through RewardQueryBuilder, so the result is
         // a reward and not a shop item.
         return Rendered(RootMutationTypeQueryBuilder().WithBuyShopItem(
             RewardQueryBuilder().WithId(), PlatformType::Ios, "{\"k\":\"receipt\"}", "token-text"));
     },
     "{buyShopItem(platform:IOS,receipt:\"{\\\"k\\\":\\\"receipt\\\"}\",token:\"token-text\"){id}}"},
    {Kind::Mutation, "completeOauth", true, "AdminQueryBuilder",
     [] {
         // Two params objects in one call, each rendered as its own {} under its own argument
         // name. As they have different types, swapping them in the call should be caught by the
         // compiler and not by the text.
         return Rendered(RootMutationTypeQueryBuilder().WithCompleteOauth(AdminQueryBuilder().WithAccessKey(),
                                                                          OauthAdminParams{}, OauthDataParams{}));
     },
     "{completeOauth(entity:{},oauthData:{}){accessKey}}"},
    {Kind::Mutation, "deleteMinigame", true, "MinigameQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithDeleteMinigame(MinigameQueryBuilder().WithDescription(), 7));
     },
     "{deleteMinigame(id:7){description}}"},
    {Kind::Mutation, "updateConfiguration", true, "ConfigurationQueryBuilder",
     [] {
         return Rendered(RootMutationTypeQueryBuilder().WithUpdateConfiguration(ConfigurationQueryBuilder().WithId(), 7,
                                                                                ConfigurationParams{}));
     },
     "{updateConfiguration(entity:{},id:7){id}}"},
    {Kind::Mutation, "deleteConfiguration", true, "ConfigurationQueryBuilder",
     [] {
         return Rendered(
             RootMutationTypeQueryBuilder().WithDeleteConfiguration(ConfigurationQueryBuilder().WithId(), 7));
     },
     "{deleteConfiguration(id:7){id}}"},
    {Kind::Mutation, "collectTimer", true, "TimerQueryBuilder",
     [] {
         // TICKET is an enum value here, so it is upper case. It is unrelated to the ticket field
         // set by OneTicket, which is a field name and keeps lower case.
         return Rendered(
             RootMutationTypeQueryBuilder().WithCollectTimer(TimerQueryBuilder().WithFinishAt(), TimerType::Ticket));
     },
     "{collectTimer(type:TICKET){finishAt}}"},
    {Kind::Subscription, "launchTimer", true, "SocketEventQueryBuilder",
     [] { return Rendered(RootSubscriptionTypeQueryBuilder().WithLaunchTimer(SocketEventQueryBuilder().WithData())); },
     "{launchTimer{data}}"},
    {Kind::Subscription, "lostFirstPlace", true, "SocketEventQueryBuilder",
     [] {
         // Subscription rows take no arguments and all select data through
         // SocketEventQueryBuilder. The field name is therefore the one part of their texts that
         // differs, and a row copied from its neighbour needs its name, With method and text
         // changed together.
         return Rendered(RootSubscriptionTypeQueryBuilder().WithLostFirstPlace(SocketEventQueryBuilder().WithData()));
     },
     "{lostFirstPlace{data}}"},
    {Kind::Subscription, "lostMilestone", true, "SocketEventQueryBuilder",
     [] {
         return Rendered(RootSubscriptionTypeQueryBuilder().WithLostMilestone(SocketEventQueryBuilder().WithData()));
     },
     "{lostMilestone{data}}"},
    {Kind::Subscription, "newReward", true, "SocketEventQueryBuilder",
     [] { return Rendered(RootSubscriptionTypeQueryBuilder().WithNewReward(SocketEventQueryBuilder().WithData())); },
     "{newReward{data}}"},
    {Kind::Subscription, "notificationsDailyTournamentEnding", true, "SocketEventQueryBuilder",
     [] {
         // Field names keep their camel case however long they are; the split into upper-case
         // words with underscores applies to enum values.
         return Rendered(RootSubscriptionTypeQueryBuilder().WithNotificationsDailyTournamentEnding(
             SocketEventQueryBuilder().WithData()));
     },
     "{notificationsDailyTournamentEnding{data}}"},
    {Kind::Subscription, "notificationsFriendNeedHelpWeeklyChallenge", true, "SocketEventQueryBuilder",
     [] {
         return Rendered(RootSubscriptionTypeQueryBuilder().WithNotificationsFriendNeedHelpWeeklyChallenge(
             SocketEventQueryBuilder().WithData()));
     },
     "{notificationsFriendNeedHelpWeeklyChallenge{data}}"},
    {Kind::Subscription, "notificationsWeeklyTournamentEnding", true, "SocketEventQueryBuilder",
     [] {
         // Differs from the daily row by a single word, so check that the name, the method and the
         // expected text all say Weekly.
         return Rendered(RootSubscriptionTypeQueryBuilder().WithNotificationsWeeklyTournamentEnding(
             SocketEventQueryBuilder().WithData()));
     },
     "{notificationsWeeklyTournamentEnding{data}}"},
    {Kind::Subscription, "wonGold", true, "SocketEventQueryBuilder",
     [] { return Rendered(RootSubscriptionTypeQueryBuilder().WithWonGold(SocketEventQueryBuilder().WithData())); },
     "{wonGold{data}}"},
};

}  // namespace CatalogueCases
