#include "lobby/logic/RewardController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"
#include "ui/LoadingManager.h"
#include "ui/MessageBoxEvents.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include "tests/lobby/logic/RewardTestSupport.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;
using wnx::test::PumpUntil;
using Reward = RewardController::Reward;
using Source = RewardController::RewardSource;
using SourceType = RewardController::RewardSourceType;
using namespace std::chrono_literals;

// The source data is passed as JSON text and parsed here. Balance is optional, so it is given a
// value before its ticket count is set.
Reward MakeReward(int id, std::string source, std::string sourceData = "{}", int ticket = 1)
{
    Reward reward;
    reward.Id = id;
    reward.Source = std::move(source);
    reward.SourceData = Model::JsonValue(Model::JsonTree::parse(sourceData));
    reward.Balance = Model::Balance();
    reward.Balance->Ticket = ticket;
    reward.Type = "balance";
    return reward;
}

TEST(RewardControllerData, SourceDataReadsTextsAndNumbersAndAnythingElseIsEmpty)
{
    const Reward reward = MakeReward(1, "manual",
                                     R"({"text": "abc", "number": 7, "numeric": "12", "big": 9999999999,
                                         "float": 2.5, "whole": 3.0, "list": [1], "null": null, "negative": -4})");
    // Each key is read both as a text and as an int. 9999999999 does not fit an int and gives 0,
    // but its text is kept. 3.0 gives the int 3 but no text, while 2.5 gives neither. The text
    // "12" also reads as the number 12. An empty text column stands for nullopt, so no value is
    // told apart from an empty one.
    const struct {
        const char* key;
        std::optional<std::string> text;
        int number;
    } cases[] = {
        {"text", "abc", 0},   {"number", "7", 7},   {"numeric", "12", 12},   {"big", "9999999999", 0},
        {"float", {}, 0},     {"whole", {}, 3},     {"list", {}, 0},         {"null", {}, 0},
        {"negative", "-4", -4}, {"absent", {}, 0},  {"", {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RewardController::GetSourceData<std::optional<std::string>>(c.key, &reward), c.text) << c.key;
        EXPECT_EQ(RewardController::GetSourceData<int>(c.key, &reward), c.number) << c.key;
    }
    // A null reward, a reward without data and data that is no JSON object all read as empty.
    // Callers can therefore pass on a finder's result without testing it first.
    EXPECT_EQ(RewardController::GetSourceData<int>("number", nullptr), 0);
    Reward noData = reward;
    noData.SourceData.reset();
    EXPECT_EQ(RewardController::GetSourceData<int>("number", &noData), 0);
    Reward notAnObject = reward;
    notAnObject.SourceData = Model::JsonValue(Model::JsonTree::parse("[1, 2]"));
    EXPECT_FALSE(RewardController::GetSourceData<std::optional<std::string>>("text", &notAnObject));

    EXPECT_EQ(RewardController::RewardSourceByChallenge("daily"), "daily_gold");
    EXPECT_EQ(RewardController::Name(Source::referral_link_received), "referral_link_received");
    EXPECT_EQ(RewardController::Name(SourceType::friend_gift), "friend_gift");
}

TEST(RewardControllerData, TheFriendIdIsTheFirstPositiveKeyInOrderElseTheAdmin)
{
    // The order of keys is fixed by the controller, not by the data. In the fourth row friendGift
    // is -1 and is passed over, fromUserId gives 6, and adminId is not reached. A value of zero or
    // below does not count as a friend, and a number written as text does. With no friend found,
    // adminId is returned as it stands, even -2, but only a positive one sets the admin flag.
    const struct {
        const char* data;
        int id;
        bool admin;
    } cases[] = {
        {R"({"referral_link": 3, "fromUserId": 9})", 3, false},
        {R"({"referralLink": "4", "friendGift": 8})", 4, false},
        {R"({"referral_link_received": 0, "referralLinkReceived": 5})", 5, false},
        {R"({"friendGift": -1, "fromUserId": 6, "adminId": 7})", 6, false},
        {R"({"adminId": 7})", 7, true},
        {R"({"adminId": -2})", -2, false},
        {R"({})", 0, false},
    };
    for (const auto& c : cases) {
        // Starts as true, so the rows that expect false prove that GetFriendId writes the flag in
        // every case.
        bool admin = true;
        EXPECT_EQ(RewardController::GetFriendId(MakeReward(1, "manual", c.data), admin), c.id) << c.data;
        EXPECT_EQ(admin, c.admin) << c.data;
    }
}

TEST(RewardControllerData, AnAggregateSumsCountersAndKeepsFriendsButNotAdmins)
{
    RewardController::AggregateReward aggregate;
    Reward first = MakeReward(11, "referral_link_received", R"({"referralLinkReceived": 5})", 1);
    first.Balance->Spin = 2;
    aggregate.Add(first);
    aggregate.Add(MakeReward(12, "referral_link_received", R"({"adminId": 7})", 2));
    Reward noData = MakeReward(13, "referral_link_received", "{}", 0);
    // Without source data the reward still counts and its id is kept; it only names no friend.
    noData.SourceData.reset();
    aggregate.Add(noData);
    EXPECT_EQ(aggregate.rewardCount(), 3);
    EXPECT_EQ(aggregate.Ids, (std::vector<int>{11, 12, 13}));
    // Player 5 comes from the first reward. The 7 of the second is an admin id and is left out.
    EXPECT_EQ(aggregate.FriendIds, std::vector<int>{5});
    // Tickets add up as 1 + 2 + 0 = 3, and the 2 spins come from the first reward alone.
    EXPECT_EQ(aggregate.Balance.dictionaryBalance, (std::map<std::string, int, std::less<>>{{"spin", 2}, {"ticket", 3}}));
    // Starting from none, a reward with a value makes them none.
    EXPECT_FALSE(aggregate.Source);
    EXPECT_FALSE(aggregate.Type);
}

// The popups the reward controller posts are caught on the bus.
class RewardControllerTest : public test::RewardControllerFixture {
protected:
    void SetUp() override
    {
        RewardControllerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Subscribed before Build, because the controller posts popups for the rewards it starts
        // with as well.
        MainEventHandler::EventStream<RewardInboxMessageEvent>()
            .Subscribe([this](const std::shared_ptr<RewardInboxMessageEvent>& e) { _popups.push_back(e); })
            .AddTo(_lifetime);
        MainEventHandler::EventStream<GetFriendEvent>()
            .Subscribe([this](const std::shared_ptr<GetFriendEvent>&) { ++_friendReloads; })
            .AddTo(_lifetime);
    }
    void TearDown() override
    {
        // The handlers write to members of this fixture, so they are cut off first. The game flow
        // goes last, since the rewards of the base fixture were built with a plain pointer to it.
        _lifetime.Dispose();
        RewardControllerFixture::TearDown();
        _flow.reset();
    }
    // Without a list, the controller starts with the rewards the server holds for the player, so a
    // test that seeds the server has to do so before this call.
    void Build(MinigameCommons::GameFlowController* flow = nullptr, std::optional<std::vector<Reward>> rewards = {})
    {
        ASSERT_TRUE(BuildRewards(flow, std::move(rewards)));
    }
    // A game flow whose scenes are empty, showing the lobby once its first load has ended.
    void BuildGameFlow()
    {
        // The scenes have to be known by name before the loader is asked for one of them.
        for (const char* scene : {"EmptyScene", "MainScene", "TrayGame"})
            engine::SceneManager::RegisterScene(scene, [](engine::Scene&) {});
        // One event system for the whole run, as the first scene makes it.
        engine::Object::DontDestroyOnLoad(engine::UiFactory::CreateEventSystem()->GetGameObject());
        _flow = std::make_unique<MinigameCommons::GameFlowController>();
        // As the start-up does: the loader tells the game flow when its view has hidden.
        _flow->GetLoadingManager()->Init(_flow.get(), _flow->GetSoundManager(), _flow->AnalyticsAggregator().get());
        // Last, because the rewards take their readiness and the current scene from the game flow.
        Build(_flow.get());
    }
    void Load(const char* scene)
    {
        auto load = _flow->GetLoadingManager()->LoadScene(scene, {});
        ASSERT_TRUE(PumpUntil([&] { return load.IsCompleted(); }, 20s)) << scene;
        ASSERT_EQ(_flow->CurrentSceneName().Value(), scene);
    }

    // Clears the faults (and the server's logs).
    void ClearFaults() { Server().Control("POST", "reset", {}); }
    // Adds a reward on the server and returns the id it was given. The push to the client arrives
    // later, so a test waits for Held before it relies on the reward being listed.
    int Grant(const std::string& source, Json sourceData = Json::object(), int ticket = 1)
    {
        const Json answer = Server().Control(
            "POST", "reward", {{"playerId", _playerId}, {"source", source}, {"balance", {{"ticket", ticket}}}, {"sourceData", sourceData}});
        return answer["reward"]["id"].get<int>();
    }
    // The ids of the rewards added from now on (the replay of those held is left out).
    const std::vector<int>& ObserveAdditions()
    {
        // The held rewards are replayed during Subscribe itself, so clearing the list straight
        // afterwards drops the replay and nothing else.
        _rewards->ObserveRewards([](const Reward&) { return true; })
            .Subscribe([this](const Reward& r) { _added.push_back(r.Id); })
            .AddTo(_lifetime);
        _added.clear();
        // The reference is to a member that goes on growing, so callers bind it as a reference and
        // read it later.
        return _added;
    }
    bool Held(int id) const { return _rewards->FindRewardById(id) != nullptr; }
    // Reads the player's state anew on every call, so it can be polled inside PumpUntil. An id the
    // server does not list gives an empty Json.
    Json ServerReward(int id)
    {
        const Json state = PlayerState();
        for (const Json& reward : state["rewards"])
            if (reward["id"] == id)
                return reward;
        return Json();
    }
    int Ticket() const { return _user->User.Balance.Ticket().Value(); }
    int ServerTicket() { return PlayerState()["balance"]["ticket"].get<int>(); }
    // True means that the reward is still owed and listed again. False means that there is nothing
    // left to collect: the server took it, or the id was not held. A failed or unfinished task
    // also gives false, so the tests check the list or the server as well.
    bool Collect(int id, bool apply = true)
    {
        auto task = _rewards->Collect(id, apply);
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }, 30s));
        return task.IsCompletedSuccessfully() && task.Result();
    }
    // One reward can have several popups, as a friend's gift does; they are returned in the order
    // they were posted.
    std::vector<std::shared_ptr<RewardInboxMessageEvent>> PopupsOf(int rewardId) const
    {
        std::vector<std::shared_ptr<RewardInboxMessageEvent>> found;
        for (const auto& popup : _popups)
            if (popup->reward && popup->reward->Id == rewardId)
                found.push_back(popup);
        return found;
    }
    // Counts the recorded analytics events of this name; each event is a pair of its name and its
    // parameters.
    long Sent(std::string_view name) const
    {
        return std::count_if(_events.begin(), _events.end(), [&](const auto& e) { return e.first == name; });
    }
    // The expected texts go through the same lookup and formatting as the popups, so the tests
    // compare which text is chosen and not its wording.
    static std::string T(std::string_view key) { return TextProvider::Translate(key); }
    static std::string F(std::string_view key, std::initializer_list<FormatArg> values = {})
    {
        return StringHelper::Format(T(key), FormatArgs(values.begin(), values.size()));
    }

    std::vector<std::shared_ptr<RewardInboxMessageEvent>> _popups;
    std::vector<int> _added;
    int _friendReloads = 0;
    rx::CompositeDisposable _lifetime;
    std::unique_ptr<MinigameCommons::GameFlowController> _flow;
};

TEST_F(RewardControllerTest, FindersReadTheListInOrderAndIdZeroMatchesNothing)
{
    // Three rewards share the source free_timer and differ only in their type, so the timer
    // finders have to look into the source data.
    Build(nullptr, std::vector<Reward>{MakeReward(0, "manual"), MakeReward(5, "free_timer", R"({"type": "friend_gift"})"),
                                       MakeReward(6, "free_timer", R"({"type": "ticket"})"),
                                       MakeReward(7, "free_timer", R"({"type": ""})"), MakeReward(8, "shop_item")});
    // A reward with id 0 is in the list and is still not found: 0 stands for no id.
    EXPECT_EQ(_rewards->FindRewardById(0), nullptr);
    ASSERT_TRUE(_rewards->FindRewardById(6));
    // Rewards 5, 6 and 7 all match, and the first in list order is returned.
    EXPECT_EQ(_rewards->FindRewardBySource(Source::free_timer)->Id, 5);
    EXPECT_EQ(_rewards->FindRewardBySource(Source::shop_item)->Id, 8);
    EXPECT_EQ(_rewards->FindRewardBySource(Source::ftue), nullptr);
    EXPECT_EQ(_rewards->FindTimerRewardBySource(SourceType::ticket)->Id, 6);
    EXPECT_EQ(_rewards->FindTimerRewardsBySource(SourceType::friend_gift).size(), 1u);
    // The first reward is a manual one, so its source alone rules it out. Below, the source fits
    // but the empty type matches nothing.
    EXPECT_FALSE(RewardController::IsTimerReward((*_rewards->Rewards().begin()), SourceType::ticket));
    EXPECT_FALSE(RewardController::IsTimerReward(MakeReward(7, "free_timer", R"({"type": ""})"), SourceType::ticket));

    ASSERT_FALSE(Collect(6, false));
    // Of the timer rewards, 5 is a friend gift and 7 has an empty type, so no ticket is left after
    // 6.
    EXPECT_EQ(_rewards->FindTimerRewardBySource(SourceType::ticket), nullptr) << "only friend-gift timer rewards left";
}

TEST_F(RewardControllerTest, ObserversGetTheHeldRewardsFirstThenLaterAdditionsAndMayCollectDuringTheReplay)
{
    // Seeded before Build, so the three are part of the first list and reach the observers through
    // the replay, not through a push.
    Server().Control("POST", "player", {{"rewards", {{{"source", "ftue"}, {"balance", {{"ticket", 1}}}},
                                                     {{"source", "ftue"}, {"balance", {{"ticket", 1}}}},
                                                     {{"source", "ftue"}, {"balance", {{"ticket", 1}}}}}}});
    Build();
    ASSERT_EQ(_rewards->Rewards().Count(), 2 + 3) << "the seeded rewards come after the player's own";
    const auto isFtue = [](const Reward& r) { return r.Source == "ftue"; };
    std::vector<int> seen;
    std::vector<int> collecting;
    rx::CompositeDisposable lifetime;
    // This observer only watches, while the next one collects from inside its handler. Comparing
    // the two shows whether removing entries disturbs the replay.
    _rewards->ObserveRewards(isFtue).Subscribe([&](const Reward& r) { seen.push_back(r.Id); }).AddTo(lifetime);
    _rewards->ObserveRewards(isFtue)
        .Subscribe([&](const Reward& r) {
            collecting.push_back(r.Id);
            // Collecting takes the reward out of the list at once, while the replay is still
            // running. A replay that walked the live list would skip entries here.
            _rewards->CollectNoAwait(r.Id, true);
        })
        .AddTo(lifetime);
    // Copied, as seen grows again with the later grant.
    const std::vector<int> held = seen;
    ASSERT_EQ(held.size(), 3u);
    EXPECT_TRUE(std::is_sorted(held.begin(), held.end())) << "in list order";
    EXPECT_EQ(collecting, held) << "every matching reward once, though each is removed as it is delivered";
    // Holds without a single frame having passed, so the removal does not wait for the server's
    // answer.
    EXPECT_EQ(_rewards->Rewards().Count(), 2);

    const int later = Grant("ftue");
    Grant("shop_item");
    // Only the ftue reward passes the filter; the shop_item granted after it must not be counted.
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen.back(), later);
    // The 5 starting tickets and one from each of the four ftue rewards make 9. The shop_item is
    // never collected, so its ticket stays out of both balances.
    ASSERT_TRUE(PumpUntil([&] { return ServerTicket() == 5 + 4 && Ticket() == 5 + 4; }));
    EXPECT_EQ(collecting.size(), 4u);
}

TEST_F(RewardControllerTest, APushedRewardIsTakenInAtOnceWithoutAGameFlowAndTheSameIdReplacesSilently)
{
    Build();
    const std::vector<int>& added = ObserveAdditions();
    const int id = Grant("ads_roulette", {{"id", 1}});
    ASSERT_TRUE(PumpUntil([&] { return Held(id); }));
    // Carries the id already held but other data, so the entry has to be exchanged and not added.
    const Json replaced = {{"id", id},          {"source", "ads_roulette"}, {"sourceData", {{"id", 2}}},
                           {"status", "new"},   {"type", "roulette"},       {"balance", {{"spin", 3}}}};
    Server().Control("POST", "push",
                     {{"playerId", _playerId}, {"field", "newReward"}, {"event", {{"reward", replaced}}}});
    // Held is true before the push arrives, so the test waits for the new data instead, where the
    // id within sourceData turns from 1 to 2.
    ASSERT_TRUE(PumpUntil([&] { return RewardController::GetSourceData<int>("id", _rewards->FindRewardById(id)) == 2; }));
    EXPECT_EQ(added, std::vector<int>{id}) << "a replacement is no addition";
    // The player's own two and this one: the replacement made no second entry.
    EXPECT_EQ(_rewards->Rewards().Count(), 3);
    // An event without a reward is ignored and the feed serves on.
    Server().Control("POST", "push", {{"playerId", _playerId}, {"field", "newReward"}, {"event", {{"data", {{"x", 1}}}}}});
    // Proves that the event without a reward did not end the subscription.
    const int next = Grant("shop_item");
    ASSERT_TRUE(PumpUntil([&] { return Held(next); }));
}

TEST_F(RewardControllerTest, CollectingCreditsTheBalanceOnlyWhenAskedAndAnIdNotHeldCallsNoServer)
{
    Build();
    // Both ids are read before collecting, because the positions shift once the first reward is
    // gone.
    const int manual = _rewards->Rewards()[0].Id;
    const int inbox = _rewards->Rewards()[1].Id;
    ASSERT_EQ(Ticket(), 5);
    EXPECT_FALSE(Collect(manual, true));
    // The first reward is worth 2 tickets: 5 + 2 = 7.
    EXPECT_EQ(Ticket(), 7);
    EXPECT_EQ(ServerReward(manual)["status"], "collected");
    ASSERT_EQ(Sent("reward_collected"), 1);
    const auto& params = std::find_if(_events.begin(), _events.end(), [](auto& e) { return e.first == "reward_collected"; })->second;
    EXPECT_EQ(params.at("reward_type"), "balance");
    // The count is sent as JSON text, so the test searches for the ticket entry and leaves other
    // counters open.
    EXPECT_NE(params.at("reward_count").find("\"ticket\":2"), std::string::npos) << params.at("reward_count");

    const int spins = _user->User.Balance.Spin().Value();
    EXPECT_FALSE(Collect(inbox, false));
    EXPECT_EQ(_user->User.Balance.Spin().Value(), spins) << "not applied";
    // Still 1: a collect that does not credit the balance reports no event either, though the
    // server marks the reward as collected.
    EXPECT_EQ(Sent("reward_collected"), 1);
    EXPECT_EQ(ServerReward(inbox)["status"], "collected");

    // Counted beforehand, so that equality shows that neither the id already collected nor id 0
    // led to a request.
    const std::size_t requests = Received("collectReward").size();
    EXPECT_FALSE(Collect(manual, true)) << "already collected";
    EXPECT_FALSE(Collect(0, true));
    EXPECT_EQ(Received("collectReward").size(), requests);
    EXPECT_EQ(Ticket(), 7);
}

// The socket delivers a reward again (an event confirmed too late) after the player collected it:
// listing it again would offer a prize the server no longer holds.
TEST_F(RewardControllerTest, ARewardDeliveredAgainAfterItsCollectIsNotListedAgain)
{
    Build();
    const int id = _rewards->Rewards()[0].Id;
    const Json reward = ServerReward(id);
    ASSERT_FALSE(reward.is_null());
    EXPECT_FALSE(Collect(id, true));
    ASSERT_FALSE(Held(id));
    const int tickets = Ticket();
    Server().Control("POST", "push", {{"playerId", _playerId}, {"field", "newReward"}, {"event", {{"reward", reward}}}});
    // Pushed after it, so heard after it.
    const int next = Grant("shop_item");
    ASSERT_TRUE(PumpUntil([&] { return Held(next); }));
    EXPECT_FALSE(Held(id));
    EXPECT_EQ(Ticket(), tickets);
}

TEST_F(RewardControllerTest, ACollectTheServerFailsLeavesTheRewardListedAndTheBalanceUnchanged)
{
    Build();
    const int id = _rewards->Rewards()[0].Id;
    const int other = _rewards->Rewards()[1].Id;
    const std::vector<int>& added = ObserveAdditions();

    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "collectReward"}, {"count", 3}});
    // True, because the server's status is still "new" and the reward can be collected later.
    EXPECT_TRUE(Collect(id, true));
    EXPECT_TRUE(Held(id));
    // The reward left the list when collecting began. It returns to index 0 and is not appended at
    // the end.
    EXPECT_EQ(_rewards->Rewards()[0].Id, id) << "back in its place";
    EXPECT_EQ(Ticket(), 5);
    EXPECT_EQ(ServerReward(id)["status"], "new");
    // A reward that comes back is announced as an addition, unlike one replaced under the same id.
    EXPECT_EQ(added, std::vector<int>{id}) << "observers hear it is back, so its popup can offer it again";

    // The server collects but its answer is lost: asking what it holds settles it as collected.
    ClearFaults();
    // With execute set, the server carries out the collect and still answers with errors, so the
    // answer alone would suggest that the reward is owed.
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"match", "collectReward"}, {"execute", true}});
    EXPECT_FALSE(Collect(other, false));
    EXPECT_FALSE(Held(other));
    EXPECT_EQ(ServerReward(other)["status"], "collected");

    // Neither the collect nor the check gets through: listed again, as it may still be owed.
    Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 10}});
    EXPECT_TRUE(Collect(id, true));
    EXPECT_TRUE(Held(id));
    EXPECT_EQ(Ticket(), 5);
    ClearFaults();
    EXPECT_FALSE(Collect(id, true));
    // The two failed attempts on this reward left no credit behind, so the one that succeeds gives
    // 5 + 2 on both sides.
    EXPECT_EQ(Ticket(), 7);
    EXPECT_EQ(ServerTicket(), 7);
}

TEST_F(RewardControllerTest, APushedRewardWaitsForTheLobbySceneThenShowsItsBox)
{
    BuildGameFlow();
    ASSERT_FALSE(_flow->Ready().Value());
    const int early = Grant("manual");
    // The push has been sent but must not be taken in yet; the fixed wait leaves it time to
    // arrive.
    wnx::test::PumpFor(300ms);
    EXPECT_FALSE(Held(early)) << "no pushes before the game flow is ready";
    EXPECT_TRUE(_popups.empty()) << "no popups either";

    Load("MainScene");
    ASSERT_TRUE(PumpUntil([&] { return _flow->Ready().Value(); }));
    ASSERT_TRUE(PumpUntil([&] { return Held(early); })) << "an event not confirmed comes again";
    Load("TrayGame");
    const int during = Grant("manual");
    // Both are granted in the minigame scene. Only the purchase may enter the list there, while
    // the manual reward has to wait for the lobby.
    const int bought = Grant("shop_item", {{"id", 1}});
    EXPECT_TRUE(PumpUntil([&] { return Held(bought); })) << "a purchase's claim is taken in where it was bought";
    // Longer than the second or so in which the lobby takes in a waiting push, so a short delay
    // cannot pass for holding it back.
    wnx::test::PumpFor(1500ms);
    EXPECT_FALSE(Held(during)) << "not while a minigame runs";

    Load("MainScene");
    ASSERT_TRUE(PumpUntil([&] { return Held(during); }, 3s)) << "within about a second of the lobby";
    ASSERT_TRUE(PumpUntil([&] { return PopupsOf(during).size() == 1; }));
    const auto popup = PopupsOf(during).front();
    EXPECT_EQ(popup->text, F("Reward_Popup_Message"));

    // The boxes are shown one at a time; the player confirms each and collects its reward.
    constexpr const char* kReward = "MessageBoxManager/RewardPopup/Window";
    // Other rewards may have a box in the queue ahead of these two, so the loop confirms whatever
    // is shown until both are collected. The limit of eight keeps it from running on.
    for (int shown = 0; shown < 8 && (Held(during) || Held(early)); ++shown) {
        ASSERT_TRUE(PumpUntil([&] { return engine::UiTestDriver::IsShown(kReward); }, 15s));
        wnx::test::PumpFor(500ms);
        engine::UiTestDriver driver;
        ASSERT_TRUE(driver.Click(std::string(kReward) + "/OkButton"));
        // The result is not checked, because the next box can open under the same path and the
        // window then never seems to hide.
        PumpUntil([&] { return !engine::UiTestDriver::IsShown(kReward); }, 5s);
    }
    // Asks the server, since the reward leaves the client's list before the collect has been
    // answered.
    ASSERT_TRUE(PumpUntil([&] { return ServerReward(during)["status"] == "collected"; }));
    EXPECT_FALSE(Held(during));
    EXPECT_EQ(PopupsOf(during).size(), 1u);
}

TEST_F(RewardControllerTest, PopupsNameTheAdminTheFriendOrNobodyBySource)
{
    const int friendId = OtherPlayer("reward-popup-friend");
    // The friendship and the nickname are stored before Build, so the controller can already name
    // the friend in its popups.
    Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", {friendId}}});
    Server().Control("POST", "player", {{"playerId", friendId}, {"nickname", "Robin"}});
    Build();
    const int admin = _rewards->Rewards()[0].Id; // the start-up "manual" reward names adminId 1
    ASSERT_TRUE(PumpUntil([&] { return PopupsOf(admin).size() == 1; }));
    EXPECT_EQ(PopupsOf(admin)[0]->text, F("Reward_Popup_Message_From", {T("AdminName")}));
    EXPECT_EQ(PopupsOf(admin)[0]->bottom_text, T("Reward_Popup_Collect_Message"));
    EXPECT_EQ(PopupsOf(admin)[0]->buttonLabels, std::vector<std::string>{T("Button_Reward_Popup_Collect")});

    // The text depends on the source as well as on the data. smart_link carries a friend's id and
    // still names nobody, and manual does so only because its data is empty. The id 999999 belongs
    // to no friend, so the name falls back to what GetNickname makes of an empty nickname.
    const struct {
        const char* source;
        Json sourceData;
        std::string text;
    } cases[] = {
        {"smart_link", {{"fromUserId", friendId}}, F("Reward_Popup_Message_Smart_Link")},
        {"friend_gift_received", {{"fromUserId", friendId}}, F("Reward_Popup_Message_Friend_Gift_Received", {"Robin"})},
        {"referral_link", {{"referralLink", friendId}}, F("Reward_Popup_Message_Invite_Accepted", {"Robin"})},
        {"manual", Json::object(), F("Reward_Popup_Message")},
        {"manual", {{"fromUserId", 999999}}, F("Reward_Popup_Message_From", {TextProvider::GetNickname("", 999999)})},
    };
    for (const auto& c : cases) {
        const int id = Grant(c.source, c.sourceData);
        // Each popup is awaited before the next grant, so a wrong text can be traced to its
        // source.
        ASSERT_TRUE(PumpUntil([&] { return PopupsOf(id).size() == 1; })) << c.source;
        EXPECT_EQ(PopupsOf(id)[0]->text, c.text) << c.source;
    }
    // Of all the cases only referral_link reloads the friends, so the count is 1 and not 5.
    EXPECT_EQ(_friendReloads, 1) << "the accepted invite reloads the friends";
    const std::size_t before = _popups.size();
    // The grant sits in the capture, so it runs once when the lambda is made. In the body it would
    // grant another reward on every poll.
    for (const char* quiet : {"ftue", "shop_item", "free_timer", "inbox", "daily_gold"})
        ASSERT_TRUE(PumpUntil([&, id = Grant(quiet)] { return Held(id); })) << quiet;
    wnx::test::PumpFor(200ms);
    EXPECT_EQ(_popups.size(), before) << "the other sources raise no popup here";

    // Confirming a popup collects its reward, once.
    const int id = PopupsOf(admin)[0]->reward->Id;
    // Pressed twice on purpose: the first call takes the reward out of the list, so the second
    // finds nothing to collect.
    PopupsOf(admin)[0]->onComplete.front()();
    PopupsOf(admin)[0]->onComplete.front()();
    ASSERT_TRUE(PumpUntil([&] { return ServerReward(id)["status"] == "collected" && Ticket() == 5 + 2; }));
    wnx::test::PumpFor(200ms);
    // 5 + 2, as the rewards granted above are still uncollected and their tickets are not in the
    // balance.
    EXPECT_EQ(Ticket(), 5 + 2) << "added once";
}

TEST_F(RewardControllerTest, AFriendsGiftShowsTheGiftBoxFirstAndItsRewardBoxCollectsIt)
{
    const int friendId = OtherPlayer("reward-gift-friend");
    Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", {friendId}}});
    Server().Control("POST", "player", {{"playerId", friendId}, {"nickname", "Kim"}});
    Build();
    const int gift = Grant("friend_gift", {{"fromUserId", friendId}, {"friendGift", friendId}});
    ASSERT_TRUE(PumpUntil([&] { return PopupsOf(gift).size() == 1; }));
    // The gift box is a kind of RewardInboxMessageEvent, so it arrives on the same stream and the
    // cast tells it from the plain reward box.
    auto giftBox = std::dynamic_pointer_cast<SocialGiftMessageEvent>(PopupsOf(gift)[0]);
    ASSERT_TRUE(giftBox) << "only the gift box is posted";
    EXPECT_EQ(giftBox->bottom_text, F("Reward_Popup_Message_SocialGift_Bottom", {"Kim"}));
    EXPECT_EQ(giftBox->buttonLabels, std::vector<std::string>{T("Button_Reward_Popup_Collect_SocialGift")});

    giftBox->onComplete.front()();
    // Checked without pumping: confirming the gift box posts the reward box within the same call.
    ASSERT_EQ(PopupsOf(gift).size(), 2u);
    const auto rewardBox = PopupsOf(gift)[1];
    EXPECT_FALSE(std::dynamic_pointer_cast<SocialGiftMessageEvent>(rewardBox));
    EXPECT_TRUE(rewardBox->forceShow);
    // Opening the gift box alone reports nothing. The event belongs to the confirmation of the
    // reward box, which also collects.
    EXPECT_EQ(Sent("gift_opened"), 0);
    rewardBox->onComplete.front()();
    ASSERT_TRUE(PumpUntil([&] { return ServerReward(gift)["status"] == "collected"; }));
    ASSERT_EQ(Sent("gift_opened"), 1);
    const auto& params = std::find_if(_events.begin(), _events.end(), [](auto& e) { return e.first == "gift_opened"; })->second;
    EXPECT_EQ(params.at("sender_id"), std::to_string(friendId));
    EXPECT_EQ(params.at("opened_count"), "0");
}

TEST_F(RewardControllerTest, ThreeInvitesShowOneAggregateOfThreeWhoseButtonCollectsAll)
{
    const int friendId = OtherPlayer("reward-invite-friend");
    Server().Control("POST", "player", {{"playerId", _playerId}, {"friends", {friendId}}});
    Server().Control("POST", "player", {{"playerId", friendId}, {"nickname", "Ash"}});
    Build();
    std::vector<int> ids;
    ids.push_back(Grant("referral_link_received", {{"referralLinkReceived", friendId}}));
    // Invite popups are told apart by their aggregate. Each new invite posts another box covering
    // all invites still held, so the number of boxes grows with every grant.
    const auto invitePopups = [&] {
        std::vector<std::shared_ptr<RewardInboxMessageEvent>> found;
        for (const auto& p : _popups)
            if (p->aggregateReward.has_value())
                found.push_back(p);
        return found;
    };
    ASSERT_TRUE(PumpUntil([&] { return invitePopups().size() == 1; }));
    EXPECT_EQ(invitePopups()[0]->text, F("Reward_Popup_Message_Invite_Single", {"Ash"}));
    ids.push_back(Grant("referral_link_received", {{"referralLinkReceived", friendId}}));
    ids.push_back(Grant("referral_link_received", Json::object()));
    ASSERT_TRUE(PumpUntil([&] { return invitePopups().size() == 3; }));
    const auto last = invitePopups()[2];
    EXPECT_EQ(last->text, F("Reward_Popup_Message_Invite_Multiple", {"3"}));
    EXPECT_EQ(last->bottom_text, T("Reward_Popup_Collect_Message_Invite"));
    // The aggregate travels inside a std::any, and the cast throws if another type is stored. The
    // reference stays valid as long as last keeps the event alive.
    const auto& aggregate = std::any_cast<const RewardController::AggregateReward&>(last->aggregateReward);
    EXPECT_EQ(aggregate.Ids, ids);
    // The same friend is listed twice: ids are kept per reward and not made unique. The third
    // invite names nobody and adds no entry.
    EXPECT_EQ(aggregate.FriendIds, (std::vector<int>{friendId, friendId}));
    EXPECT_EQ(aggregate.Balance.dictionaryBalance.at("ticket"), 3);
    // Every invite that arrives reloads the friends, even the one that names nobody.
    EXPECT_EQ(_friendReloads, 3);

    // The newest box covers all three rewards. The oldest covers only the first, which has left
    // the list by the time it is confirmed.
    last->onComplete.front()();
    invitePopups()[0]->onComplete.front()(); // collected already: nothing more
    ASSERT_TRUE(PumpUntil([&] {
        return Ticket() == 5 + 3 &&
               std::all_of(ids.begin(), ids.end(), [&](int id) { return ServerReward(id)["status"] == "collected"; });
    }));
    wnx::test::PumpFor(200ms);
    EXPECT_EQ(Ticket(), 5 + 3) << "added once";
    // One request per reward, so confirming the old box sent none.
    EXPECT_EQ(Received("collectReward").size(), 3u);

    // A single invite naming nobody reads the single text with an empty name.
    const int lone = Grant("referral_link_received");
    // The earlier invites are collected, so this aggregate starts afresh with one reward and takes
    // the single text, not a count of four.
    ASSERT_TRUE(PumpUntil([&] { return invitePopups().size() == 4; }));
    EXPECT_EQ(invitePopups()[3]->text, F("Reward_Popup_Message_Invite_Single", {""}));
    EXPECT_TRUE(Held(lone));
}

// Rewards granted while the socket drops and collects fail, some of them after the server
// collected: at the end each is either collected on the server and gone here, or uncollected
// there and listed here, and the balance here is the server's.
TEST_F(RewardControllerTest, AFaultRunEndsWithEveryRewardCollectedOnceOrStillListed)
{
    Build();
    // Gathers the id of every reward in this test, the two starting ones included, so that the
    // closing checks cover the whole list.
    std::vector<int> granted;
    for (const Reward& r : _rewards->Rewards())
        granted.push_back(r.Id);
    for (int round = 0; round < 4; ++round) {
        const int id = Grant("ftue", Json::object(), round + 1);
        granted.push_back(id);
        ASSERT_TRUE(PumpUntil([&] { return Held(id); })) << round;
        // Dropped between the push and the collect; one more reward is granted while it is down.
        Server().Control("POST", "close-sockets", {{"mode", "drop"}});
        // Its push finds no open socket, so the client can learn of this reward only after
        // connecting again.
        granted.push_back(Grant("ftue", Json::object(), 10));
        // Round 0 fails the collect before it has any effect. Round 1 lets the server collect but
        // answers with errors. Round 2 fails the next eight requests of any kind, so the check
        // after the collect is hit too. Round 3 has no fault beyond the dropped socket.
        switch (round) {
        case 0: Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "collectReward"}}); break;
        case 1: Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"match", "collectReward"}, {"execute", true}}); break;
        case 2: Server().Control("POST", "fail", {{"mode", "http500"}, {"count", 8}}); break;
        default: break;
        }
        // The result is ignored on purpose: either outcome is right as long as the list and the
        // server agree at the end.
        Collect(id, true);
        // Faults that were not used up must not reach into the next round or the closing checks.
        ClearFaults();
    }
    // The rewards pushed while the socket was down come again once it is back.
    ASSERT_TRUE(PumpUntil([&] { return _connection->IsWebsocketConnected(); }, 20s));
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(granted.begin(), granted.end(), [&](int id) {
            // Exactly one of the two must hold. Held and collected would allow a second credit,
            // while neither would mean that the reward is lost to the player.
            return Held(id) != (ServerReward(id)["status"] == "collected");
        });
    }, 20s));
    // Repeats the condition for each id, so a failure names the reward, and also counts copies,
    // which the wait above cannot see.
    for (const int id : granted) {
        const bool collected = ServerReward(id)["status"] == "collected";
        EXPECT_NE(Held(id), collected) << "reward " << id;
        int copies = 0;
        for (const Reward& r : _rewards->Rewards())
            copies += r.Id == id;
        EXPECT_LE(copies, 1) << "reward " << id;
    }
    // The ticket amounts differ between grants, 1 to 4 and 10, so a reward credited twice or left
    // out shows up as a difference.
    EXPECT_EQ(Ticket(), ServerTicket());
    // What is still listed can be collected now.
    for (const int id : granted) {
        if (Held(id)) {
            // No faults are set any more, so each collect has to settle the reward.
            EXPECT_FALSE(Collect(id, true)) << id;
        }
    }
    // Empty only if the client holds no reward beyond the ids gathered above.
    EXPECT_EQ(_rewards->Rewards().Count(), 0);
    EXPECT_EQ(Ticket(), ServerTicket());
}

} // namespace
} // namespace Lobby::Logic
