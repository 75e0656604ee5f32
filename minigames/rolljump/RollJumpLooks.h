#pragma once
// RollJump's clouds and hills as meshes of their own: the game's camera looks along +z and never
// turns, so a cloud is drawn fine on the side it is seen from and coarse behind, in one draw.

#include "engine/render/Color.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <span>
#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace RollJumpGame {

// An ellipsoid of a cloud (or a hill): its centre and half-axes in the mesh's space, and colour.
struct Puff {
    glm::vec3 centre{0.f};
    glm::vec3 radii{0.5f};
    engine::Color color = engine::Color::White();
};

// The segments round a puff's outline that keep it within half a pixel of the ellipse when its
// widest half-axis is `pixelRadius` pixels (so within a pixel on a screen twice as large): the
// outline strays r (1 - cos(pi / segments)). A multiple of 4, at least 8.
int OutlineSegments(float pixelRadius);

// One mesh of the puffs, for a view along +z. Each puff's rings go round the line of sight:
// OutlineSegments of its size at `pixelsPerUnit` round the outline, bands every 30 degrees from
// the point facing the camera to 120 degrees, then one fan closing it behind. Triangles lying
// wholly inside another puff are left out: they can never be seen. Smooth normals of the
// ellipsoids; each puff's colour in the vertex colours.
std::unique_ptr<engine::Mesh> PuffMesh(std::span<const Puff> puffs, float pixelsPerUnit);

// An object named `name` under `parent` drawing PuffMesh(puffs, pixelsPerUnit), where one unit
// covers about `pixelsPerUnit` pixels on a 540 x 960 screen; the mesh is shared for the run by
// every look of the same puffs and detail.
engine::GameObject* PuffLook(engine::Transform* parent, const std::string& name, std::span<const Puff> puffs,
                             float pixelsPerUnit);

// The three puffs of a cloud `size` units across its middle puff's height.
std::array<Puff, 3> CloudPuffs(float size);

// A cloud: a PuffLook named "Cloud" of CloudPuffs(size).
engine::GameObject* CloudLook(engine::Transform* parent, float size, float pixelsPerUnit);

} // namespace RollJumpGame
