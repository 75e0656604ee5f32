#pragma once
// Heap allocations counted in a benchmark binary: every benchmark program links the counting
// global operator new (AllocationCounter.cpp), so a benchmark reads the count around its loop.

#include <benchmark/benchmark.h>

#include <cstdint>

namespace wnx::bench {

// Allocations made by operator new since the program started.
std::int64_t Allocations();

// Sets the counter `name` to the allocations per iteration made since `before`.
void CountAllocations(benchmark::State& state, std::int64_t before, const char* name = "allocs/op");

} // namespace wnx::bench
