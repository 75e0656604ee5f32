#include "engine/render/Texture.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include "engine/render/ImageFile.h"

#include <algorithm>

namespace engine {

Texture::Texture(std::string name, int width, int height) : Object(std::move(name))
{
    Resize(width, height);
}

void Texture::Resize(int width, int height)
{
    // Negative sizes become 0, giving an empty pixel buffer. Old contents are not kept: every
    // pixel is set to a default Color32.
    _width = std::max(0, width);
    _height = std::max(0, height);
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), Color32());
    Touch();
}

Texture2D::Texture2D(int width, int height, Color32 fill, std::string name) : Texture(std::move(name), width, height)
{
    std::fill(_pixels.begin(), _pixels.end(), fill);
}

std::unique_ptr<Texture2D> Texture2D::LoadFromFile(const std::filesystem::path& path)
{
    SDL_Surface* loaded = ImageFile::Load(path.string().c_str());
    if (!loaded) {
        Log::Error("Texture2D::LoadFromFile: cannot read '" + path.string() + "': " + SDL_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("Texture2D::LoadFromFile: cannot convert '" + path.string() + "'.");
        return nullptr;
    }
    auto texture = std::make_unique<Texture2D>(rgba->w, rgba->h, Color32(), path.stem().string());
    SDL_LockSurface(rgba);
    auto& pixels = texture->MutablePixels();
    for (int row = 0; row < rgba->h; ++row) {
        // Surfaces are stored top row first; textures bottom row first.
        const auto* src = static_cast<const Color32*>(static_cast<const void*>(static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch));
        std::copy(src, src + rgba->w, pixels.begin() + static_cast<std::ptrdiff_t>((rgba->h - 1 - row) * rgba->w));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->Apply();
    return texture;
}

Texture2D* Texture2D::WhiteTexture()
{
    // Allocated once and never deleted, so the pointer stays usable until the process ends.
    static auto* white = new Texture2D(1, 1, Color32(255, 255, 255, 255), "WhiteTexture");
    return white;
}

Color32 Texture2D::GetPixel32(int x, int y) const
{
    // Reads outside the image return the nearest edge pixel, so x = -3 reads column 0. The inner
    // max keeps the upper bound from dropping below 0 when the size is 0, as clamp requires.
    x = std::clamp(x, 0, std::max(0, Width() - 1));
    y = std::clamp(y, 0, std::max(0, Height() - 1));
    if (_pixels.empty()) return {};
    return _pixels[static_cast<std::size_t>(y * Width() + x)];
}

void Texture2D::SetPixel32(int x, int y, Color32 c)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    _pixels[static_cast<std::size_t>(y * Width() + x)] = c;
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels)
{
    if (pixels.size() != _pixels.size()) {
        Log::Error("Texture2D::SetPixels32: pixel count does not match the texture size.");
        return;
    }
    _pixels = pixels;
}

void Texture2D::SetPixelBlock32(int x, int y, int width, int height, const Color32* pixels)
{
    for (int row = 0; row < height; ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= Height()) continue;
        for (int col = 0; col < width; ++col) {
            const int tx = x + col;
            // Clipped pixels still count in the source index: with x = -1, column 0 of the block
            // is dropped and column 1 goes to texture column 0.
            if (tx < 0 || tx >= Width()) continue;
            _pixels[static_cast<std::size_t>(ty * Width() + tx)] = pixels[row * width + col];
        }
    }
}

void Texture2D::Reinitialize(int width, int height)
{
    Resize(width, height);
}

RenderTexture::RenderTexture(int width, int height, int depth, std::string name)
    : Texture(std::move(name), width, height), _depth(depth)
{
}

namespace {

// This run's temporary render textures; an engine reset destroys them with the engine context.
struct TemporaryPool {
    std::vector<std::unique_ptr<RenderTexture>> free;
    std::vector<std::unique_ptr<RenderTexture>> used;
};

TemporaryPool& Pool()
{
    return EngineContext::Get<TemporaryPool>();
}

} // namespace

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth)
{
    TemporaryPool& pool = Pool();
    for (auto it = pool.free.begin(); it != pool.free.end(); ++it) {
        // Size and depth must all match for reuse. A reused target still holds the pixels it had
        // when it was released.
        if ((*it)->Width() == width && (*it)->Height() == height && (*it)->Depth() == depth) {
            // Only the owning pointer moves between the lists, so the texture keeps its address.
            // The emptied slot must then be erased, since the search dereferences every entry.
            pool.used.push_back(std::move(*it));
            pool.free.erase(it);
            return pool.used.back().get();
        }
    }
    pool.used.push_back(std::make_unique<RenderTexture>(width, height, depth, "TempBuffer"));
    return pool.used.back().get();
}

// A pointer that is not in the used list, including null or one already released, changes nothing.
void RenderTexture::ReleaseTemporary(RenderTexture* texture)
{
    TemporaryPool& pool = Pool();
    for (auto it = pool.used.begin(); it != pool.used.end(); ++it) {
        if (it->get() == texture) {
            pool.free.push_back(std::move(*it));
            pool.used.erase(it);
            return;
        }
    }
}

void RenderTexture::Release()
{
    // The size and the buffer stay, so StorePixels can still match them later.
    std::fill(_pixels.begin(), _pixels.end(), Color32());
    Touch();
}

void RenderTexture::StorePixels(std::vector<Color32>&& pixels)
{
    // A buffer of another size is not taken, which keeps the pixel count equal to width times
    // height.
    if (pixels.size() == _pixels.size()) _pixels = std::move(pixels);
    Touch();
}

} // namespace engine
