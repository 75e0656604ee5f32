#include "lobby/logic/SocialSdkManager.h"

#include "engine/platform/SocialSdk.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "server/model/RecordsConfiguration.h"

#include "frame/MainEventHandler.h"
#include "ui/FtueEvent.h"

#include "tests/lobby/logic/LobbyControllersSupport.h"
#include "tests/server/protocol/ProtocolTestSupport.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using engine::platform::SocialSdk;
using Server::test::ArgumentText;
using Server::test::ReceivedRequest;
using wnx::test::Json;
using wnx::test::PumpFor;
using wnx::test::PumpUntil;
using Gen = Lobby::Model::Generated::AuthSystem;

class SocialSdkIdentityTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The time-out is a static shared by the whole process. It is saved here and put back in
        // TearDown, or later tests would run with 0.5 s.
        _savedTimeout = SocialSdkManager::IdentityTimeoutSeconds;
        SocialSdkManager::IdentityTimeoutSeconds = 0.5;
    }
    void TearDown() override
    {
        SocialSdkManager::IdentityTimeoutSeconds = _savedTimeout;
        EngineTest::TearDown();
    }

    // Runs SetSocialSdkIdentity for player 42 and collects every call of its callback for 1 s
    // (twice the time-out).
    std::vector<std::string> Identify()
    {
        std::vector<std::string> calls;
        EXPECT_EQ(SocialSdkManager::SetSocialSdkIdentity(LoginResponse{"key-42", "42"},
                                                         [&](const std::string& user) { calls.push_back(user); }),
                  SocialSdkManager::IdentityRequest::Sent);
        Frames(wnx::test::FramesIn(2 * SocialSdkManager::IdentityTimeoutSeconds));
        wnx::test::PumpFor(std::chrono::milliseconds(1000));
        return calls;
    }

    static std::string StoredId()
    {
        return engine::PlayerPrefs::GetString(SocialSdkManager::SocialSdkIdPreferenceKey, "<none>");
    }

    engine::ScopedPrefsFolder _prefs;
    double _savedTimeout = 0;
};

TEST_F(SocialSdkIdentityTest, WithoutAPlayerIdNothingIsAskedAndTheAnswerSaysWhy)
{
    bool called = false;
    EXPECT_EQ(SocialSdkManager::SetSocialSdkIdentity(std::nullopt, [&](const std::string&) { called = true; }),
              SocialSdkManager::IdentityRequest::NoLogin);
    EXPECT_EQ(
        SocialSdkManager::SetSocialSdkIdentity(LoginResponse{"key", ""}, [&](const std::string&) { called = true; }),
        SocialSdkManager::IdentityRequest::NoPlayerId);
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(SocialSdk::AddCount(), 0);
}

TEST_F(SocialSdkIdentityTest, EveryRoadOfTheSdkCallsBackExactlyOnceWithTheUserItEndsWith)
{
    struct Case {
        const char* what;
        // Without a value the add is left unscripted, so it succeeds or conflicts depending on who
        // holds the identity.
        std::optional<SocialSdk::AddOutcome> add;
        SocialSdk::SwitchOutcome switching;
        bool heldByAnother;
        std::string expectedUser;
        std::string expectedStored;
    };
    const Case cases[] = {
        {"added", std::nullopt, SocialSdk::SwitchOutcome::Switches, false, "sdk-user", "sdk-user"},
        {"conflict, switched to the owner", std::nullopt, SocialSdk::SwitchOutcome::Switches, true, "owner", "owner"},
        {"conflict, the switch fails", std::nullopt, SocialSdk::SwitchOutcome::Fails, true, "sdk-user", "<none>"},
        {"conflict, the switch never answers", std::nullopt, SocialSdk::SwitchOutcome::Silent, true, "sdk-user",
         "<none>"},
        {"the SDK fails", SocialSdk::AddOutcome::Fails, SocialSdk::SwitchOutcome::Switches, false, "sdk-user",
         "<none>"},
        {"the SDK never answers", SocialSdk::AddOutcome::Silent, SocialSdk::SwitchOutcome::Switches, false, "sdk-user",
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        engine::PlayerPrefs::DeleteAll();
        if (c.add) SocialSdk::ScriptAdd(*c.add);
        SocialSdk::ScriptSwitch(c.switching);
        // The provider and the player id are those that Identify sends, but the key differs. The
        // conflict therefore comes from the provider and id, not from an equal token.
        if (c.heldByAnother) SocialSdk::GiveIdentity("owner", {"Orvanta", "42", "old-key"});
        // Comparing with a one-element vector checks the user and the number of calls together: no
        // call and two calls both fail.
        EXPECT_EQ(Identify(), std::vector<std::string>{c.expectedUser});
        EXPECT_EQ(StoredId(), c.expectedStored);
    }
}

TEST_F(SocialSdkIdentityTest, TheGameIdentityCarriesTheProviderThePlayerIdAndTheAccessKey)
{
    Identify();
    const auto identities = SocialSdk::IdentitiesOf("sdk-user");
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].Provider, "Orvanta");
    EXPECT_EQ(identities[0].UserId, "42");
    EXPECT_EQ(identities[0].Token, "key-42");
}

TEST_F(SocialSdkIdentityTest, ABindingsIdentityTakesItsTypeOrTheDefaultTypesName)
{
    struct Case {
        const char* what;
        std::optional<std::string> type;
        std::optional<std::string> externalId;
        std::string expectedProvider; // empty: nothing is added
    };
    // A type in the binding is passed on as it is written, "google_play", while a missing type is
    // replaced by the name of the enum value, "GooglePlay". The external id becomes the user id,
    // and without one there is nothing to register, whether it is absent or empty.
    const Case cases[] = {
        {"typed", std::string("google_play"), std::string("gp-1"), "google_play"},
        {"untyped", std::nullopt, std::string("gp-1"), "GooglePlay"},
        {"no external id", std::string("google_play"), std::nullopt, ""},
        {"empty external id", std::string("google_play"), std::string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        engine::PlayerPrefs::DeleteAll();
        Gen binding;
        binding.Type = c.type;
        binding.ExternalId = c.externalId;
        binding.FirebaseId = "push-1";
        SocialSdkManager::SetSocialSdkIdentityByType(binding, Model::Generated::SystemTypes::GooglePlay);
        Frames(2);
        const auto identities = SocialSdk::IdentitiesOf("sdk-user");
        // An empty list for "sdk-user" would not rule out a failed attempt, so these cases check
        // that the SDK's add was not called at all.
        if (c.expectedProvider.empty()) {
            EXPECT_EQ(SocialSdk::AddCount(), 0);
            continue;
        }
        ASSERT_EQ(identities.size(), 1u);
        EXPECT_EQ(identities[0].Provider, c.expectedProvider);
        EXPECT_EQ(identities[0].UserId, "gp-1");
        EXPECT_EQ(identities[0].Token, "push-1");
        EXPECT_EQ(StoredId(), "sdk-user");
    }
    // A missing binding is accepted without an identity to add. The setter after it writes the
    // same preference that StoredId reads, with no SDK call needed to confirm the id.
    SocialSdkManager::SetSocialSdkIdentityByType(std::nullopt, Model::Generated::SystemTypes::GooglePlay);
    SocialSdkManager::SetSocialSdkId("set-by-hand");
    EXPECT_EQ(StoredId(), "set-by-hand");
}

class SocialSdkManagerInstanceTest : public Server::test::ProtocolTest {
protected:
    Model::Generated::Configuration _configuration;
};

TEST_F(SocialSdkManagerInstanceTest, ANewInstanceBecomesCurrentWhenTheSdkIsReadyAndDisposesThePreviousOne)
{
    // Has to come before the constructor: with the SDK already initialised, the manager would
    // become current at once and the waiting state could not be seen.
    SocialSdk::SetInitialized(false);
    SocialSdkManager first(*_protocol, nullptr, _configuration);
    EXPECT_EQ(SocialSdkManager::Instance(), nullptr) << "not before the SDK is initialised";
    EXPECT_FALSE(first.IsInitialized().Value());
    // The waiting manager takes over during this call, as no frame runs before the checks that
    // follow.
    SocialSdk::SetInitialized(true);
    EXPECT_EQ(SocialSdkManager::Instance(), &first);
    EXPECT_TRUE(first.IsInitialized().Value());
    {
        // With the SDK ready, the constructor itself makes the new manager current. The first one
        // is disposed but still exists, so its token can be read to prove it.
        SocialSdkManager second(*_protocol, nullptr, _configuration);
        EXPECT_EQ(SocialSdkManager::Instance(), &second);
        EXPECT_TRUE(first.Token().IsCancellationRequested()) << "the previous instance is disposed";
    }
    // Destroying the second manager leaves no current instance: the first, already disposed, does
    // not come back. User() is static and still answers.
    EXPECT_EQ(SocialSdkManager::Instance(), nullptr) << "a destroyed instance is no longer current";
    EXPECT_EQ(SocialSdkManager::User(), "sdk-user");
}

// The operations of a current instance, with the challenges controller of a logged-in player.
class SocialSdkOperationsTest : public test::LobbyControllersFixture {
protected:
    using ReferralData = SocialSdkManager::ReferralData;
    using Result = SocialSdkManager::ReferralResult;

    void SetUp() override
    {
        LobbyControllersFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one would carry on. Stopping here avoids dereferencing a protocol that may not have been
        // created.
        if (IsSkipped() || HasFatalFailure())
            return;
        _manager = std::make_unique<SocialSdkManager>(*_protocol, _challenges.get(), _configuration);
        ASSERT_EQ(SocialSdkManager::Instance(), _manager.get());
    }
    // The manager keeps a plain pointer to the challenges controller for its leaderboard
    // refreshes, so it is disposed and released with the feature controllers. It is null if SetUp
    // stopped early, hence the check.
    void DisposeFeatureControllers() override
    {
        if (_manager)
            _manager->Dispose();
        _manager.reset();
    }

    // A referral from a smart link (no inviter) with the given link parameters.
    static ReferralData SmartLink(std::map<std::string, std::string> params, std::string token = "link-token")
    {
        ReferralData data;
        data.ReferrerChannelId = "email";
        data.Token = std::move(token);
        data.ReferralLinkParams = std::move(params);
        return data;
    }
    // The inviter's id is what separates this from a smart link: with it ProcessReferral sends
    // useReferralLink, without it useSmartLink.
    static ReferralData Invite(std::string referrer)
    {
        ReferralData data;
        data.ReferrerUserId = std::move(referrer);
        data.ReferrerChannelId = "whatsapp";
        data.Token = "invite-token";
        return data;
    }
    // For referrals whose task should end with a result. The test that expects a fault calls
    // ProcessReferral itself and pumps until the task completes.
    Result Process(std::optional<ReferralData> data)
    {
        auto task = _manager->ProcessReferral(std::move(data));
        return Await(task);
    }

    std::unique_ptr<SocialSdkManager> _manager;
};

TEST_F(SocialSdkOperationsTest, ASmartLinkIsSentWithItsReadableParametersAndTheFallbacksForTheRest)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> params;
        std::string expectedExpiration;
        std::string expectedMaxUses;
        std::string expectedReward; // "<absent>": no reward argument
        int expectedTickets;        // the tickets of the reward the server granted for the link
    };
    // An unreadable parameter falls back without failing the link. "3x" is rejected as a whole and
    // sends -1, not 3. A reward has to be a JSON object: "[1]" parses but has the wrong shape, so
    // the argument is left out and the server grants 0 tickets.
    const Case cases[] = {
        {"no parameters", {}, "9999-12-31T23:59:59Z", "-1", "<absent>", 0},
        {"a use count that is no number", {{"MaxUses", "many"}}, "9999-12-31T23:59:59Z", "-1", "<absent>", 0},
        {"a use count with trailing text", {{"MaxUses", "3x"}}, "9999-12-31T23:59:59Z", "-1", "<absent>", 0},
        {"a reward that is no JSON", {{"Reward", "{ticket: one"}}, "9999-12-31T23:59:59Z", "-1", "<absent>", 0},
        {"a reward of the wrong shape", {{"Reward", "[1]"}}, "9999-12-31T23:59:59Z", "-1", "<absent>", 0},
        {"every parameter",
         {{"ExpirationDateTime", "2099-01-02T03:04:05Z"}, {"MaxUses", "7"}, {"Reward", R"({"ticket": 2})"}},
         "2099-01-02T03:04:05Z",
         "7",
         "{ticket: 2}",
         2},
    };
    // Numbers the links from link-1 to link-6, because the server accepts a smart link once per
    // player.
    int token = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case on a reset server, so that the request and the last reward read below
        // belong to this case.
        Server().Control("POST", "reset", {});
        EXPECT_EQ(Process(SmartLink(c.params, "link-" + std::to_string(++token))), Result::SmartLinkSuccess);
        const ReceivedRequest request = ReceivedOnce("useSmartLink");
        // A document without selections means no request was found. Going on to the next case
        // keeps Root() from being used on an empty document.
        if (request.Document.selections.empty())
            continue;
        EXPECT_EQ(ArgumentText(request.Root(), "expirationDateTime"), c.expectedExpiration);
        EXPECT_EQ(ArgumentText(request.Root(), "maxUses"), c.expectedMaxUses);
        EXPECT_EQ(ArgumentText(request.Root(), "channelId"), "email");
        EXPECT_EQ(ArgumentText(request.Root(), "uniqKey"), "link-" + std::to_string(token));
        const GraphQlSyntax::Value* reward = request.Root().Argument("reward");
        // Compares presence alone. The content is checked through its effect further down:
        // {"ticket": 2} has to appear as a balance of 2, and an omitted reward as 0.
        EXPECT_EQ(reward ? std::string("present") : std::string("<absent>"),
                  c.expectedReward == "<absent>" ? "<absent>" : "present");
        const Json granted = PlayerState()["rewards"].back();
        EXPECT_EQ(granted["source"], "smart_link");
        EXPECT_EQ(granted["balance"].value("ticket", 0), c.expectedTickets);
    }
}

TEST_F(SocialSdkOperationsTest, EachReferralGivesItsResultAndOnlyInvitesOfOthersReachTheServer)
{
    const int inviter = OtherPlayer("social-inviter");
    EXPECT_EQ(Process(std::nullopt), Result::Failed);
    EXPECT_EQ(Process(Invite(SocialSdkManager::User())), Result::CurrentUser);
    // Repeats the own invite one level lower: UseReferralLink completes with false and does not
    // fault, which ProcessReferral reports as CurrentUser.
    auto own = _manager->UseReferralLink(Invite(SocialSdkManager::User()));
    EXPECT_FALSE(Await(own)) << "the player's own link is no failure";
    EXPECT_TRUE(Received("useReferralLink").empty()) << "nothing is sent for the player's own invite";

    EXPECT_EQ(Process(Invite(std::to_string(inviter))), Result::NewFriend);
    // The repeat is not filtered on the client. Both requests reach the server, as the count of 2
    // below shows, and its refusal of the second is turned into Friend.
    EXPECT_EQ(Process(Invite(std::to_string(inviter))), Result::Friend) << "the server refuses a second referral";
    const std::vector<ReceivedRequest> sent = Received("useReferralLink");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ArgumentText(sent[0].Root(), "inviterId"), std::to_string(inviter));

    EXPECT_EQ(Process(SmartLink({}, "once")), Result::SmartLinkSuccess);
    EXPECT_EQ(Process(SmartLink({}, "once")), Result::SmartLinkFailed) << "a smart link is used once per player";
}

TEST_F(SocialSdkOperationsTest, ASmartLinkWhoseExpirationIsNoDateFailsItsTaskAndSendsNothing)
{
    // The expiration has no fallback for unreadable text, unlike the use count and the reward. The
    // fault comes before the request is sent, so the server sees nothing.
    auto task = _manager->ProcessReferral(SmartLink({{"ExpirationDateTime", "next tuesday"}}));
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_TRUE(Received("useSmartLink").empty());
}

TEST_F(SocialSdkOperationsTest, TheSameReferralDataNotifiesItsObserversOnce)
{
    std::vector<std::optional<ReferralData>> heard;
    // Subscribing delivers the current value straight away, so the list starts at one empty entry
    // and the counts below include it.
    _subscriptions.Add(_manager->ActiveReferral().Subscribe(
        [&](const std::optional<ReferralData>& data) { heard.push_back(data); }));
    ASSERT_EQ(heard.size(), 1u) << "the current value, none";

    // The SDK answers a check later, so two frames are run to let the result reach the observers.
    const auto check = [&] {
        _manager->CheckSocialSdkReferrals();
        Frames(2);
    };
    check();
    EXPECT_EQ(heard.size(), 1u) << "no referral data: nothing changes";
    SocialSdk::InjectReferral(Invite("friend-1"));
    check();
    check();
    // A new object with equal content. Referrals are compared by value, so neither the repeated
    // check nor this injection adds to the count, which stays at 2 until "friend-2" arrives.
    SocialSdk::InjectReferral(Invite("friend-1"));
    check();
    ASSERT_EQ(heard.size(), 2u) << "the same data, returned again or anew, notifies once";
    EXPECT_EQ(heard.back()->ReferrerUserId, "friend-1");
    SocialSdk::InjectReferral(Invite("friend-2"));
    check();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(_manager->ActiveReferral().Value()->ReferrerUserId, "friend-2");
    SocialSdk::ScriptReferralFailure(true);
    check();
    EXPECT_EQ(heard.size(), 3u) << "a failed check is silent";
}

TEST_F(SocialSdkOperationsTest, AnInvitePostsTheTutorialMessageAndSendsOnlyThroughAnAvailableChannel)
{
    std::vector<std::string> posted;
    _subscriptions.Add(MainEventHandler::EventStream<Ftue::FtueAnalyticsFriendInviteData>().Subscribe(
        [&](const std::shared_ptr<Ftue::FtueAnalyticsFriendInviteData>& e) {
            EXPECT_EQ(e->analyticsEvent, Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstFriendInvite);
            posted.push_back(e->provider);
        }));
    struct Case {
        const char* channel;
        bool available;
        SocialSdk::InviteOutcome outcome;
        std::string expectedCall; // empty: no callback at all
    };
    // The tutorial message does not depend on the channel: "sms" is unavailable and gets no
    // callback, yet it is posted like the others. The three available channels each end in exactly
    // one of the three callbacks.
    const Case cases[] = {
        {"sms", false, SocialSdk::InviteOutcome::Completes, ""},
        {"email", true, SocialSdk::InviteOutcome::Completes, "complete"},
        {"line", true, SocialSdk::InviteOutcome::Cancels, "cancel"},
        {"twitter", true, SocialSdk::InviteOutcome::Fails, "error: invite refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        SocialSdk::SetChannelAvailable(c.channel, c.available);
        SocialSdk::ScriptInvite(c.outcome);
        std::vector<std::string> calls;
        SocialSdkManager::SendInvite(
            c.channel, SocialSdkManager::GetSmartInviteDefaultContent(), {{"MaxUses", "-1"}},
            [&] { calls.push_back("complete"); }, [&] { calls.push_back("cancel"); },
            [&](std::string error) { calls.push_back("error: " + error); });
        // Stops before back() is called on an empty vector, which would be undefined behaviour.
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back(), c.channel) << "posted at once, before the channel answers";
        // The callbacks refer to the vector of this iteration, so the channel has to answer within
        // these frames, before the vector goes out of scope.
        Frames(3);
        EXPECT_EQ(calls, c.expectedCall.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expectedCall});
    }
    // Four messages for four cases, but two invites below: the unavailable channel and the refused
    // invite leave nothing sent.
    EXPECT_EQ(posted.size(), 4u);
    ASSERT_EQ(SocialSdk::SentInvites().size(), 2u) << "the completed and the cancelled invites went out";
    EXPECT_EQ(SocialSdk::SentInvites()[0].ChannelId, "email");
    EXPECT_EQ(SocialSdk::SentInvites()[0].LinkParams.at("MaxUses"), "-1");
}

TEST_F(SocialSdkOperationsTest, TheSdksFriendsGoToTheServerAndThenTheDailyFriendsBoardIsAskedFor)
{
    const int first = OtherPlayer("social-friend-1");
    const int second = OtherPlayer("social-friend-2");
    // The SDK friends carry the server's player ids as their user ids. That is why the ids can be
    // passed to addFriends unchanged and the server finds both players.
    SocialSdk::GiveFriends("sdk-user", {{std::to_string(first), "One"}, {std::to_string(second), "Two"}});
    // With 0 as the second argument the list is not cut to nothing: both friends are fetched and
    // sent.
    _manager->GetFriendsList(0, 0);
    ASSERT_TRUE(PumpUntil([&] { return LeaderboardAskedAfterLast("addFriends"); }))
        << "the daily board is refreshed once the server has the friends";
    const ReceivedRequest added = ReceivedOnce("addFriends");
    EXPECT_EQ(ArgumentText(added.Root(), "provider"), "SOCIAL_SDK");
    const GraphQlSyntax::Value* ids = added.Root().Argument("ids");
    ASSERT_NE(ids, nullptr);
    ASSERT_EQ(ids->list.size(), 2u);
    EXPECT_EQ(ids->list[0].text, std::to_string(first));
    EXPECT_EQ(PlayerState()["friends"].size(), 2u);

    // No friends, or an SDK failure: nothing is sent.
    SocialSdk::ScriptFriendsFailure(std::string("offline"));
    _manager->GetFriendsList(0, 10);
    // The failure is lifted before the next call, so that call comes back empty for its own
    // reason: it starts at 5 and the user has two friends.
    SocialSdk::ScriptFriendsFailure(std::nullopt);
    _manager->GetFriendsList(5, 10);
    // Nothing can be waited for when no request is expected, so a fixed time is allowed for a
    // stray one. The single addFriends from the first part must remain the only one.
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Received("addFriends").size(), 1u);
}

TEST_F(SocialSdkOperationsTest, AFailedFriendRequestEndsBeforeTheBoardRefreshAndFailsAddTestFriends)
{
    const int other = OtherPlayer("social-test-friend");
    auto added = _manager->AddTestFriends({std::to_string(other)});
    EXPECT_EQ(Await(added), "1");

    // The count of 2 covers both calls that follow, one from AddTestFriends and one from
    // ProcessFriendList. The successful call above has to come first, as it would use up one of
    // the failures.
    Server().Control("POST", "fail", {{"mode", "nullMember"}, {"match", "addFriends"}, {"count", 2}});
    auto failed = _manager->AddTestFriends({std::to_string(other)});
    ASSERT_TRUE(PumpUntil([&] { return failed.IsCompleted(); }));
    EXPECT_TRUE(failed.IsFaulted()) << "a reply without text fails the task";
    auto listed = _manager->ProcessFriendList({{std::to_string(other), "Other"}});
    ASSERT_TRUE(PumpUntil([&] { return listed.IsCompleted(); }));
    EXPECT_TRUE(listed.IsFaulted());
    // Leaves time for a refresh that should not happen. The fault ends ProcessFriendList before it
    // asks for the board.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(LeaderboardAskedAfterLast("addFriends"));
}

TEST_F(SocialSdkOperationsTest, TheSdkFriendOperationsLogTheirOutcomeAndTellTheServer)
{
    const int other = OtherPlayer("social-sdk-friend");
    const std::string id = std::to_string(other);
    // Links the provider identity "gp-" plus the id to this player, so that the operations by
    // provider below can resolve it.
    SocialSdk::GiveIdentity(id, {"GooglePlay", "gp-" + id, "t"});
    auto add = _manager->AddSocialSdkFriend(id);
    ASSERT_TRUE(PumpUntil([&] { return add.IsCompleted(); }));
    EXPECT_TRUE(Logged("AddFriend successfully added friend. "));
    EXPECT_EQ(SocialSdk::FriendsOf("sdk-user"), (std::vector<SocialSdk::Friend>{{id, ""}}));
    // Completion of the add does not show that the server has the request, so its arrival is
    // waited for separately. The same holds for the removal further down.
    ASSERT_TRUE(PumpUntil([&] { return Received("addFriends").size() == 1; }));
    EXPECT_EQ(ReceivedOnce("addFriends").Root().Argument("ids")->list.at(0).text, id);

    // "gp-nobody" belongs to no user. One unknown identity does not make the replacement fail, and
    // success is still logged.
    _manager->SetSocialSdkFriendsByProvider(Model::Generated::SystemTypes::GooglePlay, {"gp-" + id, "gp-nobody"});
    Frames(2);
    EXPECT_TRUE(Logged("SetFriendsByAuthIdentities Successfully replaced friends for GooglePlay. "));
    _manager->RemoveSocialSdkFriend(id);
    Frames(2);
    EXPECT_TRUE(Logged("RemoveFriend successfully removed friend. "));
    EXPECT_TRUE(SocialSdk::FriendsOf("sdk-user").empty());
    ASSERT_TRUE(PumpUntil([&] { return Received("removeFriends").size() == 1; }));
    // A received request may not have been applied yet, so the player's state is polled until the
    // friend is gone.
    EXPECT_TRUE(PumpUntil([&] { return PlayerState()["friends"].empty(); }));

    // Stays in force for the add, the replacement and the removal that follow. Each logs the SDK's
    // message under its own prefix, and the add task still completes instead of hanging.
    SocialSdk::ScriptFriendsFailure(std::string("sdk down"));
    auto refused = _manager->AddSocialSdkFriend(id);
    ASSERT_TRUE(PumpUntil([&] { return refused.IsCompleted(); }));
    _manager->SetSocialSdkFriends({id});
    _manager->RemoveSocialSdkFriendByProvider(Model::Generated::SystemTypes::GooglePlay, {"gp-" + id});
    // The replacement and the removal are not awaited through a task here, so frames are run
    // before their log lines are read.
    Frames(2);
    EXPECT_TRUE(Logged("AddFriend Exception while adding friend: sdk down"));
    EXPECT_TRUE(Logged("SetFriends Exception while replacing friend: sdk down"));
    EXPECT_TRUE(Logged("RemoveFriend Exception while removing friend: sdk down"));
    EXPECT_EQ(Received("addFriends").size(), 1u) << "a friend the SDK refused is not sent";
}

TEST_F(SocialSdkOperationsTest, AddingFriendsByIdentityAsksForThePageOfTheNewFriends)
{
    const int other = OtherPlayer("social-identity-friend");
    const std::string id = std::to_string(other);
    // An existing friend makes the page matter: after the add the user has two friends, and
    // sending the whole list would include "old-friend" as well.
    SocialSdk::GiveFriends("sdk-user", {{"old-friend", "Old"}});
    SocialSdk::GiveIdentity(id, {"GooglePlay", "gp-friend", "t"});
    // The chain runs from the identities to the SDK's friend list and from there to addFriends.
    // The arrival of that request is the sign that it has finished.
    _manager->AddSocialSdkFriendsByProvider(Model::Generated::SystemTypes::GooglePlay, {"gp-friend"});
    ASSERT_TRUE(PumpUntil([&] { return !Received("addFriends").empty(); }));
    EXPECT_TRUE(Logged("AddFriend successfully added friends. "));
    const ReceivedRequest added = ReceivedOnce("addFriends");
    ASSERT_EQ(added.Root().Argument("ids")->list.size(), 1u) << "only the page of the one new friend";
    EXPECT_EQ(added.Root().Argument("ids")->list[0].text, id);
}

TEST_F(SocialSdkOperationsTest, TheDisplayNameFollowsTheSdkUserAndALeaderboardRefreshReachesTheChallenges)
{
    std::vector<std::string> names;
    _subscriptions.Add(_manager->DisplayName().Subscribe([&](const std::string& name) { names.push_back(name); }));
    // Unlike the active referral, the display name delivers nothing on subscribing while no name
    // has been set.
    EXPECT_TRUE(names.empty());
    SocialSdk::SetDisplayName("Ada");
    // The new user has no name, so the change of user itself publishes an empty string. Without
    // it, observers would keep showing "Ada" for someone else.
    SocialSdk::SetCurrentUser("other-sdk-user");
    EXPECT_EQ(names, (std::vector<std::string>{"Ada", ""}));

    // Taken before the refresh, because earlier steps may already have asked for boards. Exactly
    // one more request is expected.
    const std::size_t boards = LeaderboardRequests();
    _manager->RefreshLeaderboard("daily");
    EXPECT_TRUE(PumpUntil([&] { return LeaderboardRequests() == boards + 1; }));
    // Without a challenges controller the refresh has nowhere to go and must cope with the null
    // pointer. This comes last because a new manager becomes current and disposes the fixture's
    // one, which could not be used afterwards.
    SocialSdkManager without(*_protocol, nullptr, _configuration);
    without.RefreshLeaderboard("daily");
    without.Dispose();
}

} // namespace
} // namespace Lobby::Logic
