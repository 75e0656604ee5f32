/*
 * Turns a scene's JSON asset into layer names, collision switches and gravity, and applies them to
 * the engine. Lookups go through GetSettings, which parses an asset once and keeps the outcome,
 * failures included, in a map held by the engine context. LoadSettings pushes the cached values
 * into the global physics settings, while the name lookups only read them. The pointers handed out
 * belong to the cache, so they end with ClearCache or an engine reset.
 */
#include "frame/ScenePhysicsSettings.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSettings.h"

#include <nlohmann/json.hpp>

std::unique_ptr<LayerNames> LayerNames::FromJson(std::string_view text, std::string* error)
{
    auto fail = [error](std::string why) -> std::unique_ptr<LayerNames> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    // With exceptions off, malformed text comes back as a discarded value and takes the same path
    // as a non-object.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");

    // Each key is optional, and one left out keeps the struct's default. A bad value under a known
    // key drops the whole object, so half-read settings never get out.
    auto settings = std::make_unique<LayerNames>();
    if (auto it = doc.find("Names"); it != doc.end()) {
        if (!it->is_array()) return fail("\"Names\" is not an array");
        for (const auto& name : *it) {
            if (!name.is_string()) return fail("\"Names\" holds a value that is not a string");
            settings->Names.push_back(name.get<std::string>());
        }
    }
    if (auto it = doc.find("collisions"); it != doc.end()) {
        if (!it->is_array() || it->size() != settings->collisions.size())
            return fail("\"collisions\" must be an array of 1024 booleans");
        for (std::size_t i = 0; i < settings->collisions.size(); ++i) {
            if (!(*it)[i].is_boolean()) return fail("\"collisions\" holds a value that is not a boolean");
            settings->collisions[i] = (*it)[i].get<bool>();
        }
    }
    // Read after "collisions", so pairs add to that table and can only set more switches. The
    // entry [8, 10] sets elements 8 * 32 + 10 = 266 and 10 * 32 + 8 = 328.
    if (auto it = doc.find("ignoredPairs"); it != doc.end()) {
        if (!it->is_array()) return fail("\"ignoredPairs\" is not an array");
        for (const auto& pair : *it) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_number_integer() || !pair[1].is_number_integer())
                return fail("\"ignoredPairs\" entries must be [layer, layer]");
            const int a = pair[0].get<int>(), b = pair[1].get<int>();
            if (a < 0 || a > 31 || b < 0 || b > 31) return fail("\"ignoredPairs\" layers must be within 0..31");
            settings->collisions[std::size_t(a * 32 + b)] = true;
            settings->collisions[std::size_t(b * 32 + a)] = true;
        }
    }
    if (auto it = doc.find("gravity"); it != doc.end()) {
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number())
            return fail("\"gravity\" must be three numbers");
        settings->gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    return settings;
}

namespace {
// The settings read in this run; an engine reset drops them with the engine context.
struct SettingsCache {
    std::unordered_map<std::string, std::unique_ptr<LayerNames>> byScene;
};
} // namespace

std::unordered_map<std::string, std::unique_ptr<LayerNames>>& ScenePhysicsSettings::settingsByScene()
{
    return engine::EngineContext::Get<SettingsCache>().byScene;
}

void ScenePhysicsSettings::ClearCache()
{
    settingsByScene().clear();
}

const LayerNames* ScenePhysicsSettings::GetSettings(std::string_view sceneName)
{
    std::string resourceName = std::string(ResourcePrefix) + std::string(sceneName);
    auto& cache = settingsByScene();
    // A stored null is a hit too, so a broken asset is neither parsed nor logged again until the
    // cache is cleared.
    if (auto it = cache.find(resourceName); it != cache.end()) return it->second.get();

    std::unique_ptr<LayerNames> settings;
    if (auto text = engine::Resources::LoadText(resourceName)) {
        std::string error;
        settings = LayerNames::FromJson(*text, &error);
        if (!settings) engine::Log::Error(resourceName + ": " + error + "; the scene keeps the physics settings in force.");
    }
    // Taken before the move below; the object stays put on the heap, so the pointer survives a
    // rehash of the map.
    const LayerNames* result = settings.get();
    cache.emplace(std::move(resourceName), std::move(settings));
    return result;
}

void ScenePhysicsSettings::LoadSettings(std::string_view sceneName)
{
    const LayerNames* settings = GetSettings(sceneName);
    if (!settings) return;
    // False entries are written as well, so switches set by an earlier scene don't linger.
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            engine::PhysicsSettings::IgnoreLayerCollision(a, b, settings->collisions[std::size_t(a * 32 + b)]);
    engine::PhysicsSettings::SetGravity(settings->gravity);
}

int ScenePhysicsSettings::NameToLayer(std::string_view sceneName, std::string_view layerName)
{
    if (const LayerNames* settings = GetSettings(sceneName)) {
        for (std::size_t k = 0; k < settings->Names.size(); ++k)
            if (settings->Names[k] == layerName) return int(k) + 8;
    }
    return engine::Layers::NameToLayer(layerName);
}

std::string ScenePhysicsSettings::LayerToName(std::string_view sceneName, int layer)
{
    const LayerNames* settings = GetSettings(sceneName);
    // Unlike NameToLayer, this doesn't fall back on the engine's global layers: layers 0 to 7 give
    // an empty name.
    if (!settings || layer < 8) return {};
    const std::size_t k = std::size_t(layer - 8);
    return k < settings->Names.size() ? settings->Names[k] : std::string();
}

void ScenePhysicsSettings::ApplyToChildren(int layer, engine::Transform* transform)
{
    if (!transform) return;
    engine::GameObject* go = transform->GetGameObject();
    // The layer also marks what was visited: after a call with a non-zero layer, a second call on
    // the same root stops here and changes nothing.
    if (go->Layer() != 0) return;
    go->SetLayer(layer);
    for (int i = 0; i < transform->ChildCount(); ++i) ApplyToChildren(layer, transform->GetChild(i));
}
