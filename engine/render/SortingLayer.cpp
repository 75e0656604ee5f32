/*
 * Keeps layer names in one list shared by the whole process, where a name's index serves as both
 * its id and its place in the drawing order. Lookups scan the list from the front.
 */
#include "engine/render/SortingLayer.h"

namespace engine {

namespace {

std::vector<std::string>& Layers()
{
    // The id is the index, and layers are only ever appended, so id order is drawing order.
    static auto* layers = new std::vector<std::string>{"Default", "OnTopOfEverything"};
    return *layers;
}

} // namespace

int SortingLayer::NameToID(std::string_view name)
{
    const auto& layers = Layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return 0;
}

const std::string& SortingLayer::IDToName(int id)
{
    // Static because it is returned by reference; a reference to a real name holds only until Add
    // next appends.
    static const std::string empty;
    return IsValid(id) ? Layers()[static_cast<std::size_t>(id)] : empty;
}

int SortingLayer::GetLayerValueFromID(int id) { return IsValid(id) ? id : 0; }
int SortingLayer::GetLayerValueFromName(std::string_view name) { return NameToID(name); }
bool SortingLayer::IsValid(int id) { return id >= 0 && id < static_cast<int>(Layers().size()); }

int SortingLayer::Add(std::string name)
{
    auto& layers = Layers();
    // With the two starting layers, a new name gets id 2, and adding it again returns 2.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    layers.push_back(std::move(name));
    return static_cast<int>(layers.size()) - 1;
}

std::vector<std::string> SortingLayer::LayerNames() { return Layers(); }

} // namespace engine
