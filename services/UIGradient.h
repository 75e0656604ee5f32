#pragma once
// A two-colour vertical gradient over a UI graphic: each vertex's colour is multiplied by the
// colour between bottomColor (the mesh's lowest point) and topColor (its highest).

#include "engine/render/Color.h"
#include "engine/ui/VertexHelper.h"

class UIGradient : public engine::BaseMeshEffect {
public:
    UIGradient() = default;
    UIGradient(const UIGradient& other) = default;

    engine::Color32 TopColor() const { return _topColor; }
    engine::Color32 BottomColor() const { return _bottomColor; }
    void SetTopColor(engine::Color32 color);
    void SetBottomColor(engine::Color32 color);

    void ModifyMesh(engine::VertexHelper& vh) override;

private:
    engine::Color32 _topColor{0, 0, 0, 255};
    engine::Color32 _bottomColor{255, 255, 255, 255};
};
