#pragma once
// Fonts for labels: a Font is a family (a file per style: normal, bold, italic, bold and italic),
// a FontFace is one style at one pixel size with its metrics (from SDL2_ttf, so sizes are the same
// on every run and need no display) and its glyphs, rasterised on first use into shared atlas
// pages. The built-in font "Arial" is DejaVu Sans.

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct GlyphMetrics {
    // Pen advance and the ink box relative to the pen on the baseline (y up), in pixels.
    float advance = 0.f;
    float minX = 0.f, maxX = 0.f, minY = 0.f, maxY = 0.f;
};

struct AtlasGlyph {
    Texture2D* page = nullptr; // the atlas; null: nothing to draw (space, empty glyph)
    glm::vec4 uv{0.f};         // uMin, vMin, uMax, vMax
    GlyphMetrics metrics;
};

class FontFace {
public:
    FontFace(const std::filesystem::path& file, int pixelSize, FontStyle style, bool synthesise);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool IsValid() const { return _font != nullptr; }
    int PixelSize() const { return _pixelSize; }
    float Ascent() const { return _ascent; }
    // Negative: below the baseline.
    float Descent() const { return _descent; }
    // Distance between baselines.
    float LineHeight() const { return _lineHeight; }

    // A glyph the font lacks measures (and draws) as '?'.
    const GlyphMetrics& Metrics(char32_t c);
    // Metrics plus its place in an atlas page, rasterising it on first use.
    const AtlasGlyph& Rasterized(char32_t c);

private:
    struct Entry {
        GlyphMetrics metrics;
        AtlasGlyph atlas;
        bool measured = false;
        bool rasterized = false;
        unsigned generation = 0;
    };
    Entry& Lookup(char32_t c);
    void Measure(Entry& e, char32_t c);

    void* _font = nullptr; // TTF_Font
    int _pixelSize;
    float _ascent = 0.f, _descent = 0.f, _lineHeight = 0.f;
    std::array<Entry, 128> _ascii{};
    std::unordered_map<char32_t, Entry> _other;
};

class Font : public Object {
public:
    // Files by FontStyle; an empty path falls back to the normal file with a synthesised style.
    Font(std::string name, std::array<std::filesystem::path, 4> files);
    ~Font() override;

    // DejaVu Sans under the name "Arial" (also returned for "Arial.ttf").
    static Font* GetDefault();
    // A font of one file (styles synthesised); null (logged) when it cannot be opened.
    static std::unique_ptr<Font> CreateFromFile(const std::filesystem::path& file, std::string name = "");

    // The face at that size (clamped to 1..500) and style; null when the font cannot be opened.
    FontFace* GetFace(int pixelSize, FontStyle style);

    // The texture every rasterised glyph lives in.
    static Texture2D* AtlasTexture();
    // Changes when the atlas was full and started again; meshes made before must be rebuilt.
    static unsigned AtlasGeneration();

private:
    std::array<std::filesystem::path, 4> _files;
    std::unordered_map<int, std::unique_ptr<FontFace>> _faces;
};

} // namespace engine
