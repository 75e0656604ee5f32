#pragma once
// Pools that reuse scene objects instead of creating and destroying them: idle copies of one
// template, and particle effects per template that go back to their pool once they have played.

#include "engine/core/Fresh.h"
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
    engine::Fresh<engine::Ref<SimpleTemplatesPool>> ParentPool;

    PoolableObject() = default;
    // A copy belongs to no pool until the pool that made it says so.
    PoolableObject(const PoolableObject& other) = default;

    // True when the object goes back to the pool, false when it is taken out.
    rx::Observable<bool> OnPoolStateChanged() const { return onPoolStateChanged.AsObservable(); }
    void ReturnToPool();

    virtual void OnReturnToPool() { onPoolStateChanged.OnNext(true); }
    virtual void OnCreateFromPool() { onPoolStateChanged.OnNext(false); }

protected:
    engine::Fresh<rx::Subject<bool>> onPoolStateChanged;
};

class SimpleTemplatesPool : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    engine::Ref<PoolableObject> Template;
    bool ForceObjectsStayActive = false;
    bool DoNotChangeParent = false;

    SimpleTemplatesPool() = default;
    SimpleTemplatesPool(const SimpleTemplatesPool& other) = default;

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
    void Dispose() override
    {
        Clear();
        _disposed = true;
    }

private:
    engine::Fresh<std::vector<engine::Ref<PoolableObject>>> pool;
    // The scene's container goes at the start of the loading screen, before the scene: a pool of a
    // scene left makes nothing more, and reads the container null once it is destroyed.
    engine::Fresh<engine::Ref<MinigameCommons::DependancyContainer>> container;
    engine::Fresh<bool> _disposed;
};

class EffectsPool;

class PoolableEffect : public engine::Component {
public:
    float _forceDestroyTime = -1.f;
    engine::Fresh<engine::Ref<PoolableEffect>> TemplateReference;

    PoolableEffect() = default;
    PoolableEffect(const PoolableEffect& other) = default;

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
    engine::Fresh<std::vector<engine::Ref<engine::ParticleSystem>>> _particleSystems;
    engine::Fresh<float> _destroyTime;
    engine::Fresh<engine::Ref<engine::Transform>> _cachedTransform;
    engine::Fresh<engine::Ref<EffectsPool>> _ownerPool;
    engine::Fresh<float> _lifeLeft;
    engine::Fresh<bool> _returnPending;
};

class EffectsPool : public engine::Component, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    EffectsPool() = default;
    EffectsPool(const EffectsPool& other) = default;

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
    engine::Fresh<std::unordered_map<const PoolableEffect*, std::vector<engine::Ref<PoolableEffect>>>> _effectsPool;
};
