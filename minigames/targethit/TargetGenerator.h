#pragma once
// The umbrella's ring parts as concentric flat tubes: one procedural mesh and visual per ring,
// innermost first, and one zone object per ring whose trigger is that mesh. The scene builder
// runs it once while it builds the scene; nothing calls it during play.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "minigames/targethit/TargetModel.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace TargetHit {

// One ring's shape.
struct Tube {
    float height = 0.2f;
    int sidesAmount = 24;
    float radius = 1.f;
    engine::Ref<engine::Material> material;
    engine::Color color = engine::Color::White();

    float Radius() const { return radius; }
    // Fills `mesh` with the ring from prevRadius out to radius: bottom and top caps, outer and
    // inner walls, each a band of (sidesAmount + 1) vertex pairs whose last pair repeats the
    // first at texture coordinate 1.
    void BuildMesh(engine::Mesh& mesh, float prevRadius) const;
    // Gives `parent` a renderer of `mesh` (built here) in this tube's material and colour.
    engine::Mesh* RenderMesh(engine::GameObject* parent, float prevRadius, engine::Mesh& mesh) const;
};

// One ring's zone: its settings and the template of its zone object.
struct TubeCollider {
    TubeColliderSettings tubeColliderSettings;
    engine::Ref<engine::GameObject> targetZoneController;
};

class TargetGenerator : public engine::Component {
public:
    // It owns the meshes it builds.
    static constexpr bool CopyStartsFresh = true;
    TargetGenerator() = default;
    TargetGenerator(const TargetGenerator&) = delete;

    struct Data {
        engine::Ref<engine::Transform> visualsRoot;
        engine::Ref<engine::Transform> collidersRoot;
        glm::vec3 ringsLocalPosition{0.f};
        std::vector<Tube> tubes;
        std::vector<TubeCollider> hitZones;

        // The tubes carry materials and the zones templates: the builder sets them.
        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("ringsLocalPosition", &Data::ringsLocalPosition));
        }
    };
    Data data;

    void GenerateMeshes();
    // Needs GenerateMeshes' lists; zones past the last tube are skipped (logged).
    void GenerateHitZones();

    // One per tube, innermost first, as GenerateMeshes built them.
    const std::vector<engine::Mesh*>& Meshes() const { return run_.meshes; }
    const std::vector<engine::Ref<engine::GameObject>>& TubeVisuals() const { return run_.tubeVisuals; }

private:
    struct Run {
        std::vector<engine::Mesh*> meshes;
        std::vector<engine::Ref<engine::GameObject>> tubeVisuals;
        std::vector<std::unique_ptr<engine::Mesh>> ownedMeshes;
    };
    engine::Fresh<Run> run_;
};

} // namespace TargetHit
