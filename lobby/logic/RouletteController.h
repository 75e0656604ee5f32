#pragma once
// The lobby's two reward wheels. A wheel controller keeps the prizes on its wheel (spread so that
// equal categories rarely sit side by side), starts a spin (a rewarded video for "ads", a spent
// spin for "premium"), takes the prize the server pushes as a reward of the wheel's source,
// collects it once, and takes the next prizes. The server alone decides the prize.

#include "engine/core/LifeToken.h"
#include "engine/core/Task.h"
#include "engine/rx/Observable.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveDictionary.h"
#include "engine/rx/ReactiveProperty.h"
#include "lobby/logic/BaseController.h"
#include "server/model/RecordsConfiguration.h"
#include "server/model/RecordsInbox.h"
#include "services/AnalyticsAggregator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ads {
class AdNetworkManager;
}

namespace Lobby::Logic {

class RewardController;
class ScheduledGamesController;
class TimersController;
class UserController;

// What a wheel controller calls on the wheel view it spins for. A spin outlives the press that
// started it, so the view hands out the watcher of its life and is not called once it is gone.
class IRouletteWheel {
public:
    virtual ~IRouletteWheel() = default;
    // The premium spin was accepted: the view starts turning and asks for the next prizes.
    virtual void SpinRequestSucceeded() = 0;
    virtual void SpinFailed() = 0;
    virtual engine::LifeToken::Watcher Life() const = 0;
};

// What a wheel controller needs of the reward controller: the held rewards and their arrivals
// through a filter, and collecting one.
class IRouletteRewardSource {
public:
    virtual ~IRouletteRewardSource() = default;
    // The held rewards the predicate accepts, in list order, then every later accepted arrival.
    virtual rx::Observable<Model::Generated::Reward>
    ObserveRewards(std::function<bool(const Model::Generated::Reward&)> predicate) = 0;
    // Fire and forget; `applyRewardToUser` credits the balance locally.
    virtual void CollectNoAwait(int rewardId, bool applyRewardToUser) = 0;
    // The uncollected rewards in arrival order.
    virtual std::vector<Model::Generated::Reward> UncollectedRewards() const = 0;
};

// What a wheel controller needs of the schedule: the minigame of today's game.
class ICurrentMinigameSource {
public:
    virtual ~ICurrentMinigameSource() = default;
    // Empty when nothing is scheduled.
    virtual std::string CurrentMinigameName() const = 0;
};

// The reward controller as a wheel reads it.
class RewardControllerRouletteSource final : public IRouletteRewardSource {
public:
    // The controller outlives the source.
    explicit RewardControllerRouletteSource(RewardController& rewardController) : _rewardController(&rewardController) {}
    rx::Observable<Model::Generated::Reward>
    ObserveRewards(std::function<bool(const Model::Generated::Reward&)> predicate) override;
    void CollectNoAwait(int rewardId, bool applyRewardToUser) override;
    std::vector<Model::Generated::Reward> UncollectedRewards() const override;

private:
    RewardController* _rewardController;
};

// The schedule controller as a wheel reads it.
class ScheduledGamesMinigameSource final : public ICurrentMinigameSource {
public:
    // The controller outlives the source.
    explicit ScheduledGamesMinigameSource(const ScheduledGamesController& scheduledGamesController)
        : _scheduledGamesController(&scheduledGamesController)
    {
    }
    std::string CurrentMinigameName() const override;

private:
    const ScheduledGamesController* _scheduledGamesController;
};

class RouletteController : public BaseController {
public:
    using WheelsLot = Model::Generated::WheelsLot;
    using Reward = Model::Generated::Reward;
    using RewardPointer = std::shared_ptr<const Reward>;
    using AnalyticsEvent = Analytics::AnalyticsAggregator::AnalyticsIntermediateEvent;

    static constexpr int MinBonusesForCurrentGame = 2;

    // The collaborators of a wheel, all owned by the server context, which outlives the wheels;
    // `AdManager` may be null when no ad network runs.
    struct Services {
        Server::ServerProtocol& Protocol;
        const Model::Generated::Configuration& Configuration;
        IRouletteRewardSource& RewardController;
        UserController& User;
        TimersController& Timers;
        ICurrentMinigameSource& ScheduledGames;
        Analytics::AnalyticsAggregator& Analytics;
        Ads::AdNetworkManager* AdManager = nullptr;
    };

    struct LotConfig {
        std::optional<std::string> Category;
        std::optional<std::string> Rarity;
        friend bool operator==(const LotConfig&, const LotConfig&) = default;
    };

    // The ids of the prizes on a wheel, as the spin and ad requests carry them.
    class LotIdsStringConverter {
    public:
        explicit LotIdsStringConverter(const std::vector<WheelsLot>& lots);

        // "3,1,2"; empty for none.
        std::string AsString() const;
        std::vector<std::optional<std::int32_t>> AsIntNullable() const;
        // {\"lot_ids\":[3,1,2]}: the member name's quotes escaped, to stand inside a quoted text.
        std::string AsJson() const;

        std::vector<int> Ids;
    };

    ~RouletteController() override;
    using BaseController::Dispose;

    const std::string& RouletteName() const { return _rouletteName; }
    // "ads_roulette", "premium_roulette": the source of the wheel's prizes.
    const std::string& RewardSourceName() const { return _rewardSourceName; }

    rx::ReadOnlyReactiveProperty<bool> IsSpinAvailable() const { return _isSpinAvailable; }
    rx::IReadOnlyReactiveCollection<WheelsLot>& WheelsSelectedLots() const { return _wheelsSelectedLots; }
    rx::ReadOnlyReactiveProperty<RewardPointer> CurrentReward() const { return _reward; }
    rx::ReadOnlyReactiveProperty<bool> RewardError() const { return _rewardError; }
    const std::vector<LotConfig>& InitialLotConfigs() const { return _initialLotConfigs; }
    const std::vector<WheelsLot>& WheelsLotsConfiguration() const { return _wheelsLotsConfiguration; }

    // Whether the current spin is boosted; written by the view when its start button is pressed.
    bool Is2XReward = false;
    // Set with a forced notification after every replacement of the prizes, so views rebuild.
    rx::ReactiveProperty<bool> WheelsSelectedLotsReset{false};

    virtual void RequestReward(IRouletteWheel& wheel);
    // The amount collected; 0 when nothing was.
    int CollectReward();
    void CollectAllRewards();
    // None when the request failed.
    virtual engine::Task<std::optional<std::vector<WheelsLot>>> GetRouletteWheelLots();
    void ProcessNewWheelLots(std::vector<WheelsLot> lots);

    const WheelsLot* GetLotById(int id) const;
    // A random prize of the position's first category and rarity; the position keeps its prize
    // when none fits.
    void ReplaceLot(int index);
    void ReplaceLot(int index, WheelsLot lot);
    std::optional<WheelsLot> GetRandomLot(int position, const std::optional<std::string>& category,
                                          const std::optional<std::string>& rarity) const;
    int BoostersCountForCurrentMinigame(int excludeIndex) const;
    std::optional<Model::Generated::Booster> BoosterFromLot(const WheelsLot& lot) const;

    // Swaps prizes apart where a position's category equals the next one's (the wheel is a
    // circle), pass after pass until one changes nothing or there were as many passes as prizes.
    // Returns the number of passes run.
    static int SpreadEqualCategories(std::vector<WheelsLot>& lots);

protected:
    // Derived constructors call ListenToRewards first.
    RouletteController(std::string rouletteName, const Services& services, std::vector<WheelsLot> initialLots);

    void ListenToRewards();
    virtual void OnReward(const Reward& reward);
    virtual AnalyticsEvent GetCollectRewardAnalyticsEvent(const std::string& rewardType, int rewardAmount,
                                                          bool isBoosted);
    void Dispose(bool disposing) override;

    void FailedToUseSpin();
    void FailedToGetWheelsLot();

    UserController& User() const { return *_userController; }
    TimersController& Timers() const { return *_timersController; }
    Analytics::AnalyticsAggregator& AnalyticsAggregator() const { return *_analyticsAggregator; }
    Ads::AdNetworkManager* AdManager() const { return _adManager; }

    rx::ReactiveProperty<bool> _isSpinAvailable{false};
    // Held by the running requests, which stop once it reads expired.
    engine::LifeToken _life;

private:
    void CacheWheelLotsConfiguration();
    void PreparingRouletteWheelLots();
    void ShowError(const char* messageKey);

    std::string _rouletteName;
    std::string _rewardSourceName;
    std::vector<LotConfig> _initialLotConfigs;
    bool _initialLotConfigsRecorded = false;
    IRouletteRewardSource* _rewardController;
    rx::ReactiveCollection<WheelsLot> _wheelsSelectedLots;
    std::vector<WheelsLot> _wheelsLotsConfiguration;
    TimersController* _timersController;
    Analytics::AnalyticsAggregator* _analyticsAggregator;
    UserController* _userController;
    ICurrentMinigameSource* _scheduledGamesController;
    Ads::AdNetworkManager* _adManager;
    rx::ReactiveProperty<RewardPointer> _reward;
    rx::ReactiveProperty<bool> _rewardError{false};
};

class AdsRouletteController final : public RouletteController {
public:
    static constexpr const char* Name = "ads";

    AdsRouletteController(const Services& services, std::vector<WheelsLot> initialLots);

    // The free-ticket timer runs, so an ads spin can cut its time.
    rx::ReadOnlyReactiveProperty<bool> IsCutTimeAvailable() const { return _isCutTimeAvailable; }
    // The next ads spin skips the video.
    bool SkipAd = false;

    void RequestReward(IRouletteWheel& wheel) override;
    void UpdateSpinAvailability();

protected:
    void OnReward(const Reward& reward) override;
    AnalyticsEvent GetCollectRewardAnalyticsEvent(const std::string& rewardType, int rewardAmount,
                                                  bool isBoosted) override;

private:
    rx::ReactiveProperty<bool> _isCutTimeAvailable{false};
};

class PremiumRouletteController final : public RouletteController {
public:
    static constexpr const char* Name = "premium";

    PremiumRouletteController(const Services& services, std::vector<WheelsLot> initialLots);

    void RequestReward(IRouletteWheel& wheel) override;

protected:
    AnalyticsEvent GetCollectRewardAnalyticsEvent(const std::string& rewardType, int rewardAmount,
                                                  bool isBoosted) override;

private:
    engine::Task<> Request(IRouletteWheel& wheel);
};

// Both wheel controllers by wheel name: "ads" first, then "premium".
class RoulettesController : public BaseController {
public:
    RoulettesController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                        UserController& userController, TimersController& timersController,
                        IRouletteRewardSource& rewardController, Ads::AdNetworkManager* adManager,
                        std::vector<RouletteController::WheelsLot> adsLots,
                        std::vector<RouletteController::WheelsLot> premiumLots,
                        ICurrentMinigameSource& scheduledGamesController,
                        Analytics::AnalyticsAggregator& analyticsAggregator);
    // As the server context builds it, with the reward and schedule controllers themselves.
    RoulettesController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                        UserController& userController, TimersController& timersController,
                        RewardController& rewardController, Ads::AdNetworkManager* adManager,
                        std::vector<RouletteController::WheelsLot> adsLots,
                        std::vector<RouletteController::WheelsLot> premiumLots,
                        const ScheduledGamesController& scheduledGamesController,
                        Analytics::AnalyticsAggregator& analyticsAggregator);
    ~RoulettesController() override;
    using BaseController::Dispose;

    rx::IReadOnlyReactiveDictionary<std::string, std::shared_ptr<RouletteController>>& RouletteControllers() const
    {
        return _rouletteControllers;
    }

protected:
    void Dispose(bool disposing) override;

private:
    void Build(const RouletteController::Services& services, std::vector<RouletteController::WheelsLot> adsLots,
               std::vector<RouletteController::WheelsLot> premiumLots);

    std::unique_ptr<IRouletteRewardSource> _rewardSource;
    std::unique_ptr<ICurrentMinigameSource> _scheduleSource;
    rx::ReactiveDictionary<std::string, std::shared_ptr<RouletteController>> _rouletteControllers;
};

} // namespace Lobby::Logic
