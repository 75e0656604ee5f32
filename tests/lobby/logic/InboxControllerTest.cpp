/*
 * Runs an InboxController against the test server and compares what it holds with what the server
 * was sent and has stored. A test first seeds the player if it needs extra messages, then calls
 * Build, which takes the start-up reply and creates the inbox on top of the reward controller.
 * From there, processing passes rewards to the reward controller and merges in new messages, while
 * collecting removes messages once the server has agreed. Replies arrive only while the test
 * pumps, so results are awaited with Wait or PumpUntil.
 */
#include "lobby/logic/InboxController.h"

#include "tests/lobby/logic/RewardTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;
using wnx::test::PumpUntil;
using Message = InboxController::InboxMessage;
using namespace std::chrono_literals;

// The inbox as the server context builds it, after the reward controller, from a fresh start-up
// reply of a player whose inbox is seeded first.
class InboxControllerTest : public test::RewardControllerFixture {
protected:
    // The inbox was built on the reward controller and the protocol, so it is disposed before the
    // base fixture takes those down. The object itself is freed only after that teardown.
    void TearDown() override
    {
        if (_inbox)
            _inbox->Dispose();
        RewardControllerFixture::TearDown();
        _inbox.reset();
    }

    // Seeding has to come before this call, because the start-up reply is read here and later
    // changes on the server would not be in it. The update counter is subscribed after
    // construction, so anything fired by the constructor is not counted.
    void Build()
    {
        const auto reply = BuildRewards(nullptr, std::vector<Model::Reward>{});
        ASSERT_TRUE(reply && reply->InboxMessages);
        _inbox = std::make_unique<InboxController>(*_protocol, _configuration, *reply->InboxMessages, *_rewards);
        _inbox->OnInboxUpdated().Subscribe([this](rx::Unit) { ++_updates; }).AddTo(_lifetime);
    }
    // Pumps until the task ends, for at most 30 seconds. A task that failed or ran out of time
    // yields a default T, and for void only the time limit is checked.
    template <class T>
    T Wait(engine::Task<T> task)
    {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }, 30s));
        if constexpr (!std::is_void_v<T>)
            return task.IsCompletedSuccessfully() ? task.Result() : T{};
    }
    std::vector<int> HeldIds() const
    {
        std::vector<int> ids;
        for (const Message& m : _inbox->InboxMessages())
            ids.push_back(m.Id);
        return ids;
    }
    std::string ServerStatus(int id)
    {
        // The state is kept in a local because the loop below iterates over a part of it; looping
        // over a temporary's element would leave a dangling reference.
        const Json state = PlayerState();
        for (const Json& m : state["inboxMessages"])
            if (m["id"] == id)
                return m["status"].get<std::string>();
        return "<absent>";
    }
    // The id lists the server received, oldest first.
    std::vector<std::vector<std::string>> SentIdLists()
    {
        // One list is added per request, even when the "ids" argument is missing, so the number of
        // lists equals the number of collect requests.
        std::vector<std::vector<std::string>> lists;
        for (const auto& request : Received("collectInboxMessages")) {
            std::vector<std::string> ids;
            if (const auto* value = request.Root().Argument("ids"))
                for (const auto& id : value->list)
                    ids.push_back(id.text);
            lists.push_back(std::move(ids));
        }
        return lists;
    }

    std::unique_ptr<InboxController> _inbox;
    rx::CompositeDisposable _lifetime;
    int _updates = 0;
};

TEST_F(InboxControllerTest, MessagesAreReadByTypeAsACopy)
{
    // The three messages cover a type given as text, a type given as a number, and no data at all.
    Server().Control("POST", "player", {{"playerId", _playerId},
                                        {"inboxMessages", {{{"name", "gold"}, {"status", "read"}, {"data", {{"type", "challenge"}}}},
                                                           {{"name", "odd"}, {"status", "read"}, {"data", {{"type", 3}}}},
                                                           {{"name", "bare"}, {"status", "read"}}}}});
    Build();
    ASSERT_EQ(_inbox->InboxMessages().size(), 2u + 3u);
    std::vector<Message> challenge = _inbox->GetMessages("challenge");
    ASSERT_EQ(challenge.size(), 1u);
    EXPECT_EQ(challenge[0].Name, "gold");
    EXPECT_TRUE(_inbox->GetMessages("3").empty()) << "the type is read as text only";
    // Collect answers true for a failure, so false here means that the server accepted it.
    ASSERT_FALSE(Wait(_inbox->Collect(challenge)));
    EXPECT_EQ(challenge.size(), 1u) << "the copy stays";
    EXPECT_TRUE(_inbox->GetMessages("challenge").empty());
}

TEST_F(InboxControllerTest, ProcessingHandsTheRewardsOnAndAddsOnlyMessagesNotHeld)
{
    Build();
    // The start-up reply holds the seeded "welcome" (new) and "news" (read).
    const std::vector<int> startUp = HeldIds();
    ASSERT_EQ(startUp.size(), 2u);
    _updates = 0;
    std::vector<int> rewards;
    // Subscribed before processing starts, so that no reward is missed; the filter leaves out
    // rewards from other sources.
    _rewards->ObserveRewards([](const Model::Reward& r) { return r.Source == "inbox"; })
        .Subscribe([&](const Model::Reward& r) { rewards.push_back(r.Id); })
        .AddTo(_lifetime);

    Wait(_inbox->Process());
    // One processing fires one update, even though it added no message here.
    EXPECT_EQ(_updates, 1);
    EXPECT_EQ(HeldIds(), startUp) << "the opened welcome message is held already";
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(_rewards->FindRewardById(rewards[0])->Balance->Ticket, 1);

    Server().Control("POST", "player", {{"playerId", _playerId},
                                        {"inboxMessages", {{{"name", "later"}, {"data", {{"rewards", {{"spin", 2}}}}}}}}});
    _inbox->RequestInbox();
    // RequestInbox gives no task to wait for, so the second update is the sign that it has
    // finished. The one new message takes the held ones from 2 to 3 and the rewards from 1 to 2.
    ASSERT_TRUE(PumpUntil([&] { return _updates == 2; }));
    EXPECT_EQ(HeldIds().size(), 3u);
    EXPECT_EQ(rewards.size(), 2u);

    // A failed processing changes nothing and fires nothing.
    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "processInboxMessages"}, {"count", 5}});
    // Wait accepts a task that completes in any way, so the failure shows only in the unchanged
    // counts below.
    Wait(_inbox->Process());
    EXPECT_EQ(_updates, 2);
    EXPECT_EQ(HeldIds().size(), 3u);
}

TEST_F(InboxControllerTest, MessagesLeaveOnlyWhenTheServersCollectSucceeded)
{
    Build();
    // A copy, because the ids are still needed after the inbox has been emptied.
    const std::vector<Message> all = _inbox->InboxMessages();
    ASSERT_EQ(all.size(), 2u);

    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "collectInboxMessages"}, {"count", 5}});
    EXPECT_TRUE(Wait(_inbox->Collect(all)));
    EXPECT_EQ(_inbox->InboxMessages().size(), 2u) << "kept for the next try";
    Server().Control("POST", "reset", {}); // clears the faults and the logs

    _inbox->CollectInboxMessages(all);
    // Messages leave the inbox only after the server's success, so once it is empty the server's
    // statuses can be read without further waiting.
    ASSERT_TRUE(PumpUntil([&] { return _inbox->InboxMessages().empty(); }));
    EXPECT_EQ(ServerStatus(all[0].Id), "collected");
    EXPECT_EQ(ServerStatus(all[1].Id), "collected");

    // A message no longer held still goes to the server; an empty list sends an empty list.
    EXPECT_FALSE(Wait(_inbox->Collect({all[0]})));
    EXPECT_FALSE(Wait(_inbox->Collect({})));
    const auto sent = SentIdLists();
    // The reset cleared the failed attempts from the log. What remains is the list of both ids,
    // then the first id alone, then the empty list.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[sent.size() - 2], std::vector<std::string>{std::to_string(all[0].Id)});
    EXPECT_TRUE(sent.back().empty());
    EXPECT_EQ(_updates, 0) << "collections fire nothing (the start-up messages fired before anybody listened)";
}

} // namespace
} // namespace Lobby::Logic
