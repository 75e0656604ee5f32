// The global operator new of the benchmark binary, counting allocations. A translation unit of its
// own, so that no caller sees the malloc behind it.

#include <cstdint>
#include <cstdlib>
#include <new>

std::uint64_t g_allocations = 0;

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
