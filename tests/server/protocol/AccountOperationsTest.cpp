/*
 * Runs the protocol's account calls (profile edits, balance, auth systems, friends, gifts and
 * one-off rewards) against a test server that the tests steer through Control. A typical test
 * seeds the server, awaits the task a _protocol call returns, then compares what the caller got,
 * the request as the server parsed it and the state the server now holds. Where a call is made
 * without awaiting a result, the test pumps until the request or event shows up. The fixture also
 * counts friend events, so the friend tests can check that a call notifies listeners as well as
 * answering.
 */
#include "tests/server/protocol/ProtocolTestSupport.h"

#include "frame/BusEvents.h"

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;
using wnx::test::PumpUntil;

// Adds a running count of GetFriendEvent to the protocol fixture. The subscription must not
// outlive the test object, because its handler writes to a member through this.
class AccountOperationsTest : public ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before anything more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        MainEventHandler::EventStream<GetFriendEvent>()
            .Subscribe([this](const std::shared_ptr<GetFriendEvent>&) { ++_friendEvents; })
            .AddTo(_lifetime);
    }
    void TearDown() override
    {
        // Ends the subscription before the base fixture goes down, so a late event cannot reach
        // the handler. GoogleTest runs TearDown even when SetUp returned early, so this may run
        // with nothing subscribed.
        _lifetime.Dispose();
        ProtocolTest::TearDown();
    }
    // A friend of the player, both ways.
    int Friend(const std::string& device, const std::string& nickname)
    {
        const int id = OtherPlayer(device);
        Server().Control("POST", "player", {{"playerId", id}, {"nickname", nickname}});
        Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({id})}});
        return id;
    }

    // Counts from SetUp on and is not cleared between calls, so tests compare running totals: 1
    // after an add, 2 after the removal that follows.
    int _friendEvents = 0;
    rx::CompositeDisposable _lifetime;
};

TEST_F(AccountOperationsTest, TypedTextsReachTheServerUnchanged)
{
    // Quote, backslash, newline, a control character and an emoji: escaped once, by the renderer.
    const std::vector<std::string> names = {"Ann \"the\" Great", "back\\slash", "two\nlines", "tab\there",
                                            "gamer \xF0\x9F\x8E\xAE", "\\\"", ""};
    for (const std::string& name : names) {
        // Separates the rounds, so that ReceivedOnce below finds this name's request and not one
        // from an earlier name.
        Server().Control("POST", "reset", {});
        auto task = _protocol->RenameUser(name, _playerId);
        const std::optional<Model::User> user = Await(task);
        const ReceivedRequest request = ReceivedOnce("updateUser");
        const GraphQlSyntax::Value* input = request.Root().Argument("user");
        ASSERT_NE(input, nullptr);
        if (name.empty()) {
            // An empty text is left out of an input object.
            EXPECT_EQ(input->Member("nickname"), nullptr);
            continue;
        }
        ASSERT_NE(input->Member("nickname"), nullptr) << name;
        // The text is compared after the server has parsed it, which catches both missing and
        // double escaping: back\slash escaped twice would come back with two backslashes.
        EXPECT_EQ(input->Member("nickname")->text, name);
        EXPECT_EQ(SelectionNames(request.Root()), std::vector<std::string>{"nickname"});
        ASSERT_TRUE(user) << name;
        EXPECT_EQ(user->Nickname, name);
        EXPECT_EQ(user->Id, 0) << "only the nickname is selected";
        EXPECT_EQ(PlayerState()["nickname"], name);
    }

    const std::string email = "o'\"brien\"@example.com";
    auto submit = _protocol->SubmitEmail(email, _playerId);
    // The answer is an error flag, so false is the good outcome. It says nothing about what was
    // stored, hence the state check after it.
    EXPECT_FALSE(Await(submit));
    EXPECT_EQ(PlayerState()["email"], email);
}

TEST_F(AccountOperationsTest, EmailAndOffsetAreErrorFlags)
{
    auto good = _protocol->SubmitEmail("ann@example.com", _playerId);
    EXPECT_FALSE(Await(good));
    EXPECT_EQ(PlayerState()["email"], "ann@example.com");
    EXPECT_EQ(ArgumentText(Received("updateUser").back().Root(), "id"), std::to_string(_playerId));

    // The server refuses the address with an error beside a null member: still no failure.
    auto refused = _protocol->SubmitEmail("not an address", _playerId);
    // False here as well, so the flag cannot tell a refused address from an accepted one. Only the
    // unchanged e-mail in the player state shows that the refusal took place.
    EXPECT_FALSE(Await(refused));
    EXPECT_EQ(PlayerState()["email"], "ann@example.com");

    // 5.75 has an exact binary form, so the trip through decimal text and back to a double loses
    // nothing.
    auto offset = _protocol->SubmitOffset(*Model::Decimal::Parse("5.75"), _playerId);
    EXPECT_FALSE(Await(offset));
    EXPECT_DOUBLE_EQ(PlayerState()["timezoneOffset"].get<double>(), 5.75);
    // The two e-mail calls went out as updateUser too, so the offset request is the last of
    // several and ReceivedOnce would not fit.
    EXPECT_EQ(SelectionNames(Received("updateUser").back().Root()), std::vector<std::string>{"timezoneOffset"});
}

TEST_F(AccountOperationsTest, GetUserReadsAnotherPlayer)
{
    const int other = OtherPlayer("protocol-other");
    Server().Control("POST", "player", {{"playerId", other}, {"nickname", "Zed"}});
    auto task = _protocol->GetUser(other);
    const auto user = Await(task);
    ASSERT_TRUE(user);
    // The id differs from _playerId, so an answer about the player would fail here.
    EXPECT_EQ(user->Id, other);
    EXPECT_EQ(user->Nickname, "Zed");
    EXPECT_EQ(ArgumentText(ReceivedOnce("user").Root(), "id"), std::to_string(other));
}

TEST_F(AccountOperationsTest, ReduceBalanceSpendsAndAnswersTheHashes)
{
    Server().Control("POST", "player", {{"balance", {{"ticket", 3}, {"spin", 1}}}});
    // Spends 2 of 3 tickets and the only spin, which leaves 1 and 0. The same spend is used again
    // below, where neither counter can cover it.
    Model::BalanceParams spend;
    spend.Ticket = 2;
    spend.Spin = 1;
    auto task = _protocol->ReduceBalance(spend);
    const auto answer = Await(task);
    ASSERT_TRUE(answer);
    EXPECT_TRUE((*answer)["ticket"]["hash"].is_string());
    EXPECT_TRUE((*answer)["spin"]["hash"].is_string());
    EXPECT_EQ(PlayerState()["balance"]["ticket"], 1);
    EXPECT_EQ(PlayerState()["balance"]["spin"], 0);
    const ReceivedRequest request = ReceivedOnce("reduceBalance");
    const GraphQlSyntax::Value* extra = request.Root().Argument("extra");
    ASSERT_NE(extra, nullptr);
    // Two entries, ticket and spin: counters left unset in BalanceParams are not sent as zeros.
    EXPECT_EQ(extra->object.size(), 2u) << "only set counters travel";

    // Not enough left: the server refuses, the balance stays.
    auto refused = _protocol->ReduceBalance(spend);
    EXPECT_FALSE(Await(refused));
    EXPECT_EQ(PlayerState()["balance"]["ticket"], 1);
}

TEST_F(AccountOperationsTest, AuthSystemsAreReadAndTheirPushTokenUpdated)
{
    Server().Control("POST", "player", {{"authSystems", Json::array({{{"type", "google_play"}, {"externalId", "g-1"}}})}});
    auto task = _protocol->GetAuthSystems();
    const auto systems = Await(task);
    ASSERT_TRUE(systems);
    ASSERT_EQ(systems->size(), 1u);
    EXPECT_EQ((*systems)[0].ExternalId, "g-1");
    EXPECT_EQ(SelectionNames(ReceivedOnce("authSystems").Root()),
              (std::vector<std::string>{"id", "type", "externalId", "firebaseId"}));

    _protocol->UpdateAuthSystem((*systems)[0].Id, "push-token-\"1\"");
    // No result is awaited from this call, so the arrival of the request is the signal that the
    // server state can be read.
    ASSERT_TRUE(PumpUntil([&] { return !Received("updateAuthSystem").empty(); }));
    EXPECT_EQ(PlayerState()["authSystems"][0]["firebaseId"], "push-token-\"1\"");
    const ReceivedRequest update = ReceivedOnce("updateAuthSystem");
    EXPECT_EQ(ArgumentNames(update.Root()), (std::vector<std::string>{"entity", "id"}));

    _protocol->UpdateSocialNetworkToken("fb-token");
    ASSERT_TRUE(PumpUntil([&] { return !Received("socialConnect").empty(); }));
    const ReceivedRequest connect = ReceivedOnce("socialConnect");
    // The caller passes only a token, so the type FACEBOOK and the timestamp 0 checked below are
    // filled in by the protocol.
    EXPECT_EQ(ArgumentText(connect.Root(), "type"), "FACEBOOK");
    const GraphQlSyntax::Value* extra = connect.Root().Argument("extra");
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(extra->Member("token"), nullptr);
    EXPECT_EQ(extra->Member("token")->text, "fb-token");
    ASSERT_NE(extra->Member("timestamp"), nullptr);
    EXPECT_EQ(extra->Member("timestamp")->text, "0");
}

TEST_F(AccountOperationsTest, FriendsAreAddedListedAndRemovedWithAnEventEachTime)
{
    const int other = OtherPlayer("protocol-friend");
    auto add = _protocol->AddFriends(Model::FriendshipsProviderTypes::SocialSdk, {std::to_string(other)});
    EXPECT_EQ(Await(add), "1");
    // The event has already been delivered when the awaited task is done, so no further pumping is
    // needed.
    EXPECT_EQ(_friendEvents, 1);
    EXPECT_EQ(ArgumentText(ReceivedOnce("addFriends").Root(), "provider"), "SOCIAL_SDK");

    auto list = _protocol->GetAllFriends();
    const auto friends = Await(list);
    ASSERT_TRUE(friends);
    ASSERT_EQ(friends->size(), 1u);
    ASSERT_TRUE((*friends)[0].Friend);
    EXPECT_EQ((*friends)[0].Friend->Id, other);
    EXPECT_EQ((*friends)[0].Provider, "SOCIAL_SDK");

    _protocol->RemoveFriends(Model::FriendshipsProviderTypes::SocialSdk, {std::to_string(other)});
    // Waits for the second event, one having come from the add. The friend must already be gone
    // from the server's list by then.
    ASSERT_TRUE(PumpUntil([&] { return _friendEvents == 2; }));
    EXPECT_TRUE(PlayerState()["friends"].empty());
}

TEST_F(AccountOperationsTest, AFailedAddFriendsPostsItsEventThenFails)
{
    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 3}});
    auto add = _protocol->AddFriends(Model::FriendshipsProviderTypes::SocialSdk, {"9"});
    // Completion is pumped by hand and the fault read off the task, because the failure itself is
    // the result under test.
    EXPECT_TRUE(PumpUntil([&] { return add.IsCompleted(); }));
    EXPECT_TRUE(add.IsFaulted());
    // The event comes even though the call failed, so a listener must not take it as proof that a
    // friend was added.
    EXPECT_EQ(_friendEvents, 1);
}

TEST_F(AccountOperationsTest, AGiftAnswersTheNextGiftTimeAndARefusalTheFriendsOne)
{
    const int other = Friend("protocol-gift", "Gina");
    Model::User friendUser;
    // Only the id is filled in, so sending a gift may not depend on other fields of the user.
    friendUser.Id = other;

    auto first = _protocol->SendFriendGift(friendUser);
    const ServerProtocol::SendFriendGiftResult sent = Await(first);
    EXPECT_TRUE(sent.success);
    ASSERT_TRUE(sent.nextGiftTime);
    EXPECT_EQ(sent.error.Code, 0);
    EXPECT_EQ(PlayerState(other)["rewards"].back()["source"], "friend_gift");

    // The cool-down: no text, so the friends list tells when the next gift is allowed.
    auto second = _protocol->SendFriendGift(friendUser);
    const ServerProtocol::SendFriendGiftResult refused = Await(second);
    EXPECT_FALSE(refused.success);
    // The refusal carries no time of its own. The value comes from a follow-up friendships query
    // and must equal the time the first gift answered.
    EXPECT_EQ(refused.nextGiftTime, sent.nextGiftTime);
    EXPECT_EQ(refused.error.Code, 409);
    EXPECT_EQ(refused.GetErrorMessage("code"), "cool_down_limit");
    // Keys differ in what they give: "code" yields the bare value, this one the name and value
    // joined, "friend" the friend's id as text, and an unknown key an empty text.
    EXPECT_EQ(refused.GetErrorMessage(HttpTransport::HttpTransportKey_FriendId), "code: cool_down_limit");
    EXPECT_EQ(refused.GetErrorMessage("friend"), std::to_string(other));
    EXPECT_EQ(refused.GetErrorMessage("no such key"), "");
    // One query for two gifts: the refusal needs it, the successful gift does not.
    EXPECT_EQ(Received("friendships").size(), 1u);
}

TEST_F(AccountOperationsTest, AGiftWhoseFriendsQueryFailsAnswersCodeMinusOne)
{
    const int other = Friend("protocol-gift-fail", "Hal");
    Model::User friendUser;
    friendUser.Id = other;
    // Two failures are set up in a chain. The gift is refused with 409, which leads to the
    // friendships query, and that query then fails with HTTP 500.
    Server().Control("POST", "fail", {{"mode", "nullMember"}, {"match", "giveGift"}, {"code", 409}});
    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 3}, {"match", "friendships"}});
    auto task = _protocol->SendFriendGift(friendUser);
    const ServerProtocol::SendFriendGiftResult result = Await(task);
    EXPECT_FALSE(result.success);
    // The failed query decides the result, so the caller sees -1 and not the 409 of the refusal
    // before it.
    EXPECT_EQ(result.error.Code, -1);
    EXPECT_FALSE(result.error.Message.empty());
}

TEST_F(AccountOperationsTest, TutorialReferralAndSmartLinkRewardsAreGrantedOnce)
{
    auto ftue = _protocol->SendFtueReward("ftue_first_game");
    // True is success here, while the referral and smart link calls below answer false when all
    // went well.
    EXPECT_TRUE(Await(ftue));
    EXPECT_EQ(PlayerState()["ftueKeys"], Json::array({"ftue_first_game"}));

    const int inviter = OtherPlayer("protocol-inviter");
    auto referral = _protocol->UseReferralLink(std::to_string(inviter));
    EXPECT_FALSE(Await(referral));
    // The reward is looked up on the inviter, not on the player who used the link.
    EXPECT_EQ(PlayerState(inviter)["rewards"].back()["source"], "referral_link_received");

    Model::BalanceParams reward;
    reward.Ticket = 2;
    // The first second of the year 2100 in UTC, far enough ahead that the link does not expire
    // while the test runs.
    const auto expires = Model::DateTime::FromUnixSeconds(4102444800);
    auto link = _protocol->UseSmartLink(expires, 5, reward, "promo-\"x\"", "channel\\1");
    EXPECT_FALSE(Await(link));
    const Json rewards = PlayerState()["rewards"];
    EXPECT_EQ(rewards.back()["source"], "smart_link");
    EXPECT_EQ(rewards.back()["balance"]["ticket"], 2);
    EXPECT_EQ(rewards.back()["sourceData"]["uniqKey"], "promo-\"x\"");
    EXPECT_EQ(rewards.back()["sourceData"]["channelId"], "channel\\1");
    const ReceivedRequest request = ReceivedOnce("useSmartLink");
    EXPECT_EQ(ArgumentNames(request.Root()),
              (std::vector<std::string>{"channelId", "expirationDateTime", "maxUses", "reward", "uniqKey"}));
    EXPECT_EQ(ArgumentText(request.Root(), "maxUses"), "5");
}

} // namespace
} // namespace Lobby::Server
