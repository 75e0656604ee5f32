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

    engine::Ref<RouletteWheel> _wheel;
    int _segCount = 10;
    float _offsetSegPercent = 0.f;
    // The pointer's angle over the position within a segment (0 at the edge's arrival).
    engine::AnimationCurve _animationCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 25.f);
    float _fallDownSmoothTime = 0.15f;

    RouletteWheelPointer() = default;
    RouletteWheelPointer(const RouletteWheelPointer& other) = default;

    void UpdatePos(float angle);
    float CurrentPos() const { return _currentPos; }
    bool IsFallingDown() const { return _fallingDown; }
    // The clicks played so far.
    int Clicks() const { return _clicks; }

    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    void SetFallingDown(bool value);

    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<float> _currentPos;
    engine::Fresh<float> _wheelDeltaPos;
    engine::Fresh<float> _velocity;
    engine::Fresh<float, engine::Real(90.f)> _segDeg;
    engine::Fresh<float> _wheelAngle;
    engine::Fresh<bool> _fallingDown;
    engine::Fresh<int> _clicks;
};

class RouletteControlButtons : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view TapSound = "survey_tap";

    engine::Ref<RouletteWheel> _wheel;
    engine::Ref<engine::GameObject> _inputBlockObject;
    engine::Ref<engine::GameObject> _spinAvailableRoot;
    engine::Ref<engine::GameObject> _spinUnavailableRoot;
    engine::Ref<engine::GameObject> _rewardCollectRoot;
    engine::Ref<engine::GameObject> _boostedSpinAvailableRoot;
    engine::Ref<engine::GameObject> _boostedSpinUnavailableRoot;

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

    Audio::SoundManager* _soundManager = nullptr;
    Logic::UserController* _userController = nullptr;
    engine::Fresh<engine::Ref<MinigameCommons::RateUsPrompt>> _rateUsPrompt;
};

} // namespace Lobby::Screens
