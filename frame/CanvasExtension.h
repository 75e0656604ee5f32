#pragma once
// Lifts a UI object above the rest of its canvas with a canvas of its own (and keeps its particle
// effects above it), and takes the lift away again.

#include <string_view>

namespace engine {
class GameObject;
}

class CanvasExtension {
public:
    static void AddCanvas(engine::GameObject* obj, int sortingOrder, bool needRaycaster, std::string_view layer);
    static void RemoveCanvas(engine::GameObject* obj);
    // Every particle renderer of the object and its children, inactive ones included.
    static void ChangeParticleEffectsSorting(engine::GameObject* obj, int delta);
};
