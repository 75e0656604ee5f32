/*
 * Assembles the field selections of GraphQL queries. A caller makes a builder, chains With calls
 * to name the wanted fields, and passes other builders into the With methods of fields that are
 * objects themselves, so a query is put together from the innermost selection outwards. The
 * classes declare no data members of their own: what was selected is kept in the shared base,
 * while the type tag and the field table are constants common to all instances of a class. Two
 * fields, the leaderboard of a challenge and the avatar of a user, also take arguments.
 */
#pragma once
// The selection builder of every object type of the game server's schema.

#include "server/model/Enums.h"
#include "server/model/GraphQlQueryBuilder.h"
#include "server/model/InputObjects.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {

// A function may be declared with a by-value parameter of an incomplete type, so these names are
// enough for the declarations below. No ordering of the classes could replace them, because some
// types contain each other: a user has auth systems and an auth system has a user. By the end of
// the header every class is complete, which a caller needs before it can pass a builder. A new
// builder that is used above its own definition needs a line here too.
class ActionTransactionQueryBuilder;
class AdminQueryBuilder;
class AuthSystemQueryBuilder;
class BalanceQueryBuilder;
class BoosterQueryBuilder;
class ChallengeQueryBuilder;
class ConfigVersionQueryBuilder;
class ConfigurationQueryBuilder;
class FriendshipQueryBuilder;
class GiftHistoryQueryBuilder;
class InboxMessageQueryBuilder;
class InboxMilestoneQueryBuilder;
class InboxRuleQueryBuilder;
class LeaderboardRecordQueryBuilder;
class LeaderboardUserQueryBuilder;
class MinerMilestoneQueryBuilder;
class MinerQueryBuilder;
class MinigameQueryBuilder;
class NicknameQueryBuilder;
class PlanningMinerWQueryBuilder;
class ProcessInboxResponseQueryBuilder;
class RarityCategoryQueryBuilder;
class RealBalanceQueryBuilder;
class RewardQueryBuilder;
class RoleQueryBuilder;
class RouletteBoostQueryBuilder;
class RouletteRuleQueryBuilder;
class ScheduledGameQueryBuilder;
class ServerSettingsQueryBuilder;
class SettingsQueryBuilder;
class ShopItemQueryBuilder;
class ShopTransactionQueryBuilder;
class SocketEventQueryBuilder;
class TimerQueryBuilder;
class UserGeoQueryBuilder;
class UserQueryBuilder;
class UserStorageQueryBuilder;
class WheelsCategoryQueryBuilder;
class WheelsLotQueryBuilder;
class WinnerQueryBuilder;

// The class hands itself to the base as a template argument, which gives the base the concrete
// type at compile time. When copying this pattern for a new type, change both names: a leftover
// argument that names another builder can still compile, yet the base would then work with the
// wrong type.
class ActionTransactionQueryBuilder : public GraphQlQueryBuilderOf<ActionTransactionQueryBuilder>
{
public:
    // Declared without a value, so exactly one source file has to define it.
    static const GraphQlBuilderType BuilderType;
    // The size is part of the type, so the definition of the table must repeat it exactly. Adding
    // a field to the table means changing the number in both places.
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    ActionTransactionQueryBuilder();

    // Each With method returns a reference to the builder type, so calls can be chained in a
    // single expression. When the chain starts from a temporary builder, don't keep that
    // reference: the temporary ends with the full expression.
    ActionTransactionQueryBuilder& WithExtra();
    ActionTransactionQueryBuilder& WithHash();
    ActionTransactionQueryBuilder& WithResource();
    ActionTransactionQueryBuilder& WithStatus();
};

class AdminQueryBuilder : public GraphQlQueryBuilderOf<AdminQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    AdminQueryBuilder();

    AdminQueryBuilder& WithAccessKey();
    AdminQueryBuilder& WithEmail();
    AdminQueryBuilder& WithId();
    // Roles are objects, and GraphQL wants a selection of subfields for those, hence the builder
    // parameter. A chain such as RoleQueryBuilder().WithId().WithName() yields an lvalue
    // reference, so the parameter is copied from it rather than moved.
    AdminQueryBuilder& WithRoles(RoleQueryBuilder roleQueryBuilder);
};

// Auth systems and users can be nested in each other without any limit set by the types. The
// caller ends the nesting by leaving WithUser out of the innermost auth system, or WithAuthSystems
// out of the innermost user.
class AuthSystemQueryBuilder : public GraphQlQueryBuilderOf<AuthSystemQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 5> AllFieldMetadata;

    AuthSystemQueryBuilder();

    AuthSystemQueryBuilder& WithExternalId();
    AuthSystemQueryBuilder& WithExtra();
    AuthSystemQueryBuilder& WithFirebaseId();
    AuthSystemQueryBuilder& WithId();
    AuthSystemQueryBuilder& WithType();
    AuthSystemQueryBuilder& WithUser(UserQueryBuilder userQueryBuilder);
    // A plain field beside WithUser: when just the id is wanted, no nested user selection is
    // needed.
    AuthSystemQueryBuilder& WithUserId();
};

// Made of plain fields only, so it always sits at the innermost level of a query. Four fields of
// other types take it: the rewards of an inbox milestone, the extra of a real balance, and the
// balance of a reward and of a user.
class BalanceQueryBuilder : public GraphQlQueryBuilderOf<BalanceQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    // The size equals the number of With methods below: three games with four boosters in two
    // variants give 24, and the eight single fields bring it to 32.
    static const std::array<FieldMetadata, 32> AllFieldMetadata;

    BalanceQueryBuilder();

    // The variants ending in 0 and 1 are separate fields with separate methods. A caller that
    // needs both has to select both.
    BalanceQueryBuilder& WithCitySmashNukeBlast0();
    BalanceQueryBuilder& WithCitySmashNukeBlast1();
    BalanceQueryBuilder& WithCitySmashPierce0();
    BalanceQueryBuilder& WithCitySmashPierce1();
    BalanceQueryBuilder& WithCitySmashSplit0();
    BalanceQueryBuilder& WithCitySmashSplit1();
    BalanceQueryBuilder& WithCitySmashStoneSkin0();
    BalanceQueryBuilder& WithCitySmashStoneSkin1();
    BalanceQueryBuilder& WithCutTimer();
    BalanceQueryBuilder& WithFriendGift();
    BalanceQueryBuilder& WithSpin();
    BalanceQueryBuilder& WithTicket();
    BalanceQueryBuilder& WithTrainingTicket();
    BalanceQueryBuilder& WithTrayGameGoldenGift0();
    BalanceQueryBuilder& WithTrayGameGoldenGift1();
    BalanceQueryBuilder& WithTrayGameInvulnerability0();
    BalanceQueryBuilder& WithTrayGameInvulnerability1();
    BalanceQueryBuilder& WithTrayGameLongTale0();
    BalanceQueryBuilder& WithTrayGameLongTale1();
    BalanceQueryBuilder& WithTrayGamePowerWave0();
    BalanceQueryBuilder& WithTrayGamePowerWave1();
    BalanceQueryBuilder& WithTrommelGameDoubleScore0();
    BalanceQueryBuilder& WithTrommelGameDoubleScore1();
    BalanceQueryBuilder& WithTrommelGameDoubleStream0();
    BalanceQueryBuilder& WithTrommelGameDoubleStream1();
    BalanceQueryBuilder& WithTrommelGameForceWave0();
    BalanceQueryBuilder& WithTrommelGameForceWave1();
    BalanceQueryBuilder& WithTrommelGameTimeSlow0();
    BalanceQueryBuilder& WithTrommelGameTimeSlow1();
    BalanceQueryBuilder& WithUniversalDoubleScore();
    BalanceQueryBuilder& WithUniversalInvulnerability();
    BalanceQueryBuilder& WithUniversalTimeSlow();
};

class BoosterQueryBuilder : public GraphQlQueryBuilderOf<BoosterQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 6> AllFieldMetadata;

    BoosterQueryBuilder();

    // Not the same field as the one behind WithName; each is selected on its own.
    BoosterQueryBuilder& WithBoosterName();
    BoosterQueryBuilder& WithEnabled();
    BoosterQueryBuilder& WithId();
    BoosterQueryBuilder& WithMinigameKey();
    BoosterQueryBuilder& WithName();
    BoosterQueryBuilder& WithTier();
};

// In the leaderboard call, the C++ parameters start with periodKey and then minigameKey, the
// reverse of the order in which they are written to the query. Both are optional strings, so
// swapped arguments compile without a warning: WithLeaderboard(users, "p", "m") sets periodKey to
// "p" and minigameKey to "m". The period key has no default, so the caller has to pass
// std::nullopt on purpose to leave it out.
class ChallengeQueryBuilder : public GraphQlQueryBuilderOf<ChallengeQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 10> AllFieldMetadata;

    ChallengeQueryBuilder();

    ChallengeQueryBuilder& WithDuration();
    ChallengeQueryBuilder& WithEnabled();
    ChallengeQueryBuilder& WithId();
    // The nested milestone selection can itself hold a balance selection for the rewards, which
    // puts three levels below one another: challenge, milestone, balance.
    ChallengeQueryBuilder& WithInboxMilestones(InboxMilestoneQueryBuilder inboxMilestoneQueryBuilder);
    // "minigameKey", "periodKey" (always, also when absent), "previousPeriodAt", "sections" and
    // "sectors", in that order; each optional one only when given.
    ChallengeQueryBuilder& WithLeaderboard(LeaderboardUserQueryBuilder leaderboardUserQueryBuilder,
                                           std::optional<std::string> periodKey,
                                           std::optional<std::string> minigameKey = std::nullopt,
                                           std::optional<DateTime> previousPeriodAt = std::nullopt,
                                           std::optional<std::vector<Section>> sections = std::nullopt,
                                           std::optional<std::vector<Sector>> sectors = std::nullopt);
    ChallengeQueryBuilder& WithScoredField();
    ChallengeQueryBuilder& WithStartPoint();
    ChallengeQueryBuilder& WithType();
    ChallengeQueryBuilder& WithUtcOffset();
    ChallengeQueryBuilder& WithWinRateLimit();
};

// Plain fields only; it is nested through the config versions of a configuration.
class ConfigVersionQueryBuilder : public GraphQlQueryBuilderOf<ConfigVersionQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    ConfigVersionQueryBuilder();

    ConfigVersionQueryBuilder& WithAttachment();
    ConfigVersionQueryBuilder& WithId();
    ConfigVersionQueryBuilder& WithName();
    ConfigVersionQueryBuilder& WithStatus();
};

// Six of the fields are objects with a builder type of their own, and the other four are plain.
// Those six builders offer plain fields only, so a configuration query is never more than two
// levels deep from here.
class ConfigurationQueryBuilder : public GraphQlQueryBuilderOf<ConfigurationQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 7> AllFieldMetadata;

    ConfigurationQueryBuilder();

    ConfigurationQueryBuilder& WithBoosters(BoosterQueryBuilder boosterQueryBuilder);
    ConfigurationQueryBuilder& WithConfigVersions(ConfigVersionQueryBuilder configVersionQueryBuilder);
    ConfigurationQueryBuilder& WithId();
    ConfigurationQueryBuilder& WithInitialData();
    ConfigurationQueryBuilder& WithName();
    // Rarity categories and wheels categories offer the same three fields but have unrelated
    // builder types, so passing one in place of the other does not compile.
    ConfigurationQueryBuilder& WithRarityCategories(RarityCategoryQueryBuilder rarityCategoryQueryBuilder);
    ConfigurationQueryBuilder& WithRouletteBoosts(RouletteBoostQueryBuilder rouletteBoostQueryBuilder);
    ConfigurationQueryBuilder& WithUsersCount();
    ConfigurationQueryBuilder& WithWheelsCategories(WheelsCategoryQueryBuilder wheelsCategoryQueryBuilder);
    ConfigurationQueryBuilder& WithWheelsLots(WheelsLotQueryBuilder wheelsLotQueryBuilder);
};

// The friend is a full user, and a user has friendships again, so the nesting is as deep as the
// caller makes it. Selecting friendships inside the friend asks for friends of friends, and the
// answer can grow quickly with each level.
class FriendshipQueryBuilder : public GraphQlQueryBuilderOf<FriendshipQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    FriendshipQueryBuilder();

    FriendshipQueryBuilder& WithFriend(UserQueryBuilder userQueryBuilder);
    FriendshipQueryBuilder& WithNextGiftTime();
    FriendshipQueryBuilder& WithProvider();
};

// Both people appear as plain ids. No user selection can be nested here, unlike in a friendship.
class GiftHistoryQueryBuilder : public GraphQlQueryBuilderOf<GiftHistoryQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    GiftHistoryQueryBuilder();

    GiftHistoryQueryBuilder& WithFriendId();
    GiftHistoryQueryBuilder& WithId();
    GiftHistoryQueryBuilder& WithLockAt();
    GiftHistoryQueryBuilder& WithUserId();
};

// Taken by the inbox messages field of the process inbox response. The owner is available only as
// an id.
class InboxMessageQueryBuilder : public GraphQlQueryBuilderOf<InboxMessageQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 5> AllFieldMetadata;

    InboxMessageQueryBuilder();

    InboxMessageQueryBuilder& WithData();
    InboxMessageQueryBuilder& WithId();
    InboxMessageQueryBuilder& WithName();
    InboxMessageQueryBuilder& WithStatus();
    InboxMessageQueryBuilder& WithUniqKey();
    InboxMessageQueryBuilder& WithUserId();
};

// The rewards of a milestone are described by a balance selection, not by the reward builder, in
// spite of the field's name.
class InboxMilestoneQueryBuilder : public GraphQlQueryBuilderOf<InboxMilestoneQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 5> AllFieldMetadata;

    InboxMilestoneQueryBuilder();

    InboxMilestoneQueryBuilder& WithBoundType();
    InboxMilestoneQueryBuilder& WithBoundValue();
    // A plain field of its own: it takes no builder, and it does not stand in for the bound type
    // or the bound value.
    InboxMilestoneQueryBuilder& WithBounds();
    InboxMilestoneQueryBuilder& WithName();
    InboxMilestoneQueryBuilder& WithRewards(BalanceQueryBuilder balanceQueryBuilder);
};

class InboxRuleQueryBuilder : public GraphQlQueryBuilderOf<InboxRuleQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 8> AllFieldMetadata;

    InboxRuleQueryBuilder();

    InboxRuleQueryBuilder& WithConditions();
    InboxRuleQueryBuilder& WithData();
    InboxRuleQueryBuilder& WithEnabled();
    InboxRuleQueryBuilder& WithId();
    InboxRuleQueryBuilder& WithName();
    // Takes no builder, so the rewards of a rule come back as one plain value whose parts can't be
    // picked. Compare the rewards of an inbox milestone, where a balance selection is required.
    InboxRuleQueryBuilder& WithRewards();
    InboxRuleQueryBuilder& WithType();
    InboxRuleQueryBuilder& WithUniqKey();
};

// Reached from a user through WithChallengeInfo. The leaderboard of a challenge uses the
// leaderboard user builder instead; the two share only a few field names and can't be exchanged.
class LeaderboardRecordQueryBuilder : public GraphQlQueryBuilderOf<LeaderboardRecordQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 7> AllFieldMetadata;

    LeaderboardRecordQueryBuilder();

    LeaderboardRecordQueryBuilder& WithChallengeId();
    LeaderboardRecordQueryBuilder& WithId();
    // The record refers to its challenge by id alone, while the minigame is an object and needs
    // its own selection.
    LeaderboardRecordQueryBuilder& WithMinigame(MinigameQueryBuilder minigameQueryBuilder);
    LeaderboardRecordQueryBuilder& WithPeriodKey();
    LeaderboardRecordQueryBuilder& WithPlayedAt();
    LeaderboardRecordQueryBuilder& WithPoints();
    LeaderboardRecordQueryBuilder& WithUserId();
};

// The entry type of a challenge's leaderboard, and not a variant of the user builder: its avatar
// takes no version argument, and points and position exist only here.
class LeaderboardUserQueryBuilder : public GraphQlQueryBuilderOf<LeaderboardUserQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 10> AllFieldMetadata;

    LeaderboardUserQueryBuilder();

    LeaderboardUserQueryBuilder& WithAvatar();
    LeaderboardUserQueryBuilder& WithCursors();
    LeaderboardUserQueryBuilder& WithExtra();
    LeaderboardUserQueryBuilder& WithId();
    LeaderboardUserQueryBuilder& WithMaxPoints();
    LeaderboardUserQueryBuilder& WithNickname();
    LeaderboardUserQueryBuilder& WithPosition();
    LeaderboardUserQueryBuilder& WithShift();
    LeaderboardUserQueryBuilder& WithTotalPoints();
    LeaderboardUserQueryBuilder& WithWonAt();
};

// Unrelated to the inbox milestone builder, and no With method in this header accepts it.
class MinerMilestoneQueryBuilder : public GraphQlQueryBuilderOf<MinerMilestoneQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    MinerMilestoneQueryBuilder();

    MinerMilestoneQueryBuilder& WithMilestone();
    MinerMilestoneQueryBuilder& WithPoints();
    MinerMilestoneQueryBuilder& WithType();
};

// Plain fields except for the user, who is an object and may bring in further levels.
class MinerQueryBuilder : public GraphQlQueryBuilderOf<MinerQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 10> AllFieldMetadata;

    MinerQueryBuilder();

    MinerQueryBuilder& WithActivities();
    MinerQueryBuilder& WithChallengeType();
    MinerQueryBuilder& WithComplexity();
    MinerQueryBuilder& WithEndAt();
    MinerQueryBuilder& WithExtra();
    MinerQueryBuilder& WithId();
    MinerQueryBuilder& WithOnline();
    MinerQueryBuilder& WithStartAt();
    MinerQueryBuilder& WithType();
    MinerQueryBuilder& WithUser(UserQueryBuilder userQueryBuilder);
};

// Shared by leaderboard records and scheduled games, so a new field added here becomes available
// to both.
class MinigameQueryBuilder : public GraphQlQueryBuilderOf<MinigameQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 5> AllFieldMetadata;

    MinigameQueryBuilder();

    MinigameQueryBuilder& WithDescription();
    MinigameQueryBuilder& WithEnabled();
    MinigameQueryBuilder& WithId();
    MinigameQueryBuilder& WithKey();
    MinigameQueryBuilder& WithName();
};

// The nickname fields of users and leaderboard users are plain and do not take this builder.
class NicknameQueryBuilder : public GraphQlQueryBuilderOf<NicknameQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    NicknameQueryBuilder();

    NicknameQueryBuilder& WithAvailableSince();
    NicknameQueryBuilder& WithId();
    NicknameQueryBuilder& WithValue();
};

// The dates are called start date and end date here but start at and end at on a miner, so
// selections can't be copied between the two unchanged.
class PlanningMinerWQueryBuilder : public GraphQlQueryBuilderOf<PlanningMinerWQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 5> AllFieldMetadata;

    PlanningMinerWQueryBuilder();

    PlanningMinerWQueryBuilder& WithEndDate();
    PlanningMinerWQueryBuilder& WithId();
    PlanningMinerWQueryBuilder& WithPeriodKey();
    PlanningMinerWQueryBuilder& WithStartDate();
    PlanningMinerWQueryBuilder& WithType();
};

// Both fields are objects, so there is no plain field at this level. A valid query therefore has
// to select something inside a nested builder, since GraphQL does not allow an empty selection
// set.
class ProcessInboxResponseQueryBuilder : public GraphQlQueryBuilderOf<ProcessInboxResponseQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 2> AllFieldMetadata;

    ProcessInboxResponseQueryBuilder();

    ProcessInboxResponseQueryBuilder& WithInboxMessages(InboxMessageQueryBuilder inboxMessageQueryBuilder);
    ProcessInboxResponseQueryBuilder& WithRewards(RewardQueryBuilder rewardQueryBuilder);
};

// Used by configurations. The rarity category of a wheels lot is a plain field and takes no such
// builder.
class RarityCategoryQueryBuilder : public GraphQlQueryBuilderOf<RarityCategoryQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    RarityCategoryQueryBuilder();

    RarityCategoryQueryBuilder& WithCount();
    RarityCategoryQueryBuilder& WithName();
    RarityCategoryQueryBuilder& WithType();
};

class RealBalanceQueryBuilder : public GraphQlQueryBuilderOf<RealBalanceQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    RealBalanceQueryBuilder();

    // Elsewhere in this header WithExtra is a plain field. Here the extra is an object, described
    // by a balance selection.
    RealBalanceQueryBuilder& WithExtra(BalanceQueryBuilder balanceQueryBuilder);
    RealBalanceQueryBuilder& WithId();
    RealBalanceQueryBuilder& WithUserId();
};

// Nested by the process inbox response and by socket events. Its own balance adds one more level,
// so a socket event that shows what was won goes three levels down: event, reward, balance.
class RewardQueryBuilder : public GraphQlQueryBuilderOf<RewardQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 6> AllFieldMetadata;

    RewardQueryBuilder();

    RewardQueryBuilder& WithBalance(BalanceQueryBuilder balanceQueryBuilder);
    RewardQueryBuilder& WithId();
    RewardQueryBuilder& WithSource();
    // Separate from WithSource; the data is one plain value whose parts can't be selected.
    RewardQueryBuilder& WithSourceData();
    RewardQueryBuilder& WithStatus();
    RewardQueryBuilder& WithType();
};

// Nested through the roles of an admin. Its settings field is plain, so the settings builder does
// not belong there.
class RoleQueryBuilder : public GraphQlQueryBuilderOf<RoleQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    RoleQueryBuilder();

    RoleQueryBuilder& WithId();
    RoleQueryBuilder& WithName();
    RoleQueryBuilder& WithSettings();
    RoleQueryBuilder& WithType();
};

// Has no id field to select, unlike the roulette rule builder below.
class RouletteBoostQueryBuilder : public GraphQlQueryBuilderOf<RouletteBoostQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 2> AllFieldMetadata;

    RouletteBoostQueryBuilder();

    RouletteBoostQueryBuilder& WithRouletteType();
    RouletteBoostQueryBuilder& WithWeight();
};

// Not nested by any other type in this header, whereas roulette boosts are part of a
// configuration.
class RouletteRuleQueryBuilder : public GraphQlQueryBuilderOf<RouletteRuleQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    RouletteRuleQueryBuilder();

    RouletteRuleQueryBuilder& WithEnabled();
    RouletteRuleQueryBuilder& WithExtra();
    RouletteRuleQueryBuilder& WithId();
    RouletteRuleQueryBuilder& WithName();
};

// The minigame needs its own selection; the game's id and date are plain.
class ScheduledGameQueryBuilder : public GraphQlQueryBuilderOf<ScheduledGameQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    ScheduledGameQueryBuilder();

    ScheduledGameQueryBuilder& WithId();
    ScheduledGameQueryBuilder& WithMinigame(MinigameQueryBuilder minigameQueryBuilder);
    ScheduledGameQueryBuilder& WithScheduledDate();
};

// With one field in the type, a valid selection has to include the UTC offset. A challenge has a
// UTC offset field of its own.
class ServerSettingsQueryBuilder : public GraphQlQueryBuilderOf<ServerSettingsQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 1> AllFieldMetadata;

    ServerSettingsQueryBuilder();

    ServerSettingsQueryBuilder& WithUtcOffset();
};

// Distinct from the server settings type, which has neither an id nor a name.
class SettingsQueryBuilder : public GraphQlQueryBuilderOf<SettingsQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    SettingsQueryBuilder();

    SettingsQueryBuilder& WithData();
    SettingsQueryBuilder& WithId();
    SettingsQueryBuilder& WithName();
};

class ShopItemQueryBuilder : public GraphQlQueryBuilderOf<ShopItemQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 13> AllFieldMetadata;

    ShopItemQueryBuilder();

    // The Android and iOS ids are fields apart from WithId, and each has to be asked for by name.
    ShopItemQueryBuilder& WithAndroidId();
    ShopItemQueryBuilder& WithCategory();
    ShopItemQueryBuilder& WithCost();
    ShopItemQueryBuilder& WithEnabled();
    ShopItemQueryBuilder& WithId();
    ShopItemQueryBuilder& WithImagePath();
    ShopItemQueryBuilder& WithIosId();
    ShopItemQueryBuilder& WithName();
    ShopItemQueryBuilder& WithPriority();
    // Plain, as for inbox rules: neither the reward builder nor the balance builder applies to the
    // rewards of a shop item.
    ShopItemQueryBuilder& WithRewards();
    ShopItemQueryBuilder& WithSorting();
    ShopItemQueryBuilder& WithType();
    ShopItemQueryBuilder& WithVisualStyling();
};

// The item is an object and the owner just an id, so a transaction nested in a user does not lead
// back to that user.
class ShopTransactionQueryBuilder : public GraphQlQueryBuilderOf<ShopTransactionQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 8> AllFieldMetadata;

    ShopTransactionQueryBuilder();

    ShopTransactionQueryBuilder& WithData();
    ShopTransactionQueryBuilder& WithHasBonus();
    ShopTransactionQueryBuilder& WithHash();
    ShopTransactionQueryBuilder& WithId();
    ShopTransactionQueryBuilder& WithPlatform();
    ShopTransactionQueryBuilder& WithShopItem(ShopItemQueryBuilder shopItemQueryBuilder);
    ShopTransactionQueryBuilder& WithStatus();
    ShopTransactionQueryBuilder& WithUserId();
};

// The reward and the timer are independent object fields. Select both when one query has to serve
// events of either kind.
class SocketEventQueryBuilder : public GraphQlQueryBuilderOf<SocketEventQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 4> AllFieldMetadata;

    SocketEventQueryBuilder();

    SocketEventQueryBuilder& WithData();
    SocketEventQueryBuilder& WithEventUuid();
    SocketEventQueryBuilder& WithReward(RewardQueryBuilder rewardQueryBuilder);
    SocketEventQueryBuilder& WithTimer(TimerQueryBuilder timerQueryBuilder);
};

// Taken by socket events. A user's next timer is a plain field and does not use this builder.
class TimerQueryBuilder : public GraphQlQueryBuilderOf<TimerQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    TimerQueryBuilder();

    TimerQueryBuilder& WithFinishAt();
    TimerQueryBuilder& WithId();
    TimerQueryBuilder& WithType();
};

// Nested through the geo field of a user.
class UserGeoQueryBuilder : public GraphQlQueryBuilderOf<UserGeoQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 2> AllFieldMetadata;

    UserGeoQueryBuilder();

    UserGeoQueryBuilder& WithCountryCode();
    UserGeoQueryBuilder& WithId();
};

// The central type of the schema: auth systems, friendships, miners and winners lead to it, and it
// leads back to the first two. The avatar's version argument has a default, so WithAvatar() is a
// complete call.
class UserQueryBuilder : public GraphQlQueryBuilderOf<UserQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 20> AllFieldMetadata;

    UserQueryBuilder();

    UserQueryBuilder& WithAccessKey();
    UserQueryBuilder& WithAuthSystems(AuthSystemQueryBuilder authSystemQueryBuilder);
    // "version" only when given; without it the field is written without parentheses.
    UserQueryBuilder& WithAvatar(std::optional<AvatarVersions> version = std::nullopt);
    UserQueryBuilder& WithBalance(BalanceQueryBuilder balanceQueryBuilder);
    // Gives the id without a nested selection, where WithBalance needs at least one balance field.
    UserQueryBuilder& WithBalanceId();
    // Takes the leaderboard record builder, not the challenge builder that the name may suggest.
    UserQueryBuilder& WithChallengeInfo(LeaderboardRecordQueryBuilder leaderboardRecordQueryBuilder);
    UserQueryBuilder& WithConfigurationId();
    UserQueryBuilder& WithEmail();
    UserQueryBuilder& WithExtra();
    UserQueryBuilder& WithFriendships(FriendshipQueryBuilder friendshipQueryBuilder);
    UserQueryBuilder& WithGeo(UserGeoQueryBuilder userGeoQueryBuilder);
    UserQueryBuilder& WithId();
    UserQueryBuilder& WithInsertedAt();
    UserQueryBuilder& WithLastVisitAt();
    UserQueryBuilder& WithLocale();
    UserQueryBuilder& WithNextTimerAt();
    UserQueryBuilder& WithNickname();
    UserQueryBuilder& WithOnline();
    UserQueryBuilder& WithPurchasesCount();
    // Each transaction may nest its shop item, so this branch goes user, transaction, item and
    // ends there.
    UserQueryBuilder& WithShopTransactions(ShopTransactionQueryBuilder shopTransactionQueryBuilder);
    UserQueryBuilder& WithTimezoneOffset();
    UserQueryBuilder& WithUpdatedAt();
};

// The stored data is one plain value, so a query can't ask for a part of it.
class UserStorageQueryBuilder : public GraphQlQueryBuilderOf<UserStorageQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 1> AllFieldMetadata;

    UserStorageQueryBuilder();

    UserStorageQueryBuilder& WithData();
};

// Nested through the wheels categories of a configuration.
class WheelsCategoryQueryBuilder : public GraphQlQueryBuilderOf<WheelsCategoryQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 3> AllFieldMetadata;

    WheelsCategoryQueryBuilder();

    WheelsCategoryQueryBuilder& WithCount();
    WheelsCategoryQueryBuilder& WithName();
    WheelsCategoryQueryBuilder& WithType();
};

class WheelsLotQueryBuilder : public GraphQlQueryBuilderOf<WheelsLotQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 8> AllFieldMetadata;

    WheelsLotQueryBuilder();

    // The category and the rarity category are plain fields here. The builders with similar names
    // belong to the matching fields of a configuration.
    WheelsLotQueryBuilder& WithCategory();
    WheelsLotQueryBuilder& WithCount();
    WheelsLotQueryBuilder& WithId();
    WheelsLotQueryBuilder& WithMaterial();
    WheelsLotQueryBuilder& WithRarityCategory();
    WheelsLotQueryBuilder& WithType();
    WheelsLotQueryBuilder& WithUniqueKey();
    WheelsLotQueryBuilder& WithWeight();
};

// The challenge is given by id only, while the winner is a full user selection.
class WinnerQueryBuilder : public GraphQlQueryBuilderOf<WinnerQueryBuilder>
{
public:
    static const GraphQlBuilderType BuilderType;
    static const std::array<FieldMetadata, 5> AllFieldMetadata;

    WinnerQueryBuilder();

    WinnerQueryBuilder& WithChallengeId();
    WinnerQueryBuilder& WithId();
    WinnerQueryBuilder& WithPeriodKey();
    WinnerQueryBuilder& WithUser(UserQueryBuilder userQueryBuilder);
    WinnerQueryBuilder& WithWonAt();
};

}  // namespace Lobby::Model::Generated
