#pragma once
// The engine's random generator: one seeded stream that game code draws from, so a run started
// with a known seed (a replay, a test) draws the same values again.

#include <cstdint>

namespace engine {

class Random {
public:
    // The seed the stream starts from at start-up and after each engine reset.
    static constexpr std::uint32_t StartSeed = 5489u;

    // Restarts the stream from `seed`.
    static void InitState(std::uint32_t seed);
    // Integer uniformly in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float uniformly in [minInclusive, maxInclusive] (both ends reachable).
    static float Range(float minInclusive, float maxInclusive);
    // Float uniformly in [0, 1].
    static float Value();
    // 32 raw bits of the stream (seeds for generators of their own).
    static std::uint32_t NextUInt();
};

} // namespace engine
