#pragma once
// The park beside CitySmash's stage: floor tiles whose plants can rise and grow; its one effect on
// play is the length of the run's transition waits, set when it starts. Beside it three parts that
// nothing in the game drives: a second shooter, a level progress display and a walls marker.

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Color.h"
#include "frame/Punch.h"
#include "minigames/citysmash/CitySmashSettings.h"

#include <glm/glm.hpp>

#include <tuple>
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

    struct Data {
        std::vector<engine::Ref<engine::GameObject>> parkFloorTiles;
        // The timings of the park's growth, as the game's settings give them.
        CitySmashParkSettings settings;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("settings", &Data::settings));
        }
    };
    Data data;

    void Awake() override { Instance = this; }
    void Start() override;

    void ResetForest();
    void ActivateForestBlock(int index);
    engine::Routine GrowForestCorr(int parkTileIndex);
    float ParkTime() const
    {
        return data.settings.parkGroundAppearTimer + data.settings.parkObjectsTotalAppearTimer -
               data.settings.objectsAppearDelay;
    }
};

class TankController : public engine::Component {
public:
    static inline engine::Ref<TankController> Instance;

    struct Data {
        std::vector<glm::vec3> startingPositions, shootingPositions, angles;
        engine::Ref<engine::GameObject> beam;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("startingPositions", &Data::startingPositions),
                                   JsonMember("shootingPositions", &Data::shootingPositions),
                                   JsonMember("angles", &Data::angles));
        }
    };
    Data data;

    void Awake() override { Instance = this; }
    void Start() override;

    void ResetTank();
    engine::Routine ResetTankCorr();
    void RemoveTank();
    void ActivateBeam();
    void DeactivateBeam();

private:
    struct Run {
        // The goose's appear time, taken at Start.
        float transitionTime = 1.f;
    };
    engine::Fresh<Run> run_;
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

    // Scene pieces and a colour: nothing here is read from a file.
    struct Data {
        std::vector<engine::Ref<engine::Image>> images;
        // The bars, filled as the level goes.
        std::vector<LevelProgressSlider> sliders;
        std::vector<engine::Ref<engine::Text>> numbers;
        engine::Color color = engine::Color::White();

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Awake() override { Instance = this; }
    void Update() override;

    void ResetProgression();
    void ChangeColor(int imageIndex);
    void AddSliderMaxValue(int platformIndex, float value);
    void IncreaseProgression();
    // The image whose punch runs, or -1.
    int PunchedImage() const { return run_.punch.running ? run_.punched : -1; }

private:
    struct Run {
        // One punch at a time: a new one first puts the image it replaces back at rest.
        Punch punch;
        int punched = -1;
        glm::vec3 restScale{1.f};
    };
    engine::Fresh<Run> run_;
};

class CityWalls : public engine::Component {};
