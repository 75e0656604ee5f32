#include "minigames/citysmash/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/DependancyContainer.h"
#include "minigames/citysmash/Buildings.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/PlayerController.h"

#include <algorithm>

// ---- ArrowsRotationController

ArrowsRotationController::ArrowsRotationController(const ArrowsRotationController& other) = default;

// Puts the arrows back at local height 0, so a set switched off while lowered starts raised when
// it is switched on again.
void ArrowsRotationController::OnEnable()
{
    engine::Transform* t = GetTransform();
    const glm::vec3 p = t->LocalPosition();
    t->SetLocalPosition({p.x, 0.f, p.z});
}

void ArrowsRotationController::OnDestroy()
{
    run_.invulnerability.Clear();
}

void ArrowsRotationController::StartRotation()
{
    if (data.randomizeStartingRotation && engine::Random::Value() < 0.5f) {
        data.isRotatingClockwise = !data.isRotatingClockwise;
        data.reverseStartingRotation = true;
    }
    run_.rotateCo.Stop();
    run_.rotateCo = StartCoroutine(Rotate());
}

engine::Routine ArrowsRotationController::Rotate()
{
    engine::Transform* t = GetTransform();
    if (data.continuousMovement) {
        const float T = data.continuousRotationTime;
        float timer = T;
        while (GetGameObject()->ActiveInHierarchy()) {
            if (timer <= 0.f) timer = T;
            const float s = data.isRotatingClockwise ? 1.f : -1.f;
            const float dt = engine::Time::DeltaTime();
            t->Rotate(
                {0.f, data.continuousCurve.Evaluate(CurvePoint(T, timer)) * data.continuousRotationSpeed * dt * s, 0.f},
                engine::Space::World);
            timer -= dt;
            co_await engine::WaitForNextFrame{};
        }
        co_return;
    }
    while (GetGameObject()->ActiveInHierarchy()) {
        const float T = data.pingPongRotationTime;
        float timer = T;
        const float lo = std::min(data.pingPongMinimumRotationSpeed, data.pingPongMaximumRotationSpeed);
        const float hi = std::max(data.pingPongMinimumRotationSpeed, data.pingPongMaximumRotationSpeed);
        const float speed = engine::Random::Range(lo, hi);
        const float s = data.isRotatingClockwise ? 1.f : -1.f;
        while (timer > 0.f) {
            const float dt = engine::Time::DeltaTime();
            t->Rotate({0.f, data.pingPongCurve.Evaluate(CurvePoint(T, timer)) * speed * dt * s, 0.f},
                      engine::Space::World);
            timer -= dt;
            co_await engine::WaitForNextFrame{};
        }
        data.isRotatingClockwise = !data.isRotatingClockwise;
    }
}

void ArrowsRotationController::ListenForInvulnerability(const rx::ReadOnlyReactiveProperty<bool>& powerupIsActive)
{
    powerupIsActive.AsObservable()
        .Subscribe([this](bool on) {
            if (GetGameObject()->ActiveInHierarchy() && IsEnabled()) OnDropWalls(on);
        })
        .AddTo(run_.invulnerability);
}

void ArrowsRotationController::OnDropWalls(bool isInvulnerableActive)
{
    run_.dropWallOnInvulnerabiltyCo.Stop();
    run_.dropWallOnInvulnerabiltyCo = StartCoroutine(DropWallsCorr(isInvulnerableActive));
}

engine::Routine ArrowsRotationController::DropWallsCorr(bool isInvulnerableActive)
{
    engine::Transform* t = GetTransform();
    const float target = isInvulnerableActive ? data.dropToY : 0.f;
    float elapsed = 0.f;
    while (GetGameObject()->ActiveInHierarchy() && elapsed < data.dropDuration) {
        elapsed += engine::Time::DeltaTime();
        const glm::vec3 p = t->LocalPosition();
        t->SetLocalPosition({p.x, glm::mix(p.y, target, std::min(1.f, elapsed / data.dropDuration)), p.z});
        co_await engine::WaitForNextFrame{};
    }
    const glm::vec3 p = t->LocalPosition();
    t->SetLocalPosition({p.x, target, p.z});
}

namespace CitySmash {

// ---- PlatformController

void PlatformController::SetDestroyableObjects()
{
    run_.destroyableObjects.clear();
    for (DestroyableObjectBehaviour* building : GetComponentsInChildren<DestroyableObjectBehaviour>())
        if (building->IsEnabled()) run_.destroyableObjects.emplace_back(building);
    run_.found = true;
}

void PlatformController::ActivatePlatform(int)
{
    if (!run_.found) SetDestroyableObjects();
    GameManager* run = GameManager::Instance.Get();
    for (const auto& ref : run_.destroyableObjects) {
        DestroyableObjectBehaviour* building = ref.Get();
        if (!building) continue;
        building->CollectChildren(run_.destroyableElements);
        if (run) run->AddBuilding(building->GetGameObject());
    }
    if (data.Walls) data.Walls->SetActive(true);
    if (data.Arrows) {
        data.Arrows->SetActive(true);
        for (ArrowsRotationController* arrow : data.Arrows->GetComponentsInChildren<ArrowsRotationController>()) {
            if (!arrow->IsEnabled()) continue;
            arrow->StartRotation();
            if (run) arrow->ListenForInvulnerability(run->IsInvulnerabilityActive());
        }
    }
}

void PlatformController::DeactivatePlatform()
{
    if (data.Walls) data.Walls->SetActive(false);
    if (data.Arrows) data.Arrows->SetActive(false);
    engine::Object::Destroy(GetGameObject());
}

void PlatformController::PinataActivate()
{
    if (!run_.found) SetDestroyableObjects();
    for (const auto& ref : run_.destroyableObjects)
        if (DestroyableObjectBehaviour* building = ref.Get())
            if (PinataMascotController* mascot = building->data.pinataObject.Get()) mascot->Activate();
}

void PlatformController::PinataHeckle()
{
    if (!run_.found) SetDestroyableObjects();
    int found = 0;
    for (const auto& ref : run_.destroyableObjects) {
        DestroyableObjectBehaviour* building = ref.Get();
        PinataMascotController* mascot = building ? building->data.pinataObject.Get() : nullptr;
        if (!mascot) continue;
        if (found < 2) mascot->PlayerHitSFX(found);
        else mascot->PlayerHit();
        ++found;
    }
}

void PlatformController::DeactivateArrows()
{
    if (!data.Arrows) return;
    for (ArrowsRotationController* arrow : data.Arrows->GetComponentsInChildren<ArrowsRotationController>(true))
        engine::Object::Destroy(arrow);
}

// ---- LevelManager

const int LevelManager::EnableId = engine::Animator::StringToHash("Enable");

void LevelManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.container = dynamic_cast<MinigameCommons::DependancyContainer*>(container);
}

void LevelManager::Start()
{
    run_.parentRootPos = data.platformObject ? data.platformObject->GetTransform()->Position() : glm::vec3(0.f);
    GenerateElements();
}

std::vector<engine::Ref<engine::GameObject>>& LevelManager::PlatformPresets(int difficulty)
{
    std::vector<engine::Ref<engine::GameObject>>* lists[] = {
        &data.diff1Platforms, &data.diff2Platforms, &data.diff3Platforms, &data.diff4Platforms, &data.diff5Platforms};
    return *lists[std::clamp(difficulty, 0, DifficultyCount - 1)];
}

std::vector<engine::Ref<engine::GameObject>>& LevelManager::ArrowPresets(int difficulty)
{
    std::vector<engine::Ref<engine::GameObject>>* lists[] = {&data.diff1Arrows, &data.diff2Arrows, &data.diff3Arrows,
                                                             &data.diff4Arrows, &data.diff5Arrows};
    return *lists[std::clamp(difficulty, 0, DifficultyCount - 1)];
}

namespace {
// Entry i of a preset list; null when the tables and the presets disagree (a scene fault).
const engine::GameObject* Preset(const std::vector<engine::Ref<engine::GameObject>>& list, std::size_t i)
{
    return i < list.size() ? list[i].Get() : nullptr;
}
template <class Row, class Member>
int Difficulty(const std::vector<Row>& rows, int row, Member member, std::size_t i)
{
    // A row or entry missing from the table counts as difficulty 0, the easiest, so an incomplete
    // table still gives a valid preset list.
    if (row < 0 || std::size_t(row) >= rows.size()) return 0;
    const auto& entries = rows[std::size_t(row)].*member;
    return i < entries.size() ? int(entries[i]) : 0;
}
} // namespace

void LevelManager::GenerateElements()
{
    // A level cleared behind the loading screen builds no next one.
    if (run_.disposed) return;
    run_.nextPlatformIndex = 0;
    PlayerController* player = PlayerController::Instance.Get();
    const glm::quat angle = engine::QuatFromEuler(player ? player->PlayerPosition().Angle : glm::vec3(0.f));
    engine::Transform* parent = data.platformObject ? data.platformObject->GetTransform() : nullptr;
    const glm::vec3 at = parent ? parent->Position() : glm::vec3(0.f);
    GameManager* run = GameManager::Instance.Get();
    for (std::size_t i = 0; i < data.platformSpawnPoints.size(); ++i) {
        const int d = Difficulty(data.platformDifficultyLevels, run_.currentPlatformDifficulty,
                                 &PlatformDifficultyLevel::PlatformDifficulties, i);
        const engine::GameObject* preset = Preset(PlatformPresets(d), i);
        if (!preset) continue;
        engine::GameObject* platformObject =
            run_.container ? run_.container->Instantiate(preset) : engine::Object::Instantiate(preset);
        platformObject->GetTransform()->SetParent(parent, false);
        platformObject->GetTransform()->SetPositionAndRotation(at, angle);
        platformObject->SetActive(true);
        auto* platform = platformObject->GetComponent<PlatformController>();
        if (!platform) platform = platformObject->AddComponent<PlatformController>();
        run_.platforms.emplace_back(platform);

        if (const engine::GameObject* walls = data.wallsPrefab.Get()) {
            engine::GameObject* copy =
                run_.container ? run_.container->Instantiate(walls) : engine::Object::Instantiate(walls);
            copy->GetTransform()->SetParent(platformObject->GetTransform(), false);
            copy->GetTransform()->SetPositionAndRotation(at, angle);
            copy->SetActive(false);
            platform->data.Walls = copy;
        }
        const int e = Difficulty(data.arrowDifficultyLevels, run_.currentArrowDifficulty,
                                 &ArrowDifficultyLevel::ArrowDifficultieses, i);
        if (const engine::GameObject* arrows = Preset(ArrowPresets(e), i)) {
            engine::GameObject* copy =
                run_.container ? run_.container->Instantiate(arrows) : engine::Object::Instantiate(arrows);
            copy->GetTransform()->SetParent(platformObject->GetTransform(), false);
            copy->GetTransform()->SetPositionAndRotation(at, glm::quat(1.f, 0.f, 0.f, 0.f));
            copy->SetActive(false);
            platform->data.Arrows = copy;
        }
        if (data.stagePlatform) data.stagePlatform->SetBool(EnableId, true);
        if (run)
            run->StartCoroutine(
                run->SoundEffectDelayCorr(0.4f, run->gameData.soundPlatAppear, Audio::PlayModes::Single, 0.8f, 1.f));
        PlatformPinataActivation();
    }
}

void LevelManager::ActivatePlatform()
{
    if (run_.nextPlatformIndex < 0 || std::size_t(run_.nextPlatformIndex) >= run_.platforms.size()) return;
    PlatformController* platform = run_.platforms[std::size_t(run_.nextPlatformIndex)].Get();
    if (!platform) return;
    platform->ActivatePlatform(run_.nextPlatformIndex);
    run_.activePlatform = platform;
    ++run_.nextPlatformIndex;
}

void LevelManager::DeactivatePlatform(int)
{
    if (data.stagePlatform) data.stagePlatform->SetBool(EnableId, false);
    PlatformController* platform = run_.activePlatform.Get();
    if (!platform) return;
    run_.activePlatform = nullptr;
    // Out of the list at once (so a new level never activates it), the index kept on the
    // platforms after it.
    auto it = std::find_if(run_.platforms.begin(), run_.platforms.end(),
                           [platform](const auto& p) { return p.Get() == platform; });
    if (it != run_.platforms.end()) {
        if (it - run_.platforms.begin() < run_.nextPlatformIndex) --run_.nextPlatformIndex;
        run_.platforms.erase(it);
    }
    StartCoroutine(RemovePlatform(platform));
}

engine::Routine LevelManager::RemovePlatform(engine::Ref<PlatformController> platform)
{
    co_await engine::WaitForSeconds(data.platformDeactivateTime);
    if (PlatformController* p = platform.Get()) {
        if (MinigameCommons::DependancyContainer* container = run_.container.Get())
            container->DisposeObject(p->GetGameObject());
        p->DeactivatePlatform();
    }
}

void LevelManager::PlatformPinataActivation()
{
    for (const auto& ref : run_.platforms)
        if (PlatformController* platform = ref.Get()) platform->PinataActivate();
}

void LevelManager::PlayerHitPlatformTrigger()
{
    for (const auto& ref : run_.platforms)
        if (PlatformController* platform = ref.Get()) platform->PinataHeckle();
}

int LevelManager::CheckPlatformDifficultyLevel() const
{
    if (run_.levelIndex < data.diff2PlatformVictoryCount) return 0;
    if (run_.levelIndex < data.diff3PlatformVictoryCount) return 1;
    if (run_.levelIndex < data.diff4PlatformVictoryCount) return 2;
    if (run_.levelIndex < data.diff5PlatformVictoryCount) return 3;
    return 4;
}

void LevelManager::IncreaseLevelIndex()
{
    ++run_.levelIndex;
    IncreaseNumberOfConsecutiveVictories();
    run_.currentPlatformDifficulty = CheckPlatformDifficultyLevel();
}

void LevelManager::IncreaseNumberOfConsecutiveVictories()
{
    const int count = int(data.arrowDifficultyLevels.size());
    if (run_.currentArrowDifficulty >= count - 1) return;
    run_.numberOfConsecutiveLoses = 0;
    engine::PlayerPrefs::SetInt(LosesKey, 0);
    ++run_.numberOfConsecutiveVictories;
    const int needed = std::size_t(run_.currentArrowDifficulty) < data.diffIncreaseArrowVictoryCount.size()
                           ? data.diffIncreaseArrowVictoryCount[std::size_t(run_.currentArrowDifficulty)]._value
                           : 0;
    if (run_.numberOfConsecutiveVictories >= needed) {
        run_.currentArrowDifficulty = std::clamp(run_.currentArrowDifficulty + 1, 0, count - 1);
        engine::PlayerPrefs::SetInt(ArrowDifficultyKey, run_.currentArrowDifficulty);
        run_.numberOfConsecutiveVictories = 0;
    }
    engine::PlayerPrefs::SetInt(VictoriesKey, run_.numberOfConsecutiveVictories);
}

void LevelManager::IncreaseNumberOfConsecutiveLoses()
{
    if (run_.currentArrowDifficulty <= 0) return;
    const int count = int(data.arrowDifficultyLevels.size());
    run_.numberOfConsecutiveVictories = 0;
    engine::PlayerPrefs::SetInt(VictoriesKey, 0);
    ++run_.numberOfConsecutiveLoses;
    const std::size_t entry = std::size_t(run_.currentArrowDifficulty - 1);
    const int needed =
        entry < data.diffDecreaseArrowLoseCount.size() ? data.diffDecreaseArrowLoseCount[entry]._value : 0;
    if (run_.numberOfConsecutiveLoses >= needed) {
        run_.currentArrowDifficulty = std::clamp(run_.currentArrowDifficulty - 1, 0, std::max(0, count - 1));
        engine::PlayerPrefs::SetInt(ArrowDifficultyKey, run_.currentArrowDifficulty);
        run_.numberOfConsecutiveLoses = 0;
    }
    engine::PlayerPrefs::SetInt(LosesKey, run_.numberOfConsecutiveLoses);
}

void LevelManager::ShuffleArrays()
{
    for (int d = 0; d < DifficultyCount; ++d) ShuffleArray(ArrowPresets(d));
    for (int d = 0; d < DifficultyCount; ++d) ShuffleArray(PlatformPresets(d));
}

void LevelManager::ResetLevel(bool isKeepCurrentPlatforms)
{
    if (!isKeepCurrentPlatforms) ShuffleArrays();
    GenerateElements();
    run_.nextPlatformIndex = 0;
}

void LevelManager::DeactivatePlatformArrows(int index)
{
    if (index < 0 || std::size_t(index) >= run_.platforms.size()) return;
    if (PlatformController* platform = run_.platforms[std::size_t(index)].Get()) platform->DeactivateArrows();
}

} // namespace CitySmash
