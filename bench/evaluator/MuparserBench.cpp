// The offer condition measured with muparser in the same run as our evaluator, and the ratios
// that matter printed after the table: a replay against muparser's bytecode, and compiling a new
// text against muparser's construct, parse and evaluate.

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/RatioReporter.h"

namespace {

using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

constexpr const char* kCondition = "Tickets<3&&Spins>=1";

// The balances ExpressionBench gives our evaluator, as muparser's variables.
struct Balances {
    double tickets = 2;
    double spins = 1;
    void DefineIn(mu::Parser& parser)
    {
        parser.DefineVar("Tickets", &tickets);
        parser.DefineVar("Spins", &spins);
    }
};

void BM_MuparserReplay(benchmark::State& state)
{
    Balances balances;
    mu::Parser parser;
    balances.DefineIn(parser);
    parser.SetExpr(kCondition);
    parser.Eval(); // the first evaluation builds the bytecode
    const std::int64_t before = Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.Eval());
    CountAllocations(state, before);
}
BENCHMARK(BM_MuparserReplay);

void BM_MuparserConstructParseEvaluate(benchmark::State& state)
{
    Balances balances;
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        mu::Parser parser;
        balances.DefineIn(parser);
        parser.SetExpr(kCondition);
        benchmark::DoNotOptimize(parser.Eval());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_MuparserConstructParseEvaluate);

void BM_MuparserParseEvaluate(benchmark::State& state)
{
    Balances balances;
    mu::Parser parser;
    balances.DefineIn(parser);
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        parser.SetExpr(kCondition);
        benchmark::DoNotOptimize(parser.Eval());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_MuparserParseEvaluate);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wnx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nOurs against muparser on \"%s\", time per operation (below 1x: ours is faster):\n", kCondition);
    reporter.PrintRatio("replay / muparser bytecode", "BM_OfferConditionReplay", "BM_MuparserReplay");
    reporter.PrintRatio("compile+evaluate / muparser construct+parse+eval", "BM_OfferConditionCompileAndEvaluate",
        "BM_MuparserConstructParseEvaluate");
    reporter.PrintRatio("compile+evaluate / muparser parse+eval", "BM_OfferConditionCompileAndEvaluate",
        "BM_MuparserParseEvaluate");
    reporter.PrintRatio("new expression / muparser construct+parse+eval", "BM_OfferConditionNewExpression",
        "BM_MuparserConstructParseEvaluate");
    benchmark::Shutdown();
    return 0;
}
