#pragma once
// What a Tray chunk places for the train to meet: obstacles (trigger shapes that cost items and
// attempts, shattering when the run's rules say so), bonus pickups, separators and combiners,
// score items, rollers and moving hazards; the spawn points that place and configure them; and
// two track components that are not level objects, the speed zone and the spinning part.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/tray/TraySettings.h"
#include "server/model/JsonValue.h"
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
    struct Data {
        glm::vec3 centerOfMass{0.f};
        float destrForce = 60.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("centerOfMass", &Data::centerOfMass),
                                   JsonMember("destrForce", &Data::destrForce));
        }
    };
    Data data;

    ObstacleDestructionPart() = default;
    ObstacleDestructionPart(const ObstacleDestructionPart& other) = default;

    bool IsDestroying() const { return run_.isDestroying; }
    glm::vec3 DestrInitVec() const { return run_.destrInitVec; }
    void DestroyInDirection(const glm::vec3& playerPos, const glm::vec3& dir);
    void Restore();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.isDestroying = false; }
    void Update() override;

private:
    struct Run {
        glm::vec3 defaultLocalPos{};
        bool isDestroying{};
        glm::vec3 destrInitVec{1.f, 0.f, 0.f};
        float destrTimeElpased{};
        float _forceBonus{};
        float _spin{1.f};
    };
    engine::Fresh<Run> run_;
};

class ObstacleDestruction : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        engine::Ref<PoolableEffect> _destructionEffect;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    ObstacleDestruction() = default;
    ObstacleDestruction(const ObstacleDestruction& other) = default;

    void DestroyObstacle(const glm::vec3& playerPos, const glm::vec3& forceVec);
    void Restore();
    int DestroyCount() const { return run_._destroyCount; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    struct Run {
        std::vector<engine::Ref<ObstacleDestructionPart>> obstacleParts{};
        engine::Ref<EffectsPool> _effectsPool;
        int _destroyCount{};
    };
    engine::Fresh<Run> run_;
};

class Obstacle : public engine::Component, public MinigameCommons::IDependency, public engine::ICollisionHandler {
public:
    Obstacle() = default;
    Obstacle(const Obstacle& other) = default;

    bool IsTriggered() const { return run_.isTriggered; }
    void SetOwner(LevelObjectBase* owner) { run_.levelObjectOwner = owner; }
    void Break();
    void Restore();
    void Destruction(const glm::vec3& origin, const glm::vec3& velocity);
    ObstacleDestruction* Destruction() const { return run_.destruction.Get(); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void OnTriggerEnter(engine::Collider* other) override;

private:
    struct Run {
        engine::Ref<ObstacleDestruction> destruction{};
        engine::Ref<LevelObjectBase> levelObjectOwner{};
        engine::Ref<GameManager> gameManager;
        bool isTriggered{};
    };
    engine::Fresh<Run> run_;
};

class LevelObjectBase : public PoolableObject, public MinigameCommons::IDependency {
public:
    struct Data {
        float triggerDelayTime = 0.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("triggerDelayTime", &Data::triggerDelayTime));
        }
    };
    Data data;

    LevelObjectBase() = default;
    LevelObjectBase(const LevelObjectBase& other) = default;

    virtual LevelObjectTypes LevelObjectType() const { return LevelObjectTypes::Bonus; }
    // Called by TriggerActivity, or by Update once the delay has run out. Kinds with nothing to
    // set in motion keep the empty body.
    virtual void StartActivity() {}
    // Leaves a pending delay running, so an object stopped during the wait still starts
    // afterwards.
    virtual void Stop();

    void TriggerActivity();
    void SwitchVisual();
    bool HasObstacles() const { return !run_._obstacles.empty(); }
    bool IsPassedByPlayer() const { return run_.IsPassedByPlayer; }
    void MarkPassedByPlayer() { run_.IsPassedByPlayer = true; }
    // Where the object stands along its chunk, in whole units.
    int LocalPositionX() const { return run_.LocalPositionX; }
    void SetLocalPositionX(int x) { run_.LocalPositionX = x; }
    bool IsBrokenByPlayer() const;
    void BreakObstacles();
    Chunk* ChunkOwner() const { return run_.chunkOwner.Get(); }
    void SetChunkOwner(Chunk* chunk) { run_.chunkOwner = chunk; }
    int LineIndex() const { return run_._lineIndex; }
    void SetLineIndex(int line) { run_._lineIndex = line; }
    const std::vector<engine::Ref<Obstacle>>& Obstacles() const { return run_._obstacles; }
    LevelObjectVisualSwitcher* VisualSwitcher() const { return run_._visualSwitcher.Get(); }
    bool IsActivityPending() const { return run_._triggerDelayLeft >= 0.f; }

    void OnCreateFromPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_._triggerDelayLeft = -1.f; }
    void Update() override;

protected:
    // Does nothing without a sound service or for an empty binding, so callers need no test.
    void PlayOnce(const SoundRegistryBind& sound) const;

private:
    struct Run {
        // The object's own sound source; nothing enables it (see Stop).
        bool soundAudioSourceEnabled{};
        bool IsPassedByPlayer{};
        int LocalPositionX{};
        // The sounds are asked of it each time: a pooled object outlives its scene's container.
        MinigameCommons::ContainerHandle container{};
        std::vector<engine::Ref<Obstacle>> _obstacles{};
        engine::Ref<LevelObjectVisualSwitcher> _visualSwitcher{};
        engine::Ref<Chunk> chunkOwner{};
        int _lineIndex{};
        // The delayed activation counted down in game time; below 0 while none waits.
        float _triggerDelayLeft{-1.f};
    };
    engine::Fresh<Run> run_;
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
    struct Data {
        engine::Ref<engine::GameObject> visualPart;
        engine::Ref<PoolableEffect> _collectEffect;
        SoundRegistryBind collectSound;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data bonusData;

    Bonus() = default;
    Bonus(const Bonus& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::Bonus; }
    bool IsTriggered() const { return run_.isTriggered; }
    void OnCreateFromPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    struct Run {
        engine::Ref<EffectsPool> _effectsPool;
        engine::Ref<GameManager> gameManager;
        engine::Ref<ChunkGenerator> chunkGenerator;
        bool isTriggered{};
    };
    engine::Fresh<Run> run_;
};

// Separator and Combiner: any item of the train sets them off, once per use.
class TrainSwitch : public LevelObjectBase, public engine::ICollisionHandler {
public:
    TrainSwitch() = default;
    TrainSwitch(const TrainSwitch& other) = default;
    bool IsTriggered() const { return run_.isTriggered; }
    void OnCreateFromPool() override;
    void OnTriggerEnter(engine::Collider* other) override;

protected:
    // The item is not null and has a train: OnTriggerEnter checks both before the call, so
    // overrides may use PlayerControllerOwner directly.
    virtual void Act(PlayerItem* item) = 0;

private:
    struct Run {
        bool isTriggered{};
    };
    engine::Fresh<Run> run_;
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
    struct Data {
        engine::Ref<PoolableEffect> _collectEffect;
        SoundRegistryBind collectClipName;
        std::vector<ModificatorsConfig> _modificatorsConfigs;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data scoreItemData;
    static constexpr std::string_view EmitterType = "scoreItem";

    ScoreItem() = default;
    ScoreItem(const ScoreItem& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::ScoreItem; }
    bool IsVisible() const { return run_._isVisible; }
    void SetIsVisible(bool visible);
    bool IsTriggered() const { return run_._isTriggered; }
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
    struct Run {
        engine::Ref<EffectsPool> _effectsPool;
        engine::Ref<GameManager> _gameManager;
        bool _isVisible{};
        bool _isTriggered{};
    };
    engine::Fresh<Run> run_;
};

// Stands at the first frame of its fall until it is activated, then falls.
class Roller : public LevelObjectBase {
public:
    struct Data {
        engine::Ref<engine::Transform> movingObject;
        float fallDuration = 0.6f;
        float fallAngle = 90.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("fallDuration", &Data::fallDuration),
                                   JsonMember("fallAngle", &Data::fallAngle));
        }
    };
    Data rollerData;

    static constexpr std::string_view FallClip = "RollerFallAnim";

    Roller() = default;
    Roller(const Roller& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::Roller; }
    void StartActivity() override { run_._speed = 1.f; }
    float AnimationTime() const { return run_._time; }
    float AnimationSpeed() const { return run_._speed; }
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void Update() override;

private:
    void Apply();
    struct Run {
        float _time{};
        float _speed{};
    };
    engine::Fresh<Run> run_;
};

class MovingThingBase : public LevelObjectBase {
public:
    struct Data {
        engine::Ref<engine::Transform> movingTarget;
        int defaultPositionIndex = 0;
        glm::vec2 moveTimeRange{0.5f, 1.f};
        glm::vec2 delayTimeRange{0.f, 1.f};
        std::vector<glm::vec3> positions;
        float delayTime = 1.f;
        float moveTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("defaultPositionIndex", &Data::defaultPositionIndex),
                                   JsonMember("moveTimeRange", &Data::moveTimeRange),
                                   JsonMember("delayTimeRange", &Data::delayTimeRange),
                                   JsonMember("positions", &Data::positions), JsonMember("delayTime", &Data::delayTime),
                                   JsonMember("moveTime", &Data::moveTime));
        }
    };
    Data movingData;

    MovingThingBase() = default;
    MovingThingBase(const MovingThingBase& other) = default;

    virtual void UpdatePosition(const glm::vec3& /*pos*/) {}
    void SetPosition(int index);
    void UpdateParams(int startPosIndex, float moveTimeValue, float holdTime, float triggerTime);
    int CurPositionIndex() const { return run_.curPositionIndex; }
    int TargetPositionIndex() const { return run_.targetPositionIndex; }
    bool IsMoving() const { return run_._phase != Phase::Idle; }
    bool IsHolding() const { return run_._phase == Phase::Holding; }

    void StartActivity() override;
    void Stop() override;
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void Update() override;

private:
    enum class Phase { Idle, Moving, Holding };
    void SwitchPosition();
    struct Run {
        int curPositionIndex{};
        int targetPositionIndex{1};
        bool movingForward{true};
        float moveTimeElpased{};
        Phase _phase{Phase::Idle};
        float _holdLeft{};
    };
    engine::Fresh<Run> run_;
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
    // Angles are blended axis by axis before they become a rotation, so between 0 and 270 the
    // halfway point is 135: the long way round, not the shortest.
    void UpdatePosition(const glm::vec3& pos) override;
};

class TripleBalk : public LevelObjectBase {
public:
    struct Data {
        // Lower, middle, upper.
        std::vector<engine::Ref<engine::GameObject>> balks;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data balkData;

    enum class States : int { Down = 0, DownCenter = 1, CenterUp = 2, DownUp = 3, Center = 4 };
    static constexpr int StatesCount = 5;

    TripleBalk() = default;
    TripleBalk(const TripleBalk& other) = default;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::TripleBalk; }
    States State() const { return run_.state; }
    void SetState(States value);
    void RandomizeType();
    void OnCreateFromPool() override;

private:
    struct Run {
        States state{States::Down};
    };
    engine::Fresh<Run> run_;
};

// ---- spawn points

class SpawnPointBase : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        float spawnChance = 1.f;
        float triggerDelayTime = 0.f;
        LevelObjectTypes levelObjectType = LevelObjectTypes::Bonus;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("spawnChance", &Data::spawnChance),
                                   JsonMember("triggerDelayTime", &Data::triggerDelayTime));
        }
    };
    Data data;

    SpawnPointBase() = default;
    SpawnPointBase(const SpawnPointBase& other) = default;

    virtual LevelObjectTypes LevelObjectType() const { return data.levelObjectType; }
    LevelObjectBase* TryToSpawnLevelObject();
    void DeSpawnLevelObjects();
    LevelObjectBase* PlacedObject() const { return run_.levelObject.Get(); }
    int LineIndex() const { return run_.LineIndex; }
    void SetLineIndex(int line) { run_.LineIndex = line; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    virtual void SpawnLevelObject(int lineIndex);
    struct Run {
        int LineIndex{};
        engine::Ref<ChunkGenerator> _chunkGenerator;
        engine::Ref<LevelObjectBase> levelObject{};
    };
    engine::Fresh<Run> run_;
};

class UniversalSpawnPoint : public SpawnPointBase {
public:
    struct Data {
        LevelObjectTypes spawnLevelObjectType = LevelObjectTypes::Bonus;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("spawnLevelObjectType", &Data::spawnLevelObjectType));
        }
    };
    Data universalData;

    LevelObjectTypes LevelObjectType() const override { return universalData.spawnLevelObjectType; }
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
};

class MovingThingSpawnPoint : public SpawnPointBase {
public:
    struct Data {
        int startPosIndex = 0;
        float moveTime = 1.f;
        float holdTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("startPosIndex", &Data::startPosIndex),
                                   JsonMember("moveTime", &Data::moveTime), JsonMember("holdTime", &Data::holdTime));
        }
    };
    Data movingPointData;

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
        // A share of the sum of the weights, not a percentage.
        int Weight = 1;
    };
    struct Data {
        std::vector<StatesWeight> statesWeights = {{TripleBalk::States::Down, 1},
                                                   {TripleBalk::States::DownCenter, 1},
                                                   {TripleBalk::States::CenterUp, 1},
                                                   {TripleBalk::States::DownUp, 1},
                                                   {TripleBalk::States::Center, 1}};

        // The states have no names in the files: the builder sets the weights.
        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data balkPointData;

    LevelObjectTypes LevelObjectType() const override { return LevelObjectTypes::TripleBalk; }
    TripleBalk::States GetRandomState() const;
    // The same weights and r give the same state, because the random draw is made by the caller.
    static TripleBalk::States StateForDraw(const std::vector<StatesWeight>& weights, int r);

protected:
    void SpawnLevelObject(int lineIndex) override;
};

// ---- track components that are not level objects

class AccelerationZone : public engine::Component, public engine::ICollisionHandler {
public:
    struct Data {
        float time = 0.5f;
        float targetSpeed = 100.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("time", &Data::time), JsonMember("targetSpeed", &Data::targetSpeed));
        }
    };
    Data data;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    float InfluenceTime() const { return run_.influenceTime; }
    bool InfluenceEnabled() const { return run_.influenceEnabled; }

private:
    struct Run {
        float influenceTime = 0.f;
        bool influenceEnabled = false;
    };
    engine::Fresh<Run> run_;
};

class RotateObject : public engine::Component {
public:
    struct Data {
        glm::vec3 rotationSpeed{0.f};
        bool paused = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("rotationSpeed", &Data::rotationSpeed),
                                   JsonMember("paused", &Data::paused));
        }
    };
    Data data;

    void Update() override;
};

} // namespace TrayGame
