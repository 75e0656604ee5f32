/*
 * Runs the player's reward operations against the test server: collecting rewards, timers and
 * inbox messages, reading and spinning the wheels, watching an ad and buying an item. Depending on
 * the test, a result is checked in up to three places: the operation's answer, the player's state
 * on the server, and the event pushed over the subscription socket. The fixture opens both
 * subscriptions before a test body starts and gathers their events in two vectors, which fill
 * while frames are pumped. Tests that repeat an operation read the single logged request before
 * the repeat, or reset the log in between.
 */
#include "tests/server/protocol/ProtocolTestSupport.h"

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;
using wnx::test::PumpUntil;

// Rewards and timers the server pushes arrive on the subscription socket.
class RewardOperationsTest : public ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // Without this check a skipped or failed base SetUp would leave the connection null for
        // the Subscribe calls below.
        if (IsSkipped() || HasFatalFailure())
            return;
        Model::RootSubscriptionTypeQueryBuilder rewards;
        rewards.WithNewReward(Model::SocketEventQueryBuilder().WithAllFields());
        _connection->Subscribe(rewards)
            .Subscribe([this](const Model::SocketEvent& e) { _rewards.push_back(e); })
            .AddTo(_lifetime);
        Model::RootSubscriptionTypeQueryBuilder timers;
        timers.WithLaunchTimer(Model::SocketEventQueryBuilder().WithAllFields());
        _connection->Subscribe(timers)
            .Subscribe([this](const Model::SocketEvent& e) { _timers.push_back(e); })
            .AddTo(_lifetime);
        // The server's own count is awaited, because a reward granted before it knows the
        // subscriptions would not be pushed here.
        ASSERT_TRUE(PumpUntil([&] { return SubscribedFields() == 2; })) << "both subscriptions reach the server";
    }
    void TearDown() override
    {
        // The handlers capture this fixture and write to its vectors, so they are detached before
        // the base pumps its last frames and drops the connection.
        _lifetime.Dispose();
        ProtocolTest::TearDown();
    }
    std::size_t SubscribedFields()
    {
        const Json reply = Server().Control("GET", "sockets");
        std::size_t n = 0;
        for (const Json& socket : reply["sockets"])
            n += socket["subscriptions"].size();
        return n;
    }
    // The sources of the pushed rewards so far.
    std::vector<std::string> PushedSources() const
    {
        // An event without a reward or source still adds an entry, so the list is as long as the
        // number of events and an unexpected one shows in a comparison.
        std::vector<std::string> out;
        for (const auto& e : _rewards)
            out.push_back(e.Reward && e.Reward->Source ? *e.Reward->Source : "<none>");
        return out;
    }
    // Gives the player one unit of the counter, spends it and answers the hash the server
    // returned, or none if the spend had no answer. The name is used as the balance key and the
    // reply key as well; anything but "spin" spends a training ticket, so only "spin" and
    // "trainingTicket" fit.
    std::optional<std::string> Spend(const std::string& counter)
    {
        Server().Control("POST", "player", {{"balance", {{counter, 1}}}});
        Model::BalanceParams params;
        if (counter == "spin")
            params.Spin = 1;
        else
            params.TrainingTicket = 1;
        auto task = _protocol->ReduceBalance(params);
        const auto answer = Await(task);
        if (!answer)
            return std::nullopt;
        return (*answer)[counter]["hash"].get<std::string>();
    }

    std::vector<Model::SocketEvent> _rewards;
    std::vector<Model::SocketEvent> _timers;
    rx::CompositeDisposable _lifetime;
};

TEST_F(RewardOperationsTest, ACollectedRewardIsAddedToTheBalanceOnce)
{
    const Json reward = PlayerState()["rewards"][0];
    const int before = PlayerState()["balance"]["ticket"];
    auto collect = _protocol->CollectReward(reward["id"].get<int>());
    // The answer is an error flag, so false means the reward was collected.
    EXPECT_FALSE(Await(collect));
    EXPECT_EQ(PlayerState()["balance"]["ticket"], before + reward["balance"]["ticket"].get<int>());
    // Read before the second collect, since ReceivedOnce fails once two such requests are logged.
    EXPECT_EQ(ArgumentText(ReceivedOnce("collectReward").Root(), "id"), reward["id"].dump());

    // Again: refused beside a null member, which an error flag reports as success.
    auto again = _protocol->CollectReward(reward["id"].get<int>());
    EXPECT_FALSE(Await(again));
    EXPECT_EQ(PlayerState()["balance"]["ticket"], before + reward["balance"]["ticket"].get<int>());

    auto list = _protocol->GetRewards();
    const auto rewards = Await(list);
    ASSERT_TRUE(rewards);
    for (const auto& r : *rewards)
        EXPECT_NE(r.Id, reward["id"].get<int>()) << "a collected reward is no longer listed";
}

TEST_F(RewardOperationsTest, ACollectedTimerStartsAgainAndPushesItsRewardAndTimer)
{
    // Each timer type has three spellings: the enumerator, the argument sent to the server
    // (FRIEND_GIFT) and the key used by the control call and the answer (friendGift).
    struct Case {
        Model::TimerType type;
        std::string wire;
        std::string key;
    };
    for (const Case& c : {Case{Model::TimerType::Ticket, "TICKET", "ticket"},
                          Case{Model::TimerType::FriendGift, "FRIEND_GIFT", "friendGift"}}) {
        // Ten seconds in the past makes the timer finished, so it can be collected at once.
        Server().Control("POST", "timer", {{"type", c.key}, {"inSeconds", -10}, {"push", false}});
        Server().Control("POST", "reset", {});
        // Events from the first row would otherwise satisfy the wait below at once and add a
        // second source to the list.
        _rewards.clear();
        _timers.clear();
        auto task = _protocol->CollectTimer(c.type);
        const auto timer = Await(task);
        ASSERT_TRUE(timer) << c.wire;
        EXPECT_EQ(timer->Type, c.key);
        EXPECT_TRUE(timer->FinishAt);
        EXPECT_EQ(ArgumentText(ReceivedOnce("collectTimer").Root(), "type"), c.wire);
        // The reward and the timer come through separate subscriptions, so the test waits for both
        // and relies on neither order.
        ASSERT_TRUE(PumpUntil([&] { return !_rewards.empty() && !_timers.empty(); })) << c.wire;
        EXPECT_EQ(PushedSources(), std::vector<std::string>{"free_timer"});
        ASSERT_TRUE(_timers[0].Timer);
        EXPECT_EQ(_timers[0].Timer->Id, timer->Id);
    }
}

TEST_F(RewardOperationsTest, InboxMessagesAreProcessedIntoRewardsAndCollected)
{
    auto process = _protocol->ProcessInboxMessages();
    const auto processed = Await(process);
    ASSERT_TRUE(processed);
    ASSERT_TRUE(processed->InboxMessages() && processed->Rewards());
    ASSERT_EQ(processed->InboxMessages()->size(), 1u) << "only the new message";
    ASSERT_EQ(processed->Rewards()->size(), 1u);
    EXPECT_EQ(processed->Rewards()->front().Source, "inbox");

    const int id = processed->InboxMessages()->front().Id;
    // The absent second id is left out of the request, so the list sent has one entry and not a
    // null.
    auto collect = _protocol->CollectInboxMessages({id, std::nullopt});
    EXPECT_FALSE(Await(collect));
    const ReceivedRequest request = ReceivedOnce("collectInboxMessages");
    const GraphQlSyntax::Value* ids = request.Root().Argument("ids");
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->list.size(), 1u) << "an absent id names nothing";
    EXPECT_EQ(ids->list[0].text, std::to_string(id));
    const Json state = PlayerState();
    for (const Json& m : state["inboxMessages"]) {
        if (m["id"] == id) {
            EXPECT_EQ(m["status"], "collected");
        }
    }
}

TEST_F(RewardOperationsTest, TheWheelsAreReadByName)
{
    for (const std::string wheel : {"ads", "premium"}) {
        // Both wheels use the same root field, and ReceivedOnce accepts just one request of it.
        Server().Control("POST", "reset", {});
        auto task = _protocol->GetRouletteWheelLots(wheel);
        const auto lots = Await(task);
        ASSERT_TRUE(lots);
        EXPECT_FALSE(lots->empty());
        for (const auto& lot : *lots)
            EXPECT_EQ(lot.Type, wheel);
        const ReceivedRequest request = ReceivedOnce("rouletteLots");
        EXPECT_TRUE(request.Root().alias.empty());
        EXPECT_EQ(ArgumentText(request.Root(), "type"), wheel);
    }
}

TEST_F(RewardOperationsTest, APremiumSpinAnswersThePrizeAndPushesItsReward)
{
    const auto spin = Spend("spin");
    ASSERT_TRUE(spin);
    Server().Control("POST", "reset", {});
    auto task = _protocol->SpinRoulette({9, std::nullopt, 11}, *spin, std::nullopt);
    const auto lot = Await(task);
    ASSERT_TRUE(lot);
    // Either offered lot may win, so the test accepts both and later compares the pushed reward
    // with the one that did.
    EXPECT_TRUE(lot->Id == 9 || lot->Id == 11);
    const ReceivedRequest request = ReceivedOnce("spinRoulette");
    // The last argument was passed as none and is left out of the document, not sent as null.
    EXPECT_EQ(ArgumentNames(request.Root()), (std::vector<std::string>{"hash", "lotIds"}));
    ASSERT_TRUE(PumpUntil([&] { return !_rewards.empty(); }));
    EXPECT_EQ(PushedSources(), std::vector<std::string>{"premium_roulette"});
    ASSERT_TRUE(_rewards[0].Reward->SourceData);
    EXPECT_EQ((*_rewards[0].Reward->SourceData)["id"], lot->Id);

    // The spin's hash is spent.
    auto again = _protocol->SpinRoulette({9}, *spin, std::nullopt);
    EXPECT_FALSE(Await(again));
}

TEST_F(RewardOperationsTest, AWatchedAdGrantsTheAdsWheelsPrize)
{
    engine::net::HttpRequest callback;
    // The ad callback is a plain HTTP request outside the player's connection, so the player is
    // named by id in the query and the grant shows up only as a pushed event.
    callback.Url = Server().Origin() + "/ads?provider=ad_network&event_id=6f1c2d3e-0000-4000-8000-000000000001&custom_user_id="
        + std::to_string(_playerId) + "&custom_lot_ids=1,2&custom_boosted_hash=&custom_shop_item_name=";
    EXPECT_EQ(Server().Http(callback).Status, 200);
    ASSERT_TRUE(PumpUntil([&] { return !_rewards.empty(); }));
    EXPECT_EQ(PushedSources(), std::vector<std::string>{"ads_roulette"});
    // The same event again grants nothing.
    EXPECT_EQ(Server().Http(callback).Status, 200);
    // Nothing signals that a push will not come, so the test gives one 300 ms to arrive before
    // counting.
    wnx::test::PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(_rewards.size(), 1u);
}

TEST_F(RewardOperationsTest, APurchaseGrantsItsRewardsOnceAndPushesThem)
{
    // The raw string keeps its backslashes, so the receipt is JSON with escaped quotes inside. It
    // must survive being quoted again as a GraphQL string, which the comparison below checks.
    const std::string receipt = R"({"productId":"tickets_small","transactionId":"T-\"1\""})";
    auto buy = _protocol->BuyShopItem(Model::PlatformType::Android, receipt, std::string("store-token"));
    const auto result = Await(buy);
    EXPECT_FALSE(result.Error);
    ASSERT_TRUE(result.Value);
    ASSERT_EQ(result.Value->size(), 1u);
    EXPECT_EQ(result.Value->front().Source, "shop_item");
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
    const ReceivedRequest request = ReceivedOnce("buyShopItem");
    EXPECT_EQ(ArgumentText(request.Root(), "platform"), "ANDROID");
    EXPECT_EQ(ArgumentText(request.Root(), "receipt"), receipt) << "the receipt arrives as it was";
    ASSERT_TRUE(PumpUntil([&] { return !_rewards.empty(); }));
    EXPECT_EQ(PushedSources(), std::vector<std::string>{"shop_item"});

    // The same transaction again: no rewards, the server's error, and no failure.
    auto again = _protocol->BuyShopItem(Model::PlatformType::Android, receipt, std::nullopt);
    const auto repeated = Await(again);
    // A refusal by the server is not an Error: the value is missing and the reason, code 409, is
    // in Errors.
    EXPECT_FALSE(repeated.Error);
    EXPECT_FALSE(repeated.Value);
    ASSERT_TRUE(repeated.Errors);
    ASSERT_FALSE(repeated.Errors->empty());
    EXPECT_EQ(repeated.Errors->front().Code, 409);
    // The log is oldest first, so back() is the repeat, whose absent third argument is not sent.
    EXPECT_EQ(ArgumentNames(Received("buyShopItem").back().Root()), (std::vector<std::string>{"platform", "receipt"}));
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
}

} // namespace
} // namespace Lobby::Server
