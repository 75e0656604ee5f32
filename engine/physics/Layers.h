#pragma once
// The engine's global table of layer names (layers 0..31), the fallback for scenes whose own
// settings do not name a layer.

#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kLayerCount = 32;

    // The first layer with that name, or -1.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed layer or one outside 0..31.
    static const std::string& LayerToName(int layer);
    // Layers outside 0..31 are refused (logged).
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names; Engine::Reset does this as well.
    static void ResetToDefaults();
};

} // namespace engine
