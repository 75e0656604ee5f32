/*
 * Computes easing values by switching on the curve type, with the power curves sharing one
 * repeated-multiplication helper and a sign that depends on whether the exponent is odd. The
 * two-type EaseInOut and Ease build on the single-type functions. No function holds state or
 * clamps its input, so a time outside 0..1 is evaluated by the same formulas.
 */
#include "frame/Easing.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace QZR {
namespace {

constexpr double kHalfPi = static_cast<double>(MathHelper::HalfPi);
constexpr double kPi = static_cast<double>(MathHelper::Pi);

// The exponent of a power type, 0 for the others.
int PowerOf(EasingType type)
{
    switch (type) {
    case EasingType::Quadratic: return 2;
    case EasingType::Cubic: return 3;
    case EasingType::Quartic: return 4;
    case EasingType::Quintic: return 5;
    default: return 0;
    }
}

// Reached when a switch matches no enumerator, such as an integer cast to the enum; the message
// carries the number.
[[noreturn]] void NotImplemented(EasingType type)
{
    throw std::logic_error("easing type not implemented: " + std::to_string(static_cast<int>(type)));
}

double Power(double s, int p)
{
    double r = 1.0;
    for (int i = 0; i < p; ++i) r *= s;
    return r;
}

} // namespace

float Easing::EaseIn(double s, EasingType type)
{
    switch (type) {
    case EasingType::Step: return s < 0.5 ? 0.f : 1.f;
    case EasingType::Linear: return static_cast<float>(s);
    // A quarter sine wave raised by one: s = 0.5 gives sin(-pi/4) + 1, about 0.29.
    case EasingType::Sine: return static_cast<float>(std::sin(s * kHalfPi - kHalfPi) + 1.0);
    case EasingType::Quadratic:
    case EasingType::Cubic:
    case EasingType::Quartic:
    case EasingType::Quintic: return static_cast<float>(Power(s, PowerOf(type)));
    }
    NotImplemented(type);
}

float Easing::EaseOut(double s, EasingType type)
{
    switch (type) {
    case EasingType::Step: return s < 0.5 ? 0.f : 1.f;
    case EasingType::Linear: return static_cast<float>(s);
    case EasingType::Sine: return static_cast<float>(std::sin(s * kHalfPi));
    case EasingType::Quadratic:
    case EasingType::Cubic:
    case EasingType::Quartic:
    case EasingType::Quintic: {
        const int p = PowerOf(type);
        // An even power loses the sign of s - 1, so the curve is flipped back: at s = 0.5
        // quadratic gives -(0.25 - 1) = 0.75, and cubic gives -0.125 + 1 = 0.875.
        const double sign = (p % 2 == 1) ? 1.0 : -1.0;
        return static_cast<float>(sign * (Power(s - 1.0, p) + sign));
    }
    }
    NotImplemented(type);
}

float Easing::EaseInOut(double s, EasingType type)
{
    switch (type) {
    case EasingType::Step: return s < 0.5 ? 0.f : 1.f;
    case EasingType::Linear: return static_cast<float>(s);
    case EasingType::Sine: return static_cast<float>((std::sin(s * kPi - kHalfPi) + 1.0) / 2.0);
    case EasingType::Quadratic:
    case EasingType::Cubic:
    case EasingType::Quartic:
    case EasingType::Quintic: {
        const int p = PowerOf(type);
        const double s2 = 2.0 * s;
        // The first half is the ease-in at double speed and half height: quadratic at s = 0.25
        // gives 0.25 / 2 = 0.125.
        if (s2 < 1.0) return static_cast<float>(Power(s2, p) / 2.0);
        const double sign = (p % 2 == 1) ? 1.0 : -1.0;
        // Quadratic at s = 0.75 has s2 = 1.5 and gives -0.5 * (0.25 - 2) = 0.875.
        return static_cast<float>(sign / 2.0 * (Power(s2 - 2.0, p) + 2.0 * sign));
    }
    }
    NotImplemented(type);
}

float Easing::EaseInOut(double s, EasingType easeInType, EasingType easeOutType)
{
    // Every type except Step passes through 0.5 at s = 0.5, so two such halves join without a
    // jump.
    return s < 0.5 ? EaseInOut(s, easeInType) : EaseInOut(s, easeOutType);
}

float Easing::Ease(double s, float acceleration, EasingType type)
{
    const double eased = acceleration > 0.f   ? EaseIn(s, type)
                         : acceleration < 0.f ? EaseOut(s, type)
                                              : s;
    // Magnitude 1 gives the full curve and a larger one overshoots it. Quadratic at s = 0.5 with
    // acceleration -0.5 gives 0.5 + 0.25 * 0.5 = 0.625.
    return static_cast<float>(s + (eased - s) * std::fabs(static_cast<double>(acceleration)));
}

} // namespace QZR
