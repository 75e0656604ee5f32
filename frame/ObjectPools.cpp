#include "frame/ObjectPools.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "frame/DependancyContainer.h"

#include <algorithm>

// PoolableObject ---------------------------------------------------------------------------------

void PoolableObject::ReturnToPool()
{
    if (SimpleTemplatesPool* pool = run_.parentPool.Get()) pool->ReturnToPool(this);
}

// SimpleTemplatesPool ----------------------------------------------------------------------------

void SimpleTemplatesPool::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable*)
{
    run_.container = dynamic_cast<MinigameCommons::DependancyContainer*>(c);
}

PoolableObject* SimpleTemplatesPool::CreateObject(const glm::vec3& pos, bool setPos)
{
    if (run_.disposed) return nullptr;
    // Objects destroyed by their users while idle are skipped.
    while (!run_.pool.empty() && !run_.pool.front()) run_.pool.erase(run_.pool.begin());
    if (run_.pool.empty()) {
        PoolableObject* original = data.Template.Get();
        if (!original) return nullptr;
        MinigameCommons::DependancyContainer* scene = run_.container.Get();
        engine::GameObject* copy = scene ? scene->Instantiate(original->GetGameObject())
                                         : engine::Object::Instantiate(original->GetGameObject());
        PoolableObject* obj = copy ? copy->GetComponent<PoolableObject>() : nullptr;
        if (obj) obj->SetParentPool(this);
        return obj;
    }
    PoolableObject* obj = run_.pool.front().Get();
    if (setPos) obj->GetTransform()->SetPosition(pos);
    if (!obj->GetGameObject()->ActiveSelf()) obj->GetGameObject()->SetActive(true);
    run_.pool.erase(run_.pool.begin());
    return obj;
}

PoolableObject* SimpleTemplatesPool::SpawnObject()
{
    PoolableObject* obj = CreateObject();
    if (obj) obj->OnCreateFromPool();
    return obj;
}

PoolableObject* SimpleTemplatesPool::SpawnObject(const glm::vec3& pos, bool firstSetPosition)
{
    PoolableObject* obj = firstSetPosition ? CreateObject(pos, true) : CreateObject();
    if (!obj) return nullptr;
    if (!data.DoNotChangeParent) obj->GetTransform()->SetParent(GetTransform(), true);
    obj->GetTransform()->SetPosition(pos);
    obj->OnCreateFromPool();
    return obj;
}

void SimpleTemplatesPool::ReturnToPool(PoolableObject* obj)
{
    if (!obj) return;
    // Returned twice, it would be handed out twice.
    if (std::any_of(run_.pool.begin(), run_.pool.end(), [obj](const auto& idle) { return idle.Get() == obj; })) return;
    obj->OnReturnToPool();
    if (!data.ForceObjectsStayActive) obj->GetGameObject()->SetActive(false);
    run_.pool.emplace_back(obj);
    obj->GetTransform()->SetParent(GetTransform(), true);
}

void SimpleTemplatesPool::Clear()
{
    for (const auto& ref : run_.pool) {
        PoolableObject* obj = ref.Get();
        if (!obj) continue;
        if (MinigameCommons::DependancyContainer* scene = run_.container.Get())
            scene->DisposeObject(obj->GetGameObject());
        engine::Object::Destroy(obj->GetGameObject());
    }
    run_.pool.clear();
}

// PoolableEffect ---------------------------------------------------------------------------------

void PoolableEffect::Awake()
{
    run_.particleSystems.clear();
    float longest = 0.f;
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) {
        run_.particleSystems.emplace_back(ps);
        longest = std::max(longest, ps->Main().duration + ps->Main().startLifetime.max);
    }
    run_.destroyTime = data._forceDestroyTime > 0.f ? data._forceDestroyTime : longest;
}

void PoolableEffect::PlayEffect()
{
    for (const auto& ref : run_.particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) {
            if (ps->IsPlaying()) ps->Stop(false);
            ps->Clear(false);
            ps->Play(false);
        }
    run_.lifeLeft = run_.destroyTime;
    run_.returnPending = true;
}

void PoolableEffect::Update()
{
    if (!run_.returnPending) return;
    run_.lifeLeft -= engine::Time::DeltaTime();
    if (run_.lifeLeft > 0.f) return;
    run_.returnPending = false;
    if (EffectsPool* pool = run_.ownerPool.Get()) pool->ReturnToPool(this);
}

// EffectsPool ------------------------------------------------------------------------------------

std::vector<MinigameCommons::ServiceRef> EffectsPool::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<EffectsPool>(this)};
}

PoolableEffect* EffectsPool::CreateAndPlayEffect(PoolableEffect* effectTemplate, const glm::vec3& position,
                                                 std::optional<glm::quat> rotation)
{
    if (!effectTemplate) return nullptr;
    auto& idle = run_.effectsPool[effectTemplate];
    while (!idle.empty() && !idle.front()) idle.erase(idle.begin());
    PoolableEffect* instance = nullptr;
    if (idle.empty()) {
        instance = engine::Object::Instantiate(effectTemplate, GetTransform(), false);
        if (!instance) return nullptr;
        instance->GetTransform()->SetPosition(position);
        instance->GetTransform()->SetRotation(rotation.value_or(glm::quat(1.f, 0.f, 0.f, 0.f)));
        instance->SetTemplateReference(effectTemplate);
        instance->SetOwnerPool(this);
    } else {
        instance = idle.front().Get();
        idle.erase(idle.begin());
    }
    instance->CachedTransform()->SetPosition(position);
    instance->GetGameObject()->SetActive(true);
    instance->PlayEffect();
    return instance;
}

void EffectsPool::ReturnToPool(PoolableEffect* effectInstance)
{
    if (!effectInstance) return;
    auto it = run_.effectsPool.find(effectInstance->TemplateReference());
    if (it == run_.effectsPool.end()) return;
    if (std::any_of(it->second.begin(), it->second.end(),
                    [effectInstance](const auto& idle) { return idle.Get() == effectInstance; }))
        return;
    it->second.emplace_back(effectInstance);
    effectInstance->GetGameObject()->SetActive(false);
    effectInstance->GetTransform()->SetParent(GetTransform(), true);
}

std::size_t EffectsPool::IdleCount(const PoolableEffect* effectTemplate) const
{
    auto it = run_.effectsPool.find(effectTemplate);
    return it == run_.effectsPool.end() ? 0 : it->second.size();
}
