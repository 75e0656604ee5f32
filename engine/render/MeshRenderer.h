#pragma once
// Scene drawing components: Renderer (materials, sorting layer and order, property block),
// MeshFilter (which mesh) and MeshRenderer (draws its object's mesh), and Light (the directional
// light that shades 3D meshes). Enabled renderers and lights are listed for the back end.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Renderer : public Component {
public:
    Renderer() = default;
    // Written out: an instanced material is copied, and the copy's first slot points at its own.
    Renderer(const Renderer& other);

    void OnEnable() override;
    void OnDisable() override;

    // Enabled renderers on active objects, in the order they were enabled.
    static const std::vector<Renderer*>& AllRenderers();

    // The first shared material (null when none).
    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* material);
    const std::vector<Ref<Material>>& SharedMaterials() const { return _sharedMaterials; }
    void SetSharedMaterials(std::vector<Ref<Material>> materials) { _sharedMaterials = std::move(materials); }
    // A copy of the first shared material owned by this renderer (made on first use), so changes
    // affect this renderer only.
    Material* GetMaterial();

    int SortingLayerID() const { return _sortingLayerId; }
    void SetSortingLayerID(int id) { _sortingLayerId = id; }
    const std::string& SortingLayerName() const;
    void SetSortingLayerName(std::string_view name);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { _block = block; }
    const MaterialPropertyBlock& PropertyBlock() const { return _block; }

private:
    std::vector<Ref<Material>> _sharedMaterials;
    std::unique_ptr<Material> _instance;
    int _sortingLayerId = 0;
    int _sortingOrder = 0;
    MaterialPropertyBlock _block;
};

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) = default;

    Mesh* SharedMesh() const { return _sharedMesh.Get(); }
    void SetSharedMesh(Mesh* mesh) { _sharedMesh = mesh; }
    // A copy of the shared mesh owned by this filter (made on first use).
    Mesh* GetMesh();

private:
    Ref<Mesh> _sharedMesh;
    Fresh<std::unique_ptr<Mesh>> _instance;
};

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) = default;
};

enum class LightType { Directional, Point };

class Light : public Component {
public:
    Light() = default;
    Light(const Light& other) = default;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Light*>& AllLights();

    LightType Type() const { return _type; }
    void SetType(LightType type) { _type = type; }
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& c) { _color = c; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }

private:
    LightType _type = LightType::Directional;
    Color _color = Color::White();
    float _intensity = 1.f;
};

// A game object carrying a primitive mesh with a default material (as for quick test scenes).
GameObject* CreatePrimitive(PrimitiveType type, std::string name = "");
// A look: a primitive in its own colour (a material of its own, never the shared white one) placed
// under `parent` at a local position, scale and rotation. It carries no collider, so it can dress
// a physics object without changing what the physics sees.
GameObject* CreateLook(PrimitiveType type, std::string name, Transform* parent, const glm::vec3& localPosition,
                       const glm::vec3& localScale, const Color& color, const glm::quat& localRotation = glm::quat(1.f, 0.f, 0.f, 0.f));

} // namespace engine
