#include "minigames/rolljump/PlatformController.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "frame/ScenePhysicsSettings.h"
#include "minigames/rolljump/CameraController.h"
#include "minigames/rolljump/RollJumpMinigameInstance.h"
#include "minigames/rolljump/SnakeMovement.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace RollJumpGame {

namespace {
const int kBounce = engine::Animator::StringToHash("bounce");
const int kStartMovingLeft = engine::Animator::StringToHash("start_moving_left");
const int kStartMovingRight = engine::Animator::StringToHash("start_moving_right");
const glm::quat kNoRotation(1.f, 0.f, 0.f, 0.f);
} // namespace

// ---- platform

namespace {
// What the run's platforms share; an engine reset starts it afresh.
struct Platforms {
    std::vector<PlatformController*> enabled;
    std::optional<int> playerLayer;
    bool scoreMultiplied = false;
};
Platforms& P()
{
    return engine::EngineContext::Get<Platforms>();
}
} // namespace

bool PlatformController::IsScoreMultiplied()
{
    return P().scoreMultiplied;
}
const std::vector<PlatformController*>& PlatformController::All()
{
    return P().enabled;
}
void PlatformController::ResetPlayerLayer()
{
    P().playerLayer.reset();
}

int PlatformController::PlayerLayer()
{
    std::optional<int>& layer = P().playerLayer;
    if (!layer) layer = ScenePhysicsSettings::NameToLayer(RollJumpMinigameInstance::Name, "Player");
    return *layer;
}

void PlatformController::OnEnable()
{
    P().enabled.push_back(this);
}

void PlatformController::OnDisable()
{
    std::erase(P().enabled, this);
}

void PlatformController::Start()
{
    if (!balloonAnimator) balloonAnimator = GetComponentInChildren<engine::Animator>(true);
    if (_ball && _ball->IsInLongJump()) {
        if (boostBGVFX) boostBGVFX->Play();
    } else if (bgVFX) {
        bgVFX->Play();
    }
    if (moveTween) {
        moveTween->onMoveLeft = [animator = balloonAnimator] {
            if (animator) animator->SetTrigger(kStartMovingLeft);
        };
        moveTween->onMoveRight = [animator = balloonAnimator] {
            if (animator) animator->SetTrigger(kStartMovingRight);
        };
    }
    if (graphics) _graphicsRest = graphics->LocalPosition();
}

void PlatformController::Update()
{
    if (_graphicsPunch.running && graphics) graphics->SetLocalPosition(_graphicsRest + _graphicsPunch.Advance(engine::Time::DeltaTime()));
}

void PlatformController::OnTriggerEnter(engine::Collider* other)
{
    if (other) CheckCollision(other->GetGameObject());
}

glm::vec3 PlatformController::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void PlatformController::CreateBounceVFX()
{
    if (bounceVFX) engine::Object::Instantiate(bounceVFX.Get(), GetTransform(), false);
}

void PlatformController::CheckCollision(engine::GameObject* other)
{
    if (!other || other->Layer() != PlayerLayer()) return;
    SnakeMovement* ball = _ball.Get();
    if (!collideFromBottom && !(ball && ball->Velocity().y <= 0.f)) return;
    RollJumpMinigameInstance* run = _minigameInstance.Get();
    if (!isTriggered && score > 0) {
        if (run) run->OnAddScore(score, this);
        isTriggered = true;
        if (ball && std::abs(ball->GetTransform()->Position().x - GetTransform()->Position().x) < multiplyScorethreshold) {
            if (run) run->OnAddScore(score, this);
            P().scoreMultiplied = true;
        } else {
            P().scoreMultiplied = false;
        }
    }
    if (graphics) {
        if (!_graphicsPunch.running) _graphicsRest = graphics->LocalPosition();
        _graphicsPunch.Start(punchValues, punchTime, 10);
    }
    if (ball) ball->OnBounce(isLongJump, false);
    if (MoveTween* tween = moveTween.Get()) tween->holdStill = false;
    if (balloonAnimator) balloonAnimator->SetTrigger(kBounce);
    if (CameraController* camera = CameraController::instance.Get()) camera->ApplyShake(isLongJump);
    if (isLongJump)
        if (PresetsController* presets = PresetsController::instance.Get()) presets->waitForLongJump = false;
    while (spawnPlatformsCount > 0) {
        if (PlatformGenerator* generator = PlatformGenerator::instance.Get()) generator->SpawnPlatform(false);
        --spawnPlatformsCount;
    }
    if (P().scoreMultiplied) CreateBounceVFX();
}

void PlatformController::OnScore(bool destroy)
{
    if (isTriggered || score <= 0) return;
    if (RollJumpMinigameInstance* run = _minigameInstance.Get()) run->OnAddScore(score, this);
    isTriggered = true;
    CreateBounceVFX();
    if (destroy && score != 0) {
        engine::Transform* parent = GetTransform()->Parent();
        engine::Object::Destroy(parent ? static_cast<engine::Object*>(parent->GetGameObject()) : GetGameObject(), 2.f);
    }
}

void PlatformController::ApplyFade(bool isApply)
{
    if (isApply) {
        if (boostBGVFX) boostBGVFX->Play();
        if (bgVFX) bgVFX->Stop();
    } else {
        if (boostBGVFX) boostBGVFX->Stop();
        if (bgVFX) bgVFX->Play();
    }
}

// ---- generator

void PlatformGenerator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                             rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _minigameInstance = container->GetService<RollJumpMinigameInstance>();
    _ball = container->GetService<SnakeMovement>();
    if (basePlatform) basePlatform->SetBallReference(_ball.Get());
    if (basePlatform) basePlatform->SetMinigameInstanceReference(_minigameInstance.Get());
    instance = this;
}

void PlatformGenerator::Dispose()
{
    _container = MinigameCommons::ContainerHandle();
}

std::vector<MinigameCommons::ServiceRef> PlatformGenerator::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<PlatformGenerator>(this)};
}

void PlatformGenerator::Start()
{
    instance = this;
    curTime = 0.f;
    platformsCount = 0;
    // Generations reach far above the ball: room for them, so steady play does not grow lists.
    _instantiatedObjects.reserve(64);
}

void PlatformGenerator::Update()
{
    RollJumpMinigameInstance* run = _minigameInstance.Get();
    if (run && !run->IsPlaying()) return;
    SpawnPlatform(false);
    curTime += engine::Time::DeltaTime();
}

void PlatformGenerator::StartGeneration()
{
    lastPlatform = nullptr;
    curPlatform = cloudsRate;
    curSpawnOrigin = (spawnOrigin ? spawnOrigin->Position() : glm::vec3(0.f)) + glm::vec3(0.f, PLATFORM_START_HEIGHT, 0.f);
    for (int i = 0; i < startCount; ++i) SpawnPlatform(true);
}

int PlatformGenerator::EligibleWeight(float height) const
{
    int total = 0;
    for (const PlatformInfo& info : platforms)
        if (info.generationThreshold.x < height && height < info.generationThreshold.y) total += std::max(0, info.weight);
    return total;
}

const PlatformInfo* PlatformGenerator::ChooseEntry(float height, int r) const
{
    // Each entry owns [S, S + weight), so every draw in [0, total) picks exactly one entry and
    // each entry is picked in proportion to its weight.
    int start = 0;
    const PlatformInfo* lastEligible = nullptr;
    for (const PlatformInfo& info : platforms) {
        if (!(info.generationThreshold.x < height && height < info.generationThreshold.y)) continue;
        const int weight = std::max(0, info.weight);
        lastEligible = &info;
        if (r >= start && r < start + weight) return &info;
        start += weight;
    }
    return lastEligible;
}

void PlatformGenerator::SpawnPlatform(bool onStart)
{
    SnakeMovement* ball = _ball.Get();
    if (!ball || curSpawnOrigin.y - ball->GetTransform()->Position().y > spawnThreshold) return;

    float x = curSpawnOrigin.x + engine::Random::Range(spawnHorOffsets.x, spawnHorOffsets.y);
    PlatformController* last = lastPlatform.Get();
    if (last) {
        const float lastX = last->GetTransform()->Position().x;
        if (std::abs(lastX - x) < platformDistanceLimit) {
            x = lastX + platformDistanceLimit;
            if (x > curSpawnOrigin.x + spawnHorOffsets.y) x = lastX - platformDistanceLimit;
        }
        last->_minigameInstance = _minigameInstance;
        last->_ball = _ball;
    }

    for (const TimeScaleInfo& info : timeScales)
        if (info.generationThreshold.x < curTime && curTime < info.generationThreshold.y)
            engine::Time::SetTimeScale(info.timeScale);

    const int total = EligibleWeight(curSpawnOrigin.y);
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    const PlatformInfo* chosen = ChooseEntry(curSpawnOrigin.y, r);
    engine::GameObject* prefab = onStart ? platformPrefab.Get() : (chosen ? chosen->platform.Get() : nullptr);
    // No entry covers this height: the start template keeps the column going.
    if (!prefab) prefab = platformPrefab.Get();
    if (!prefab) return;

    const glm::vec3 at(x, curSpawnOrigin.y, curSpawnOrigin.z);
    engine::GameObject* copy = engine::Object::Instantiate(prefab, at, kNoRotation);
    copy->SetActive(true);

    ++platformsCount;
    if (_minigameInstance && platformsCount == _minigameInstance->bestScore && bestRecordGO) {
        bestRecordGO->GetTransform()->SetPosition({0.f, at.y, at.z});
        if (bestRecordText) bestRecordText->SetText(std::to_string(platformsCount));
    }
    curSpawnOrigin.y += spawnOffset;

    PlatformController* platform = copy->GetComponent<PlatformController>();
    if (!platform) platform = copy->GetComponentInChildren<PlatformController>(true);
    if (platform && ball->IsInLongJump()) platform->ApplyFade(true);
    lastPlatform = platform;
    --curPlatform;
    if (curPlatform <= 0 && cloudsVFX) {
        glm::vec3 cloudAt = at + cloudsVFX->GetTransform()->Position();
        cloudAt.x = 0.f;
        engine::GameObject* cloud = engine::Object::Instantiate(cloudsVFX.Get(), cloudAt, kNoRotation);
        cloud->SetActive(true);
        curPlatform = cloudsRate;
        // Objects the camera left behind are gone already; their slots are reused.
        std::erase_if(_instantiatedObjects, [](const engine::Ref<engine::GameObject>& o) { return !o; });
        _instantiatedObjects.push_back(cloud);
    }
    std::erase_if(_instantiatedObjects, [](const engine::Ref<engine::GameObject>& o) { return !o; });
    _instantiatedObjects.push_back(copy);
}

void PlatformGenerator::ClearInstances()
{
    for (auto& object : _instantiatedObjects)
        if (object) engine::Object::Destroy(object.Get());
    _instantiatedObjects.clear();
}

float PlatformGenerator::GetLowestBalloonHeight(float bottomLimit) const
{
    float lowest = std::numeric_limits<float>::max();
    for (PlatformController* platform : PlatformController::All()) {
        if (platform->IsDestroyRequested() || !platform->GetGameObject()->ActiveInHierarchy()) continue;
        const float y = platform->GetTransform()->Position().y;
        if (y > bottomLimit) lowest = std::min(lowest, y);
    }
    return lowest;
}

// ---- side-to-side balloon

void MoveTween::Start()
{
    speed = engine::Random::Range(moveSpeedMin, moveSpeed);
    const glm::vec3 p = GetTransform()->Position();
    fromPos = {horBounds.x, p.y, p.z};
    toPos = {horBounds.y, p.y, p.z};
    if (engine::Random::Value() > 0.5f) {
        reversed = true;
        std::swap(fromPos, toPos);
    }
    timeDelay = speed * 0.2f / 3.f;
    duration = glm::distance(fromPos, toPos) / speed;
    _towardTo = true;
    _legTime = 0.f;
    _legDuration = std::abs(toPos.x - p.x) / speed;
    _hookCalled = false;
}

void MoveTween::Update()
{
    if (speed <= 0.f || holdStill) return;
    const float dt = engine::Time::DeltaTime();
    _legTime += dt;
    const glm::vec3 goal = _towardTo ? toPos : fromPos;
    if (!_hookCalled && _legTime >= _legDuration - timeDelay) {
        _hookCalled = true;
        // Arriving at the right bound turns it left, and the other way round.
        if (goal.x >= std::max(fromPos.x, toPos.x)) {
            if (onMoveLeft) onMoveLeft();
        } else if (onMoveRight) {
            onMoveRight();
        }
    }
    // Only x moves, so a respawn that places the balloon at another height keeps it there.
    glm::vec3 p = GetTransform()->Position();
    const float step = speed * dt;
    if (std::abs(goal.x - p.x) <= step) {
        p.x = goal.x;
        _towardTo = !_towardTo;
        _legTime = 0.f;
        _legDuration = duration;
        _hookCalled = false;
    } else {
        p.x += goal.x > p.x ? step : -step;
    }
    GetTransform()->SetPosition(p);
}

// ---- boosts

void BoostGenerator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    _minigameInstance = container->GetService<RollJumpMinigameInstance>();
    _ball = container->GetService<SnakeMovement>();
}

void BoostGenerator::Update()
{
    RollJumpMinigameInstance* run = _minigameInstance.Get();
    if (run && !run->IsPlaying()) return;
    if (_ball && std::abs(_ball->GetTransform()->Position().y - curSpawnOrigin.y) < spawnThreshold) SpawnBoost(false);
}

void BoostGenerator::StartGeneration()
{
    curSpawnOrigin = spawnOrigin ? spawnOrigin->Position() : glm::vec3(0.f);
    for (int i = 0; i < startCount; ++i) SpawnBoost(true);
}

void BoostGenerator::SpawnBoost(bool)
{
    if (!boostPrefab) return;
    const glm::vec3 at = curSpawnOrigin + glm::vec3(engine::Random::Range(spawnHorOffsets.x, spawnHorOffsets.y), 0.f, 0.f);
    engine::Object::Instantiate(boostPrefab.Get(), at, kNoRotation)->SetActive(true);
    curSpawnOrigin.y += spawnOffset;
}

// ---- colour presets

void PresetsController::Start()
{
    instance = this;
    curTime = -1.f;
}

void PresetsController::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (curTime > 0.f && !waitForLongJump) {
        curTime -= dt;
        if (curTime < 0.001f) {
            waitForLongJump = true;
            curTime = changeTime;
        }
    }
    if (_transitionElapsed >= 0.f) {
        _transitionElapsed += dt;
        const float t = transitionTime > 0.f ? std::clamp((_transitionElapsed - transitionDelay) / transitionTime, 0.f, 1.f) : 1.f;
        if (engine::Camera* camera = engine::Camera::Main())
            camera->SetBackgroundColor(engine::Color::Lerp(_fromBackground, _toBackground, t));
        gradientColor = engine::Color::Lerp(_fromGradient, _toGradient, t);
        if (t >= 1.f) _transitionElapsed = -1.f;
    }
}

void PresetsController::ApplyPreset()
{
    if (presets.empty()) return;
    curID = engine::Random::Range(0, int(presets.size()));
    engine::Camera* camera = engine::Camera::Main();
    _fromBackground = camera ? camera->BackgroundColor() : engine::Color::White();
    _toBackground = presets[std::size_t(curID)].backGroundColor;
    _fromGradient = gradientColor;
    _toGradient = presets[std::size_t(curID)].gradientColor;
    _transitionElapsed = 0.f;
}

// ---- clean-up

void CameraDestroyer::Update()
{
    CameraController* camera = CameraController::instance.Get();
    if (camera && camera->followRoot &&
        camera->followRoot->Position().y - GetTransform()->Position().y > destroyDistance)
        engine::Object::Destroy(GetGameObject());
}

} // namespace RollJumpGame
