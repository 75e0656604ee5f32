#pragma once
// Image files (PNG, JPEG...) read and written through SDL2_image, which is opened on first use: a
// run that reads and writes no picture never maps it nor its codec libraries.

#include <SDL.h>

namespace engine::ImageFile {

// The decoded image (the caller frees it), or null; SDL_GetError() says why.
SDL_Surface* Load(const char* path);
// Decodes from `source`, closing it when `closeSource` is set (even on failure).
SDL_Surface* Load(SDL_RWops* source, bool closeSource);
// False on failure; SDL_GetError() says why.
bool SavePng(SDL_Surface* surface, const char* path);

} // namespace engine::ImageFile
