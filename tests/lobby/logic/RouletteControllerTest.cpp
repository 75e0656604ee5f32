/*
 * Checks the prize wheels, from their pure helpers up to whole spins against the test server. The
 * fixture's Start sets the player's balance, makes the start-up request and builds the controllers
 * from the reply, so server state, `_standIn` and `_ads` must be prepared before it is called. A
 * spin runs from RequestReward to a prize in the reward source, which the wheel offers as
 * CurrentReward until CollectReward returns its amount. Tests wait for the asynchronous parts with
 * PumpUntil or Await, then read the outcome from recorded events, messages, log lines and server
 * state.
 */
#include "lobby/logic/RouletteController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/AdNetwork.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "frame/MessageEvent.h"
#include "ui/AdNetworkManager.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include "tests/server/protocol/ProtocolTestSupport.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using Model::Generated::Reward;
using Model::Generated::WheelsLot;
using wnx::test::Json;
using wnx::test::PumpUntil;

// The defaults describe a common ticket prize, so a test spells out only what it depends on. Count
// is fixed at 1.
WheelsLot Lot(int id, const char* category, const char* rarity = "common", const char* material = "ticket")
{
    WheelsLot lot;
    lot.Id = id;
    lot.Category = category;
    lot.RarityCategory = rarity;
    lot.Material = material;
    lot.Count = 1;
    return lot;
}

// Joins the categories in wheel order, so a whole arrangement compares as one string such as
// "CBABA". A lot without a category shows as "-", which keeps the positions aligned.
std::string Categories(const std::vector<WheelsLot>& lots)
{
    std::string out;
    for (const WheelsLot& lot : lots)
        out += lot.Category.value_or("-");
    return out;
}

// The lots form a circle: the last one neighbours the first, which is why AABBC begins with a swap
// between positions 4 and 0. The return value counts passes, including the final one that changes
// nothing, so an already spread ABAB gives 1. In the rows that keep changing, the count equals the
// number of lots: 4 for AAAB and 1 for A.
TEST(RouletteSpread, EqualCategoriesAreSwappedApartPassByPassAroundTheCircle)
{
    const struct {
        const char* given;
        const char* spread;
        int passes;
    } cases[] = {
        {"AABBC", "CBABA", 2}, // 4 and 0 swap, then 1 and 2; the second pass changes nothing
        {"AAAB", "AAAB", 4},   // every pass comes back round: equal neighbours remain
        {"A", "A", 1},         // its own neighbour: a swap with itself still counts as a change
        {"", "", 0},
        {"ABAB", "ABAB", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::vector<WheelsLot> lots;
        // Ids run from 1, because the size is read before the lot is added. The one-character
        // string is a temporary that lives until the whole statement ends, so its pointer is valid
        // throughout the call to Lot.
        for (const char* p = c.given; *p; ++p)
            lots.push_back(Lot(static_cast<int>(lots.size()) + 1, std::string(1, *p).c_str()));
        EXPECT_EQ(RouletteController::SpreadEqualCategories(lots), c.passes);
        EXPECT_EQ(Categories(lots), c.spread);
    }
    // The prizes move, not only their categories.
    std::vector<WheelsLot> lots = {Lot(1, "A"), Lot(2, "A"), Lot(3, "B"), Lot(4, "B"), Lot(5, "C")};
    RouletteController::SpreadEqualCategories(lots);
    std::vector<int> ids;
    for (const WheelsLot& lot : lots)
        ids.push_back(lot.Id);
    // Ids 1 2 3 4 5 become 5 2 3 4 1 when positions 4 and 0 swap, then 5 3 2 4 1 when positions 1
    // and 2 swap.
    EXPECT_EQ(ids, (std::vector<int>{5, 3, 2, 4, 1}));
}

TEST(RouletteLotIds, TheIdsTravelAsTextAsOptionalNumbersAndAsEscapedJson)
{
    const RouletteController::LotIdsStringConverter ids({Lot(3, "A"), Lot(1, "B"), Lot(2, "C")});
    EXPECT_EQ(ids.AsString(), "3,1,2");
    EXPECT_EQ(ids.AsIntNullable(), (std::vector<std::optional<std::int32_t>>{3, 1, 2}));
    // In a raw string the backslashes are real characters: the expected text has one before each
    // quote, ready to be embedded inside another quoted string. The order is the wheel's, not
    // sorted.
    EXPECT_EQ(ids.AsJson(), R"({\"lot_ids\":[3,1,2]})");
    const RouletteController::LotIdsStringConverter none({});
    EXPECT_EQ(none.AsString(), "");
    EXPECT_EQ(none.AsJson(), R"({\"lot_ids\":[]})");
}

// A reward list whose rewards a test writes itself, over the live connection: the start-up
// list, every pushed "newReward" and added ones; collecting tells the server and credits the
// mirror.
class LiveRewards final : public IRouletteRewardSource {
public:
    // Keeps references to the protocol and the user, so both must outlive this object. The
    // starting list is in place before the subscription opens, so a pushed reward is added behind
    // the start-up ones.
    LiveRewards(Server::INetworkConnection& connection, Server::ServerProtocol& protocol, UserController& user,
                std::vector<Reward> initial)
        : _rewards(std::make_shared<rx::ReactiveCollection<Reward>>(std::move(initial))), _protocol(protocol), _user(user)
    {
        Model::Generated::RootSubscriptionTypeQueryBuilder newReward;
        newReward.WithNewReward(Model::Generated::SocketEventQueryBuilder().WithAllFields());
        _subscription = connection.Subscribe(newReward).Subscribe([this](const Model::Generated::SocketEvent& event) {
            // A socket event need not carry a reward; those without one are ignored.
            if (event.Reward)
                _rewards->Add(*event.Reward);
        });
    }
    // The subscription's callback captures `this`, so it has to end before the list goes away.
    ~LiveRewards() override { _subscription.Dispose(); }

    // Nothing happens until someone subscribes. A subscriber first gets the matching rewards
    // already held, in list order, and later the matching ones as they are added. The predicate is
    // applied once to a reward on each subscription, so later changes to what it tests are not
    // noticed.
    rx::Observable<Reward> ObserveRewards(std::function<bool(const Reward&)> predicate) override
    {
        // The lambda takes its own share of the collection instead of `this`, so the observable
        // stays usable even if it outlives this object.
        auto rewards = _rewards;
        return rx::Create<Reward>([rewards, predicate](const rx::Ref<rx::IObserver<Reward>>& observer) -> rx::Disposable {
            // Matches are copied out before any is delivered. An observer may collect a reward
            // from inside OnNext, which removes it from the list and would upset a loop still
            // walking it.
            std::vector<Reward> held;
            for (const Reward& reward : *rewards)
                if (predicate(reward))
                    held.push_back(reward);
            for (const Reward& reward : held)
                observer->OnNext(reward);
            return rewards->ObserveAdd().Subscribe([observer, predicate](const rx::CollectionAddEvent<Reward>& added) {
                if (predicate(added.Value))
                    observer->OnNext(added.Value);
            });
        });
    }
    // Notes the call, credits the user if asked, drops the first reward with this id and tells the
    // server. An unknown id is still noted and sent, but credits and removes nothing.
    void CollectNoAwait(int rewardId, bool applyRewardToUser) override
    {
        collected.push_back(rewardId);
        for (int i = 0; i < _rewards->Count(); ++i) {
            if ((*_rewards)[i].Id != rewardId)
                continue;
            // Crediting comes before RemoveAt, because the element is read from the list and is
            // gone afterwards.
            if (applyRewardToUser)
                _user.AddReward((*_rewards)[i]);
            _rewards->RemoveAt(i);
            break;
        }
        // Not awaited, so the caller continues at once and does not see the server's answer. This
        // lets a test collect ids that it made up itself.
        _protocol.CollectReward(rewardId).Forget();
    }
    std::vector<Reward> UncollectedRewards() const override { return _rewards->Items(); }

    // Puts a reward in the list without the server. Subscribers whose predicate accepts it are
    // told through the same add event as for a pushed reward.
    void Add(Reward reward) { _rewards->Add(std::move(reward)); }
    // Ids in call order, repeats included, whether or not the list held them.
    std::vector<int> collected;

private:
    std::shared_ptr<rx::ReactiveCollection<Reward>> _rewards;
    Server::ServerProtocol& _protocol;
    UserController& _user;
    rx::Disposable _subscription;
};

class FixedMinigame final : public ICurrentMinigameSource {
public:
    std::string CurrentMinigameName() const override { return name; }
    // Public so that a test can choose the current minigame by assignment.
    std::string name = "TrayGame";
};

// A wheel view that can be destroyed while a spin is on its way.
class WheelView final : public IRouletteWheel {
public:
    void SpinRequestSucceeded() override { ++succeeded; }
    void SpinFailed() override { ++failed; }
    // The token is a member and so ends with the view. Whoever holds the watcher can find out that
    // the view is gone before calling it.
    engine::LifeToken::Watcher Life() const override { return life.Watch(); }
    int succeeded = 0;
    int failed = 0;
    engine::LifeToken life;
};

// Keeps only named events with their parameters; user ids, properties and payments are dropped. It
// writes into a vector owned by the fixture, which therefore has to outlive the adapter.
class EventLog final : public Analytics::IAnalyticsAdapter {
public:
    struct Event {
        std::string name;
        Analytics::Parameters parameters;
    };
    explicit EventLog(std::vector<Event>& events) : _events(events) {}
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& name, const Analytics::Parameters& parameters) override
    {
        _events.push_back({name, parameters});
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

private:
    std::vector<Event>& _events;
};

// Both wheels as the server context builds them, on a live connection with the start-up reply's
// configuration, prizes, user and timers.
class RouletteControllerTest : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed seed makes the random choices repeat from run to run.
        engine::Random::InitState(7);
        // The sink captures the fixture and is global to the log, so TearDown has to replace it
        // before the fixture is destroyed.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { _log.emplace_back(line); });
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        _analytics->WithAdapter(std::make_shared<EventLog>(_events));
        MainEventHandler::EventStream<MessageEvent>()
            .Subscribe([this](const std::shared_ptr<MessageEvent>& message) { _messages.push_back(message->text); })
            .AddTo(_lifetime);
    }
    void TearDown() override
    {
        _roulettes.reset();
        if (_schedule)
            _schedule->Dispose();
        _schedule.reset();
        _rewards.reset();
        if (_rewardController)
            _rewardController->Dispose();
        if (_timers)
            _timers->Dispose();
        if (_user)
            _user->Dispose();
        _lifetime.Dispose();
        // The reward, timers and user controllers are already disposed here but not yet freed, so
        // the objects still exist while the base fixture shuts down.
        ProtocolTest::TearDown();
        _rewardController.reset();
        _timers.reset();
        _user.reset();
        if (_analytics)
            _analytics->Dispose();
        engine::Log::SetSink({});
    }

    // Sets the balance on the server before the start-up request, so the reply already contains
    // it. The build order then follows the constructor arguments: clock, user, timers, schedule,
    // reward source and finally the wheels.
    void Start(Json balance = Json::object())
    {
        Server().Control("POST", "player", {{"playerId", _playerId}, {"balance", balance}});
        auto initial = _protocol->PerformInitialRequest();
        _reply = Await(initial);
        ASSERT_TRUE(_reply && _reply->User && _reply->CurrentTime && _reply->Configuration && _reply->PremiumLots
                    && _reply->AdsLots);
        _configuration = *_reply->Configuration;
        _time = std::make_unique<Server::ServerTimeController>(*_reply->CurrentTime);
        // Lists that the reply may leave out become empty ones here and below. The parts that
        // cannot be replaced this way were asserted above.
        _user = std::make_unique<UserController>(*_protocol, _configuration, *_reply->User, *_time,
                                                 _reply->ActionTransactions.value_or(std::vector<Model::Generated::ActionTransaction>()),
                                                 _analytics);
        _timers = std::make_unique<TimersController>(*_protocol, _configuration, _reply->Timers.value_or(std::vector<Model::Generated::Timer>()),
                                                     *_connection, *_time, *_analytics);
        _schedule = std::make_unique<ScheduledGamesController>(
            *_protocol, _configuration, _reply->ScheduledGames.value_or(std::vector<Model::Generated::ScheduledGame>()), *_time,
            rx::Never<std::string>(), std::nullopt);
        if (_standIn) {
            _rewards = std::make_unique<LiveRewards>(*_connection, *_protocol, *_user, _reply->Rewards.value_or(std::vector<Reward>()));
            _roulettes = std::make_unique<RoulettesController>(*_protocol, _configuration, *_user, *_timers, *_rewards, _ads,
                                                               *_reply->AdsLots, *_reply->PremiumLots, _minigame, *_analytics);
            return;
        }
        _rewardController = std::make_unique<RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                                _reply->Rewards.value_or(std::vector<Reward>()), *_analytics, nullptr);
        _roulettes = std::make_unique<RoulettesController>(*_protocol, _configuration, *_user, *_timers, *_rewardController, _ads,
                                                           *_reply->AdsLots, *_reply->PremiumLots, *_schedule, *_analytics);
    }
    // The result of Find is dereferenced unchecked, so Start must have run and the name must be a
    // key of the map, such as "ads" or "premium".
    RouletteController& Roulette(const std::string& name)
    {
        return *_roulettes->RouletteControllers().Find(name)->get();
    }
    // Searches from the newest event backwards, or gives null if there is none of that name. The
    // pointer leads into `_events` and may dangle once another event is recorded, so read it
    // straight away.
    const EventLog::Event* LastEvent(const std::string& name) const
    {
        for (auto it = _events.rbegin(); it != _events.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }
    // Returns a marker text for a null event or an unknown parameter. A failed comparison then
    // shows which of the two it was, and LastEvent's result can be passed in without a check.
    static std::string Param(const EventLog::Event* event, const std::string& name)
    {
        if (!event)
            return "<no event>";
        for (const auto& [key, value] : event->parameters)
            if (key == name)
                return value;
        return "<absent>";
    }
    // Ids in the order of the wheel's positions, as a copy that later changes to the wheel do not
    // touch.
    static std::vector<int> Ids(const RouletteController& wheel)
    {
        std::vector<int> ids;
        for (const WheelsLot& lot : wheel.WheelsSelectedLots())
            ids.push_back(lot.Id);
        return ids;
    }
    bool Logged(std::string_view part) const
    {
        return std::any_of(_log.begin(), _log.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::optional<Server::ServerProtocol::InitialRequest> _reply;
    Model::Generated::Configuration _configuration;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    std::vector<EventLog::Event> _events;
    std::vector<std::string> _log;
    std::vector<std::string> _messages;
    rx::CompositeDisposable _lifetime;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _user;
    std::unique_ptr<TimersController> _timers;
    // A reward list the test writes itself instead of the reward controller.
    bool _standIn = false;
    std::unique_ptr<LiveRewards> _rewards;
    std::unique_ptr<RewardController> _rewardController;
    // Null unless a test creates the manager. Start hands the pointer to the wheels, so setting it
    // afterwards would not reach their constructor.
    Ads::AdNetworkManager* _ads = nullptr;
    FixedMinigame _minigame;
    std::unique_ptr<ScheduledGamesController> _schedule;
    std::unique_ptr<RoulettesController> _roulettes;
};

TEST_F(RouletteControllerTest, APremiumSpinSpendsSpinsTakesThePushedPrizeCollectsItOnceAndTakesNewPrizes)
{
    Start({{"spin", 1}});
    ASSERT_EQ(_roulettes->RouletteControllers().Count(), 2);
    EXPECT_EQ(_roulettes->RouletteControllers().Entries()[0].Key, "ads");
    EXPECT_EQ(_roulettes->RouletteControllers().Entries()[1].Key, "premium");
    RouletteController& premium = Roulette("premium");
    EXPECT_TRUE(premium.IsSpinAvailable().Value());
    ASSERT_FALSE(_schedule->CurrentMinigameName().empty());
    EXPECT_EQ(ScheduledGamesMinigameSource(*_schedule).CurrentMinigameName(), _schedule->CurrentMinigameName());
    // Taken before the spin, as it serves twice: for the order sent to the server and, at the end,
    // for the set of prizes.
    const std::vector<int> onWheel = Ids(premium);
    ASSERT_EQ(onWheel.size(), _reply->PremiumLots->size());

    WheelView view;
    premium.RequestReward(view);
    // Read without pumping, so the event is logged within RequestReward itself. The count is what
    // remains after this spin: the player began with 1.
    EXPECT_EQ(Param(LastEvent("premium_roulette_spin"), "spins_count"), "0");
    EXPECT_EQ(Param(LastEvent("premium_roulette_spin"), "x2_button"), Analytics::ParamText::Of(false));
    // The acceptance and the prize are separate signals, so the wait needs both and assumes no
    // order between them.
    ASSERT_TRUE(PumpUntil([&] { return view.succeeded == 1 && premium.CurrentReward().Value() != nullptr; }))
        << "the spin is accepted and its prize arrives";
    EXPECT_EQ(view.failed, 0);
    EXPECT_FALSE(premium.IsSpinAvailable().Value()) << "the spin was spent";
    EXPECT_EQ(PlayerState()["balance"]["spin"], 0);

    const auto spin = ReceivedOnce("spinRoulette");
    std::vector<std::string> sent;
    if (const auto* lotIds = spin.Root().Argument("lotIds"))
        for (const auto& item : lotIds->list)
            sent.push_back(item.text);
    // The request's arguments are read as text, so the ids are converted before comparing. The
    // vectors compare element by element, which makes the order count.
    std::vector<std::string> shown;
    for (int id : onWheel)
        shown.push_back(std::to_string(id));
    EXPECT_EQ(sent, shown) << "the prizes in the order shown";
    EXPECT_NE(Server::test::ArgumentText(spin.Root(), "hash"), "\"\"");

    const auto reward = premium.CurrentReward().Value();
    EXPECT_EQ(reward->Source, "premium_roulette");
    // The prize's source data names the catalogue entry it came from; its amount is in the balance
    // instead.
    const int prizeId = reward->SourceData->Tree()["id"].get<int>();
    const WheelsLot* prize = premium.GetLotById(prizeId);
    ASSERT_NE(prize, nullptr);

    ASSERT_TRUE(reward->Balance);
    const auto [counterName, prizeCount] = *reward->Balance->GetNotEmptyPairs().begin();
    // A copy: clang 14 cannot capture a structured binding.
    const int count = prizeCount;
    // Finds the position of the player's counter whose JSON name matches the prize's. The loop
    // stops at the array's size if nothing matches, and the assertion after it guards the indexed
    // access.
    constexpr auto counters = Model::Generated::BalanceReactive::Counters();
    std::size_t counter = 0;
    while (counter < counters.size() && counters[counter].Json != counterName)
        ++counter;
    ASSERT_LT(counter, counters.size()) << counterName;
    // Read before collecting, because the credit is checked as a difference: with 4 held and a
    // prize of 3, the wait is for 7.
    const int held = _user->User.Balance.Counter(counter).Value();

    const int amount = premium.CollectReward();
    EXPECT_EQ(amount, count);
    ASSERT_TRUE(PumpUntil([&] { return _user->User.Balance.Counter(counter).Value() == held + count; }))
        << "the prize is credited to the player's mirror";
    EXPECT_EQ(amount, prize->Count);
    EXPECT_EQ(premium.CurrentReward().Value(), nullptr);
    EXPECT_EQ(premium.CollectReward(), 0) << "collected once";
    EXPECT_EQ(_rewardController->FindRewardById(reward->Id), nullptr) << "the reward controller let it go";
    const auto* collect = LastEvent("premium_wheel_collect");
    EXPECT_EQ(Param(collect, "spin_reward_name"), prize->Material.value_or(""));
    EXPECT_EQ(Param(collect, "spin_reward_amount"), std::to_string(amount));
    EXPECT_EQ(Param(collect, "spins_count"), "0");
    // Polls the server's own state until the reward is marked collected. A reward no longer listed
    // also counts as done.
    ASSERT_TRUE(PumpUntil([&] {
        const Json state = PlayerState();
        for (const Json& r : state["rewards"])
            if (r["id"] == reward->Id)
                return r["status"] == "collected";
        return true;
    })) << "the server is told";

    int resets = 0;
    premium.WheelsSelectedLotsReset.Subscribe([&](bool) { ++resets; }).AddTo(_lifetime);
    auto next = premium.GetRouletteWheelLots();
    const auto lots = Await(next);
    ASSERT_TRUE(lots.has_value());
    premium.ProcessNewWheelLots(*lots);
    EXPECT_EQ(resets, 2) << "the subscription's replay, then the forced notification";
    std::vector<int> before = onWheel, after = Ids(premium);
    // The new prizes may be arranged differently, so both lists are sorted first. Repeated ids
    // stay in, so their number has to match as well.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(RouletteControllerTest, ASpinThatCannotBeSpentOrIsRefusedFailsWithItsMessage)
{
    // With no spins the attempt ends before any wheel request goes out, which the empty list of
    // received spinRoulette requests confirms.
    Start({{"spin", 0}});
    RouletteController& premium = Roulette("premium");
    EXPECT_FALSE(premium.IsSpinAvailable().Value());
    WheelView view;
    premium.RequestReward(view);
    ASSERT_TRUE(PumpUntil([&] { return view.failed == 1; }));
    EXPECT_TRUE(premium.RewardError().Value());
    // The reward controller's popups of the seed's rewards go to the same bus.
    EXPECT_EQ(std::count(_messages.begin(), _messages.end(), TextProvider::Translate("Error_Roulette_SpinFailed")), 1);
    EXPECT_TRUE(Received("spinRoulette").empty());

    // Prizes the server does not offer on this wheel: the spend goes through, the spin is refused.
    Server().Control("POST", "player", {{"playerId", _playerId}, {"balance", {{"spin", 1}}}});
    auto balance = _protocol->GetUserBalance(_playerId);
    Await(balance);
    // Fills the positions with ids 900, 901 and so on. They are the ids this spin sends to the
    // server.
    for (int i = 0; i < premium.WheelsSelectedLots().Count(); ++i)
        premium.ReplaceLot(i, Lot(900 + i, "resource"));
    premium.RequestReward(view);
    // The same view serves both attempts, so its counter goes on from 1 to 2. The message differs
    // from the first: one text is for a spend that failed, the other for a refused result.
    ASSERT_TRUE(PumpUntil([&] { return view.failed == 2; }));
    EXPECT_EQ(_messages.back(), TextProvider::Translate("Error_Roulette_SpinResult"));
    EXPECT_EQ(view.succeeded, 0);
}

TEST_F(RouletteControllerTest, AViewGoneWhileTheSpinIsOnItsWayIsNotCalled)
{
    Start({{"spin", 1}});
    RouletteController& premium = Roulette("premium");
    auto view = std::make_unique<WheelView>();
    premium.RequestReward(*view);
    // Destroyed right after the request and before the test pumps. A callback made without asking
    // the view's watcher would reach freed memory.
    view.reset();
    ASSERT_TRUE(PumpUntil([&] { return premium.CurrentReward().Value() != nullptr; })) << "the prize still arrives";
    EXPECT_EQ(premium.CollectReward() > 0, true);
}

TEST_F(RouletteControllerTest, CollectingReadsTheFirstNonZeroCounterAndSurvivesBadSourceData)
{
    // Must come before Start, which reads it to choose the reward source. These rewards have
    // shapes the test has to write by hand.
    _standIn = true;
    Start();
    RouletteController& premium = Roulette("premium");
    const int catalogueId = premium.WheelsLotsConfiguration().at(0).Id;
    // A null `sourceData` or `balance` leaves that field of the reward unset. `expected` is what
    // CollectReward returns, `collected` whether the id reaches the reward source, and `logged` a
    // part of the expected log line, or null where none is looked for.
    struct Case {
        const char* what;
        Json sourceData;
        Json balance;
        int expected;
        bool collected;
        const char* logged;
    };
    // The balance decides the amount, and the prize id only describes it: without an id, or with
    // the unknown 4242, the 3 or 2 tickets are still collected. Without a balance or without
    // source data the result is 0 and nothing is passed on.
    const Case cases[] = {
        {"spin 0, ticket 3", {{"id", catalogueId}}, {{"spin", 0}, {"ticket", 3}}, 3, true, nullptr},
        {"no prize id: collected all the same", {{"other", 1}}, {{"ticket", 3}}, 3, true,
         "RouletteController failed to find id in"},
        {"a prize of no catalogue", {{"id", 4242}}, {{"ticket", 2}}, 2, true,
         "RouletteController CollectReward encountered an exception "},
        {"no balance", {{"id", catalogueId}}, nullptr, 0, false, "RouletteController has no balance in"},
        {"no source data", nullptr, {{"ticket", 1}}, 0, false, nullptr},
    };
    int id = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log and the collected ids start empty for each case, so a line or id left by the
        // case before cannot satisfy the checks.
        _log.clear();
        _rewards->collected.clear();
        Reward reward;
        reward.Id = ++id;
        reward.Source = "premium_roulette";
        if (!c.sourceData.is_null())
            reward.SourceData = Model::Generated::JsonValue(c.sourceData);
        if (!c.balance.is_null()) {
            Model::Generated::Balance balance;
            // A counter that the case does not name becomes 0. In the first case spin is 0 and
            // ticket 3, so the zero must be passed over to reach 3.
            balance.Spin = c.balance.value("spin", 0);
            balance.Ticket = c.balance.value("ticket", 0);
            reward.Balance = balance;
        }
        _rewards->Add(reward);
        // No pumping is needed: adding to the list reaches the wheel within the call.
        ASSERT_NE(premium.CurrentReward().Value(), nullptr);
        EXPECT_EQ(premium.CollectReward(), c.expected);
        EXPECT_EQ(_rewards->collected, c.collected ? std::vector<int>{id} : std::vector<int>{});
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        // The last two cases leave their prize uncollected, so pending rewards are cleared before
        // the next round.
        premium.CollectAllRewards();
    }
    EXPECT_FALSE(Logged("{0}")) << "the log lines are filled in";
}

TEST_F(RouletteControllerTest, AnUncollectedPrizeFromBeforeStartUpIsTheCurrentRewardAtOnce)
{
    // Posted before Start, so the reward is part of the start-up list rather than a later push.
    // Its source is what assigns it to the ads wheel and not to the premium one.
    Server().Control("POST", "reward",
                     {{"playerId", _playerId}, {"source", "ads_roulette"}, {"balance", {{"ticket", 2}}}, {"sourceData", {{"id", 1}}}});
    Start();
    ASSERT_NE(Roulette("ads").CurrentReward().Value(), nullptr);
    EXPECT_EQ(Roulette("premium").CurrentReward().Value(), nullptr);
    EXPECT_EQ(Roulette("ads").CollectReward(), 2);
}

TEST_F(RouletteControllerTest, BoosterReplacementsKeepTwoBoostersOfTodaysMinigameOnTheWheel)
{
    _standIn = true;
    Start();
    // Lot 1 belongs to a booster of the current minigame and lot 2 to one of another, with
    // material matched to the booster's name. Lot 3 is no booster, and lot 4 has the premium type,
    // so an ads wheel must leave it out.
    const auto configuration = Model::Generated::ParseJson<Model::Generated::Configuration>(R"({
        "boosters": [
            {"id": 1, "minigameKey": "tray_game", "name": "power_wave", "boosterName": "tray_game_power_wave", "enabled": true},
            {"id": 2, "minigameKey": "city_smash", "name": "pierce", "boosterName": "city_smash_pierce", "enabled": true}],
        "wheelsLots": [
            {"id": 1, "type": "ads", "category": "booster", "material": "power_wave", "count": 1, "rarityCategory": "rare"},
            {"id": 2, "type": "ads", "category": "booster", "material": "pierce", "count": 1, "rarityCategory": "rare"},
            {"id": 3, "type": "ads", "category": "resource", "material": "ticket", "count": 1, "rarityCategory": "common"},
            {"id": 4, "type": "premium", "category": "booster", "material": "power_wave", "count": 1, "rarityCategory": "rare"}]})");
    ASSERT_TRUE(configuration) << configuration.Error().Message();
    _minigame.name = "TrayGame";
    // A separate wheel on the small catalogue, starting with three common resources. It borrows
    // the local configuration, which is declared first and so outlives it.
    AdsRouletteController ads({*_protocol, *configuration, *_rewards, *_user, *_timers, _minigame, *_analytics},
                              {Lot(3, "resource"), Lot(3, "resource"), Lot(3, "resource")});
    EXPECT_EQ(ads.GetLotById(4), nullptr) << "the catalogue holds this wheel's prizes only";
    ASSERT_TRUE(ads.BoosterFromLot(*ads.GetLotById(1)));
    EXPECT_EQ(ads.BoosterFromLot(*ads.GetLotById(1))->MinigameKey, "TrayGame");
    EXPECT_FALSE(ads.BoosterFromLot(*ads.GetLotById(3)));

    // Draws with 40 fixed seeds and returns the distinct ids in ascending order, with 0 for a draw
    // that found nothing. This shows which lots can come up without depending on a single random
    // result.
    const auto draws = [&](int position) {
        std::vector<int> seen;
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            engine::Random::InitState(seed);
            const auto drawn = ads.GetRandomLot(position, std::string("booster"), std::string("rare"));
            seen.push_back(drawn ? drawn->Id : 0);
        }
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        return seen;
    };
    EXPECT_EQ(draws(0), std::vector<int>{1}) << "fewer than two of today's boosters: only today's";
    // Positions 1 and 2 now hold a booster of the current minigame. The -1 below excludes no
    // position, so both count.
    ads.ReplaceLot(1, *ads.GetLotById(1));
    ads.ReplaceLot(2, *ads.GetLotById(1));
    EXPECT_EQ(ads.BoostersCountForCurrentMinigame(-1), 2);
    EXPECT_EQ(draws(0), (std::vector<int>{1, 2})) << "two held elsewhere: every booster of the rarity";
    // Leaving out position 1, only position 2 still holds such a booster. One is below two, so the
    // draw is limited to lot 1 again.
    EXPECT_EQ(draws(1), std::vector<int>{1}) << "the position being replaced does not count";
    EXPECT_FALSE(ads.GetRandomLot(0, std::string("booster"), std::string("epic")));

    // Without a given lot the wheel draws one itself. Position 1 holds a rare booster by now but
    // started as a common resource, and lot 3 is the one ads lot that fits.
    ads.ReplaceLot(1);
    EXPECT_EQ(ads.WheelsSelectedLots()[1].Id, 3) << "a position keeps the category and rarity it started with";
    // This wheel is local, so TearDown does not dispose it. It has to let go while the controllers
    // it was built on still exist.
    ads.Dispose();
}

TEST_F(RouletteControllerTest, AnAdsSpinCarriesTheHeldBoostToTheVideoAndFollowsTheVideosAvailability)
{
    using engine::platform::AdNetwork;
    PauseManager::RegisterDefaultPrefab();
    rx::Subject<std::int64_t> userIds;
    _ads = Ads::AdNetworkManager::Create();
    _ads->Init(userIds.AsObservable(), Audio::SoundManager::Create(), "app-key", _analytics);
    // Sent after Init has been given the stream, since a plain subject does not repeat earlier
    // values to later subscribers.
    userIds.OnNext(_playerId);
    Start({{"trainingTicket", 1}});
    // Trades the training ticket for a boost hash and waits for it, so the boost is held before
    // the spin starts.
    auto spent = _user->SpentTrainingTicket();
    const auto hash = Await(spent);
    ASSERT_TRUE(hash && hash->RouletteType == "ads") << "the first boost goes to the ads wheel";

    // An unchecked cast, needed for the members that the base wheel lacks. It relies on the "ads"
    // entry being an AdsRouletteController.
    auto& ads = static_cast<AdsRouletteController&>(Roulette("ads"));
    EXPECT_FALSE(ads.IsSpinAvailable().Value());
    AdNetwork::SetRewardedVideoAvailable(true);
    // A change in video availability reaches the wheel by itself. The placement cap below is
    // followed by an explicit UpdateSpinAvailability before the result is read.
    EXPECT_TRUE(ads.IsSpinAvailable().Value());
    AdNetwork::SetPlacementCapped(Ads::AdNetworkManager::RewardedVideoPlacementName, true);
    ads.UpdateSpinAvailability();
    EXPECT_FALSE(ads.IsSpinAvailable().Value()) << "a capped placement";
    AdNetwork::SetPlacementCapped(Ads::AdNetworkManager::RewardedVideoPlacementName, false);
    ads.UpdateSpinAvailability();
    EXPECT_TRUE(ads.IsSpinAvailable().Value());
    EXPECT_TRUE(ads.IsCutTimeAvailable().Value()) << "the start-up's free-ticket timer runs";

    WheelView view;
    ads.RequestReward(view);
    EXPECT_EQ(Param(LastEvent("ads_roulette_spin"), "x2_button"), Analytics::ParamText::Of(true));
    EXPECT_TRUE(AdNetwork::IsVideoShowing());
    // What the video takes along for the server: the prizes in wheel order as comma-separated
    // text, the player's id and the held boost hash. The shop item name is present but empty for a
    // wheel spin.
    const AdNetwork::ServerParameters expected = {{"lot_ids", RouletteController::LotIdsStringConverter(ads.WheelsSelectedLots().Items()).AsString()},
                                                  {"user_id", std::to_string(_playerId)},
                                                  {"boosted_hash", hash->Hash},
                                                  {"shop_item_name", ""}};
    EXPECT_EQ(AdNetwork::ShownServerParameters(), expected);
    EXPECT_FALSE(_user->TrainingTicketHashes().ContainsKey("ads")) << "the boost is used";
    EXPECT_EQ(Param(LastEvent("ads_roulette_spin"), "x2_button"), Analytics::ParamText::Of(true));

    // The skipped-video road: the manager asks the server itself, which pushes the prize.
    AdNetwork::SkipVideo();
    ads.SkipAd = true;
    ads.RequestReward(view);
    EXPECT_FALSE(ads.SkipAd) << "one spin only";
    // The first spin used up the boost, so this one is reported without it.
    EXPECT_EQ(Param(LastEvent("ads_roulette_spin"), "x2_button"), Analytics::ParamText::Of(false));
}

} // namespace
} // namespace Lobby::Logic
