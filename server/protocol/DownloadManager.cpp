#include "server/protocol/DownloadManager.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "server/connection/SharedHttpClient.h"

#include <SDL.h>
#include "engine/render/ImageFile.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace Lobby::Server {

namespace {

// Fixed ASCII ranges keep the result independent of the locale. A slash is dropped, so a cleaned
// address is one file name without folders, while the dot stays and with it the extension.
bool IsKept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

// Pixels of a decoded picture; bottom row first, as textures hold them.
std::unique_ptr<engine::Texture2D> TextureFromSurface(SDL_Surface* loaded, const std::string& name)
{
    // On little-endian machines this format lays the bytes out as R, G, B, A, and the row copy
    // below reads each four bytes as one Color32.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    // The function owns the surface it is given, so it is freed here whether or not the conversion
    // worked.
    SDL_FreeSurface(loaded);
    if (!rgba)
        return nullptr;
    auto texture = std::make_unique<engine::Texture2D>(rgba->w, rgba->h, engine::Color32(), name);
    SDL_LockSurface(rgba);
    auto& pixels = texture->MutablePixels();
    for (int row = 0; row < rgba->h; ++row) {
        const auto* src = static_cast<const engine::Color32*>(
            static_cast<const void*>(static_cast<const std::uint8_t*>(rgba->pixels) + row * rgba->pitch));
        // Rows are copied one by one because the pitch may be wider than the pixels. The order is
        // reversed: with a height of 3, row 0 lands at index 2 * width.
        std::copy(src, src + rgba->w, pixels.begin() + static_cast<std::ptrdiff_t>((rgba->h - 1 - row) * rgba->w));
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->Apply();
    return texture;
}

std::unique_ptr<engine::Texture2D> DecodePicture(const std::string& bytes, const std::string& name)
{
    // A small file may claim a huge picture: the header is read first, and a picture of another
    // format or beyond the limits is never handed to the decoder.
    const std::optional<std::pair<int, int>> size = DownloadManager::PictureSize(bytes);
    const int maxSide = DownloadManager::PictureLimits().MaxSide;
    if (!size || size->first <= 0 || size->second <= 0 || size->first > maxSide || size->second > maxSide)
        return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* loaded = source ? engine::ImageFile::Load(source, true) : nullptr;
    return loaded ? TextureFromSurface(loaded, name) : nullptr;
}

// Written beside the target and renamed over it, so a crash never leaves half a file under the
// name a later run would trust.
// Why a picture did not reach the cache folder (it is kept in memory all the same).
enum class CacheWrite { Written, NoFolder, NoSurface, NotEncoded, NotMoved };

std::string_view ToString(CacheWrite result)
{
    switch (result) {
    case CacheWrite::Written:
        return "written";
    case CacheWrite::NoFolder:
        return "the folder cannot be made";
    case CacheWrite::NoSurface:
        return "no surface for its pixels";
    case CacheWrite::NotEncoded:
        return "it cannot be saved as PNG";
    case CacheWrite::NotMoved:
        return "the saved file cannot be moved into place";
    }
    return "unknown";
}

CacheWrite WritePng(const engine::Texture2D& texture, const std::filesystem::path& path)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, texture.Width(), texture.Height(), 32,
                                                          SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return CacheWrite::NoSurface;
    SDL_LockSurface(surface);
    const auto& pixels = texture.Pixels32();
    for (int row = 0; row < texture.Height(); ++row) {
        auto* dst = static_cast<engine::Color32*>(
            static_cast<void*>(static_cast<std::uint8_t*>(surface->pixels) + row * surface->pitch));
        const auto* src = pixels.data() + static_cast<std::ptrdiff_t>((texture.Height() - 1 - row) * texture.Width());
        std::copy(src, src + texture.Width(), dst);
    }
    SDL_UnlockSurface(surface);
    std::filesystem::path temporary = path;
    temporary += ".part";
    const bool saved = engine::ImageFile::SavePng(surface, temporary.string().c_str());
    SDL_FreeSurface(surface);
    std::error_code error;
    if (saved)
        std::filesystem::rename(temporary, path, error);
    if (!saved || error) {
        std::filesystem::remove(temporary, error);
        return saved ? CacheWrite::NotMoved : CacheWrite::NotEncoded;
    }
    return CacheWrite::Written;
}

engine::Task<engine::net::HttpResponse> Download(std::string address)
{
    auto client = SharedHttpClient::Get();
    engine::TaskCompletionSource<engine::net::HttpResponse> done;
    engine::Task<engine::net::HttpResponse> answer = done.Task();
    engine::net::HttpRequest request;
    request.Url = std::move(address);
    request.Timeout = DownloadManager::PictureLimits().Timeout;
    request.ConnectTimeout = DownloadManager::PictureLimits().ConnectTimeout;
    request.MaxResponseBytes = DownloadManager::PictureLimits().MaxBytes;
    client->Send(std::move(request), [done](engine::net::HttpRequestId, engine::net::HttpResponse&& response) mutable {
        done.TrySetResult(std::move(response));
    });
    co_return co_await answer;
}

} // namespace

std::string DownloadManager::GetDirectoryPath() const
{
    return engine::Application::PersistentDataPath().string() + "/" + std::string(FOLDER_DIRECTORY) + "/";
}

std::string DownloadManager::RemoveSpecialCharacters(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (IsKept(c))
            out.push_back(c);
    return out;
}

namespace {
struct PictureLimitState {
    PictureLimitSettings limits;
};
} // namespace

DownloadManager::Limits& DownloadManager::PictureLimits()
{
    return engine::EngineContext::Get<PictureLimitState>().limits;
}

bool DownloadManager::DoesFileExist(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Cuts the last extension off the cache name: "a/b-1.png" is cleaned to "ab1.png" and gives the
// key "ab1".
std::string DownloadManager::MemoryKey(const std::string& cacheName)
{
    return std::filesystem::path(cacheName).stem().string();
}

engine::Texture2D* DownloadManager::CacheTexture(std::unique_ptr<engine::Texture2D> texture, const std::string& address)
{
    const std::string name = RemoveSpecialCharacters(address);
    const std::string key = MemoryKey(name);
    if (auto found = _textures.find(key); found != _textures.end())
        return found->second.get();
    if (!texture)
        return nullptr;
    engine::Texture2D* kept = texture.get();
    _textures.emplace(key, std::shared_ptr<engine::Texture2D>(std::move(texture)));
    std::error_code error;
    std::filesystem::create_directories(GetDirectoryPath(), error);
    const CacheWrite written = error ? CacheWrite::NoFolder : WritePng(*kept, GetDirectoryPath() + name);
    if (written != CacheWrite::Written)
        engine::Log::Error("DownloadManager: the picture could not be written to the cache folder: " +
                           std::string(ToString(written)) + ".");
    return kept;
}

bool DownloadManager::IsWebAddress(std::string_view address)
{
    auto startsWith = [&](std::string_view scheme) {
        if (address.size() <= scheme.size())
            return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::optional<std::pair<int, int>> DownloadManager::PictureSize(std::string_view bytes)
{
    auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    auto be32 = [&](std::size_t at) { return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3); };
    auto be16 = [&](std::size_t at) { return byte(at) << 8 | byte(at + 1); };
    // The length is given because the literal holds zero bytes. It covers the 8-byte signature,
    // the header chunk's length of 13 and its name, which puts the width at 16 and the height at
    // 20.
    constexpr std::string_view png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    if (bytes.size() >= 24 && bytes.substr(0, png.size()) == png) {
        const std::uint32_t width = be32(16), height = be32(20);
        // Larger values would not fit the int results.
        if (width > 0x7fffffffu || height > 0x7fffffffu)
            return std::nullopt;
        return std::pair<int, int>(static_cast<int>(width), static_cast<int>(height));
    }
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    // JPEG: walk the segments to the first start-of-frame marker.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (byte(at) != 0xFF)
            return std::nullopt;
        const std::uint32_t marker = byte(at + 1);
        // Extra 0xFF bytes may pad the space before a marker, so step one byte and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to read.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::uint32_t length = be16(at + 2);
        if (length < 2)
            return std::nullopt;
        // C4, C8 and CC lie in the same range but start no frame, so their bytes hold no picture
        // size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // A frame holds its height at offset 5 and its width at offset 7, so nine bytes from
            // the marker must be present.
            if (at + 9 > bytes.size())
                return std::nullopt;
            return std::pair<int, int>(static_cast<int>(be16(at + 7)), static_cast<int>(be16(at + 5)));
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16
        // leads to 20.
        at += 2 + length;
    }
    return std::nullopt;
}

void DownloadManager::FetchTexture(const std::string& address, Callback callback)
{
    if (!IsWebAddress(address)) {
        engine::Log::Error("DownloadManager: only http and https pictures are fetched.");
        if (callback)
            callback(nullptr);
        return;
    }
    const std::string name = RemoveSpecialCharacters(address);
    const std::string file = GetDirectoryPath() + name;
    if (DoesFileExist(file)) {
        if (auto found = _textures.find(MemoryKey(name)); found != _textures.end()) {
            if (callback)
                callback(found->second.get());
            return;
        }
        // Read back from its file, the picture is kept under the address's own key, so the next
        // fetch of the address answers from memory and no second file is written.
        std::unique_ptr<engine::Texture2D> texture = engine::Texture2D::LoadFromFile(file);
        engine::Texture2D* kept = nullptr;
        if (texture)
            kept = _textures.emplace(MemoryKey(name), std::shared_ptr<engine::Texture2D>(std::move(texture))).first->second.get();
        if (callback)
            callback(kept);
        return;
    }
    ++_downloads;
    [](DownloadManager* self, engine::LifeToken::Watcher life, std::string address,
       Callback callback) -> engine::Task<> {
        engine::Task<engine::net::HttpResponse> request = Download(address);
        engine::net::HttpResponse response;
        try {
            response = co_await request;
        } catch (...) {
            WNX_LOG_SWALLOWED();
            response.Error = engine::net::HttpError::Cancelled;
        }
        engine::Texture2D* picture = nullptr;
        if (!life.Expired() && response.Error == engine::net::HttpError::None && response.Status >= 200
            && response.Status < 300) {
            std::unique_ptr<engine::Texture2D> texture = DecodePicture(response.Body, RemoveSpecialCharacters(address));
            if (texture)
                picture = self->CacheTexture(std::move(texture), address);
            else
                engine::Log::Error("DownloadManager: the downloaded picture cannot be read.");
        }
        if (callback)
            callback(picture);
    }(this, _life.Watch(), address, std::move(callback))
                                                           .Forget();
}

void DownloadManager::DeInit()
{
    // Ending the life token first makes downloads still in flight skip CacheTexture, so none
    // refills the map after it is cleared.
    _life.End();
    _textures.clear();
}

} // namespace Lobby::Server
