#pragma once
// Fonts by resource path for text styles and the font switcher: "Arial" (the built-in font), a
// font registered as a resource asset, or a font data file naming one file per style, looked up
// in the asset folder and then in the system's font folder. Loaded once per run, until
// engine::Engine::Reset.

#include "engine/render/Font.h"

#include <filesystem>
#include <string_view>

class FontAssets {
public:
    // Null (logged once) when nothing is found or the data file names no font file that exists.
    static engine::Font* Load(std::string_view path);
    // "/usr/share/fonts/truetype/dejavu": where the system's DejaVu fonts are.
    static const std::filesystem::path& SystemFontFolder();
};
