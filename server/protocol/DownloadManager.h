#pragma once
// Remote pictures fetched once: kept in memory by cache name and written as PNG files under the
// persistent data folder, so a later run reads the file instead of the network.

#include "engine/core/LifeToken.h"
#include "engine/render/Texture.h"
#include "frame/Singleton.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Lobby::Server {

// What a remote picture may cost: its download's time and bytes, and its pixels, checked from the
// file's header before it is decoded. Only PNG and JPEG pictures are decoded.
struct PictureLimitSettings {
    std::chrono::milliseconds Timeout{10000};
    std::chrono::milliseconds ConnectTimeout{5000};
    std::size_t MaxBytes = 2u << 20;
    int MaxSide = 2048;
};

class DownloadManager : public MinigameCommons::Singleton<DownloadManager> {
public:
    static constexpr std::string_view FOLDER_DIRECTORY = "Cached";
    using Limits = PictureLimitSettings;
    // This run's limits; an engine reset starts from the defaults again.
    static Limits& PictureLimits();
    // Called once per fetch on the main thread: the picture (held by the manager), or null.
    using Callback = std::function<void(engine::Texture2D* texture)>;

    // Only http and https addresses are fetched; any other answers null at once.
    void FetchTexture(const std::string& address, Callback callback);
    static bool IsWebAddress(std::string_view address);
    // The picture's width and height from a PNG or JPEG header; none for any other bytes.
    static std::optional<std::pair<int, int>> PictureSize(std::string_view bytes);
    // The cache folder: the persistent data folder, "/", FOLDER_DIRECTORY, "/".
    std::string GetDirectoryPath() const;
    // The address with every run of characters other than ASCII letters, digits, "_" and "."
    // removed.
    static std::string RemoveSpecialCharacters(std::string_view text);
    static bool DoesFileExist(const std::string& path);
    // Keeps the picture under the address's memory key and writes its PNG file, unless the key is
    // held already; answers the picture now held under the key.
    engine::Texture2D* CacheTexture(std::unique_ptr<engine::Texture2D> texture, const std::string& address);
    engine::Texture2D* LoadTexture(const std::string& /*address*/) { return nullptr; }

    // Network requests started so far (diagnostics and tests).
    std::size_t DownloadCount() const { return _downloads; }

protected:
    void DeInit() override;

private:
    static std::string MemoryKey(const std::string& cacheName);

    std::unordered_map<std::string, std::shared_ptr<engine::Texture2D>> _textures;
    std::size_t _downloads = 0;
    // Requests in flight look here before they touch the manager.
    engine::LifeToken _life;
};

} // namespace Lobby::Server
