#include "engine/render/Font.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include "engine/render/TtfLibrary.h"

#include <algorithm>

namespace engine {

namespace {

constexpr int kPageSize = 2048;
// One transparent pixel between neighbours, so that sampling at a glyph's edge does not pick up
// the next glyph.
constexpr int kPadding = 1;

// Shelf packing of glyph bitmaps into one 2048 x 2048 texture. When it is full it starts again
// empty under a new generation; glyphs of older generations rasterise again on use, and text
// meshes built from them rebuild.
struct Atlas {
    std::unique_ptr<Texture2D> page;
    unsigned generation = 1;
    int shelfX = 0, shelfY = 0, shelfHeight = 0;

    Texture2D* Texture()
    {
        if (!page) page = std::make_unique<Texture2D>(kPageSize, kPageSize, Color32(255, 255, 255, 0), "FontAtlas");
        return page.get();
    }
    // Position (x, y from the top) of a w x h block; false when it can never fit.
    bool Place(int w, int h, int& outX, int& outY)
    {
        if (w + 2 * kPadding > kPageSize || h + 2 * kPadding > kPageSize) return false;
        Texture();
        // A glyph that would cross the right edge opens a new shelf below the tallest glyph of the
        // current one. From an empty shelf, a glyph 10 wide takes columns 1 to 10 and moves shelfX
        // to 11, so the next starts at column 12 and column 11 stays clear.
        if (shelfX + w + kPadding > kPageSize) {
            shelfY += shelfHeight + kPadding;
            shelfX = 0;
            shelfHeight = 0;
        }
        // No room below: wipe the page and start at the top. The new generation number makes every
        // cached rectangle stale, including those of other faces. The size test above ensures that
        // the block fits the emptied page.
        if (shelfY + h + 2 * kPadding > kPageSize) {
            std::fill(page->MutablePixels().begin(), page->MutablePixels().end(), Color32(255, 255, 255, 0));
            ++generation;
            shelfX = shelfY = shelfHeight = 0;
        }
        outX = shelfX + kPadding;
        outY = shelfY + kPadding;
        shelfX += w + kPadding;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }
};

Atlas& GlobalAtlas()
{
    static auto* atlas = new Atlas();
    return *atlas;
}

bool EnsureTtf()
{
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("Font: SDL2_ttf cannot start: ") + SDL_GetError());
        return false;
    }
    return true;
}

TTF_Font* AsTtf(void* f) { return static_cast<TTF_Font*>(f); }

} // namespace

FontFace::FontFace(const std::filesystem::path& file, int pixelSize, FontStyle style, bool synthesise) : _pixelSize(pixelSize)
{
    if (!EnsureTtf()) return;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!font) {
        Log::Error("Font: cannot open '" + file.string() + "': " + SDL_GetError());
        return;
    }
    if (synthesise) {
        int flags = TtfStyle::Normal;
        if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) flags |= TtfStyle::Bold;
        if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) flags |= TtfStyle::Italic;
        TTF_SetFontStyle(font, flags);
    }
    _font = font;
    _ascent = float(TTF_FontAscent(font));
    _descent = float(TTF_FontDescent(font));
    _lineHeight = float(TTF_FontLineSkip(font));
}

FontFace::~FontFace()
{
    // Once SDL2_ttf has shut down, its fonts can no longer be closed, so a face that outlives it
    // skips the call.
    if (_font && TTF_WasInit()) TTF_CloseFont(AsTtf(_font));
}

// ASCII is a plain array access; other characters get an entry on first use. References stay valid
// as the map grows, since an unordered_map does not move its elements when it rehashes.
FontFace::Entry& FontFace::Lookup(char32_t c)
{
    if (c < 128) return _ascii[c];
    return _other[c];
}

void FontFace::Measure(Entry& e, char32_t c)
{
    // Set before anything can fail, so a character that cannot be measured keeps zero metrics and
    // is not tried again.
    e.measured = true;
    if (!_font) return;
    TTF_Font* font = AsTtf(_font);
    if (c != U'\n' && !TTF_GlyphIsProvided32(font, c)) c = U'?';
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return;
    e.metrics = {float(advance), float(minx), float(maxx), float(miny), float(maxy)};
    e.atlas.metrics = e.metrics;
}

const GlyphMetrics& FontFace::Metrics(char32_t c)
{
    Entry& e = Lookup(c);
    if (!e.measured) Measure(e, c);
    return e.metrics;
}

const AtlasGlyph& FontFace::Rasterized(char32_t c)
{
    Entry& e = Lookup(c);
    if (!e.measured) Measure(e, c);
    // A glyph is reused only while its generation is the atlas's current one. Without a font the
    // entry goes back as it is, with a null page.
    if ((e.rasterized && e.generation == GlobalAtlas().generation) || !_font) return e.atlas;
    e.rasterized = true;
    e.generation = GlobalAtlas().generation;
    // Dropped first, so that each early return below leaves a glyph that draws nothing rather than
    // one pointing at overwritten pixels.
    e.atlas.page = nullptr;
    const GlyphMetrics& m = e.metrics;
    const int w = int(m.maxX - m.minX), h = int(m.maxY - m.minY);
    // Glyphs without ink, such as a space, take no atlas room but still count as rasterised.
    if (w <= 0 || h <= 0) return e.atlas;
    TTF_Font* font = AsTtf(_font);
    const char32_t drawn = TTF_GlyphIsProvided32(font, c) ? c : U'?';
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, drawn, SDL_Color{255, 255, 255, 255});
    if (!surface) return e.atlas;
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    int px = 0, py = 0;
    Atlas& atlas = GlobalAtlas();
    const unsigned before = atlas.generation;
    Texture2D* page = argb && atlas.Place(w, h, px, py) ? atlas.Texture() : nullptr;
    // Read again because Place may have restarted the atlas; with the older number this new glyph
    // would look stale at once.
    e.generation = atlas.generation;
    (void)before;
    if (page) {
        // The surface's top row is the ascent line and the pen starts right of any negative bearing.
        const int originX = std::max(0, -int(m.minX));
        const int left = originX + int(m.minX);
        const int top = int(_ascent) - int(m.maxY);
        SDL_LockSurface(argb);
        auto& pixels = page->MutablePixels();
        for (int row = 0; row < h; ++row) {
            const int sy = top + row;
            // With py = 1, the glyph's top row goes to texture row 2047 - 1 = 2046.
            const int ty = kPageSize - 1 - (py + row); // texture rows run bottom-up
            for (int col = 0; col < w; ++col) {
                const int sx = left + col;
                std::uint8_t alpha = 0;
                if (sx >= 0 && sy >= 0 && sx < argb->w && sy < argb->h) {
                    const auto* rowPtr = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + sy * argb->pitch);
                    alpha = static_cast<std::uint8_t>(rowPtr[sx] >> 24);
                }
                pixels[static_cast<std::size_t>(ty * kPageSize + px + col)] = Color32(255, 255, 255, alpha);
            }
        }
        SDL_UnlockSurface(argb);
        page->Apply();
        const float inv = 1.f / kPageSize;
        e.atlas.page = page;
        // V is flipped in the same way: for py = 1 and h = 20 it runs from 2027/2048 to 2047/2048,
        // the outer edges of the glyph's rows.
        e.atlas.uv = {px * inv, (kPageSize - py - h) * inv, (px + w) * inv, (kPageSize - py) * inv};
    }
    if (argb && argb != surface) SDL_FreeSurface(argb);
    SDL_FreeSurface(surface);
    return e.atlas;
}

Font::Font(std::string name, std::array<std::filesystem::path, 4> files) : Object(std::move(name)), _files(std::move(files)) {}

Font::~Font() = default;

Font* Font::GetDefault()
{
    static auto* font = [] {
        const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
        return new Font("Arial", {dir / "DejaVuSans.ttf", dir / "DejaVuSans-Bold.ttf", dir / "DejaVuSans-Oblique.ttf",
                                  dir / "DejaVuSans-BoldOblique.ttf"});
    }();
    return font;
}

std::unique_ptr<Font> Font::CreateFromFile(const std::filesystem::path& file, std::string name)
{
    // Tests only that the file exists; it is first opened when GetFace builds a face.
    if (!std::filesystem::exists(file)) {
        Log::Error("Font::CreateFromFile: no file '" + file.string() + "'.");
        return nullptr;
    }
    return std::make_unique<Font>(name.empty() ? file.stem().string() : std::move(name),
                                  std::array<std::filesystem::path, 4>{file, {}, {}, {}});
}

FontFace* Font::GetFace(int pixelSize, FontStyle style)
{
    pixelSize = std::clamp(pixelSize, 1, 500);
    // Styles run from 0 to 3, so four keys per size never collide: size 16 gives 64 to 67, and
    // size 17 starts at 68.
    const int key = pixelSize * 4 + static_cast<int>(style);
    auto it = _faces.find(key);
    if (it == _faces.end()) {
        const auto& styled = _files[static_cast<std::size_t>(style)];
        const bool synthesise = styled.empty();
        auto face = std::make_unique<FontFace>(synthesise ? _files[0] : styled, pixelSize, style, synthesise);
        it = _faces.emplace(key, std::move(face)).first;
    }
    // A face that failed to open stays in the map, so later requests return null without opening
    // the file or logging again.
    return it->second->IsValid() ? it->second.get() : nullptr;
}

Texture2D* Font::AtlasTexture() { return GlobalAtlas().Texture(); }
unsigned Font::AtlasGeneration() { return GlobalAtlas().generation; }

} // namespace engine
