/*
 * Maps asset paths to factories, builds each prefab or asset on its first Load, and hands out the
 * same object until it is unloaded or its path is registered again. The templated calls in the
 * header funnel into LoadPrefab and LoadAsset, which mark the entry as building, run its factory
 * and store the result in one shared state. Prefab templates sit in a separate scene, while other
 * assets are owned by their map entries and also listed in load order. Text takes another path:
 * LoadText reads from disk on each call and caches nothing.
 */
#include "engine/core/Resources.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#ifndef WNX_DEFAULT_ASSET_ROOT
#define WNX_DEFAULT_ASSET_ROOT "assets"
#endif

namespace engine {

using detail::CoreAccess;

namespace {

struct PrefabEntry {
    std::function<void(GameObject&)> factory;
    detail::Node built{nullptr, 0, 0};
    bool building = false;
};

struct AssetEntry {
    std::function<std::unique_ptr<Object>()> factory;
    std::unique_ptr<Object> built;
    bool building = false;
};

struct ResourceState {
    std::map<std::string, PrefabEntry, std::less<>> prefabs;
    std::map<std::string, AssetEntry, std::less<>> assets;
    // Does not own; each pointer belongs to a built in assets and has to leave this list before
    // that object is destroyed.
    std::vector<Object*> loadOrder; // built assets, oldest first
    std::filesystem::path root;
};

ResourceState& R()
{
    static auto* state = new ResourceState();
    return *state;
}

std::string LastSegment(std::string_view path)
{
    // For "ui/Shop" the slash is at 2 and substr(3) gives "Shop"; a path without a slash is
    // returned whole, and one that ends in a slash gives an empty name.
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

Scene* AssetScene()
{
    auto& assets = detail::State().assets;
    if (!assets) assets.reset(CoreAccess::NewScene("Assets", false));
    return assets.get();
}

void DestroyTemplate(PrefabEntry& entry)
{
    if (entry.built.object && entry.built.Live()) CoreAccess::DestroyNow(entry.built.object);
    entry.built = {nullptr, 0, 0};
}

bool EscapesRoot(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return true;
    // The test goes by whole path parts and does not touch the disk: "a..b/c" passes, while
    // "a/../b" is refused although it would stay inside the root.
    for (const auto& part : relative)
        if (part == "..") return true;
    return false;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

void Resources::RegisterPrefab(std::string path, std::function<void(GameObject& root)> factory)
{
    PrefabEntry& entry = R().prefabs[std::move(path)];
    // Registering a path again drops the old template, so the next Load builds with the new
    // factory.
    DestroyTemplate(entry);
    entry.factory = std::move(factory);
}

void Resources::RegisterAssetFactory(std::string path, std::function<std::unique_ptr<Object>()> factory)
{
    AssetEntry& entry = R().assets[std::move(path)];
    if (entry.built) {
        // The list entry goes first, since it is found by the pointer that reset() is about to
        // free.
        std::erase(R().loadOrder, entry.built.get());
        entry.built.reset();
    }
    entry.factory = std::move(factory);
}

bool Resources::IsRegistered(std::string_view path)
{
    return R().prefabs.find(path) != R().prefabs.end() || R().assets.find(path) != R().assets.end();
}

GameObject* Resources::LoadPrefab(std::string_view path)
{
    auto it = R().prefabs.find(path);
    if (it == R().prefabs.end()) return nullptr;
    PrefabEntry& entry = it->second;
    if (entry.built.object && entry.built.Live()) return entry.built.object;
    if (entry.building) {
        Log::Error("Resources: prefab '" + std::string(path) + "' loads itself while it is being built.");
        return nullptr;
    }
    entry.building = true;
    auto& core = detail::State();
    core.creationStack.push_back(AssetScene());
    CoreAccess::BeginBuild();
    GameObject* root = GameObject::Create(LastSegment(path));
    if (entry.factory) entry.factory(*root);
    CoreAccess::EndBuild();
    core.creationStack.pop_back();
    // The map may have changed while the factory ran.
    PrefabEntry& same = R().prefabs.find(path)->second;
    same.building = false;
    same.built = CoreAccess::NodeOf(root);
    return root;
}

Object* Resources::LoadAsset(std::string_view path)
{
    auto it = R().assets.find(path);
    if (it == R().assets.end()) return nullptr;
    AssetEntry& entry = it->second;
    if (entry.built) return entry.built.get();
    if (entry.building || !entry.factory) return nullptr;
    entry.building = true;
    std::unique_ptr<Object> asset = entry.factory();
    AssetEntry& same = R().assets.find(path)->second;
    same.building = false;
    // building is already cleared here, so a factory that returned null is tried again by the next
    // Load.
    if (!asset) return nullptr;
    if (asset->Name().empty()) asset->SetName(LastSegment(path));
    same.built = std::move(asset);
    // Recorded after the factory returns, so an asset loaded inside it comes earlier: if A's
    // factory loads B, the order is B, A, and UnloadAll destroys A first.
    R().loadOrder.push_back(same.built.get());
    return same.built.get();
}

Object* Resources::FindLoaded(bool (*matches)(Object*))
{
    for (Object* asset : R().loadOrder)
        if (matches(asset)) return asset;
    return nullptr;
}

std::optional<std::string> Resources::LoadText(std::string_view path)
{
    const std::filesystem::path relative(path);
    if (EscapesRoot(relative)) {
        Log::Warning("Resources::LoadText: refused path '" + std::string(path) + "'.");
        return std::nullopt;
    }
    const std::filesystem::path file = AssetRoot() / relative;
    if (auto text = ReadFile(file)) return text;
    // "data/items" is tried as named, then as items.json, items.csv and items.txt; += appends to
    // the file name without adding a separator.
    if (!relative.has_extension()) {
        for (const char* extension : {".json", ".csv", ".txt"}) {
            std::filesystem::path withExtension = file;
            withExtension += extension;
            if (auto text = ReadFile(withExtension)) return text;
        }
    }
    return std::nullopt;
}

const std::filesystem::path& Resources::AssetRoot()
{
    auto& root = R().root;
    // Resolved once and then kept, so later changes to the variable have no effect; setting an
    // empty root makes the next call resolve it again. An empty variable counts as unset.
    if (root.empty()) {
        const char* source = std::getenv("WNX_SOURCE_DIR");
        root = source && *source ? std::filesystem::path(source) / "assets"
                                 : std::filesystem::path(WNX_DEFAULT_ASSET_ROOT);
    }
    return root;
}

void Resources::SetAssetRoot(std::filesystem::path root)
{
    R().root = std::move(root);
}

void Resources::UnloadAll()
{
    for (auto& [path, entry] : R().prefabs) {
        // Forgotten before the scene is torn down, so no entry keeps pointing at a template that
        // goes with it.
        entry.built = {nullptr, 0, 0};
        entry.building = false;
    }
    if (auto& assets = detail::State().assets) {
        CoreAccess::TeardownScene(assets.get());
        assets.reset();
    }
    // Newest first, so an asset may refer to older ones while it goes.
    while (!R().loadOrder.empty()) {
        Object* asset = R().loadOrder.back();
        R().loadOrder.pop_back();
        for (auto& [path, entry] : R().assets)
            if (entry.built.get() == asset) entry.built.reset();
    }
    for (auto& [path, entry] : R().assets) entry.building = false;
}

} // namespace engine
