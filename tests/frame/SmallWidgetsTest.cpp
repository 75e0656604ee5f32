#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "frame/SmallWidgets.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls to OnSetValue, which show whether SetValue treated its input as a change.
class CountingBar : public ProgressBar {
public:
    int applied = 0;
    void OnSetValue() override { ++applied; }
};

class SmallWidgetsTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = engine::UiFactory::CreateCanvas();
    }
    engine::Canvas* canvas = nullptr;
};

TEST_F(SmallWidgetsTest, ProgressValueClampsAppliesChangesOnlyAndLabelsPercent)
{
    auto* bar = engine::GameObject::Create("bar")->AddComponent<CountingBar>();
    bar->percentLabel = engine::UiFactory::CreateText(canvas->GetTransform(), "label", "");
    // 1.2 is clamped to 1, so setting 1 afterwards is no change and the count stays at one.
    bar->SetValue(1.2f);
    EXPECT_FLOAT_EQ(bar->Value(), 1.f);
    EXPECT_EQ(bar->percentLabel->GetText(), "100%");
    bar->SetValue(1.f);
    EXPECT_EQ(bar->applied, 1) << "the same value again does nothing";
    // 45.6 percent is rounded to 46, not cut to 45.
    bar->SetValue(0.456f);
    EXPECT_EQ(bar->percentLabel->GetText(), "46%");

    auto* fresh = engine::GameObject::Create("fresh")->AddComponent<CountingBar>();
    fresh->SetValue(0.f);
    EXPECT_EQ(fresh->applied, 1) << "a fresh bar holds 0.989, so 0 is a change";
}

TEST_F(SmallWidgetsTest, LayoutBarNeverShorterThanItsSprite)
{
    auto* track = engine::UiFactory::CreateRect(canvas->GetTransform(), "track", {300.f, 40.f});
    auto* image = engine::UiFactory::CreateImage(track, "fill", {10.f, 40.f});
    auto* bar = track->GetGameObject()->AddComponent<ProgressBarLayout>();
    bar->parent = track;
    bar->value = dynamic_cast<engine::RectTransform*>(image->GetTransform());
    bar->padding = 20.f;
    bar->needHideWhenNoValue = true;
    // The padding comes off the track before the value is applied: (300 - 20) * 0.5 = 140. The
    // height is left as it was.
    bar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(bar->value->SizeDelta().x, 140.f);
    EXPECT_FLOAT_EQ(bar->value->SizeDelta().y, 40.f);
    // With needHideWhenNoValue set, zero deactivates the fill object.
    bar->SetValue(0.f);
    EXPECT_FALSE(image->GetGameObject()->ActiveSelf());

    auto* mask = engine::UiFactory::CreateRect(canvas->GetTransform(), "mask", {1.f, 30.f});
    auto* masked = mask->GetGameObject()->AddComponent<MaskedProgressBar>();
    masked->maskTransform = mask;
    masked->minWidth = 10.f;
    masked->maxWidth = 210.f;
    // The width runs between the two limits: 10 + 0.25 * (210 - 10) = 60.
    masked->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(mask->SizeDelta().x, 60.f);
    EXPECT_FLOAT_EQ(mask->SizeDelta().y, 30.f);
}

TEST_F(SmallWidgetsTest, ToggleSwapsObjectSetsAndDragThresholdFollowsScreen)
{
    auto* toggle = engine::UiFactory::CreateToggle(canvas->GetTransform(), "toggle", "on", false);
    auto* on = engine::GameObject::Create("on");
    auto* off = engine::GameObject::Create("off");
    toggle->GetGameObject()->SetActive(false);
    auto* swap = toggle->GetGameObject()->AddComponent<ToggleObjects>();
    swap->data.isOnObjects = {on};
    swap->data.isOffObjects = {off};
    toggle->GetGameObject()->SetActive(true); // awakes now, with its lists set
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    toggle->SetIsOn(true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());

    EXPECT_EQ(EventSystemDragThreshold::ThresholdPixels(1.f, 2340), 23);
}

} // namespace
