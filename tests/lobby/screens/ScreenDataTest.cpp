// The screens' stored fields read from a settings text through their JsonFields(): a member the
// text names is taken, the others keep their defaults, and a wrong-typed member fails the read
// with its name. A copy keeps the stored fields and starts its run afresh.

#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "lobby/screens/CallToActionFtue.h"
#include "lobby/screens/GamePartTournamentBanner.h"
#include "lobby/screens/OnlineNotificationsView.h"
#include "lobby/screens/RouletteWheel.h"
#include "lobby/screens/RouletteWheelControls.h"
#include "lobby/screens/SocialGifting.h"
#include "lobby/screens/StoreView.h"
#include "minigames/framework/SettingsFile.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>

namespace Lobby::Screens {
namespace {

using Minigames::Framework::ReadSettings;

class ScreenDataTest : public wnx::test::EngineTest {};

TEST_F(ScreenDataTest, NamedMembersAreTakenAndTheRestKeepTheirDefaults)
{
    const auto wheel = ReadSettings<RouletteWheel::Data>(
        R"({"wheelStartVelocity": -300, "rouletteTimeout": 20, "brakeSoundName": "stop_2",
            "brakeTimeCurve": [[0, 0], [1, 2]]})");
    ASSERT_TRUE(wheel) << wheel.Error().Message();
    EXPECT_EQ(wheel->wheelStartVelocity, -300.f);
    EXPECT_EQ(wheel->rouletteTimeout, 20.f);
    EXPECT_EQ(wheel->brakeSoundName, "stop_2");
    EXPECT_FLOAT_EQ(wheel->brakeTimeCurve.Evaluate(1.f), 2.f);
    EXPECT_EQ(wheel->wheelMaxRotationSpeed, -540.f) << "absent: the default";
    EXPECT_EQ(wheel->accelSoundName, RouletteWheel::StartSound);

    const auto banner = ReadSettings<GamePartTournamentBanner::Data>(
        R"({"speedByDistance": [[0, 1], [0.5, 3]], "displayDuration": 4})");
    ASSERT_TRUE(banner) << banner.Error().Message();
    ASSERT_EQ(banner->speedByDistance.size(), 2u);
    EXPECT_EQ(banner->speedByDistance[1], glm::vec2(0.5f, 3.f));
    EXPECT_EQ(banner->displayDuration, 4.f);
    EXPECT_EQ(banner->smoothTime, 0.2f);

    const auto ticker = ReadSettings<OnlineNotificationsView::Data>(
        R"({"startDelay": 1.5, "maxDelayBetweenMessages": 40, "displayMessageTime": 3})");
    ASSERT_TRUE(ticker) << ticker.Error().Message();
    EXPECT_EQ(ticker->startDelay, 1.5f);
    EXPECT_EQ(ticker->maxDelayBetweenMessages, 40.f);
    EXPECT_EQ(ticker->displayMessageTime, 3.f);
    EXPECT_EQ(ticker->minDelayBetweenMessages, 10.f);
    EXPECT_EQ(ticker->delayAfterAllowMessages, 1.f);

    const auto pointer = ReadSettings<CallToActionFtueEvent::Data>(R"({"forceChildPositionMatch": true})");
    ASSERT_TRUE(pointer) << pointer.Error().Message();
    EXPECT_TRUE(pointer->forceChildPositionMatch);
    EXPECT_FALSE(pointer->forcePositionMatch);
    EXPECT_EQ(pointer->pointerDirection, CallToActionFtueEvent::PointerDirection::Up);
}

TEST_F(ScreenDataTest, AWrongTypedMemberFailsTheReadNamingIt)
{
    struct Case {
        const char* text;
        const char* member;
    };
    const Case wheelCases[] = {
        {R"({"rouletteTimeout": "15"})", "rouletteTimeout"},
        {R"({"brakeSoundName": 3})", "brakeSoundName"},
        {R"({"stopEffectTimeCurve": []})", "stopEffectTimeCurve"},
    };
    for (const Case& c : wheelCases) {
        SCOPED_TRACE(c.text);
        const auto read = ReadSettings<RouletteWheel::Data>(c.text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.Error().Message().find(c.member), std::string::npos) << read.Error().Message();
    }
    const auto pointer = ReadSettings<RouletteWheelPointer::Data>(R"({"segCount": 2.5})");
    ASSERT_FALSE(pointer) << "a segment count is whole";
    EXPECT_NE(pointer.Error().Message().find("segCount"), std::string::npos) << pointer.Error().Message();
    const auto row = ReadSettings<SocialGiftingScrollItem::Data>(R"({"sentStayTime": true})");
    ASSERT_FALSE(row);
    EXPECT_NE(row.Error().Message().find("sentStayTime"), std::string::npos) << row.Error().Message();
    const auto ticker = ReadSettings<OnlineNotificationsView::Data>(R"({"displayMessageTime": "2"})");
    ASSERT_FALSE(ticker);
    EXPECT_NE(ticker.Error().Message().find("displayMessageTime"), std::string::npos) << ticker.Error().Message();
    const auto step = ReadSettings<CallToActionFtueEvent::Data>(R"({"forcePositionMatch": "yes"})");
    ASSERT_FALSE(step);
    EXPECT_NE(step.Error().Message().find("forcePositionMatch"), std::string::npos) << step.Error().Message();
}

TEST_F(ScreenDataTest, ACopyKeepsTheStoredFieldsAndStartsItsRunAfresh)
{
    engine::GameObject* object = engine::GameObject::Create("Gifting");
    auto* gifting = object->AddComponent<SocialGiftingScrollController>();
    gifting->data.showBannerUntilNumberOfFriends = 2;
    gifting->UpdateGiftBalance(7);
    ASSERT_EQ(gifting->GiftBalance(), 7);

    engine::GameObject* copy = engine::Object::Instantiate(object);
    auto* copied = copy->GetComponent<SocialGiftingScrollController>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->data.showBannerUntilNumberOfFriends, 2);
    EXPECT_EQ(copied->GiftBalance(), 0) << "the copy has no balance of its own yet";
    EXPECT_TRUE(copied->Rows().empty());
}

TEST_F(ScreenDataTest, ACopiedStoreTileShowsItsOwnCountNotTheOriginals)
{
    engine::UiFactory::CreateCanvas("Canvas");
    engine::RectTransform* rect = engine::UiFactory::CreateRect(nullptr, "Display", {200.f, 80.f});
    auto* display = rect->GetGameObject()->AddComponent<StoreItemIndividualDisplayView>();
    display->data.count = engine::UiFactory::CreateText(rect, "Count", "", 30, {100.f, 40.f});
    display->Populate(30, nullptr);
    ASSERT_EQ(display->Count(), 30);

    engine::GameObject* copy = engine::Object::Instantiate(rect->GetGameObject());
    auto* copied = copy->GetComponent<StoreItemIndividualDisplayView>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->data.count.Get(), nullptr);
    EXPECT_NE(copied->data.count.Get(), display->data.count.Get()) << "the copy's own label";
    EXPECT_EQ(copied->Count(), 0) << "not populated yet";
    copied->Populate(5, nullptr);
    EXPECT_EQ(copied->data.count->GetText(), "5");
    EXPECT_EQ(display->data.count->GetText(), "30");
}

} // namespace
} // namespace Lobby::Screens
