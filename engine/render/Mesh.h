#pragma once
// Triangle meshes for 3D drawing and mesh UI: positions, normals, colours, texture coordinates and
// triangle indices, with bounds; and the built-in primitives (cube, sphere, quad, plane, cylinder).

#include "engine/core/Object.h"
#include "engine/render/Color.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 center{0.f};
    glm::vec3 extents{0.f};

    glm::vec3 Size() const { return extents * 2.f; }
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    void SetMinMax(const glm::vec3& min, const glm::vec3& max)
    {
        center = (min + max) * 0.5f;
        extents = (max - min) * 0.5f;
    }
    void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    bool Contains(const glm::vec3& p) const
    {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh : public Object {
public:
    explicit Mesh(std::string name = "Mesh") : Object(std::move(name)) {}
    Mesh(const Mesh& other) = default;

    // A shared mesh of the primitive (1 unit across, centred; the plane is 10 x 10 in x-z).
    static Mesh* GetPrimitive(PrimitiveType type);
    // What a back end draws for `mesh` when one unit of the mesh's own size covers
    // `pixelsPerUnit` pixels on screen: the shared sphere and capsule have coarser versions whose
    // outline stays within a pixel of the round one at that size (a crowd of small heads need
    // not cost 768 triangles each); any other mesh, or a large one, is itself.
    static const Mesh& DetailFor(const Mesh& mesh, float pixelsPerUnit);

    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<Color32> colors32;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec2> uv2;
    std::vector<glm::vec2> uv3;
    std::vector<int> triangles;
    // Triangles seen from behind (wound the other way round on screen) are not drawn; off for
    // a mesh meant to be seen from both sides.
    bool cullBackFaces = true;

    int VertexCount() const { return static_cast<int>(vertices.size()); }
    const Bounds& GetBounds() const { return _bounds; }
    void SetBounds(const Bounds& b) { _bounds = b; }
    void RecalculateBounds();
    // Smooth normals: the normalised sum of the face normals around each vertex.
    void RecalculateNormals();
    void Clear();
    // Changes whenever the mesh is rebuilt (Recalculate..., Clear, MarkModified), so a back end
    // knows to upload it again; code that edits the lists in place calls one of them after.
    std::uint64_t Version() const { return _version; }
    void MarkModified() { ++_version; }

private:
    Bounds _bounds;
    std::uint64_t _version = 1;
};

} // namespace engine
