#pragma once
// What a Tray chunk places for the train to meet: obstacles (trigger shapes that cost items and
// attempts, shattering when the run's rules say so), bonus pickups, separators and combiners,
// score items, rollers and moving hazards; the spawn points that place and configure them; and
// two track components that are not level objects, the speed zone and the spinning part.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "frame/Dependency.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/tray/TraySettings.h"
#include "services/SoundRegistry.h"

#include <glm/glm.hpp>

#include <vector>

namespace Audio {
class SoundManager;
}

namespace TrayGame {

class Chunk;
class ChunkGenerator;
class GameManager;
class LevelObjectBase;
class LevelObjectVisualSwitcher;
class PlayerItem;

// The item behind a collider tagged "Player", or null.
PlayerItem* PlayerItemOf(engine::Collider* other, bool requireTag);

class ObstacleDestructionPart : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    glm::vec3 centerOfMass{0.f};
    float destrForce = 60.f;

    ObstacleDestructionPart() = default;
    ObstacleDestructionPart(const ObstacleDestructionPart& other) = default;

    bool IsDestroying() const { return isDestroying; }
    glm::vec3 DestrInitVec() const { return destrInitVec; }
    void DestroyInDirection(const glm::vec3& playerPos, const glm::vec3& dir);
    void Restore();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { isDestroying = false; }
    void Update() override;

private:
    engine::Fresh<glm::vec3> defaultLocalPos;
    engine::Fresh<bool> isDestroying;
    engine::Fresh<glm::vec3, engine::Real(1.f), engine::Real(0.f), engine::Real(0.f)> destrInitVec;
    engine::Fresh<float> destrTimeElpased;
    engine::Fresh<float> _forceBonus;
    engine::Fresh<float, engine::Real(1.f)> _spin;
};

class ObstacleDestruction : public engine::Component, public MinigameCommons::IDependency {
public:
    engine::Ref<PoolableEffect> _destructionEffect;

    ObstacleDestruction() = default;
    ObstacleDestruction(const ObstacleDestruction& other) = default;

    void DestroyObstacle(const glm::vec3& playerPos, const glm::vec3& forceVec);
    void Restore();
    int DestroyCount() const { return _destroyCount; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    engine::Fresh<std::vector<engine::Ref<ObstacleDestructionPart>>> obstacleParts;
    engine::Fresh<EffectsPool*> _effectsPool;
    engine::Fresh<int> _destroyCount;
};

class Obstacle : public engine::Component, public MinigameCommons::IDependency, public engine::ICollisionHandler {
public:
    Obstacle() = default;
    Obstacle(const Obstacle& other) = default;

    bool IsTriggered() const { return isTriggered; }
    void SetOwner(LevelObjectBase* owner) { levelObjectOwner = owner; }
    void Break();
    void Restore();
    void Destruction(const glm::vec3& origin, const glm::vec3& velocity);
    ObstacleDestruction* Destruction() const { return destruction.Get(); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Fresh<engine::Ref<ObstacleDestruction>> destruction;
    engine::Fresh<engine::Ref<LevelObjectBase>> levelObjectOwner;
    engine::Fresh<GameManager*> gameManager;
    engine::Fresh<bool> isTriggered;
};

class LevelObjectBase : public PoolableObject, public MinigameCommons::IDependency {
public:
    float triggerDelayTime = 0.f;
    // The object's own sound source; nothing enables it (see Stop).
    engine::Fresh<bool> soundAudioSourceEnabled;

    LevelObjectBase() = default;
    LevelObjectBase(const LevelObjectBase& other) = default;

    virtual LevelObjectTypes LevelObjectType() const { return LevelObjectTypes::Bonus; }
    virtual void StartActivity() {}
    virtual void Stop();

    void TriggerActivity();
    void SwitchVisual();
    bool HasObstacles() const { return !_obstacles.empty(); }
    engine::Fresh<bool> IsPassedByPlayer;
    bool IsBrokenByPlayer() const;
    void BreakObstacles();
    engine::Fresh<int> LocalPositionX;
    Chunk* ChunkOwner() const { return chunkOwner.Get(); }
    void SetChunkOwner(Chunk* chunk) { chunkOwner = chunk; }
    int LineIndex() const { return _lineIndex; }
    void SetLineIndex(int line) { _lineIndex = line; }
    const std::vector<engine::Ref<Obstacle>>& Obstacles() const { return _obstacles; }
    LevelObjectVisualSwitcher* VisualSwitcher() const { return _visualSwitcher.Get(); }
    bool IsActivityPending() const { return _triggerDelayLeft >= 0.f; }

    void OnCreateFromPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _triggerDelayLeft = -1.f; }
    void Update() override;

protected:
    engine::Fresh<Audio::SoundManager*> SoundManager;
    void PlayOnce(const SoundRegistryBind& sound) const;

private:
    engine::Fresh<std::vector<engine::Ref<Obstacle>>> _obstacles;
    engine::Fresh<engine::Ref<LevelObjectVisualSwitcher>> _visualSwitcher;
    engine::Fresh<engine::Ref<Chunk>> chunkOwner;
    engine::Fresh<int> _lineIndex;
    // The delayed activation counted down in game time; below 0 while none waits.
    engine::Fresh<float, engine::Real(-1.f)> _triggerDelayLeft;
};

// An obstacle of a type only: what it does comes from the obstacles of its template.
template <LevelObjectTypes Type>
class TypedLevelObject : public LevelObjectBase {
public:
    LevelObjectTypes LevelObjectType() const override { return Type; }
};
using BottomBalk = TypedLevelObject<LevelObjectTypes::BottomBalk>;
using DrillHill = TypedLevelObject<LevelObjectTypes::DrillHill>;
using DoubleBottomDrill = TypedLevelObject<LevelObjectTypes::DoubleBottomDrill>;
using Pit = TypedLevelObject<LevelObjectTypes::Pit>;
using Hole = TypedLevelObject<LevelObjectTypes::Hole>;
using TopFan = TypedLevelObject<LevelObjectTypes::TopFan>;
using MiddleFan = TypedLevelObject<LevelObjectTypes::MiddleFan>;
using Net = TypedLevelObject<LevelObjectTypes::Net>;

class Bonus : public LevelObjectBase, public engine::ICollisionHandler {
public:
    engine::Ref<engine::GameObject> visualPart;
    engine::Ref<PoolableEffect> _collectEffect;
    SoundRegistryBind collectSound;

    Bonus() = default;
    Bonus(const Bonus& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::Bonus; }
    bool IsTriggered() const { return isTriggered; }
    void OnCreateFromPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Fresh<EffectsPool*> _effectsPool;
    engine::Fresh<GameManager*> gameManager;
    engine::Fresh<ChunkGenerator*> chunkGenerator;
    engine::Fresh<bool> isTriggered;
};

// Separator and Combiner: any item of the train sets them off, once per use.
class TrainSwitch : public LevelObjectBase, public engine::ICollisionHandler {
public:
    TrainSwitch() = default;
    TrainSwitch(const TrainSwitch& other) = default;
    bool IsTriggered() const { return isTriggered; }
    void OnCreateFromPool() override;
    void OnTriggerEnter(engine::Collider* other) override;

protected:
    virtual void Act(PlayerItem* item) = 0;

private:
    engine::Fresh<bool> isTriggered;
};

class Separator : public TrainSwitch {
public:
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::Separator; }

protected:
    void Act(PlayerItem* item) override;
};

class Combiner : public TrainSwitch {
public:
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::Combiner; }

protected:
    void Act(PlayerItem* item) override;
};

class ScoreItem : public LevelObjectBase, public engine::ICollisionHandler, public Minigames::Framework::IMinigameScoresEmitter {
public:
    struct ModificatorsConfig {
        Minigames::Framework::MinigameModificators Modificator = Minigames::Framework::MinigameModificators::GoldVision;
        int ScoresToAdd = 0;
    };
    static constexpr std::string_view EmitterType = "scoreItem";

    engine::Ref<PoolableEffect> _collectEffect;
    SoundRegistryBind collectClipName;
    std::vector<ModificatorsConfig> _modificatorsConfigs;

    ScoreItem() = default;
    ScoreItem(const ScoreItem& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::ScoreItem; }
    bool IsVisible() const { return _isVisible; }
    void SetIsVisible(bool visible);
    bool IsTriggered() const { return _isTriggered; }
    bool IsModificatorsMatched() const;
    int ScoreAmount() const;

    bool IsMultiplierNeeded() const override { return true; }
    glm::vec3 GetEmitWorldPosition() const override;
    std::string GetEmitterType() const override { return std::string(EmitterType); }

    void OnCreateFromPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void OnModificatorAdded();
    engine::Fresh<EffectsPool*> _effectsPool;
    engine::Fresh<GameManager*> _gameManager;
    engine::Fresh<bool> _isVisible;
    engine::Fresh<bool> _isTriggered;
};

// Stands at the first frame of its fall until it is activated, then falls.
class Roller : public LevelObjectBase {
public:
    static constexpr std::string_view FallClip = "RollerFallAnim";
    engine::Ref<engine::Transform> movingObject;
    float fallDuration = 0.6f;
    float fallAngle = 90.f;

    Roller() = default;
    Roller(const Roller& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::Roller; }
    void StartActivity() override { _speed = 1.f; }
    float AnimationTime() const { return _time; }
    float AnimationSpeed() const { return _speed; }
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void Update() override;

private:
    void Apply();
    engine::Fresh<float> _time;
    engine::Fresh<float> _speed;
};

class MovingThingBase : public LevelObjectBase {
public:
    engine::Ref<engine::Transform> movingTarget;
    int defaultPositionIndex = 0;
    glm::vec2 moveTimeRange{0.5f, 1.f};
    glm::vec2 delayTimeRange{0.f, 1.f};
    std::vector<glm::vec3> positions;
    float delayTime = 1.f;
    float moveTime = 1.f;

    MovingThingBase() = default;
    MovingThingBase(const MovingThingBase& other) = default;

    virtual void UpdatePosition(const glm::vec3& /*pos*/) {}
    void SetPosition(int index);
    void UpdateParams(int startPosIndex, float moveTimeValue, float holdTime, float triggerTime);
    int CurPositionIndex() const { return curPositionIndex; }
    int TargetPositionIndex() const { return targetPositionIndex; }
    bool IsMoving() const { return _phase != Phase::Idle; }
    bool IsHolding() const { return _phase == Phase::Holding; }

    void StartActivity() override;
    void Stop() override;
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void Update() override;

private:
    enum class Phase { Idle, Moving, Holding };
    void SwitchPosition();

    engine::Fresh<int> curPositionIndex;
    engine::Fresh<int, 1> targetPositionIndex;
    engine::Fresh<bool, true> movingForward;
    engine::Fresh<float> moveTimeElpased;
    engine::Fresh<Phase, Phase::Idle> _phase;
    engine::Fresh<float> _holdLeft;
};

class MovingThing : public MovingThingBase {
public:
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::MovingThing; }
    void UpdatePosition(const glm::vec3& pos) override;
};

class TripleMovingThing : public MovingThing {
public:
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::TripleMovingThing; }
};

// Its stations are Euler angles in degrees.
class SimpleCutter : public MovingThing {
public:
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::SimpleCutter; }
    void UpdatePosition(const glm::vec3& pos) override;
};

class TripleBalk : public LevelObjectBase {
public:
    enum class States : int { Down = 0, DownCenter = 1, CenterUp = 2, DownUp = 3, Center = 4 };
    static constexpr int StatesCount = 5;
    // Lower, middle, upper.
    std::vector<engine::Ref<engine::GameObject>> balks;

    TripleBalk() = default;
    TripleBalk(const TripleBalk& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::TripleBalk; }
    States State() const { return state; }
    void SetState(States value);
    void RandomizeType();
    void OnCreateFromPool() override;

private:
    engine::Fresh<States, States::Down> state;
};

// ---- spawn points

class SpawnPointBase : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    float spawnChance = 1.f;
    float triggerDelayTime = 0.f;
    LevelObjectTypes levelObjectType = LevelObjectTypes::Bonus;
    engine::Fresh<int> LineIndex;

    SpawnPointBase() = default;
    SpawnPointBase(const SpawnPointBase& other) = default;

    virtual LevelObjectTypes LevelObjectType() const { return levelObjectType; }
    LevelObjectBase* TryToSpawnLevelObject();
    void DeSpawnLevelObjects();
    LevelObjectBase* PlacedObject() const { return levelObject.Get(); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    virtual void SpawnLevelObject(int lineIndex);
    engine::Fresh<ChunkGenerator*> _chunkGenerator;
    engine::Fresh<engine::Ref<LevelObjectBase>> levelObject;
};

class UniversalSpawnPoint : public SpawnPointBase {
public:
    LevelObjectTypes spawnLevelObjectType = LevelObjectTypes::Bonus;
    LevelObjectTypes LevelObjectType() const override { return spawnLevelObjectType; }
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
};

class MovingThingSpawnPoint : public SpawnPointBase {
public:
    int startPosIndex = 0;
    float moveTime = 1.f;
    float holdTime = 1.f;
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::MovingThing; }

protected:
    void SpawnLevelObject(int lineIndex) override;
};

class TripleMovingThingSpawnPoint : public MovingThingSpawnPoint {
public:
    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::TripleMovingThing; }

protected:
    void SpawnLevelObject(int lineIndex) override;
};

class TripleBalkSpawnPoint : public SpawnPointBase {
public:
    struct StatesWeight {
        TripleBalk::States State = TripleBalk::States::Down;
        int Weight = 1;
    };
    std::vector<StatesWeight> statesWeights = {{TripleBalk::States::Down, 1},
                                               {TripleBalk::States::DownCenter, 1},
                                               {TripleBalk::States::CenterUp, 1},
                                               {TripleBalk::States::DownUp, 1},
                                               {TripleBalk::States::Center, 1}};

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::TripleBalk; }
    TripleBalk::States GetRandomState() const;
    static TripleBalk::States StateForDraw(const std::vector<StatesWeight>& weights, int r);

protected:
    void SpawnLevelObject(int lineIndex) override;
};

// ---- track components that are not level objects

class AccelerationZone : public engine::Component, public engine::ICollisionHandler {
public:
    float time = 0.5f;
    float targetSpeed = 100.f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    float InfluenceTime() const { return influenceTime; }
    bool InfluenceEnabled() const { return influenceEnabled; }

private:
    float influenceTime = 0.f;
    bool influenceEnabled = false;
};

class RotateObject : public engine::Component {
public:
    glm::vec3 rotationSpeed{0.f};
    bool paused = false;
    void Update() override;
};

} // namespace TrayGame
