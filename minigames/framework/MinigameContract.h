#pragma once
// What every minigame and every piece of the run's frame agree on: the run states and modes, the
// launch arguments the lobby hands to a minigame scene, the result and score records, the view
// of the run's manager, and the narrow services a run takes from the lobby.

#include "engine/rx/ReactiveProperty.h"
#include "frame/Dependency.h"
#include "server/model/Scalars.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Minigames::Framework {

// Integer values are stored and compared as such.
enum class MinigameStates : std::int32_t {
    Init = 0,
    Active = 1,
    Rules = 2,
    Pause = 3,
    Results = 4,
    PlayerDeath = 5,
    Continue = 6,
    Countdown = 7,
};

enum class MinigameMode : std::int32_t {
    Training = 0,
    Challenge = 1,
};

enum class MinigameModificators : std::int32_t {
    Immortality = 0,
    Shield = 1,
    TimeSlow = 2,
    GoldVision = 3,
    ForceWave = 4,
    ItemsAdd = 5,
    ForceUp = 6,
    Shield2 = 7,
    GoldVision2 = 8,
};

std::string_view ToString(MinigameStates state);
std::string_view ToString(MinigameMode mode);

// The record of a training-ticket spend, as the lobby's user controller returns it.
struct TrainingTicketHash {
    std::string Hash;
    std::string RouletteType;
    std::string PeriodKey;
    bool IsFirstHash = false;

    std::string ToString() const;
};

class IMinigameLaunchArgs {
public:
    virtual ~IMinigameLaunchArgs() = default;
    virtual MinigameMode Mode() const = 0;
    virtual void SetMode(MinigameMode mode) = 0;
    virtual int ScheduledGameId() const = 0;
    virtual void SetScheduledGameId(int id) = 0;
    // None in a training run without a training record.
    virtual std::optional<std::string> TicketHash() const = 0;
    virtual void SetTicketHash(std::string hash) = 0;
};

// Built by the lobby's spend-and-launch road, bound into the minigame scene's container.
class MinigameLaunchArgs : public IMinigameLaunchArgs, public MinigameCommons::ITypeProvider {
public:
    MinigameMode _mode = MinigameMode::Training;
    int _scheduledGameId = 0;
    std::optional<Framework::TrainingTicketHash> TrainingTicketHash;
    std::string _ticketHash;

    MinigameMode Mode() const override { return _mode; }
    void SetMode(MinigameMode mode) override { _mode = mode; }
    int ScheduledGameId() const override { return _scheduledGameId; }
    void SetScheduledGameId(int id) override { _scheduledGameId = id; }
    std::optional<std::string> TicketHash() const override;
    void SetTicketHash(std::string hash) override { _ticketHash = std::move(hash); }

    std::string ToString() const;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override;
};

class IMinigameResult {
public:
    virtual ~IMinigameResult() = default;
    virtual int TokensCollected() const = 0;
    virtual void SetTokensCollected(int value) = 0;
    virtual int TokensBest() const = 0;
    virtual void SetTokensBest(int value) = 0;
    virtual int TotalWeeklyTokens() const = 0;
    virtual void SetTotalWeeklyTokens(int value) = 0;
    virtual MinigameMode Mode() const = 0;
    virtual void SetMode(MinigameMode mode) = 0;
};

// Replaced, never changed, once published.
class MinigameResult final : public IMinigameResult {
public:
    int _tokensCollected = 0;
    int _tokensBest = 0;
    int _totalWeeklyTokens = 0;
    MinigameMode _mode = MinigameMode::Training;

    int TokensCollected() const override { return _tokensCollected; }
    void SetTokensCollected(int value) override { _tokensCollected = value; }
    int TokensBest() const override { return _tokensBest; }
    void SetTokensBest(int value) override { _tokensBest = value; }
    int TotalWeeklyTokens() const override { return _totalWeeklyTokens; }
    void SetTotalWeeklyTokens(int value) override { _totalWeeklyTokens = value; }
    MinigameMode Mode() const override { return _mode; }
    void SetMode(MinigameMode mode) override { _mode = mode; }
};

// Scene objects that award points; the frame only passes them along.
class IMinigameScoresEmitter {
public:
    virtual ~IMinigameScoresEmitter() = default;
    virtual bool IsMultiplierNeeded() const = 0;
    virtual glm::vec3 GetEmitWorldPosition() const = 0;
    virtual std::string GetEmitterType() const = 0;
};

struct MinigameScoreData {
    int ScoreAmount = 0; // before the multiplier
    IMinigameScoresEmitter* Emitter = nullptr;
};

// Named counters of a run. Heterogeneous look-up, so a caller's string_view builds no string.
struct MinigameDataHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using MinigameDataMap = std::unordered_map<std::string, int, MinigameDataHash, std::equal_to<>>;

// The run's manager as minigames and popups see it; every property is a read-only view.
class IMinigameManager {
public:
    virtual ~IMinigameManager() = default;
    virtual rx::ReadOnlyReactiveProperty<std::shared_ptr<const IMinigameResult>> MinigameResults() const = 0;
    virtual rx::ReadOnlyReactiveProperty<MinigameStates> MinigameState() const = 0;
    virtual MinigameStates PreviousMinigameState() const = 0;
    virtual rx::ReadOnlyReactiveProperty<int> AttemptsLeft() const = 0;
    virtual rx::ReadOnlyReactiveProperty<bool> IsGameTimeLeft() const = 0;
    virtual rx::ReadOnlyReactiveProperty<bool> IsBoosterInteractable() const = 0;
    virtual rx::ReadOnlyReactiveProperty<bool> IsInvulnerabilityActive() const = 0;
    virtual rx::ReadOnlyReactiveProperty<int> ScoreMultiplier() const = 0;
    virtual const MinigameDataMap& MinigameData() const = 0;
    virtual IMinigameLaunchArgs* LaunchArgs() const = 0;
    virtual const std::string& MinigameName() const = 0;
    virtual void AttemptFailed() = 0;
    virtual void OnContinueTicketSuccess(bool isContinue) = 0;
    virtual void ToggleIsBoosterInteractable(bool isUsable) = 0;
    virtual void AnimationPlaying(float timeUntilFinished) = 0;
    virtual int GameTimeSeconds() const = 0;
};

// ---- What a run takes from the lobby. The lobby binds its controllers under these in the
// minigame scene's container; a run without one goes on without what it gives.

// The player's record in a challenge's current leaderboard.
struct ChallengeUserRecord {
    std::optional<int> MaxPoints;
    std::optional<int> TotalPoints;
};

// The lobby's challenges controller, as far as a run uses it.
class IMinigameChallenges {
public:
    static constexpr std::string_view Daily = "daily";
    static constexpr std::string_view Weekly = "weekly";

    virtual ~IMinigameChallenges() = default;
    // The end of the challenge's current period in server time; none without that challenge.
    virtual std::optional<Lobby::Model::Generated::DateTime> EndTime(std::string_view challengeType) const = 0;
    // None when the player is not in that challenge's current leaderboard.
    virtual std::optional<ChallengeUserRecord> CurrentUserRecord(std::string_view challengeType) const = 0;
    virtual int GetLocalScore(const std::string& minigameName) const = 0;
    virtual void SubmitLocalScore(const std::string& minigameName, int points) = 0;
    // Fire and forget: a challenge run goes to the daily challenge, any other to the weekly one,
    // with the launch args' ticket hash.
    virtual void SubmitScore(const IMinigameLaunchArgs& launchArgs, const std::string& minigameName, int points) = 0;
};

// The player settings a run reads.
class IMinigamePlayerSettings {
public:
    virtual ~IMinigamePlayerSettings() = default;
    virtual bool IsMinigameTutorialEnabled() const = 0;
};

// The user controller's booster spend.
class IMinigameBoosterSpender {
public:
    virtual ~IMinigameBoosterSpender() = default;
    // Fire and forget; the local balance drops when the server answers.
    virtual void SpendBooster(std::string boosterName) = 0;
};

// The ads manager's interstitials.
class IMinigameAds {
public:
    virtual ~IMinigameAds() = default;
    virtual void LoadInterstitial() = 0;
    virtual void TryShowInterstitial(MinigameMode mode, std::string_view context) = 0;
};

class MinigameManager;

// The application root's hold on the running minigame: a run's manager registers itself when it
// initialises and clears it when it is disposed.
class IMinigameGameFlow {
public:
    virtual ~IMinigameGameFlow() = default;
    virtual MinigameManager* CurrentMinigameManager() const = 0;
    virtual void SetCurrentMinigameManager(MinigameManager* manager) = 0;
};

// The run's one first-launch flag, shared by managers and instances alike: only the first
// minigame scene set up in a run deletes its total-score key. It lives in the engine context, so
// an engine reset (a restart) sets it again.
class MinigameFirstLaunch {
public:
    // True for the first caller of the run (the flag is cleared by it).
    static bool Take();
    static bool IsSet();
    // Sets the flag again, as a restart would, without resetting the engine.
    static void Reset();
};

// The state and score a run starts with; each manager and instance, copies included, makes its own.
inline std::shared_ptr<rx::ReactiveProperty<MinigameStates>> NewStateProperty()
{
    return std::make_shared<rx::ReactiveProperty<MinigameStates>>(MinigameStates::Init);
}
inline std::shared_ptr<rx::ReactiveProperty<int>> NewScoreProperty() { return std::make_shared<rx::ReactiveProperty<int>>(0); }

} // namespace Minigames::Framework
