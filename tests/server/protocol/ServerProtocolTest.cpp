/*
 * Runs the protocol object against a test server and checks both sides of an exchange: the answer
 * the caller awaits and the requests the server has logged. A test first tells the server how to
 * misbehave (fail, delay, leave out a member), then starts an operation, awaits its task and reads
 * the log back. Two fixtures adjust the settings of the shared base: one supplies the nicknames
 * offset, the other shortens the time limit and collects the stuck-request reports. The two tests
 * without a fixture compare the query builder's text and keys and need no server.
 */
#include "tests/server/protocol/ProtocolTestSupport.h"

#include <algorithm>

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;
using wnx::test::PumpFor;

// Supplies the nicknames offset from a member, so a test can choose it in its own body before it
// starts the query.
class InitialRequestTest : public ProtocolTest {
protected:
    ServerProtocolSettings ProtocolSettings() override
    {
        ServerProtocolSettings settings;
        // The lambda reads _offset when it is called, not when the settings are built. With a
        // copied number, the assignment in the zero-offset test could come too late to count.
        settings.NicknamesOffset = [this] { return _offset; };
        return settings;
    }
    int _offset = 37;
};

// Checks the query as it arrived before the members of the answer, so a wrong selection shows up
// apart from a reply that was read wrongly.
TEST_F(InitialRequestTest, FillsEveryMemberFromOneQueryOfThirteenRootFieldsInOrder)
{
    auto task = _protocol->PerformInitialRequest();
    const std::optional<ServerProtocol::InitialRequest> answer = Await(task);
    ASSERT_TRUE(answer);

    const ReceivedRequest request = ReceivedOnce("user");
    EXPECT_EQ(request.Document.operation, "query");
    const std::vector<std::string> roots = {"user",       "rewards",        "configuration", "timers",
                                            "challenges", "currentTime",    "scheduledGames", "shopItems",
                                            "adsLots",    "premiumLots",    "nicknames",     "inboxMessages",
                                            "actionTransactions"};
    std::vector<std::string> keys;
    // The key of a field in the reply is its alias if it has one. Two of the roots share one field
    // name, so comparing by name alone would not tell them apart.
    for (const auto& field : request.Document.selections)
        keys.push_back(field.alias.empty() ? field.name : field.alias);
    EXPECT_EQ(keys, roots);

    // Only these arguments travel, each with its value.
    struct Expected {
        std::string root;
        std::vector<std::string> arguments;
        std::vector<std::string> values;
    };
    // An empty argument list is a check too: the row then demands that the field carries no
    // arguments. Roots without a row, such as rewards and timers, have only their place in the
    // order checked.
    const std::vector<Expected> table = {
        {"user", {}, {}},
        {"configuration", {}, {}},
        {"scheduledGames", {"limit"}, {"7"}},
        {"shopItems", {}, {}},
        {"adsLots", {"type"}, {"ads"}},
        {"premiumLots", {"type"}, {"premium"}},
        {"nicknames", {"limit", "offset"}, {"100", "37"}},
        {"inboxMessages", {}, {}},
        {"actionTransactions", {}, {}},
    };
    for (const Expected& row : table) {
        const GraphQlSyntax::Field* field = FindRoot(request.Document, row.root);
        ASSERT_NE(field, nullptr) << row.root;
        EXPECT_EQ(ArgumentNames(*field), row.arguments) << row.root;
        // The name check above doesn't stop the test when it fails, so the loop is bounded by both
        // lists.
        for (std::size_t i = 0; i < row.values.size() && i < row.arguments.size(); ++i)
            EXPECT_EQ(ArgumentText(*field, row.arguments[i]), row.values[i]) << row.root;
    }
    // Positions 8 and 9 are adsLots and premiumLots in the order checked above: one field asked
    // for twice under two aliases, told apart by the type argument.
    EXPECT_EQ(request.Document.selections[8].name, "rouletteLots");
    EXPECT_EQ(request.Document.selections[9].name, "rouletteLots");
    EXPECT_EQ(SelectionNames(request.Document.selections[4]),
              (std::vector<std::string>{"id", "duration", "inboxMilestones", "type", "utcOffset", "startPoint",
                                        "winRateLimit", "enabled"}));
    const GraphQlSyntax::Field* balance = request.Document.selections[0].Selection("balance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->selections.size(), 32u);

    // Every member, as the server's state has it.
    ASSERT_TRUE(answer->User);
    EXPECT_EQ(answer->User->Id, _playerId);
    EXPECT_TRUE(answer->User->Balance);
    ASSERT_TRUE(answer->Rewards);
    EXPECT_FALSE(answer->Rewards->empty());
    ASSERT_TRUE(answer->Configuration);
    ASSERT_TRUE(answer->Challenges);
    EXPECT_FALSE(answer->Challenges->empty());
    EXPECT_TRUE(answer->Challenges->front().InboxMilestones());
    EXPECT_TRUE(answer->CurrentTime);
    ASSERT_TRUE(answer->Timers);
    ASSERT_TRUE(answer->ScheduledGames);
    // Seven entries, matching the limit of 7 that the query sent.
    EXPECT_EQ(answer->ScheduledGames->size(), 7u);
    ASSERT_TRUE(answer->ShopItems);
    EXPECT_EQ(answer->ShopItems->size(), 5u);
    ASSERT_TRUE(answer->AdsLots);
    ASSERT_TRUE(answer->PremiumLots);
    EXPECT_FALSE(answer->AdsLots->empty());
    EXPECT_FALSE(answer->PremiumLots->empty());
    // Both lists come from the same field, so the type of the lots shows whether the two aliases
    // were swapped on the way into the answer.
    for (const auto& lot : *answer->AdsLots)
        EXPECT_EQ(lot.Type, "ads");
    for (const auto& lot : *answer->PremiumLots)
        EXPECT_EQ(lot.Type, "premium");
    ASSERT_TRUE(answer->Nicknames);
    ASSERT_EQ(answer->Nicknames->size(), 100u);
    // Ids in the pool start at 1, so skipping 37 entries makes 38 the first one returned.
    EXPECT_EQ(answer->Nicknames->front().Id, 38) << "the pool is read from the drawn offset";
    ASSERT_TRUE(answer->InboxMessages);
    EXPECT_EQ(answer->InboxMessages->size(), PlayerState()["inboxMessages"].size());
    EXPECT_TRUE(answer->ActionTransactions);
}

// With offset 0 the argument is dropped altogether, not sent as "offset: 0", and the server then
// reads the pool from its start, at id 1.
TEST_F(InitialRequestTest, AnOffsetOfZeroIsLeftOutOfTheText)
{
    _offset = 0;
    auto task = _protocol->PerformInitialRequest();
    const auto answer = Await(task);
    ASSERT_TRUE(answer);
    const ReceivedRequest request = ReceivedOnce("user");
    const GraphQlSyntax::Field* nicknames = FindRoot(request.Document, "nicknames");
    ASSERT_NE(nicknames, nullptr);
    EXPECT_EQ(ArgumentNames(*nicknames), std::vector<std::string>{"limit"});
    EXPECT_EQ(answer->Nicknames->front().Id, 1);
}

// One missing root key must not sink the whole answer: only its own member stays empty, while
// members before and after it in the query are still filled.
TEST_F(InitialRequestTest, AReplyWithoutAMemberStillAnswersWithThatMemberNone)
{
    Server().Control("POST", "fail", {{"mode", "omitMember"}, {"match", "shopItems"}});
    auto task = _protocol->PerformInitialRequest();
    const auto answer = Await(task);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ShopItems);
    EXPECT_TRUE(answer->User);
    EXPECT_TRUE(answer->AdsLots);
    EXPECT_TRUE(answer->ActionTransactions);
}

TEST_F(InitialRequestTest, FailedAndCancelledStartUpQueriesAnswerNone)
{
    // Three tries of the connection, each answered with a server failure.
    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 3}});
    auto failed = _protocol->PerformInitialRequest();
    EXPECT_FALSE(Await(failed));
    // The log holds three entries for one call, because a retry is a request of its own.
    EXPECT_EQ(Received("user").size(), 3u);

    // Cancelling comes last because it lasts: operations started on this protocol afterwards are
    // answered without being sent.
    _protocol->CancelTask();
    const std::size_t before = RequestCount();
    auto cancelled = _protocol->PerformInitialRequest();
    // Checked before anything pumps the loop, so the task has to be complete when the call
    // returns.
    EXPECT_TRUE(cancelled.IsCompleted()) << "a cancelled context answers at once";
    EXPECT_FALSE(Await(cancelled));
    // Gives a request sent by mistake 200 ms to reach the log before the count is compared.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(RequestCount(), before);
}

// The InitialRequest members must be the start-up query's root keys, and nothing else.
TEST(InitialRequestRecord, MembersAreTheRootKeysOfTheQuery)
{
    const auto names = Model::JsonFieldNames<ServerProtocol::InitialRequest>();
    const auto builder = ServerProtocol::InitialRequestBuilder(5);
    std::vector<std::string> keys;
    for (std::string_view key : builder.GetEnumerator())
        keys.emplace_back(key);
    // Both lists are sorted because only the set of names matters here; the order of the roots is
    // checked by the fixture test on the received query.
    std::vector<std::string> members(names.begin(), names.end());
    std::sort(members.begin(), members.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(members, keys);
}

// The selections under the root fields are made once and shared by every start-up query; each
// query still has a root of its own, and only the nicknames offset tells two queries apart.
TEST(InitialRequestRecord, QueriesDifferOnlyInTheNicknamesOffset)
{
    using Model::Formatting;
    const std::string five = ServerProtocol::InitialRequestBuilder(5).Build(Formatting::Indented, 2);
    auto six = ServerProtocol::InitialRequestBuilder(6);
    const std::string sixText = six.Build(Formatting::Indented, 2);
    // The text of six is taken before the clear, since the builder has no criteria left
    // afterwards.
    six.Clear();
    const std::string none = ServerProtocol::InitialRequestBuilder(0).Build(Formatting::Indented, 2);

    const std::size_t at = five.find("offset: 5");
    ASSERT_NE(at, std::string::npos) << five;
    std::string expectedSix = five;
    // Replaces the nine characters of "offset: 5". If the two texts differed anywhere else, the
    // comparison below would fail.
    expectedSix.replace(at, 9, "offset: 6");
    EXPECT_EQ(sixText, expectedSix);
    EXPECT_EQ(none.find("offset: "), std::string::npos) << none;
    // Clearing one query's root leaves the shared selections, and so the next query, whole.
    EXPECT_EQ(six.CountCriteria(), 0);
    EXPECT_EQ(ServerProtocol::InitialRequestBuilder(5).Build(Formatting::Indented, 2), five);
}

// Shortens the limit on a request so that a delayed reply counts as stuck within the test, and
// keeps the error codes reported for it.
class StuckRequestTest : public ProtocolTest {
protected:
    NetworkConnectionSettings ConnectionSettings() const override
    {
        NetworkConnectionSettings settings = ProtocolTest::ConnectionSettings();
        // Half a second, far below the 3000 ms by which the test delays the reply.
        settings.TaskTimeLimit = 0.5;
        return settings;
    }
    ServerProtocolSettings ProtocolSettings() override
    {
        ServerProtocolSettings settings;
        settings.OnRequestStuck = [this](const HttpTransport::Error& error) { _stuck.push_back(error.Code); };
        return settings;
    }
    std::vector<std::int64_t> _stuck;
};

TEST_F(StuckRequestTest, TheRunIsToldAndARenewedSourceReachesTheServerAgain)
{
    Server().Control("POST", "delay", {{"ms", 3000}, {"match", "rewards"}});
    auto stuck = _protocol->GetRewards();
    // Started while the first request is still waiting, so it is caught in the queue when that one
    // gets stuck.
    auto queued = _protocol->CollectReward(1);
    EXPECT_FALSE(Await(stuck)) << "the stuck request answers as cancelled";
    // 408 is the HTTP status for a request timeout. The list has a single entry although two
    // operations failed, so the queued one makes no report of its own.
    EXPECT_EQ(_stuck, std::vector<std::int64_t>{408}) << "the player hears of it once";
    // CollectReward reads the other way round from GetRewards: a result that tests true means
    // failure.
    EXPECT_TRUE(Await(queued)) << "a request queued behind it fails";
    EXPECT_TRUE(_protocol->IsCancelled());

    // Later operations fail at once and send nothing.
    PumpFor(std::chrono::milliseconds(3500));
    const std::size_t before = RequestCount();
    auto later = _protocol->CollectReward(1);
    EXPECT_TRUE(later.IsCompleted());
    EXPECT_TRUE(Await(later));
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(RequestCount(), before);
    // Covers the queued call as well as the later one: neither ever reached the server.
    EXPECT_TRUE(Received("collectReward").empty());

    // A restarted context hands in a fresh source.
    _protocol->RenewCancellation(engine::CancellationTokenSource());
    auto renewed = _protocol->GetRewards();
    const auto rewards = Await(renewed);
    ASSERT_TRUE(rewards);
    EXPECT_FALSE(rewards->empty());
    // Still the one report from before; the renewed request adds none.
    EXPECT_EQ(_stuck.size(), 1u);
}

// The protocol works on the fixture's source rather than a private one, so disposing it also
// cancels whatever else listens to that source.
TEST_F(ProtocolTest, DisposeCancelsTheSharedSource)
{
    _protocol->Dispose();
    EXPECT_TRUE(_source.IsCancellationRequested());
    auto task = _protocol->GetScheduledGames(7);
    EXPECT_FALSE(Await(task));
}

TEST_F(ProtocolTest, TwoOperationsOfOneFrameAreSentOneAfterTheOther)
{
    // Only the first reply is held back, which gives the second request 300 ms in which it could
    // overtake if it were not queued.
    Server().Control("POST", "delay", {{"ms", 300}, {"match", "rewards"}});
    auto first = _protocol->GetRewards();
    auto second = _protocol->GetScheduledGames(7);
    EXPECT_TRUE(Await(first));
    EXPECT_TRUE(Await(second));
    const Json log = Server().Log("requests");
    // Stops the test here if a request is missing, before the entries are indexed.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["rootFields"][0], "rewards");
    EXPECT_EQ(log[1]["rootFields"][0], "scheduledGames");
}

} // namespace
} // namespace Lobby::Server
