#include "minigames/dropdown/DropDownTower.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/TouchGestures.h"
#include "engine/physics/Collider.h"
#include "engine/render/Screen.h"
#include "frame/WNXLogger.h"
#include "minigames/dropdown/DropDownBall.h"
#include "minigames/dropdown/DropDownMinigameInstance.h"

#include <algorithm>

namespace DropDownGame {

namespace {
constexpr int AnimatorCleared = static_cast<int>(engine::NameHash("Cleared"));
constexpr int AnimatorBonusCleared = static_cast<int>(engine::NameHash("BonusCleared"));
constexpr int AnimatorReverse = static_cast<int>(engine::NameHash("Reverse"));
constexpr int AnimatorSpeed = static_cast<int>(engine::NameHash("Speed"));

DropDownBall* SceneBall()
{
    DropDownMinigameInstance* run = DropDownMinigameInstance::instance.Get();
    return run ? run->instanceData.m_ballObject.Get() : nullptr;
}
} // namespace

const int DropDownPlatform::ClearedId = AnimatorCleared;
const int DropDownPlatform::BonusClearedId = AnimatorBonusCleared;

// ---- pools

DropDownGameObjectPool::DropDownGameObjectPool(engine::GameObject* objectTemplate, int amount, bool grow, engine::Transform* parentTransform)
    : _template(objectTemplate), pooledAmount(amount), willGrow(grow), parent(parentTransform)
{
    // Runs inside the constructor, so the OnCreated it reaches is this class's own, even when a
    // derived pool overrides it.
    CreatePool();
}

void DropDownGameObjectPool::CreatePool()
{
    list.clear();
    for (int i = 0; i < pooledAmount; ++i) {
        engine::GameObject* copy = MakeCopy(glm::vec3(0.f), glm::quat(1.f, 0.f, 0.f, 0.f));
        // A null copy means the template is gone, so further rounds would fail too; the pool stays
        // shorter than pooledAmount.
        if (!copy) break;
        copy->SetActive(false);
        list.emplace_back(copy);
        OnCreated(copy);
    }
}

engine::GameObject* DropDownGameObjectPool::MakeCopy(const glm::vec3& pos, const glm::quat& rot)
{
    if (!_template) return nullptr;
    return engine::Object::Instantiate(_template.Get(), pos, rot, parent.Get());
}

void DropDownGameObjectPool::OnCreated(engine::GameObject* obj) { obj->SetActive(false); }

// Returns an inactive object on both paths, which lets the caller finish setting it up before it
// is enabled. OnPooled runs for reused and new copies alike, OnCreated only for new ones.
engine::GameObject* DropDownGameObjectPool::GetPooledObject(const glm::vec3& pos, const glm::quat& rot)
{
    for (const auto& copy : list) {
        // Asks for the state in the hierarchy, not the copy's own flag: platforms still parented
        // to a switched-off pillar count as free, so releasing a pillar releases its platforms
        // without visiting them.
        if (!copy || copy->ActiveInHierarchy()) continue;
        OnPooled(copy.Get());
        copy->GetTransform()->SetPositionAndRotation(pos, rot);
        return copy.Get();
    }
    if (!willGrow) return nullptr;
    engine::GameObject* copy = MakeCopy(pos, rot);
    if (!copy) return nullptr;
    list.emplace_back(copy);
    OnCreated(copy);
    OnPooled(copy);
    return copy;
}

engine::GameObject* DropDownGameObjectPool::SpawnObjectAt(const glm::vec3& pos, const glm::quat& rot)
{
    engine::GameObject* obj = GetPooledObject(pos, rot);
    if (obj) obj->SetActive(true);
    return obj;
}

void DropDownPooler::CreatePool(engine::Transform* parent, const std::vector<engine::Ref<engine::GameObject>>& bonusPlatforms,
                                const std::vector<engine::Ref<engine::GameObject>>& difficultPlatforms)
{
    run_.m_platformTypePoolDictionary.clear();
    run_.m_bonusPlatformPools.clear();
    run_.m_difficultPlatformPools.clear();
    engine::GameObject* bonusParent = engine::GameObject::Create("Bonus Platform Parent", parent);
    for (const auto& pillar : bonusPlatforms) {
        if (!pillar) continue;
        run_.m_bonusPlatformPools.push_back(std::make_unique<DropDownGameObjectPool>(
            pillar.Get(), BONUS_PLATFORM_POOLED_AMOUNT, true, bonusParent->GetTransform()));
        if (auto* constructor = pillar->GetComponent<DropDownPillarConstructor>())
            CreatePlatformPools(constructor->data.m_platformTypes, BONUS_PLATFORM_TYPES_POOLED_AMOUNT);
    }
    engine::GameObject* difficultParent = engine::GameObject::Create("Difficult Platform Parent", parent);
    for (const auto& pillar : difficultPlatforms) {
        if (!pillar) continue;
        run_.m_difficultPlatformPools.push_back(std::make_unique<DropDownGameObjectPool>(
            pillar.Get(), DIFFICULT_PLATFORM_POOLED_AMOUNT, true, difficultParent->GetTransform()));
        if (auto* constructor = pillar->GetComponent<DropDownPillarConstructor>())
            CreatePlatformPools(constructor->data.m_platformTypes, DIFFICULT_PLATFORM_TYPES_POOLED_AMOUNT);
    }
}

void DropDownPooler::CreatePlatformPools(const std::vector<engine::Ref<engine::GameObject>>& platforms, int amount)
{
    for (const auto& platform : platforms) {
        if (!platform || run_.m_platformTypePoolDictionary.contains(platform->Name())) continue;
        run_.m_platformTypePoolDictionary.emplace(
            platform->Name(), std::make_unique<DropDownGameObjectPool>(platform.Get(), amount, true, GetTransform()));
    }
}

// ---- pillars

void DropDownPillarConstructor::Create(PlatformPoolDictionary& platformTypesDictionary)
{
    run_.m_currentPlatPos = GetTransform()->Position();
    run_.m_createdNextPillar = false;
    run_.m_currentPlatform = 0;
    run_.m_pillarLength = data.settings.platformOffset.y * float(data.settings.platformCount) * 0.5f;
    PillarLengthConstructor();
    PlatformConstructor(platformTypesDictionary);
    LoadTriggerAdjust();
    if (!data.m_spawnPos) {
        WNXLogger::LogError("No spawnPos set!");
        return;
    }
    const glm::vec3 column =
        data.m_pillarObject ? data.m_pillarObject->GetTransform()->Position() : GetTransform()->Position();
    data.m_spawnPos->GetTransform()->SetPosition(
        {column.x, GetTransform()->Position().y - 2.f * run_.m_pillarLength, column.z});
}

void DropDownPillarConstructor::PillarLengthConstructor()
{
    if (!data.m_pillarObject) return;
    engine::Transform* t = data.m_pillarObject->GetTransform();
    const glm::vec3 scale = t->LocalScale();
    t->SetLocalScale({scale.x, run_.m_pillarLength, scale.z});
}

void DropDownPillarConstructor::PlatformConstructor(PlatformPoolDictionary& platformTypesDictionary)
{
    if (data.m_platformTypes.empty()) return;
    if (!run_.poolsResolved) {
        run_.poolsResolved = true;
        run_.pools.reserve(data.m_platformTypes.size());
        for (const auto& type : data.m_platformTypes) {
            auto it = type ? platformTypesDictionary.find(type->Name()) : platformTypesDictionary.end();
            run_.pools.push_back(it != platformTypesDictionary.end() ? it->second.get() : nullptr);
        }
    }
    const int types = static_cast<int>(data.m_platformTypes.size());
    while (run_.m_currentPlatform < data.settings.platformCount) {
        run_.m_currentPlatPos -= data.settings.platformOffset;
        run_.m_platNum = data.settings.platRandom ? engine::Random::Range(0, types) : run_.m_platCurrentCount;
        run_.m_rotation = glm::quat(1.f, 0.f, 0.f, 0.f);
        if (data.settings.rotRandom && !data.m_rotAngles.empty()) {
            const float angle =
                data.m_rotAngles[std::size_t(engine::Random::Range(0, static_cast<int>(data.m_rotAngles.size())))];
            run_.m_rotation = glm::angleAxis(glm::radians(angle), glm::vec3(0.f, 1.f, 0.f));
        }
        DropDownGameObjectPool* pool = run_.m_platNum < types ? run_.pools[std::size_t(run_.m_platNum)] : nullptr;
        if (!pool) return;
        if (engine::GameObject* platform = pool->SpawnObjectAt(run_.m_currentPlatPos, run_.m_rotation))
            platform->GetTransform()->SetParent(GetTransform(), true);
        ++run_.m_currentPlatform;
        if (++run_.m_platCurrentCount >= types) run_.m_platCurrentCount = 0;
    }
}

void DropDownPillarConstructor::LoadTriggerAdjust()
{
    if (!data.m_loadTrigger || !data.m_loadTrigger->GetComponent<engine::Collider>()) return;
    engine::Transform* t = data.m_loadTrigger->GetTransform();
    const glm::vec3 at = t->Position();
    t->SetPosition({at.x, GetTransform()->Position().y - 1.5f * run_.m_pillarLength, at.z});
}

void DropDownPillarConstructor::PillarCleared()
{
    if (run_.previous) run_.previous->SetActive(false);
}

void DropDownPillarConstructor::Update()
{
    if (!run_.releaseArmed) return;
    DropDownBall* ball = SceneBall();
    if (!ball) return;
    if (ball->GetTransform()->Position().y + data.settings.yOffsetFromPlayerToPool < GetTransform()->Position().y) {
        run_.releaseArmed = false;
        PillarCleared();
    }
}

// ---- platforms

DropDownPlatform::DropDownPlatform(const DropDownPlatform& other) = default;

void DropDownPlatform::Awake()
{
    if (data.m_platformAnimator) {
        data.m_platformAnimator->SetBool(ClearedId, false);
        run_.animationListener = data.m_platformAnimator->StateEntered().Add(
            [self = engine::Ref<DropDownPlatform>(this)](const engine::AnimatorStateEvent& e) {
                if (self && e.name == HiddenState) self->HidePlatform();
            });
    }
}

void DropDownPlatform::OnDestroy()
{
    if (data.m_platformAnimator && run_.animationListener)
        data.m_platformAnimator->StateEntered().Remove(run_.animationListener);
}

void DropDownPlatform::Start()
{
    if (data.m_platformAnimator) data.m_platformAnimator->SetBool(ClearedId, false);
    run_.hazards.clear();
    for (DropDownHazard* hazard : GetComponentsInChildren<DropDownHazard>(false)) run_.hazards.emplace_back(hazard);
}

void DropDownPlatform::OnEnable()
{
    run_.m_cleared = false;
    run_.watchArmed = true;
}

void DropDownPlatform::Update()
{
    if (!run_.watchArmed) return;
    DropDownBall* ball = SceneBall();
    if (!ball) return;
    if (ball->GetTransform()->Position().y < GetTransform()->Position().y - data.yOffset) {
        run_.watchArmed = false;
        ball->OnPlatformClear(this);
        ClearPlatform(false);
    }
}

void DropDownPlatform::ClearPlatform(bool isSmashed)
{
    if (run_.m_cleared) return;
    run_.m_cleared = true;
    if (DropDownMinigameInstance* run = DropDownMinigameInstance::instance.Get()) {
        if (isSmashed)
            run->PlaySoundEffect(run->instanceData.soundPlatSmash, Audio::PlayModes::Single, data.sfxPlatBreakVolume,
                                 1.f);
        else if (!data.m_isBonus)
            run->PlayRandomSound(run->instanceData.soundPlatBreaks, data.sfxPlatBreakVolume);
    }
    if (data.m_platformAnimator) data.m_platformAnimator->SetBool(ClearedId, true);
    for (const auto& hazard : run_.hazards)
        if (hazard) hazard->Clear();
}

void DropDownPlatform::HidePlatform()
{
    run_.m_cleared = false;
    GetGameObject()->SetActive(false);
    if (data.m_platformAnimator) {
        data.m_platformAnimator->SetBool(ClearedId, false);
        data.m_platformAnimator->SetBool(BonusClearedId, false);
    }
    for (const auto& hazard : run_.hazards)
        if (hazard) hazard->UnClear();
}

const std::vector<DropDownPlatformController*>& DropDownPlatform::Segments()
{
    if (!run_.segmentsFound) {
        run_.segmentsFound = true;
        run_.segments = GetComponentsInChildren<DropDownPlatformController>(true);
    }
    return run_.segments;
}

void DropDownPlatformController::InitTypes()
{
    const bool safe = data.m_type == m_platformType::Safe;
    const bool danger = data.m_type == m_platformType::Danger;
    if (data.m_platformSafe) data.m_platformSafe->SetActive(safe);
    if (data.m_platformDanger) data.m_platformDanger->SetActive(danger);
    if (data.m_type == m_platformType::Empty && data.m_collider) data.m_collider->SetEnabled(false);
    GetGameObject()->SetLayer(danger ? DangerLayer : 0);
}

// ---- hazards

void DropDownHazard::FirstFrame()
{
    if (data.m_Animator) data.m_Animator->SetBool(AnimatorCleared, false);
}

void DropDownHazard::Clear()
{
    if (!GetGameObject()->ActiveSelf() || run_.m_cleared) return;
    if (data.m_Animator) data.m_Animator->SetBool(AnimatorCleared, true);
    run_.m_cleared = true;
    GetGameObject()->SetActive(false);
}

void DropDownHazard::UnClear()
{
    if (!run_.m_cleared) return;
    if (data.m_Animator) data.m_Animator->SetBool(AnimatorCleared, false);
    run_.m_cleared = false;
    GetGameObject()->SetActive(true);
}

void DropDownHazardController::Start()
{
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (!animator) animator = data.m_animator.Get();
    if (!animator) return;
    animator->SetBool(AnimatorReverse, data.m_spinReverse);
    if (data.m_randomSpeed && !data.m_animSpeedPool.empty())
        data.m_animSpeed =
            data.m_animSpeedPool[std::size_t(engine::Random::Range(0, static_cast<int>(data.m_animSpeedPool.size())))];
    animator->SetFloat(AnimatorSpeed, data.m_animSpeed);
}

void DropDownColliderHider::Start()
{
    if (!data.m_componentBall) data.m_componentBall = SceneBall();
    ColliderCheck();
}

void DropDownColliderHider::ColliderCheck()
{
    if (!data.m_collider) return;
    const bool meteor = data.m_componentBall && data.m_componentBall->MeteorModeOn();
    if (meteor) data.m_collider->SetEnabled(false);
    if (!data.m_collider->IsEnabled() && !meteor) data.m_collider->SetEnabled(true);
}

// ---- rotation control

void DropDownPlayerController::Start()
{
    run_.m_disabled = false;
    engine::TouchGestures::OnTouchDown()
        .Subscribe([self = engine::Ref<DropDownPlayerController>(this)](const engine::GestureTouch& touch) {
            if (!self || touch.deltaPosition.x == 0.f) return;
            const float width = float(std::max(1, engine::Screen::Width()));
            self->RotateObj(touch.deltaPosition * (self->data.m_dragPerScreenWidth / width));
        })
        .AddTo(run_.touches);
}

void DropDownPlayerController::RotateObj(const glm::vec2& delta)
{
    if (run_.m_disabled) return;
    const float x = std::clamp(delta.x, -data.m_clampRotation, data.m_clampRotation);
    if (data.m_controlObj) data.m_controlObj->Rotate({0.f, -x * data.m_dampenRotation, 0.f}, engine::Space::Self);
}

} // namespace DropDownGame
