#include "engine/anim/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
{
    SetKeys(std::move(colors), std::move(alphas));
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
{
    // Any non-finite time becomes 0, infinity included. A NaN left in would break the ordering
    // that the sorts require.
    for (auto& k : colors) k.time = std::isfinite(k.time) ? std::clamp(k.time, 0.f, 1.f) : 0.f;
    for (auto& k : alphas) k.time = std::isfinite(k.time) ? std::clamp(k.time, 0.f, 1.f) : 0.f;
    // Stable, so keys sharing a time keep their given order, which decides the values on either
    // side of a hard step.
    std::stable_sort(colors.begin(), colors.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas.begin(), alphas.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    _colors = std::move(colors);
    _alphas = std::move(alphas);
}

void Gradient::SetStartEnd(const glm::vec4& start, const glm::vec4& end)
{
    _colors.resize(2);
    _alphas.resize(2);
    _colors[0] = {glm::vec3(start), 0.f};
    _colors[1] = {glm::vec3(end), 1.f};
    _alphas[0] = {start.a, 0.f};
    _alphas[1] = {end.a, 1.f};
}

namespace {

template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get)
{
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    // Past this point t lies strictly between the first and last key, so both searches below find
    // a key.
    if (t >= keys.back().time) return get(keys.back());
    if (mode == GradientMode::Fixed) {
        // A key's value covers the span up to and including its time.
        auto at = std::lower_bound(keys.begin(), keys.end(), t, [](const Key& k, float x) { return k.time < x; });
        return get(*at);
    }
    // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float f = span > 0.f ? (t - prev->time) / span : 1.f;
    return get(*prev) + (get(*next) - get(*prev)) * f;
}

} // namespace

glm::vec4 Gradient::Evaluate(float t) const
{
    t = std::isnan(t) ? 0.f : std::clamp(t, 0.f, 1.f);
    const glm::vec3 rgb = Sample(_colors, t, _mode, glm::vec3(1.f), [](const GradientColorKey& k) { return k.color; });
    const float a = Sample(_alphas, t, _mode, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

} // namespace engine
