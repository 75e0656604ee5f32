#pragma once
// Reads what a UI graphic's last geometry build produced.

#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>

#include <vector>

namespace wnx::test {

inline std::vector<glm::vec3> VertexPositions(const engine::Graphic& g)
{
    std::vector<glm::vec3> out;
    engine::UIVertex v;
    for (int i = 0; i < g.Mesh().CurrentVertCount(); ++i) {
        g.Mesh().PopulateUIVertex(v, i);
        out.push_back(v.position);
    }
    return out;
}

} // namespace wnx::test
