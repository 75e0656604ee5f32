#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& Stream()
{
    static std::mt19937 stream(Random::StartSeed);
    return stream;
}
} // namespace

void Random::InitState(std::uint32_t seed)
{
    Stream().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    // Drawn from an unsigned span so that ranges wider than INT_MAX do not overflow.
    const std::uint64_t span = std::uint64_t(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
    std::uniform_int_distribution<std::uint64_t> pick(0, span - 1);
    return int(std::int64_t(minInclusive) + std::int64_t(pick(Stream())));
}

float Random::Value()
{
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    return float(Stream()() >> 8) / float((1u << 24) - 1u);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

std::uint32_t Random::NextUInt()
{
    return Stream()();
}

} // namespace engine
