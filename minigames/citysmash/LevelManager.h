/*
 * Declares the arrows' rotation, a platform with its buildings, and the manager that owns the list
 * of platforms. A platform goes through three steps: it is generated with walls and arrows
 * switched off, activated when the player approaches, and removed with a delay once it is
 * finished. The manager keeps the next index and the active platform in step with that list, so
 * both change only together with it. Streak counts and the arrow difficulty are written to
 * PlayerPrefs as they change, while the platform difficulty is worked out from the level index.
 */
#pragma once
// How CitySmash's play field is built and gets harder: a level is one platform per spawn point,
// each a platform preset (its buildings), the walls and an obstacle preset (rotating arrows that
// deflect fireworks), picked by two difficulties: the platform difficulty grows with the levels
// cleared, the obstacle difficulty with the levels won in a row. Arrows sink out of the way while
// the framework's invulnerability booster is active.

#include "engine/core/Fresh.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/Dependency.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}

// Turns an arrow set and sinks it during invulnerability. Rotation and sinking are separate
// routines that can run together, because one changes only the angle and the other only the local
// height.
class ArrowsRotationController : public engine::Component {
public:
    bool _randomizeStartingRotation = false;
    bool _continuousMovement = true;
    // Degrees per second; each ping-pong leg draws its speed between these two.
    float _pingPongMaximumRotationSpeed = 90.f, _pingPongMinimumRotationSpeed = 45.f;
    // Seconds per leg. It has to stay above 0, because the ping-pong branch waits for the next
    // frame only inside the loop that counts this down.
    float _pingPongRotationTime = 2.f;
    // Scales the speed over a leg, not the angle: the default starts each leg at rest and reaches
    // full speed at its end.
    engine::AnimationCurve _pingPongCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    float _continuousRotationSpeed = 50.f;
    // Length of one pass through the curve in seconds; CurvePoint divides by it, so it must not be
    // 0.
    float _continuousRotationTime = 3.f;
    engine::AnimationCurve _continuousCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    // Local height while invulnerability is on; the raised height is 0.
    float _dropToY = -0.7f;
    float _dropDuration = 1.f;
    bool _isRotatingClockwise = false;
    bool _reverseStartingRotation = false;

    ArrowsRotationController() = default;
    // A copy listens to nothing and runs no routine.
    ArrowsRotationController(const ArrowsRotationController& other);

    void OnEnable() override;
    void OnDestroy() override;

    void StartRotation();
    engine::Routine Rotate();
    void ListenForInvulnerability(const rx::ReadOnlyReactiveProperty<bool>& powerupIsActive);
    void OnDropWalls(bool isInvulnerableActive);
    engine::Routine DropWallsCorr(bool isInvulnerableActive);

    bool IsRotating() const { return _rotateCo.IsRunning(); }
    bool IsDropping() const { return _dropWallOnInvulnerabiltyCo.IsRunning(); }
    // The curve's sampling point for a timer in a period of T: (T - timer) / T.
    static float CurvePoint(float T, float timer) { return (T - timer) / T; }

private:
    // Fresh keeps these three out of the defaulted copy, so a copy can't stop the original's
    // routines or end its subscription.
    engine::Fresh<engine::RoutineHandle> _dropWallOnInvulnerabiltyCo;
    engine::Fresh<engine::RoutineHandle> _rotateCo;
    engine::Fresh<rx::CompositeDisposable> _invulnerability;
};

namespace CitySmash {

class GameManager;
class DestroyableObjectBehaviour;

// One platform of a level. It finds its buildings by itself, while the manager assigns Walls and
// Arrows after instantiating them; both may be null.
class PlatformController : public engine::Component {
public:
    engine::Ref<engine::GameObject> Arrows;
    engine::Ref<engine::GameObject> Walls;

    void Awake() override { SetDestroyableObjects(); }

    void SetDestroyableObjects();
    // The index is not used.
    void ActivatePlatform(int platformIndex);
    void DeactivatePlatform();
    void PinataActivate();
    void PinataHeckle();
    void DeactivateArrows();

    const std::vector<engine::Ref<DestroyableObjectBehaviour>>& DestroyableObjects() const { return _destroyableObjects; }
    const std::vector<engine::Ref<engine::GameObject>>& DestroyableElements() const { return _destroyableElements; }

private:
    std::vector<engine::Ref<DestroyableObjectBehaviour>> _destroyableObjects;
    std::vector<engine::Ref<engine::GameObject>> _destroyableElements;
    // Tells a platform that has been searched and has no buildings from one not searched yet,
    // which an empty list alone couldn't do.
    bool _found = false;
};

// Owns the platforms of the level and the difficulty state. Other classes reach it through
// Instance, which is set in Awake and so is null before that.
class LevelManager : public engine::Component, public MinigameCommons::IDependency {
public:
    static inline engine::Ref<LevelManager> Instance;
    static const int EnableId;
    // These three strings name the saved values. Changing the spelling of one would lose the
    // progress already stored under it.
    static constexpr std::string_view ArrowDifficultyKey = "Current arrow difficulty";
    static constexpr std::string_view VictoriesKey = "Number of consequitive victories";
    static constexpr std::string_view LosesKey = "Number of consequitive loses";
    // Has to match the number of preset lists in PlatformPresets and ArrowPresets, which use it to
    // limit their index.
    static constexpr int DifficultyCount = 5;

    enum class DifficultyLevel : int { Diff_1 = 0, Diff_2 = 1, Diff_3 = 2, Diff_4 = 3, Diff_5 = 4 };
    // One row of the table: entry i is the difficulty of the platform at spawn point i.
    struct PlatformDifficultyLevel {
        std::vector<DifficultyLevel> PlatformDifficulties;
    };
    struct ArrowDifficultyLevel {
        std::vector<DifficultyLevel> ArrowDifficultieses;
    };
    struct DifficultyChangeParameter {
        std::string _name;
        int _value = 0;
    };

    // Scene settings.
    engine::Ref<engine::GameObject> _platformObject;
    // Its Enable flag goes on when platforms are generated and off when one is deactivated.
    engine::Ref<engine::Animator> _stagePlatform;
    std::vector<engine::Ref<engine::GameObject>> _diff1Platforms, _diff2Platforms, _diff3Platforms, _diff4Platforms,
        _diff5Platforms;
    std::vector<engine::Ref<engine::GameObject>> _diff1Arrows, _diff2Arrows, _diff3Arrows, _diff4Arrows, _diff5Arrows;
    // Rows are chosen by the arrow difficulty, so the number of rows also sets the hardest level
    // that wins can reach.
    std::vector<ArrowDifficultyLevel> _arrowDifficultyLevels;
    std::vector<PlatformDifficultyLevel> _platformDifficultyLevels;
    // Four entries cover the four steps between five rows. Values left at 0 let a single win or
    // loss change the row.
    std::vector<DifficultyChangeParameter> _diffIncreaseArrowVictoryCount = std::vector<DifficultyChangeParameter>(4);
    std::vector<DifficultyChangeParameter> _diffDecreaseArrowLoseCount = std::vector<DifficultyChangeParameter>(4);
    // Counts of cleared levels at which the second to fifth platform rows begin.
    int _diff2PlatformVictoryCount = 2, _diff3PlatformVictoryCount = 7, _diff4PlatformVictoryCount = 20,
        _diff5PlatformVictoryCount = 40;
    // GenerateElements builds one platform per entry and places each at the position of
    // _platformObject.
    std::vector<glm::vec3> _platformSpawnPoints{glm::vec3(0.f)};
    engine::Ref<engine::GameObject> _wallsPrefab;
    // Seconds a finished platform stays in the scene after it has left the list.
    float _platformDeactivateTime = 1.f;

    LevelManager() = default;
    LevelManager(const LevelManager& other) = default;

    void Awake() override { Instance = this; }
    void Start() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    // Stops later calls of GenerateElements from building anything.
    void Dispose() override { _disposed = true; }

    void GenerateElements();
    void ActivatePlatform();
    // Removes the platform being played, whatever `index` says (the cleared one).
    void DeactivatePlatform(int index);
    engine::Routine RemovePlatform(engine::Ref<PlatformController> platform);
    void PlatformPinataActivation();
    void PlayerHitPlatformTrigger();
    void IncreaseLevelIndex();
    void IncreaseNumberOfConsecutiveVictories();
    // Counts a loss; it is not called by IncreaseLevelIndex, which covers only wins.
    void IncreaseNumberOfConsecutiveLoses();
    int CheckPlatformDifficultyLevel() const;
    void ShuffleArrays();
    void ResetLevel(bool isKeepCurrentPlatforms);
    void DeactivatePlatformArrows(int index);

    // Sattolo's shuffle: no entry keeps its place.
    template <class T>
    static void ShuffleArray(std::vector<T>& list)
    {
        for (int i = int(list.size()) - 1; i >= 1; --i) {
            // The upper end is excluded, so j is below i and an entry never swaps with itself.
            // Three entries A, B, C with j = 0 both times become C, B, A and then B, C, A. Lists
            // of one or none skip the loop.
            const int j = engine::Random::Range(0, i);
            using std::swap;
            swap(list[std::size_t(i)], list[std::size_t(j)]);
        }
    }

    const std::string& LevelName() const { return _levelName; }
    int LevelIndex() const { return _levelIndex; }
    int NextPlatformIndex() const { return _nextPlatformIndex; }
    int CurrentPlatformDifficulty() const { return _currentPlatformDifficulty; }
    int CurrentArrowDifficulty() const { return _currentArrowDifficulty; }
    int ConsecutiveVictories() const { return _numberOfConsecutiveVictories; }
    int ConsecutiveLoses() const { return _numberOfConsecutiveLoses; }
    void SetArrowDifficulty(int difficulty) { _currentArrowDifficulty = difficulty; }
    const std::vector<engine::Ref<PlatformController>>& Platforms() const { return _platforms; }
    PlatformController* ActivePlatform() const { return _activePlatform.Get(); }
    std::vector<engine::Ref<engine::GameObject>>& PlatformPresets(int difficulty);
    std::vector<engine::Ref<engine::GameObject>>& ArrowPresets(int difficulty);

private:
    std::string _levelName;
    glm::vec3 _parentRootPos{0.f};
    // Position in _platforms that the next ActivatePlatform takes, between 0 and the size of the
    // list.
    int _nextPlatformIndex = 0;
    std::vector<engine::Ref<PlatformController>> _platforms;
    // Null between the removal of one platform and the activation of the next.
    engine::Ref<PlatformController> _activePlatform;
    int _currentPlatformDifficulty = 0;
    int _currentArrowDifficulty = 0;
    int _levelIndex = 0;
    int _numberOfConsecutiveVictories = 0;
    int _numberOfConsecutiveLoses = 0;
    // Read null once the scene is left: a platform removed behind the loading screen then leaves
    // without the container.
    engine::Fresh<engine::Ref<MinigameCommons::DependancyContainer>> _container;
    engine::Fresh<bool> _disposed;
};

} // namespace CitySmash
