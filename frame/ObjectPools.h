#pragma once
// Pools that reuse scene objects instead of creating and destroying them: idle copies of one
// template, and particle effects per template that go back to their pool once they have played.

#include "engine/core/Object.h"
#include "engine/rx/Subject.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class ParticleSystem;
}
namespace MinigameCommons {
class DependancyContainer;
}

class SimpleTemplatesPool;

class PoolableObject : public ExtendedComponent {
public:
    engine::Ref<SimpleTemplatesPool> ParentPool;

    PoolableObject() = default;
    // A copy belongs to no pool until the pool that made it says so.
    PoolableObject(const PoolableObject& other) : ExtendedComponent(other) {}

    // True when the object goes back to the pool, false when it is taken out.
    rx::Observable<bool> OnPoolStateChanged() const { return onPoolStateChanged.AsObservable(); }
    void ReturnToPool();

    virtual void OnReturnToPool() { onPoolStateChanged.OnNext(true); }
    virtual void OnCreateFromPool() { onPoolStateChanged.OnNext(false); }

protected:
    rx::Subject<bool> onPoolStateChanged;
};

class SimpleTemplatesPool : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    engine::Ref<PoolableObject> Template;
    bool ForceObjectsStayActive = false;
    bool DoNotChangeParent = false;

    SimpleTemplatesPool() = default;
    SimpleTemplatesPool(const SimpleTemplatesPool& other)
        : ExtendedComponent(other), MinigameCommons::IDependency(), Template(other.Template),
          ForceObjectsStayActive(other.ForceObjectsStayActive), DoNotChangeParent(other.DoNotChangeParent)
    {
    }

    PoolableObject* SpawnObject();
    PoolableObject* SpawnObject(const glm::vec3& pos, bool firstSetPosition);
    PoolableObject* CreateObject() { return CreateObject(glm::vec3(0.f), false); }
    PoolableObject* CreateObject(const glm::vec3& pos, bool setPos);
    void ReturnToPool(PoolableObject* obj);
    bool HasObjects() const { return !pool.empty(); }
    std::size_t IdleCount() const { return pool.size(); }
    void Clear();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { Clear(); }

private:
    std::vector<engine::Ref<PoolableObject>> pool;
    MinigameCommons::DependancyContainer* container = nullptr;
};

class EffectsPool;

class PoolableEffect : public engine::Component {
public:
    float _forceDestroyTime = -1.f;
    engine::Ref<PoolableEffect> TemplateReference;

    PoolableEffect() = default;
    PoolableEffect(const PoolableEffect& other) : engine::Component(other), _forceDestroyTime(other._forceDestroyTime) {}

    void Awake() override;
    // Counts the life down (game time), so that a played effect costs no allocation.
    void Update() override;
    void PlayEffect();
    void SetOwnerPool(EffectsPool* pool) { _ownerPool = pool; }
    engine::Transform* CachedTransform()
    {
        if (!_cachedTransform) _cachedTransform = GetTransform();
        return _cachedTransform.Get();
    }
    float DestroyTime() const { return _destroyTime; }
    bool IsReturnPending() const { return _returnPending; }

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
    float _destroyTime = 0.f;
    engine::Ref<engine::Transform> _cachedTransform;
    engine::Ref<EffectsPool> _ownerPool;
    float _lifeLeft = 0.f;
    bool _returnPending = false;
};

class EffectsPool : public engine::Component, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    EffectsPool() = default;
    EffectsPool(const EffectsPool& other) : engine::Component(other) {}

    // Null for a null template.
    PoolableEffect* CreateAndPlayEffect(PoolableEffect* effectTemplate, const glm::vec3& position,
                                        std::optional<glm::quat> rotation = std::nullopt);
    void ReturnToPool(PoolableEffect* effectInstance);
    std::size_t IdleCount(const PoolableEffect* effectTemplate) const;

    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    std::unordered_map<const PoolableEffect*, std::vector<engine::Ref<PoolableEffect>>> _effectsPool;
};
