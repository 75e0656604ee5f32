#pragma once
// Images the renderer draws: Texture2D (pixels kept in memory, RGBA 8-bit, row 0 at the bottom),
// RenderTexture (a target a camera renders into; its pixels are read back after each render).
// A back end uploads a texture again whenever its Version changes.

#include "engine/core/Object.h"
#include "engine/render/Color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture : public Object {
public:
    int Width() const { return _width; }
    int Height() const { return _height; }
    FilterMode GetFilterMode() const { return _filterMode; }
    void SetFilterMode(FilterMode mode) { _filterMode = mode; }
    TextureWrapMode WrapMode() const { return _wrapMode; }
    void SetWrapMode(TextureWrapMode mode) { _wrapMode = mode; }

    // Pixels, width * height, bottom row first.
    const std::vector<Color32>& Pixels32() const { return _pixels; }
    // Changes with every Apply (or render into it).
    std::uint64_t Version() const { return _version; }

protected:
    Texture(std::string name, int width, int height);
    void Resize(int width, int height);
    void Touch() { _version = ++s_versionCounter; }

    std::vector<Color32> _pixels;

private:
    int _width = 0;
    int _height = 0;
    FilterMode _filterMode = FilterMode::Bilinear;
    TextureWrapMode _wrapMode = TextureWrapMode::Clamp;
    std::uint64_t _version = 0;
    static inline std::uint64_t s_versionCounter = 0;
};

class Texture2D : public Texture {
public:
    Texture2D(int width, int height, Color32 fill = Color32(0, 0, 0, 0), std::string name = "Texture2D");

    // PNG, JPEG, BMP ... through SDL2_image; null (logged) when the file cannot be read.
    static std::unique_ptr<Texture2D> LoadFromFile(const std::filesystem::path& path);
    // A shared 1 x 1 white texture (untextured quads draw with it).
    static Texture2D* WhiteTexture();

    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }
    // Out-of-range coordinates are ignored. Call Apply afterwards.
    void SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32(c)); }
    void SetPixel32(int x, int y, Color32 c);
    void SetPixels32(const std::vector<Color32>& pixels);
    // Writes a width x height block at (x, y) from bottom-up rows.
    void SetPixelBlock32(int x, int y, int width, int height, const Color32* pixels);
    void Reinitialize(int width, int height);
    void Apply() { Touch(); }
    std::vector<Color32>& MutablePixels() { return _pixels; }
};

class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height, int depth = 24, std::string name = "RenderTexture");

    int Depth() const { return _depth; }
    // Pooled targets by size, as for snapshots.
    static RenderTexture* GetTemporary(int width, int height, int depth = 24);
    static void ReleaseTemporary(RenderTexture* texture);
    // Drops the pixels (a later render fills them again).
    void Release();
    // Called by a back end after rendering into it.
    void StorePixels(std::vector<Color32>&& pixels);

private:
    int _depth;
};

} // namespace engine
