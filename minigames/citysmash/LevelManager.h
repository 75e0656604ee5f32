#pragma once
// How CitySmash's play field is built and gets harder: a level is one platform per spawn point,
// each a platform preset (its buildings), the walls and an obstacle preset (rotating arrows that
// deflect fireworks), picked by two difficulties: the platform difficulty grows with the levels
// cleared, the obstacle difficulty with the levels won in a row. Arrows sink out of the way while
// the framework's invulnerability booster is active.

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/Dependency.h"
#include "minigames/framework/SettingsFile.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}

class ArrowsRotationController : public engine::Component {
public:
    struct Data {
        bool randomizeStartingRotation = false;
        bool continuousMovement = true;
        float pingPongMaximumRotationSpeed = 90.f, pingPongMinimumRotationSpeed = 45.f;
        float pingPongRotationTime = 2.f;
        engine::AnimationCurve pingPongCurve = engine::AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
        float continuousRotationSpeed = 50.f;
        float continuousRotationTime = 3.f;
        engine::AnimationCurve continuousCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        float dropToY = -0.7f;
        float dropDuration = 1.f;
        // The way it turns first; the rotation flips both as it goes, and a copy takes them on.
        bool isRotatingClockwise = false;
        bool reverseStartingRotation = false;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("randomizeStartingRotation", &Data::randomizeStartingRotation),
                                   JsonMember("continuousMovement", &Data::continuousMovement),
                                   JsonMember("pingPongMaximumRotationSpeed", &Data::pingPongMaximumRotationSpeed),
                                   JsonMember("pingPongMinimumRotationSpeed", &Data::pingPongMinimumRotationSpeed),
                                   JsonMember("pingPongRotationTime", &Data::pingPongRotationTime),
                                   JsonMember("pingPongCurve", &Data::pingPongCurve),
                                   JsonMember("continuousRotationSpeed", &Data::continuousRotationSpeed),
                                   JsonMember("continuousRotationTime", &Data::continuousRotationTime),
                                   JsonMember("continuousCurve", &Data::continuousCurve),
                                   JsonMember("dropToY", &Data::dropToY),
                                   JsonMember("dropDuration", &Data::dropDuration),
                                   JsonMember("isRotatingClockwise", &Data::isRotatingClockwise),
                                   JsonMember("reverseStartingRotation", &Data::reverseStartingRotation));
        }
    };
    Data data;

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

    bool IsRotating() const { return run_.rotateCo.IsRunning(); }
    bool IsDropping() const { return run_.dropWallOnInvulnerabiltyCo.IsRunning(); }
    // The curve's sampling point for a timer in a period of T: (T - timer) / T.
    static float CurvePoint(float T, float timer) { return (T - timer) / T; }

private:
    struct Run {
        engine::RoutineHandle dropWallOnInvulnerabiltyCo;
        engine::RoutineHandle rotateCo;
        rx::CompositeDisposable invulnerability;
    };
    engine::Fresh<Run> run_;
};

namespace CitySmash {

class GameManager;
class DestroyableObjectBehaviour;

class PlatformController : public engine::Component {
public:
    // The obstacle preset and the walls placed on it by the level (copies of their templates).
    struct Data {
        engine::Ref<engine::GameObject> Arrows;
        engine::Ref<engine::GameObject> Walls;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    void Awake() override { SetDestroyableObjects(); }

    void SetDestroyableObjects();
    // The index is not used.
    void ActivatePlatform(int platformIndex);
    void DeactivatePlatform();
    void PinataActivate();
    void PinataHeckle();
    void DeactivateArrows();

    const std::vector<engine::Ref<DestroyableObjectBehaviour>>& DestroyableObjects() const
    {
        return run_.destroyableObjects;
    }
    const std::vector<engine::Ref<engine::GameObject>>& DestroyableElements() const { return run_.destroyableElements; }

private:
    struct Run {
        std::vector<engine::Ref<DestroyableObjectBehaviour>> destroyableObjects;
        std::vector<engine::Ref<engine::GameObject>> destroyableElements;
        bool found = false;
    };
    engine::Fresh<Run> run_;
};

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

    struct Data {
        engine::Ref<engine::GameObject> platformObject;
        engine::Ref<engine::Animator> stagePlatform;
        // The platform and obstacle presets by difficulty (PlatformPresets, ArrowPresets).
        std::vector<engine::Ref<engine::GameObject>> diff1Platforms, diff2Platforms, diff3Platforms, diff4Platforms,
            diff5Platforms;
        std::vector<engine::Ref<engine::GameObject>> diff1Arrows, diff2Arrows, diff3Arrows, diff4Arrows, diff5Arrows;
        std::vector<ArrowDifficultyLevel> arrowDifficultyLevels;
        std::vector<PlatformDifficultyLevel> platformDifficultyLevels;
        std::vector<DifficultyChangeParameter> diffIncreaseArrowVictoryCount =
            std::vector<DifficultyChangeParameter>(4);
        std::vector<DifficultyChangeParameter> diffDecreaseArrowLoseCount = std::vector<DifficultyChangeParameter>(4);
        int diff2PlatformVictoryCount = 2, diff3PlatformVictoryCount = 7, diff4PlatformVictoryCount = 20,
            diff5PlatformVictoryCount = 40;
        std::vector<glm::vec3> platformSpawnPoints{glm::vec3(0.f)};
        engine::Ref<engine::GameObject> wallsPrefab;
        float platformDeactivateTime = 1.f;

        // The difficulty tables are the settings file's "levels" (read there, then turned into
        // these records by the scene's builder).
        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("diff2PlatformVictoryCount", &Data::diff2PlatformVictoryCount),
                                   JsonMember("diff3PlatformVictoryCount", &Data::diff3PlatformVictoryCount),
                                   JsonMember("diff4PlatformVictoryCount", &Data::diff4PlatformVictoryCount),
                                   JsonMember("diff5PlatformVictoryCount", &Data::diff5PlatformVictoryCount),
                                   JsonMember("platformSpawnPoints", &Data::platformSpawnPoints),
                                   JsonMember("platformDeactivateTime", &Data::platformDeactivateTime));
        }
    };
    Data data;

    LevelManager() = default;
    LevelManager(const LevelManager& other) = default;

    void Awake() override { Instance = this; }
    void Start() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.disposed = true; }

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

    const std::string& LevelName() const { return run_.levelName; }
    int LevelIndex() const { return run_.levelIndex; }
    int NextPlatformIndex() const { return run_.nextPlatformIndex; }
    int CurrentPlatformDifficulty() const { return run_.currentPlatformDifficulty; }
    int CurrentArrowDifficulty() const { return run_.currentArrowDifficulty; }
    int ConsecutiveVictories() const { return run_.numberOfConsecutiveVictories; }
    int ConsecutiveLoses() const { return run_.numberOfConsecutiveLoses; }
    void SetArrowDifficulty(int difficulty) { run_.currentArrowDifficulty = difficulty; }
    const std::vector<engine::Ref<PlatformController>>& Platforms() const { return run_.platforms; }
    PlatformController* ActivePlatform() const { return run_.activePlatform.Get(); }
    std::vector<engine::Ref<engine::GameObject>>& PlatformPresets(int difficulty);
    std::vector<engine::Ref<engine::GameObject>>& ArrowPresets(int difficulty);

private:
    struct Run {
        std::string levelName;
        glm::vec3 parentRootPos{0.f};
        int nextPlatformIndex = 0;
        std::vector<engine::Ref<PlatformController>> platforms;
        engine::Ref<PlatformController> activePlatform;
        int currentPlatformDifficulty = 0;
        int currentArrowDifficulty = 0;
        int levelIndex = 0;
        int numberOfConsecutiveVictories = 0;
        int numberOfConsecutiveLoses = 0;
        // Reads null once the scene is left: a platform removed behind the loading screen then
        // leaves without the container.
        engine::Ref<MinigameCommons::DependancyContainer> container;
        bool disposed = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace CitySmash
