#include "engine/render/TtfLibrary.h"

#include "engine/core/DynamicLibrary.h"

#include <SDL_ttf.h>

#include <string>

static_assert(engine::TtfStyle::Normal == TTF_STYLE_NORMAL && engine::TtfStyle::Bold == TTF_STYLE_BOLD &&
              engine::TtfStyle::Italic == TTF_STYLE_ITALIC);

namespace engine {

namespace {

struct Ttf {
    int (*WasInit)() = nullptr;
    int (*Init)() = nullptr;
    TTF_Font* (*OpenFont)(const char*, int) = nullptr;
    void (*CloseFont)(TTF_Font*) = nullptr;
    void (*SetFontStyle)(TTF_Font*, int) = nullptr;
    int (*FontAscent)(const TTF_Font*) = nullptr;
    int (*FontDescent)(const TTF_Font*) = nullptr;
    int (*FontLineSkip)(const TTF_Font*) = nullptr;
    int (*GlyphIsProvided32)(TTF_Font*, Uint32) = nullptr;
    int (*GlyphMetrics32)(TTF_Font*, Uint32, int*, int*, int*, int*, int*) = nullptr;
    SDL_Surface* (*RenderGlyph32Blended)(TTF_Font*, Uint32, SDL_Color) = nullptr;
};

// Null when the library or one of its entry points is missing (SDL's error then says which).
const Ttf* Get()
{
    static std::string failure;
    static const Ttf* loaded = []() -> const Ttf* {
        void* library = DynamicLibrary::Open("libSDL2_ttf-2.0.so.0");
        if (!library) {
            failure = std::string("SDL2_ttf cannot be opened: ") + DynamicLibrary::Error();
            return nullptr;
        }
        using DynamicLibrary::Bind;
        static Ttf t;
        const bool bound = Bind(library, t.WasInit, "TTF_WasInit") && Bind(library, t.Init, "TTF_Init")
                           && Bind(library, t.OpenFont, "TTF_OpenFont") && Bind(library, t.CloseFont, "TTF_CloseFont")
                           && Bind(library, t.SetFontStyle, "TTF_SetFontStyle")
                           && Bind(library, t.FontAscent, "TTF_FontAscent") && Bind(library, t.FontDescent, "TTF_FontDescent")
                           && Bind(library, t.FontLineSkip, "TTF_FontLineSkip")
                           && Bind(library, t.GlyphIsProvided32, "TTF_GlyphIsProvided32")
                           && Bind(library, t.GlyphMetrics32, "TTF_GlyphMetrics32")
                           && Bind(library, t.RenderGlyph32Blended, "TTF_RenderGlyph32_Blended");
        if (!bound) {
            failure = "SDL2_ttf lacks an entry point the game uses";
            return nullptr;
        }
        return &t;
    }();
    if (!loaded) SDL_SetError("%s", failure.c_str());
    return loaded;
}

} // namespace

int TTF_WasInit() { return Get() ? Get()->WasInit() : 0; }
int TTF_Init() { return Get() ? Get()->Init() : -1; }
TTF_Font* TTF_OpenFont(const char* file, int pointSize) { return Get() ? Get()->OpenFont(file, pointSize) : nullptr; }
void TTF_CloseFont(TTF_Font* font)
{
    if (font && Get()) Get()->CloseFont(font);
}
void TTF_SetFontStyle(TTF_Font* font, int style)
{
    if (font && Get()) Get()->SetFontStyle(font, style);
}
int TTF_FontAscent(const TTF_Font* font) { return font && Get() ? Get()->FontAscent(font) : 0; }
int TTF_FontDescent(const TTF_Font* font) { return font && Get() ? Get()->FontDescent(font) : 0; }
int TTF_FontLineSkip(const TTF_Font* font) { return font && Get() ? Get()->FontLineSkip(font) : 0; }
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) { return font && Get() ? Get()->GlyphIsProvided32(font, ch) : 0; }
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance)
{
    return font && Get() ? Get()->GlyphMetrics32(font, ch, minx, maxx, miny, maxy, advance) : -1;
}
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg)
{
    return font && Get() ? Get()->RenderGlyph32Blended(font, ch, fg) : nullptr;
}

} // namespace engine
