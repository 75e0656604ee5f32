#pragma once
// The Tray train: one or two lines of items running right over the track's ground, jumping on a
// tap (with a tap buffer and a double jump), growing at bonuses, splitting at separators and
// merging at combiners, and losing items at obstacles. The controller moves a reference point
// along the ground in the physics step; each line steers its items behind its head; each item
// finds the ground, applies its queued jumps and its line's gravity in its own physics step.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/ObjectPools.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/tray/TraySettings.h"
#include "server/model/JsonValue.h"
#include "services/SoundRegistry.h"

#include <glm/glm.hpp>

#include <array>
#include <limits>
#include <vector>

namespace engine {
class Rigidbody;
class MeshRenderer;
class ParticleSystem;
} // namespace engine
namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}

namespace TrayGame {

class GameManager;
class PlayerController;
class PlayerLine;
class PlayerItemVisualSwitcher;

// The physics layers of the scene "TrayGame" (assets/TagManager_TrayGame.json).
inline constexpr int PlayerLayer = 8;
inline constexpr int GroundLayer = 9;
inline constexpr int LevelObjectLayer = 10;
// A layer mask has one bit per layer. Shifting by 9 sets just the ground's bit, so a query with
// this mask passes over the player layer (256) and level objects (1024). GroundLayer itself used
// as a mask would select layers 0 and 3 instead, because 9 is 8 + 1.
inline constexpr int GroundLayerMask = 1 << GroundLayer; // 512
inline constexpr std::string_view PlayerTag = "Player";

using engine::SmoothDamp;

struct JumpData {
    float JumpTime = 0.f;
    float JumpForce = 0.f;
};

// The queue of an item's jumps, kept in a ring that is made once per item: a long train's last
// items wait many jump delays, so rapid taps can queue more than the first ring holds, and then it
// grows; no jump is ever dropped.
class JumpQueue {
public:
    static constexpr int InitialCapacity = 8;
    bool Empty() const { return _count == 0; }
    int Count() const { return _count; }
    int Capacity() const { return static_cast<int>(_items.size()); }
    const JumpData& Front() const { return _items[static_cast<std::size_t>(_head)]; }
    // The i-th queued jump from the front.
    const JumpData& At(int i) const { return _items[static_cast<std::size_t>((_head + i) % Capacity())]; }
    void Enqueue(const JumpData& jump);
    void Dequeue();
    void Clear() { _head = _count = 0; }

private:
    std::vector<JumpData> _items = std::vector<JumpData>(InitialCapacity);
    int _head = 0;
    int _count = 0;
};

class PlayerItem : public PoolableObject, public MinigameCommons::IDependency {
public:
    struct Data {
        float floorDetectionDist = 2.5f;
        engine::Ref<PoolableEffect> _jumpEffectPrefab;
        engine::Ref<PoolableEffect> _landingEffectPrefab;
        engine::Ref<PoolableEffect> _deathEffectPrefab;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("floorDetectionDist", &Data::floorDetectionDist));
        }
    };
    Data data;

    PlayerItem() = default;
    PlayerItem(const PlayerItem& other) = default;

    bool IsDead() const { return run_.isDead; }
    bool IsOnTheGround() const { return run_.isOnTheGround; }
    bool IsHead() const { return run_.PositionIndex == 0; }
    int PositionIndex() const { return run_.PositionIndex; }
    PlayerItem* NextPlayerItem() const { return run_.NextPlayerItem.Get(); }
    PlayerItem* PreviousPlayerItem() const { return run_.PreviousPlayerItem.Get(); }
    // Stands this item right behind `ahead` in its line (null: the head, or none).
    void FollowOn(PlayerItem* ahead);
    void ClearPreviousPlayerItem() { run_.PreviousPlayerItem = nullptr; }
    const JumpQueue& JumpDatas() const { return run_.jumpDatas; }
    glm::vec3 GroundNormal() const { return run_._groundNormal; }
    PlayerController* PlayerControllerOwner() const { return run_._playerControllerOwner.Get(); }
    PlayerLine* LineOwner() const { return run_.lineOwner.Get(); }
    engine::Rigidbody* ItemRigidBody() const { return run_._itemRigidBody.Get(); }

    void Setup(PlayerController* owner);
    void SetLine(PlayerLine* line) { run_.lineOwner = line; }
    void SetPositionIndex(int index);
    // Queues a jump of `force` due `delay` seconds of game time from now.
    void Jump(float force, float delay);
    void Kill();
    void SetTransparency(float transparency);
    float HighliteAnim() const { return run_._highliteAnim; }

    // An item reused from the pool is not constructed again, so the start values of its
    // engine::Fresh members do not come back by themselves. State that belongs to one life of the
    // item has to be reset through these two hooks.
    void OnCreateFromPool() override;
    void OnReturnToPool() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}
    void FixedUpdate() override;

private:
    void SetOnTheGround(bool onGround);
    void PlayEffect(PoolableEffect* effect, const glm::vec3& at);
    struct Run {
        int PositionIndex{};
        engine::Ref<PlayerItem> NextPlayerItem{};
        engine::Ref<PlayerItem> PreviousPlayerItem{};
        engine::Ref<engine::Rigidbody> _itemRigidBody{};
        bool isDead{true};
        bool isOnTheGround{};
        JumpQueue jumpDatas{};
        engine::Ref<EffectsPool> _effectsPool;
        engine::Ref<PlayerController> _playerControllerOwner{};
        engine::Ref<PlayerLine> lineOwner{};
        glm::vec3 _groundNormal{0.f, 1.f, 0.f};
        int groundLayerMask{GroundLayerMask};
        std::vector<engine::Ref<engine::MeshRenderer>> _meshRenderers{};
        engine::Ref<PlayerItemVisualSwitcher> _visualSwitcher{};
        float _highliteAnim{};
        float groundTimeElpased{};
        float jumpTimeElpased{};
    };
    engine::Fresh<Run> run_;
};

class PlayerItemsPool : public SimpleTemplatesPool, public MinigameCommons::ITypeProvider {
public:
    PlayerItemsPool() = default;
    PlayerItemsPool(const PlayerItemsPool& other) = default;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
};

class PlayerLine : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    // The fields below are plain members rather than engine::Fresh ones, so an ordinary copy would
    // duplicate the item list and the jump state. This flag declares for the whole class that a
    // copy starts fresh.
    static constexpr bool CopyStartsFresh = true;
    enum class JumpStates : int { Ground = 0, Jump1 = 1, Jump2 = 2 };

    struct Data {
        // How long before landing a tap is kept for a jump on touching the ground.
        float preJumpTime = 0.2f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("preJumpTime", &Data::preJumpTime));
        }
    };
    Data data;

    static float CalculateLiftingTime(float height, float gravity);
    static float CalculateVelocityToLift(float height, float gravity);

    const std::vector<engine::Ref<PlayerItem>>& PlayerItems() const { return run_.playerItems; }
    int Count() const { return static_cast<int>(run_.playerItems.size()); }
    PlayerItem* Head() const { return run_.playerItems.empty() ? nullptr : run_.playerItems.front().Get(); }
    bool IsOnTheGround() const { return run_.isOnTheGround; }
    glm::vec3 GroundPosition() const { return run_.groundPosition; }
    float GravityCurrent() const { return run_._gravityCurrent; }
    JumpStates JumpState() const { return run_._jumpState; }
    float LiftingTime() const { return run_.liftingTime; }
    float TimeSinceClick() const { return run_.timeSinceClick; }
    PlayerController* PlayerControllerOwner() const { return run_._playerController; }
    // The line's place in the train, which the owner sets whenever the lines change.
    int LineIndex() const { return run_.LineIndex; }
    float PositionZ() const { return run_.PositionZ; }
    void SetPlace(int lineIndex, float positionZ)
    {
        run_.LineIndex = lineIndex;
        run_.PositionZ = positionZ;
    }

    bool TryToJump();
    void Jump(const char* source);
    void JumpToPosition(const glm::vec3& targetPos, float height);
    void PushItemWithForce(float jumpResultForce, bool withForceReduction);
    void AddPlayerItem(PlayerItem* playerItem, bool combined);
    void RemovePlayerItem(PlayerItem* playerItem);
    void SetItemsTransparency(float percent);
    // The controller's step for this line.
    void Step(float dt);
    void AddClickTime(float dt) { run_.timeSinceClick += dt; }
    // Dead items, last index first.
    void ClearDead();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    // Asked of the container each time: a service pointer kept past its container dangles.
    Audio::SoundManager* Sounds() const;
    void OnPlayerItemsCountChanged();
    void OnGroundStateChanged(bool onGround);
    void OnImmortalityChanged(bool added);
    engine::Routine FadeRoutine();

    struct Run {
        // Taken from the player's settings at initialisation, the same for all lines.
        float jumpHeight = 13.f;
        float JumpDelay = 0.1f;
        float jumpForcePercentReduction = 0.03f;
        float linesOffet = 0.f;
        float itemsInterval = 5.f;
        float _positionChangeSpeedMultipler = 0.f;

        int LineIndex = 0;
        float FirstPosX = 0.f;
        float PositionZ = 0.f;
        float _fadeTimeElapsed = 0.f;
        engine::RoutineHandle _collisionInvulnerabilityCorr;
        glm::vec3 groundPosition{0.f};
        float _gravityCurrent = -400.f;
        std::vector<engine::Ref<PlayerItem>> playerItems;
        JumpStates _jumpState = JumpStates::Ground;
        MinigameCommons::ContainerHandle container;
        bool isOnTheGround = false;
        float timeSinceClick = std::numeric_limits<float>::max();
        bool scheduleJump = false;
        float liftingTime = 0.f;
        engine::Ref<GameManager> _gameManager;
        engine::Ref<PlayerController> _playerController;
        float jumpGroundPos = 0.f;
    };
    engine::Fresh<Run> run_;
};

class PlayerController : public ExtendedComponent, public MinigameCommons::IDependency, public MinigameCommons::ITypeProvider {
public:
    struct Data {
        SoundRegistryBind jumpSet;
        SoundRegistryBind landSet;
        engine::Ref<engine::GameObject> groundIdleParticlePrefab;
        engine::AnimationCurve _collisionFadeCurve = engine::AnimationCurve::Constant(0.f, 1.f, 0.5f);
        float minLandingSoundPeriod = 0.3f;
        float movementSpeedSmoothTime = DefaultMovementSmoothTime;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("minLandingSoundPeriod", &Data::minLandingSoundPeriod),
                                   JsonMember("movementSpeedSmoothTime", &Data::movementSpeedSmoothTime));
        }
    };
    Data data;

    // One per line: the particles under the line's head (looks only).
    struct GroundEffects {
        std::vector<engine::Ref<engine::ParticleSystem>> GroundParticles;
        engine::Ref<engine::Transform> ProxyTransform;
        bool Enabled() const { return enabled; }
        void SetEnabled(bool value);

    private:
        bool enabled = false;
    };

    // Starting value of both smooth times below. For SmoothDamp a smooth time is roughly how long
    // the value takes to reach its target, so a smaller one makes changes sharper.
    static constexpr float DefaultMovementSmoothTime = 1.f;

    PlayerController() = default;
    // The template's data; each copy runs a train of its own.
    PlayerController(const PlayerController& other) = default;

    bool IsMovementEnabled() const { return run_.IsMovementEnabled; }
    float GravityDefault() const { return run_.GravityDefault; }
    rx::ReactiveProperty<bool>& IsDead() { return run_.IsDead; }
    const rx::ReactiveProperty<bool>& IsDead() const { return run_.IsDead; }
    rx::ReactiveProperty<bool>& IsPaused() { return run_.IsPaused; }
    const rx::ReactiveProperty<bool>& IsPaused() const { return run_.IsPaused; }
    rx::ReactiveProperty<int>& MovementSpeedCurrentInt() { return run_.MovementSpeedCurrentInt; }
    rx::ReadOnlyReactiveProperty<int> PlayerItemsCount() const { return run_.playerItemsCount; }
    const std::vector<engine::Ref<PlayerLine>>& PlayerLines() const { return run_.playerLines; }
    const std::vector<GroundEffects>& GroundEffectsList() const { return run_.groundEffects; }

    float PositionX() const { return run_.positionX; }
    glm::vec3 GroundPosition() const { return run_.groundPos; }
    float MovementSpeed() const { return run_.movementSpeed; }
    void SetMovementSpeed(float speed) { run_.movementSpeed = speed; }
    float TargetMovementSpeed() const { return run_.targetMovementSpeed; }
    void SetTargetMovementSpeed(float speed) { run_.targetMovementSpeed = speed; }
    float CurrentMovementSmoothTime() const { return run_.currentMovementSmoothTime; }
    void SetCurrentMovementSmoothTime(float time) { run_.currentMovementSmoothTime = time; }
    float MovementSpeedCurrent() const { return run_.movementSpeedCurrent; }
    const PlayerSettings& Settings() const { return run_.playerSettings; }
    GameManager* Manager() const { return run_.gameManager; }

    void CreateInitialItems();
    void TryToJump();
    // The height comes from the caller and is not the shared PlayerLine::jumpHeight, which the
    // parameter's name resembles. SuperJumpBooster passes the end of a chunk, in world
    // coordinates, as the target.
    void TryToSuperJump(const glm::vec3& targetPos, float jumpHeight);
    void AddPlayerItems(int count);
    PlayerItem* CreatePlayerItem(PlayerLine* line);
    void RemovePlayerItem(PlayerItem* playerItem);
    void RemoveAllItems();
    void Split();
    void Combine();
    PlayerLine* GetPlayerLineWithItem(const PlayerItem* playerItem) const;
    void Paused(bool pause);
    // A landing of one of the lines.
    void OnLineLanded();

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // Asked of the container each time: a service pointer kept past its container dangles.
    Audio::SoundManager* Sounds() const;
    void RecalculateParams();
    PlayerLine* CreatePlayerLine();
    void OnPlayerLinesCountChanged();
    void RecalculatePlayerItems();
    void ClearDead();
    void RemoveTail(PlayerLine* line);
    void StateChanged(Minigames::Framework::MinigameStates state);
    void UpdateGroundEffects();
    struct Run {
        bool IsMovementEnabled{};
        float GravityDefault{-400.f};
        rx::ReactiveProperty<bool> IsDead{};
        rx::ReactiveProperty<bool> IsPaused{};
        rx::ReactiveProperty<int> MovementSpeedCurrentInt{};
        float movementSpeed{50.f};
        int itemsInitialCount{1};
        glm::vec3 moveSpeedVec{};
        glm::vec3 groundPos{};
        glm::vec3 groundNormal{0.f, 1.f, 0.f};
        std::vector<GroundEffects> groundEffects{};
        float movementSpeedCurrent{};
        float targetMovementSpeed{};
        float movementSpeedVelocity{};
        float currentMovementSmoothTime{DefaultMovementSmoothTime};
        float positionX{};
        std::vector<engine::Ref<PlayerLine>> playerLines{};
        rx::ReactiveProperty<int> playerItemsCount{};
        engine::Ref<PlayerItemsPool> itemsPool;
        engine::Ref<GameManager> gameManager;
        MinigameCommons::ContainerHandle _container{};
        float elpasedTimeFromPrevLandingSound{};
        PlayerSettings playerSettings{};
        bool _disposed{};
    };
    engine::Fresh<Run> run_;
};

// Every touch start, by any finger anywhere, is a tap.
class PlayerInput : public engine::Component, public MinigameCommons::IDependency {
public:
    PlayerInput() = default;
    PlayerInput(const PlayerInput& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_._touch.Clear(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Run {
        engine::Ref<GameManager> gameManager;
        rx::CompositeDisposable _touch{};
    };
    engine::Fresh<Run> run_;
};

} // namespace TrayGame
