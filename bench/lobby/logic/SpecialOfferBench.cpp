// The special offers' check at one trigger place: 20 offers, each with its place test and its
// condition over the balances, conditions compiled once and replayed (goal: under 2 us for all
// 20, no allocation), with the balances unchanged and changing between checks; beside them the
// same check compiling each condition anew.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "lobby/logic/SpecialOffer.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Lobby::Logic::OfferBalances;
using Lobby::Logic::OfferCondition;
using Lobby::Logic::SpecialOffer;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

constexpr const char* Conditions[] = {
    "Tickets < 1 && TrainingTickets < 1",
    "Tickets < 1",
    "Spins >= 2 || Tickets == 0",
    "TrainingTickets < 3 && Spins < 5",
    "(Tickets + Spins) * 2 > TrainingTickets",
};

std::vector<SpecialOffer> Offers()
{
    std::vector<SpecialOffer> offers;
    for (int i = 0; i < 20; ++i) {
        SpecialOffer offer;
        offer.Name = "offer_" + std::to_string(i);
        offer.Priority = i % 4;
        offer.Condition = Conditions[i % 5];
        offer._triggerPlace = i % 2 ? "MainScene MinigameButton" : "MinigameButton MiniGameEnd TrainingMiniGameEnd";
        offers.push_back(offer);
    }
    return offers;
}

// `changing`: the balances differ from one check to the next, so every variable is written.
void TwentyOfferConditionsReplayed(benchmark::State& state, bool changing)
{
    const std::vector<SpecialOffer> offers = Offers();
    // As the controller keeps them: one set of balance variables for every condition.
    auto variables = std::make_shared<Lobby::Logic::OfferVariables>();
    std::vector<OfferCondition> conditions;
    for (const SpecialOffer& offer : offers)
        conditions.emplace_back(offer.Condition, variables);
    const OfferBalances balances[] = {{3, 0, 1}, {0, 2, 5}};
    for (std::size_t i = 0; i < offers.size(); ++i)
        conditions[i].IsMet(balances[0]);
    std::size_t check = 0;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        const OfferBalances& now = balances[changing ? ++check % 2 : 0];
        int met = 0;
        for (std::size_t i = 0; i < offers.size(); ++i)
            met += offers[i].CheckPlace("MinigameButton") && conditions[i].IsMet(now);
        benchmark::DoNotOptimize(met);
    }
    CountAllocations(state, before);
}
void BM_TwentyOfferConditionsReplayed(benchmark::State& state) { TwentyOfferConditionsReplayed(state, false); }
BENCHMARK(BM_TwentyOfferConditionsReplayed);
void BM_TwentyOfferConditionsReplayedNewBalances(benchmark::State& state) { TwentyOfferConditionsReplayed(state, true); }
BENCHMARK(BM_TwentyOfferConditionsReplayedNewBalances);

void BM_TwentyOfferConditionsFromText(benchmark::State& state)
{
    const std::vector<SpecialOffer> offers = Offers();
    const OfferBalances balances{3, 0, 1};
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        int met = 0;
        for (const SpecialOffer& offer : offers)
            met += offer.CheckPlace("MinigameButton") && OfferCondition(offer.Condition).IsMet(balances);
        benchmark::DoNotOptimize(met);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_TwentyOfferConditionsFromText);

} // namespace
