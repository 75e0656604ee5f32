// The builders against the records the replies are read into: a builder selects only fields
// its record reads, and the fields it leaves out of its table are exactly the known ones.

#include "server/model/BalanceParams.h"
#include "server/model/Records.h"
#include "server/model/RecordsRoot.h"
#include "server/model/RootQueryBuilders.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace Lobby::Model::Generated;

namespace {

// Reduces a record and builder pair to plain data, so that pairs of different types fit into one
// array and one loop.
struct PairCase
{
    std::string builder;
    std::set<std::string> recordNames;
    // Points at the builder's static description and does not own it.
    const GraphQlBuilderType* type;
};

// Reads both sides from the types alone, without creating a record or a builder. The names are
// copied into a set, which makes their order irrelevant to the comparison.
template <class Record, class Builder>
PairCase Pair()
{
    PairCase c{std::string(Builder::BuilderType.Name), {}, &Builder::BuilderType};
    for (const auto name : JsonFieldNames<Record>())
        c.recordNames.insert(std::string(name));
    return c;
}

// The record type cannot be deduced, as there is no argument, so callers name it:
// NamesOf<RootQueryType>(). The overload below takes a builder's field table instead.
template <class Record>
std::set<std::string> NamesOf()
{
    std::set<std::string> names;
    for (const auto name : JsonFieldNames<Record>())
        names.insert(std::string(name));
    return names;
}

// Gives the table's names in the same form as the record version, so the two results can be
// compared with a plain equality.
std::set<std::string> NamesOf(std::span<const FieldMetadata> table)
{
    std::set<std::string> names;
    for (const auto& entry : table)
        names.insert(std::string(entry.Name));
    return names;
}

}  // namespace

TEST(BuilderRecords, TablesSelectWhatTheRecordsRead)
{
    // Record fields with a selector but no table entry, and the hand-added "scoredType".
    const std::map<std::string, std::set<std::string>> outsideTable = {
        {"AuthSystemQueryBuilder", {"extra", "userId"}},
        {"ChallengeQueryBuilder", {"scoredType"}},
        {"ConfigurationQueryBuilder", {"configVersions", "initialData", "usersCount"}},
        {"InboxMessageQueryBuilder", {"userId"}},
        {"UserQueryBuilder", {"friendships", "geo"}},
    };
    // The pairs are listed by hand, so a new record and builder are covered once they have a line
    // here.
    const PairCase cases[] = {
        Pair<ActionTransaction, ActionTransactionQueryBuilder>(),
        Pair<Admin, AdminQueryBuilder>(),
        Pair<AuthSystem, AuthSystemQueryBuilder>(),
        Pair<Balance, BalanceQueryBuilder>(),
        Pair<Booster, BoosterQueryBuilder>(),
        Pair<Challenge, ChallengeQueryBuilder>(),
        Pair<ConfigVersion, ConfigVersionQueryBuilder>(),
        Pair<Configuration, ConfigurationQueryBuilder>(),
        Pair<Friendship, FriendshipQueryBuilder>(),
        Pair<GiftHistory, GiftHistoryQueryBuilder>(),
        Pair<InboxMessage, InboxMessageQueryBuilder>(),
        Pair<InboxMilestone, InboxMilestoneQueryBuilder>(),
        Pair<InboxRule, InboxRuleQueryBuilder>(),
        Pair<LeaderboardRecord, LeaderboardRecordQueryBuilder>(),
        Pair<LeaderboardUser, LeaderboardUserQueryBuilder>(),
        Pair<MinerMilestone, MinerMilestoneQueryBuilder>(),
        Pair<Miner, MinerQueryBuilder>(),
        Pair<Minigame, MinigameQueryBuilder>(),
        Pair<Nickname, NicknameQueryBuilder>(),
        Pair<PlanningMinerW, PlanningMinerWQueryBuilder>(),
        Pair<ProcessInboxResponse, ProcessInboxResponseQueryBuilder>(),
        Pair<RarityCategory, RarityCategoryQueryBuilder>(),
        Pair<RealBalance, RealBalanceQueryBuilder>(),
        Pair<Reward, RewardQueryBuilder>(),
        Pair<Role, RoleQueryBuilder>(),
        Pair<RouletteBoost, RouletteBoostQueryBuilder>(),
        Pair<RouletteRule, RouletteRuleQueryBuilder>(),
        Pair<ScheduledGame, ScheduledGameQueryBuilder>(),
        Pair<ServerSettings, ServerSettingsQueryBuilder>(),
        Pair<Settings, SettingsQueryBuilder>(),
        Pair<ShopItem, ShopItemQueryBuilder>(),
        Pair<ShopTransaction, ShopTransactionQueryBuilder>(),
        Pair<SocketEvent, SocketEventQueryBuilder>(),
        Pair<Timer, TimerQueryBuilder>(),
        Pair<UserGeo, UserGeoQueryBuilder>(),
        Pair<User, UserQueryBuilder>(),
        Pair<UserStorage, UserStorageQueryBuilder>(),
        Pair<WheelsCategory, WheelsCategoryQueryBuilder>(),
        Pair<WheelsLot, WheelsLotQueryBuilder>(),
        Pair<Winner, WinnerQueryBuilder>(),
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.builder);
        // The comparison runs both ways. Record names missing from the table have to equal the
        // listed exceptions, and table names missing from the record are not accepted at all,
        // since the reply's value would not be read.
        const auto table = NamesOf(c.type->Fields);
        std::set<std::string> missing;
        for (const auto& name : c.recordNames)
            if (!table.count(name))
                missing.insert(name);
        const auto expected = outsideTable.find(c.builder);
        // Equality and not mere inclusion: if AuthSystem's table gained userId, the missing set
        // would shrink to "extra" and the test would fail until the exception is removed. A
        // builder without an entry is expected to miss nothing.
        EXPECT_EQ(missing, expected == outsideTable.end() ? std::set<std::string>{} : expected->second);
        for (const auto& name : table)
            EXPECT_TRUE(c.recordNames.count(name)) << name;
    }
}

TEST(BuilderRecords, RootTablesMatchTheRootRecords)
{
    // The root types have no list of exceptions: a name found on one side alone fails, whichever
    // side it is.
    EXPECT_EQ(NamesOf(RootQueryTypeQueryBuilder::AllFieldMetadata), NamesOf<RootQueryType>());
    EXPECT_EQ(NamesOf(RootMutationTypeQueryBuilder::AllFieldMetadata), NamesOf<RootMutationType>());
    EXPECT_EQ(NamesOf(RootSubscriptionTypeQueryBuilder::AllFieldMetadata), NamesOf<RootSubscriptionType>());
}

TEST(BuilderRecords, BalanceChangeNamesTheBalanceCounters)
{
    const auto names = JsonFieldNames<Balance>();
    // Stops here when the sizes differ, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(names.size(), BalanceParams::CounterNames.size());
    // Compared position by position and not as sets, so an index stands for the same counter in
    // Balance and in BalanceParams: 11 is "ticket" in both. Moving a field in one of them breaks
    // this even when the names stay the same.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], BalanceParams::CounterNames[i].Json);
}
