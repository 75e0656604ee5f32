/*
 * Tints a mesh by vertex height, after the setters store a colour and mark the graphic dirty.
 */
#include "services/UIGradient.h"

#include <algorithm>

void UIGradient::SetTopColor(engine::Color32 color)
{
    _topColor = color;
    SetGraphicDirty();
}

void UIGradient::SetBottomColor(engine::Color32 color)
{
    _bottomColor = color;
    SetGraphicDirty();
}

void UIGradient::ModifyMesh(engine::VertexHelper& vh)
{
    if (!IsActive() || vh.CurrentVertCount() == 0) return;
    auto& vertices = vh.Vertices();
    float bottom = vertices.front().position.y, top = bottom;
    for (const engine::UIVertex& v : vertices) {
        bottom = std::min(bottom, v.position.y);
        top = std::max(top, v.position.y);
    }
    const float height = top - bottom;
    const engine::Color low(_bottomColor), high(_topColor);
    for (engine::UIVertex& v : vertices) {
        // A flat mesh has no height to divide by and takes the top colour; y 25 between 0 and 100
        // gives t 0.25.
        const float t = height > 0.f ? (v.position.y - bottom) / height : 1.f;
        v.color = engine::Color32(engine::Color(v.color) * engine::Color::Lerp(low, high, t));
    }
}
