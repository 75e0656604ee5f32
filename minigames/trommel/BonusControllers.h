#pragma once
// Trommel's older bonus controllers: a scene object that starts its effect on its first frame and
// ends it after its duration in real time. The kinds: a bomb that blows the near stones apart at
// its end, a doubled score, the double nozzle, a force wave sweeping outward along the drum, and a
// time slow with stronger jets. A scene that places one gets its effect; none is placed today.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/trommel/Stones.h"
#include "minigames/trommel/TimedEffects.h"
#include "minigames/trommel/TrommelBoosters.h"

#include <vector>

namespace Audio {
class SoundManager;
}

namespace TrommelGame {

class ChunkGenerator;
class GameManager;
class CameraController;

// A bonus: which effect, which stone carries it and which controller plays it. Nothing reads it.
struct BonusSetup {
    BonusTypes BonusType = BonusTypes::None;
    engine::Ref<engine::GameObject> StonePrefab;
    engine::Ref<engine::GameObject> ControllerPrefab;
};

class BonusController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    BonusController() = default;
    BonusController(const BonusController& other) = default;

    BonusTypes BonusType() const { return bonusTypes; }
    float TimeLeft() const { return _timeLeft; }
    float TimePercentLeft() const { return duration <= 0.f ? 1.f : _timeLeft / duration; }
    bool IsActivated() const { return activated; }
    float Duration() const { return duration; }
    // Ends an activated controller at once.
    void Deactivate();

    virtual void ActivateStart() {}
    virtual void ActivateUpdate() {}
    virtual void ActivateEnd() {}
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    void Start() override;
    void Update() override;

protected:
    void PlayOnce(std::string_view clip) const;

    BonusTypes bonusTypes = BonusTypes::None;
    float duration = 0.f;
    engine::Fresh<GameManager*> gameManager;
    engine::Fresh<MinigameCommons::ContainerHandle> container;
    engine::Fresh<Audio::SoundManager*> soundManager;
    engine::Fresh<bool> activated;
    engine::Fresh<float> realTimeElpased;

private:
    engine::Fresh<float> _timeLeft;
};

class BonusControllerBomb : public BonusController {
public:
    int healthDamage = 300;
    float explosionForce = 1200.f;
    float explosionRadius = 5.f;
    engine::Ref<engine::GameObject> explosionParticlesPrefab;
    float explosionCameraShakeDist = 0.5f;
    float explosionCameraShakeTime = 0.5f;

    BonusControllerBomb() = default;
    BonusControllerBomb(const BonusControllerBomb& other) = default;
    void SetDuration(float seconds) { duration = seconds; }

    void ActivateStart() override;
    void ActivateEnd() override;

private:
    void Explode();
    engine::Fresh<CameraController*> camCtrl;
};

class BonusControllerDoubleScore : public BonusController {
public:
    float durationTime = 10.f;
    int multipler = 1;

    BonusControllerDoubleScore() { bonusTypes = BonusTypes::DoubleScore; }
    BonusControllerDoubleScore(const BonusControllerDoubleScore& other) = default;

    void ActivateStart() override;
    void ActivateEnd() override;
};

class BonusControllerDoubleSteram : public BonusController {
public:
    float particleSpawnOffsetTime = 0.12f;
    float waterTurnOffTime = 0.7f;
    engine::Ref<engine::GameObject> nozzleChngingParticlePrefab;
    float durationTime = 10.f;

    BonusControllerDoubleSteram() { bonusTypes = BonusTypes::DoubleStream; }
    BonusControllerDoubleSteram(const BonusControllerDoubleSteram& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void ActivateStart() override;
    void ActivateEnd() override;
    void Update() override;
    void Dispose() override { _disposed = true; }
    bool IsSwapping() const { return _swap.IsSwapping(); }

private:
    engine::Fresh<NozzleSwap> _swap;
    engine::Fresh<TimedEffects> _effects;
    engine::Fresh<bool> _disposed;
};

class BonusControllerForceWave : public BonusController {
public:
    struct StoneCheck {
        engine::Ref<StoneBase> Stone;
        float Dist = 0.f;
        bool Cleared = false;
    };

    float durationTime = 1.f;
    float damage = 500.f;
    engine::Ref<engine::GameObject> crackVFX;
    engine::Ref<engine::GameObject> waveParticles;
    float dastance = 30.f;

    BonusControllerForceWave() { bonusTypes = BonusTypes::ForceWave; }
    BonusControllerForceWave(const BonusControllerForceWave& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void ActivateStart() override;
    void Update() override;
    void Dispose() override { _waveRunning = false; }
    float DistancePassed() const { return distancePassed; }
    bool IsWaveRunning() const { return _waveRunning; }
    const std::vector<StoneCheck>& StonesToDamage() const { return stonesToDamage; }

private:
    void Check();
    engine::Fresh<ChunkGenerator*> generator;
    engine::Fresh<std::vector<StoneCheck>> stonesToDamage;
    engine::Fresh<float> distancePassed;
    engine::Fresh<bool> _waveRunning;
    engine::Fresh<TimedEffects> _effects;
};

class BonusTimeSlow : public BonusController {
public:
    static constexpr float defaultFixedTimeStep = 0.02f;
    engine::AnimationCurve slowAffection = engine::AnimationCurve::Constant(0.f, 1.f, 0.5f);
    float damageMultipler = 5.f;
    float durationTime = 10.f;

    BonusTimeSlow() { bonusTypes = BonusTypes::TimeSlow; }
    BonusTimeSlow(const BonusTimeSlow& other) = default;

    // The duration is taken from `durationTime` when the controller is made.
    void Awake() override { duration = durationTime; }
    void ActivateStart() override;
    void ActivateUpdate() override;
    void ActivateEnd() override;
    void Dispose() override;
    float SavedDamage() const { return savedDamage; }

private:
    void Restore();
    engine::Fresh<float> savedDamage;
    engine::Fresh<bool> _saved;
};

} // namespace TrommelGame
