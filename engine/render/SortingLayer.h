#pragma once
// Named sorting layers that order canvases and renderers: a layer drawn later covers the earlier
// ones; within a layer the sorting order decides. "Default" (id 0) always exists; the project adds
// its own ("OnTopOfEverything" is registered after "Default" from the start).

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    // Id of the named layer, or 0 ("Default") when unknown.
    static int NameToID(std::string_view name);
    // "" for an unknown id.
    static const std::string& IDToName(int id);
    // Position in the drawing order (0 = drawn first); 0 for an unknown id.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name);
    static bool IsValid(int id);
    // Appends a layer drawn above all existing ones and returns its id (the existing id when the
    // name is taken).
    static int Add(std::string name);
    static std::vector<std::string> LayerNames();
};

} // namespace engine
