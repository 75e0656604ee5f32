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
    if (!data.balloonAnimator) data.balloonAnimator = GetComponentInChildren<engine::Animator>(true);
    if (run_.ball && run_.ball->IsInLongJump()) {
        if (data.boostBGVFX) data.boostBGVFX->Play();
    } else if (data.bgVFX) {
        data.bgVFX->Play();
    }
    if (data.moveTween) {
        data.moveTween->data.onMoveLeft = [animator = data.balloonAnimator] {
            if (animator) animator->SetTrigger(kStartMovingLeft);
        };
        data.moveTween->data.onMoveRight = [animator = data.balloonAnimator] {
            if (animator) animator->SetTrigger(kStartMovingRight);
        };
    }
    if (data.graphics) run_.graphicsRest = data.graphics->LocalPosition();
}

void PlatformController::Update()
{
    if (run_.graphicsPunch.running && data.graphics)
        data.graphics->SetLocalPosition(run_.graphicsRest + run_.graphicsPunch.Advance(engine::Time::DeltaTime()));
}

void PlatformController::OnTriggerEnter(engine::Collider* other)
{
    if (other) CheckCollision(other->GetGameObject());
}

glm::vec3 PlatformController::GetEmitWorldPosition() const { return GetTransform()->Position(); }

void PlatformController::CreateBounceVFX()
{
    if (data.bounceVFX) engine::Object::Instantiate(data.bounceVFX.Get(), GetTransform(), false);
}

void PlatformController::CheckCollision(engine::GameObject* other)
{
    if (!other || other->Layer() != PlayerLayer()) return;
    SnakeMovement* ball = run_.ball.Get();
    if (!data.collideFromBottom && !(ball && ball->Velocity().y <= 0.f)) return;
    RollJumpMinigameInstance* run = run_.minigameInstance.Get();
    if (!run_.isTriggered && data.score > 0) {
        if (run) run->OnAddScore(data.score, this);
        run_.isTriggered = true;
        if (ball && std::abs(ball->GetTransform()->Position().x - GetTransform()->Position().x) < multiplyScorethreshold) {
            if (run) run->OnAddScore(data.score, this);
            P().scoreMultiplied = true;
        } else {
            P().scoreMultiplied = false;
        }
    }
    if (data.graphics) {
        if (!run_.graphicsPunch.running) run_.graphicsRest = data.graphics->LocalPosition();
        run_.graphicsPunch.Start(data.punchValues, data.punchTime, 10);
    }
    if (ball) ball->OnBounce(data.isLongJump, false);
    if (MoveTween* tween = data.moveTween.Get()) tween->SetHoldStill(false);
    if (data.balloonAnimator) data.balloonAnimator->SetTrigger(kBounce);
    if (CameraController* camera = CameraController::instance.Get()) camera->ApplyShake(data.isLongJump);
    if (data.isLongJump)
        if (PresetsController* presets = PresetsController::instance.Get()) presets->OnLongJump();
    while (data.spawnPlatformsCount > 0) {
        if (PlatformGenerator* generator = PlatformGenerator::instance.Get()) generator->SpawnPlatform(false);
        --data.spawnPlatformsCount;
    }
    if (P().scoreMultiplied) CreateBounceVFX();
}

void PlatformController::OnScore(bool destroy)
{
    if (run_.isTriggered || data.score <= 0) return;
    if (RollJumpMinigameInstance* run = run_.minigameInstance.Get()) run->OnAddScore(data.score, this);
    run_.isTriggered = true;
    CreateBounceVFX();
    if (destroy && data.score != 0) {
        engine::Transform* parent = GetTransform()->Parent();
        engine::Object::Destroy(parent ? static_cast<engine::Object*>(parent->GetGameObject()) : GetGameObject(), 2.f);
    }
}

void PlatformController::ApplyFade(bool isApply)
{
    if (isApply) {
        if (data.boostBGVFX) data.boostBGVFX->Play();
        if (data.bgVFX) data.bgVFX->Stop();
    } else {
        if (data.boostBGVFX) data.boostBGVFX->Stop();
        if (data.bgVFX) data.bgVFX->Play();
    }
}

// ---- generator

void PlatformGenerator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                             rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
    run_.ball = container->GetService<SnakeMovement>();
    if (data.basePlatform) data.basePlatform->SetBallReference(run_.ball.Get());
    if (data.basePlatform) data.basePlatform->SetMinigameInstanceReference(run_.minigameInstance.Get());
    instance = this;
}

void PlatformGenerator::Dispose()
{
    run_.container = MinigameCommons::ContainerHandle();
}

std::vector<MinigameCommons::ServiceRef> PlatformGenerator::GetTypes()
{
    return {MinigameCommons::ServiceRef::Of<PlatformGenerator>(this)};
}

void PlatformGenerator::Start()
{
    instance = this;
    run_.curTime = 0.f;
    run_.platformsCount = 0;
    // Generations reach far above the ball: room for them, so steady play does not grow lists.
    run_.instantiatedObjects.reserve(64);
}

void PlatformGenerator::Update()
{
    RollJumpMinigameInstance* run = run_.minigameInstance.Get();
    if (run && !run->IsPlaying()) return;
    SpawnPlatform(false);
    run_.curTime += engine::Time::DeltaTime();
}

void PlatformGenerator::StartGeneration()
{
    run_.lastPlatform = nullptr;
    run_.curPlatform = data.cloudsRate;
    run_.curSpawnOrigin =
        (data.spawnOrigin ? data.spawnOrigin->Position() : glm::vec3(0.f)) + glm::vec3(0.f, PLATFORM_START_HEIGHT, 0.f);
    for (int i = 0; i < data.startCount; ++i) SpawnPlatform(true);
}

int PlatformGenerator::EligibleWeight(float height) const
{
    int total = 0;
    for (const PlatformInfo& info : data.platforms)
        if (info.generationThreshold.x < height && height < info.generationThreshold.y) total += std::max(0, info.weight);
    return total;
}

const PlatformInfo* PlatformGenerator::ChooseEntry(float height, int r) const
{
    // Each entry owns [S, S + weight), so every draw in [0, total) picks exactly one entry and
    // each entry is picked in proportion to its weight.
    int start = 0;
    const PlatformInfo* lastEligible = nullptr;
    for (const PlatformInfo& info : data.platforms) {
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
    SnakeMovement* ball = run_.ball.Get();
    if (!ball || run_.curSpawnOrigin.y - ball->GetTransform()->Position().y > data.spawnThreshold) return;

    float x = run_.curSpawnOrigin.x + engine::Random::Range(data.spawnHorOffsets.x, data.spawnHorOffsets.y);
    PlatformController* last = run_.lastPlatform.Get();
    if (last) {
        const float lastX = last->GetTransform()->Position().x;
        if (std::abs(lastX - x) < data.platformDistanceLimit) {
            x = lastX + data.platformDistanceLimit;
            if (x > run_.curSpawnOrigin.x + data.spawnHorOffsets.y) x = lastX - data.platformDistanceLimit;
        }
        last->run_.minigameInstance = run_.minigameInstance;
        last->run_.ball = run_.ball;
    }

    for (const TimeScaleInfo& info : data.timeScales)
        if (info.generationThreshold.x < run_.curTime && run_.curTime < info.generationThreshold.y)
            engine::Time::SetTimeScale(info.timeScale);

    const int total = EligibleWeight(run_.curSpawnOrigin.y);
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    const PlatformInfo* chosen = ChooseEntry(run_.curSpawnOrigin.y, r);
    engine::GameObject* prefab = onStart ? data.platformPrefab.Get() : (chosen ? chosen->platform.Get() : nullptr);
    // No entry covers this height: the start template keeps the column going.
    if (!prefab) prefab = data.platformPrefab.Get();
    if (!prefab) return;

    const glm::vec3 at(x, run_.curSpawnOrigin.y, run_.curSpawnOrigin.z);
    engine::GameObject* copy = engine::Object::Instantiate(prefab, at, kNoRotation);
    copy->SetActive(true);

    ++run_.platformsCount;
    if (run_.minigameInstance && run_.platformsCount == run_.minigameInstance->BestScore() && data.bestRecordGO) {
        data.bestRecordGO->GetTransform()->SetPosition({0.f, at.y, at.z});
        if (data.bestRecordText) data.bestRecordText->SetText(std::to_string(run_.platformsCount));
    }
    run_.curSpawnOrigin.y += data.spawnOffset;

    PlatformController* platform = copy->GetComponent<PlatformController>();
    if (!platform) platform = copy->GetComponentInChildren<PlatformController>(true);
    if (platform && ball->IsInLongJump()) platform->ApplyFade(true);
    run_.lastPlatform = platform;
    --run_.curPlatform;
    if (run_.curPlatform <= 0 && data.cloudsVFX) {
        glm::vec3 cloudAt = at + data.cloudsVFX->GetTransform()->Position();
        cloudAt.x = 0.f;
        engine::GameObject* cloud = engine::Object::Instantiate(data.cloudsVFX.Get(), cloudAt, kNoRotation);
        cloud->SetActive(true);
        run_.curPlatform = data.cloudsRate;
        // Objects the camera left behind are gone already; their slots are reused.
        std::erase_if(run_.instantiatedObjects, [](const engine::Ref<engine::GameObject>& o) { return !o; });
        run_.instantiatedObjects.push_back(cloud);
    }
    std::erase_if(run_.instantiatedObjects, [](const engine::Ref<engine::GameObject>& o) { return !o; });
    run_.instantiatedObjects.push_back(copy);
}

void PlatformGenerator::ClearInstances()
{
    for (auto& object : run_.instantiatedObjects)
        if (object) engine::Object::Destroy(object.Get());
    run_.instantiatedObjects.clear();
}

float PlatformGenerator::GetLowestBalloonHeight(float bottomLimit) const
{
    float lowest = std::numeric_limits<float>::max();
    for (PlatformController* platform : PlatformController::All()) {
        // A platform waiting for its delayed destruction is still in the list, so it is filtered
        // out here.
        if (platform->IsDestroyRequested() || !platform->GetGameObject()->ActiveInHierarchy()) continue;
        const float y = platform->GetTransform()->Position().y;
        if (y > bottomLimit) lowest = std::min(lowest, y);
    }
    // With nothing strictly above bottomLimit this is the largest float, which callers have to
    // check for before using it as a height.
    return lowest;
}

// ---- side-to-side balloon

void MoveTween::Start()
{
    run_.speed = engine::Random::Range(data.moveSpeedMin, data.moveSpeed);
    const glm::vec3 p = GetTransform()->Position();
    run_.fromPos = {data.horBounds.x, p.y, p.z};
    run_.toPos = {data.horBounds.y, p.y, p.z};
    if (engine::Random::Value() > 0.5f) {
        run_.reversed = true;
        std::swap(run_.fromPos, run_.toPos);
    }
    run_.timeDelay = run_.speed * 0.2f / 3.f;
    run_.duration = glm::distance(run_.fromPos, run_.toPos) / run_.speed;
    run_.towardTo = true;
    run_.legTime = 0.f;
    run_.legDuration = std::abs(run_.toPos.x - p.x) / run_.speed;
    run_.hookCalled = false;
}

void MoveTween::Update()
{
    if (run_.speed <= 0.f || run_.holdStill) return;
    const float dt = engine::Time::DeltaTime();
    run_.legTime += dt;
    const glm::vec3 goal = run_.towardTo ? run_.toPos : run_.fromPos;
    if (!run_.hookCalled && run_.legTime >= run_.legDuration - run_.timeDelay) {
        run_.hookCalled = true;
        // Arriving at the right bound turns it left, and the other way round.
        if (goal.x >= std::max(run_.fromPos.x, run_.toPos.x)) {
            if (data.onMoveLeft) data.onMoveLeft();
        } else if (data.onMoveRight) {
            data.onMoveRight();
        }
    }
    // Only x moves, so a respawn that places the balloon at another height keeps it there.
    glm::vec3 p = GetTransform()->Position();
    const float step = run_.speed * dt;
    if (std::abs(goal.x - p.x) <= step) {
        p.x = goal.x;
        run_.towardTo = !run_.towardTo;
        run_.legTime = 0.f;
        run_.legDuration = run_.duration;
        run_.hookCalled = false;
    } else {
        p.x += goal.x > p.x ? step : -step;
    }
    GetTransform()->SetPosition(p);
}

// ---- boosts

void BoostGenerator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.minigameInstance = container->GetService<RollJumpMinigameInstance>();
    run_.ball = container->GetService<SnakeMovement>();
}

void BoostGenerator::Update()
{
    RollJumpMinigameInstance* run = run_.minigameInstance.Get();
    if (run && !run->IsPlaying()) return;
    if (run_.ball && std::abs(run_.ball->GetTransform()->Position().y - run_.curSpawnOrigin.y) < data.spawnThreshold)
        SpawnBoost(false);
}

void BoostGenerator::StartGeneration()
{
    run_.curSpawnOrigin = data.spawnOrigin ? data.spawnOrigin->Position() : glm::vec3(0.f);
    for (int i = 0; i < data.startCount; ++i) SpawnBoost(true);
}

void BoostGenerator::SpawnBoost(bool)
{
    if (!data.boostPrefab) return;
    const glm::vec3 at = run_.curSpawnOrigin +
                         glm::vec3(engine::Random::Range(data.spawnHorOffsets.x, data.spawnHorOffsets.y), 0.f, 0.f);
    engine::Object::Instantiate(data.boostPrefab.Get(), at, kNoRotation)->SetActive(true);
    run_.curSpawnOrigin.y += data.spawnOffset;
}

// ---- colour data.presets

void PresetsController::Start()
{
    instance = this;
    run_.curTime = -1.f;
}

void PresetsController::Update()
{
    const float dt = engine::Time::DeltaTime();
    if (run_.curTime > 0.f && !run_.waitForLongJump) {
        run_.curTime -= dt;
        if (run_.curTime < 0.001f) {
            run_.waitForLongJump = true;
            run_.curTime = data.changeTime;
        }
    }
    if (run_.transitionElapsed >= 0.f) {
        run_.transitionElapsed += dt;
        const float t =
            data.transitionTime > 0.f
                ? std::clamp((run_.transitionElapsed - data.transitionDelay) / data.transitionTime, 0.f, 1.f)
                : 1.f;
        if (engine::Camera* camera = engine::Camera::Main())
            camera->SetBackgroundColor(engine::Color::Lerp(run_.fromBackground, run_.toBackground, t));
        run_.gradientColor = engine::Color::Lerp(run_.fromGradient, run_.toGradient, t);
        if (t >= 1.f) run_.transitionElapsed = -1.f;
    }
}

void PresetsController::ApplyPreset()
{
    if (data.presets.empty()) return;
    run_.curID = engine::Random::Range(0, int(data.presets.size()));
    engine::Camera* camera = engine::Camera::Main();
    run_.fromBackground = camera ? camera->BackgroundColor() : engine::Color::White();
    run_.toBackground = data.presets[std::size_t(run_.curID)].backGroundColor;
    run_.fromGradient = run_.gradientColor;
    run_.toGradient = data.presets[std::size_t(run_.curID)].gradientColor;
    run_.transitionElapsed = 0.f;
}

// ---- clean-up

void CameraDestroyer::Update()
{
    CameraController* camera = CameraController::instance.Get();
    if (camera && camera->data.followRoot &&
        camera->data.followRoot->Position().y - GetTransform()->Position().y > data.destroyDistance)
        engine::Object::Destroy(GetGameObject());
}

} // namespace RollJumpGame
