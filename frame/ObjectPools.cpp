/*
 * Both pools keep idle objects in a list, take from its front and append to its back, so the one
 * idle longest is reused first, and a new copy is made only when no live idle one is left. A copy
 * remembers its pool, which is how PoolableObject::ReturnToPool and the countdown in
 * PoolableEffect::Update find the way back. SimpleTemplatesPool waits for its user to hand an
 * object back; EffectsPool keeps one list per template, and its effects come back by themselves
 * once their life runs out. Objects in use appear in no list.
 */
#include "frame/ObjectPools.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "frame/DependancyContainer.h"

#include <algorithm>

// PoolableObject ---------------------------------------------------------------------------------

void PoolableObject::ReturnToPool()
{
    if (SimpleTemplatesPool* pool = ParentPool.Get()) pool->ReturnToPool(this);
}

// SimpleTemplatesPool ----------------------------------------------------------------------------

void SimpleTemplatesPool::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable*)
{
    // Another kind of container leaves this null, and CreateObject then instantiates through the
    // engine directly.
    container = dynamic_cast<MinigameCommons::DependancyContainer*>(c);
}

// Hands out an object without calling OnCreateFromPool; the SpawnObject overloads add that call.
// Returns null once the pool is disposed, or when a copy is needed and the template is gone.
PoolableObject* SimpleTemplatesPool::CreateObject(const glm::vec3& pos, bool setPos)
{
    if (_disposed) return nullptr;
    // Objects destroyed by their users while idle are skipped.
    while (!pool.empty() && !pool.front()) pool.erase(pool.begin());
    if (pool.empty()) {
        PoolableObject* original = Template.Get();
        if (!original) return nullptr;
        MinigameCommons::DependancyContainer* scene = container.Get();
        engine::GameObject* copy = scene ? scene->Instantiate(original->GetGameObject())
                                         : engine::Object::Instantiate(original->GetGameObject());
        PoolableObject* obj = copy ? copy->GetComponent<PoolableObject>() : nullptr;
        // Without this link the copy's own ReturnToPool would do nothing.
        if (obj) obj->ParentPool = this;
        return obj;
    }
    PoolableObject* obj = pool.front().Get();
    // Placed before activation, so that the object doesn't become active at the spot where it was
    // last used.
    if (setPos) obj->GetTransform()->SetPosition(pos);
    if (!obj->GetGameObject()->ActiveSelf()) obj->GetGameObject()->SetActive(true);
    pool.erase(pool.begin());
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
    // The parent is changed before the position is set, so the final position is the requested one
    // whatever the reparenting did. Subscribers told by OnCreateFromPool then see the object in
    // place.
    if (!DoNotChangeParent) obj->GetTransform()->SetParent(GetTransform(), true);
    obj->GetTransform()->SetPosition(pos);
    obj->OnCreateFromPool();
    return obj;
}

void SimpleTemplatesPool::ReturnToPool(PoolableObject* obj)
{
    if (!obj) return;
    // Returned twice, it would be handed out twice.
    if (std::any_of(pool.begin(), pool.end(), [obj](const auto& idle) { return idle.Get() == obj; })) return;
    // Runs while the object is still active and not yet listed as idle.
    obj->OnReturnToPool();
    if (!ForceObjectsStayActive) obj->GetGameObject()->SetActive(false);
    pool.emplace_back(obj);
    obj->GetTransform()->SetParent(GetTransform(), true);
}

// Destroys the idle objects only; those handed out stay alive. The scene's container, if it still
// exists, is told to dispose each object before it is destroyed.
void SimpleTemplatesPool::Clear()
{
    for (const auto& ref : pool) {
        PoolableObject* obj = ref.Get();
        if (!obj) continue;
        if (MinigameCommons::DependancyContainer* scene = container.Get()) scene->DisposeObject(obj->GetGameObject());
        engine::Object::Destroy(obj->GetGameObject());
    }
    pool.clear();
}

// PoolableEffect ---------------------------------------------------------------------------------

void PoolableEffect::Awake()
{
    _particleSystems.clear();
    float longest = 0.f;
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) {
        _particleSystems.emplace_back(ps);
        // A particle born at the very end of the emission still lives its full time: a duration of
        // 2 and a longest lifetime of 1.5 give 3.5.
        longest = std::max(longest, ps->Main().duration + ps->Main().startLifetime.max);
    }
    // A positive _forceDestroyTime wins even when it is shorter than the particles need; the
    // default of -1 selects the computed time. With no particle systems that is 0, so the effect
    // goes back on its first Update after playing.
    _destroyTime = _forceDestroyTime > 0.f ? _forceDestroyTime : longest;
}

void PoolableEffect::PlayEffect()
{
    for (const auto& ref : _particleSystems)
        if (engine::ParticleSystem* ps = ref.Get()) {
            if (ps->IsPlaying()) ps->Stop(false);
            ps->Clear(false);
            ps->Play(false);
        }
    // Playing again before the time is up restarts the countdown in full.
    _lifeLeft = _destroyTime.Held();
    _returnPending = true;
}

void PoolableEffect::Update()
{
    if (!_returnPending) return;
    _lifeLeft -= engine::Time::DeltaTime();
    if (_lifeLeft > 0.f) return;
    // Cleared before the return, so one play leads to one return.
    _returnPending = false;
    if (EffectsPool* pool = _ownerPool.Get()) pool->ReturnToPool(this);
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
    // Creates the template's list on first use; ReturnToPool accepts only effects whose template
    // has one.
    auto& idle = _effectsPool[effectTemplate];
    while (!idle.empty() && !idle.front()) idle.erase(idle.begin());
    PoolableEffect* instance = nullptr;
    if (idle.empty()) {
        instance = engine::Object::Instantiate(effectTemplate, GetTransform(), false);
        if (!instance) return nullptr;
        instance->GetTransform()->SetPosition(position);
        instance->GetTransform()->SetRotation(rotation.value_or(glm::quat(1.f, 0.f, 0.f, 0.f)));
        // The template is the key under which ReturnToPool files the instance, and the owner is
        // whom Update returns it to.
        instance->TemplateReference = effectTemplate;
        instance->SetOwnerPool(this);
    } else {
        instance = idle.front().Get();
        idle.erase(idle.begin());
    }
    instance->CachedTransform()->SetPosition(position);
    instance->GetGameObject()->SetActive(true);
    // Needs the particle list and life time that Awake fills, so it comes after the activation.
    instance->PlayEffect();
    return instance;
}

void EffectsPool::ReturnToPool(PoolableEffect* effectInstance)
{
    if (!effectInstance) return;
    auto it = _effectsPool.find(effectInstance->TemplateReference.Get());
    if (it == _effectsPool.end()) return;
    if (std::any_of(it->second.begin(), it->second.end(),
                    [effectInstance](const auto& idle) { return idle.Get() == effectInstance; }))
        return;
    it->second.emplace_back(effectInstance);
    effectInstance->GetGameObject()->SetActive(false);
    effectInstance->GetTransform()->SetParent(GetTransform(), true);
}

std::size_t EffectsPool::IdleCount(const PoolableEffect* effectTemplate) const
{
    // Looks up without adding a list for an unknown template. The count may include effects
    // destroyed while idle, which are dropped only when they reach the front in
    // CreateAndPlayEffect.
    auto it = _effectsPool.find(effectTemplate);
    return it == _effectsPool.end() ? 0 : it->second.size();
}
