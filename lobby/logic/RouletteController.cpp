#include "lobby/logic/RouletteController.h"

#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "frame/RandomWeight.h"
#include "frame/WNXLogger.h"
#include "engine/core/Random.h"
#include "ui/AdNetworkManager.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/model/BalanceParams.h"
#include "server/protocol/ServerProtocol.h"
#include "services/TextProvider.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace Lobby::Logic {

namespace {
constexpr const char* LogTopic = "Roulette";

// The prize id a reward's source data names; none, with the reason, when it names none.
std::optional<int> PrizeIdOf(const Model::Generated::JsonValue& sourceData, std::string& why)
{
    const Model::Generated::JsonTree& data = sourceData.Tree();
    if (!data.is_object()) {
        why = "the source data is not an object";
        return std::nullopt;
    }
    const auto member = data.find("id");
    if (member == data.end()) {
        why = "there is no member \"id\"";
        return std::nullopt;
    }
    if (member->is_number_integer()) {
        // Read as 64 bits first, so that the range check sees the value before it is narrowed to
        // int.
        const auto value = member->get<std::int64_t>();
        if (value >= INT32_MIN && value <= INT32_MAX)
            return static_cast<int>(value);
    } else if (member->is_string()) {
        const std::string& text = member->get_ref<const std::string&>();
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text has to be the number: "12" gives 12, while "12a" stops at the "a", leaves
        // `end` short of the text's end and is refused. A number too large for int comes back as
        // an error from from_chars.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty())
            return value;
    }
    why = "\"id\" is not a 32-bit integer";
    return std::nullopt;
}
} // namespace

// LotIdsStringConverter ------------------------------------------------------------------------

RouletteController::LotIdsStringConverter::LotIdsStringConverter(const std::vector<WheelsLot>& lots)
{
    Ids.reserve(lots.size());
    for (const WheelsLot& lot : lots)
        Ids.push_back(lot.Id);
}

std::string RouletteController::LotIdsStringConverter::AsString() const
{
    std::string out;
    for (std::size_t i = 0; i < Ids.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(Ids[i]);
    }
    return out;
}

std::vector<std::optional<std::int32_t>> RouletteController::LotIdsStringConverter::AsIntNullable() const
{
    // The two iterators select the range constructor, which wraps each id in an optional; no entry
    // is ever empty.
    return {Ids.begin(), Ids.end()};
}

std::string RouletteController::LotIdsStringConverter::AsJson() const
{
    return "{\\\"lot_ids\\\":[" + AsString() + "]}";
}

rx::Observable<Model::Generated::Reward>
RewardControllerRouletteSource::ObserveRewards(std::function<bool(const Model::Generated::Reward&)> predicate)
{
    return _rewardController->ObserveRewards(std::move(predicate));
}

void RewardControllerRouletteSource::CollectNoAwait(int rewardId, bool applyRewardToUser)
{
    _rewardController->CollectNoAwait(rewardId, applyRewardToUser);
}

// Returns the list by value, so a caller can go on iterating over it while collecting changes the
// controller's own list.
std::vector<Model::Generated::Reward> RewardControllerRouletteSource::UncollectedRewards() const
{
    return _rewardController->Rewards().Items();
}

std::string ScheduledGamesMinigameSource::CurrentMinigameName() const
{
    return _scheduledGamesController->CurrentMinigameName();
}

// RouletteController -----------------------------------------------------------------------------

RouletteController::RouletteController(std::string rouletteName, const Services& services,
                                       std::vector<WheelsLot> initialLots)
    : BaseController(services.Protocol, services.Configuration), _rouletteName(std::move(rouletteName)),
      _rewardSourceName(_rouletteName + "_roulette"), _rewardController(&services.RewardController),
      _timersController(&services.Timers), _analyticsAggregator(&services.Analytics), _userController(&services.User),
      _scheduledGamesController(&services.ScheduledGames), _adManager(services.AdManager)
{
    // The wheel is filled and spread first, which also records the initial category and rarity of
    // each position. The configuration cached next is what GetLotById and GetRandomLot search;
    // filling the wheel does not need it.
    ProcessNewWheelLots(std::move(initialLots));
    CacheWheelLotsConfiguration();
    PreparingRouletteWheelLots();
}

RouletteController::~RouletteController()
{
    // Ended here as well as in Dispose, so that a request still waiting reads its watcher as
    // expired even when the wheel is destroyed without having been disposed.
    _life.End();
}

// Rewards already held are delivered as well as later ones, and OnReward is virtual. Subscribing
// from the base constructor would send such a reward to the base OnReward instead of the override,
// which is why the derived constructors make this call. The filter holds its own copy of the
// source name and so does not depend on the wheel's life.
void RouletteController::ListenToRewards()
{
    _rewardController
        ->ObserveRewards([source = _rewardSourceName](const Reward& reward) { return reward.Source == source; })
        .Subscribe([this](const Reward& reward) { OnReward(reward); })
        .AddTo(Lifetime());
}

void RouletteController::CacheWheelLotsConfiguration()
{
    // Cleared before the check, so with no configured lots the cache is empty: GetLotById then
    // finds nothing and ReplaceLot(index) leaves the wheel as it is.
    _wheelsLotsConfiguration.clear();
    if (!Configuration().WheelsLots())
        return;
    for (const WheelsLot& lot : *Configuration().WheelsLots())
        if (lot.Type == _rouletteName)
            _wheelsLotsConfiguration.push_back(lot);
}

// Takes categories A, A, B, C as an example. At position 0 the next category is equal, so position
// 0 trades places with its predecessor on the circle, position 3, giving C, A, B, A. The rest of
// the pass finds no equal pair, the second pass changes nothing, and 2 is returned. The pass limit
// is what ends the loop when no arrangement can work, such as A, A, A, which changes in every pass
// and stops after 3.
int RouletteController::SpreadEqualCategories(std::vector<WheelsLot>& lots)
{
    const std::size_t n = lots.size();
    int passes = 0;
    for (std::size_t pass = 0; pass < n; ++pass) {
        ++passes;
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t next = (i + 1) % n;
            // Adding n before subtracting keeps the unsigned index from wrapping below zero at
            // position 0, where the predecessor is the last position.
            const std::size_t previous = (i + n - 1) % n;
            if (lots[i].Category == lots[next].Category) {
                std::swap(lots[previous], lots[i]);
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    return passes;
}

void RouletteController::PreparingRouletteWheelLots()
{
    // The spreading works on a copy, and only positions whose id differs are written back, so
    // observers of the collection hear of real moves and not of every intermediate swap.
    std::vector<WheelsLot> lots = _wheelsSelectedLots.Items();
    SpreadEqualCategories(lots);
    for (int i = 0; i < static_cast<int>(lots.size()); ++i)
        if (lots[static_cast<std::size_t>(i)].Id != _wheelsSelectedLots[i].Id)
            _wheelsSelectedLots.Set(i, lots[static_cast<std::size_t>(i)]);
    // Recorded once, from the first set of prizes after spreading. Later sets do not change it, so
    // ReplaceLot(index) keeps drawing by the category and rarity the position had at the start.
    if (_initialLotConfigsRecorded)
        return;
    _initialLotConfigsRecorded = true;
    for (const WheelsLot& lot : _wheelsSelectedLots)
        _initialLotConfigs.push_back({lot.Category, lot.RarityCategory});
}

void RouletteController::ProcessNewWheelLots(std::vector<WheelsLot> lots)
{
    // Shuffled before spreading, so the spread only has to break up neighbours and the order still
    // differs from the one passed in.
    IListExtensions::Shuffle(lots);
    _wheelsSelectedLots.Clear();
    for (WheelsLot& lot : lots)
        _wheelsSelectedLots.Add(std::move(lot));
    // Sent once the new prizes are all in, and forced because the value is already true from the
    // second call on and would not count as a change. Moves made by the spreading follow as single
    // Set calls on the collection.
    WheelsSelectedLotsReset.SetValueAndForceNotify(true);
    PreparingRouletteWheelLots();
}

// Holds one reward at a time: a later arrival replaces the one before it. An arrival also clears
// the error flag left by a failed spin.
void RouletteController::OnReward(const Reward& reward)
{
    _reward.SetValue(std::make_shared<const Reward>(reward));
    _rewardError.SetValue(false);
}

void RouletteController::RequestReward(IRouletteWheel&) {}

// Only fetches the prizes by wheel name. The wheel stays unchanged until the caller passes the
// result to ProcessNewWheelLots.
engine::Task<std::optional<std::vector<RouletteController::WheelsLot>>> RouletteController::GetRouletteWheelLots()
{
    engine::Task<std::optional<std::vector<WheelsLot>>> request = Protocol().GetRouletteWheelLots(_rouletteName);
    co_return co_await request;
}

int RouletteController::CollectReward()
{
    // The local pointer keeps the reward alive after _reward is set to null below. Because of that
    // reset, a second call before the next arrival returns 0 instead of collecting twice.
    const RewardPointer reward = _reward.Value();
    if (!reward || !reward->SourceData)
        return 0;
    std::string why;
    const int prizeId = PrizeIdOf(*reward->SourceData, why).value_or(-1);
    // An id of -1 with an empty `why` was really named by the source data and is not logged. A
    // missing id does not stop the collection, since the id is needed only for the analytics.
    if (prizeId == -1 && !why.empty())
        WNX_LOGGER_ERROR(LogTopic, "RouletteController failed to find id in " + std::to_string(reward->Id) + ":"
                                       + reward->SourceData->Tree().dump() + " [" + why + "]");
    // Returns before anything is collected, so the reward stays in _reward.
    if (!reward->Balance) {
        WNX_LOGGER_ERROR(LogTopic, "RouletteController has no balance in " + std::to_string(reward->Id));
        return 0;
    }
    int amount = 0;
    // Only the first non-empty balance entry counts as the amount, both for the return value and
    // for the analytics. With no such entry the reward is still collected and 0 is returned.
    for (const auto& [name, count] : reward->Balance->GetNotEmptyPairs()) {
        amount = count;
        break;
    }
    _rewardController->CollectNoAwait(reward->Id, true);
    _reward.SetValue(nullptr);
    _rewardError.SetValue(false);
    // The prize is collected by now: a failure of the analytics that follow does not change
    // what the player got.
    try {
        const WheelsLot* lot = GetLotById(prizeId);
        if (!lot)
            throw std::runtime_error("no prize " + std::to_string(prizeId) + " on the " + _rouletteName + " wheel");
        GetCollectRewardAnalyticsEvent(lot->Material.value_or(std::string()), amount, Is2XReward).Send();
    } catch (const std::exception& failure) {
        WNX_LOGGER_ERROR(LogTopic, std::string("RouletteController CollectReward encountered an exception ")
                                       + failure.what());
    }
    return amount;
}

// Goes through the snapshot from back to front, so the newest reward of this wheel is collected
// first. Rewards of other sources are left alone. Unlike CollectReward, it sends no analytics and
// does not depend on what _reward holds.
void RouletteController::CollectAllRewards()
{
    const std::vector<Reward> rewards = _rewardController->UncollectedRewards();
    for (auto it = rewards.rbegin(); it != rewards.rend(); ++it)
        if (it->Source == _rewardSourceName)
            _rewardController->CollectNoAwait(it->Id, true);
    _reward.SetValue(nullptr);
    _rewardError.SetValue(false);
}

// Searches the wheel's whole configuration and not just the prizes now on it, so a prize that has
// since been replaced is still found. The pointer refers into _wheelsLotsConfiguration, which is
// filled only during construction; null means no such id.
const RouletteController::WheelsLot* RouletteController::GetLotById(int id) const
{
    for (const WheelsLot& lot : _wheelsLotsConfiguration)
        if (lot.Id == id)
            return &lot;
    return nullptr;
}

void RouletteController::ReplaceLot(int index)
{
    // Both sizes are checked because the recorded configurations come from the first set of
    // prizes, and a later set may have a different length.
    if (index < 0 || index >= static_cast<int>(_initialLotConfigs.size()) || index >= _wheelsSelectedLots.Count())
        return;
    const LotConfig& config = _initialLotConfigs[static_cast<std::size_t>(index)];
    if (std::optional<WheelsLot> lot = GetRandomLot(index, config.Category, config.Rarity))
        ReplaceLot(index, std::move(*lot));
}

void RouletteController::ReplaceLot(int index, WheelsLot lot)
{
    _wheelsSelectedLots.Set(index, std::move(lot));
}

// Gives the booster a lot stands for, or none when the lot is of another category or the
// configuration knows no booster by its material. When several match, the first one is taken.
std::optional<Model::Generated::Booster> RouletteController::BoosterFromLot(const WheelsLot& lot) const
{
    if (lot.Category != "booster")
        return std::nullopt;
    for (const Model::Generated::Booster& booster : Configuration().GetBoosterByName(lot.Material))
        return booster;
    return std::nullopt;
}

// Leaves out `excludeIndex` because that position is about to be replaced, and its present booster
// must not count towards the minimum.
int RouletteController::BoostersCountForCurrentMinigame(int excludeIndex) const
{
    const std::string minigame = _scheduledGamesController->CurrentMinigameName();
    int count = 0;
    for (int i = 0; i < _wheelsSelectedLots.Count(); ++i) {
        if (i == excludeIndex)
            continue;
        const auto booster = BoosterFromLot(_wheelsSelectedLots[i]);
        if (booster && booster->MinigameKey == minigame)
            ++count;
    }
    return count;
}

std::optional<RouletteController::WheelsLot>
RouletteController::GetRandomLot(int position, const std::optional<std::string>& category,
                                 const std::optional<std::string>& rarity) const
{
    std::vector<const WheelsLot*> candidates;
    for (const WheelsLot& lot : _wheelsLotsConfiguration)
        if (lot.Category == category && lot.RarityCategory == rarity)
            candidates.push_back(&lot);
    // Keeps at least MinBonusesForCurrentGame boosters for the current minigame where it can. With
    // such boosters at positions 1 and 4, replacing position 1 counts only the one at 4, and 1 < 2
    // limits the draw to the current minigame. Replacing position 5 counts both, so any booster of
    // the right rarity may come.
    if (category == "booster" && BoostersCountForCurrentMinigame(position) < MinBonusesForCurrentGame) {
        const std::string minigame = _scheduledGamesController->CurrentMinigameName();
        std::erase_if(candidates, [&](const WheelsLot* lot) {
            const auto booster = BoosterFromLot(*lot);
            return !booster || booster->MinigameKey != minigame;
        });
    }
    // The booster filter can remove every candidate. It is not relaxed then: none is returned and
    // ReplaceLot keeps the old prize.
    if (candidates.empty())
        return std::nullopt;
    // The size is passed as the upper bound, so this relies on Range leaving that bound out; the
    // list is known not to be empty here.
    return *candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

// Builds the part common to both wheels and leaves sending to CollectReward, so that an override
// can call this version and add its own parameters first.
RouletteController::AnalyticsEvent RouletteController::GetCollectRewardAnalyticsEvent(const std::string& rewardType,
                                                                                      int rewardAmount, bool isBoosted)
{
    const auto left = Timers().GetFreeTicketTimeLeft();
    AnalyticsEvent event = AnalyticsAggregator().GetEvent(_rouletteName + "_wheel_collect");
    if (left > TimersController::TimeSpan::zero())
        event.AddParam("free_ticket_timer", left);
    else
        event.AddParam("free_ticket_timer", "none");
    event.AddParam("spin_reward_name", rewardType).AddParam("spin_reward_amount", rewardAmount).AddParam("x2_button", isBoosted);
    return event;
}

void RouletteController::ShowError(const char* messageKey)
{
    // Stays true until the next reward arrives or a collection clears it, regardless of when the
    // player closes the message.
    _rewardError.SetValue(true);
    auto message = std::make_shared<MessageEvent>();
    message->text = TextProvider::Translate(messageKey);
    message->buttonLabels = {TextProvider::Translate("Button_OK")};
    MainEventHandler::AddToEventStream(std::move(message));
}

void RouletteController::FailedToUseSpin()
{
    ShowError("Error_Roulette_SpinFailed");
}

void RouletteController::FailedToGetWheelsLot()
{
    ShowError("Error_Roulette_SpinResult");
}

void RouletteController::Dispose(bool disposing)
{
    if (disposing) {
        // Ended before the collection is disposed, so a request that resumes later reads its
        // watcher as expired and returns before it touches the wheel's prizes.
        _life.End();
        _wheelsSelectedLots.Dispose();
    }
    BaseController::Dispose(disposing);
}

// AdsRouletteController --------------------------------------------------------------------------

AdsRouletteController::AdsRouletteController(const Services& services, std::vector<WheelsLot> initialLots)
    : RouletteController(Name, services, std::move(initialLots))
{
    ListenToRewards();
    Timers()
        .FreeTicketTimer()
        .Subscribe([this](const TimersController::TimerPointer& timer) {
            // A null timer means none is running; the check comes first so that GetTimerTimeLeft
            // is asked only about a real one.
            _isCutTimeAvailable.SetValue(timer && Timers().GetTimerTimeLeft(timer.get()) > TimersController::TimeSpan::zero());
        })
        .AddTo(Lifetime());
    if (AdManager())
        AdManager()->RewardedVideoIsAvailable().Subscribe([this](bool) { UpdateSpinAvailability(); }).AddTo(Lifetime());
    else
        UpdateSpinAvailability();
}

void AdsRouletteController::UpdateSpinAvailability()
{
    Ads::AdNetworkManager* ads = AdManager();
    // Without an ad network this is false, so the ads wheel then offers no spin.
    _isSpinAvailable.SetValue(ads && ads->RewardedVideoIsAvailable().Value() && !ads->IsRewardedVideoCapped());
}

void AdsRouletteController::OnReward(const Reward& reward)
{
    RouletteController::OnReward(reward);
    if (AdManager())
        AdManager()->LogRewardReceivedAnalytics(reward);
}

void AdsRouletteController::RequestReward(IRouletteWheel& wheel)
{
    // Logged before UseTrainingTicketHash runs below, so that "x2_button" still shows whether the
    // player holds a boost for this wheel.
    AnalyticsAggregator()
        .GetEvent(RouletteName() + "_roulette_spin")
        .AddParam("x2_button", User().TrainingTicketHashes().ContainsKey(RouletteName()))
        .Send();
    RouletteController::RequestReward(wheel);
    // Without an ad network no video can be shown, and the boost stays with the player.
    if (Ads::AdNetworkManager* ads = AdManager())
        ads->ShowRewardedVideo(LotIdsStringConverter(WheelsSelectedLots().Items()).AsString(),
                               User().UseTrainingTicketHash(RouletteName()), "ads_roulette", std::string(), SkipAd);
    // Reset after every request, even one without an ad network, so a skip never carries over to a
    // later spin.
    SkipAd = false;
}

RouletteController::AnalyticsEvent AdsRouletteController::GetCollectRewardAnalyticsEvent(const std::string& rewardType,
                                                                                         int rewardAmount,
                                                                                         bool isBoosted)
{
    AnalyticsEvent event = RouletteController::GetCollectRewardAnalyticsEvent(rewardType, rewardAmount, isBoosted);
    event.AddParam("ads_count", AdManager() ? AdManager()->RewardableVideoCount() : 0);
    return event;
}

// PremiumRouletteController ----------------------------------------------------------------------

PremiumRouletteController::PremiumRouletteController(const Services& services, std::vector<WheelsLot> initialLots)
    : RouletteController(Name, services, std::move(initialLots))
{
    ListenToRewards();
    User().User.Balance.Spin().Subscribe([this](int spins) { _isSpinAvailable.SetValue(spins > 0 || User().HasSpinHash()); }).AddTo(Lifetime());
}

void PremiumRouletteController::RequestReward(IRouletteWheel& wheel)
{
    AnalyticsAggregator()
        .GetEvent(RouletteName() + "_roulette_spin")
        .AddParam("x2_button", User().TrainingTicketHashes().ContainsKey(RouletteName()))
        .AddParam("spins_count", User().User.Balance.Spin().Value() - 1)
        .Send();
    RouletteController::RequestReward(wheel);
    // Nobody waits for the result. Request reports its outcome through the wheel view and
    // ShowError.
    Request(wheel).Forget();
}

engine::Task<> PremiumRouletteController::Request(IRouletteWheel& wheel)
{
    const engine::LifeToken::Watcher self = _life.Watch();
    const engine::LifeToken::Watcher view = wheel.Life();
    if (view.Expired())
        co_return;
    // A spin paid for earlier (its reply lost, found again at start) is spun before another is spent.
    bool spent = User().HasSpinHash();
    if (!spent) {
        Model::Generated::BalanceParams spend;
        spend.Spin = 1;
        engine::Task<bool> reduce = User().ReduceBalance(std::move(spend));
        spent = co_await reduce;
        if (self.Expired())
            co_return;
    }
    if (!spent) {
        FailedToUseSpin();
        // The view may have gone while the spend was on its way.
        if (!view.Expired())
            wheel.SpinFailed();
        co_return;
    }
    const auto lotIds = LotIdsStringConverter(WheelsSelectedLots().Items()).AsIntNullable();
    std::string spinHash = User().UseSpinHash();
    _isSpinAvailable.SetValue(User().User.Balance.Spin().Value() > 0);
    std::string boostedHash = User().UseTrainingTicketHash(RouletteName());
    engine::Task<std::optional<WheelsLot>> spin = Protocol().SpinRoulette(lotIds, std::move(spinHash), std::move(boostedHash));
    const std::optional<WheelsLot> won = co_await spin;
    if (self.Expired())
        co_return;
    if (won) {
        if (!view.Expired())
            wheel.SpinRequestSucceeded();
        co_return;
    }
    FailedToGetWheelsLot();
    if (!view.Expired())
        wheel.SpinFailed();
}

RouletteController::AnalyticsEvent
PremiumRouletteController::GetCollectRewardAnalyticsEvent(const std::string& rewardType, int rewardAmount,
                                                          bool isBoosted)
{
    AnalyticsEvent event = RouletteController::GetCollectRewardAnalyticsEvent(rewardType, rewardAmount, isBoosted);
    // Not lowered by one as in RequestReward: the balance is reported as it stands when the prize
    // is collected.
    event.AddParam("spins_count", User().User.Balance.Spin().Value());
    return event;
}

// RoulettesController ----------------------------------------------------------------------------

RoulettesController::RoulettesController(Server::ServerProtocol& protocol,
                                         const Model::Generated::Configuration& configuration,
                                         UserController& userController, TimersController& timersController,
                                         IRouletteRewardSource& rewardController, Ads::AdNetworkManager* adManager,
                                         std::vector<RouletteController::WheelsLot> adsLots,
                                         std::vector<RouletteController::WheelsLot> premiumLots,
                                         ICurrentMinigameSource& scheduledGamesController,
                                         Analytics::AnalyticsAggregator& analyticsAggregator)
    : BaseController(protocol, configuration)
{
    // The values follow the declaration order of Services. The struct itself is only needed during
    // Build, since the wheels keep pointers to the collaborators and not to the struct.
    Build({protocol, configuration, rewardController, userController, timersController, scheduledGamesController,
           analyticsAggregator, adManager},
          std::move(adsLots), std::move(premiumLots));
}

RoulettesController::RoulettesController(Server::ServerProtocol& protocol,
                                         const Model::Generated::Configuration& configuration,
                                         UserController& userController, TimersController& timersController,
                                         RewardController& rewardController, Ads::AdNetworkManager* adManager,
                                         std::vector<RouletteController::WheelsLot> adsLots,
                                         std::vector<RouletteController::WheelsLot> premiumLots,
                                         const ScheduledGamesController& scheduledGamesController,
                                         Analytics::AnalyticsAggregator& analyticsAggregator)
    : BaseController(protocol, configuration),
      _rewardSource(std::make_unique<RewardControllerRouletteSource>(rewardController)),
      _scheduleSource(std::make_unique<ScheduledGamesMinigameSource>(scheduledGamesController))
{
    // The adapters have to exist before this call because the wheels keep pointers to them. They
    // are declared ahead of _rouletteControllers and so are destroyed after the dictionary lets go
    // of the wheels.
    Build({protocol, configuration, *_rewardSource, userController, timersController, *_scheduleSource,
           analyticsAggregator, adManager},
          std::move(adsLots), std::move(premiumLots));
}

// Shared by both constructors. Each wheel is stored under its own RouletteName, the same name that
// selects its lots from the configuration and forms its reward source.
void RoulettesController::Build(const RouletteController::Services& services,
                                std::vector<RouletteController::WheelsLot> adsLots,
                                std::vector<RouletteController::WheelsLot> premiumLots)
{
    auto ads = std::make_shared<AdsRouletteController>(services, std::move(adsLots));
    _rouletteControllers.Add(ads->RouletteName(), ads);
    auto premium = std::make_shared<PremiumRouletteController>(services, std::move(premiumLots));
    _rouletteControllers.Add(premium->RouletteName(), premium);
}

RoulettesController::~RoulettesController()
{
    // During destruction the call reaches this class's Dispose and not an override in a class
    // derived from it.
    Dispose(true);
}

void RoulettesController::Dispose(bool disposing)
{
    // The wheels are disposed explicitly because they are shared pointers: someone else may still
    // hold one, and dropping the dictionary alone would not stop its requests.
    if (disposing)
        for (const auto& entry : _rouletteControllers)
            entry.Value->Dispose();
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
