#include "services/FontAssets.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <nlohmann/json.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace {

// The fonts read in this run; an engine reset drops them with the rest of the run.
struct FontCache {
    std::map<std::string, std::unique_ptr<engine::Font>, std::less<>> fonts;
};

std::map<std::string, std::unique_ptr<engine::Font>, std::less<>>& Cache()
{
    return engine::EngineContext::Get<FontCache>().fonts;
}

std::filesystem::path Resolve(const std::string& file)
{
    const std::filesystem::path path(file);
    if (path.is_absolute()) return path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(engine::Resources::AssetRoot() / path, ec))
        return engine::Resources::AssetRoot() / path;
    // Not checked for existence here; Read tests the resolved files.
    return FontAssets::SystemFontFolder() / path;
}

std::unique_ptr<engine::Font> Read(std::string_view path, const std::string& text)
{
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object
    // and ends in null.
    const nlohmann::json data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object()) return nullptr;
    std::array<std::filesystem::path, 4> files;
    if (data.contains("file") && data["file"].is_string()) files[0] = Resolve(data["file"].get<std::string>());
    if (data.contains("files") && data["files"].is_object()) {
        static constexpr std::array<const char*, 4> kStyles{"Normal", "Bold", "Italic", "BoldAndItalic"};
        for (std::size_t i = 0; i < kStyles.size(); ++i) {
            const auto it = data["files"].find(kStyles[i]);
            // "Normal" under "files" replaces a path given by "file", since both fill slot 0.
            if (it != data["files"].end() && it->is_string()) files[i] = Resolve(it->get<std::string>());
        }
    }
    std::error_code ec;
    // The normal style is required, while a missing bold or italic file merely empties its slot.
    if (files[0].empty() || !std::filesystem::is_regular_file(files[0], ec)) return nullptr;
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (!files[i].empty() && !std::filesystem::is_regular_file(files[i], ec)) files[i].clear();
    }
    const std::size_t slash = path.rfind('/');
    // Without a "name", the last path segment serves: "UI/Fonts/A/A-Bold" gives "A-Bold".
    std::string name = data.value("name", std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
    return std::make_unique<engine::Font>(std::move(name), files);
}

} // namespace

const std::filesystem::path& FontAssets::SystemFontFolder()
{
    static const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
    return folder;
}

engine::Font* FontAssets::Load(std::string_view path)
{
    if (path.empty()) return nullptr;
    if (path == "Arial" || path == "Arial.ttf") return engine::Font::GetDefault();
    // Asked before the cache, so a font registered later wins over a remembered miss.
    if (auto* registered = engine::Resources::Load<engine::Font>(path)) return registered;
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    std::unique_ptr<engine::Font> font;
    if (std::optional<std::string> text = engine::Resources::LoadText(path)) font = Read(path, *text);
    if (!font) engine::Log::Error("Font '" + std::string(path) + "' cannot be found.");
    engine::Font* result = font.get();
    // A failed load is stored as null too, so the same path is neither read nor logged again
    // before a reset.
    cache.emplace(std::string(path), std::move(font));
    return result;
}
