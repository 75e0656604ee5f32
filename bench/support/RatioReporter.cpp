#include "bench/support/RatioReporter.h"

#include <cstdio>

namespace wnx::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // With --benchmark_report_aggregates_only only the aggregates arrive: the median serves.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
        const double time = _clock == Clock::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        const double ns = time * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        auto [it, added] = _nanoseconds.emplace(name, ns);
        if (!added && ns < it->second) it->second = ns;
    }
}

void RatioReporter::PrintRatio(const char* what, const std::string& ours, const std::string& theirs) const
{
    auto a = _nanoseconds.find(ours);
    auto b = _nanoseconds.find(theirs);
    if (a == _nanoseconds.end() || b == _nanoseconds.end() || b->second <= 0) return;
    std::printf("%-52s %10.1f ns / %10.1f ns = %6.2fx\n", what, a->second, b->second, a->second / b->second);
}

} // namespace wnx::bench
