// Building and rendering the start-up query, the largest request the game sends.

#include "server/model/RootQueryBuilders.h"

#include <benchmark/benchmark.h>

using namespace Lobby::Model::Generated;

namespace {

// One shared query is timed in three ways: composed only, rendered only from a query composed
// beforehand, and both together. Comparing the three shows which half a change has affected. The
// nickname offset is the only part of the query that varies between calls.
RootQueryTypeQueryBuilder StartupQuery(int nicknameOffset)
{
    RootQueryTypeQueryBuilder query;
    // The challenge fields are picked one by one, unlike the lists that use WithAllFields, so a
    // field added to that builder does not reach this query until it is named here.
    query.WithUser(UserQueryBuilder().WithAllScalarFields().WithBalance(BalanceQueryBuilder().WithAllFields()))
        .WithRewards(RewardQueryBuilder().WithAllFields())
        .WithConfiguration(ConfigurationQueryBuilder().WithAllFields())
        .WithTimers(TimerQueryBuilder().WithAllFields())
        .WithChallenges(ChallengeQueryBuilder()
                            .WithId()
                            .WithDuration()
                            .WithInboxMilestones(InboxMilestoneQueryBuilder().WithAllFields())
                            .WithType()
                            .WithUtcOffset()
                            .WithStartPoint()
                            .WithWinRateLimit()
                            .WithEnabled())
        .WithCurrentTime()
        .WithScheduledGames(ScheduledGameQueryBuilder().WithAllFields(), 7)
        .WithShopItems(ShopItemQueryBuilder().WithAllFields())
        .WithAllRouletteLots(WheelsLotQueryBuilder().WithAllFields())
        .WithNicknames(NicknameQueryBuilder().WithAllFields(), 100, nicknameOffset)
        .WithInboxMessages(InboxMessageQueryBuilder().WithAllFields())
        .WithActionTransactions(ActionTransactionQueryBuilder().WithAllFields());
    return query;
}

void BuildStartupQuery(benchmark::State& state)
{
    int offset = 0;
    for (auto _ : state)
    {
        // The offset runs from 0 to 1999 and then starts again, so successive queries differ while
        // the number never exceeds four digits.
        auto query = StartupQuery(offset++ % 2000);
        benchmark::DoNotOptimize(query);
    }
}
BENCHMARK(BuildStartupQuery);

void RenderStartupQuery(benchmark::State& state)
{
    // Composed once outside the loop with a fixed offset, so each pass renders the same query.
    const auto query = StartupQuery(1234);
    std::size_t bytes = 0;
    for (auto _ : state)
    {
        auto text = query.Build(Formatting::Indented, 2);
        // Summed over all passes, so the total goes to SetBytesProcessed without being multiplied
        // by the iteration count.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(RenderStartupQuery);

void BuildAndRenderStartupQuery(benchmark::State& state)
{
    int offset = 0;
    for (auto _ : state)
    {
        auto text = StartupQuery(offset++ % 2000).Build(Formatting::Indented, 2);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BuildAndRenderStartupQuery);

}  // namespace
