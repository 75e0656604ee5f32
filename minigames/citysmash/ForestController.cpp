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
        run->SetTransitionDelays(park + run->_platformClearedDelay, park + run->_levelCompleteDelay);
    ResetForest();
}

void ForestController::ResetForest()
{
    for (const auto& ref : _parkFloorTiles) {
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
    if (index < 0 || std::size_t(index) >= _parkFloorTiles.size()) return;
    StartCoroutine(GrowForestCorr(index));
}

engine::Routine ForestController::GrowForestCorr(int parkTileIndex)
{
    engine::Ref<engine::GameObject> tile = _parkFloorTiles[std::size_t(parkTileIndex)];
    if (!tile) co_return;
    engine::Transform* t = tile->GetTransform();
    const float fromY = t->Position().y;
    for (float elapsed = 0.f; elapsed < _parkGroundAppearTimer;) {
        co_await engine::WaitForNextFrame{};
        if (!tile) co_return;
        elapsed += engine::Time::DeltaTime();
        const glm::vec3 p = t->Position();
        t->SetPosition({p.x, glm::mix(fromY, 0.f, std::min(1.f, elapsed / _parkGroundAppearTimer)), p.z});
    }
    co_await engine::WaitForSeconds(_objectsAppearDelay);
    if (!tile) co_return;
    std::vector<engine::Animator*> plants = Plants(tile.Get());
    LevelManager::ShuffleArray(plants);
    if (plants.empty()) co_return;
    const float step = (_parkObjectsTotalAppearTimer - 1.f) / float(plants.size());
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
    if (PlayerController* player = PlayerController::Instance.Get()) _transitionTime = player->GooseAppearTime();
}

void TankController::ResetTank() { StartCoroutine(ResetTankCorr()); }

engine::Routine TankController::ResetTankCorr()
{
    LevelManager* level = LevelManager::Instance.Get();
    const int index = level ? level->NextPlatformIndex() - 1 : -1;
    const auto valid = [index](const std::vector<glm::vec3>& list) { return index >= 0 && std::size_t(index) < list.size(); };
    if (!valid(_startingPositions) || !valid(_shootingPositions)) co_return;
    engine::Transform* t = GetTransform();
    const glm::vec3 from = _startingPositions[std::size_t(index)];
    const glm::vec3 to = _shootingPositions[std::size_t(index)];
    t->SetPosition(from);
    if (valid(_angles)) t->SetEulerAngles(_angles[std::size_t(index)]);
    for (float elapsed = 0.f; elapsed < _transitionTime;) {
        co_await engine::WaitForNextFrame{};
        elapsed += engine::Time::DeltaTime();
        t->SetPosition(glm::mix(from, to, _transitionTime > 0.f ? std::min(1.f, elapsed / _transitionTime) : 1.f));
    }
    ActivateBeam();
}

void TankController::RemoveTank() { GetTransform()->SetPosition({0.f, 0.f, -100.f}); }

void TankController::ActivateBeam()
{
    if (_beam) _beam->SetActive(true);
}

void TankController::DeactivateBeam()
{
    if (_beam) _beam->SetActive(false);
}

} // namespace CitySmash

// ---- LevelProgressionController

void LevelProgressionController::ResetProgression()
{
    for (const auto& image : _images)
        if (image) image->SetColor(engine::Color::White());
    for (auto& slider : _sliders) slider.value = 0.f;
    for (const auto& number : _numbers)
        if (number) number->SetColor(_color);
}

void LevelProgressionController::ChangeColor(int imageIndex)
{
    if (imageIndex < 0) return;
    const auto i = std::size_t(imageIndex);
    if (i < _images.size() && _images[i]) {
        _images[i]->SetColor(_color);
        if (PunchedImage() >= 0 && std::size_t(_punched) < _images.size() && _images[std::size_t(_punched)])
            _images[std::size_t(_punched)]->GetTransform()->SetLocalScale(_restScale);
        _punched = imageIndex;
        _restScale = _images[i]->GetTransform()->LocalScale();
        _punch.Start(glm::vec3(1.2f), 0.5f, 2);
    }
    if (i < _numbers.size() && _numbers[i]) _numbers[i]->SetColor(engine::Color::White());
}

void LevelProgressionController::Update()
{
    if (!_punch.running) return;
    const glm::vec3 offset = _punch.Advance(engine::Time::DeltaTime());
    if (_punched >= 0 && std::size_t(_punched) < _images.size())
        if (engine::Image* image = _images[std::size_t(_punched)].Get()) image->GetTransform()->SetLocalScale(_restScale + offset);
}

void LevelProgressionController::AddSliderMaxValue(int platformIndex, float value)
{
    const int i = platformIndex - 1;
    if (i >= 0 && std::size_t(i) < _sliders.size()) _sliders[std::size_t(i)].maxValue = value;
}

void LevelProgressionController::IncreaseProgression()
{
    CitySmash::GameManager* run = CitySmash::GameManager::Instance.Get();
    const int index = run ? run->CurrentPlatformIndex : 0;
    if (index <= 0 || std::size_t(index) > _sliders.size()) return;
    LevelProgressSlider& slider = _sliders[std::size_t(index - 1)];
    slider.value = std::min(slider.maxValue, slider.value + 1.f);
}
