#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <glm/gtc/constants.hpp>

#include <array>

namespace engine {

void Mesh::RecalculateBounds()
{
    MarkModified();
    if (vertices.empty()) {
        _bounds = {};
        return;
    }
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    _bounds.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals()
{
    MarkModified();
    normals.assign(vertices.size(), glm::vec3(0.f));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto a = static_cast<std::size_t>(triangles[i]), b = static_cast<std::size_t>(triangles[i + 1]),
                   c = static_cast<std::size_t>(triangles[i + 2]);
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        n = len > 0.f ? n / len : glm::vec3(0.f, 1.f, 0.f);
    }
}

void Mesh::Clear()
{
    MarkModified();
    vertices.clear();
    normals.clear();
    tangents.clear();
    colors32.clear();
    uv.clear();
    uv2.clear();
    uv3.clear();
    triangles.clear();
    _bounds = {};
}

namespace {

// Triangles are wound clockwise seen from the outside (the engine's front faces, left-handed).
void AddQuad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec3& n)
{
    // Indices are offset by the vertices already present, so faces can be added one after another
    // to the same mesh.
    const int base = m.VertexCount();
    for (const glm::vec3& p : {a, b, c, d}) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
    }
    m.uv.insert(m.uv.end(), {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}});
    m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Faces share no corners, which gives each its own flat normal and full texture square: 6 x 4 = 24
// vertices and 36 indices.
std::unique_ptr<Mesh> MakeCube()
{
    auto m = std::make_unique<Mesh>("Cube");
    const float h = 0.5f;
    // Each face: a (bottom-left), b (top-left), c (top-right), d (bottom-right) seen from outside.
    AddQuad(*m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});   // front (-z)
    AddQuad(*m, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});       // back (+z)
    AddQuad(*m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});   // left
    AddQuad(*m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});       // right
    AddQuad(*m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
    AddQuad(*m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});   // bottom
    m->RecalculateBounds();
    return m;
}

std::unique_ptr<Mesh> MakeQuad()
{
    auto m = std::make_unique<Mesh>("Quad");
    const float h = 0.5f;
    AddQuad(*m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, -1});
    m->RecalculateBounds();
    return m;
}

std::unique_ptr<Mesh> MakePlane()
{
    auto m = std::make_unique<Mesh>("Plane");
    const float h = 5.f;
    AddQuad(*m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
    m->RecalculateBounds();
    return m;
}

// `rings` is even: the capsule's cylinder opens at the middle ring.
std::unique_ptr<Mesh> MakeSphere(const char* name, float radius, float halfCylinder, int rings = 16, int segments = 24)
{
    auto m = std::make_unique<Mesh>(name);
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / rings;
        const float phi = v * glm::pi<float>();
        float y = -std::cos(phi) * radius;
        y += (r <= rings / 2 ? -halfCylinder : halfCylinder);
        const float ringRadius = std::sin(phi) * radius;
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / segments;
            const float theta = u * 2.f * glm::pi<float>();
            const glm::vec3 n(std::cos(theta) * std::sin(phi), -std::cos(phi), std::sin(theta) * std::sin(phi));
            m->vertices.push_back({std::cos(theta) * ringRadius, y, std::sin(theta) * ringRadius});
            m->normals.push_back(n);
            m->uv.push_back({u, v});
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = r * (segments + 1) + s, b = a + segments + 1;
            m->triangles.insert(m->triangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    m->RecalculateBounds();
    return m;
}

// Each segment adds a wall quad and a triangle for each cap, 10 vertices in all. Since h is half
// the height, the cylinder is 2 tall and 1 wide.
std::unique_ptr<Mesh> MakeCylinder()
{
    auto m = std::make_unique<Mesh>("Cylinder");
    const int segments = 24;
    const float r = 0.5f, h = 1.f;
    for (int s = 0; s < segments; ++s) {
        const float t0 = float(s) / segments * 2.f * glm::pi<float>(), t1 = float(s + 1) / segments * 2.f * glm::pi<float>();
        const glm::vec3 p0(std::cos(t0) * r, 0, std::sin(t0) * r), p1(std::cos(t1) * r, 0, std::sin(t1) * r);
        // The wall normal points along the middle of the segment, 7.5 degrees for the first, so
        // the sides are shaded as flat facets.
        const glm::vec3 n = glm::normalize(glm::vec3(std::cos((t0 + t1) / 2), 0, std::sin((t0 + t1) / 2)));
        AddQuad(*m, p0 + glm::vec3(0, -h, 0), p0 + glm::vec3(0, h, 0), p1 + glm::vec3(0, h, 0), p1 + glm::vec3(0, -h, 0), n);
        for (float y : {-h, h}) {
            const int base = m->VertexCount();
            const glm::vec3 cn(0, y > 0 ? 1.f : -1.f, 0);
            m->vertices.insert(m->vertices.end(), {glm::vec3(0, y, 0), p0 + glm::vec3(0, y, 0), p1 + glm::vec3(0, y, 0)});
            m->normals.insert(m->normals.end(), {cn, cn, cn});
            m->uv.insert(m->uv.end(), {{0.5f, 0.5f}, {0.f, 0.f}, {1.f, 0.f}});
            // Seen from outside, the two caps run round in opposite directions, so the top swaps
            // its last two indices to stay front-facing.
            if (y > 0)
                m->triangles.insert(m->triangles.end(), {base, base + 2, base + 1});
            else
                m->triangles.insert(m->triangles.end(), {base, base + 1, base + 2});
        }
    }
    m->RecalculateBounds();
    return m;
}

std::array<Mesh*, 6> g_primitives{};

// A round primitive's coarser versions, finest first: (rings, segments) and the largest radius in
// pixels at which the outline strays at most a pixel from the circle, r (1 - cos(pi / segments))
// <= 1: no more than the outline's own stair steps. The full sphere (16, 24) holds to 117 pixels.
struct Coarser {
    int rings, segments;
    float maxPixelRadius;
};
constexpr std::array<Coarser, 4> kCoarser{{{12, 16, 52.f}, {8, 12, 29.f}, {6, 8, 13.f}, {4, 6, 7.4f}}};
std::array<std::array<const Mesh*, kCoarser.size()>, 2> g_coarser{};

} // namespace

const Mesh& Mesh::DetailFor(const Mesh& mesh, float pixelsPerUnit)
{
    int round = -1;
    if (&mesh == g_primitives[static_cast<std::size_t>(PrimitiveType::Sphere)])
        round = 0;
    else if (&mesh == g_primitives[static_cast<std::size_t>(PrimitiveType::Capsule)])
        round = 1;
    // The round part of both is half a unit across its middle.
    const float radius = 0.5f * pixelsPerUnit;
    if (round < 0 || !(radius < kCoarser[0].maxPixelRadius)) return mesh;
    std::size_t level = 0;
    while (level + 1 < kCoarser.size() && radius < kCoarser[level + 1].maxPixelRadius) ++level;
    const Mesh*& coarse = g_coarser[static_cast<std::size_t>(round)][level];
    if (!coarse) {
        const Coarser& c = kCoarser[level];
        coarse = MakeSphere(mesh.Name().c_str(), 0.5f, round == 1 ? 0.5f : 0.f, c.rings, c.segments)
                     .release(); // for the run
    }
    return *coarse;
}

Mesh* Mesh::GetPrimitive(PrimitiveType type)
{
    std::array<Mesh*, 6>& meshes = g_primitives;
    const auto index = static_cast<std::size_t>(type);
    if (index >= meshes.size()) {
        Log::Error("Mesh::GetPrimitive: unknown primitive.");
        return nullptr;
    }
    if (!meshes[index]) {
        std::unique_ptr<Mesh> m;
        switch (type) {
        case PrimitiveType::Sphere: m = MakeSphere("Sphere", 0.5f, 0.f); break;
        case PrimitiveType::Capsule: m = MakeSphere("Capsule", 0.5f, 0.5f); break;
        case PrimitiveType::Cylinder: m = MakeCylinder(); break;
        case PrimitiveType::Cube: m = MakeCube(); break;
        case PrimitiveType::Plane: m = MakePlane(); break;
        case PrimitiveType::Quad: m = MakeQuad(); break;
        }
        meshes[index] = m.release(); // shared for the whole run
    }
    return meshes[index];
}

} // namespace engine
