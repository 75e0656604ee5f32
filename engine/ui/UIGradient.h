#pragma once
// A two-colour vertical gradient over a UI graphic: each vertex's colour is multiplied by the
// colour between bottomColor (the mesh's lowest point) and topColor (its highest).

#include "engine/render/Color.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class UIGradient : public BaseMeshEffect {
public:
    UIGradient() = default;
    UIGradient(const UIGradient& other) = default;

    Color32 TopColor() const { return _topColor; }
    Color32 BottomColor() const { return _bottomColor; }
    void SetTopColor(Color32 color);
    void SetBottomColor(Color32 color);
    void SetColors(Color32 top, Color32 bottom);

    void ModifyMesh(VertexHelper& vh) override;

private:
    Color32 _topColor{0, 0, 0, 255};
    Color32 _bottomColor{255, 255, 255, 255};
};

} // namespace engine
