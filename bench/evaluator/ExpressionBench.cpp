// Cost of the evaluator's three uses: a new expression per condition (as the lobby does), a
// kept expression given a new text, and a replay of the recorded steps.

#include <benchmark/benchmark.h>

#include "evaluator/Expression.h"
#include "evaluator/MPVariable.h"

namespace {

using evaluator::Expression;
using evaluator::MPVariable;
using evaluator::MPVariableInstance;
using evaluator::Value;

void Preset(Expression& e)
{
    auto& vars = e.FindDataType<MPVariable>().front()->Variables();
    vars[u"a"] = std::make_shared<MPVariableInstance>(Value(true));
    vars[u"b"] = std::make_shared<MPVariableInstance>(Value(false));
    vars[u"c"] = std::make_shared<MPVariableInstance>(Value(3));
}

void BM_ConstructExpression(benchmark::State& state)
{
    for (auto _ : state) {
        Expression e;
        benchmark::DoNotOptimize(e);
    }
}
BENCHMARK(BM_ConstructExpression);

void BM_NewExpressionPerCondition(benchmark::State& state)
{
    for (auto _ : state) {
        Expression e;
        Preset(e);
        benchmark::DoNotOptimize(e.Evaluate("!a&&b||true"));
    }
}
BENCHMARK(BM_NewExpressionPerCondition);

void BM_CompileAndEvaluate(benchmark::State& state)
{
    Expression e;
    Preset(e);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate("!a&&b||true"));
}
BENCHMARK(BM_CompileAndEvaluate);

void BM_Replay(benchmark::State& state)
{
    Expression e;
    Preset(e);
    e.Evaluate("!a&&b||true");
    for (auto _ : state)
        benchmark::DoNotOptimize(e.Evaluate());
}
BENCHMARK(BM_Replay);

} // namespace
