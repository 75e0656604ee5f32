#pragma once
// Pools that reuse scene objects instead of creating and destroying them: idle copies of one
// template, and particle effects per template that go back to their pool once they have played.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Subject.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "server/model/JsonValue.h"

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
    PoolableObject() = default;
    // A copy belongs to no pool until the pool that made it says so.
    PoolableObject(const PoolableObject& other) = default;

    // True when the object goes back to the pool, false when it is taken out.
    rx::Observable<bool> OnPoolStateChanged() const { return run_.onPoolStateChanged.AsObservable(); }
    void ReturnToPool();
    // The pool that made it (null for one made outside a pool, or whose pool is gone).
    SimpleTemplatesPool* ParentPool() const { return run_.parentPool.Get(); }
    void SetParentPool(SimpleTemplatesPool* pool) { run_.parentPool = pool; }

    virtual void OnReturnToPool() { run_.onPoolStateChanged.OnNext(true); }
    virtual void OnCreateFromPool() { run_.onPoolStateChanged.OnNext(false); }

private:
    struct Run {
        engine::Ref<SimpleTemplatesPool> parentPool;
        rx::Subject<bool> onPoolStateChanged;
    };
    engine::Fresh<Run> run_;
};

class SimpleTemplatesPool : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<PoolableObject> Template;
        bool ForceObjectsStayActive = false;
        bool DoNotChangeParent = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("forceObjectsStayActive", &Data::ForceObjectsStayActive),
                                   JsonMember("doNotChangeParent", &Data::DoNotChangeParent));
        }
    };
    Data data;

    SimpleTemplatesPool() = default;
    SimpleTemplatesPool(const SimpleTemplatesPool& other) = default;

    PoolableObject* SpawnObject();
    PoolableObject* SpawnObject(const glm::vec3& pos, bool firstSetPosition);
    PoolableObject* CreateObject() { return CreateObject(glm::vec3(0.f), false); }
    PoolableObject* CreateObject(const glm::vec3& pos, bool setPos);
    void ReturnToPool(PoolableObject* obj);
    bool HasObjects() const { return !run_.pool.empty(); }
    std::size_t IdleCount() const { return run_.pool.size(); }
    void Clear();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override
    {
        Clear();
        run_.disposed = true;
    }

private:
    struct Run {
        std::vector<engine::Ref<PoolableObject>> pool;
        // The scene's container goes at the start of the loading screen, before the scene: a pool
        // of a scene left makes nothing more, and reads the container null once it is destroyed.
        engine::Ref<MinigameCommons::DependancyContainer> container;
        bool disposed = false;
    };
    engine::Fresh<Run> run_;
};

class EffectsPool;

class PoolableEffect : public engine::Component {
public:
    struct Data {
        // At 0 or below, the longest life of its particle systems.
        float _forceDestroyTime = -1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("forceDestroyTime", &Data::_forceDestroyTime));
        }
    };
    Data data;

    PoolableEffect() = default;
    PoolableEffect(const PoolableEffect& other) = default;

    void Awake() override;
    // Counts the life down (game time), so that a played effect costs no allocation.
    void Update() override;
    void PlayEffect();
    void SetOwnerPool(EffectsPool* pool) { run_.ownerPool = pool; }
    engine::Transform* CachedTransform()
    {
        if (!run_.cachedTransform) run_.cachedTransform = GetTransform();
        return run_.cachedTransform.Get();
    }
    float DestroyTime() const { return run_.destroyTime; }
    bool IsReturnPending() const { return run_.returnPending; }
    // The template the pool made it from (null for one made outside a pool).
    PoolableEffect* TemplateReference() const { return run_.templateReference.Get(); }
    void SetTemplateReference(PoolableEffect* effectTemplate) { run_.templateReference = effectTemplate; }

private:
    struct Run {
        engine::Ref<PoolableEffect> templateReference;
        std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
        float destroyTime = 0.f;
        engine::Ref<engine::Transform> cachedTransform;
        engine::Ref<EffectsPool> ownerPool;
        float lifeLeft = 0.f;
        bool returnPending = false;
    };
    engine::Fresh<Run> run_;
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
    struct Run {
        std::unordered_map<const PoolableEffect*, std::vector<engine::Ref<PoolableEffect>>> effectsPool;
    };
    engine::Fresh<Run> run_;
};
