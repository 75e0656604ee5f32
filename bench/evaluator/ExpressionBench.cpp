// Cost of the evaluator's three uses: a new expression per condition (as the lobby does), a
// kept expression given a new text, and a replay of the recorded steps; for the Boolean
// operators alone and for a typical offer condition over balances.

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"

namespace {

using evaluator::Expression;
using evaluator::MPVariable;
using evaluator::MPVariableInstance;
using evaluator::Value;
using wnx::bench::Allocations;
using wnx::bench::CountAllocations;

void Preset(Expression& e)
{
    // Must be a reference, so that the variables land in the expression's own map. It relies on a
    // new Expression already holding an MPVariable, as front() needs one.
    auto& vars = e.FindDataType<MPVariable>().front()->Variables();
    vars[u"a"] = std::make_shared<MPVariableInstance>(Value(true));
    vars[u"b"] = std::make_shared<MPVariableInstance>(Value(false));
    vars[u"c"] = std::make_shared<MPVariableInstance>(Value(3));
}

void BM_ConstructExpression(benchmark::State& state)
{
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        Expression e;
        benchmark::DoNotOptimize(e);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_ConstructExpression);

// Besides compiling, an iteration pays for building and destroying the expression and for three
// make_shared variables. The text gives true: !a is false, false&&b is false, and false||true is
// true.
void BM_NewExpressionPerCondition(benchmark::State& state)
{
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        Expression e;
        Preset(e);
        benchmark::DoNotOptimize(e.Evaluate("!a&&b||true"));
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_NewExpressionPerCondition);

void BM_CompileAndEvaluate(benchmark::State& state)
{
    Expression e;
    Preset(e);
    const std::int64_t before = Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate("!a&&b||true"));
    CountAllocations(state, before);
}
BENCHMARK(BM_CompileAndEvaluate);

void BM_Replay(benchmark::State& state)
{
    Expression e;
    Preset(e);
    // Evaluating the text once records the steps that Evaluate() without an argument then replays,
    // so it has to come before the loop.
    e.Evaluate("!a&&b||true");
    const std::int64_t before = Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate());
    CountAllocations(state, before);
}
BENCHMARK(BM_Replay);

// With 2 and 1 both halves of the offer condition hold, 2<3 and 1>=1, so the right side is needed
// for the result and cannot be skipped.
void PresetBalances(Expression& e)
{
    auto& vars = e.FindDataType<MPVariable>().front()->Variables();
    vars[u"Tickets"] = std::make_shared<MPVariableInstance>(Value(2));
    vars[u"Spins"] = std::make_shared<MPVariableInstance>(Value(1));
}

// The lobby's way: the balances written into the text, a new expression for each check.
void BM_OfferConditionNewExpression(benchmark::State& state)
{
    const std::int64_t before = Allocations();
    for (auto _ : state) {
        Expression e;
        // The same condition with 2 and 1 in place of the names, so no variables have to be set.
        benchmark::DoNotOptimize(e.Evaluate("2<3&&1>=1"));
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_OfferConditionNewExpression);

void BM_OfferConditionCompileAndEvaluate(benchmark::State& state)
{
    Expression e;
    PresetBalances(e);
    const std::int64_t before = Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate("Tickets<3&&Spins>=1"));
    CountAllocations(state, before);
}
// MuparserBench finds this result by its name, as it does the NewExpression and Replay variants.
// After a rename here alone, its ratio lines would be left out without an error. The condition
// must also stay the same as kCondition there for the ratios to mean anything.
BENCHMARK(BM_OfferConditionCompileAndEvaluate);

void BM_OfferConditionReplay(benchmark::State& state)
{
    Expression e;
    PresetBalances(e);
    e.Evaluate("Tickets<3&&Spins>=1");
    const std::int64_t before = Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate());
    CountAllocations(state, before);
}
BENCHMARK(BM_OfferConditionReplay);

void BM_ArithmeticAndFunctionsReplay(benchmark::State& state)
{
    Expression e;
    PresetBalances(e);
    // With Tickets 2 and Spins 1 the left side is 2*2+1 = 5, above Sqrt(16) = 4, and 2%2 is 0, so
    // both sides of && are true.
    e.Evaluate("Max(Tickets,Spins)*2+1>Sqrt(16)&&Tickets%2==0");
    const std::int64_t before = Allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate());
    CountAllocations(state, before);
}
BENCHMARK(BM_ArithmeticAndFunctionsReplay);

} // namespace
