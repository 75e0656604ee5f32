// The stored fields of the tutorial steps and the development widgets read from a settings text
// through their JsonFields(): a member the text names is taken, the others keep their defaults,
// a wrong-typed member fails the read with its name. A copy keeps the stored fields and starts
// its run afresh.

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "server/model/JsonReader.h"
#include "tests/support/EngineTest.h"
#include "ui/DevelopmentComponents.h"
#include "ui/FtueEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

template <class T>
Lobby::Model::Generated::JsonResult<T> Read(std::string_view text)
{
    auto document = Lobby::Model::Generated::JsonDocument::Parse(text);
    if (!document) return document.Error();
    return Lobby::Model::Generated::ReadJson<T>(document->Root());
}

class UiDataTest : public wnx::test::EngineTest {};

TEST_F(UiDataTest, NamedMembersAreTakenAndTheRestKeepTheirDefaults)
{
    const auto step =
        Read<Ftue::FtueEvent::Data>(R"({"key": "FTUE_Shop", "opensOnSelfActive": true, "delayDisplayView": 0.5})");
    ASSERT_TRUE(step) << step.Error().Message();
    EXPECT_EQ(step->key, "FTUE_Shop");
    EXPECT_TRUE(step->opensOnSelfActive);
    EXPECT_EQ(step->delayDisplayView, 0.5f);
    EXPECT_EQ(step->delayClickActionButtonDelay, 1.f) << "absent: the default";
    EXPECT_EQ(step->delayOnDisplayEvents, 0.f);
    EXPECT_EQ(step->ftueAnalyticsEvent, Ftue::FtueAnalyticsEvent::AnalyticsEvent::None);

    const auto dialog = Read<Ftue::DialogFtueEvent::Data>(R"({"titleTextKey": "FTUE_Shop_Title"})");
    ASSERT_TRUE(dialog) << dialog.Error().Message();
    EXPECT_EQ(dialog->titleTextKey, "FTUE_Shop_Title");
    EXPECT_EQ(dialog->buttonTextKey, "");
    EXPECT_EQ(dialog->optionalFtueGift.ftueKey, Ftue::FtueGift::FTUEKeyType::None);

    const auto counter = Read<MinigameCommons::FPSCounter::Data>(R"({"frameRange": 30})");
    ASSERT_TRUE(counter) << counter.Error().Message();
    EXPECT_EQ(counter->frameRange, 30);
    EXPECT_EQ(counter->currentUpdateInterval, 1.f);
}

TEST_F(UiDataTest, AWrongTypedMemberFailsTheReadNamingIt)
{
    struct Case {
        const char* text;
        const char* member;
    };
    for (const Case& c : {Case{R"({"key": 3})", "key"}, Case{R"({"opensOnSelfActive": 1})", "opensOnSelfActive"},
                          Case{R"({"delayDisplayView": "0.2"})", "delayDisplayView"}}) {
        SCOPED_TRACE(c.text);
        const auto read = Read<Ftue::FtueEvent::Data>(c.text);
        ASSERT_FALSE(read);
        EXPECT_NE(read.Error().Message().find(c.member), std::string::npos) << read.Error().Message();
    }
    const auto dialog = Read<Ftue::DialogFtueEvent::Data>(R"({"buttonTextKey": false})");
    ASSERT_FALSE(dialog);
    EXPECT_NE(dialog.Error().Message().find("buttonTextKey"), std::string::npos) << dialog.Error().Message();
    const auto counter = Read<MinigameCommons::FPSCounter::Data>(R"({"frameRange": 2.5})");
    ASSERT_FALSE(counter) << "a frame count is whole";
    EXPECT_NE(counter.Error().Message().find("frameRange"), std::string::npos) << counter.Error().Message();
}

TEST_F(UiDataTest, ACopiedPanelKeepsItsTextsButIsNotShowingLikeItsOriginal)
{
    engine::GameObject* root = engine::GameObject::Create("Panel");
    auto* panel = root->AddComponent<MinigameCommons::DebugMenuController>();
    panel->data = {.platformInfoText = engine::UiFactory::CreateText(root->GetTransform(), "Platform", "", 20),
                   .arrowInfoText = engine::UiFactory::CreateText(root->GetTransform(), "Arrow", "", 20)};
    panel->OnDebugButtonClicked();
    ASSERT_TRUE(panel->IsShowingDebugInfo());

    engine::GameObject* copy = engine::Object::Instantiate(root);
    auto* copied = copy->GetComponent<MinigameCommons::DebugMenuController>();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->data.platformInfoText.Get(), nullptr);
    EXPECT_NE(copied->data.platformInfoText.Get(), panel->data.platformInfoText.Get()) << "the copy's own text";
    EXPECT_FALSE(copied->IsShowingDebugInfo());
    copied->OnDebugButtonClicked();
    EXPECT_TRUE(copied->IsShowingDebugInfo()) << "one click shows a fresh copy";
    EXPECT_TRUE(copied->data.arrowInfoText->GetGameObject()->ActiveSelf());
}

} // namespace
