/*
 * Tints a mesh by height: ModifyMesh finds its lowest and highest vertex, then multiplies the
 * existing colours by a blend of the two stored colours.
 */
#include "engine/ui/UIGradient.h"

#include <algorithm>

namespace engine {

void UIGradient::SetTopColor(Color32 color)
{
    _topColor = color;
    SetGraphicDirty();
}

void UIGradient::SetBottomColor(Color32 color)
{
    _bottomColor = color;
    SetGraphicDirty();
}

void UIGradient::SetColors(Color32 top, Color32 bottom)
{
    _topColor = top;
    _bottomColor = bottom;
    SetGraphicDirty();
}

void UIGradient::ModifyMesh(VertexHelper& vh)
{
    // An empty mesh has no front() vertex to start the search from.
    if (!IsActive() || vh.CurrentVertCount() == 0) return;
    auto& vertices = vh.Vertices();
    float bottom = vertices.front().position.y, top = bottom;
    for (const UIVertex& v : vertices) {
        bottom = std::min(bottom, v.position.y);
        top = std::max(top, v.position.y);
    }
    const float height = top - bottom;
    const Color low(_bottomColor), high(_topColor);
    for (UIVertex& v : vertices) {
        // With heights from 10 to 30, a vertex at 15 gets t = 0.25; a flat mesh takes the top
        // colour instead of dividing by zero.
        const float t = height > 0.f ? (v.position.y - bottom) / height : 1.f;
        v.color = Color32(Color(v.color) * Color::Lerp(low, high, t));
    }
}

} // namespace engine
