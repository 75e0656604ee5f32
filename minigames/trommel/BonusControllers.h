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
#include "server/model/JsonValue.h"

#include <tuple>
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
    struct Data {
        BonusTypes bonusTypes = BonusTypes::None;
        float duration = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("duration", &Data::duration));
        }
    };
    Data data;

    BonusController() = default;
    BonusController(const BonusController& other) = default;

    BonusTypes BonusType() const { return data.bonusTypes; }
    float TimeLeft() const { return run_._timeLeft; }
    float TimePercentLeft() const { return data.duration <= 0.f ? 1.f : run_._timeLeft / data.duration; }
    bool IsActivated() const { return run_.activated; }
    float Duration() const { return data.duration; }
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

    struct Run {
        engine::Ref<GameManager> gameManager{};
        MinigameCommons::ContainerHandle container{};
        bool activated{};
        float realTimeElpased{};
        float _timeLeft{};
    };
    engine::Fresh<Run> run_;
};

class BonusControllerBomb : public BonusController {
public:
    struct Data {
        int healthDamage = 300;
        float explosionForce = 1200.f;
        float explosionRadius = 5.f;
        engine::Ref<engine::GameObject> explosionParticlesPrefab;
        float explosionCameraShakeDist = 0.5f;
        float explosionCameraShakeTime = 0.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("healthDamage", &Data::healthDamage),
                                   JsonMember("explosionForce", &Data::explosionForce),
                                   JsonMember("explosionRadius", &Data::explosionRadius),
                                   JsonMember("explosionCameraShakeDist", &Data::explosionCameraShakeDist),
                                   JsonMember("explosionCameraShakeTime", &Data::explosionCameraShakeTime));
        }
    };
    Data bombData;

    BonusControllerBomb() = default;
    BonusControllerBomb(const BonusControllerBomb& other) = default;
    void SetDuration(float seconds) { data.duration = seconds; }

    void ActivateStart() override;
    void ActivateEnd() override;

private:
    void Explode();
    struct Run {
        engine::Ref<CameraController> camCtrl{};
    };
    engine::Fresh<Run> bombRun_;
};

class BonusControllerDoubleScore : public BonusController {
public:
    struct Data {
        float durationTime = 10.f;
        int multipler = 1;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("durationTime", &Data::durationTime),
                                   JsonMember("multipler", &Data::multipler));
        }
    };
    Data scoreData;

    BonusControllerDoubleScore() { data.bonusTypes = BonusTypes::DoubleScore; }
    BonusControllerDoubleScore(const BonusControllerDoubleScore& other) = default;

    void ActivateStart() override;
    void ActivateEnd() override;
};

class BonusControllerDoubleSteram : public BonusController {
public:
    struct Data {
        float particleSpawnOffsetTime = 0.12f;
        float waterTurnOffTime = 0.7f;
        engine::Ref<engine::GameObject> nozzleChngingParticlePrefab;
        float durationTime = 10.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("particleSpawnOffsetTime", &Data::particleSpawnOffsetTime),
                                   JsonMember("waterTurnOffTime", &Data::waterTurnOffTime),
                                   JsonMember("durationTime", &Data::durationTime));
        }
    };
    Data streamData;

    BonusControllerDoubleSteram() { data.bonusTypes = BonusTypes::DoubleStream; }
    BonusControllerDoubleSteram(const BonusControllerDoubleSteram& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void ActivateStart() override;
    void ActivateEnd() override;
    void Update() override;
    void Dispose() override { streamRun_._disposed = true; }
    bool IsSwapping() const { return streamRun_._swap.IsSwapping(); }

private:
    struct Run {
        NozzleSwap _swap{};
        TimedEffects _effects{};
        bool _disposed{};
    };
    engine::Fresh<Run> streamRun_;
};

class BonusControllerForceWave : public BonusController {
public:
    struct Data {
        float durationTime = 1.f;
        float damage = 500.f;
        engine::Ref<engine::GameObject> crackVFX;
        engine::Ref<engine::GameObject> waveParticles;
        float dastance = 30.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("durationTime", &Data::durationTime), JsonMember("damage", &Data::damage),
                                   JsonMember("dastance", &Data::dastance));
        }
    };
    Data waveData;

    struct StoneCheck {
        engine::Ref<StoneBase> Stone;
        float Dist = 0.f;
        bool Cleared = false;
    };

    BonusControllerForceWave() { data.bonusTypes = BonusTypes::ForceWave; }
    BonusControllerForceWave(const BonusControllerForceWave& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void ActivateStart() override;
    void Update() override;
    void Dispose() override { waveRun_._waveRunning = false; }
    float DistancePassed() const { return waveRun_.distancePassed; }
    bool IsWaveRunning() const { return waveRun_._waveRunning; }
    const std::vector<StoneCheck>& StonesToDamage() const { return waveRun_.stonesToDamage; }

private:
    void Check();
    struct Run {
        engine::Ref<ChunkGenerator> generator{};
        std::vector<StoneCheck> stonesToDamage{};
        float distancePassed{};
        bool _waveRunning{};
        TimedEffects _effects{};
    };
    engine::Fresh<Run> waveRun_;
};

class BonusTimeSlow : public BonusController {
public:
    struct Data {
        engine::AnimationCurve slowAffection = engine::AnimationCurve::Constant(0.f, 1.f, 0.5f);
        float damageMultipler = 5.f;
        float durationTime = 10.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("damageMultipler", &Data::damageMultipler),
                                   JsonMember("durationTime", &Data::durationTime));
        }
    };
    Data slowData;

    static constexpr float defaultFixedTimeStep = 0.02f;

    BonusTimeSlow() { data.bonusTypes = BonusTypes::TimeSlow; }
    BonusTimeSlow(const BonusTimeSlow& other) = default;

    // The duration is taken from `durationTime` when the controller is made.
    void Awake() override { data.duration = slowData.durationTime; }
    void ActivateStart() override;
    void ActivateUpdate() override;
    void ActivateEnd() override;
    void Dispose() override;
    float SavedDamage() const { return slowRun_.savedDamage; }

private:
    void Restore();
    struct Run {
        float savedDamage{};
        bool _saved{};
    };
    engine::Fresh<Run> slowRun_;
};

} // namespace TrommelGame
