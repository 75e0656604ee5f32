/*
 * Converts between UTF-8 and UTF-16 one code point at a time and classifies white space. Each
 * direction decodes and checks a code point, puts U+FFFD in place of anything malformed, and
 * passes the result on to be encoded. The two append helpers check nothing themselves: they rely
 * on a value of at most 0x10FFFF that is no surrogate.
 */
#include "evaluator/Utf.h"

#include <algorithm>

namespace evaluator {

namespace {

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give 0xD83D and the lower ten, 0x200,
        // give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC becomes E2 82 AC: four bits in the lead byte, then six in each continuation byte.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    FromUtf8(text, out);
    return out;
}

void FromUtf8(std::string_view text, std::u16string& out)
{
    out.clear();
    // Enough for the whole result, since no sequence gives more code units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        // The smallest code point that needs this length. Anything below it is an overlong form:
        // C0 80 decodes to 0, under 0x80, and is refused.
        char32_t minimum = 0;
        if ((b0 & 0xE0) == 0xC0) {
            length = 2;
            cp = b0 & 0x1F;
            minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            length = 3;
            cp = b0 & 0x0F;
            minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            length = 4;
            cp = b0 & 0x07;
            minimum = 0x10000;
        }
        int taken = 1;
        // A stray continuation byte or a lead byte from F8 up leaves length at 0 and is replaced
        // alone.
        bool ok = length > 0;
        for (; ok && taken < length; ++taken) {
            if (i + static_cast<std::size_t>(taken) >= n) {
                ok = false;
                break;
            }
            auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            AppendUtf16(out, cp);
            i += static_cast<std::size_t>(length);
        } else {
            out.push_back(u'\uFFFD');
            // taken stops at the byte that broke the sequence, so that byte is read again as a new
            // start: E2 82 41 gives one U+FFFD and then "A". A complete sequence with a refused
            // value is skipped whole.
            i += static_cast<std::size_t>(std::max(taken, 1));
        }
    }
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the end of the
        // text falls to the replacement branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

bool IsWhiteSpace(char16_t c)
{
    // Looking at single units is enough because no White_Space character lies beyond U+FFFF;
    // surrogates answer false.
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

bool IsWhiteSpaceOnly(std::u16string_view text)
{
    // True for an empty text.
    return std::all_of(text.begin(), text.end(), IsWhiteSpace);
}

} // namespace evaluator
