#include "minigames/citysmash/ForestController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "minigames/citysmash/GameManager.h"
#include "minigames/citysmash/LevelManager.h"
#include "minigames/citysmash/PlayerController.h"

#include <algorithm>

namespace CitySmash {

namespace {
std::vector<engine::Animator*> Plants(engine::GameObject* tile)
{
    return tile ? tile->GetComponentsInChildren<engine::Animator>(true) : std::vector<engine::Animator*>{};
}
} // namespace

// ---- ForestController

const int ForestController::IsGrowId = engine::Animator::StringToHash("IsGrow");

void ForestController::Start()
{
    const float park = ParkTime();
    if (GameManager* run = GameManager::Instance.Get())
        run->SetTransitionDelays(park + run->gameData.settings.platformClearedDelay,
                                 park + run->gameData.settings.levelCompleteDelay);
    ResetForest();
}

void ForestController::ResetForest()
{
    for (const auto& ref : data.parkFloorTiles) {
        engine::GameObject* tile = ref.Get();
        if (!tile) continue;
        for (engine::Animator* plant : Plants(tile)) {
            plant->GetTransform()->SetLocalScale(glm::vec3(0.f));
            plant->SetBool(IsGrowId, false);
        }
        engine::Transform* t = tile->GetTransform();
        const glm::vec3 p = t->LocalPosition();
        t->SetLocalPosition({p.x, -1.f, p.z});
    }
}

void ForestController::ActivateForestBlock(int index)
{
    if (index < 0 || std::size_t(index) >= data.parkFloorTiles.size()) return;
    StartCoroutine(GrowForestCorr(index));
}

engine::Routine ForestController::GrowForestCorr(int parkTileIndex)
{
    engine::Ref<engine::GameObject> tile = data.parkFloorTiles[std::size_t(parkTileIndex)];
    if (!tile) co_return;
    engine::Transform* t = tile->GetTransform();
    const float fromY = t->Position().y;
    for (float elapsed = 0.f; elapsed < data.settings.parkGroundAppearTimer;) {
        co_await engine::WaitForNextFrame{};
        if (!tile) co_return;
        elapsed += engine::Time::DeltaTime();
        const glm::vec3 p = t->Position();
        t->SetPosition({p.x, glm::mix(fromY, 0.f, std::min(1.f, elapsed / data.settings.parkGroundAppearTimer)), p.z});
    }
    co_await engine::WaitForSeconds(data.settings.objectsAppearDelay);
    if (!tile) co_return;
    std::vector<engine::Animator*> plants = Plants(tile.Get());
    LevelManager::ShuffleArray(plants);
    if (plants.empty()) co_return;
    const float step = (data.settings.parkObjectsTotalAppearTimer - 1.f) / float(plants.size());
    std::vector<engine::Ref<engine::Animator>> ordered(plants.begin(), plants.end());
    for (const auto& ref : ordered) {
        if (engine::Animator* plant = ref.Get()) {
            plant->GetTransform()->SetLocalScale(glm::vec3(1.f));
            plant->SetBool(IsGrowId, true);
        }
        co_await engine::WaitForSeconds(step);
    }
}

// ---- TankController

void TankController::Start()
{
    if (PlayerController* player = PlayerController::Instance.Get()) run_.transitionTime = player->GooseAppearTime();
}

void TankController::ResetTank() { StartCoroutine(ResetTankCorr()); }

engine::Routine TankController::ResetTankCorr()
{
    LevelManager* level = LevelManager::Instance.Get();
    const int index = level ? level->NextPlatformIndex() - 1 : -1;
    const auto valid = [index](const std::vector<glm::vec3>& list) { return index >= 0 && std::size_t(index) < list.size(); };
    if (!valid(data.startingPositions) || !valid(data.shootingPositions)) co_return;
    engine::Transform* t = GetTransform();
    const glm::vec3 from = data.startingPositions[std::size_t(index)];
    const glm::vec3 to = data.shootingPositions[std::size_t(index)];
    t->SetPosition(from);
    if (valid(data.angles)) t->SetEulerAngles(data.angles[std::size_t(index)]);
    for (float elapsed = 0.f; elapsed < run_.transitionTime;) {
        co_await engine::WaitForNextFrame{};
        elapsed += engine::Time::DeltaTime();
        t->SetPosition(
            glm::mix(from, to, run_.transitionTime > 0.f ? std::min(1.f, elapsed / run_.transitionTime) : 1.f));
    }
    ActivateBeam();
}

// Moves the shooter far away instead of destroying it, so ResetTank can bring it back.
void TankController::RemoveTank() { GetTransform()->SetPosition({0.f, 0.f, -100.f}); }

void TankController::ActivateBeam()
{
    if (data.beam) data.beam->SetActive(true);
}

void TankController::DeactivateBeam()
{
    if (data.beam) data.beam->SetActive(false);
}

} // namespace CitySmash

// ---- LevelProgressionController

void LevelProgressionController::ResetProgression()
{
    for (const auto& image : data.images)
        if (image) image->SetColor(engine::Color::White());
    for (auto& slider : data.sliders) slider.value = 0.f;
    for (const auto& number : data.numbers)
        if (number) number->SetColor(data.color);
}

void LevelProgressionController::ChangeColor(int imageIndex)
{
    if (imageIndex < 0) return;
    const auto i = std::size_t(imageIndex);
    if (i < data.images.size() && data.images[i]) {
        data.images[i]->SetColor(data.color);
        if (PunchedImage() >= 0 && std::size_t(run_.punched) < data.images.size() &&
            data.images[std::size_t(run_.punched)])
            data.images[std::size_t(run_.punched)]->GetTransform()->SetLocalScale(run_.restScale);
        run_.punched = imageIndex;
        run_.restScale = data.images[i]->GetTransform()->LocalScale();
        run_.punch.Start(glm::vec3(1.2f), 0.5f, 2);
    }
    if (i < data.numbers.size() && data.numbers[i]) data.numbers[i]->SetColor(engine::Color::White());
}

void LevelProgressionController::Update()
{
    if (!run_.punch.running) return;
    const glm::vec3 offset = run_.punch.Advance(engine::Time::DeltaTime());
    if (run_.punched >= 0 && std::size_t(run_.punched) < data.images.size())
        if (engine::Image* image = data.images[std::size_t(run_.punched)].Get())
            image->GetTransform()->SetLocalScale(run_.restScale + offset);
}

void LevelProgressionController::AddSliderMaxValue(int platformIndex, float value)
{
    const int i = platformIndex - 1;
    if (i >= 0 && std::size_t(i) < data.sliders.size()) data.sliders[std::size_t(i)].maxValue = value;
}

void LevelProgressionController::IncreaseProgression()
{
    CitySmash::GameManager* run = CitySmash::GameManager::Instance.Get();
    const int index = run ? run->CurrentPlatformIndex() : 0;
    if (index <= 0 || std::size_t(index) > data.sliders.size()) return;
    LevelProgressSlider& slider = data.sliders[std::size_t(index - 1)];
    slider.value = std::min(slider.maxValue, slider.value + 1.f);
}
