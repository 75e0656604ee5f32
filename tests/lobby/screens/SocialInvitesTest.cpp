// Friend invites and incoming referrals through the social SDK's stand-in, over a logged-in
// player of the local test server: one invite line per channel the device offers, an invite
// carrying the inviter's id and a ticket, and a referral applied on the server and reported.

#include "lobby/screens/SocialInvites.h"
#include "lobby/screens/SocialScreens.h"

#include "engine/core/Engine.h"
#include "engine/platform/SocialSdk.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"
#include "tests/lobby/screens/SocialScreensKit.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

namespace Model = Lobby::Model::Generated;

using engine::UiTestDriver;
using engine::platform::SocialSdk;
using wnx::test::Json;
using wnx::test::PumpUntil;

constexpr std::string_view kLines = "SceneRoot/Canvas/InviteFriendsPopup/Content/Lines/";

class SocialInvitesTest : public test::SocialScreensTest {
protected:
    void SetUp() override
    {
        SocialScreensTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked here before anything builds on the fixture.
        if (IsSkipped() || HasFatalFailure()) return;
        SocialSdk::SetInitialized(true);
        SocialSdk::SetCurrentUser("sdk-me");
        _friendEvents = std::make_unique<rx::CompositeDisposable>();
        // Counts reload requests for the friend list from before the screen opens. The handler
        // writes to this fixture, so TearDown ends the subscription before the fixture goes away.
        MainEventHandler::EventStream<GetFriendEvent>()
            .Subscribe([this](const std::shared_ptr<GetFriendEvent>&) { ++_friendListReloads; })
            .AddTo(*_friendEvents);
    }
    void TearDown() override
    {
        // The order matters: the container was given a raw pointer to the manager, so it goes
        // first. The manager was built on the base's protocol, so it goes before the base
        // TearDown. The null checks cover a SetUp that stopped early.
        if (_container) _container->Dispose();
        _container = nullptr;
        if (_social) _social->Dispose();
        _social.reset();
        _friendEvents.reset();
        SocialScreensTest::TearDown();
    }
    void OpenInvites()
    {
        Open([&](engine::Transform* canvas) {
            _social = std::make_unique<Logic::SocialSdkManager>(*_protocol, nullptr, _configuration);
            // Bound before the popup and the referral controller are created, so that both can
            // find the manager in the container from the start.
            _container->Bind<Logic::SocialSdkManager>(_social.get());
            popup = SocialScreens::BuildInvitePopup(canvas);
            engine::UiFactory::CreateRect(canvas, "Referrals")->GetGameObject()->AddComponent<SmartLinkPopupViewController>();
        });
        engine::Engine::RunFrames(3, wnx::test::kFrameTime);
    }
    std::vector<std::string> VisibleLines() const
    {
        // Lines() also holds lines for channels that the device lacks. Those are inactive, so
        // filtering on ActiveSelf leaves the ones a player would see.
        std::vector<std::string> out;
        for (const auto& line : popup->Lines())
            if (line && line->GetGameObject()->ActiveSelf()) out.push_back(line->Provider());
        return out;
    }
    const std::map<std::string, std::string>* Event(std::string_view name) const { return LastEvent(name); }

    std::unique_ptr<Logic::SocialSdkManager> _social;
    std::unique_ptr<rx::CompositeDisposable> _friendEvents;
    int _friendListReloads = 0;
    InviteFriendsPopup* popup = nullptr;
};

TEST_F(SocialInvitesTest, OneLinePerAvailableChannelAndAnInviteCarriesThePlayersIdAndATicket)
{
    // Availability is set before the screen opens. Of the seven channels two are switched off,
    // which leaves five visible lines while popup->Lines() still holds seven.
    for (std::string_view channel : Logic::SocialSdkManager::IncludedSmartInviteProviders)
        SocialSdk::SetChannelAvailable(std::string(channel), channel != "sms" && channel != "line");
    OpenInvites();
    ASSERT_EQ(popup->Lines().size(), 7u);
    EXPECT_EQ(VisibleLines(), (std::vector<std::string>{"email", "facebook", "instagram", "twitter", "whatsapp"}))
        << "the device offers neither sms nor line";
    EXPECT_EQ(UiTestDriver::LabelText(std::string(kLines) + "InviteFriendsLineItem_email/Label"),
              ">InviteFriends_Provider_email<");

    popup->ShowPopup();
    // The popup animates in, so the click waits until it has fully appeared.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return popup->State().Value() == PopupState::Appeared; }, 120, "the popup"));
    UiTestDriver ui;
    ASSERT_TRUE(ui.Click(std::string(kLines) + "InviteFriendsLineItem_whatsapp/Invite")) << ui.LastFailure();
    ASSERT_TRUE(PumpUntil([&] { return !SocialSdk::SentInvites().empty(); }));
    const auto& sent = SocialSdk::SentInvites().back();
    EXPECT_EQ(sent.ChannelId, "whatsapp");
    EXPECT_EQ(sent.LinkParams.at("Id"), std::to_string(_playerId));
    EXPECT_EQ(sent.LinkParams.at("MaxUses"), "-1");
    // Compared as parsed JSON, so that spacing and key order in the link parameter do not matter.
    EXPECT_EQ(Json::parse(sent.LinkParams.at("Reward")), Json::parse(R"({"ticket": 1})"));
    const auto expiration = Model::DateTime::Parse(sent.LinkParams.at("ExpirationDateTime"));
    ASSERT_TRUE(expiration);
    EXPECT_EQ(*expiration, Model::DateTime::MaxValue()) << "never expires";
    // The report is a step of its own after the invite, so it gets its own wait. Its values are
    // plain strings, which is why the flag is compared with "False".
    ASSERT_TRUE(PumpUntil([&] { return Event("invite_sent") != nullptr; }));
    EXPECT_EQ(Event("invite_sent")->at("invite_source"), "whatsapp");
    EXPECT_EQ(Event("invite_sent")->at("sender_id"), "sdk-me");
    EXPECT_EQ(Event("invite_sent")->at("is_deeplink"), "False");
}

TEST_F(SocialInvitesTest, AnAcceptedInviteIsReportedAndReloadsTheFriendListWhileTheCurrentUsersOwnIsNot)
{
    int inviter = 0;
    Server().Login("the-inviter", &inviter);
    SocialSdk::ReferralData invite;
    invite.ReferrerUserId = std::to_string(inviter);
    invite.ReferrerChannelId = "email";
    invite.Token = "token-1";
    invite.ReferralLinkParams = {{"Id", std::to_string(inviter)}};
    // Injected before OpenInvites, so the referral is already waiting when the manager starts and
    // no explicit check is needed.
    SocialSdk::InjectReferral(invite);
    OpenInvites();
    ASSERT_TRUE(PumpUntil([&] { return Event("invite_accepted") != nullptr; })) << "checked at initialisation";
    const auto& accepted = *Event("invite_accepted");
    EXPECT_EQ(accepted.at("sender_id"), std::to_string(inviter));
    EXPECT_EQ(accepted.at("recipient_id"), std::to_string(_playerId));
    EXPECT_EQ(accepted.at("social_sdk_sender_id"), std::to_string(inviter));
    EXPECT_EQ(accepted.at("social_sdk_recipient_id"), "sdk-me");
    EXPECT_EQ(accepted.at("invite_source"), "email");
    EXPECT_EQ(accepted.at("already_friends"), "False");
    EXPECT_GE(_friendListReloads, 1);
    EXPECT_EQ(Received("useReferralLink").size(), 1u);

    // The player's own invite coming back is neither applied nor reported. (The referral's
    // reward reaching the player reloads the list too: let it arrive first.)
    wnx::test::PumpFor(std::chrono::milliseconds(300));
    const int reloads = _friendListReloads;
    // Without clearing, LastEvent would still find the first referral's invite_accepted, and the
    // null check below could not tell old from new.
    _events.clear();
    // A copy that differs in user id and token. The link parameters still name the inviter, so it
    // is the match with the current SDK user "sdk-me" that makes this the player's own.
    SocialSdk::ReferralData own = invite;
    own.ReferrerUserId = "sdk-me";
    own.Token = "token-2";
    SocialSdk::InjectReferral(own);
    _social->CheckSocialSdkReferrals();
    engine::Engine::RunFrames(5, wnx::test::kFrameTime);
    // Seeing token-2 as the active referral proves that the second one was taken in. Only then
    // does the missing report mean it was ignored, not that it was still pending.
    ASSERT_TRUE(PumpUntil([&] { return _social->ActiveReferral().Value() && _social->ActiveReferral().Value()->Token == "token-2"; }));
    engine::Engine::RunFrames(5, wnx::test::kFrameTime);
    EXPECT_EQ(Event("invite_accepted"), nullptr);
    EXPECT_EQ(_friendListReloads, reloads);
    // Still the single request from the first referral; applying the second would make it two.
    EXPECT_EQ(Received("useReferralLink").size(), 1u);
}

} // namespace
} // namespace Lobby::Screens
