/*
 * Builds the root selections of GraphQL queries, mutations and subscriptions. The three builders
 * share one layout: a table of fields, a descriptor that points at the table, and a constructor
 * that gives the descriptor to the common base. A With method gathers its arguments in a local
 * GraphQlArguments, passes them with the field name to WithObjectField, or to WithScalarField when
 * there is no nested builder, and returns the builder so that calls chain. Nested builders are
 * taken by value, so fill them before passing them in. Field and argument names are plain strings
 * that must match the server's schema, and the compiler can't catch a typo in them.
 */
#include "server/model/RootQueryBuilders.h"

namespace Lobby::Model::Generated {

// Lists the fields of the query root as name, flag and descriptor of the nested builder, with
// nullptr where the matching With method takes no builder. The entries store addresses of other
// builders' descriptors, which are constant expressions, so constinit holds and no start-up order
// between source files matters. The size is part of the type: an entry added without raising 47
// does not compile. The names are repeated as literals in the With methods, so a rename has to be
// made in both places.
constinit const std::array<FieldMetadata, 47> RootQueryTypeQueryBuilder::AllFieldMetadata{{
    {"friendships", true, &FriendshipQueryBuilder::BuilderType},
    {"users", true, &UserQueryBuilder::BuilderType},
    {"authSystems", true, &AuthSystemQueryBuilder::BuilderType},
    {"roles", true, &RoleQueryBuilder::BuilderType},
    {"challenges", true, &ChallengeQueryBuilder::BuilderType},
    {"scheduledGames", true, &ScheduledGameQueryBuilder::BuilderType},
    {"shopItem", true, &ShopItemQueryBuilder::BuilderType},
    {"currentAdmin", true, &AdminQueryBuilder::BuilderType},
    {"admins", true, &AdminQueryBuilder::BuilderType},
    {"challenge", true, &ChallengeQueryBuilder::BuilderType},
    {"authSystem", true, &AuthSystemQueryBuilder::BuilderType},
    {"userStorage", true, nullptr},
    {"currentTime", false, nullptr},
    {"serverSettings", true, &ServerSettingsQueryBuilder::BuilderType},
    {"balances", true, &RealBalanceQueryBuilder::BuilderType},
    {"inboxRules", true, &InboxRuleQueryBuilder::BuilderType},
    {"shopTransactions", true, &ShopTransactionQueryBuilder::BuilderType},
    {"inboxRule", true, &InboxRuleQueryBuilder::BuilderType},
    {"miners", true, &MinerQueryBuilder::BuilderType},
    {"balance", true, &RealBalanceQueryBuilder::BuilderType},
    {"configurations", true, &ConfigurationQueryBuilder::BuilderType},
    {"giftHistories", true, &GiftHistoryQueryBuilder::BuilderType},
    {"role", true, &RoleQueryBuilder::BuilderType},
    {"timers", true, &TimerQueryBuilder::BuilderType},
    {"planningMinerWs", true, &PlanningMinerWQueryBuilder::BuilderType},
    {"winners", true, &WinnerQueryBuilder::BuilderType},
    {"user", true, &UserQueryBuilder::BuilderType},
    {"configuration", true, &ConfigurationQueryBuilder::BuilderType},
    {"inboxMessages", true, &InboxMessageQueryBuilder::BuilderType},
    {"rouletteLots", true, &WheelsLotQueryBuilder::BuilderType},
    {"nicknames", true, &NicknameQueryBuilder::BuilderType},
    {"minigame", true, &MinigameQueryBuilder::BuilderType},
    {"minersMilestones", true, &MinerMilestoneQueryBuilder::BuilderType},
    {"rouletteRules", true, &RouletteRuleQueryBuilder::BuilderType},
    {"shopTransaction", true, &ShopTransactionQueryBuilder::BuilderType},
    {"shopItems", true, &ShopItemQueryBuilder::BuilderType},
    {"settings", true, &SettingsQueryBuilder::BuilderType},
    {"actionTransactions", true, &ActionTransactionQueryBuilder::BuilderType},
    {"total", false, nullptr},
    {"rouletteRule", true, &RouletteRuleQueryBuilder::BuilderType},
    {"configVersion", true, &ConfigVersionQueryBuilder::BuilderType},
    {"rewards", true, &RewardQueryBuilder::BuilderType},
    {"minigames", true, &MinigameQueryBuilder::BuilderType},
    {"inboxMessage", true, &InboxMessageQueryBuilder::BuilderType},
    {"scheduledGame", true, &ScheduledGameQueryBuilder::BuilderType},
    {"winner", true, &WinnerQueryBuilder::BuilderType},
    {"admin", true, &AdminQueryBuilder::BuilderType},
}};
// Refers to the table above and is itself pointed to by address, so it needs static lifetime.
// constinit makes the build fail if its initialiser ever stops being a constant.
constinit const GraphQlBuilderType RootQueryTypeQueryBuilder::BuilderType{"RootQueryTypeQueryBuilder", "",
                                                                          RootQueryTypeQueryBuilder::AllFieldMetadata};

// Passes the static descriptor to the base and adds no state of its own; a new builder has no
// fields selected until a With method is called.
RootQueryTypeQueryBuilder::RootQueryTypeQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// Takes no id or paging values, so what the caller can shape here is the nested selection alone.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithFriendships(FriendshipQueryBuilder friendshipQueryBuilder)
{
    return WithObjectField("friendships", std::move(friendshipQueryBuilder));
}

// The four optionals go through AddIfSet, which is the call used for values the caller may leave
// out. With limit 20 and nothing else, it receives an empty filter, 20, an empty offset and an
// empty order. Filter and order are both optional strings, so swapping them still compiles.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithUsers(UserQueryBuilder userQueryBuilder,
                                                                std::optional<std::string> filter,
                                                                std::optional<std::int32_t> limit,
                                                                std::optional<std::int32_t> offset,
                                                                std::optional<std::string> order)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    args.AddIfSet("order", std::move(order));
    return WithObjectField("users", std::move(userQueryBuilder), std::move(args));
}

// Pages like WithUsers but has no order argument, so the sequence of the results can't be
// requested from here.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithAuthSystems(AuthSystemQueryBuilder authSystemQueryBuilder,
                                                                      std::optional<std::string> filter,
                                                                      std::optional<std::int32_t> limit,
                                                                      std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("authSystems", std::move(authSystemQueryBuilder), std::move(args));
}

// Offers paging without a filter; to reach one known role, use WithRole, which takes an id.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithRoles(RoleQueryBuilder roleQueryBuilder,
                                                                std::optional<std::int32_t> limit,
                                                                std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("roles", std::move(roleQueryBuilder), std::move(args));
}

// Sends no arguments, so the list can't be narrowed here; WithChallenge asks for a single one by
// id.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithChallenges(ChallengeQueryBuilder challengeQueryBuilder)
{
    return WithObjectField("challenges", std::move(challengeQueryBuilder));
}

// Takes a point in time in place of an offset, so the list can be capped but not paged. The time
// is a DateTime, which leaves its text form to the argument code instead of the caller.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithScheduledGames(ScheduledGameQueryBuilder scheduledGameQueryBuilder,
                                              std::optional<std::int32_t> limit, std::optional<DateTime> time)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("time", std::move(time));
    return WithObjectField("scheduledGames", std::move(scheduledGameQueryBuilder), std::move(args));
}

// The id is a plain integer, not an optional, so the caller has to supply one and it goes through
// Add. There is no unset state: 0 is passed on like any other number.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithShopItem(ShopItemQueryBuilder shopItemQueryBuilder,
                                                                   std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("shopItem", std::move(shopItemQueryBuilder), std::move(args));
}

// No id is passed, so which admin is meant is not part of the field; WithAdmin is the variant that
// names one.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithCurrentAdmin(AdminQueryBuilder adminQueryBuilder)
{
    return WithObjectField("currentAdmin", std::move(adminQueryBuilder));
}

// Uses the same nested builder type as WithCurrentAdmin and WithAdmin, so one admin selection can
// be copied into all three.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithAdmins(AdminQueryBuilder adminQueryBuilder,
                                                                 std::optional<std::int32_t> limit,
                                                                 std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("admins", std::move(adminQueryBuilder), std::move(args));
}

// The singular field requires an id while the plural one takes no arguments; the two differ by one
// letter in the string, which the compiler won't check.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithChallenge(ChallengeQueryBuilder challengeQueryBuilder,
                                                                    std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("challenge", std::move(challengeQueryBuilder), std::move(args));
}

// Unlike most lookups of a single record here, the id may be left out, so it goes through
// AddIfSet. The choice of record in that case is not made in this method.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithAuthSystem(AuthSystemQueryBuilder authSystemQueryBuilder,
                                                                     std::optional<std::int32_t> id)
{
    GraphQlArguments args;
    args.AddIfSet("id", std::move(id));
    return WithObjectField("authSystem", std::move(authSystemQueryBuilder), std::move(args));
}

// Has no nested builder, so the caller can't choose parts of the result and narrows it through
// path instead. An empty vector is still a set optional and so differs from passing no path.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithUserStorage(std::optional<std::vector<std::string>> path)
{
    GraphQlArguments args;
    args.AddIfSet("path", std::move(path));
    return WithScalarField("userStorage", std::move(args));
}

// Needs neither arguments nor a nested selection, so the name is all that is handed to the base.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithCurrentTime()
{
    return WithScalarField("currentTime");
}

// Separate from WithSettings, which uses another nested builder and can pick its record by name.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithServerSettings(ServerSettingsQueryBuilder serverSettingsQueryBuilder)
{
    return WithObjectField("serverSettings", std::move(serverSettingsQueryBuilder));
}

// The field is called "balances" but its selection is a RealBalanceQueryBuilder, the same type
// that WithBalance takes.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithBalances(RealBalanceQueryBuilder realBalanceQueryBuilder,
                                                                   std::optional<std::string> filter,
                                                                   std::optional<std::int32_t> limit,
                                                                   std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("balances", std::move(realBalanceQueryBuilder), std::move(args));
}

// Has no filter argument, so picking out particular rules is done by id through WithInboxRule or
// after the reply arrives.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithInboxRules(InboxRuleQueryBuilder inboxRuleQueryBuilder,
                                                                     std::optional<std::int32_t> limit,
                                                                     std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("inboxRules", std::move(inboxRuleQueryBuilder), std::move(args));
}

// The filter is an opaque string at this level: it is moved on as given, and its syntax is not
// checked before it is sent.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithShopTransactions(ShopTransactionQueryBuilder shopTransactionQueryBuilder,
                                                std::optional<std::string> filter, std::optional<std::int32_t> limit,
                                                std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("shopTransactions", std::move(shopTransactionQueryBuilder), std::move(args));
}

// Shares its nested builder type with WithInboxRules, so the selection written for the list also
// fits the single record.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder,
                                                                    std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("inboxRule", std::move(inboxRuleQueryBuilder), std::move(args));
}

// Limit and offset have the same type and sit side by side, so swapping them compiles: 20 and 40
// passed the wrong way round would send limit 40 and offset 20.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithMiners(MinerQueryBuilder minerQueryBuilder,
                                                                 std::optional<std::string> filter,
                                                                 std::optional<std::int32_t> limit,
                                                                 std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("miners", std::move(minerQueryBuilder), std::move(args));
}

// Requires an id, in contrast to WithUser, where it may be left out.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithBalance(RealBalanceQueryBuilder realBalanceQueryBuilder,
                                                                  std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("balance", std::move(realBalanceQueryBuilder), std::move(args));
}

// Numbers are not range-checked here; a negative limit or offset is passed on as it stands.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithConfigurations(ConfigurationQueryBuilder configurationQueryBuilder,
                                              std::optional<std::int32_t> limit, std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("configurations", std::move(configurationQueryBuilder), std::move(args));
}

// Has no paging arguments, unlike most of the list fields, so the size of the reply can't be
// capped from here.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithGiftHistories(GiftHistoryQueryBuilder giftHistoryQueryBuilder)
{
    return WithObjectField("giftHistories", std::move(giftHistoryQueryBuilder));
}

// Looks up one role by a required id; WithRoles is the way to reach roles without knowing an id.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithRole(RoleQueryBuilder roleQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("role", std::move(roleQueryBuilder), std::move(args));
}

// Takes no timer type, while the mutation WithCollectTimer does; to tell timers apart, the nested
// builder has to select what distinguishes them.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithTimers(TimerQueryBuilder timerQueryBuilder)
{
    return WithObjectField("timers", std::move(timerQueryBuilder));
}

// Has a limit but no offset, so a caller can cap the list but can't ask for a later part of it.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithPlanningMinerWs(PlanningMinerWQueryBuilder planningMinerWQueryBuilder,
                                               std::optional<std::int32_t> limit)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    return WithObjectField("planningMinerWs", std::move(planningMinerWQueryBuilder), std::move(args));
}

// Filters with one string, whereas WithWinner has separate arguments for challenge, date and id.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithWinners(WinnerQueryBuilder winnerQueryBuilder,
                                                                  std::optional<std::string> filter,
                                                                  std::optional<std::int32_t> limit,
                                                                  std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("winners", std::move(winnerQueryBuilder), std::move(args));
}

// With an id it names a user; with an empty optional the choice is left to the server. An id of 0
// is a set value and is not the same as leaving it out.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithUser(UserQueryBuilder userQueryBuilder,
                                                               std::optional<std::int32_t> id)
{
    GraphQlArguments args;
    args.AddIfSet("id", std::move(id));
    return WithObjectField("user", std::move(userQueryBuilder), std::move(args));
}

// The optional id mirrors WithUser, so code that wants a particular configuration has to pass it
// explicitly.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                             std::optional<std::int32_t> id)
{
    GraphQlArguments args;
    args.AddIfSet("id", std::move(id));
    return WithObjectField("configuration", std::move(configurationQueryBuilder), std::move(args));
}

// Lists messages without changing them on this side; collecting them is a mutation, built by
// WithCollectInboxMessages.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithInboxMessages(InboxMessageQueryBuilder inboxMessageQueryBuilder,
                                             std::optional<std::string> filter, std::optional<std::int32_t> limit,
                                             std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("inboxMessages", std::move(inboxMessageQueryBuilder), std::move(args));
}

// The nested builder is a WheelsLotQueryBuilder although the field says roulette. The field is
// added without an alias here; WithAllRouletteLots adds the same field twice under aliases when
// both kinds are wanted in one request.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithRouletteLots(WheelsLotQueryBuilder wheelsLotQueryBuilder,
                                                                       std::optional<std::string> type)
{
    GraphQlArguments args;
    args.AddIfSet("type", std::move(type));
    return WithObjectField("rouletteLots", std::move(wheelsLotQueryBuilder), std::move(args));
}

// Selects entries through a NicknameQueryBuilder, so the nickname text has to be selected there
// instead of arriving as a bare string list.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithNicknames(NicknameQueryBuilder nicknameQueryBuilder,
                                                                    std::optional<std::int32_t> limit,
                                                                    std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("nicknames", std::move(nicknameQueryBuilder), std::move(args));
}

// The id is the numeric one, not the textual key by which WithUpdateRecord names a minigame.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithMinigame(MinigameQueryBuilder minigameQueryBuilder,
                                                                   std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("minigame", std::move(minigameQueryBuilder), std::move(args));
}

// The one argument is an optional string that is nonetheless handed over with Add.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithMinersMilestones(MinerMilestoneQueryBuilder minerMilestoneQueryBuilder,
                                                std::optional<std::string> challengeType)
{
    GraphQlArguments args;
    // Add and not AddIfSet: an empty optional is passed to the argument list as well, instead of
    // going through the call used for values that may be left out.
    args.Add("challengeType", std::move(challengeType));
    return WithObjectField("minersMilestones", std::move(minerMilestoneQueryBuilder), std::move(args));
}

// Returns stored rules in pages; WithTestRouletteRules on the mutation root is the one that takes
// parameters for trying rules.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithRouletteRules(RouletteRuleQueryBuilder rouletteRuleQueryBuilder,
                                             std::optional<std::int32_t> limit, std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("rouletteRules", std::move(rouletteRuleQueryBuilder), std::move(args));
}

// The single-record form of WithShopTransactions, with a required id in place of filter and
// paging.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithShopTransaction(ShopTransactionQueryBuilder shopTransactionQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("shopTransaction", std::move(shopTransactionQueryBuilder), std::move(args));
}

// Has no filter for enabled items, unlike WithMinigames, so a caller that cares must select that
// field and sort the items out itself.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithShopItems(ShopItemQueryBuilder shopItemQueryBuilder,
                                                                    std::optional<std::int32_t> limit,
                                                                    std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("shopItems", std::move(shopItemQueryBuilder), std::move(args));
}

// Looked up by name instead of by id, so the spelling of the name matters and is not checked here.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithSettings(SettingsQueryBuilder settingsQueryBuilder,
                                                                   std::optional<std::string> name)
{
    GraphQlArguments args;
    args.AddIfSet("name", std::move(name));
    return WithObjectField("settings", std::move(settingsQueryBuilder), std::move(args));
}

// Limit and offset are independent optionals: either may be given alone, and this method does not
// require a limit when there is an offset.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithActionTransactions(ActionTransactionQueryBuilder actionTransactionQueryBuilder,
                                                  std::optional<std::int32_t> limit, std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("actionTransactions", std::move(actionTransactionQueryBuilder), std::move(args));
}

// The parameter order differs from the order in which the arguments are added. GraphQL matches
// arguments by name, so that has no effect on the meaning. The three parameters share one type, so
// a call that mixes them up still compiles.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithTotal(std::optional<std::string> repo,
                                                                std::optional<std::string> schema,
                                                                std::optional<std::string> filter)
{
    GraphQlArguments args;
    args.AddIfSet("filter", std::move(filter));
    // Repo and schema are added unconditionally, whereas filter above goes through AddIfSet, even
    // though the three are declared as the same optional type.
    args.Add("repo", std::move(repo));
    args.Add("schema", std::move(schema));
    return WithScalarField("total", std::move(args));
}

// Asks for one rule by id; the same nested builder type also serves the create, update and delete
// mutations for rules.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("rouletteRule", std::move(rouletteRuleQueryBuilder), std::move(args));
}

// The id may be left out, as in WithConfiguration, whereas the mutation that updates a version
// requires it.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                             std::optional<std::int32_t> id)
{
    GraphQlArguments args;
    args.AddIfSet("id", std::move(id));
    return WithObjectField("configVersion", std::move(configVersionQueryBuilder), std::move(args));
}

// Reads rewards without arguments; claiming one is done with WithCollectReward, which needs the
// reward's id, so select the id here if it will be claimed later.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithRewards(RewardQueryBuilder rewardQueryBuilder)
{
    return WithObjectField("rewards", std::move(rewardQueryBuilder));
}

// An optional bool keeps three cases apart: true, false and not given. Passing false is a real
// value, so asking for disabled minigames differs from not restricting them.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithMinigames(MinigameQueryBuilder minigameQueryBuilder,
                                                                    std::optional<bool> enabled,
                                                                    std::optional<std::int32_t> limit,
                                                                    std::optional<std::int32_t> offset)
{
    GraphQlArguments args;
    args.AddIfSet("enabled", std::move(enabled));
    args.AddIfSet("limit", std::move(limit));
    args.AddIfSet("offset", std::move(offset));
    return WithObjectField("minigames", std::move(minigameQueryBuilder), std::move(args));
}

// The id is optional here, unlike in WithInboxRule, so the two calls can't be treated as the same
// pattern.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithInboxMessage(InboxMessageQueryBuilder inboxMessageQueryBuilder,
                                            std::optional<std::int32_t> id)
{
    GraphQlArguments args;
    args.AddIfSet("id", std::move(id));
    return WithObjectField("inboxMessage", std::move(inboxMessageQueryBuilder), std::move(args));
}

// Takes the id of the schedule entry, not that of the minigame it schedules; WithMinigame is the
// lookup for the latter.
RootQueryTypeQueryBuilder&
RootQueryTypeQueryBuilder::WithScheduledGame(ScheduledGameQueryBuilder scheduledGameQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("scheduledGame", std::move(scheduledGameQueryBuilder), std::move(args));
}

// Three independent ways to narrow the result, none of them required by the signature, and no
// combination is rejected here. Two are integers, challengeId first and id last, with the date
// between them, which is a string and not a DateTime.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithWinner(WinnerQueryBuilder winnerQueryBuilder,
                                                                 std::optional<std::int32_t> challengeId,
                                                                 std::optional<std::string> date,
                                                                 std::optional<std::int32_t> id)
{
    GraphQlArguments args;
    args.AddIfSet("challengeId", std::move(challengeId));
    args.AddIfSet("date", std::move(date));
    args.AddIfSet("id", std::move(id));
    return WithObjectField("winner", std::move(winnerQueryBuilder), std::move(args));
}

// Requires an id, where WithCurrentAdmin takes none, so the two are separate fields and not one
// with an optional argument.
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithAdmin(AdminQueryBuilder adminQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("admin", std::move(adminQueryBuilder), std::move(args));
}

// Requests both kinds of lots in one query by adding the same field twice. GraphQL does not allow
// one response key to carry different arguments, so each use gets an alias: the reply holds
// "adsLots" for type "ads" and "premiumLots" for type "premium". Code that reads the reply must
// look for those keys and not for "rouletteLots".
RootQueryTypeQueryBuilder& RootQueryTypeQueryBuilder::WithAllRouletteLots(WheelsLotQueryBuilder wheelsLotQueryBuilder)
{
    // Passes the nested builder as an lvalue, because it is needed again in the next statement.
    // Moving it here would leave the second selection with a moved-from builder.
    WithObjectField("rouletteLots", wheelsLotQueryBuilder, GraphQlArguments{{"type", "ads"}}, "adsLots");
    // The last use, so the builder can be moved. Both lots therefore get the same nested
    // selection; to vary it by type, two builders would be needed.
    return WithObjectField("rouletteLots", std::move(wheelsLotQueryBuilder), GraphQlArguments{{"type", "premium"}},
                           "premiumLots");
}

// Mutation counterpart of the query table, with the same three columns and the same need to keep
// names in step with the methods. The entries with nullptr belong to the methods that call
// WithScalarField. The flag does not follow from the pointer: "compareConfigurations" and
// "reduceBalance" have true with nullptr, while "giveGift" has false with nullptr. The third
// column gives the type of the reply, which may differ from what the name suggests, as with
// "buyShopItem" and its reward builder.
constinit const std::array<FieldMetadata, 62> RootMutationTypeQueryBuilder::AllFieldMetadata{{
    {"createConfigVersion", true, &ConfigVersionQueryBuilder::BuilderType},
    {"adminAuth", true, &AdminQueryBuilder::BuilderType},
    {"adminSignUp", true, &AdminQueryBuilder::BuilderType},
    {"updateScheduledGame", true, &ScheduledGameQueryBuilder::BuilderType},
    {"updateMinigame", true, &MinigameQueryBuilder::BuilderType},
    {"updateRouletteRule", true, &RouletteRuleQueryBuilder::BuilderType},
    {"collectReward", true, &RewardQueryBuilder::BuilderType},
    {"collectInboxMessages", true, &InboxMessageQueryBuilder::BuilderType},
    {"giveFtueReward", false, nullptr},
    {"adminProviderAuth", true, &AdminQueryBuilder::BuilderType},
    {"testRouletteRules", true, &WheelsLotQueryBuilder::BuilderType},
    {"updateInboxRule", true, &InboxRuleQueryBuilder::BuilderType},
    {"createShopItem", true, &ShopItemQueryBuilder::BuilderType},
    {"socialConnect", true, &AuthSystemQueryBuilder::BuilderType},
    {"deleteRole", true, &RoleQueryBuilder::BuilderType},
    {"createPlanningMinerW", true, &PlanningMinerWQueryBuilder::BuilderType},
    {"createConfiguration", true, &ConfigurationQueryBuilder::BuilderType},
    {"updateRecord", true, &ChallengeQueryBuilder::BuilderType},
    {"createRole", true, &RoleQueryBuilder::BuilderType},
    {"spinRoulette", true, &WheelsLotQueryBuilder::BuilderType},
    {"updateUser", true, &UserQueryBuilder::BuilderType},
    {"updateConfigVersion", true, &ConfigVersionQueryBuilder::BuilderType},
    {"deleteShopItem", true, &ShopItemQueryBuilder::BuilderType},
    {"deleteUser", true, &UserQueryBuilder::BuilderType},
    {"compareConfigurations", true, nullptr},
    {"twitterAuthenticateUrl", false, nullptr},
    {"login", true, &UserQueryBuilder::BuilderType},
    {"updateRole", true, &RoleQueryBuilder::BuilderType},
    {"createAdmin", true, &AdminQueryBuilder::BuilderType},
    {"deletePlanningMinerW", true, &PlanningMinerWQueryBuilder::BuilderType},
    {"processInboxMessages", true, &ProcessInboxResponseQueryBuilder::BuilderType},
    {"updateAdmin", true, &AdminQueryBuilder::BuilderType},
    {"addFriends", false, nullptr},
    {"deleteInboxRule", true, &InboxRuleQueryBuilder::BuilderType},
    {"deleteConfigVersion", true, &ConfigVersionQueryBuilder::BuilderType},
    {"reduceBalance", true, nullptr},
    {"useSmartLink", false, nullptr},
    {"giveReward", true, &WinnerQueryBuilder::BuilderType},
    {"adminForgotPassword", false, nullptr},
    {"createRouletteRule", true, &RouletteRuleQueryBuilder::BuilderType},
    {"adminRestorePassword", true, &AdminQueryBuilder::BuilderType},
    {"createMinigame", true, &MinigameQueryBuilder::BuilderType},
    {"deleteRouletteRule", true, &RouletteRuleQueryBuilder::BuilderType},
    {"giveManualReward", false, nullptr},
    {"updateShopItem", true, &ShopItemQueryBuilder::BuilderType},
    {"createInboxRule", true, &InboxRuleQueryBuilder::BuilderType},
    {"socialReassign", true, &AuthSystemQueryBuilder::BuilderType},
    {"removeFriends", false, nullptr},
    {"createOrUpdateSettings", true, &SettingsQueryBuilder::BuilderType},
    {"useReferralLink", false, nullptr},
    {"giveGift", false, nullptr},
    {"createScheduledGame", true, &ScheduledGameQueryBuilder::BuilderType},
    {"deleteAdmin", true, &AdminQueryBuilder::BuilderType},
    {"updateAuthSystem", true, &AuthSystemQueryBuilder::BuilderType},
    {"updateBalance", true, &RealBalanceQueryBuilder::BuilderType},
    {"updateUserStorage", true, &UserStorageQueryBuilder::BuilderType},
    {"buyShopItem", true, &RewardQueryBuilder::BuilderType},
    {"completeOauth", true, &AdminQueryBuilder::BuilderType},
    {"deleteMinigame", true, &MinigameQueryBuilder::BuilderType},
    {"updateConfiguration", true, &ConfigurationQueryBuilder::BuilderType},
    {"deleteConfiguration", true, &ConfigurationQueryBuilder::BuilderType},
    {"collectTimer", true, &TimerQueryBuilder::BuilderType},
}};
// Carries the GraphQL keyword for operations that change data. GraphQL runs the top-level fields
// of a mutation one after another, so their order within one request can matter.
constinit const GraphQlBuilderType RootMutationTypeQueryBuilder::BuilderType{
    "RootMutationTypeQueryBuilder", "mutation", RootMutationTypeQueryBuilder::AllFieldMetadata};

// Starts an operation with no fields; several mutations can be chained on one builder because the
// With methods return it.
RootMutationTypeQueryBuilder::RootMutationTypeQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// The new version needs the id of a parent, so parentId is a plain integer and goes through Add,
// while the entity with its contents may be left out.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                      std::int32_t parentId, std::optional<ConfigVersionParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("parentId", parentId);
    return WithObjectField("createConfigVersion", std::move(configVersionQueryBuilder), std::move(args));
}

// Two neighbouring optional strings, e-mail first and password second; a call that swaps them
// compiles.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithAdminAuth(AdminQueryBuilder adminQueryBuilder,
                                                                          std::optional<std::string> email,
                                                                          std::optional<std::string> password)
{
    GraphQlArguments args;
    // Both credentials are passed with Add although they are optionals, so this method does not
    // stop a login attempt that lacks one of them.
    args.Add("email", std::move(email));
    args.Add("password", std::move(password));
    return WithObjectField("adminAuth", std::move(adminQueryBuilder), std::move(args));
}

// Takes its data as one AdminSignUpParams object, unlike WithAdminAuth, which passes e-mail and
// password as separate arguments.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithAdminSignUp(AdminQueryBuilder adminQueryBuilder,
                                                                            std::optional<AdminSignUpParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("adminSignUp", std::move(adminQueryBuilder), std::move(args));
}

// The pattern shared by the update methods with an entity: the id picks the record and is
// required, the entity holds the new values and is optional. The parameters put the id first, the
// argument list puts the entity first, and the names keep them apart.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateScheduledGame(ScheduledGameQueryBuilder scheduledGameQueryBuilder,
                                                      std::int32_t id, std::optional<ScheduledGameParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateScheduledGame", std::move(scheduledGameQueryBuilder), std::move(args));
}

// Uses the same MinigameParams type as WithCreateMinigame, so one filled object fits both; the id
// is what makes this an update.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateMinigame(MinigameQueryBuilder minigameQueryBuilder, std::int32_t id,
                                                 std::optional<MinigameParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateMinigame", std::move(minigameQueryBuilder), std::move(args));
}

// The nested builder selects what comes back after the change, so a caller can refresh its copy of
// the rule without a second query.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder, std::int32_t id,
                                                     std::optional<RouletteRuleParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateRouletteRule", std::move(rouletteRuleQueryBuilder), std::move(args));
}

// Claims the reward with the given id, and the reply is again a reward selection.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithCollectReward(RewardQueryBuilder rewardQueryBuilder,
                                                                              std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("collectReward", std::move(rewardQueryBuilder), std::move(args));
}

// Accepts several ids at once. A set but empty list is not the same as an unset optional, so a
// caller with nothing to collect should not pass one for the other without meaning to.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCollectInboxMessages(InboxMessageQueryBuilder inboxMessageQueryBuilder,
                                                       std::optional<std::vector<std::int32_t>> ids)
{
    GraphQlArguments args;
    args.AddIfSet("ids", std::move(ids));
    return WithObjectField("collectInboxMessages", std::move(inboxMessageQueryBuilder), std::move(args));
}

// Returns no object, so there is no nested builder; the key is passed with Add even if the
// optional is empty.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithGiveFtueReward(std::optional<std::string> ftueKey)
{
    GraphQlArguments args;
    args.Add("ftueKey", std::move(ftueKey));
    return WithScalarField("giveFtueReward", std::move(args));
}

// The provider is an enum value and not an optional, so a caller has to choose one; the payload is
// a string whose content depends on that choice and is not examined here.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithAdminProviderAuth(AdminQueryBuilder adminQueryBuilder,
                                                                                  std::optional<std::string> payload,
                                                                                  ProviderTypes provider)
{
    GraphQlArguments args;
    args.Add("payload", std::move(payload));
    // An enum is passed straight to Add, which leaves its conversion to the GraphQL spelling to
    // the argument code and out of this method.
    args.Add("provider", provider);
    return WithObjectField("adminProviderAuth", std::move(adminQueryBuilder), std::move(args));
}

// Replies with the same lot selection as WithSpinRoulette but takes a TestParams object instead of
// hashes and lot ids.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithTestRouletteRules(WheelsLotQueryBuilder wheelsLotQueryBuilder,
                                                    std::optional<TestParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("testRouletteRules", std::move(wheelsLotQueryBuilder), std::move(args));
}

// Needs the id of an existing rule; WithCreateInboxRule takes the same parameter type without one.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder, std::int32_t id,
                                                  std::optional<InboxRuleParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateInboxRule", std::move(inboxRuleQueryBuilder), std::move(args));
}

// There is no id parameter for the new item, so select the id in the nested builder if the caller
// needs to refer to the item afterwards.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateShopItem(ShopItemQueryBuilder shopItemQueryBuilder,
                                                 std::optional<ShopItemParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createShopItem", std::move(shopItemQueryBuilder), std::move(args));
}

// Describes the external account through an ExtraParams object and a SystemTypes value, and both
// may be left out. WithSocialReassign uses the same type argument but takes an external id in
// place of the extra data.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithSocialConnect(AuthSystemQueryBuilder authSystemQueryBuilder,
                                                std::optional<ExtraParams> extra, std::optional<SystemTypes> type)
{
    GraphQlArguments args;
    args.AddIfSet("extra", std::move(extra));
    args.AddIfSet("type", std::move(type));
    return WithObjectField("socialConnect", std::move(authSystemQueryBuilder), std::move(args));
}

// Still needs a nested builder because the field returns a role object, and GraphQL requires a
// selection of at least one field on an object.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithDeleteRole(RoleQueryBuilder roleQueryBuilder,
                                                                           std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteRole", std::move(roleQueryBuilder), std::move(args));
}

// Differs from the list query by one letter at the end of the entity name: the query field is
// "planningMinerWs", this one ends in a single "W".
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreatePlanningMinerW(PlanningMinerWQueryBuilder planningMinerWQueryBuilder,
                                                       std::optional<PlanningMinerWParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createPlanningMinerW", std::move(planningMinerWQueryBuilder), std::move(args));
}

// Creates from ConfigurationParams alone, whereas creating a version also requires the id of its
// parent.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                      std::optional<ConfigurationParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createConfiguration", std::move(configurationQueryBuilder), std::move(args));
}

// Submits a score and gets a challenge back, not a score record. Four of the values are optional
// strings in a row, so their order at the call site deserves care: hash, initialization vector,
// minigame key, points. The method only forwards them; the hash and the vector have to be worked
// out by the caller.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithUpdateRecord(
    ChallengeQueryBuilder challengeQueryBuilder, std::optional<std::string> hash,
    std::optional<std::string> initializationVector, std::optional<std::string> minigameKey,
    std::optional<std::string> points, std::optional<DateTime> playedAt)
{
    GraphQlArguments args;
    args.Add("hash", std::move(hash));
    args.Add("initializationVector", std::move(initializationVector));
    args.Add("minigameKey", std::move(minigameKey));
    // The play time is the one value here that goes through AddIfSet; the other four are added
    // unconditionally, whether or not their optionals hold a value.
    args.AddIfSet("playedAt", std::move(playedAt));
    // Points travel as a string, so the caller settles their text form before the call and no
    // number is formatted here.
    args.Add("points", std::move(points));
    return WithObjectField("updateRecord", std::move(challengeQueryBuilder), std::move(args));
}

// The optional entity is moved as a whole, so its own optional members are dealt with when the
// argument is written out and not in this method.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithCreateRole(RoleQueryBuilder roleQueryBuilder,
                                                                           std::optional<RoleParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createRole", std::move(roleQueryBuilder), std::move(args));
}

// Both hashes have the same type and the boosted one comes first, so passing a single plain hash
// means leaving the first position empty.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithSpinRoulette(WheelsLotQueryBuilder wheelsLotQueryBuilder,
                                               std::optional<std::string> boostedHash, std::optional<std::string> hash,
                                               std::optional<std::vector<std::int32_t>> lotIds)
{
    GraphQlArguments args;
    args.AddIfSet("boostedHash", std::move(boostedHash));
    args.AddIfSet("hash", std::move(hash));
    // The ids are passed on in the order given, without removing duplicates or checking that the
    // list has entries.
    args.AddIfSet("lotIds", std::move(lotIds));
    return WithObjectField("spinRoulette", std::move(wheelsLotQueryBuilder), std::move(args));
}

// Names its parameter object "user" where the other updates say "entity", and the id is optional
// too. Copying the body of another update method would therefore send the wrong argument name.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithUpdateUser(UserQueryBuilder userQueryBuilder,
                                                                           std::optional<std::int32_t> id,
                                                                           std::optional<UpdateUserParams> user)
{
    GraphQlArguments args;
    args.AddIfSet("id", std::move(id));
    args.AddIfSet("user", std::move(user));
    return WithObjectField("updateUser", std::move(userQueryBuilder), std::move(args));
}

// Takes ConfigVersionParams like the create method, but the required integer is the version's own
// id and not that of a parent.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                      std::int32_t id, std::optional<ConfigVersionParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateConfigVersion", std::move(configVersionQueryBuilder), std::move(args));
}

// The item is named by its numeric id, not by one of its store ids for Android or iOS, which are
// strings.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeleteShopItem(ShopItemQueryBuilder shopItemQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteShopItem", std::move(shopItemQueryBuilder), std::move(args));
}

// The id is required here although WithUpdateUser can do without one, so a deletion has to name
// its target.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithDeleteUser(UserQueryBuilder userQueryBuilder,
                                                                           std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteUser", std::move(userQueryBuilder), std::move(args));
}

// Has no nested builder although its table entry carries the true flag, so the caller can't pick
// parts of the result. The two ids are both optional integers, with id before parentId, and
// nothing here requires that either the file or the ids be given.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCompareConfigurations(std::optional<std::string> file, std::optional<std::int32_t> id,
                                                        std::optional<std::int32_t> parentId)
{
    GraphQlArguments args;
    args.AddIfSet("file", std::move(file));
    args.AddIfSet("id", std::move(id));
    args.AddIfSet("parentId", std::move(parentId));
    return WithScalarField("compareConfigurations", std::move(args));
}

// Returns a scalar, so nothing is selected beneath it; the callback address is supplied by the
// caller and added as it is.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithTwitterAuthenticateUrl(std::optional<std::string> callbackUrl)
{
    GraphQlArguments args;
    args.Add("callbackUrl", std::move(callbackUrl));
    return WithScalarField("twitterAuthenticateUrl", std::move(args));
}

// Replies with a user selection, so the profile can be fetched along with the login instead of
// through a second request.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithLogin(UserQueryBuilder userQueryBuilder,
                                                                      std::optional<std::string> device,
                                                                      std::optional<std::int32_t> configId)
{
    GraphQlArguments args;
    args.AddIfSet("configId", std::move(configId));
    // The device is the required part and is added unconditionally, while configId goes through
    // AddIfSet; the parameters list them the other way round.
    args.Add("device", std::move(device));
    return WithObjectField("login", std::move(userQueryBuilder), std::move(args));
}

// Follows the id-plus-entity pattern; the caller must take the id from an earlier reply, since
// roles can't be addressed by name here.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithUpdateRole(RoleQueryBuilder roleQueryBuilder,
                                                                           std::int32_t id,
                                                                           std::optional<RoleParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateRole", std::move(roleQueryBuilder), std::move(args));
}

// Takes AdminParams, a different type from the AdminSignUpParams of WithAdminSignUp, so the two
// ways of adding an admin can't be confused at compile time.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithCreateAdmin(AdminQueryBuilder adminQueryBuilder,
                                                                            std::optional<AdminParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createAdmin", std::move(adminQueryBuilder), std::move(args));
}

// Deletes one entry per call; to remove several, the field would have to be added more than once,
// and GraphQL then needs a separate alias for each.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeletePlanningMinerW(PlanningMinerWQueryBuilder planningMinerWQueryBuilder,
                                                       std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deletePlanningMinerW", std::move(planningMinerWQueryBuilder), std::move(args));
}

// Takes no arguments and has its own reply type, so its result can't be selected with an
// InboxMessageQueryBuilder.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithProcessInboxMessages(
    ProcessInboxResponseQueryBuilder processInboxResponseQueryBuilder)
{
    return WithObjectField("processInboxMessages", std::move(processInboxResponseQueryBuilder));
}

// Uses the same AdminParams as creation, and whether an entity that is only partly filled leaves
// the other values alone is not decided by this method.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithUpdateAdmin(AdminQueryBuilder adminQueryBuilder,
                                                                            std::int32_t id,
                                                                            std::optional<AdminParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateAdmin", std::move(adminQueryBuilder), std::move(args));
}

// Friends are given as strings, not as the integer user ids used elsewhere, so ids from an outside
// provider fit without conversion. The provider enum says where the ids come from and may be left
// out.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithAddFriends(std::optional<std::vector<std::string>> ids,
                                             std::optional<FriendshipsProviderTypes> provider)
{
    GraphQlArguments args;
    args.AddIfSet("ids", std::move(ids));
    args.AddIfSet("provider", std::move(provider));
    return WithScalarField("addFriends", std::move(args));
}

// The reply describes the deleted rule, so what is selected here is the last chance to read it
// through this request.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeleteInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteInboxRule", std::move(inboxRuleQueryBuilder), std::move(args));
}

// Removes a version by its own id; the parent's id, which creation requires, plays no part here.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeleteConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                      std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteConfigVersion", std::move(configVersionQueryBuilder), std::move(args));
}

// Names its argument "extra" although the type is BalanceParams, and has no id, so whose balance
// is meant is not stated by the field.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithReduceBalance(std::optional<BalanceParams> extra)
{
    GraphQlArguments args;
    args.AddIfSet("extra", std::move(extra));
    return WithScalarField("reduceBalance", std::move(args));
}

// The two required strings come first in the parameter list, but the arguments are added by name
// order, so uniqKey is second in the signature and last in the body.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithUseSmartLink(std::optional<std::string> channelId,
                                                                             std::optional<std::string> uniqKey,
                                                                             std::optional<DateTime> expirationDateTime,
                                                                             std::optional<std::int32_t> maxUses,
                                                                             std::optional<BalanceParams> reward)
{
    GraphQlArguments args;
    // The channel and the key are added unconditionally; the expiry, the use count and the reward
    // in between go through AddIfSet and may be omitted.
    args.Add("channelId", std::move(channelId));
    args.AddIfSet("expirationDateTime", std::move(expirationDateTime));
    args.AddIfSet("maxUses", std::move(maxUses));
    args.AddIfSet("reward", std::move(reward));
    args.Add("uniqKey", std::move(uniqKey));
    return WithScalarField("useSmartLink", std::move(args));
}

// Needs two integers, challengeId before the date and id after it. Both are plain numbers, so the
// compiler won't notice if they change places.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithGiveReward(WinnerQueryBuilder winnerQueryBuilder,
                                                                           std::int32_t challengeId,
                                                                           std::optional<std::string> date,
                                                                           std::int32_t id)
{
    GraphQlArguments args;
    args.Add("challengeId", challengeId);
    // The date is an optional that still goes through Add, unlike in WithWinner, where the same
    // name is passed with AddIfSet.
    args.Add("date", std::move(date));
    args.Add("id", id);
    return WithObjectField("giveReward", std::move(winnerQueryBuilder), std::move(args));
}

// Starts the password reset with an e-mail address alone; WithAdminRestorePassword takes the
// parameters of the later step and returns an admin.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithAdminForgotPassword(std::optional<std::string> email)
{
    GraphQlArguments args;
    args.Add("email", std::move(email));
    return WithScalarField("adminForgotPassword", std::move(args));
}

// Creates from the same RouletteRuleParams type that the update accepts, so the presence of an id
// is what separates the two calls.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder,
                                                     std::optional<RouletteRuleParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createRouletteRule", std::move(rouletteRuleQueryBuilder), std::move(args));
}

// Groups its values in AdminRestoreParams, so a new value for the reset would be added to that
// type and not to this signature.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithAdminRestorePassword(AdminQueryBuilder adminQueryBuilder,
                                                       std::optional<AdminRestoreParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("adminRestorePassword", std::move(adminQueryBuilder), std::move(args));
}

// The entity may be left out as far as this method is concerned; requiring particular members is
// not done on this side.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateMinigame(MinigameQueryBuilder minigameQueryBuilder,
                                                 std::optional<MinigameParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createMinigame", std::move(minigameQueryBuilder), std::move(args));
}

// Reads like the rule lookup on the query root but has a lasting effect, and the two are told
// apart by the root builder and the field name.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeleteRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteRouletteRule", std::move(rouletteRuleQueryBuilder), std::move(args));
}

// Takes a plain id and optional reward data and returns a scalar, whereas WithGiveReward is tied
// to a challenge and a date and returns a winner.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithGiveManualReward(std::int32_t id,
                                                                                 std::optional<RewardParams> rewardData)
{
    GraphQlArguments args;
    args.Add("id", id);
    args.AddIfSet("rewardData", std::move(rewardData));
    return WithScalarField("giveManualReward", std::move(args));
}

// Item data and id are separate arguments: the id stays outside the entity, so the same
// ShopItemParams can be applied to several items.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateShopItem(ShopItemQueryBuilder shopItemQueryBuilder, std::int32_t id,
                                                 std::optional<ShopItemParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateShopItem", std::move(shopItemQueryBuilder), std::move(args));
}

// The result type matches that of the rule queries, so a new rule can be added to a list already
// loaded if the selections agree.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder,
                                                  std::optional<InboxRuleParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createInboxRule", std::move(inboxRuleQueryBuilder), std::move(args));
}

// Moves on the external id as a string, in the form used by the outside account system, and not as
// the integer id of the AuthSystem record.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithSocialReassign(AuthSystemQueryBuilder authSystemQueryBuilder,
                                                 std::optional<std::string> externalId, std::optional<SystemTypes> type)
{
    GraphQlArguments args;
    args.AddIfSet("externalId", std::move(externalId));
    args.AddIfSet("type", std::move(type));
    return WithObjectField("socialReassign", std::move(authSystemQueryBuilder), std::move(args));
}

// Mirrors WithAddFriends in types and order, so the same list of ids and the same provider can be
// used to undo an addition.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithRemoveFriends(std::optional<std::vector<std::string>> ids,
                                                std::optional<FriendshipsProviderTypes> provider)
{
    GraphQlArguments args;
    args.AddIfSet("ids", std::move(ids));
    args.AddIfSet("provider", std::move(provider));
    return WithScalarField("removeFriends", std::move(args));
}

// Covers creation and update with one field, so there is no id parameter to tell them apart and
// the entity has to carry whatever identifies the settings.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateOrUpdateSettings(SettingsQueryBuilder settingsQueryBuilder,
                                                         std::optional<SettingsParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createOrUpdateSettings", std::move(settingsQueryBuilder), std::move(args));
}

// The inviter is given as a string although user ids in this model are integers, so a numeric id
// has to be turned into text first.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithUseReferralLink(std::optional<std::string> inviterId)
{
    GraphQlArguments args;
    args.Add("inviterId", std::move(inviterId));
    return WithScalarField("useReferralLink", std::move(args));
}

// The friend is an integer id here, unlike the string ids of WithAddFriends. The reply is a
// scalar, so the time of the next possible gift has to come from the friendships query.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithGiveGift(std::int32_t friendId)
{
    GraphQlArguments args;
    args.Add("friendId", friendId);
    return WithScalarField("giveGift", std::move(args));
}

// Takes ScheduledGameParams, which the update shares, and returns the new entry in the same form
// as the schedule queries.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithCreateScheduledGame(ScheduledGameQueryBuilder scheduledGameQueryBuilder,
                                                      std::optional<ScheduledGameParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    return WithObjectField("createScheduledGame", std::move(scheduledGameQueryBuilder), std::move(args));
}

// Like the other deletions it takes exactly one id by value, so there is no way to call it without
// naming a record.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithDeleteAdmin(AdminQueryBuilder adminQueryBuilder,
                                                                            std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteAdmin", std::move(adminQueryBuilder), std::move(args));
}

// Changes a linked account by its record id; WithSocialConnect and WithSocialReassign work from
// the outside account's data and need no such id.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateAuthSystem(AuthSystemQueryBuilder authSystemQueryBuilder, std::int32_t id,
                                                   std::optional<AuthSystemParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateAuthSystem", std::move(authSystemQueryBuilder), std::move(args));
}

// Sets values through RealBalanceParams for the balance with the given id, while WithReduceBalance
// takes BalanceParams and no id; the two parameter types are not interchangeable.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateBalance(RealBalanceQueryBuilder realBalanceQueryBuilder, std::int32_t id,
                                                std::optional<RealBalanceParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateBalance", std::move(realBalanceQueryBuilder), std::move(args));
}

// Takes the same path argument as the query WithUserStorage, but the reply here has a nested
// builder and the query's does not. The value is one string, so structured data has to be turned
// into text before the call.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateUserStorage(UserStorageQueryBuilder userStorageQueryBuilder,
                                                    std::optional<std::vector<std::string>> path,
                                                    std::optional<std::string> value)
{
    GraphQlArguments args;
    args.AddIfSet("path", std::move(path));
    args.AddIfSet("value", std::move(value));
    return WithObjectField("updateUserStorage", std::move(userStorageQueryBuilder), std::move(args));
}

// Returns the reward and not the item bought. No item id is among the arguments, so the purchase
// is described by the platform together with the receipt and the token.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithBuyShopItem(RewardQueryBuilder rewardQueryBuilder,
                                                                            PlatformType platform,
                                                                            std::optional<std::string> receipt,
                                                                            std::optional<std::string> token)
{
    GraphQlArguments args;
    args.Add("platform", platform);
    // Receipt and token are separate optionals, and the method doesn't insist on either one, so
    // the caller must supply whichever its platform needs.
    args.AddIfSet("receipt", std::move(receipt));
    args.AddIfSet("token", std::move(token));
    return WithObjectField("buyShopItem", std::move(rewardQueryBuilder), std::move(args));
}

// Completes an admin sign-in that returns an admin selection, with the admin's data and the
// provider's data kept in two distinct parameter types, so they can't be swapped.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithCompleteOauth(AdminQueryBuilder adminQueryBuilder,
                                                                              std::optional<OauthAdminParams> entity,
                                                                              std::optional<OauthDataParams> oauthData)
{
    GraphQlArguments args;
    // Unlike the other methods with an entity, both objects go through Add, so empty optionals
    // reach the argument list here as well.
    args.Add("entity", std::move(entity));
    args.Add("oauthData", std::move(oauthData));
    return WithObjectField("completeOauth", std::move(adminQueryBuilder), std::move(args));
}

// Identified by the numeric id; the textual key used when a score is submitted is not accepted
// here.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeleteMinigame(MinigameQueryBuilder minigameQueryBuilder, std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteMinigame", std::move(minigameQueryBuilder), std::move(args));
}

// The id is required here although the query WithConfiguration may omit it, so a change has to
// state which configuration it is meant for.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithUpdateConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                      std::int32_t id, std::optional<ConfigurationParams> entity)
{
    GraphQlArguments args;
    args.AddIfSet("entity", std::move(entity));
    args.Add("id", id);
    return WithObjectField("updateConfiguration", std::move(configurationQueryBuilder), std::move(args));
}

// Deletes the configuration itself; a version of it is removed with WithDeleteConfigVersion, whose
// id is also an int32_t and would be accepted here by the compiler.
RootMutationTypeQueryBuilder&
RootMutationTypeQueryBuilder::WithDeleteConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                      std::int32_t id)
{
    GraphQlArguments args;
    args.Add("id", id);
    return WithObjectField("deleteConfiguration", std::move(configurationQueryBuilder), std::move(args));
}

// The timer is chosen by an optional enum value instead of an id, and the reply selects a timer,
// so its new state can be read from the same request.
RootMutationTypeQueryBuilder& RootMutationTypeQueryBuilder::WithCollectTimer(TimerQueryBuilder timerQueryBuilder,
                                                                             std::optional<TimerType> type)
{
    GraphQlArguments args;
    args.AddIfSet("type", std::move(type));
    return WithObjectField("collectTimer", std::move(timerQueryBuilder), std::move(args));
}

// The eight events share one nested builder type, so their payloads are selected in the same way
// and differ by field name alone. As in the other tables, the strings must agree with those in the
// methods below.
constinit const std::array<FieldMetadata, 8> RootSubscriptionTypeQueryBuilder::AllFieldMetadata{{
    {"launchTimer", true, &SocketEventQueryBuilder::BuilderType},
    {"lostFirstPlace", true, &SocketEventQueryBuilder::BuilderType},
    {"lostMilestone", true, &SocketEventQueryBuilder::BuilderType},
    {"newReward", true, &SocketEventQueryBuilder::BuilderType},
    {"notificationsDailyTournamentEnding", true, &SocketEventQueryBuilder::BuilderType},
    {"notificationsFriendNeedHelpWeeklyChallenge", true, &SocketEventQueryBuilder::BuilderType},
    {"notificationsWeeklyTournamentEnding", true, &SocketEventQueryBuilder::BuilderType},
    {"wonGold", true, &SocketEventQueryBuilder::BuilderType},
}};
// Carries the GraphQL keyword for operations that keep delivering results. GraphQL allows a
// subscription just one root field, so use a separate builder for each event and don't chain the
// methods below as on the other two roots.
constinit const GraphQlBuilderType RootSubscriptionTypeQueryBuilder::BuilderType{
    "RootSubscriptionTypeQueryBuilder", "subscription", RootSubscriptionTypeQueryBuilder::AllFieldMetadata};

// Leaves the builder without a field, so one of the With methods has to be called before the
// operation is of use.
RootSubscriptionTypeQueryBuilder::RootSubscriptionTypeQueryBuilder() : GraphQlQueryBuilderOf(BuilderType) {}

// None of the subscription methods takes arguments, so an event can't be limited to one timer or
// challenge from here.
RootSubscriptionTypeQueryBuilder&
RootSubscriptionTypeQueryBuilder::WithLaunchTimer(SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("launchTimer", std::move(socketEventQueryBuilder));
}

// Since the payload type is the same for the eight events, a handler should go by the response
// key, here "lostFirstPlace", to know what happened.
RootSubscriptionTypeQueryBuilder&
RootSubscriptionTypeQueryBuilder::WithLostFirstPlace(SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("lostFirstPlace", std::move(socketEventQueryBuilder));
}

// Can share a copied selection with WithLostFirstPlace, but needs its own operation to be listened
// to at the same time.
RootSubscriptionTypeQueryBuilder&
RootSubscriptionTypeQueryBuilder::WithLostMilestone(SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("lostMilestone", std::move(socketEventQueryBuilder));
}

// Announces rewards through a SocketEventQueryBuilder, not a RewardQueryBuilder, so a selection
// written for WithRewards can't be passed in.
RootSubscriptionTypeQueryBuilder&
RootSubscriptionTypeQueryBuilder::WithNewReward(SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("newReward", std::move(socketEventQueryBuilder));
}

// Separate from the weekly variant below: the period is part of the field name and not an
// argument, so covering both takes two subscriptions.
RootSubscriptionTypeQueryBuilder& RootSubscriptionTypeQueryBuilder::WithNotificationsDailyTournamentEnding(
    SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("notificationsDailyTournamentEnding", std::move(socketEventQueryBuilder));
}

// The long field name is also the response key, as no alias is given, so the reader of the event
// has to use exactly this spelling.
RootSubscriptionTypeQueryBuilder& RootSubscriptionTypeQueryBuilder::WithNotificationsFriendNeedHelpWeeklyChallenge(
    SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("notificationsFriendNeedHelpWeeklyChallenge", std::move(socketEventQueryBuilder));
}

// The name differs from the daily one by a single word and both take the same builder type, so a
// mix-up between them would compile.
RootSubscriptionTypeQueryBuilder& RootSubscriptionTypeQueryBuilder::WithNotificationsWeeklyTournamentEnding(
    SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("notificationsWeeklyTournamentEnding", std::move(socketEventQueryBuilder));
}

// Follows the same path as the others: the filled event selection is moved to the base under the
// field's name, with no argument list.
RootSubscriptionTypeQueryBuilder&
RootSubscriptionTypeQueryBuilder::WithWonGold(SocketEventQueryBuilder socketEventQueryBuilder)
{
    return WithObjectField("wonGold", std::move(socketEventQueryBuilder));
}

}  // namespace Lobby::Model::Generated
