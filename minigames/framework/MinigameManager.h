#pragma once
// The per-scene controller of one run of one minigame: its states from the rules or countdown
// through play, pauses, the continue offer and the results; the score, multiplier, attempts and
// named counters; the clock against the daily challenge's end; the universal booster actors and
// the modificators they and the minigame apply; the score submission and the run's analytics.
// A minigame either puts a MinigameInstance into the scene, which the manager adopts, or derives
// its own manager from this class.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "minigames/framework/MinigameBoosterContract.h"
#include "minigames/framework/MinigameBoostersPopup.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"
#include "server/model/Scalars.h"
#include "services/SoundRegistry.h"
#include "ui/DebugMinigameRun.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace Lobby::Model::Generated {
class ConfigurationReactive;
}
namespace Lobby::Server {
class ServerTimeController;
}
class IUserBalanceSource;

namespace Minigames::Framework {

class MinigameInstance;

// One source of a modificator; a booster actor is told apart for IsAnyBoosterModificatorIsActive.
struct ModificatorSource {
    const void* Object = nullptr;
    bool IsBoosterActor = false;
    bool operator==(const ModificatorSource& other) const { return Object == other.Object; }
};

class MinigameManager : public ExtendedComponent,
                        public IMinigameManager,
                        public MinigameCommons::IDependency,
                        public MinigameCommons::IDependencyStartable,
                        public MinigameCommons::ITypeProvider,
                        public MinigameCommons::IDebugMinigameRun {
public:
    static constexpr std::string_view MinigameName_Universal_Key = "Universal";
    static constexpr std::string_view MinigameName_CitySmash = "CitySmash";
    static constexpr std::string_view MinigameName_TrommelGame = "TrommelGame";
    static constexpr std::string_view MinigameName_TrayGame = "TrayGame";
    static constexpr std::string_view MinigameName_DropDown = "DropDown";
    static constexpr std::string_view MinigameName_RollJump = "RollJump";
    static constexpr std::string_view MinigameName_TargetHit = "TargetHit";
    static constexpr std::string_view MinigameName_DunkMaster = "DunkMaster";
    static constexpr std::string_view TotalScoreKey = "_total_score";
    static constexpr std::string_view ShowGameRulesKey = "ShowGameRulesCount";
    static constexpr std::string_view MinigamesCountKey = "minigames_count";
    static constexpr std::string_view PlayTimeKey = "PLAYTIME";
    static constexpr int GameTimeEndDeltaSeconds = -5;
    static constexpr double CountdownToActiveSeconds = 0.25;
    static constexpr int StartingAttempts = 3;

    // The scene's data (the editor's fields; values belong to each minigame scene).
    struct Data {
        // The scene's main camera; the UI layer is hidden from it.
        engine::Ref<engine::Camera> sceneMainCamera;
        SoundRegistryBind backgroundMusicClipName1;
        std::vector<engine::Ref<MinigameBoosterActor>> boosterActorsTemplates;
        std::shared_ptr<const MinigameBoosterTimmings> minigameBoosterTimmings;
        float delayBeforeResults = 0.f;
        bool debugFinishGame = false;
        int secondsOfNoInputForPause = 30;
        std::vector<int> useFreeBoostersOnContinue;
        // How long the animation the minigame last reported still plays.
        float animationDuration = 0.f;
        std::string minigameName;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("delayBeforeResults", &Data::delayBeforeResults),
                                   JsonMember("debugFinishGame", &Data::debugFinishGame),
                                   JsonMember("secondsOfNoInputForPause", &Data::secondsOfNoInputForPause),
                                   JsonMember("useFreeBoostersOnContinue", &Data::useFreeBoostersOnContinue),
                                   JsonMember("animationDuration", &Data::animationDuration),
                                   JsonMember("minigameName", &Data::minigameName));
        }
    };
    // Not `data`: the managers derived from this one keep their own scene data beside it.
    Data managerData;

    MinigameManager();
    // Copies the scene data; each copy has its own run.
    MinigameManager(const MinigameManager& other);
    ~MinigameManager() override;

    // ---- IMinigameManager
    rx::ReadOnlyReactiveProperty<std::shared_ptr<const IMinigameResult>> MinigameResults() const override
    {
        return run_.minigameResults;
    }
    rx::ReadOnlyReactiveProperty<MinigameStates> MinigameState() const override { return *run_.minigameState; }
    MinigameStates PreviousMinigameState() const override { return run_.previousMinigameState; }
    rx::ReadOnlyReactiveProperty<int> AttemptsLeft() const override { return run_.attemptsLeft; }
    rx::ReadOnlyReactiveProperty<bool> IsGameTimeLeft() const override { return run_.isGameTimeLeft; }
    rx::ReadOnlyReactiveProperty<bool> IsBoosterInteractable() const override { return run_.isBoosterInteractable; }
    rx::ReadOnlyReactiveProperty<bool> IsInvulnerabilityActive() const override { return run_.isInvulnerabilityActive; }
    rx::ReadOnlyReactiveProperty<int> ScoreMultiplier() const override { return run_.scoreMultiplier; }
    const MinigameDataMap& MinigameData() const override { return run_.minigameData; }
    IMinigameLaunchArgs* LaunchArgs() const override;
    const std::string& MinigameName() const override { return managerData.minigameName; }
    void AttemptFailed() override;
    void OnContinueTicketSuccess(bool isContinue) override;
    void ToggleIsBoosterInteractable(bool isUsable) override { run_.isBoosterInteractable.SetValue(isUsable); }
    void AnimationPlaying(float timeUntilFinished) override { managerData.animationDuration = timeUntilFinished; }
    int GameTimeSeconds() const override { return run_.gameTimeSecondsLeft.Value(); }

    // ---- container
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void DependancyStart() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;

    // ---- the run
    virtual void SetMinigameName(std::string name) { managerData.minigameName = std::move(name); }
    virtual void StartGame();
    virtual void ContinueGamePrompt();
    virtual void OnContinueGameAccepted();
    // Acts once: a second call submits and publishes nothing.
    virtual void FinishGame();
    virtual void AddScores(int amount, IMinigameScoresEmitter* emitter);
    virtual void OnInvulnerabilityToggle(bool isInvincible, float duration);
    // True pauses an Active run; false only keeps the screen awake again while paused.
    virtual void PauseGame(bool isPaused);
    virtual void RestartPauseTimer();
    virtual void GameInactivity(long tick);
    void OnUnpauseGame();
    void GameRulesClosed();
    void GameCountDownClosed();
    // Debug: the clock ends the run at a following check.
    void TriggerEndChallenge() override;
    void RefreshGameTimeLeft();
    void CheckFinishGameTime();

    // ---- score, data, modificators, boosters
    void SetScoreMultiplier(int mult) { run_.scoreMultiplier.SetValue(mult); }
    rx::ReactiveProperty<int>& ScoreMultiplierProperty() { return run_.scoreMultiplier; }
    rx::Observable<MinigameScoreData> OnScoreEmitted();
    void SetGameDataParam(std::string_view paramName, int amount);
    int GetGameDataParam(std::string_view paramName) const;
    void IncreaseGameDataParam(std::string_view paramName, int amount);
    void AddModificator(MinigameModificators modificator, const void* source);
    void AddModificator(MinigameModificators modificator, const MinigameBoosterActor* source);
    void RemoveModificator(MinigameModificators modificator, const void* source);
    const rx::ReactiveDictionary<MinigameModificators, std::vector<ModificatorSource>>& Modificators() const
    {
        return run_.modificators;
    }
    bool IsAnyBoosterModificatorIsActive() const;
    void OnBoosterActorStart(MinigameBoosterActor* actor);
    void OnBoosterActorEnd(MinigameBoosterActor* actor);
    const std::vector<engine::Ref<MinigameBoosterActor>>& BoosterActors() const { return run_.boosterActors; }
    std::vector<MinigameBoosterActor*> GetBoosterActors(std::string_view boosterName) const;
    void ResetActiveBoostersOnDeath();
    static std::string_view GetUniversalNameKeyForBoosters() { return MinigameName_Universal_Key; }
    // The first actor of that name; the tier plays no part.
    MinigameBoosterActor* GetBoosterActor(std::string_view boosterName, int tier) const;
    // Ready, and either allowed to act beside others or no other booster is active.
    bool CanBoosterActivate(const MinigameBoosterActor* actor) const;
    // Spends one of the player's boosters of that name; false (nothing sent) without a balance.
    bool TryToSpendBooster(std::string_view boosterShortName);
    void CollectBoosterActivationData(std::string_view boosterShortName);

    // ---- read-only views
    rx::ReadOnlyReactiveProperty<MinigameMode> Mode() const { return run_.mode; }
    rx::ReadOnlyReactiveProperty<int> Score() const { return *run_.score; }
    rx::ReadOnlyReactiveProperty<bool> ContinueAccepted() const { return run_.continueAccepted; }
    rx::ReadOnlyReactiveProperty<int> GameTimeSecondsElapsed() const { return run_.gameTimeSecondsElapsed; }
    rx::ReadOnlyReactiveProperty<int> GameTimeSecondsLeft() const { return run_.gameTimeSecondsLeft; }
    int MinigameTimeSinceStarted() const;
    Audio::SoundManager* soundManager() const;
    MinigameInstance* Instance() const { return run_.minigameInstance.Get(); }
    // False without a daily challenge: the run has no clock.
    bool IsTimed() const { return run_.gameEndTime.has_value(); }

    static bool IsFirstLaunch() { return MinigameFirstLaunch::IsSet(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // The creation hook: adopts the scene's instance and listens for the connection.
    virtual void InitializeProperties();
    virtual void OnUpdate();
    void SetState(MinigameStates state) { run_.minigameState->SetValue(state); }
    // For a manager that replaces AttemptFailed: whether a failure may count now (not in Results,
    // nor while the continue is offered or eased into, nor under invulnerability), and the count.
    bool CanFailAttempt() const;
    // The scene's container and this run's lifetime, for a derived manager to keep using.
    const MinigameCommons::ContainerHandle& SceneContainer() const { return run_.container; }
    rx::ReactiveProperty<int>& AttemptsLeftProperty() { return run_.attemptsLeft; }
    // For derived managers, in their DependencyInitialize: the first minigame scene of the
    // process (whichever kind) deletes its total-score key.
    void DeleteTotalScoreOnFirstLaunch() const;

private:
    void AdoptInstance();
    void OnMinigameStateChanged(MinigameStates previous, MinigameStates current);
    void OnNetworkConnection(bool isConnected);
    void CreateBoosterActors();
    void AddModificatorSource(MinigameModificators modificator, ModificatorSource entry);
    void PublishResults();
    std::shared_ptr<MinigameResult> BuildResult() const;
    void RecordFinish();
    std::string TokenName() const;
    template <class Event>
    void AddBoosterCounts(Event& event, std::string_view minigameKey) const;
    void SetScreenNeverSleeps(bool never);
    double TimeSinceSceneLoad() const;
    template <class T>
    T* Service() const
    {
        return run_.container.Get<T>();
    }

    // Each object, the original and every copy, has a run of its own.
    struct Run {
        rx::ReactiveProperty<int> attemptsLeft{StartingAttempts};
        rx::ReactiveProperty<MinigameMode> mode{MinigameMode::Training};
        std::shared_ptr<rx::ReactiveProperty<MinigameStates>> minigameState = NewStateProperty();
        MinigameStates previousMinigameState = MinigameStates::Init;
        std::shared_ptr<rx::ReactiveProperty<int>> score = NewScoreProperty();
        rx::ReactiveProperty<int> scoreMultiplier{1};
        rx::ReactiveProperty<bool> continueAccepted;
        rx::ReactiveProperty<std::shared_ptr<const IMinigameResult>> minigameResults;
        rx::ReactiveDictionary<MinigameModificators, std::vector<ModificatorSource>> modificators;
        rx::ReactiveProperty<int> gameTimeSecondsElapsed;
        rx::ReactiveProperty<int> gameTimeSecondsLeft;
        rx::ReactiveProperty<bool> isBoosterInteractable{true};
        rx::ReactiveProperty<bool> isInvulnerabilityActive;
        rx::ReactiveProperty<bool> isGameTimeLeft{true};
        std::unique_ptr<rx::Subject<MinigameScoreData>> onScoreEmitted;
        std::vector<engine::Ref<MinigameBoosterActor>> boosterActors;

        // The scene's container and this run's lifetime. The services are asked of it each time,
        // never kept: the scene's objects run on for a while after the container has gone.
        MinigameCommons::ContainerHandle container;
        engine::Ref<MinigameBoostersPopup> minigameBoosterPopup;
        engine::Ref<MinigameInstance> minigameInstance;
        bool instanceLookedUp = false;

        std::optional<Lobby::Model::Generated::DateTime> gameEndTime;
        rx::CompositeDisposable gameTimeDisposable;
        rx::CompositeDisposable busDisposable;
        rx::CompositeDisposable boosterActorsActiveDisposable;
        // The inactivity timer as a real-time deadline, so that input, which restarts it each frame,
        // costs no allocation; below 0 while none runs.
        double inactivityDeadline = -1.0;
        bool inputWatcherRunning = false;
        MinigameDataMap minigameData;
        int* playTimeSlot = nullptr;

        float gameTimeElapsed = 0.f;
        int currentDailyScore = 0;
        int currentWeeklyScore = 0;
        double sceneLoadTime = 0.0;
        double minigameStartedTime = 0.0;
        int tallyOfTimesTwoScoreCountFromBooster = 0;
        int startingAttempts = StartingAttempts;
        int rulesCount = 0;
        bool minigameStartAnalyticsSent = false;
        bool finished = false;
        bool easingToDeath = false;
        bool disposed = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
