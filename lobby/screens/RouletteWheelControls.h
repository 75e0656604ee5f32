#pragma once
// What sits beside a roulette wheel in the Spin part: the pointer at its top, lifted by each
// passing segment edge and clicking as it drops, and the spin, boosted-spin, unavailable and
// collect buttons with the input blocker that covers them while the wheel turns.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/screens/RouletteWheel.h"
#include "server/model/JsonValue.h"
#include "ui/RateUsPrompt.h"

namespace Audio {
class SoundManager;
}
namespace Lobby::Logic {
class UserController;
}

namespace Lobby::Screens {

class RouletteWheelPointer : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view ClickSound = "roulette_tounge";

    struct Data {
        engine::Ref<RouletteWheel> wheel;
        int segCount = 10;
        float offsetSegPercent = 0.f;
        // The pointer's angle over the position within a segment (0 at the edge's arrival).
        engine::AnimationCurve animationCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 25.f);
        float fallDownSmoothTime = 0.15f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("segCount", &Data::segCount),
                                   JsonMember("offsetSegPercent", &Data::offsetSegPercent),
                                   JsonMember("animationCurve", &Data::animationCurve),
                                   JsonMember("fallDownSmoothTime", &Data::fallDownSmoothTime));
        }
    };
    Data data;

    RouletteWheelPointer() = default;
    RouletteWheelPointer(const RouletteWheelPointer& other) = default;

    void UpdatePos(float angle);
    float CurrentPos() const { return run_.currentPos; }
    bool IsFallingDown() const { return run_.fallingDown; }
    // The clicks played so far.
    int Clicks() const { return run_.clicks; }

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    void SetFallingDown(bool value);

    struct Run {
        Audio::SoundManager* soundManager = nullptr;
        float currentPos = 0.f;
        float wheelDeltaPos = 0.f;
        float velocity = 0.f;
        float segDeg = 90.f;
        float wheelAngle = 0.f;
        bool fallingDown = false;
        int clicks = 0;
    };
    engine::Fresh<Run> run_;
};

class RouletteControlButtons : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view TapSound = "survey_tap";

    // Scene references only, wired by the wheel's builder.
    struct Data {
        engine::Ref<RouletteWheel> wheel;
        engine::Ref<engine::GameObject> inputBlockObject;
        engine::Ref<engine::GameObject> spinAvailableRoot;
        engine::Ref<engine::GameObject> spinUnavailableRoot;
        engine::Ref<engine::GameObject> rewardCollectRoot;
        engine::Ref<engine::GameObject> boostedSpinAvailableRoot;
        engine::Ref<engine::GameObject> boostedSpinUnavailableRoot;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    RouletteControlButtons() = default;
    RouletteControlButtons(const RouletteControlButtons& other) = default;

    void OnSpinButtonPressed();
    void OnCollectButtonPressed();
    void OnUnavailableButtonPressed();
    void UpdateButton(bool isSpinAvailable, RouletteWheel::RotationStates state);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    void Redraw();
    void PlayTap();

    struct Run {
        Audio::SoundManager* soundManager = nullptr;
        Logic::UserController* userController = nullptr;
        engine::Ref<MinigameCommons::RateUsPrompt> rateUsPrompt;
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
