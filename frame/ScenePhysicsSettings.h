#pragma once
// Per-scene physics: the layer names, the 32 x 32 collision switches and the gravity of a scene,
// read from its settings asset "TagManager_" + scene name and installed after the scene loads.

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class Transform;
}

// The settings asset of one scene (JSON: "Names", "collisions" or "ignoredPairs", "gravity").
struct LayerNames {
    // Element k names layer k + 8.
    std::vector<std::string> Names;
    // Element a * 32 + b is true when the collision between layers a and b is switched off.
    std::array<bool, 1024> collisions{};
    glm::vec3 gravity{0.f, -35.f, 0.f};

    // The asset from its JSON text; null (with the reason in `error`) when it cannot be read.
    // "collisions" lists all 1024 switches; "ignoredPairs" ([[a, b], ...]) is the short form and
    // switches both (a, b) and (b, a) off.
    static std::unique_ptr<LayerNames> FromJson(std::string_view text, std::string* error = nullptr);
};

class ScenePhysicsSettings {
public:
    static constexpr std::string_view ResourcePrefix = "TagManager_";

    // Installs the scene's collision switches (pair by pair, a outer and b inner) and gravity in
    // the physics settings; a scene without an asset changes nothing.
    static void LoadSettings(std::string_view sceneName);
    // The scene's asset, read on first use and cached for the run (a missing one as null).
    static const LayerNames* GetSettings(std::string_view sceneName);
    // k + 8 for the scene's first name k that matches, else the engine's global layer (or -1).
    static int NameToLayer(std::string_view sceneName, std::string_view layerName);
    // The name of a layer from 8 on that the scene's table covers; otherwise empty.
    static std::string LayerToName(std::string_view sceneName, int layer);
    // Puts an object and its descendants on `layer`, stopping at every object already on a layer
    // other than 0 (its descendants are left as they are).
    static void ApplyToChildren(int layer, engine::Transform* transform);

    // Forgets the cache (Engine::Reset does this too).
    static void ClearCache();

private:
    static std::unordered_map<std::string, std::unique_ptr<LayerNames>>& settingsByScene();
};
