#include "services/SpritesProvider.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using nlohmann::json;

// An atlas read from a data file keeps the texture its sprites cut.
class OwningSpriteAtlas final : public engine::SpriteAtlas {
public:
    using SpriteAtlas::SpriteAtlas;
    // The sprites made in ReadAtlas get this texture as a raw pointer, so it has to stay with the
    // atlas that holds them.
    std::unique_ptr<engine::Texture2D> texture;
};

struct Entry {
    engine::Ref<engine::SpriteAtlas> atlas; // null: nothing was found under the name
    // Set only for an atlas that GetAtlas read from text, and then `atlas` points at the same
    // object. Registered and downloaded atlases leave it empty, so clearing the cache does not
    // delete them.
    std::unique_ptr<engine::SpriteAtlas> owned;
};

// Reset destroys registered assets; the atlases read here go with them, in the run's state.
struct AtlasCache {
    std::map<std::string, Entry, std::less<>> atlases;
};

std::map<std::string, Entry, std::less<>>& Cache()
{
    return engine::EngineContext::Get<AtlasCache>().atlases;
}

// Values are written as they are read, so a false result can leave some of them changed: [32, "x"]
// over {64, 64} gives {32, 64}. A wrong length or a non-array changes nothing, which is how
// callers that ignore the result keep their defaults.
bool ReadFloats(const json& value, float* out, std::size_t count)
{
    if (!value.is_array() || value.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = value[i].get<float>();
    }
    return true;
}

} // namespace

std::unique_ptr<engine::SpriteAtlas> SpritesProvider::ReadAtlas(std::string_view name, std::string_view text, std::string* error)
{
    const auto fail = [&](std::string message) -> std::unique_ptr<engine::SpriteAtlas> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    const json data = json::parse(text, nullptr, false);
    // The order matters: operator[] on a const object requires the key to exist, so contains has
    // to come first.
    if (!data.is_object() || !data.contains("sprites") || !data["sprites"].is_array())
        return fail("an atlas is an object with a list of \"sprites\"");
    // Zero and negative values fall back to 100.
    const float pixelsPerUnit = data.value("pixelsPerUnit", 100.f) > 0.f ? data.value("pixelsPerUnit", 100.f) : 100.f;

    auto atlas = std::make_unique<OwningSpriteAtlas>(std::string(name));
    const json& sprites = data["sprites"];
    const bool fromFile = data.contains("texture") && data["texture"].is_string();
    if (fromFile) {
        atlas->texture = engine::Texture2D::LoadFromFile(engine::Resources::AssetRoot() / data["texture"].get<std::string>());
        if (!atlas->texture) return fail("the atlas texture cannot be read");
    } else {
        // One generated texture: each sprite a block of its colour, side by side.
        int width = 0, height = 1;
        // First pass: measures the texture before anything is drawn. Each sprite takes its clamped
        // width plus a gap of 2, so sizes 64x64 and 32x100 give a width of 66 + 34 = 100 and a
        // height of 100. Repeated names are counted too, which only leaves spare room at the end.
        // Entries are not validated yet, hence the is_object test.
        for (const json& s : sprites) {
            float size[2] = {64.f, 64.f};
            if (s.is_object() && s.contains("size")) ReadFloats(s["size"], size, 2);
            width += std::clamp(static_cast<int>(size[0]), 1, 2048) + 2;
            height = std::max(height, std::clamp(static_cast<int>(size[1]), 1, 2048));
        }
        // An empty sprite list still gets a 1x1 texture.
        atlas->texture = std::make_unique<engine::Texture2D>(std::max(width, 1), height, engine::Color32(0, 0, 0, 0),
                                                             std::string(name));
    }
    atlas->texture->SetName(std::string(name));

    int penX = 0;
    for (const json& s : sprites) {
        // One bad entry rejects the whole atlas; the half-built atlas and its texture are freed on
        // return.
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return fail("every sprite needs a \"name\"");
        const std::string spriteName = s["name"].get<std::string>();
        if (atlas->GetSprite(spriteName)) continue; // the first of a name wins
        engine::Rect rect;
        if (fromFile) {
            float r[4];
            // r has no initial values, so its size may be tested only after ReadFloats has filled
            // it.
            if (!s.contains("rect") || !ReadFloats(s["rect"], r, 4) || r[2] <= 0.f || r[3] <= 0.f)
                return fail("sprite \"" + spriteName + "\" needs a \"rect\" [x, y, width, height]");
            rect = engine::Rect(r[0], r[1], r[2], r[3]);
        } else {
            float size[2] = {64.f, 64.f};
            if (s.contains("size")) ReadFloats(s["size"], size, 2);
            // Must clamp exactly as the measuring pass does, otherwise the blocks could run past
            // the edge of the texture.
            const int w = std::clamp(static_cast<int>(size[0]), 1, 2048);
            const int h = std::clamp(static_cast<int>(size[1]), 1, 2048);
            // A missing or non-string colour means white, while a string that does not parse
            // rejects the atlas.
            const std::optional<engine::Color> color =
                s.contains("color") && s["color"].is_string() ? engine::ColorUtility::TryParseHtmlString(s["color"].get<std::string>())
                                                              : std::optional<engine::Color>(engine::Color::White());
            if (!color) return fail("sprite \"" + spriteName + "\" has no colour that reads");
            const engine::Color32 fill(*color);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) atlas->texture->SetPixel32(penX + x, y, fill);
            rect = engine::Rect(static_cast<float>(penX), 0.f, static_cast<float>(w), static_cast<float>(h));
            // Leaves two transparent columns between blocks: after a 64 wide sprite at 0, the next
            // one starts at 66.
            penX += w + 2;
        }
        float pivot[2] = {0.5f, 0.5f};
        if (s.contains("pivot")) ReadFloats(s["pivot"], pivot, 2);
        float border[4] = {0.f, 0.f, 0.f, 0.f};
        if (s.contains("border")) ReadFloats(s["border"], border, 4);
        atlas->Add(std::make_unique<engine::Sprite>(atlas->texture.get(), rect, glm::vec2(pivot[0], pivot[1]), pixelsPerUnit,
                                                    glm::vec4(border[0], border[1], border[2], border[3]), spriteName));
    }
    // Called once, after the last pixel has been written.
    atlas->texture->Apply();
    return atlas;
}

engine::SpriteAtlas* SpritesProvider::GetAtlas(std::string_view name)
{
    auto& cache = Cache();
    // A hit may hold null: a name that failed before is answered from the cache without another
    // load or another error in the log.
    if (auto it = cache.find(name); it != cache.end()) return it->second.atlas.Get();

    const std::string path = std::string(AtlasesFolder) + "/" + std::string(name);
    Entry entry;
    // A registered asset takes precedence over a data file at the same path.
    if (auto* registered = engine::Resources::Load<engine::SpriteAtlas>(path)) {
        entry.atlas = registered;
    } else if (std::optional<std::string> text = engine::Resources::LoadText(path)) {
        std::string error;
        entry.owned = ReadAtlas(name, *text, &error);
        if (entry.owned)
            entry.atlas = entry.owned.get();
        else
            engine::Log::Error("Atlas '" + path + "' cannot be read: " + error);
    }
    // Taken before the entry is moved into the map. Moving the unique_ptr leaves the atlas at the
    // same address, so the pointer stays valid.
    engine::SpriteAtlas* atlas = entry.atlas.Get();
    cache.emplace(std::string(name), std::move(entry));
    return atlas;
}

engine::Sprite* SpritesProvider::GetFromAtlas(std::string_view atlasName, std::string_view spriteName)
{
    engine::SpriteAtlas* atlas = GetAtlas(atlasName);
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

engine::Sprite* SpritesProvider::GetFromAtlas(std::string_view complexName)
{
    const std::size_t slash = complexName.find('/');
    // "UI/Coin" gives atlas "UI" and sprite "Coin"; "Coin" and "UI/Shop/Coin" both give null, with
    // nothing logged here.
    if (slash == std::string_view::npos || complexName.find('/', slash + 1) != std::string_view::npos) return nullptr;
    return GetFromAtlas(complexName.substr(0, slash), complexName.substr(slash + 1));
}

namespace {
// Reserves the full length first so the appends need no regrowth; leaving out `c` joins just two
// parts.
std::string Join(std::string_view a, std::string_view b, std::string_view c = {})
{
    std::string out;
    out.reserve(a.size() + b.size() + c.size());
    out.append(a).append(b).append(c);
    return out;
}
} // namespace

engine::Sprite* SpritesProvider::GetMinigameIcon(std::string_view minigameName)
{
    return GetFromAtlas("Minigames", Join("Minigame", minigameName));
}

engine::Sprite* SpritesProvider::GetLanguage(std::string_view name) { return GetFromAtlas("Languages", name); }

engine::Sprite* SpritesProvider::GetRouletteMaterialBorder(std::string_view materialCategory)
{
    return GetFromAtlas("MaterialIcons", Join(materialCategory, "_outer"));
}

engine::Sprite* SpritesProvider::GetBoosterIcon(std::string_view minigameName, std::string_view boosterName)
{
    // The names are joined without a separator, unlike the activation buttons: "Run" and "Shield"
    // look up "RunShield" here but "Run_Shield" there.
    return GetFromAtlas("MaterialIcons", Join(minigameName, boosterName));
}

engine::Sprite* SpritesProvider::GetBoosterActvationButtonIcon(std::string_view minigameName, std::string_view boosterName)
{
    return GetFromAtlas("MinigameBoosters", Join(minigameName, "_", boosterName));
}

engine::Sprite* SpritesProvider::GetBoosterActvationButtonBackIcon(std::string_view minigameName, std::string_view boosterName)
{
    // The back icon is the activation button's sprite name plus a suffix, as in "Run_Shield_grey".
    return GetFromAtlas("MinigameBoosters", Join(minigameName, "_", boosterName) + "_grey");
}

engine::Sprite* SpritesProvider::GetMaterialIcon(std::string_view material) { return GetFromAtlas("MaterialIcons", material); }
engine::Sprite* SpritesProvider::GetUIIcon(std::string_view spriteName) { return GetFromAtlas("UI", spriteName); }
engine::Sprite* SpritesProvider::GetTutorialIcon(std::string_view spriteName) { return GetFromAtlas("Tutorial", spriteName); }

void SpritesProvider::AtlasPackDownloaded(const std::vector<engine::SpriteAtlas*>& atlases)
{
    auto& cache = Cache();
    for (engine::SpriteAtlas* atlas : atlases) {
        if (!atlas) continue;
        std::string name = atlas->Name();
        // Removes every "_low", wherever it stands, so "UI_low" and "UI" share the key "UI" and
        // callers need not know which variant is loaded.
        for (std::size_t at; (at = name.find("_low")) != std::string::npos;) name.erase(at, 4);
        // The first entry under a name stays, even an empty one left by an earlier failed
        // GetAtlas, so a pack has to be added before its atlases are first requested.
        if (cache.contains(name)) continue;
        Entry entry;
        entry.atlas = atlas;
        cache.emplace(std::move(name), std::move(entry));
    }
}
