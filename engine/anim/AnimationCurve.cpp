/*
 * Keeps keys in strictly rising time order and interpolates between the two around a given time.
 * The constructors set that order through Sort, and AddKey and MoveKey preserve it by inserting at
 * the position found. Evaluate depends on it: its binary search needs sorted keys, and distinct
 * times keep a segment from having zero length. Times outside the keys go through Wrap before the
 * search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys)
{
    Sort();
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys))
{
    Sort();
}

void AnimationCurve::Sort()
{
    // Stable, so that of several keys at one time the first given survives: times 1 (value 5), 0
    // and 1 (value 7) become 0 and 1 (value 5).
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Keys of one time would make a zero-length segment: keep the first.
    _keys.erase(std::unique(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
                _keys.end());
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1)
{
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, 0.f, slope), Keyframe(t1, v1, slope, 0.f)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1)
{
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    return AnimationCurve{Keyframe(t0, v0, 0.f, 0.f), Keyframe(t1, v1, 0.f, 0.f)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value)
{
    if (t0 == t1) return AnimationCurve{Keyframe(t0, value)};
    return AnimationCurve{Keyframe(t0, value), Keyframe(t1, value)};
}

namespace {

// Maps a time outside [start, end] back into it.
float Wrap(float time, float start, float end, CurveWrapMode mode)
{
    const float length = end - start;
    if (length <= 0.f) return start;
    switch (mode) {
    case CurveWrapMode::Clamp:
        return std::clamp(time, start, end);
    case CurveWrapMode::Loop: {
        // fmod keeps the sign of its dividend, so a time before the start needs one length added:
        // with keys from 1 to 3, time 0.5 gives -0.5, then 1.5, and maps to 2.5.
        float t = std::fmod(time - start, length);
        if (t < 0.f) t += length;
        return start + t;
    }
    case CurveWrapMode::PingPong: {
        // One period is there and back: with keys from 0 to 2, time 3 lies on the way back and
        // maps to 4 - 3 = 1.
        float t = std::fmod(time - start, 2.f * length);
        if (t < 0.f) t += 2.f * length;
        return start + (t <= length ? t : 2.f * length - t);
    }
    }
    return std::clamp(time, start, end);
}

float Hermite(const Keyframe& a, const Keyframe& b, float time)
{
    const float dt = b.time - a.time;
    // Tested before the sum, because an infinite tangent times its zero weight at the segment's
    // start would give NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value; // stepped
    const float t = (time - a.time) / dt;
    const float t2 = t * t, t3 = t2 * t;
    const float h00 = 2.f * t3 - 3.f * t2 + 1.f;
    const float h10 = t3 - 2.f * t2 + t;
    const float h01 = -2.f * t3 + 3.f * t2;
    const float h11 = t3 - t2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace

float AnimationCurve::Evaluate(float time) const
{
    if (_keys.empty() || std::isnan(time)) return 0.f;
    if (_keys.size() == 1) return _keys.front().value;
    const float start = _keys.front().time, end = _keys.back().time;
    // Strict comparisons leave the outer keys' own times unwrapped, so a looping curve still gives
    // the last key's value exactly at its time.
    if (time < start)
        time = Wrap(time, start, end, _preWrap);
    else if (time > end)
        time = Wrap(time, start, end, _postWrap);
    // The segment whose end is the first key after `time`.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    if (it == _keys.end()) return _keys.back().value;
    if (it == _keys.begin()) return _keys.front().value;
    return Hermite(*(it - 1), *it, time);
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    if (!std::isfinite(key.time)) return -1;
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time, [](const Keyframe& k, float t) { return k.time < t; });
    if (it != _keys.end() && it->time == key.time) return -1;
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= Length()) return -1;
    // Copied because the key may have to go back. Erasing it before the insert lets a key keep its
    // own time, which AddKey would otherwise refuse as taken.
    const Keyframe old = _keys[static_cast<std::size_t>(index)];
    _keys.erase(_keys.begin() + index);
    const int added = AddKey(key);
    if (added < 0) AddKey(old); // the time is taken: keep the curve as it was
    return added;
}

void AnimationCurve::RemoveKey(int index)
{
    if (index >= 0 && index < Length()) _keys.erase(_keys.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight)
{
    // With two keys or more at least one neighbour exists, so the last branch below can use prev
    // unchecked.
    if (index < 0 || index >= Length() || Length() < 2) return;
    const auto i = static_cast<std::size_t>(index);
    const Keyframe* prev = i > 0 ? &_keys[i - 1] : nullptr;
    const Keyframe* next = i + 1 < _keys.size() ? &_keys[i + 1] : nullptr;
    Keyframe& k = _keys[i];
    float slope = 0.f;
    if (prev && next)
        slope = (next->value - prev->value) / (next->time - prev->time);
    else if (next)
        slope = (next->value - k.value) / (next->time - k.time);
    else
        slope = (k.value - prev->value) / (k.time - prev->time);
    // Weight 1 flattens the tangents; a slope of 2 with weight 0.25 becomes 1.5.
    slope *= (1.f - std::clamp(weight, 0.f, 1.f));
    k.inTangent = k.outTangent = slope;
}

} // namespace engine
