/*
 * Does no clipping itself: switching a mask on or off, or changing whether its graphic shows,
 * marks the UI hierarchy dirty through UISystem.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/UISystem.h"

namespace engine {

void Mask::OnEnable() { UISystem::MarkHierarchyDirty(); }
void Mask::OnDisable() { UISystem::MarkHierarchyDirty(); }

void Mask::SetShowMaskGraphic(bool show)
{
    if (_showMaskGraphic == show) return;
    _showMaskGraphic = show;
    UISystem::MarkHierarchyDirty();
}

void RectMask2D::OnEnable() { UISystem::MarkHierarchyDirty(); }
void RectMask2D::OnDisable() { UISystem::MarkHierarchyDirty(); }

} // namespace engine
