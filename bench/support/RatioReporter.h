#pragma once
// The console table as usual, keeping each benchmark's fastest time per iteration so that a
// program can print "ours / floor" ratios from the same run after it: on a shared machine the
// fastest of several repetitions (--benchmark_repetitions) is the one least disturbed.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace wnx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Wall time, or the process's processor time: steadier while other builds load the machine.
    enum class Clock { Real, Cpu };
    explicit RatioReporter(Clock clock = Clock::Real) : _clock(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override;

    // "ours / theirs" where both ran (a filter may have left one out); `ours` and `theirs` are
    // run names as the table prints them, without their aggregate suffix.
    void PrintRatio(const char* what, const std::string& ours, const std::string& theirs) const;

private:
    Clock _clock;
    std::map<std::string, double> _nanoseconds;
};

} // namespace wnx::bench
