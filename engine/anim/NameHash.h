#pragma once
// Name ids for per-frame look-ups: a 32-bit FNV-1a hash of the name, computable at compile time,
// so hot paths compare integers instead of texts.

#include <cstdint>
#include <string_view>

namespace engine {

constexpr std::uint32_t NameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// How an animation, animator or particle system takes its time from the frame loop.
enum class AnimatorUpdateMode : std::uint8_t {
    Normal,       // scaled time: stops at time scale 0
    UnscaledTime, // runs on while the game is paused
};

} // namespace engine
