#include "engine/render/ImageFile.h"

#include "engine/core/DynamicLibrary.h"

#include <string>

namespace engine::ImageFile {

namespace {

struct Codecs {
    SDL_Surface* (*LoadRW)(SDL_RWops*, int) = nullptr;
    SDL_Surface* (*LoadTypedRW)(SDL_RWops*, int, const char*) = nullptr;
    int (*SavePNG)(SDL_Surface*, const char*) = nullptr;
};

// Null when the library or one of its entry points is missing (SDL's error says which).
const Codecs* Get()
{
    static std::string failure;
    static const Codecs* loaded = []() -> const Codecs* {
        void* library = DynamicLibrary::Open("libSDL2_image-2.0.so.0");
        if (!library) {
            failure = std::string("SDL2_image cannot be opened: ") + DynamicLibrary::Error();
            return nullptr;
        }
        static Codecs c;
        using DynamicLibrary::Bind;
        if (!Bind(library, c.LoadRW, "IMG_Load_RW") || !Bind(library, c.LoadTypedRW, "IMG_LoadTyped_RW")
            || !Bind(library, c.SavePNG, "IMG_SavePNG")) {
            failure = "SDL2_image lacks an entry point the game uses";
            return nullptr;
        }
        return &c;
    }();
    if (!loaded) SDL_SetError("%s", failure.c_str());
    return loaded;
}

} // namespace

SDL_Surface* Load(const char* path)
{
    const Codecs* c = Get();
    if (!c) return nullptr;
    SDL_RWops* source = SDL_RWFromFile(path, "rb");
    if (!source) return nullptr;
    // The file's extension hints the format, for the formats that carry no signature.
    const char* dot = SDL_strrchr(path, '.');
    return c->LoadTypedRW(source, 1, dot ? dot + 1 : nullptr);
}

SDL_Surface* Load(SDL_RWops* source, bool closeSource)
{
    const Codecs* c = Get();
    if (!c) {
        if (source && closeSource) SDL_RWclose(source);
        return nullptr;
    }
    return source ? c->LoadRW(source, closeSource ? 1 : 0) : nullptr;
}

bool SavePng(SDL_Surface* surface, const char* path)
{
    const Codecs* c = Get();
    return c && c->SavePNG(surface, path) == 0;
}

} // namespace engine::ImageFile
