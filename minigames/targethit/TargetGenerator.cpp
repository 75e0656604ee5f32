#include "minigames/targethit/TargetGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <string>

namespace TargetHit {

// Makes four bands of 2 * (n + 1) vertices that share none between them, so each band keeps its
// own normals and the edges look sharp. With 4 sides a band has 10 vertices, giving 40 vertices
// and 96 indices in all.
void Tube::BuildMesh(engine::Mesh& mesh, float prevRadius) const
{
    const int n = sidesAmount > 0 ? sidesAmount : 1;
    const float h = height, R = radius, r = prevRadius;
    const int band = 2 * (n + 1);
    mesh.Clear();
    mesh.vertices.resize(std::size_t(4 * band));
    mesh.normals.resize(mesh.vertices.size());
    mesh.uv.resize(mesh.vertices.size());
    constexpr float TwoPi = 6.28318530718f;
    // Runs to n inclusive: the last column lies on the first but carries texture coordinate 1
    // instead of 0, so the texture does not run backwards across the seam.
    for (int k = 0; k <= n; ++k) {
        const float theta = TwoPi * float(k) / float(n);
        const float c = std::cos(theta), s = std::sin(theta);
        const float f = float(k) / float(n);
        const int p = 2 * k;
        // Bands in order: bottom cap, top cap, outer wall, inner wall.
        const glm::vec3 positions[4][2] = {{{c * r, 0.f, s * r}, {c * R, 0.f, s * R}},
                                           {{c * r, h, s * r}, {c * R, h, s * R}},
                                           {{c * R, h, s * R}, {c * R, 0.f, s * R}},
                                           {{c * r, h, s * r}, {c * r, 0.f, s * r}}};
        const glm::vec3 normals[4] = {{0.f, -1.f, 0.f}, {0.f, 1.f, 0.f}, {c, 0.f, s}, {-c, 0.f, -s}};
        for (int b = 0; b < 4; ++b) {
            const bool cap = b < 2;
            for (int i = 0; i < 2; ++i) {
                // With 4 sides, band 2, column 3 and i = 1 give 2 * 10 + 6 + 1 = 27.
                const std::size_t v = std::size_t(b * band + p + i);
                mesh.vertices[v] = positions[b][i];
                mesh.normals[v] = normals[b];
                mesh.uv[v] = cap ? glm::vec2(float(i), f) : glm::vec2(f, float(i));
            }
        }
    }
    mesh.triangles.reserve(std::size_t(24 * n));
    for (int b = 0; b < 4; ++b) {
        // The bottom cap and the inner wall face the other way from the top cap and outer wall.
        const bool reversed = b == 0 || b == 3;
        for (int k = 0; k < n; ++k) {
            const int v = b * band + 2 * k;
            // v and v + 1 are this column's pair, v + 2 and v + 3 the next one's. Both orders
            // cover the same quad with opposite winding.
            const int tri[6] = {v + 3, v + 2, v, v + 1, v + 3, v};
            const int fwd[6] = {v, v + 2, v + 3, v, v + 3, v + 1};
            mesh.triangles.insert(mesh.triangles.end(), reversed ? tri : fwd, (reversed ? tri : fwd) + 6);
        }
    }
    mesh.RecalculateBounds();
}

engine::Mesh* Tube::RenderMesh(engine::GameObject* parent, float prevRadius, engine::Mesh& mesh) const
{
    auto* filter = parent->AddComponent<engine::MeshFilter>();
    auto* renderer = parent->AddComponent<engine::MeshRenderer>();
    if (engine::Material* m = material.Get()) {
        renderer->SetSharedMaterial(m);
        m->SetColor("_Color", color);
    } else {
        // Without a shared material the ring gets one of its own, so that its colour shows.
        renderer->GetMaterial()->SetColorValue(color);
    }
    BuildMesh(mesh, prevRadius);
    filter->SetSharedMesh(&mesh);
    return &mesh;
}

void TargetGenerator::GenerateMeshes()
{
    run_.meshes.clear();
    run_.tubeVisuals.clear();
    for (std::size_t i = 0; i < data.tubes.size(); ++i) {
        engine::GameObject* visual = engine::GameObject::Create("Tube" + std::to_string(i), data.visualsRoot.Get());
        visual->GetTransform()->SetLocalScale(glm::vec3(1.f));
        visual->GetTransform()->SetLocalPosition(data.ringsLocalPosition);
        const float prevRadius = i == 0 ? 0.f : data.tubes[i - 1].radius;
        run_.ownedMeshes.push_back(std::make_unique<engine::Mesh>("Tube" + std::to_string(i)));
        run_.meshes.push_back(data.tubes[i].RenderMesh(visual, prevRadius, *run_.ownedMeshes.back()));
        run_.tubeVisuals.push_back(visual);
    }
}

void TargetGenerator::GenerateHitZones()
{
    for (std::size_t i = 0; i < data.hitZones.size(); ++i) {
        if (i >= run_.tubeVisuals.size() || i >= run_.meshes.size()) {
            engine::Log::Warning("TargetGenerator: hit zone " + std::to_string(i) + " has no tube to wire");
            continue;
        }
        engine::GameObject* copy =
            engine::Object::Instantiate(data.hitZones[i].targetZoneController.Get(), glm::vec3(0.f),
                                        glm::quat(1.f, 0.f, 0.f, 0.f), data.collidersRoot.Get());
        if (!copy) continue;
        if (auto* zone = copy->GetComponentInChildren<TargetZoneController>(true)) {
            zone->data.renderPart = run_.tubeVisuals[i];
            zone->data.perfectSpawnPoint = run_.tubeVisuals[i]->GetTransform();
            zone->data.setting = data.hitZones[i].tubeColliderSettings;
        }
        if (auto* collider = copy->GetComponentInChildren<engine::MeshCollider>(true))
            collider->SetSharedMesh(run_.meshes[i]);
        if (auto* zone = copy->GetComponentInChildren<TargetZoneController>(true)) zone->MeasureRadius();
        copy->GetTransform()->SetLocalPosition(data.ringsLocalPosition);
        // Wired before it wakes: the zone takes its radius from the mesh.
        copy->SetActive(true);
    }
}

} // namespace TargetHit
