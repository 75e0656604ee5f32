#pragma once
// Colours: Color (linear floats 0..1), Color32 (8-bit channels) and parsing of HTML colour texts
// ("#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" and a few names) for labels and settings.

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color32;

struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr Color(const Color32& c);

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }

    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
    static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
    static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Yellow() { return {1.f, 0.92156863f, 0.015686275f, 1.f}; }
    static constexpr Color Cyan() { return {0.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Magenta() { return {1.f, 0.f, 1.f, 1.f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.f}; }

    // t clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t)
    {
        return LerpUnclamped(from, to, std::clamp(t, 0.f, 1.f));
    }
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t)
    {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    friend constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to 0..1 and rounded to the nearest of 0..255.
    constexpr Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    static constexpr std::uint8_t ToByte(float v)
    {
        return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
    }
    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

constexpr Color::Color(const Color32& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

class ColorUtility {
public:
    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (the '#' may be left out for the long forms) or one of
    // red, cyan, blue, darkblue, lightblue, purple, yellow, lime, fuchsia, white, silver, grey, gray,
    // black, orange, brown, maroon, green, olive, navy, teal, aqua, magenta. Nothing otherwise.
    static std::optional<Color> TryParseHtmlString(std::string_view text);
    // "RRGGBB" / "RRGGBBAA" in upper case, without '#'.
    static std::string ToHtmlStringRGB(const Color& c);
    static std::string ToHtmlStringRGBA(const Color& c);
};

} // namespace engine
