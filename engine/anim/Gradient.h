#pragma once
// A colour gradient over 0 .. 1: colour keys and alpha keys, blended between keys (or held,
// in fixed mode). Colours are linear RGBA in glm::vec4 (engine::Color converts from it).

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct GradientColorKey {
    glm::vec3 color{1.f};
    float time = 0.f;
};

struct GradientAlphaKey {
    float alpha = 1.f;
    float time = 0.f;
};

enum class GradientMode : std::uint8_t {
    Blend, // linear between neighbouring keys
    Fixed, // each key's value holds until the next key's time
};

class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

    // Keys are sorted by time and times clamped to 0 .. 1.
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    // Two keys, `start` at 0 and `end` at 1, in the lists it already holds: a colour changed
    // every frame allocates nothing.
    void SetStartEnd(const glm::vec4& start, const glm::vec4& end);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colors; }
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphas; }

    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

    // t clamped to 0 .. 1. Without colour keys the colour is white; without alpha keys alpha is 1.
    glm::vec4 Evaluate(float t) const;

private:
    std::vector<GradientColorKey> _colors;
    std::vector<GradientAlphaKey> _alphas;
    GradientMode _mode = GradientMode::Blend;
};

} // namespace engine
