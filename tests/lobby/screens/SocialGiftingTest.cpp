// The gifting list and the gift counter over a logged-in player of the local test server: one
// row per friend the server lists, a press on a row's send button gives the friend a gift on the
// server, and the row walks sending, sent and the countdown to the friend's next gift.

#include "tests/lobby/screens/SocialScreensKit.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"
#include "server/protocol/DownloadManager.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

namespace Model = Lobby::Model::Generated;

using engine::UiTestDriver;
using ButtonState = SocialGiftingScrollItem::ButtonState;
using wnx::test::FramesIn;
using wnx::test::Json;
using wnx::test::PumpUntil;

constexpr std::string_view kBanner = "SceneRoot/Canvas/Gifting/Banner";

class SocialGiftingTest : public test::SocialScreensTest {
protected:
    void OpenGifting()
    {
        Open([&](engine::Transform* canvas) { BuildGifting(canvas); });
        ASSERT_TRUE(PumpUntil([&] { return Received("friendships").size() >= 1u && !Loading(); }));
    }
    bool Loading() const { return !_connectionIdle(); }
    // Every request of the client has been answered.
    std::function<bool()> _connectionIdle = [this] {
        return !_connection->IsRequestRunning() && _connection->QueuedCount() == 0;
    };
    // The rows as "name: sent label", in list order.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (const auto& row : gifting->Rows())
            out.push_back(row->data.playerName->GetText() + ": " + row->data.sentText->GetText());
        return out;
    }
    SocialGiftingScrollItem* Row(std::size_t i) const { return gifting->Rows().at(i).Get(); }
    static void Seconds(double seconds) { engine::Engine::RunFrames(FramesIn(seconds), wnx::test::kFrameTime); }
    int GiftsOnServer(int playerId)
    {
        int count = 0;
        const Json state = PlayerState(playerId);
        for (const Json& reward : state["rewards"])
            if (reward["source"] == "friend_gift") ++count;
        return count;
    }
};

TEST_F(SocialGiftingTest, RowsFollowTheServersFriendsAndTheBannerStaysUpToFiveFriends)
{
    SetFriendGifts(2);
    const int ann = AddFriend("friend-ann", "Ann");
    const int nameless = AddFriend("friend-nameless", "");
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 2u);
    EXPECT_EQ(Row(0)->data.playerName->GetText(), "Ann");
    EXPECT_EQ(Row(1)->data.playerName->GetText(), "Player " + std::to_string(nameless)) << "the default nickname";
    EXPECT_EQ(Row(0)->State(), ButtonState::Send);
    EXPECT_EQ(Row(0)->data.sendText->GetText(), "Send");
    EXPECT_TRUE(UiTestDriver::IsShown(kBanner)) << "few friends: the invite banner shows";
    (void)ann;

    // Five friends keep the banner; a sixth takes it away. Each reload replaces every row.
    for (int i = 0; i < 3; ++i) AddFriend("friend-" + std::to_string(i), "Friend " + std::to_string(i));
    MainEventHandler::AddToEventStream(std::make_shared<GetFriendEvent>());
    ASSERT_TRUE(PumpUntil([&] { return gifting->Rows().size() == 5u; }));
    ASSERT_TRUE(PumpUntil(_connectionIdle));
    EXPECT_EQ(gifting->data.contentRoot->ChildCount(), 5) << "no leftover rows";
    EXPECT_TRUE(UiTestDriver::IsShown(kBanner));
    AddFriend("friend-six", "Six");
    MainEventHandler::AddToEventStream(std::make_shared<GetFriendEvent>());
    ASSERT_TRUE(PumpUntil([&] { return gifting->Rows().size() == 6u; }));
    EXPECT_FALSE(UiTestDriver::IsShown(kBanner));
}

TEST_F(SocialGiftingTest, ASendShowsSendingForThreeSecondsThenSentThenTheCountdownTenSecondsAfterTheAnswer)
{
    SetFriendGifts(2);
    const int ann = AddFriend("friend-ann", "Ann");
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 1u);
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click("SceneRoot/Canvas/Gifting/Content/Row/Send")) << ui.LastFailure();
    EXPECT_EQ(Row(0)->State(), ButtonState::Sending);
    EXPECT_FALSE(Row(0)->data.sendButton->Interactable());
    ASSERT_TRUE(PumpUntil([&] { return GiftsOnServer(ann) == 1; })) << "the friend got the gift";
    ASSERT_TRUE(PumpUntil(_connectionIdle));
    EXPECT_EQ(Row(0)->State(), ButtonState::Sending) << "the minimum of three seconds is not over";
    // The dots cycle on the sending text.
    std::vector<std::string> labels;
    for (int i = 0; i < 4; ++i) {
        Seconds(0.1);
        labels.push_back(Row(0)->data.sentText->GetText());
    }
    EXPECT_NE(labels[0], labels[1]);
    for (const std::string& label : labels) EXPECT_EQ(label.rfind("Sending", 0), 0u) << label;

    Seconds(3.0);
    EXPECT_EQ(Row(0)->State(), ButtonState::Sent);
    EXPECT_EQ(Row(0)->data.sentText->GetText(), "Sent!");
    ASSERT_TRUE(Row(0)->NextGiftTime().has_value()) << "the server's next gift time";
    Seconds(6.0);
    EXPECT_EQ(Row(0)->State(), ButtonState::Sent);
    Seconds(1.5);
    EXPECT_EQ(Row(0)->State(), ButtonState::Timer);
    const std::string countdown = Row(0)->data.sentText->GetText();
    EXPECT_FALSE(countdown.empty());
    EXPECT_NE(countdown, "Sent!") << "the time to the next gift";
    EXPECT_FALSE(Row(0)->data.sendButton->Interactable());
    // The player's own gift was spent on the server.
    EXPECT_TRUE(PumpUntil([&] { return PlayerState()["balance"]["friendGift"] == 1; }));
}

TEST_F(SocialGiftingTest, TheCountdownEndsInSendWhenTheNextGiftTimeIsReached)
{
    SetFriendGifts(1);
    const Json clock = Server().Control("GET", "clock");
    ASSERT_TRUE(clock.contains("now")) << clock.dump();
    const auto now = Model::DateTime::Parse(clock["now"].get<std::string>());
    ASSERT_TRUE(now);
    AddFriend("friend-ann", "Ann", Json{{"nextGiftTime", (*now + std::chrono::seconds(5)).ToString()}});
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 1u);
    EXPECT_EQ(Row(0)->State(), ButtonState::Timer);
    EXPECT_NE(Row(0)->data.sentText->GetText().find("s"), std::string::npos) << Row(0)->data.sentText->GetText();
    _clockMicros += 6'000'000;
    Seconds(1.1);
    EXPECT_EQ(Row(0)->State(), ButtonState::Send);
    EXPECT_TRUE(Row(0)->data.sendButton->Interactable());
}

// With no gifts left the rows open as Waiting, although the friends themselves could receive one.
TEST_F(SocialGiftingTest, TheGiftBalanceCrossingZeroRechecksEveryRow)
{
    SetFriendGifts(0);
    AddFriend("friend-ann", "Ann");
    AddFriend("friend-bob", "Bob");
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 2u);
    EXPECT_EQ(Row(0)->State(), ButtonState::Waiting);
    EXPECT_EQ(Row(1)->State(), ButtonState::Waiting);

    // 0 -> 2 rechecks (Waiting rows become Send); 2 -> 1 rechecks nothing.
    Model::Balance two;
    two.FriendGift = 2;
    // Changes the client's balance directly, without the server. The checks follow with no frame
    // in between, so the list and its rows must react within this call.
    _user->User.Balance.Add(two);
    EXPECT_EQ(gifting->GiftBalance(), 2);
    EXPECT_EQ(Row(0)->State(), ButtonState::Send);
    EXPECT_EQ(Row(1)->State(), ButtonState::Send);
    // Sent is set by hand as a marker. The balance then goes from 2 to 1 without touching zero,
    // and a recheck of the rows would show up as a lost marker.
    Row(1)->ChangeButtonMode(ButtonState::Sent);
    Model::BalanceParams one;
    one.FriendGift = 1;
    _user->User.Balance.ReduceBalance(one);
    EXPECT_EQ(gifting->GiftBalance(), 1);
    EXPECT_EQ(Row(1)->State(), ButtonState::Sent) << "no recheck above zero";
}

TEST_F(SocialGiftingTest, RefusedSendsFollowTheServersReason)
{
    SetFriendGifts(3);
    const int full = AddFriend("friend-full", "Full");
    // The friend already holds the most unopened gifts the server allows.
    Json gifts = Json::array();
    // These five rewards carry the source that GiftsOnServer counts, so the count begins at 5. It
    // must still be 5 at the end, which shows that the refused gift was not stored.
    for (int i = 0; i < 5; ++i) gifts.push_back({{"source", "friend_gift"}, {"type", "gift"}, {"balance", {{"friendGift", 1}}}});
    Server().Control("POST", "player", {{"playerId", full}, {"rewards", gifts}});
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 1u);
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click("SceneRoot/Canvas/Gifting/Content/Row/Send")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !_shown.empty(); })) << "the player is told";
    EXPECT_EQ(_shown.back(), "No gift for Full");
    EXPECT_EQ(Row(0)->State(), ButtonState::Sending) << "the change waits for the minimum";
    Seconds(3.1);
    // The player still had gifts to give, with a balance of 3, so Waiting here comes from the
    // server's reason and not from an empty balance.
    EXPECT_EQ(Row(0)->State(), ButtonState::Waiting);
    EXPECT_EQ(GiftsOnServer(full), 5);
}

TEST_F(SocialGiftingTest, ARefusalWithAMessageSettlesTheRowInsteadOfSendingForEver)
{
    SetFriendGifts(3);
    int gone = 0;
    const std::string goneKey = Server().Login("friend-gone", &gone);
    Server().Control("POST", "player", {{"playerId", gone}, {"nickname", ""}});
    Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", Json::array({gone})}});
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 1u);

    // The friend ends the friendship after the list was loaded.
    engine::net::HttpRequest request;
    request.Method = engine::net::HttpMethod::Post;
    request.Url = Server().Origin() + "/api";
    request.Headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Authorization", goneKey}};
    request.Body = Json{{"query", "mutation { removeFriends(ids: [\"" + std::to_string(_playerId) + "\"]) }"}}.dump();
    const auto reply = Server().Http(std::move(request));
    ASSERT_EQ(reply.Status, 200) << reply.Body;
    ASSERT_TRUE(PlayerState()["friends"].empty()) << PlayerState().dump();

    UiTestDriver ui;
    ASSERT_TRUE(ui.Click("SceneRoot/Canvas/Gifting/Content/Row/Send")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !_shown.empty(); }));
    // The bare id names a friend without a nickname; the server's message follows two spaces.
    EXPECT_EQ(_shown.back(), "No gift for " + std::to_string(gone) + "  player " + std::to_string(gone) + " is not a friend");
    Seconds(3.1);
    EXPECT_EQ(Row(0)->State(), ButtonState::Send) << "no longer animating its sending text";
    EXPECT_TRUE(Row(0)->data.sendButton->Interactable());
}

TEST_F(SocialGiftingTest, AvatarsComeOverHttpOnlyAndASmallPictureIsScaledToTheRowsSquare)
{
    SetFriendGifts(1);
    Server::DownloadManager::instance();
    const int small = AddFriend("friend-small", "Small");
    const int big = AddFriend("friend-big", "Big");
    const int local = AddFriend("friend-local", "Local");
    const int huge = AddFriend("friend-huge", "Huge");
    for (const auto& [id, avatar] : std::vector<std::pair<int, std::string>>{
             {small, Server().Origin() + "/pictures/avatar-size-40x20.png"},
             {big, Server().Origin() + "/pictures/avatar-size-300x200.png"},
             {local, "file:///etc/hostname"},
             {huge, Server().Origin() + "/pictures/avatar-huge.png"}})
        Server().Control("POST", "player", {{"playerId", id}, {"avatar", avatar}});
    OpenGifting();
    ASSERT_EQ(gifting->Rows().size(), 4u);
    auto sprite = [&](std::size_t row) { return Row(row)->data.playerAvatar->GetSprite(); };
    ASSERT_TRUE(PumpUntil([&] { return sprite(0) && sprite(1); })) << "both pictures arrived";
    for (std::size_t row : {0u, 1u}) {
        EXPECT_EQ(sprite(row)->GetRect().width, 100.f);
        EXPECT_EQ(sprite(row)->GetRect().height, 100.f);
        EXPECT_GE(sprite(row)->GetTexture()->Width(), 100) << "the square lies inside the picture";
        EXPECT_GE(sprite(row)->GetTexture()->Height(), 100);
    }
    EXPECT_EQ(sprite(2), nullptr) << "no local file is read";
    wnx::test::PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(sprite(3), nullptr) << "a picture claiming too many pixels is not decoded";
    EXPECT_EQ(Server::DownloadManager::instance()->DownloadCount(), 3u);
}

TEST_F(SocialGiftingTest, TheCounterShowsTheGiftsLeftCappedAndCollectsRefills)
{
    SetFriendGifts(150);
    Open([&](engine::Transform* canvas) { BuildGifting(canvas); });
    // Passes in the real balance of 150, which the label caps at 99. The later call with 3 changes
    // the label and not the balance, so the refill is measured from 150.
    counter->UpdateCounter(_user->User.Balance.FriendGift().Value());
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/GiftCounter/Count"), "99");
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/GiftCounter/Label"), "Gifts");
    counter->UpdateCounter(3);
    EXPECT_EQ(UiTestDriver::LabelText("SceneRoot/Canvas/GiftCounter/Count"), "3");

    // A refill arrives as a timer reward: the counter collects it at once into the balance.
    const int before = _user->User.Balance.FriendGift().Value();
    Server().Control("POST", "reward", {{"playerId", _playerId}, {"source", "free_timer"}, {"type", "timer"},
                                        {"sourceData", {{"type", "friend_gift"}}}, {"balance", {{"friendGift", 2}}}});
    ASSERT_TRUE(PumpUntil([&] { return _user->User.Balance.FriendGift().Value() == before + 2; }));
    // The client's balance can rise before the server has marked the reward, so this is a separate
    // wait. It stays false while no such reward is listed, and passes once its status is no longer
    // "new".
    ASSERT_TRUE(PumpUntil([&] {
        const Json state = PlayerState();
        for (const Json& reward : state["rewards"])
            if (reward["source"] == "free_timer") return reward["status"] != "new";
        return false;
    })) << "collected on the server";
}

} // namespace
} // namespace Lobby::Screens
