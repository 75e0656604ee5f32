#include "frame/CanvasExtension.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

void CanvasExtension::AddCanvas(engine::GameObject* obj, int sortingOrder, bool needRaycaster, std::string_view layer)
{
    if (!obj) return;
    auto* canvas = obj->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(sortingOrder);
    canvas->SetSortingLayerName(layer);
    if (needRaycaster) obj->AddComponent<engine::GraphicRaycaster>();
    ChangeParticleEffectsSorting(obj, sortingOrder);
}

void CanvasExtension::RemoveCanvas(engine::GameObject* obj)
{
    if (!obj) return;
    // Removed at once, not at the end of the frame: a point submitted later in the same frame
    // adds a new canvas, which must not meet the old one still standing.
    if (auto* raycaster = obj->GetComponent<engine::GraphicRaycaster>()) engine::Object::DestroyImmediate(raycaster);
    if (auto* canvas = obj->GetComponent<engine::Canvas>()) {
        ChangeParticleEffectsSorting(obj, -canvas->SortingOrder());
        engine::Object::DestroyImmediate(canvas);
    }
}

void CanvasExtension::ChangeParticleEffectsSorting(engine::GameObject* obj, int delta)
{
    if (!obj) return;
    std::vector<engine::ParticleSystemRenderer*> renderers;
    obj->GetComponentsInChildren(renderers, true);
    for (engine::ParticleSystemRenderer* r : renderers) r->sortingOrder += delta;
}
