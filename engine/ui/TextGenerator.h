#pragma once
// Text layout for labels: reads simple rich-text tags (<b>, <i>, <color=#RRGGBB[AA]> or a colour
// name, <size=N> or <size=N%>, <br>; other known tags such as <u>, <s>, <sprite ...>, <font=...>
// are dropped so they never show; unknown tags stay as text), breaks lines at spaces (or inside a
// word that is wider than the line), aligns lines in the rect, and measures preferred sizes from
// SDL2_ttf metrics, so the same text gives the same sizes on every run. Sizes are in canvas
// units (a font size of N is N units).

#include "engine/render/Color.h"
#include "engine/render/Font.h"
#include "engine/render/Rect.h"
#include "engine/ui/Layout.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    Font* font = nullptr; // null: the built-in font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.f;
    bool richText = true;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // The rect's size; 0 along an axis means unbounded.
    glm::vec2 generationExtents{0.f};
    glm::vec2 pivot{0.5f};
    Color color = Color::White();
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
};

struct TextGlyph {
    char32_t character = 0;
    // Pen position on the baseline, relative to the rect's pivot.
    float x = 0.f;
    float baseline = 0.f;
    int size = 14;
    FontStyle style = FontStyle::Normal;
    Color32 color;
    bool visible = true;
};

struct TextLine {
    int firstGlyph = 0;
    int glyphCount = 0;
    float top = 0.f;
    float height = 0.f;
    float width = 0.f;
};

class TextGenerator {
public:
    // Lays `text` out; false when the font cannot be opened (nothing is laid out).
    bool Populate(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredWidth(std::string_view text, const TextGenerationSettings& settings);
    float GetPreferredHeight(std::string_view text, const TextGenerationSettings& settings);

    const std::vector<TextGlyph>& Glyphs() const { return _glyphs; }
    const std::vector<TextLine>& Lines() const { return _lines; }
    // Width of the widest line and height of all lines.
    glm::vec2 Size() const { return _size; }
    // Characters shown (after truncation), tags not counted.
    int CharacterCountVisible() const;
    // The size best fit settled on (the settings' size otherwise).
    int FontSizeUsedForBestFit() const { return _fontSizeUsed; }

    // The text without its tags (what a label shows).
    static std::string StripTags(std::string_view text);

private:
    struct StyledChar {
        char32_t c;
        int size;
        FontStyle style;
        Color32 color;
        bool hasColor;
    };
    void Parse(std::string_view text, const TextGenerationSettings& settings, int baseSize);
    bool Layout(const TextGenerationSettings& settings, int baseSize, bool wrap, bool truncate);

    // Line ranges [start, end) of _chars; a break consumes the newline or space it is at.
    struct Range {
        int start, end;
    };

    std::vector<StyledChar> _chars;
    // Scratch kept between layouts, so re-measuring allocates nothing.
    std::vector<Range> _ranges;
    std::vector<float> _ascents;
    std::vector<Color32> _colorStack;
    std::vector<int> _sizeStack;
    std::vector<TextGlyph> _glyphs;
    std::vector<TextLine> _lines;
    glm::vec2 _size{0.f};
    int _fontSizeUsed = 0;
};

} // namespace engine
