#pragma once
// Assets addressed by path: prefab templates built by registered factories (kept outside every
// scene, inactive, with no lifecycle calls), other registered assets (built once on first Load),
// and text files read from the asset folder.

#include "engine/core/Object.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Resources {
public:
    // `factory` fills the template's root (named after the path's last segment; it may rename it).
    static void RegisterPrefab(std::string path, std::function<void(GameObject& root)> factory);
    template <std::derived_from<Object> T>
    static void RegisterAsset(std::string path, std::function<std::unique_ptr<T>()> factory);
    static bool IsRegistered(std::string_view path);

    // GameObject: the template; a component type: that component of the template's root; another
    // Object type: the registered asset when it is a T. Null when missing.
    template <class T>
    static T* Load(std::string_view path);

    // The first loaded asset (not prefab) that is a T, in load order; null when none.
    template <class T>
    static T* FindFirstLoaded();

    // Text of `path` under the asset root; without an extension ".json", ".csv" and ".txt" are tried.
    // Paths that leave the root are refused. Nothing when missing.
    static std::optional<std::string> LoadText(std::string_view path);
    // Default: $WNX_SOURCE_DIR/assets, else the source tree's assets/ folder.
    static const std::filesystem::path& AssetRoot();
    static void SetAssetRoot(std::filesystem::path root);

    // Destroys the built templates and assets (registrations stay).
    static void UnloadAll();

private:
    static GameObject* LoadPrefab(std::string_view path);
    static Object* LoadAsset(std::string_view path);
    static void RegisterAssetFactory(std::string path, std::function<std::unique_ptr<Object>()> factory);
    static Object* FindLoaded(bool (*matches)(Object*));
};

template <std::derived_from<Object> T>
void Resources::RegisterAsset(std::string path, std::function<std::unique_ptr<T>()> factory)
{
    RegisterAssetFactory(std::move(path), [f = std::move(factory)]() -> std::unique_ptr<Object> { return f(); });
}

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* Resources::Load(std::string_view path)
{
    if constexpr (std::is_same_v<T, GameObject>) {
        return LoadPrefab(path);
    } else if constexpr (std::derived_from<T, Component>) {
        GameObject* root = LoadPrefab(path);
        return root ? root->GetComponent<T>() : nullptr;
    } else {
        return dynamic_cast<T*>(LoadAsset(path));
    }
}

template <class T>
T* Resources::FindFirstLoaded()
{
    return dynamic_cast<T*>(FindLoaded([](Object* o) { return dynamic_cast<T*>(o) != nullptr; }));
}

} // namespace engine
