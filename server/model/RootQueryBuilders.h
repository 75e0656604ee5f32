/*
 * Lets callers put together a GraphQL query, mutation or subscription for the game server from
 * typed method calls instead of hand-written text. Each With method adds a root field: the
 * sub-builder it takes says what to select from the result, and the other parameters become the
 * field's arguments. The methods return the concrete class, so calls chain. The static members
 * describe a kind of operation as a whole and are shared by all instances of its builder. A method
 * without a sub-builder is for a field whose result has no subfields to pick.
 */
#pragma once
// The three root builders: one With method per operation of the game server's schema.

#include "server/model/QueryBuilders.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {

// Every With method adds its arguments in alphabetical order; a required argument is always
// added (an absent value or an integer 0 is then left out of the text), an optional one only
// when given. Texts and JSON values (JSON text) are passed raw: the renderer escapes them.

class RootQueryTypeQueryBuilder : public GraphQlQueryBuilderOf<RootQueryTypeQueryBuilder>
{
public:
    // Only declared here: it needs exactly one definition in a source file, and all instances see
    // the same value.
    static const GraphQlBuilderType BuilderType;
    // The size equals the number of schema fields that have a With method in this class.
    // WithAllRouletteLots is not counted, because it asks for "rouletteLots" again under other
    // names. The size is part of the type, so a new operation means changing it here and at the
    // definition together.
    static const std::array<FieldMetadata, 47> AllFieldMetadata;

    RootQueryTypeQueryBuilder();

    // The sub-builder is taken by value, here and in the other methods, so a caller that no longer
    // needs its own can hand it over with std::move and spare a copy.
    RootQueryTypeQueryBuilder& WithFriendships(FriendshipQueryBuilder friendshipQueryBuilder);
    // The optional parameters are positional: to give a later one, pass std::nullopt for those
    // before it. Rows 41 to 60 in a given order are WithUsers(builder, std::nullopt, 20, 40,
    // order), that is limit 20 and offset 40.
    RootQueryTypeQueryBuilder& WithUsers(UserQueryBuilder userQueryBuilder,
                                         std::optional<std::string> filter = std::nullopt,
                                         std::optional<std::int32_t> limit = std::nullopt,
                                         std::optional<std::int32_t> offset = std::nullopt,
                                         std::optional<std::string> order = std::nullopt);
    RootQueryTypeQueryBuilder& WithAuthSystems(AuthSystemQueryBuilder authSystemQueryBuilder,
                                               std::optional<std::string> filter = std::nullopt,
                                               std::optional<std::int32_t> limit = std::nullopt,
                                               std::optional<std::int32_t> offset = std::nullopt);
    // Limit comes before offset and both are 32-bit integers, so swapped values compile and ask
    // for a different page. There is no filter here, so limit is the first optional parameter, not
    // the second as in WithUsers.
    RootQueryTypeQueryBuilder& WithRoles(RoleQueryBuilder roleQueryBuilder,
                                         std::optional<std::int32_t> limit = std::nullopt,
                                         std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithChallenges(ChallengeQueryBuilder challengeQueryBuilder);
    // Unlike the other lists with a limit, this one can be narrowed by a point in time. It takes a
    // DateTime and not text, so a malformed date has to be dealt with before the call.
    RootQueryTypeQueryBuilder& WithScheduledGames(ScheduledGameQueryBuilder scheduledGameQueryBuilder,
                                                  std::optional<std::int32_t> limit = std::nullopt,
                                                  std::optional<DateTime> time = std::nullopt);
    // The id has no default, so the compiler insists on one. An id of 0 still drops out of the
    // text, which leaves the field without its argument; callers should have a real id before they
    // call.
    RootQueryTypeQueryBuilder& WithShopItem(ShopItemQueryBuilder shopItemQueryBuilder, std::int32_t id);
    // Takes no id, unlike WithAdmin, but selects through the same sub-builder type, so one admin
    // selection can serve both and WithAdmins as well.
    RootQueryTypeQueryBuilder& WithCurrentAdmin(AdminQueryBuilder adminQueryBuilder);
    RootQueryTypeQueryBuilder& WithAdmins(AdminQueryBuilder adminQueryBuilder,
                                          std::optional<std::int32_t> limit = std::nullopt,
                                          std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithChallenge(ChallengeQueryBuilder challengeQueryBuilder, std::int32_t id);
    // The id may be left out here, while the single-item lookups for roles, balances or shop items
    // demand one. Without it the field is sent with no argument at all.
    RootQueryTypeQueryBuilder& WithAuthSystem(AuthSystemQueryBuilder authSystemQueryBuilder,
                                              std::optional<std::int32_t> id = std::nullopt);
    // There is no selection to make: the path alone says what is wanted, as a list of strings with
    // one element per step. The mutation WithUpdateUserStorage does take a sub-builder for its
    // result.
    RootQueryTypeQueryBuilder& WithUserStorage(std::optional<std::vector<std::string>> path = std::nullopt);
    // A leaf field without arguments, so there is nothing to configure; the call only adds the
    // field.
    RootQueryTypeQueryBuilder& WithCurrentTime();
    RootQueryTypeQueryBuilder& WithServerSettings(ServerSettingsQueryBuilder serverSettingsQueryBuilder);
    // Balances are selected through RealBalanceQueryBuilder, which WithBalance and the mutation
    // WithUpdateBalance share, so the same selection can be used to list, to read one and to read
    // back a change.
    RootQueryTypeQueryBuilder& WithBalances(RealBalanceQueryBuilder realBalanceQueryBuilder,
                                            std::optional<std::string> filter = std::nullopt,
                                            std::optional<std::int32_t> limit = std::nullopt,
                                            std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithInboxRules(InboxRuleQueryBuilder inboxRuleQueryBuilder,
                                              std::optional<std::int32_t> limit = std::nullopt,
                                              std::optional<std::int32_t> offset = std::nullopt);
    // The filter is handed over as it is. Quotes or backslashes in it must not be escaped by the
    // caller, or they would be escaped twice and reach the server as different text.
    RootQueryTypeQueryBuilder& WithShopTransactions(ShopTransactionQueryBuilder shopTransactionQueryBuilder,
                                                    std::optional<std::string> filter = std::nullopt,
                                                    std::optional<std::int32_t> limit = std::nullopt,
                                                    std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder, std::int32_t id);
    RootQueryTypeQueryBuilder& WithMiners(MinerQueryBuilder minerQueryBuilder,
                                          std::optional<std::string> filter = std::nullopt,
                                          std::optional<std::int32_t> limit = std::nullopt,
                                          std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithBalance(RealBalanceQueryBuilder realBalanceQueryBuilder, std::int32_t id);
    RootQueryTypeQueryBuilder& WithConfigurations(ConfigurationQueryBuilder configurationQueryBuilder,
                                                  std::optional<std::int32_t> limit = std::nullopt,
                                                  std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithGiftHistories(GiftHistoryQueryBuilder giftHistoryQueryBuilder);
    RootQueryTypeQueryBuilder& WithRole(RoleQueryBuilder roleQueryBuilder, std::int32_t id);
    RootQueryTypeQueryBuilder& WithTimers(TimerQueryBuilder timerQueryBuilder);
    // Can be cut short by a limit but has no offset, so later pages cannot be asked for through
    // this field.
    RootQueryTypeQueryBuilder& WithPlanningMinerWs(PlanningMinerWQueryBuilder planningMinerWQueryBuilder,
                                                   std::optional<std::int32_t> limit = std::nullopt);
    RootQueryTypeQueryBuilder& WithWinners(WinnerQueryBuilder winnerQueryBuilder,
                                           std::optional<std::string> filter = std::nullopt,
                                           std::optional<std::int32_t> limit = std::nullopt,
                                           std::optional<std::int32_t> offset = std::nullopt);
    // With an id it asks for that user; without one the field goes out bare. Because the id is
    // optional, forgetting it is not a compile error as it is in WithRole.
    RootQueryTypeQueryBuilder& WithUser(UserQueryBuilder userQueryBuilder,
                                        std::optional<std::int32_t> id = std::nullopt);
    RootQueryTypeQueryBuilder& WithConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                 std::optional<std::int32_t> id = std::nullopt);
    RootQueryTypeQueryBuilder& WithInboxMessages(InboxMessageQueryBuilder inboxMessageQueryBuilder,
                                                 std::optional<std::string> filter = std::nullopt,
                                                 std::optional<std::int32_t> limit = std::nullopt,
                                                 std::optional<std::int32_t> offset = std::nullopt);
    // One call asks for one type of lots, or for no particular type. GraphQL does not allow the
    // same field twice with different arguments under one response name, which is why
    // WithAllRouletteLots gives each of its two requests an alias.
    RootQueryTypeQueryBuilder& WithRouletteLots(WheelsLotQueryBuilder wheelsLotQueryBuilder,
                                                std::optional<std::string> type = std::nullopt);
    RootQueryTypeQueryBuilder& WithNicknames(NicknameQueryBuilder nicknameQueryBuilder,
                                             std::optional<std::int32_t> limit = std::nullopt,
                                             std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithMinigame(MinigameQueryBuilder minigameQueryBuilder, std::int32_t id);
    // The challenge type is a required argument although its C++ type is optional: it has no
    // default, so the caller must write std::nullopt to go without it. The argument is then
    // missing from the text.
    RootQueryTypeQueryBuilder& WithMinersMilestones(MinerMilestoneQueryBuilder minerMilestoneQueryBuilder,
                                                    std::optional<std::string> challengeType);
    RootQueryTypeQueryBuilder& WithRouletteRules(RouletteRuleQueryBuilder rouletteRuleQueryBuilder,
                                                 std::optional<std::int32_t> limit = std::nullopt,
                                                 std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithShopTransaction(ShopTransactionQueryBuilder shopTransactionQueryBuilder,
                                                   std::int32_t id);
    RootQueryTypeQueryBuilder& WithShopItems(ShopItemQueryBuilder shopItemQueryBuilder,
                                             std::optional<std::int32_t> limit = std::nullopt,
                                             std::optional<std::int32_t> offset = std::nullopt);
    // One optional name is the only way to narrow the result, and the same sub-builder type reads
    // back what WithCreateOrUpdateSettings returns.
    RootQueryTypeQueryBuilder& WithSettings(SettingsQueryBuilder settingsQueryBuilder,
                                            std::optional<std::string> name = std::nullopt);
    RootQueryTypeQueryBuilder& WithActionTransactions(ActionTransactionQueryBuilder actionTransactionQueryBuilder,
                                                      std::optional<std::int32_t> limit = std::nullopt,
                                                      std::optional<std::int32_t> offset = std::nullopt);
    // Repo and schema must be passed and come first in C++, while the text has them in
    // alphabetical order: filter, repo, schema. All three are texts, so mixing them up still
    // compiles. The result is a plain value without a selection.
    RootQueryTypeQueryBuilder& WithTotal(std::optional<std::string> repo, std::optional<std::string> schema,
                                         std::optional<std::string> filter = std::nullopt);
    RootQueryTypeQueryBuilder& WithRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder, std::int32_t id);
    RootQueryTypeQueryBuilder& WithConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                 std::optional<std::int32_t> id = std::nullopt);
    RootQueryTypeQueryBuilder& WithRewards(RewardQueryBuilder rewardQueryBuilder);
    // The first optional parameter is a bool, and an integer converts to it without complaint:
    // WithMinigames(builder, 20) sets enabled to true and gives no limit. For a limit alone write
    // WithMinigames(builder, std::nullopt, 20).
    RootQueryTypeQueryBuilder& WithMinigames(MinigameQueryBuilder minigameQueryBuilder,
                                             std::optional<bool> enabled = std::nullopt,
                                             std::optional<std::int32_t> limit = std::nullopt,
                                             std::optional<std::int32_t> offset = std::nullopt);
    RootQueryTypeQueryBuilder& WithInboxMessage(InboxMessageQueryBuilder inboxMessageQueryBuilder,
                                                std::optional<std::int32_t> id = std::nullopt);
    RootQueryTypeQueryBuilder& WithScheduledGame(ScheduledGameQueryBuilder scheduledGameQueryBuilder, std::int32_t id);
    // The first integer is the challenge's id, not the winner's: WithWinner(builder, 5) sets
    // challengeId to 5. To look up by id, pass std::nullopt for the challenge and the date. The
    // date is free text here, not a DateTime, so its format is not checked by the type.
    RootQueryTypeQueryBuilder& WithWinner(WinnerQueryBuilder winnerQueryBuilder,
                                          std::optional<std::int32_t> challengeId = std::nullopt,
                                          std::optional<std::string> date = std::nullopt,
                                          std::optional<std::int32_t> id = std::nullopt);
    RootQueryTypeQueryBuilder& WithAdmin(AdminQueryBuilder adminQueryBuilder, std::int32_t id);

    // "rouletteLots" twice: aliased "adsLots" with type "ads", then aliased "premiumLots" with
    // type "premium", both selecting through the same sub-builder.
    RootQueryTypeQueryBuilder& WithAllRouletteLots(WheelsLotQueryBuilder wheelsLotQueryBuilder);
};

// Collects the operations that change something on the server. GraphQL runs the root fields of one
// mutation one after another in the order of the text, whereas those of a query may run in any
// order, so a step that relies on an earlier one must stand after it.
class RootMutationTypeQueryBuilder : public GraphQlQueryBuilderOf<RootMutationTypeQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    // Agrees with the number of With methods below, one for each mutation field; adding or
    // removing one changes this size too.
    static const std::array<FieldMetadata, 62> AllFieldMetadata;

    RootMutationTypeQueryBuilder();

    // The required parentId stands first in C++ because parameters with defaults must come last.
    // In the text the order is entity, then parentId.
    RootMutationTypeQueryBuilder& WithCreateConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                          std::int32_t parentId,
                                                          std::optional<ConfigVersionParams> entity = std::nullopt);
    // Both values are required and both are texts, so the compiler does not notice when email and
    // password are swapped.
    RootMutationTypeQueryBuilder& WithAdminAuth(AdminQueryBuilder adminQueryBuilder, std::optional<std::string> email,
                                                std::optional<std::string> password);
    RootMutationTypeQueryBuilder& WithAdminSignUp(AdminQueryBuilder adminQueryBuilder,
                                                  std::optional<AdminSignUpParams> entity = std::nullopt);
    // The update methods for one record follow this pattern: the id says which record, the entity
    // carries the new values and may be left out. The sub-builder selects what to read back from
    // the record.
    RootMutationTypeQueryBuilder& WithUpdateScheduledGame(ScheduledGameQueryBuilder scheduledGameQueryBuilder,
                                                          std::int32_t id,
                                                          std::optional<ScheduledGameParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateMinigame(MinigameQueryBuilder minigameQueryBuilder, std::int32_t id,
                                                     std::optional<MinigameParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder,
                                                         std::int32_t id,
                                                         std::optional<RouletteRuleParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithCollectReward(RewardQueryBuilder rewardQueryBuilder, std::int32_t id);
    // Leaving out the ids and passing an empty list are different requests: std::nullopt drops the
    // argument, while an empty vector counts as given.
    RootMutationTypeQueryBuilder& WithCollectInboxMessages(InboxMessageQueryBuilder inboxMessageQueryBuilder,
                                                           std::optional<std::vector<std::int32_t>> ids = std::nullopt);
    // A bare std::optional without a default marks a text the schema requires. It cannot be
    // forgotten by accident, yet std::nullopt is accepted and leaves the argument out.
    RootMutationTypeQueryBuilder& WithGiveFtueReward(std::optional<std::string> ftueKey);
    // The payload may be passed as std::nullopt, but the provider is a plain enumeration value, so
    // there is no way to call this without choosing one.
    RootMutationTypeQueryBuilder& WithAdminProviderAuth(AdminQueryBuilder adminQueryBuilder,
                                                        std::optional<std::string> payload, ProviderTypes provider);
    RootMutationTypeQueryBuilder& WithTestRouletteRules(WheelsLotQueryBuilder wheelsLotQueryBuilder,
                                                        std::optional<TestParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder, std::int32_t id,
                                                      std::optional<InboxRuleParams> entity = std::nullopt);
    // The create methods take the new record as one entity object with a default of std::nullopt,
    // so a call without it compiles and sends no entity. The sub-builder reads back the created
    // record, for instance the id it was given.
    RootMutationTypeQueryBuilder& WithCreateShopItem(ShopItemQueryBuilder shopItemQueryBuilder,
                                                     std::optional<ShopItemParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithSocialConnect(AuthSystemQueryBuilder authSystemQueryBuilder,
                                                    std::optional<ExtraParams> extra = std::nullopt,
                                                    std::optional<SystemTypes> type = std::nullopt);
    RootMutationTypeQueryBuilder& WithDeleteRole(RoleQueryBuilder roleQueryBuilder, std::int32_t id);
    RootMutationTypeQueryBuilder& WithCreatePlanningMinerW(PlanningMinerWQueryBuilder planningMinerWQueryBuilder,
                                                           std::optional<PlanningMinerWParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithCreateConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                          std::optional<ConfigurationParams> entity = std::nullopt);
    // Four required texts in a row, followed by an optional time; none of the four can be told
    // apart by type, so check the order at the call. Points are a text as well, not a number. In
    // the text of the request playedAt lands between minigameKey and points.
    RootMutationTypeQueryBuilder&
    WithUpdateRecord(ChallengeQueryBuilder challengeQueryBuilder, std::optional<std::string> hash,
                     std::optional<std::string> initializationVector, std::optional<std::string> minigameKey,
                     std::optional<std::string> points, std::optional<DateTime> playedAt = std::nullopt);
    RootMutationTypeQueryBuilder& WithCreateRole(RoleQueryBuilder roleQueryBuilder,
                                                 std::optional<RoleParams> entity = std::nullopt);
    // The boosted hash comes before the plain one, following the alphabet, so a single text passed
    // after the builder is taken as boostedHash. To give only the plain hash, put std::nullopt
    // before it.
    RootMutationTypeQueryBuilder& WithSpinRoulette(WheelsLotQueryBuilder wheelsLotQueryBuilder,
                                                   std::optional<std::string> boostedHash = std::nullopt,
                                                   std::optional<std::string> hash = std::nullopt,
                                                   std::optional<std::vector<std::int32_t>> lotIds = std::nullopt);
    // The id is optional here, unlike in the other updates, and the new values travel under the
    // argument name "user" instead of "entity".
    RootMutationTypeQueryBuilder& WithUpdateUser(UserQueryBuilder userQueryBuilder,
                                                 std::optional<std::int32_t> id = std::nullopt,
                                                 std::optional<UpdateUserParams> user = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                          std::int32_t id,
                                                          std::optional<ConfigVersionParams> entity = std::nullopt);
    // The delete methods need an id and still take a sub-builder, so a caller can read fields of
    // the deleted record from the reply. GraphQL demands a selection for an object result, so the
    // sub-builder must select something.
    RootMutationTypeQueryBuilder& WithDeleteShopItem(ShopItemQueryBuilder shopItemQueryBuilder, std::int32_t id);
    RootMutationTypeQueryBuilder& WithDeleteUser(UserQueryBuilder userQueryBuilder, std::int32_t id);
    // Id and parentId are neighbouring integers and both optional; only their position tells them
    // apart. The result is a plain value, so there is no sub-builder.
    RootMutationTypeQueryBuilder& WithCompareConfigurations(std::optional<std::string> file = std::nullopt,
                                                            std::optional<std::int32_t> id = std::nullopt,
                                                            std::optional<std::int32_t> parentId = std::nullopt);
    RootMutationTypeQueryBuilder& WithTwitterAuthenticateUrl(std::optional<std::string> callbackUrl);
    // Device is required and comes first in C++, but configId precedes it in the text. The result
    // is a user, so the reply can carry the user's data along with the login.
    RootMutationTypeQueryBuilder& WithLogin(UserQueryBuilder userQueryBuilder, std::optional<std::string> device,
                                            std::optional<std::int32_t> configId = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateRole(RoleQueryBuilder roleQueryBuilder, std::int32_t id,
                                                 std::optional<RoleParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithCreateAdmin(AdminQueryBuilder adminQueryBuilder,
                                                  std::optional<AdminParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithDeletePlanningMinerW(PlanningMinerWQueryBuilder planningMinerWQueryBuilder,
                                                           std::int32_t id);
    // Takes no ids, unlike WithCollectInboxMessages, and answers with a result type of its own
    // instead of inbox messages.
    RootMutationTypeQueryBuilder&
    WithProcessInboxMessages(ProcessInboxResponseQueryBuilder processInboxResponseQueryBuilder);
    RootMutationTypeQueryBuilder& WithUpdateAdmin(AdminQueryBuilder adminQueryBuilder, std::int32_t id,
                                                  std::optional<AdminParams> entity = std::nullopt);
    // The friends' ids are texts that belong to the given provider's numbering, whereas
    // WithGiveGift takes an integer. The two kinds cannot be exchanged. WithRemoveFriends mirrors
    // this signature.
    RootMutationTypeQueryBuilder& WithAddFriends(std::optional<std::vector<std::string>> ids = std::nullopt,
                                                 std::optional<FriendshipsProviderTypes> provider = std::nullopt);
    RootMutationTypeQueryBuilder& WithDeleteInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder, std::int32_t id);
    RootMutationTypeQueryBuilder& WithDeleteConfigVersion(ConfigVersionQueryBuilder configVersionQueryBuilder,
                                                          std::int32_t id);
    // The amount travels in an input object under the argument name "extra"; the same
    // BalanceParams type is the reward of WithUseSmartLink.
    RootMutationTypeQueryBuilder& WithReduceBalance(std::optional<BalanceParams> extra = std::nullopt);
    // The two required texts come first in C++, but the text of the request reads channelId,
    // expirationDateTime, maxUses, reward, uniqKey. Swapping channelId and uniqKey still compiles.
    RootMutationTypeQueryBuilder& WithUseSmartLink(std::optional<std::string> channelId,
                                                   std::optional<std::string> uniqKey,
                                                   std::optional<DateTime> expirationDateTime = std::nullopt,
                                                   std::optional<std::int32_t> maxUses = std::nullopt,
                                                   std::optional<BalanceParams> reward = std::nullopt);
    // All three arguments are required. The two integers are split by the date, challenge first
    // and winner second, and a 0 in either drops that argument from the text.
    RootMutationTypeQueryBuilder& WithGiveReward(WinnerQueryBuilder winnerQueryBuilder, std::int32_t challengeId,
                                                 std::optional<std::string> date, std::int32_t id);
    RootMutationTypeQueryBuilder& WithAdminForgotPassword(std::optional<std::string> email);
    RootMutationTypeQueryBuilder& WithCreateRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder,
                                                         std::optional<RouletteRuleParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithAdminRestorePassword(AdminQueryBuilder adminQueryBuilder,
                                                           std::optional<AdminRestoreParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithCreateMinigame(MinigameQueryBuilder minigameQueryBuilder,
                                                     std::optional<MinigameParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithDeleteRouletteRule(RouletteRuleQueryBuilder rouletteRuleQueryBuilder,
                                                         std::int32_t id);
    // Unlike WithGiveReward this has no winner to select from; the id is required, and the
    // reward's content may be left out.
    RootMutationTypeQueryBuilder& WithGiveManualReward(std::int32_t id,
                                                       std::optional<RewardParams> rewardData = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateShopItem(ShopItemQueryBuilder shopItemQueryBuilder, std::int32_t id,
                                                     std::optional<ShopItemParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithCreateInboxRule(InboxRuleQueryBuilder inboxRuleQueryBuilder,
                                                      std::optional<InboxRuleParams> entity = std::nullopt);
    // Has the shape of WithSocialConnect, except that the account is named by a text id instead of
    // an object of extra data.
    RootMutationTypeQueryBuilder& WithSocialReassign(AuthSystemQueryBuilder authSystemQueryBuilder,
                                                     std::optional<std::string> externalId = std::nullopt,
                                                     std::optional<SystemTypes> type = std::nullopt);
    RootMutationTypeQueryBuilder& WithRemoveFriends(std::optional<std::vector<std::string>> ids = std::nullopt,
                                                    std::optional<FriendshipsProviderTypes> provider = std::nullopt);
    RootMutationTypeQueryBuilder& WithCreateOrUpdateSettings(SettingsQueryBuilder settingsQueryBuilder,
                                                             std::optional<SettingsParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithUseReferralLink(std::optional<std::string> inviterId);
    RootMutationTypeQueryBuilder& WithGiveGift(std::int32_t friendId);
    RootMutationTypeQueryBuilder& WithCreateScheduledGame(ScheduledGameQueryBuilder scheduledGameQueryBuilder,
                                                          std::optional<ScheduledGameParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithDeleteAdmin(AdminQueryBuilder adminQueryBuilder, std::int32_t id);
    RootMutationTypeQueryBuilder& WithUpdateAuthSystem(AuthSystemQueryBuilder authSystemQueryBuilder, std::int32_t id,
                                                       std::optional<AuthSystemParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithUpdateBalance(RealBalanceQueryBuilder realBalanceQueryBuilder, std::int32_t id,
                                                    std::optional<RealBalanceParams> entity = std::nullopt);
    // An omitted value and an empty text are different: only std::nullopt leaves the argument out.
    // The value is handed over raw, so JSON text is passed as it is, without extra quoting.
    RootMutationTypeQueryBuilder& WithUpdateUserStorage(UserStorageQueryBuilder userStorageQueryBuilder,
                                                        std::optional<std::vector<std::string>> path = std::nullopt,
                                                        std::optional<std::string> value = std::nullopt);
    // The platform has to be chosen, while receipt and token are optional texts, receipt first.
    // What comes back is a reward, not the shop item or a transaction.
    RootMutationTypeQueryBuilder& WithBuyShopItem(RewardQueryBuilder rewardQueryBuilder, PlatformType platform,
                                                  std::optional<std::string> receipt = std::nullopt,
                                                  std::optional<std::string> token = std::nullopt);
    // Both input objects have to be written at the call, though each may be std::nullopt. Their
    // types differ, so they cannot be swapped by mistake.
    RootMutationTypeQueryBuilder& WithCompleteOauth(AdminQueryBuilder adminQueryBuilder,
                                                    std::optional<OauthAdminParams> entity,
                                                    std::optional<OauthDataParams> oauthData);
    RootMutationTypeQueryBuilder& WithDeleteMinigame(MinigameQueryBuilder minigameQueryBuilder, std::int32_t id);
    RootMutationTypeQueryBuilder& WithUpdateConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                          std::int32_t id,
                                                          std::optional<ConfigurationParams> entity = std::nullopt);
    RootMutationTypeQueryBuilder& WithDeleteConfiguration(ConfigurationQueryBuilder configurationQueryBuilder,
                                                          std::int32_t id);
    // The type is optional, so a call with only the builder sends the field without saying which
    // timer is meant.
    RootMutationTypeQueryBuilder& WithCollectTimer(TimerQueryBuilder timerQueryBuilder,
                                                   std::optional<TimerType> type = std::nullopt);
};

// Collects the events a client can listen to. They take no arguments and share one sub-builder
// type, so the field alone tells the events apart. GraphQL allows a subscription exactly one root
// field, so call one With method per builder and open a separate subscription for each event.
class RootSubscriptionTypeQueryBuilder : public GraphQlQueryBuilderOf<RootSubscriptionTypeQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    // Matches the number of events below and has to change along with them.
    static const std::array<FieldMetadata, 8> AllFieldMetadata;

    RootSubscriptionTypeQueryBuilder();

    RootSubscriptionTypeQueryBuilder& WithLaunchTimer(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder& WithLostFirstPlace(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder& WithLostMilestone(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder& WithNewReward(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder&
    WithNotificationsDailyTournamentEnding(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder&
    WithNotificationsFriendNeedHelpWeeklyChallenge(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder&
    WithNotificationsWeeklyTournamentEnding(SocketEventQueryBuilder socketEventQueryBuilder);
    RootSubscriptionTypeQueryBuilder& WithWonGold(SocketEventQueryBuilder socketEventQueryBuilder);
};

}  // namespace Lobby::Model::Generated
