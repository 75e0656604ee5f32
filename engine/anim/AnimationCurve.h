#pragma once
// A curve of keys (time, value, in and out tangents) evaluated by cubic Hermite interpolation,
// with what happens before the first and after the last key: clamp, loop or ping-pong. An
// infinite tangent makes a step (the value holds until the next key). Evaluate allocates nothing.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

enum class CurveWrapMode : std::uint8_t { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys (tangents set to its slope).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow in and out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 without keys; the one key's value with one key.
    float Evaluate(float time) const;

    // Inserts in time order; a key at a time already taken is refused (returns -1).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key `index` (re-sorted); returns its new index, -1 for a bad index or taken time.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Tangents from the neighbours (Catmull-Rom style); weight 0 gives plain slopes.
    void SmoothTangents(int index, float weight = 0.f);

    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    const Keyframe& operator[](int index) const { return _keys[static_cast<std::size_t>(index)]; }

    CurveWrapMode PreWrapMode() const { return _preWrap; }
    void SetPreWrapMode(CurveWrapMode mode) { _preWrap = mode; }
    CurveWrapMode PostWrapMode() const { return _postWrap; }
    void SetPostWrapMode(CurveWrapMode mode) { _postWrap = mode; }

private:
    void Sort();

    std::vector<Keyframe> _keys;
    CurveWrapMode _preWrap = CurveWrapMode::Clamp;
    CurveWrapMode _postWrap = CurveWrapMode::Clamp;
};

} // namespace engine
