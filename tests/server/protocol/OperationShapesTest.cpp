// Every operation's answer when its request fails (server failures on every try), when the context is
// cancelled before the call, and when the reply's member is null beside a GraphQL error: each
// kind answers its own value, which the table writes out by hand.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include <functional>

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;

// What the caller got, reduced to the values a kind can answer.
enum class Answer { None, Some, True, False, ErrorResult, NullResult, Failed };

// Gives the words for the failure messages; the views point at string literals, so they stay
// valid.
std::string_view Name(Answer a)
{
    switch (a) {
    case Answer::None: return "none";
    case Answer::Some: return "a value";
    case Answer::True: return "true";
    case Answer::False: return "false";
    case Answer::ErrorResult: return "a result with Error";
    case Answer::NullResult: return "a result without Error, value or errors missing";
    case Answer::Failed: return "a failed task";
    }
    // Reached only by a value outside the enumerators. With no default label, compilers can warn
    // when a new enumerator has no case.
    return "?";
}

// Reduces an optional reply to present or absent, so an empty list still counts as Some. A plain
// bool cannot be deduced as an optional and takes the overload below.
template <class T>
Answer Of(const std::optional<T>& value)
{
    return value ? Answer::Some : Answer::None;
}
// Keeps the flag's own meaning, which differs by operation: CollectReward answers true for an
// error, while SendFtueReward answers false for a failure.
Answer Of(bool flag) { return flag ? Answer::True : Answer::False; }

using Run = std::function<engine::Task<Answer>(ServerProtocol&)>;

// One row of the table. The root field has to be the first one the operation sends, because it is
// both the match given to the server's fault control and the filter for reading its log
// afterwards.
struct OperationCase {
    std::string rootField;
    Run run;
    Answer failed;     // a failed request after its tries, or a cancelled context
    Answer nullMember; // the member null beside an error
};

Model::BalanceParams OneTicket()
{
    Model::BalanceParams params;
    params.Ticket = 1;
    return params;
}

// Built on the first call and shared by the three tests. The lambdas capture nothing and take the
// protocol as a parameter, so each test runs them on its own one. To read a row, take
// CollectReward: True then False, since a failed request raises its error flag while a null member
// beside an error does not.
const std::vector<OperationCase>& Cases()
{
    static const std::vector<OperationCase> cases = {
        {"updateUser", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.RenameUser("Ann", 1); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"updateUser", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.SubmitEmail("a@b.cd", 1); co_return Of(co_await t); }, Answer::True, Answer::False},
        {"updateUser", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.SubmitOffset(Model::Decimal(2), 1); co_return Of(co_await t); }, Answer::True, Answer::False},
        {"user", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.GetUser(1); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"reduceBalance", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.ReduceBalance(OneTicket()); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"authSystems", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.GetAuthSystems(); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"addFriends", [](ServerProtocol& p) -> engine::Task<Answer> {
             auto t = p.AddFriends(Model::FriendshipsProviderTypes::SocialSdk, {"1"});
             // The row looks at no value from AddFriends, so finishing counts as Some and an
             // exception as Failed. Catching it here makes the throw this row's ordinary answer.
             try { co_await t; } catch (...) { co_return Answer::Failed; }
             co_return Answer::Some; }, Answer::Failed, Answer::Failed},
        {"friendships", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.GetAllFriends(); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"giveFtueReward", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.SendFtueReward("k"); co_return Of(co_await t); }, Answer::False, Answer::False},
        // A refused link is a failed one: the player got nothing from it.
        {"useReferralLink", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.UseReferralLink("1"); co_return Of(co_await t); }, Answer::True, Answer::True},
        {"useSmartLink", [](ServerProtocol& p) -> engine::Task<Answer> {
             // 4102444800 seconds after the Unix epoch is the start of the year 2100 in UTC.
             auto t = p.UseSmartLink(Model::DateTime::FromUnixSeconds(4102444800), 3, OneTicket(), "u", "c");
             co_return Of(co_await t); }, Answer::True, Answer::True},
        {"challenge", [](ServerProtocol& p) -> engine::Task<Answer> {
             auto t = p.GetLeaderboard(1, std::string("k"), std::nullopt, std::nullopt, std::nullopt); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"scheduledGames", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.GetScheduledGames(7); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"collectReward", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.CollectReward(1); co_return Of(co_await t); }, Answer::True, Answer::False},
        {"rewards", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.GetRewards(); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"collectTimer", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.CollectTimer(Model::TimerType::Ticket); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"processInboxMessages", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.ProcessInboxMessages(); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"collectInboxMessages", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.CollectInboxMessages({1}); co_return Of(co_await t); }, Answer::True, Answer::False},
        {"rouletteLots", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.GetRouletteWheelLots("ads"); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"spinRoulette", [](ServerProtocol& p) -> engine::Task<Answer> { auto t = p.SpinRoulette({1}, std::string("h"), std::nullopt); co_return Of(co_await t); }, Answer::None, Answer::None},
        {"buyShopItem", [](ServerProtocol& p) -> engine::Task<Answer> {
             auto t = p.BuyShopItem(Model::PlatformType::Android, std::string("{}"), std::nullopt);
             const auto r = co_await t;
             if (r.Error) co_return Answer::ErrorResult;
             // The conditional binds loosest, so NullResult needs all three: no value, errors
             // present and at least one of them. A result with neither value nor errors would
             // count as Some and miss this row's expectation.
             co_return !r.Value && r.Errors && !r.Errors->empty() ? Answer::NullResult : Answer::Some; }, Answer::ErrorResult, Answer::NullResult},
    };
    return cases;
}

class OperationShapesTest : public ProtocolTest {
protected:
    // Runs one row to its end. An exception that escapes the row, or a task that never finishes,
    // becomes Failed, which only the AddFriends row expects.
    Answer Call(const OperationCase& c)
    {
        engine::Task<Answer> task = c.run(*_protocol);
        EXPECT_TRUE(wnx::test::PumpUntil([&] { return task.IsCompleted(); }));
        return task.IsCompletedSuccessfully() ? task.Result() : Answer::Failed;
    }
};

// A query is tried three times; a mutation that reached the server may have been applied, so it
// is sent once.
TEST_F(OperationShapesTest, AFailedRequestAnswersTheKindsFailureValueAfterItsTries)
{
    for (const OperationCase& c : Cases()) {
        // Several rows share updateUser, so requests left in the log by an earlier row would spoil
        // the count below.
        Server().Control("POST", "reset", {});
        // Three failures cover all three tries of a query; with two, the last try could succeed. A
        // mutation meets only the first.
        Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 3}, {"match", c.rootField}});
        const Answer answer = Call(c);
        EXPECT_EQ(answer, c.failed) << c.rootField << ": got " << Name(answer) << ", want " << Name(c.failed);
        const std::vector<ReceivedRequest> received = Received(c.rootField);
        // The front() below needs an entry. This assertion ends the whole test, remaining rows
        // included.
        ASSERT_FALSE(received.empty()) << c.rootField;
        const bool mutation = received.front().Document.operation == "mutation";
        EXPECT_EQ(received.size(), mutation ? 1u : 3u) << c.rootField;
    }
}

TEST_F(OperationShapesTest, ANullMemberBesideAnErrorIsAnAnswerNotAFailure)
{
    for (const OperationCase& c : Cases()) {
        Server().Control("POST", "reset", {});
        Server().Control("POST", "fail", {{"mode", "nullMember"}, {"match", c.rootField}, {"code", 409}});
        const Answer answer = Call(c);
        EXPECT_EQ(answer, c.nullMember) << c.rootField << ": got " << Name(answer) << ", want " << Name(c.nullMember);
        // Holds for queries too: a reply that carries errors is still an answer, so the three
        // tries do not apply.
        EXPECT_EQ(Received(c.rootField).size(), 1u) << c.rootField << " is not tried again";
    }
}

TEST_F(OperationShapesTest, ACancelledContextAnswersAtOnceAndSendsNothing)
{
    // One cancel serves the whole table, since every row runs on this same protocol.
    _protocol->CancelTask();
    for (const OperationCase& c : Cases()) {
        const Answer answer = Call(c);
        // Cancelled calls are held to the failed column, so CollectReward must answer true here
        // although nothing was sent.
        EXPECT_EQ(answer, c.failed) << c.rootField << ": got " << Name(answer) << ", want " << Name(c.failed);
    }
    // A request sent by mistake may leave only as frames run, so some are pumped before counting.
    // The count covers the whole log, whatever the root field.
    wnx::test::PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(RequestCount(), 0u);
}

} // namespace
} // namespace Lobby::Server
