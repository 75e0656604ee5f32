#pragma once
// The park beside CitySmash's stage: floor tiles whose plants can rise and grow; its one effect on
// play is the length of the run's transition waits, set when it starts. Beside it three parts that
// nothing in the game drives: a second shooter, a level progress display and a walls marker.

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "frame/Punch.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace CitySmash {

class ForestController : public engine::Component {
public:
    static inline engine::Ref<ForestController> Instance;
    static const int IsGrowId;

    std::vector<engine::Ref<engine::GameObject>> _parkFloorTiles;
    float _parkGroundAppearTimer = 0.7f;
    float _parkObjectsTotalAppearTimer = 1.8f;
    float _objectsAppearDelay = 0.2f;

    void Awake() override { Instance = this; }
    void Start() override;

    void ResetForest();
    void ActivateForestBlock(int index);
    engine::Routine GrowForestCorr(int parkTileIndex);
    float ParkTime() const { return _parkGroundAppearTimer + _parkObjectsTotalAppearTimer - _objectsAppearDelay; }
};

class TankController : public engine::Component {
public:
    static inline engine::Ref<TankController> Instance;

    std::vector<glm::vec3> _startingPositions, _shootingPositions, _angles;
    engine::Ref<engine::GameObject> _beam;

    void Awake() override { Instance = this; }
    void Start() override;

    void ResetTank();
    engine::Routine ResetTankCorr();
    void RemoveTank();
    void ActivateBeam();
    void DeactivateBeam();

private:
    float _transitionTime = 1.f;
};

} // namespace CitySmash

// A bar of the level progress display: a value between 0 and its maximum.
struct LevelProgressSlider {
    float value = 0.f;
    float maxValue = 1.f;
};

class LevelProgressionController : public engine::Component {
public:
    static inline engine::Ref<LevelProgressionController> Instance;

    std::vector<engine::Ref<engine::Image>> _images;
    std::vector<LevelProgressSlider> _sliders;
    std::vector<engine::Ref<engine::Text>> _numbers;
    engine::Color _color = engine::Color::White();

    void Awake() override { Instance = this; }
    void Update() override;

    void ResetProgression();
    void ChangeColor(int imageIndex);
    void AddSliderMaxValue(int platformIndex, float value);
    void IncreaseProgression();
    // The image whose punch runs, or -1.
    int PunchedImage() const { return _punch.running ? _punched : -1; }

private:
    // One punch at a time: a new one first puts the image it replaces back at rest.
    Punch _punch;
    int _punched = -1;
    glm::vec3 _restScale{1.f};
};

class CityWalls : public engine::Component {};
