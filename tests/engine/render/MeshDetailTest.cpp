// The coarser versions of the round primitives a back end draws when they are small on screen.

#include "engine/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine::test {
namespace {

// The largest distance, in pixels, between the circle of the mesh's middle and the polygon its
// vertices make there, at `pixelsPerUnit`.
float OutlineError(const Mesh& mesh, float pixelsPerUnit)
{
    float largest = 0.f;
    for (const glm::vec3& v : mesh.vertices) largest = std::max(largest, std::hypot(v.x, v.z));
    int segments = 0;
    for (const glm::vec3& v : mesh.vertices)
        if (std::abs(v.y - mesh.vertices[mesh.vertices.size() / 2].y) < 1e-5f) ++segments;
    segments -= 1; // the seam repeats the first vertex of the ring
    return largest * pixelsPerUnit * (1.f - std::cos(glm::pi<float>() / float(segments)));
}

TEST(MeshDetailTest, SmallRoundPrimitivesHaveCoarserVersionsWithinAPixel)
{
    for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Capsule}) {
        const Mesh& full = *Mesh::GetPrimitive(type);
        SCOPED_TRACE(full.Name());
        std::size_t previous = full.triangles.size();
        for (float pixelsPerUnit : {200.f, 100.f, 50.f, 20.f, 10.f, 4.f, 1.f}) {
            SCOPED_TRACE(pixelsPerUnit);
            const Mesh& drawn = Mesh::DetailFor(full, pixelsPerUnit);
            EXPECT_LE(OutlineError(drawn, pixelsPerUnit), 1.f);
            EXPECT_LE(drawn.triangles.size(), previous) << "smaller on screen never costs more";
            previous = drawn.triangles.size();
            // The same shape: the capsule keeps its length, both their width.
            EXPECT_NEAR(drawn.GetBounds().extents.x, full.GetBounds().extents.x, 1e-4f);
            EXPECT_NEAR(drawn.GetBounds().extents.y, full.GetBounds().extents.y, 1e-4f);
            EXPECT_EQ(drawn.Name(), full.Name());
        }
        EXPECT_EQ(&Mesh::DetailFor(full, 200.f), &full);
        EXPECT_LT(Mesh::DetailFor(full, 1.f).triangles.size(), full.triangles.size() / 10);
    }
}

TEST(MeshDetailTest, AnyOtherMeshIsDrawnAsItIs)
{
    // A copy of the sphere may have been reshaped: only the shared primitive has versions.
    const Mesh copy(*Mesh::GetPrimitive(PrimitiveType::Sphere));
    EXPECT_EQ(&Mesh::DetailFor(copy, 1.f), &copy);
    const Mesh& cube = *Mesh::GetPrimitive(PrimitiveType::Cube);
    EXPECT_EQ(&Mesh::DetailFor(cube, 1.f), &cube);
    const Mesh& sphere = *Mesh::GetPrimitive(PrimitiveType::Sphere);
    EXPECT_EQ(&Mesh::DetailFor(sphere, 0.f), &Mesh::DetailFor(sphere, 1.f));
}

} // namespace
} // namespace engine::test
