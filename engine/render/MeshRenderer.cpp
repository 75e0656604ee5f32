#include "engine/render/MeshRenderer.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

namespace {

// Live Renderers of this run; an engine reset drops the list with the context.
struct RenderersRegistry {
    std::vector<Renderer*> items;
};

std::vector<Renderer*>& Renderers()
{
    return EngineContext::Get<RenderersRegistry>().items;
}

// Live Lights of this run; an engine reset drops the list with the context.
struct LightsRegistry {
    std::vector<Light*> items;
};

std::vector<Light*>& Lights()
{
    return EngineContext::Get<LightsRegistry>().items;
}

Material* DefaultMaterial()
{
    static auto* material = new Material("Standard", "Default-Material");
    return material;
}

} // namespace

// The owned material is cloned, since the slot copied from the other renderer would still point at
// that renderer's instance, whose lifetime is tied to it.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      _sharedMaterials(other._sharedMaterials),
      _sortingLayerId(other._sortingLayerId),
      _sortingOrder(other._sortingOrder),
      _block(other._block)
{
    if (other._instance) _instance = std::make_unique<Material>(*other._instance);
    if (_instance && !_sharedMaterials.empty()) _sharedMaterials[0] = _instance.get();
}

void Renderer::OnEnable() { Renderers().push_back(this); }
void Renderer::OnDisable() { std::erase(Renderers(), this); }
const std::vector<Renderer*>& Renderer::AllRenderers() { return Renderers(); }

Material* Renderer::SharedMaterial() const
{
    return _sharedMaterials.empty() ? nullptr : _sharedMaterials[0].Get();
}

void Renderer::SetSharedMaterial(Material* material)
{
    if (_sharedMaterials.empty())
        _sharedMaterials.emplace_back(material);
    else
        _sharedMaterials[0] = material;
}

// Reuses the owned copy only while the first slot still points at it. Once SetSharedMaterial has
// put another material there, the next call clones that one and destroys the old copy, so pointers
// kept from earlier calls go stale.
Material* Renderer::GetMaterial()
{
    Material* shared = SharedMaterial();
    if (_instance && shared == _instance.get()) return shared;
    _instance = std::make_unique<Material>(shared ? *shared : Material("Standard"));
    _instance->SetName((shared ? shared->Name() : std::string("Default-Material")) + " (Instance)");
    SetSharedMaterial(_instance.get());
    return _instance.get();
}

const std::string& Renderer::SortingLayerName() const { return SortingLayer::IDToName(_sortingLayerId); }
void Renderer::SetSortingLayerName(std::string_view name) { _sortingLayerId = SortingLayer::NameToID(name); }

Mesh* MeshFilter::GetMesh()
{
    Mesh* shared = _sharedMesh.Get();
    if (_instance && shared == _instance.get()) return shared;
    // With no shared mesh the filter gets an empty one, so callers never receive null.
    _instance = shared ? std::make_unique<Mesh>(*shared) : std::make_unique<Mesh>();
    _sharedMesh = _instance.get();
    return _instance.get();
}

void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }
const std::vector<Light*>& Light::AllLights() { return Lights(); }

GameObject* CreatePrimitive(PrimitiveType type, std::string name)
{
    Mesh* mesh = Mesh::GetPrimitive(type);
    // An empty name falls back to the mesh's name.
    GameObject* go = GameObject::Create(name.empty() ? (mesh ? mesh->Name() : std::string("Primitive")) : std::move(name));
    go->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(DefaultMaterial());
    return go;
}

GameObject* CreateLook(PrimitiveType type, std::string name, Transform* parent, const glm::vec3& localPosition,
                       const glm::vec3& localScale, const Color& color, const glm::quat& localRotation)
{
    GameObject* go = CreatePrimitive(type, std::move(name));
    Transform* t = go->GetTransform();
    if (parent) t->SetParent(parent, false);
    t->SetLocalPosition(localPosition);
    t->SetLocalRotation(localRotation);
    t->SetLocalScale(localScale);
    if (auto* renderer = go->GetComponent<MeshRenderer>()) renderer->GetMaterial()->SetColorValue(color);
    return go;
}

} // namespace engine
