#pragma once
// Easing curves over a relative time 0..1. Every type maps 0 to 0 and 1 to 1; Step jumps at 0.5.

#include <cstdint>

namespace QZR {

enum class EasingType : std::int32_t { Step = 0, Linear = 1, Sine = 2, Quadratic = 3, Cubic = 4, Quartic = 5, Quintic = 6 };

class MathHelper {
public:
    static constexpr float HalfPi = 1.5707964f;
    static constexpr float Pi = 3.1415927f;
    static float Lerp(float from, float to, float step) { return from + (to - from) * step; }
};

class Easing {
public:
    // An easing type outside the enumeration throws std::logic_error ("not implemented").
    static float EaseIn(double s, EasingType type);
    static float EaseOut(double s, EasingType type);
    static float EaseInOut(double s, EasingType type);
    // easeInType for the first half, easeOutType for the second, both through EaseInOut.
    static float EaseInOut(double s, EasingType easeInType, EasingType easeOutType);
    // Eases in for a positive acceleration, out for a negative one, blended by its magnitude.
    static float Ease(double s, float acceleration, EasingType type);
};

} // namespace QZR
