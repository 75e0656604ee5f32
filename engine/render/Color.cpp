/*
 * Converts colours to and from HTML text. Parsing tries hex digits first and then a table of
 * names, giving an empty optional when neither fits. Formatting goes through Color32, so
 * out-of-range channels are clamped and the rest rounded before printing.
 */
#include "engine/render/Color.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace engine {

namespace {

// Returns -1 for a non-hex character, which lets the parser check the whole text before converting
// any digit.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    std::string_view name;
    Color32 color;
};

// Names must be lower case here, because the lookup lowers only the input. The omitted fourth
// channel makes every entry opaque.
constexpr std::array kNamed{
    Named{"red", {255, 0, 0}},        Named{"cyan", {0, 255, 255}},     Named{"blue", {0, 0, 255}},
    Named{"darkblue", {0, 0, 160}},   Named{"lightblue", {173, 216, 230}}, Named{"purple", {128, 0, 128}},
    Named{"yellow", {255, 255, 0}},   Named{"lime", {0, 255, 0}},       Named{"fuchsia", {255, 0, 255}},
    Named{"white", {255, 255, 255}},  Named{"silver", {192, 192, 192}}, Named{"grey", {128, 128, 128}},
    Named{"gray", {128, 128, 128}},   Named{"black", {0, 0, 0}},        Named{"orange", {255, 165, 0}},
    Named{"brown", {165, 42, 42}},    Named{"maroon", {128, 0, 0}},     Named{"green", {0, 128, 0}},
    Named{"olive", {128, 128, 0}},    Named{"navy", {0, 0, 128}},       Named{"teal", {0, 128, 128}},
    Named{"aqua", {0, 255, 255}},     Named{"magenta", {255, 0, 255}},
};

} // namespace

std::optional<Color> ColorUtility::TryParseHtmlString(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    const bool hash = text.front() == '#';
    std::string_view hex = hash ? text.substr(1) : text;
    bool allHex = !hex.empty();
    for (char c : hex) allHex = allHex && HexDigit(c) >= 0;
    // Without '#', only 6 or 8 digits count as hex; other lengths go on to the name lookup.
    if (allHex && (hash || hex.size() == 6 || hex.size() == 8)) {
        // Alpha starts at 255 and stays there when the text has only 3 or 6 digits.
        std::uint8_t ch[4] = {0, 0, 0, 255};
        if (hex.size() == 3 || hex.size() == 4) {
            if (!hash) return std::nullopt;
            // Multiplying by 17 repeats the digit: 8 becomes 136, the same as "88", and F becomes
            // 255.
            for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<std::uint8_t>(HexDigit(hex[i]) * 17);
        } else if (hex.size() == 6 || hex.size() == 8) {
            // Each pair forms one byte, high digit first: "A5" gives 10 * 16 + 5 = 165.
            for (std::size_t i = 0; i < hex.size() / 2; ++i)
                ch[i] = static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
        } else {
            return std::nullopt;
        }
        return Color(Color32(ch[0], ch[1], ch[2], ch[3]));
    }
    if (hash) return std::nullopt;
    for (const Named& n : kNamed) {
        if (n.name.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < text.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(text[i])) == n.name[i];
        if (same) return Color(n.color);
    }
    return std::nullopt;
}

std::string ColorUtility::ToHtmlStringRGB(const Color& c)
{
    // A channel of 0.5 becomes 128 and prints as "80".
    const Color32 c32(c);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c32.r, c32.g, c32.b);
    return buf;
}

std::string ColorUtility::ToHtmlStringRGBA(const Color& c)
{
    const Color32 c32(c);
    // Eight digits and the terminator need 9 bytes.
    char buf[10];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c32.r, c32.g, c32.b, c32.a);
    return buf;
}

} // namespace engine
