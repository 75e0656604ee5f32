#pragma once
// SDL events built by hand, as the window's event queue would hand them over (the binary that
// includes this links SDL2 already, through engine/input).

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace wnx::test {

inline SDL_Event SdlTextEvent(std::string_view utf8)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8.data(), std::min(utf8.size(), sizeof(e.text.text) - 1));
    return e;
}

// SDL_KEYDOWN or SDL_KEYUP of `sym` (an SDLK_ code).
inline SDL_Event SdlKeyEvent(Uint32 type, SDL_Keycode sym)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

} // namespace wnx::test
