#include "lobby/logic/UserController.h"

#include "engine/platform/GameServices.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include "tests/lobby/logic/RewardTestSupport.h"

#include <algorithm>
#include <functional>
#include <map>
#include <type_traits>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;
using wnx::test::PumpUntil;
using Hash = UserController::RewardHash;
using TrainingHash = UserController::TrainingTicketHash;

using wnx::test::RecordingAdapter;

class UserControllerTest : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        _analytics->WithAdapter(std::make_shared<RecordingAdapter>(_events));
    }
    void TearDown() override
    {
        // Disposed before the base fixture's TearDown but freed after it, so anything that
        // TearDown still runs finds the controller allocated.
        if (_controller) _controller->Dispose();
        ProtocolTest::TearDown();
        _controller.reset();
        if (_analytics) _analytics->Dispose();
    }

    // The controller as the server context builds it: from a fresh start-up reply.
    UserController& Start()
    {
        // The previous controller is disposed before the new request and freed when the new one is
        // assigned below, so a reference from an earlier Start must not be used after this call.
        if (_controller) _controller->Dispose();
        auto initial = _protocol->PerformInitialRequest();
        std::optional<Server::ServerProtocol::InitialRequest> reply = Await(initial);
        // Only records the failure, since the method has to return a reference. Default values
        // stand in for whatever the reply lacks.
        EXPECT_TRUE(reply && reply->User && reply->CurrentTime) << "no start-up reply";
        _time = std::make_unique<Server::ServerTimeController>(reply && reply->CurrentTime ? *reply->CurrentTime
                                                                                          : Model::DateTime());
        _controller = std::make_unique<UserController>(
            *_protocol, _configuration, reply && reply->User ? *reply->User : Model::User(), *_time,
            reply ? reply->ActionTransactions.value_or(std::vector<Model::ActionTransaction>()) : std::vector<Model::ActionTransaction>(),
            _analytics);
        return *_controller;
    }
    template <class T>
    T AwaitTask(engine::Task<T>& task)
    {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(20))) << "the operation never answered";
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        // Result is read only from a task that completed successfully. Otherwise the failure
        // recorded above is followed by an empty T, so callers check what they get before
        // dereferencing it.
        if constexpr (std::is_void_v<T>) return;
        else return task.IsCompletedSuccessfully() ? task.Result() : T{};
    }
    // Every counter of the mirror against the server's copy.
    void ExpectMirrorEqualsServer()
    {
        // Walks the balance's own counter table, so a newly added counter is compared without a
        // change here. It relies on the server listing each counter under its Json name.
        const Json server = PlayerState()["balance"];
        constexpr auto counters = Model::BalanceReactive::Counters();
        for (std::size_t i = 0; i < counters.size(); ++i)
            EXPECT_EQ(_controller->User.Balance.Counter(i).Value(), server[std::string(counters[i].Json)].get<int>())
                << counters[i].Json;
    }
    int Ticket() const { return _controller->User.Balance.Ticket().Value(); }
    // Each element changes one later spend reply, in the order given. Its members are added to the
    // reply or take the place of the server's own, so null removes a hash.
    void ScriptSpendReplies(Json replies) { Server().Control("POST", "player", {{"playerId", _playerId}, {"spendReplies", replies}}); }
    // Lets a request started without waiting (the nickname adoption) end.
    void Settle()
    {
        // Both conditions are needed, as a queued request begins only after the running one. The
        // result is ignored, so after five seconds the test simply goes on.
        PumpUntil([&] { return !_connection->IsRequestRunning() && _connection->QueuedCount() == 0; }, std::chrono::seconds(5));
    }

    Model::Configuration _configuration;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    std::vector<RecordingAdapter::Event> _events;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _controller;
};

TEST_F(UserControllerTest, ATicketSpendLowersTheMirrorOnlyOnTheServersAnswerAndItsHashIsTakenOnce)
{
    UserController& user = Start();
    ASSERT_EQ(Ticket(), 5);
    // The server charges at once and holds its answer back.
    Server().Control("POST", "delay", {{"ms", 1500}, {"match", "reduceBalance"}, {"afterExecute", true}});

    // The held answer opens a gap of 1500 ms in which the server already counts 4 tickets and the
    // mirror must still show 5.
    auto spend = user.SpentTicket();
    ASSERT_TRUE(PumpUntil([&] { return PlayerState()["balance"]["ticket"] == 4; })) << "the server never took the ticket";
    EXPECT_FALSE(spend.IsCompleted());
    EXPECT_EQ(Ticket(), 5) << "lowered before the server's answer arrived";

    const std::shared_ptr<Hash> hash = AwaitTask(spend);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->valid);
    EXPECT_EQ(Ticket(), 4);
    ExpectMirrorEqualsServer();
    // No other spend was made, so the server's last issued hash has to be this one.
    const Json issued = PlayerState()["hashes"];
    ASSERT_FALSE(issued.empty());
    EXPECT_EQ(hash->Hash, issued.back()["hash"]);

    EXPECT_EQ(user.UseChallengeTicketHash(), hash->Hash);
    EXPECT_EQ(user.UseChallengeTicketHash(), "");
}

TEST_F(UserControllerTest, ASpinHashIsTakenOnceAndARefusedSpendChangesNothingButReadsTheBalanceBack)
{
    UserController& user = Start();
    Model::BalanceParams spin;
    spin.Spin = 1;
    auto spent = user.ReduceBalance(spin);
    EXPECT_TRUE(AwaitTask(spent));
    const std::string hash = user.UseSpinHash();
    EXPECT_FALSE(hash.empty());
    EXPECT_EQ(user.UseSpinHash(), "");

    // 99 is more than the five tickets the player has, so the server refuses the spend.
    Model::BalanceParams tooMuch;
    tooMuch.Ticket = 99;
    // Counted before the spend, so that only reads caused by the refusal enter the difference.
    const std::size_t readsBefore = Received("user").size();
    auto refused = user.ReduceBalance(tooMuch);
    EXPECT_FALSE(AwaitTask(refused));
    EXPECT_EQ(Ticket(), 5);
    // One spin was spent above and one is left, and the refused ticket spend must not touch it.
    EXPECT_EQ(user.User.Balance.Spin().Value(), 1);
    EXPECT_EQ(Received("user").size() - readsBefore, 1u) << "the balance is read back once after the refusal";
    ExpectMirrorEqualsServer();
}

TEST_F(UserControllerTest, AReplyWithTicketAndSpinToATicketSpendKeepsOnlyTheTicketHash)
{
    UserController& user = Start();
    // The scripted spin members travel beside the ordinary ticket hash, so both replies hold two
    // hashes: spin-1 comes with the ticket spend and spin-2 with the general one.
    ScriptSpendReplies(Json::array({{{"spin", {{"hash", "spin-1"}}}}, {{"spin", {{"hash", "spin-2"}}}}}));

    auto ticket = user.SpentTicket();
    const std::shared_ptr<Hash> hash = AwaitTask(ticket);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->valid);
    EXPECT_EQ(user.UseSpinHash(), "") << "a ticket spend extracts the ticket hash only";
    EXPECT_EQ(user.UseChallengeTicketHash(), hash->Hash);

    // The general spend takes every hash of the reply.
    Model::BalanceParams params;
    params.Ticket = 1;
    auto general = user.ReduceBalance(params);
    EXPECT_TRUE(AwaitTask(general));
    // Getting spin-2 here also shows that spin-1 was dropped and not stored for later.
    EXPECT_EQ(user.UseSpinHash(), "spin-2");
    EXPECT_FALSE(user.UseChallengeTicketHash().empty());
}

TEST_F(UserControllerTest, AnAcceptedSpendWithoutItsHashLowersTheBalanceAndAnswersTheInvalidPlaceholder)
{
    UserController& user = Start();
    // The first reply has null for its ticket hash and the second a text where an object belongs.
    // The server charges both spends all the same, so the counters must fall although no hash can
    // be stored.
    ScriptSpendReplies(Json::array({{{"ticket", nullptr}}, {{"trainingTicket", "not an object"}}}));

    auto ticket = user.SpentTicket();
    const std::shared_ptr<Hash> missing = AwaitTask(ticket);
    ASSERT_TRUE(missing);
    // The placeholder is a real object marked invalid, with rewardType naming the counter. That
    // lets a caller tell a charged spend without a hash from a failed one, which answers null.
    EXPECT_FALSE(missing->valid);
    EXPECT_EQ(missing->rewardType, "ticket");
    EXPECT_EQ(Ticket(), 4);
    EXPECT_EQ(user.UseChallengeTicketHash(), "");

    auto training = user.SpentTrainingTicket();
    const std::shared_ptr<TrainingHash> malformed = AwaitTask(training);
    ASSERT_TRUE(malformed);
    EXPECT_FALSE(malformed->valid);
    EXPECT_EQ(malformed->rewardType, "trainingTicket");
    // An invalid placeholder goes to the caller only and never into the stored hashes.
    EXPECT_EQ(user.TrainingTicketHashes().Count(), 0);
    ExpectMirrorEqualsServer();
}

TEST_F(UserControllerTest, ASecondAdsHashReplacesTheFirstAndIsNotTheFirstHash)
{
    UserController& user = Start();
    // The server gives each new training hash to the wheel with fewer unspent ones, ads first.
    std::vector<std::shared_ptr<TrainingHash>> hashes;
    // The three spends give ads, premium and ads. Hashes are stored by wheel, so the third takes
    // the place of the first and two entries remain.
    for (int i = 0; i < 3; ++i) {
        auto spend = user.SpentTrainingTicket();
        hashes.push_back(AwaitTask(spend));
        ASSERT_TRUE(hashes.back());
    }
    EXPECT_EQ(hashes[0]->RouletteType, "ads");
    EXPECT_TRUE(hashes[0]->IsFirstHash);
    EXPECT_EQ(hashes[1]->RouletteType, "premium");
    EXPECT_TRUE(hashes[1]->IsFirstHash);
    EXPECT_EQ(hashes[2]->RouletteType, "ads");
    EXPECT_FALSE(hashes[2]->IsFirstHash);
    EXPECT_EQ(user.TrainingTicketHashes().Count(), 2);
    EXPECT_EQ(user.User.Balance.TrainingTicket().Value(), 0);

    // The ads wheel now hands out the third hash; the first was overwritten without ever being
    // used.
    EXPECT_EQ(user.UseTrainingTicketHash("ads"), hashes[2]->Hash);
    EXPECT_EQ(user.UseTrainingTicketHash("ads"), "");
    EXPECT_EQ(user.UseTrainingTicketHash("premium"), hashes[1]->Hash);
}

TEST_F(UserControllerTest, APeriodResetDropsHashesOfAnotherPeriodOrOfNoneAndGivesTheEmptyKeyTheNewOne)
{
    UserController& user = Start();
    // Key A, an empty key and no key at all, each on its own wheel so that none of the three
    // replaces another.
    ScriptSpendReplies(Json::array({
        {{"trainingTicket", {{"hash", "of-period-a"}, {"roulette_type", "ads"}, {"periodKey", "A"}}}},
        {{"trainingTicket", {{"hash", "empty-key"}, {"roulette_type", "premium"}, {"periodKey", ""}}}},
        {{"trainingTicket", {{"hash", "no-key"}, {"roulette_type", "gold"}}}},
    }));
    for (int i = 0; i < 3; ++i) {
        auto spend = user.SpentTrainingTicket();
        ASSERT_TRUE(AwaitTask(spend));
    }
    int spent = 0;
    // Subscribed after the three spends, so the count covers the resets alone.
    auto subscription = user.TrainingTicketHashSpent().Subscribe([&](rx::Unit) { ++spent; });

    // Drops the hash of period A and the one without a key, which makes two notices. The hash with
    // the empty key is kept and takes B as its key.
    user.ResetTrainingTicketHashes("B");
    EXPECT_EQ(spent, 2);
    ASSERT_EQ(user.TrainingTicketHashes().Count(), 1);
    const std::shared_ptr<TrainingHash>* kept = user.TrainingTicketHashes().Find("premium");
    ASSERT_TRUE(kept && *kept);
    EXPECT_EQ((*kept)->PeriodKey, "B");

    user.ResetTrainingTicketHashes("B");
    EXPECT_EQ(spent, 2) << "a hash of the current period stays";
    // The kept hash now carries B, so moving on to C drops it as well and brings the count to
    // three.
    user.ResetTrainingTicketHashes("C");
    EXPECT_EQ(spent, 3);
    EXPECT_EQ(user.TrainingTicketHashes().Count(), 0);
    subscription.Dispose();
}

TEST_F(UserControllerTest, PendingTrainingHashesComeBackAtStartTheFirstOfEachWheel)
{
    // This reference is good only until the second Start below, which frees the controller behind
    // it. What the test needs later is therefore copied into hashes.
    UserController& first = Start();
    std::vector<std::string> hashes;
    for (int i = 0; i < 3; ++i) { // ads, premium, ads
        auto spend = first.SpentTrainingTicket();
        const std::shared_ptr<TrainingHash> hash = AwaitTask(spend);
        ASSERT_TRUE(hash);
        hashes.push_back(hash->Hash);
    }
    // The expected period key is read from the server's own record of the first spend. A key that
    // is not a text counts as empty.
    const Json transactions = PlayerState()["actionTransactions"];
    std::string periodKey;
    for (const Json& t : transactions)
        if (t["hash"] == hashes[0]) periodKey = t["extra"]["periodKey"].is_string() ? t["extra"]["periodKey"].get<std::string>() : "";

    // Three pending transactions become two entries, one for each wheel. The first ads hash is
    // kept here, whereas during play the newest one replaces it.
    UserController& restarted = Start();
    ASSERT_EQ(restarted.TrainingTicketHashes().Count(), 2);
    const std::shared_ptr<TrainingHash> ads = *restarted.TrainingTicketHashes().Find("ads");
    const std::shared_ptr<TrainingHash> premium = *restarted.TrainingTicketHashes().Find("premium");
    EXPECT_EQ(ads->Hash, hashes[0]) << "of two new ads transactions, the first";
    EXPECT_EQ(premium->Hash, hashes[1]);
    EXPECT_TRUE(ads->valid);
    EXPECT_TRUE(ads->IsFirstHash);
    EXPECT_EQ(ads->PeriodKey, periodKey);
    EXPECT_EQ(restarted.TrainingTicketHashes().Entries().front().Key, "ads");
}

TEST_F(UserControllerTest, HashMembersAreReadByNameWithoutRegardToCase)
{
    TrainingHash hash;
    // Works on a plain hash object and needs no controller. The unknown member extra is ignored,
    // and valid, given as a text, neither throws nor changes the field, which keeps the true that
    // a new hash starts with.
    UserController::ReadHash(Model::JsonValue::parse(R"({"HASH":"h","Roulette_Type":"premium","periodkey":"P",
                                                         "isFirstHash":true,"valid":"yes","extra":1})"),
                             hash);
    EXPECT_EQ(hash.Hash, "h");
    EXPECT_EQ(hash.RouletteType, "premium");
    EXPECT_EQ(hash.PeriodKey, "P");
    EXPECT_TRUE(hash.IsFirstHash);
    EXPECT_TRUE(hash.valid) << "a member of the wrong type is left out";
}

TEST_F(UserControllerTest, ThePlatformNameIsAdoptedOnlyByAPlayerWithoutANickname)
{
    struct Case {
        const char* displayName;
        // No nickname and an empty one are different optional values. The platform name is adopted
        // over either, but when it is not, the original value must stay exactly as it was.
        std::optional<std::string> serverNickname;
        std::optional<std::string> expected;
    };
    // Two display names are never adopted: Uninitialized and the empty text. A usable one such as
    // Dana still gives way to a nickname the server already has.
    const Case cases[] = {
        {"Uninitialized", std::nullopt, std::nullopt},
        {"Uninitialized", "", ""},
        {"", std::nullopt, std::nullopt},
        {"Dana", "Kept", "Kept"},
        {"Dana", std::nullopt, "Dana"},
        {"Dana", "", "Dana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.displayName) + " / " + c.serverNickname.value_or("(none)"));
        Server().Control("POST", "player", {{"playerId", _playerId}, {"nickname", c.serverNickname ? Json(*c.serverNickname) : Json(nullptr)}});
        // Set before Start, because the controller begins the adoption while it is being built and
        // hands back no task for it. Settle therefore waits for the connection to go quiet.
        engine::platform::GameServices::SetLocal({true, "gs-1", c.displayName});
        const std::size_t renamesBefore = Received("updateUser").size();
        UserController& user = Start();
        Settle();
        // One rename is expected exactly when the nickname should change: Dana over nothing gives
        // 1, Dana over Kept gives 0.
        EXPECT_EQ(Received("updateUser").size() - renamesBefore, c.expected != c.serverNickname ? 1u : 0u);
        EXPECT_EQ(user.User.Nickname().Value(), c.expected);
        EXPECT_EQ(PlayerState()["nickname"], c.expected ? Json(*c.expected) : Json(nullptr));
    }
}

TEST_F(UserControllerTest, ARenameChangesTheMirrorOnlyWhenTheServerAnswers)
{
    UserController& user = Start();
    auto renamed = user.Rename("Newname");
    EXPECT_TRUE(AwaitTask(renamed));
    EXPECT_EQ(user.User.Nickname().Value(), "Newname");

    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 3}, {"match", "updateUser"}});
    auto failed = user.Rename("Other");
    // A failed request ends as a false result and not as a failed task, because AwaitTask also
    // checks that the task completed successfully.
    EXPECT_FALSE(AwaitTask(failed));
    EXPECT_EQ(user.User.Nickname().Value(), "Newname");
}

TEST_F(UserControllerTest, FriendsAreFoundByIdAndTutorialRewardsClaimedOnce)
{
    // The friend and the friendship are set on the server before Start, so the start-up reply
    // already includes them.
    const int other = OtherPlayer("user-friend");
    Server().Control("POST", "player", {{"playerId", other}, {"nickname", "Gina"}});
    Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({other})}});
    UserController& user = Start();

    auto found = user.GetFriend(other);
    const std::optional<Model::User> friendUser = AwaitTask(found);
    ASSERT_TRUE(friendUser);
    EXPECT_EQ(friendUser->Nickname, "Gina");
    // An id outside the friends list gives an empty result and no failed task.
    auto stranger = user.GetFriend(other + 100);
    EXPECT_FALSE(AwaitTask(stranger));

    auto ftue = user.SendFTUEReward("ftue_first_game");
    EXPECT_TRUE(AwaitTask(ftue));
    // The server has already granted this reward, so the same name is refused the second time.
    auto again = user.SendFTUEReward("ftue_first_game");
    EXPECT_FALSE(AwaitTask(again));
}

TEST_F(UserControllerTest, AGiftSpendsOneFriendGiftBeforeItsAnalyticsEvent)
{
    const int other = OtherPlayer("user-gift");
    Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({other})}});
    UserController& user = Start();
    // Exactly one gift to begin with, so that the counts of 0 below show a single spend.
    ASSERT_EQ(user.User.Balance.FriendGift().Value(), 1);
    Model::User friendUser;
    friendUser.Id = other;

    auto gift = user.SendFriendGift(friendUser);
    const Server::ServerProtocol::SendFriendGiftResult result = AwaitTask(gift);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(user.User.Balance.FriendGift().Value(), 0);
    ExpectMirrorEqualsServer();
    ASSERT_EQ(_events.size(), 1u);
    EXPECT_EQ(_events[0].first, "gift_sent");
    // Shows the order of the steps: the event reads the counter after the spend, as before it the
    // count would still be 1.
    EXPECT_EQ(_events[0].second["remaining_count"], "0");
    EXPECT_EQ(_events[0].second["recipient_id"], std::to_string(other));
    // Ends the test when no time came back, since the next line dereferences it.
    ASSERT_TRUE(result.nextGiftTime);
    EXPECT_EQ(_events[0].second["remaining_time"], result.nextGiftTime->ToString());
}

TEST_F(UserControllerTest, AGiftRefusedForEachReasonCarriesItsOwnMessageAndSpendsNothing)
{
    struct Case {
        const char* name;
        // Puts the server into the state that causes one kind of refusal. It runs before Start, so
        // that the controller begins from that state.
        std::function<void(int other)> arrange;
        const char* friendIdText; // what the gifting list reads its message from
    };
    const Case cases[] = {
        {"not a friend", [](int) {}, "is not a friend"},
        {"cool-down",
         [this](int other) {
             Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({{{"id", other}, {"nextGiftTime", "2999-01-01T00:00:00Z"}}})}});
         },
         "code: cool_down_limit"},
        {"no gift left",
         [this](int other) {
             // The balance names tickets only, which leaves the player a friend but no gift to
             // send.
             Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({other})}, {"balance", {{"ticket", 5}}}});
         },
         "code: no_material"},
        {"too many unopened",
         [this](int other) {
             Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({other})}, {"balance", {{"friendGift", 1}}}});
             // Five gifts already wait unopened at the friend, while the player still holds one to
             // give, so the refusal comes from the friend's side and not from an empty balance.
             for (int i = 0; i < 5; ++i)
                 Server().Control("POST", "reward", {{"playerId", other}, {"source", "friend_gift"}, {"type", "gift"}, {"balance", {{"friendGift", 1}}}});
         },
         "code: unopened_rewards_limit"},
    };
    std::vector<std::string> messages;
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case makes a separate friend, so a cool-down or unopened gifts
        // from one case do not carry over to the next.
        const int other = OtherPlayer("user-refused-" + std::to_string(device++));
        c.arrange(other);
        UserController& user = Start();
        // Taken anew for each case, because arrange may change the balance and the received
        // requests add up over the loop.
        const int giftsBefore = user.User.Balance.FriendGift().Value();
        const std::size_t spendsBefore = Received("reduceBalance").size();
        _events.clear();
        Model::User friendUser;
        friendUser.Id = other;

        auto gift = user.SendFriendGift(friendUser);
        const Server::ServerProtocol::SendFriendGiftResult result = AwaitTask(gift);
        EXPECT_FALSE(result.success);
        const std::string text = result.GetErrorMessage(Server::HttpTransport::HttpTransportKey_FriendId);
        EXPECT_NE(text.find(c.friendIdText), std::string::npos) << text;
        messages.push_back(text);
        EXPECT_EQ(user.User.Balance.FriendGift().Value(), giftsBefore);
        // A refused gift sends no reduceBalance request at all, so the unchanged counter is not
        // the result of a spend that was undone.
        EXPECT_EQ(Received("reduceBalance").size(), spendsBefore);
        EXPECT_TRUE(_events.empty());
    }
    // unique finds equal neighbours only, so the messages are sorted first. Getting the end back
    // means that no two are alike.
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(std::unique(messages.begin(), messages.end()), messages.end()) << "each reason reads differently";
}

TEST_F(UserControllerTest, BoostersAreSpentByCounterNameAndAnUnknownNameStillAsksTheServer)
{
    UserController& user = Start();
    auto known = user.SpendBooster("UniversalTimeSlow");
    AwaitTask(known);
    EXPECT_EQ(user.User.Balance.UniversalTimeSlow().Value(), 0);

    // Differs from the counter's name in its first letter alone, and booster names are matched
    // exactly. No counter of the mirror falls, yet a second request goes out, which is why two are
    // expected.
    auto unknown = user.SpendBooster("universalTimeSlow");
    AwaitTask(unknown);
    const std::vector<Server::test::ReceivedRequest> spends = Received("reduceBalance");
    ASSERT_EQ(spends.size(), 2u);
    ExpectMirrorEqualsServer();
}

// Replies lost after the server charged the spend (an error, a spoiled or emptied reply, a socket
// cut): what the spend bought comes from the server's pending hashes, as if the reply had come,
// and the mirror ends equal to the server's balance.
TEST_F(UserControllerTest, ASpendWhoseReplyIsLostKeepsTheHashTheServerIssuedForIt)
{
    Server().Control("POST", "player",
                     {{"playerId", _playerId}, {"balance", {{"ticket", 50}, {"spin", 5}, {"trainingTicket", 5}}}});
    UserController& user = Start();
    const auto newest = [&](std::string_view resource) {
        std::string hash;
        const Json player = PlayerState();
        for (const Json& t : player["actionTransactions"])
            if (t["resource"] == resource && t["status"] == "new") hash = t["hash"].get<std::string>();
        return hash;
    };
    for (const char* mode : {"http500", "truncated", "malformedJson", "graphqlErrors", "nullMember"}) {
        SCOPED_TRACE(mode);
        const int before = Ticket();
        Server().Control("POST", "fail", {{"mode", mode}, {"count", 10}, {"match", "reduceBalance"}, {"execute", true}});
        auto spend = user.SpentTicket();
        const std::shared_ptr<Hash> hash = AwaitTask(spend);
        ASSERT_TRUE(hash) << "the ticket the server took admits its run";
        EXPECT_TRUE(hash->valid);
        EXPECT_EQ(hash->Hash, newest("ticket"));
        EXPECT_EQ(Ticket(), before - 1);
        ExpectMirrorEqualsServer();
        Server().Control("DELETE", "faults");
    }

    Server().Control("POST", "fail", {{"mode", "truncated"}, {"match", "reduceBalance"}, {"execute", true}});
    auto training = user.SpentTrainingTicket();
    const std::shared_ptr<TrainingHash> trainingHash = AwaitTask(training);
    ASSERT_TRUE(trainingHash);
    EXPECT_TRUE(trainingHash->valid);
    EXPECT_EQ(trainingHash->Hash, newest("training_ticket"));
    EXPECT_EQ(trainingHash->RouletteType, "ads");
    EXPECT_TRUE(trainingHash->PeriodKey.has_value());
    ASSERT_TRUE(user.TrainingTicketHashes().ContainsKey("ads"));
    EXPECT_EQ((*user.TrainingTicketHashes().Find("ads"))->Hash, trainingHash->Hash);
    ExpectMirrorEqualsServer();

    Model::BalanceParams spin;
    spin.Spin = 1;
    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 10}, {"match", "reduceBalance"}, {"execute", true}});
    auto general = user.ReduceBalance(spin);
    EXPECT_TRUE(AwaitTask(general)) << "the spin the server took is the player's";
    EXPECT_TRUE(user.HasSpinHash());
    EXPECT_EQ(user.UseSpinHash(), newest("spin"));
    ExpectMirrorEqualsServer();
    Server().Control("DELETE", "faults");

    Server().Control("POST", "close-sockets", {});
    auto afterCut = user.SpentTicket();
    AwaitTask(afterCut);
    ExpectMirrorEqualsServer();
}

// A spend the server refused or never received answers nothing, with the server's own count on
// the mirror; hashes pending from before (a ticket bought in an earlier run, one whose reply
// lacked it) are not taken for it.
TEST_F(UserControllerTest, ASpendTheServerNeverAppliedAnswersNothingAndLeavesTheServersCount)
{
    UserController& first = Start();
    auto earlier = first.SpentTicket();
    const std::shared_ptr<Hash> earlierHash = AwaitTask(earlier);
    ASSERT_TRUE(earlierHash && earlierHash->valid);

    UserController& user = Start();
    // A reply that lacked its hash leaves that hash pending on the server, unseen.
    ScriptSpendReplies(Json::array({{{"ticket", nullptr}}}));
    auto placeholder = user.SpentTicket();
    const std::shared_ptr<Hash> lacking = AwaitTask(placeholder);
    ASSERT_TRUE(lacking);
    EXPECT_FALSE(lacking->valid);
    const int before = Ticket();
    for (const char* mode : {"http500", "truncated"}) {
        SCOPED_TRACE(mode);
        Server().Control("POST", "fail", {{"mode", mode}, {"count", 10}, {"match", "reduceBalance"}});
        auto spend = user.SpentTicket();
        EXPECT_FALSE(AwaitTask(spend));
        EXPECT_EQ(Ticket(), before);
        ExpectMirrorEqualsServer();
        Server().Control("DELETE", "faults");
    }
    EXPECT_FALSE(user.HasSpinHash());
}

// A spin paid for whose reply never came is still pending on the server at the next start: it
// comes back as the spin hash, spun before another spin is spent.
TEST_F(UserControllerTest, APendingSpinHashComesBackAtStart)
{
    UserController& first = Start();
    Model::BalanceParams spin;
    spin.Spin = 1;
    auto spent = first.ReduceBalance(spin);
    ASSERT_TRUE(AwaitTask(spent));
    ASSERT_TRUE(first.HasSpinHash());
    std::string pending;
    const Json player = PlayerState();
    for (const Json& t : player["actionTransactions"])
        if (t["resource"] == "spin" && t["status"] == "new") pending = t["hash"].get<std::string>();
    ASSERT_FALSE(pending.empty()) << "the server lists the unspun spin";

    UserController& restarted = Start();
    EXPECT_TRUE(restarted.HasSpinHash());
    EXPECT_EQ(restarted.UseSpinHash(), pending);
    EXPECT_FALSE(restarted.HasSpinHash());
}

} // namespace
} // namespace Lobby::Logic
