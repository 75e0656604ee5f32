#pragma once
// UTF-8 helpers shared by the text code: splitting into code points and appending one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One code point and the bytes it came from; a broken sequence is one byte read as U+FFFD.
struct Utf8Unit {
    char32_t value;
    std::size_t begin, end;
};

inline std::vector<Utf8Unit> SplitUtf8(std::string_view text)
{
    std::vector<Utf8Unit> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        char32_t value = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len != 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) ok = false;
            value = (value << 6) | (c & 0x3F);
        }
        if (!ok) {
            len = 1;
            value = 0xFFFD;
        }
        out.push_back({value, i, i + len});
        i += len;
    }
    return out;
}

inline void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace engine
