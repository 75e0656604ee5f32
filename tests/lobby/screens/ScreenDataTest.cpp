// The screens' stored fields read from a settings text through their JsonFields(): a member the
// text names is taken, the others keep their defaults, and a wrong-typed member fails the read
// with its name. A copy keeps the stored fields and starts its run afresh.

#include "engine/core/GameObject.h"
#include "lobby/screens/GamePartTournamentBanner.h"
#include "lobby/screens/RouletteWheel.h"
#include "lobby/screens/RouletteWheelControls.h"
#include "lobby/screens/SocialGifting.h"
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

} // namespace
} // namespace Lobby::Screens
