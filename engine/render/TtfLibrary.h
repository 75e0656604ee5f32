#pragma once
// SDL2_ttf, opened on first use: a run that shapes no text never maps it nor FreeType, HarfBuzz
// and GLib. The calls keep SDL2_ttf's names, in namespace engine; where the library cannot be
// opened they fail as SDL2_ttf's own do, with SDL's error (SDL_GetError) saying why.

#include <SDL.h>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// The style bits of TTF_SetFontStyle.
namespace TtfStyle {
inline constexpr int Normal = 0x00;
inline constexpr int Bold = 0x01;
inline constexpr int Italic = 0x02;
} // namespace TtfStyle

int TTF_WasInit();
int TTF_Init();
TTF_Font* TTF_OpenFont(const char* file, int pointSize);
void TTF_CloseFont(TTF_Font* font);
void TTF_SetFontStyle(TTF_Font* font, int style);
int TTF_FontAscent(const TTF_Font* font);
int TTF_FontDescent(const TTF_Font* font);
int TTF_FontLineSkip(const TTF_Font* font);
int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch);
int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy, int* advance);
SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg);

} // namespace engine
