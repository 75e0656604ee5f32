/*
 * Turns UTF-8 text with rich-text tags into positioned glyphs in two steps: Parse decodes the
 * string into one styled entry per character, then Layout splits those entries into lines,
 * measures them and places the glyphs. Populate runs the pair once at a fixed size, or repeatedly
 * at falling sizes for best fit. The preferred-size queries run Populate with limits lifted and
 * read back _size. The steps share member vectors that the next call clears, so results last until
 * the generator is used again, and Layout relies on a Parse made with the same base size.
 */
#include "engine/ui/TextGenerator.h"

#include "engine/core/Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Decodes one UTF-8 sequence at `i` (advancing it); malformed bytes read as U+FFFD.
char32_t NextCodepoint(std::string_view s, std::size_t& i)
{
    // The lead byte gives the number of continuation bytes and the top bits, and each continuation
    // byte adds six more: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9. The index moves on by at
    // least one byte even on malformed input, so the loop in Parse ends.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // The offending byte is left unread and starts the next sequence, so E2 41 reads as U+FFFD
        // followed by 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0; }

// Tags that are taken out of the text even though the layout does not use them.
constexpr std::array kDroppedTags{"u", "s", "sup", "sub", "font", "material", "quad", "sprite", "nobr", "lowercase",
                                  "uppercase", "smallcaps", "mark", "line-height", "voffset", "cspace", "mspace",
                                  "indent", "align", "alpha", "noparse", "link", "style", "width", "pos", "margin", "rotate"};

std::string_view TagName(std::string_view body)
{
    std::size_t end = 0;
    while (end < body.size() && body[end] != '=' && body[end] != ' ' && body[end] != '>') ++end;
    return body.substr(0, end);
}

} // namespace

// Parsing needs no font, so this works before one can be opened. A br tag comes back as a newline,
// and carriage returns are gone.
std::string TextGenerator::StripTags(std::string_view text)
{
    TextGenerator g;
    TextGenerationSettings settings;
    g.Parse(text, settings, settings.fontSize);
    std::string out;
    for (const StyledChar& c : g._chars) {
        engine::AppendUtf8(out, c.c);
    }
    return out;
}

// Bold and italic are counters while colour and size are stacks, so tags of different kinds may
// overlap, and after two opening b tags and one closing one the text is still bold. A closing tag
// with nothing open is removed without effect.
void TextGenerator::Parse(std::string_view text, const TextGenerationSettings& settings, int baseSize)
{
    _chars.clear();
    int bold = 0, italic = 0;
    std::vector<Color32>& colors = _colorStack;
    std::vector<int>& sizes = _sizeStack;
    colors.clear();
    sizes.clear();
    const bool baseBold = settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic;
    const bool baseItalic = settings.fontStyle == FontStyle::Italic || settings.fontStyle == FontStyle::BoldAndItalic;
    std::size_t i = 0;
    while (i < text.size()) {
        // A tag that is not handled falls through to the plain-text path below, which emits just
        // the '<' and scans on from the next character, so unknown tags and a lone '<' show as
        // written.
        if (settings.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view body = text.substr(i + 1, close - i - 1);
                const bool closing = !body.empty() && body[0] == '/';
                if (closing) body.remove_prefix(1);
                const std::string_view name = TagName(body);
                std::string_view value;
                if (body.size() > name.size() && body[name.size()] == '=') value = body.substr(name.size() + 1);
                if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() >= 2 ? value.size() - 2 : 0);
                bool handled = true;
                if (name == "b") {
                    bold += closing ? (bold > 0 ? -1 : 0) : 1;
                } else if (name == "i") {
                    italic += closing ? (italic > 0 ? -1 : 0) : 1;
                } else if (name == "color") {
                    if (closing) {
                        if (!colors.empty()) colors.pop_back();
                    } else if (auto c = ColorUtility::TryParseHtmlString(value)) {
                        colors.push_back(Color32(*c));
                    } else {
                        handled = false;
                    }
                } else if (name == "size") {
                    if (closing) {
                        if (!sizes.empty()) sizes.pop_back();
                    } else {
                        const bool percent = !value.empty() && value.back() == '%';
                        std::string_view digits = percent ? value.substr(0, value.size() - 1) : value;
                        float v = 0.f;
                        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
                        // The whole value has to be one positive number, otherwise the tag stays
                        // as text: 12px fails because parsing stops at the 'p'.
                        if (ec != std::errc() || p != digits.data() + digits.size() || v <= 0.f) {
                            handled = false;
                        } else {
                            const int current = sizes.empty() ? baseSize : sizes.back();
                            // Sizes are whole and at least 1: 50% of a base size of 15 is 7.5,
                            // which rounds to 8.
                            sizes.push_back(std::max(1, int(std::lround(percent ? float(baseSize) * v / 100.f : v))));
                            (void)current;
                        }
                    }
                } else if (name == "br" && !closing) {
                    _chars.push_back({U'\n', sizes.empty() ? baseSize : sizes.back(), FontStyle::Normal, {}, false});
                } else if (std::find(kDroppedTags.begin(), kDroppedTags.end(), name) == kDroppedTags.end() || name.empty()) {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const char32_t c = NextCodepoint(text, i);
        // Dropping carriage returns makes a CR LF pair a single line break.
        if (c == U'\r') continue;
        const bool b = baseBold || bold > 0, it = baseItalic || italic > 0;
        const FontStyle style = b && it ? FontStyle::BoldAndItalic : b ? FontStyle::Bold : it ? FontStyle::Italic : FontStyle::Normal;
        _chars.push_back({c, sizes.empty() ? baseSize : sizes.back(), style, colors.empty() ? Color32() : colors.back(), !colors.empty()});
    }
}

// Works on the entries Parse left in _chars. The wrap and truncate arguments decide, not the
// overflow modes in the settings, which lets best fit measure without truncation. When the base
// face is missing it returns false with no glyphs, no lines and a zero size.
bool TextGenerator::Layout(const TextGenerationSettings& settings, int baseSize, bool wrap, bool truncate)
{
    _glyphs.clear();
    _lines.clear();
    _size = glm::vec2(0.f);
    Font* font = settings.font ? settings.font : Font::GetDefault();
    FontFace* baseFace = font->GetFace(baseSize, settings.fontStyle);
    if (!baseFace) return false;
    const float maxWidth = settings.generationExtents.x;
    wrap = wrap && maxWidth > 0.f;
    const int n = static_cast<int>(_chars.size());

    auto advanceOf = [&](int k) {
        const StyledChar& c = _chars[static_cast<std::size_t>(k)];
        if (c.c == U'\n') return 0.f;
        FontFace* f = font->GetFace(c.size, c.style);
        return f ? f->Metrics(c.c).advance : 0.f;
    };
    // Line ranges [start, end) of _chars; a break consumes the newline or the space it is at.
    std::vector<Range>& ranges = _ranges;
    ranges.clear();
    int lineStart = 0, lastSpace = -1;
    float pen = 0.f;
    for (int k = 0; k < n; ++k) {
        const char32_t c = _chars[static_cast<std::size_t>(k)].c;
        if (c == U'\n') {
            ranges.push_back({lineStart, k});
            lineStart = k + 1;
            lastSpace = -1;
            pen = 0.f;
            continue;
        }
        const float adv = advanceOf(k);
        // A space does not start a new line itself; it may hang over the edge. Requiring k >
        // lineStart keeps at least one character on a line, however narrow the rect. With a width
        // of 50 and advances of 10, "aaa bbb" overflows at the second b, so the line ends at the
        // space and the next one starts at the first b.
        if (wrap && !IsSpace(c) && k > lineStart && pen + adv > maxWidth + 0.001f) {
            if (lastSpace >= lineStart) {
                ranges.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
            } else {
                ranges.push_back({lineStart, k});
                lineStart = k;
            }
            lastSpace = -1;
            pen = 0.f;
            // Characters between the break and k have moved to the new line, so their widths are
            // added up again before k is placed.
            for (int j = lineStart; j < k; ++j) pen += advanceOf(j);
        }
        pen += adv;
        if (IsSpace(c)) lastSpace = k;
    }
    // The last line is added even when empty, so empty text, or text ending in a newline, still
    // gets a line of the base font's height.
    ranges.push_back({lineStart, n});

    const glm::vec2 ext = settings.generationExtents;
    float total = 0.f, widest = 0.f;
    std::vector<float>& ascents = _ascents;
    ascents.clear();
    for (const Range& r : ranges) {
        float width = 0.f, trimmed = 0.f, height = 0.f, ascent = 0.f;
        for (int k = r.start; k < r.end; ++k) {
            const StyledChar& c = _chars[static_cast<std::size_t>(k)];
            FontFace* f = font->GetFace(c.size, c.style);
            if (!f) continue;
            width += f->Metrics(c.c).advance;
            // Trailing spaces stay in the line but do not count towards its width, which keeps
            // centred and right-aligned text flush.
            if (!IsSpace(c.c)) trimmed = width;
            height = std::max(height, f->LineHeight());
            ascent = std::max(ascent, f->Ascent());
        }
        if (r.start == r.end || height == 0.f) {
            height = baseFace->LineHeight();
            ascent = baseFace->Ascent();
        }
        height *= settings.lineSpacing;
        // Lines are dropped whole from the first that does not fit, possibly leaving none. With a
        // line height of 16, spacing 1.5 and a rect 50 high, two lines take 48 and a third would
        // need 72.
        if (truncate && ext.y > 0.f && total + height > ext.y + 0.01f) break;
        // The first field holds an index into _chars for now; the placement loop replaces it with
        // the glyph index.
        _lines.push_back({r.start, r.end - r.start, 0.f, height, trimmed});
        ascents.push_back(ascent);
        total += height;
        widest = std::max(widest, trimmed);
    }
    _size = {widest, total};

    // Edges are relative to the pivot with y pointing up: a 100 by 40 rect with a centred pivot
    // runs from -50 to 50 and from 20 down to -20. A middle-row block 30 high then starts at 15.
    const float left = -ext.x * settings.pivot.x, right = ext.x * (1.f - settings.pivot.x);
    const float top = ext.y * (1.f - settings.pivot.y), bottom = -ext.y * settings.pivot.y;
    const int row = static_cast<int>(settings.textAnchor) / 3, col = static_cast<int>(settings.textAnchor) % 3;
    float y = row == 0 ? top : row == 1 ? (top + bottom) * 0.5f + total * 0.5f : bottom + total;
    for (std::size_t l = 0; l < _lines.size(); ++l) {
        TextLine& line = _lines[l];
        line.top = y;
        float x = col == 0 ? left : col == 1 ? (left + right) * 0.5f - line.width * 0.5f : right - line.width;
        const float baseline = y - ascents[l];
        const int first = line.firstGlyph;
        // The two indices drift apart because the spaces and newlines consumed by breaks get no
        // glyph.
        line.firstGlyph = static_cast<int>(_glyphs.size());
        for (int k = first; k < first + line.glyphCount; ++k) {
            const StyledChar& c = _chars[static_cast<std::size_t>(k)];
            const Color32 color = c.hasColor ? c.color : Color32(settings.color);
            _glyphs.push_back({c.c, x, baseline, c.size, c.style, color, !IsSpace(c.c)});
            x += advanceOf(k);
        }
        y -= line.height;
    }
    return true;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings)
{
    int size = std::max(1, settings.fontSize);
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;
    if (settings.resizeTextForBestFit) {
        // Raising the maximum to 1 first keeps the clamp's bounds in order, and the minimum is the
        // fallback when no size fits.
        const int hi = std::max(1, settings.resizeTextMaxSize), lo = std::clamp(settings.resizeTextMinSize, 1, hi);
        size = lo;
        for (int s = hi; s >= lo; --s) {
            // The text is parsed again for each trial because percentage sizes depend on the base
            // size; absolute size tags do not shrink. The default range of 10 to 40 can take 31
            // trials.
            Parse(text, settings, s);
            if (!Layout(settings, s, wrap, false)) return false;
            const glm::vec2 ext = settings.generationExtents;
            const bool fitsHeight = ext.y <= 0.f || _size.y <= ext.y + 0.01f;
            // Wrapped text is not checked for width, since Layout already breaks it to the rect.
            const bool fitsWidth = wrap || ext.x <= 0.f || _size.x <= ext.x + 0.01f;
            if (fitsHeight && fitsWidth) {
                size = s;
                break;
            }
        }
    }
    _fontSizeUsed = size;
    // Repeats the layout at the chosen size, this time with the caller's truncation.
    Parse(text, settings, size);
    return Layout(settings, size, wrap, truncate);
}

// Without wrapping, only newlines and br tags break lines, so this is the widest of those. It
// overwrites the glyphs and lines of an earlier Populate, and gives 0 when the font cannot be
// opened.
float TextGenerator::GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings)
{
    TextGenerationSettings s = settings;
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    s.generationExtents = glm::vec2(0.f);
    Populate(text, s);
    return _size.x;
}

// Keeps the width, so wrapping still applies, while a height of 0 lifts the vertical limit.
float TextGenerator::GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings)
{
    TextGenerationSettings s = settings;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    s.resizeTextForBestFit = false;
    s.generationExtents.y = 0.f;
    Populate(text, s);
    return _size.y;
}

// Spaces have glyphs marked invisible, so "a b" counts as 2.
int TextGenerator::CharacterCountVisible() const
{
    int count = 0;
    for (const TextGlyph& g : _glyphs) count += g.visible ? 1 : 0;
    return count;
}

} // namespace engine
