/*
 * Maps layer numbers to names and back through one table held by the engine context, which starts
 * with the built-in names. Lookups answer an unknown name or number with -1 or an empty string,
 * while naming a layer out of range is logged and changes nothing.
 */
#include "engine/physics/Layers.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

#include <array>

namespace engine {

namespace {

void FillDefaults(std::array<std::string, Layers::kLayerCount>& names)
{
    // Clears the slots that have no built-in name, such as 3, so names set earlier do not survive
    // a reset.
    names.fill({});
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[6] = "wall";
}

// This run's layer names; an engine reset brings back the defaults with the engine context.
struct LayerNames {
    std::array<std::string, Layers::kLayerCount> names;
    LayerNames() { FillDefaults(names); }
};

std::array<std::string, Layers::kLayerCount>& Names()
{
    return EngineContext::Get<LayerNames>().names;
}

} // namespace

int Layers::NameToLayer(std::string_view name)
{
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer)
{
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return Names()[std::size_t(layer)];
}

void Layers::SetLayerName(int layer, std::string name)
{
    if (layer < 0 || layer >= kLayerCount) {
        Log::Error("Layers::SetLayerName: layer numbers must be within 0..31 (got " + std::to_string(layer) + ").");
        return;
    }
    Names()[std::size_t(layer)] = std::move(name);
}

void Layers::ResetToDefaults()
{
    FillDefaults(Names());
}

} // namespace engine
