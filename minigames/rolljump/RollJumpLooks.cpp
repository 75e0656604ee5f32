#include "minigames/rolljump/RollJumpLooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace RollJumpGame {

namespace {

// Polar angles (from the point facing the camera, -z) of the rings seen from the front: the
// outline is the 90-degree ring; the 120-degree one keeps it round for the camera's sideways
// views of the puffs at the screen's edges.
constexpr std::array<float, 4> kRingDegrees{30.f, 60.f, 90.f, 120.f};

bool Inside(const Puff& puff, const glm::vec3& p)
{
    const glm::vec3 d = (p - puff.centre) / puff.radii;
    // A little short of the surface, so that a triangle that touches it stays.
    return glm::dot(d, d) < 0.98f;
}

} // namespace

int OutlineSegments(float pixelRadius)
{
    int segments = 8;
    while (segments < 256 && pixelRadius * (1.f - std::cos(glm::pi<float>() / float(segments))) > 0.5f) segments += 4;
    return segments;
}

std::array<Puff, 3> CloudPuffs(float size)
{
    const engine::Color white(1.f, 1.f, 1.f, 1.f);
    const engine::Color shade(0.88f, 0.92f, 0.97f, 1.f);
    // Half the sizes of the three spheres the cloud was first drawn from, at the same places.
    return {{{glm::vec3(0.f), glm::vec3(0.8f, 0.5f, 0.3f) * size, white},
             {{-0.8f * size, -0.15f * size, 0.05f}, glm::vec3(0.55f, 0.35f, 0.25f) * size, shade},
             {{0.85f * size, -0.1f * size, 0.05f}, glm::vec3(0.6f, 0.375f, 0.25f) * size, shade}}};
}

std::unique_ptr<engine::Mesh> PuffMesh(std::span<const Puff> puffs, float pixelsPerUnit)
{
    auto mesh = std::make_unique<engine::Mesh>("Puffs");
    for (std::size_t i = 0; i < puffs.size(); ++i) {
        const Puff& puff = puffs[i];
        const int segments = OutlineSegments(std::max({puff.radii.x, puff.radii.y, puff.radii.z}) * pixelsPerUnit);
        const engine::Color32 color(puff.color);
        const int first = mesh->VertexCount();
        // On the unit sphere: the direction, which the half-axes stretch into the point and
        // squeeze into the normal.
        auto add = [&](const glm::vec3& unit) {
            mesh->vertices.push_back(puff.centre + unit * puff.radii);
            mesh->normals.push_back(glm::normalize(unit / puff.radii));
            mesh->colors32.push_back(color);
        };
        add({0.f, 0.f, -1.f});
        for (float degrees : kRingDegrees) {
            const float polar = glm::radians(degrees);
            for (int s = 0; s < segments; ++s) {
                const float around = float(s) / float(segments) * glm::two_pi<float>();
                add({std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around), -std::cos(polar)});
            }
        }
        add({0.f, 0.f, 1.f});
        const int back = mesh->VertexCount() - 1;
        auto ring = [&](int r, int s) { return first + 1 + r * segments + (s % segments); };
        std::vector<int> triangles;
        // Wound clockwise seen from outside, as the engine's front faces are.
        for (int s = 0; s < segments; ++s) triangles.insert(triangles.end(), {first, ring(0, s + 1), ring(0, s)});
        for (int r = 0; r + 1 < int(kRingDegrees.size()); ++r)
            for (int s = 0; s < segments; ++s)
                triangles.insert(triangles.end(), {ring(r, s), ring(r + 1, s + 1), ring(r + 1, s), ring(r, s),
                                                   ring(r, s + 1), ring(r + 1, s + 1)});
        const int last = int(kRingDegrees.size()) - 1;
        for (int s = 0; s < segments; ++s) triangles.insert(triangles.end(), {back, ring(last, s), ring(last, s + 1)});
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            bool hidden = false;
            for (std::size_t j = 0; j < puffs.size() && !hidden; ++j) {
                if (j == i) continue;
                hidden = Inside(puffs[j], mesh->vertices[std::size_t(triangles[t])]) &&
                         Inside(puffs[j], mesh->vertices[std::size_t(triangles[t + 1])]) &&
                         Inside(puffs[j], mesh->vertices[std::size_t(triangles[t + 2])]);
            }
            if (!hidden)
                mesh->triangles.insert(mesh->triangles.end(), triangles.begin() + long(t),
                                       triangles.begin() + long(t) + 3);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

engine::GameObject* PuffLook(engine::Transform* parent, const std::string& name, std::span<const Puff> puffs,
                             float pixelsPerUnit)
{
    // Shared for the run, as the engine's primitives are: looks of the same puffs look alike.
    // Never destroyed, so that the meshes stay reachable to the end.
    static auto& meshes = *new std::map<std::vector<float>, engine::Mesh*>;
    std::vector<float> key{pixelsPerUnit};
    for (const Puff& p : puffs)
        key.insert(key.end(), {p.centre.x, p.centre.y, p.centre.z, p.radii.x, p.radii.y, p.radii.z, p.color.r,
                               p.color.g, p.color.b, p.color.a});
    engine::Mesh*& mesh = meshes[key];
    if (!mesh) mesh = PuffMesh(puffs, pixelsPerUnit).release();
    engine::GameObject* look = engine::CreateLook(engine::PrimitiveType::Sphere, name, parent, glm::vec3(0.f),
                                                  glm::vec3(1.f), engine::Color::White());
    look->GetComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    return look;
}

engine::GameObject* CloudLook(engine::Transform* parent, float size, float pixelsPerUnit)
{
    const auto puffs = CloudPuffs(size);
    return PuffLook(parent, "Cloud", puffs, pixelsPerUnit);
}

} // namespace RollJumpGame
