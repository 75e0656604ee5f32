// A translation unit of its own, so that no caller sees the malloc behind operator new.

#include "bench/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::int64_t g_allocations = 0;
}

namespace wnx::bench {

std::int64_t Allocations() { return g_allocations; }

void CountAllocations(benchmark::State& state, std::int64_t before, const char* name)
{
    state.counters[name] = benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}

} // namespace wnx::bench

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
