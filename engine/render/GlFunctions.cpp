#include "engine/render/GlFunctions.h"

#include <SDL.h>

namespace engine::gl {

bool Load(Functions& out, const char*& missing)
{
    missing = nullptr;
#define WNX_GL_LOAD(ret, name, params)                                                  \
    out.name = reinterpret_cast<ret(APIENTRY*) params>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!out.name && !missing) missing = "gl" #name;
    WNX_GL_FUNCTIONS(WNX_GL_LOAD)
#undef WNX_GL_LOAD
    return missing == nullptr;
}

} // namespace engine::gl
