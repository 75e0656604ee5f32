// The sample screen driven through the test driver, then drawn on a software surface.

#include "UiTestScene.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/support/EngineTest.h"

#include "engine/render/ImageFile.h"
#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Drives a complete sample screen the way a user would and checks both the widgets and what the
// driver reports. The fixture builds the screen and runs two frames before any test touches it.
// Objects are named by slash-separated paths from the canvas down; static driver calls look things
// up, while clicks, drags and toggles go through the driver object, which keeps the reason for the
// last failure. The last test draws the same screen offscreen and inspects its pixels.
class SampleScene : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        screen.Build();
        Frames(2);
    }

    SampleScreen screen;
    UiTestDriver driver;
};

TEST_F(SampleScene, ButtonChangesTheLabel)
{
    EXPECT_EQ(UiTestDriver::LabelText("Canvas/Title"), "Hello");
    ASSERT_TRUE(driver.Click("Canvas/OkButton")) << driver.LastFailure();
    EXPECT_EQ(UiTestDriver::LabelText("Canvas/Title"), "Pressed");
    // The label's own text keeps its tags, while LabelText returned what is displayed, without
    // them.
    EXPECT_EQ(screen.title->GetText(), "<b>Pressed</b>");
}

TEST_F(SampleScene, ClickIsRefusedWhenItCannotReachTheButton)
{
    int clicks = 0;
    // Added beside the screen's own listener, to show that a refused click also has no effect on
    // the button.
    screen.ok->OnClick().AddListener([&] { ++clicks; });

    // Each obstacle below is removed before the next is set up, so every refusal has a single
    // cause.
    screen.ok->SetInteractable(false);
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    screen.ok->SetInteractable(true);

    // The group sits on the canvas, so its settings must reach the button further down.
    auto* group = screen.canvas->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    group->SetInteractable(true);
    // The button is interactable again here; it is refused because the pointer no longer hits it.
    group->SetBlocksRaycasts(false);
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    group->SetBlocksRaycasts(true);

    // Without the event system running, nothing would receive the press.
    screen.events->SetEnabled(false);
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    screen.events->SetEnabled(true);

    // A panel drawn over the button takes the press.
    UiFactory::CreatePanel(screen.canvas->GetTransform(), "Blocker");
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    GameObject* blocker = UiTestDriver::Find("Canvas/Blocker");
    // An inactive panel must stop blocking, or the final click would fail.
    blocker->SetActive(false);

    screen.ok->GetGameObject()->SetActive(false);
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    screen.ok->GetGameObject()->SetActive(true);

    EXPECT_EQ(clicks, 0);
    // Shows that every obstacle was really undone, and that the refusals above were not caused by
    // a button that never works.
    EXPECT_TRUE(driver.Click("Canvas/OkButton")) << driver.LastFailure();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SampleScene, ShownMeansActiveVisibleAndOnTheCanvas)
{
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/OkButton"));
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/Missing"));
    auto* group = screen.ok->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.f);
    // The alpha is set on the button but asked about its child, so transparency has to be
    // inherited.
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/OkButton/Text"));
    group->SetAlpha(1.f);
    // Active and opaque, but far outside the canvas: neither shown nor clickable.
    screen.ok->GetRectTransform()->SetAnchoredPosition({3000.f, 0.f});
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/OkButton"));
    EXPECT_FALSE(driver.Click("Canvas/OkButton"));
    screen.ok->GetRectTransform()->SetAnchoredPosition({0.f, 600.f});
    screen.ok->GetGameObject()->SetActive(false);
    // The child itself is still active; its inactive parent hides it.
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/OkButton/Text"));
    // The path is the button's, not that of the Text object beneath it.
    EXPECT_EQ(UiTestDriver::LabelText("Canvas/OkButton"), "Press"); // still readable while hidden
}

TEST_F(SampleScene, ToggleSwitchesAndReports)
{
    // SetToggle takes the wanted state, not a flip, and clicks only when the toggle differs from
    // it.
    ASSERT_TRUE(driver.SetToggle("Canvas/Sound", true)) << driver.LastFailure();
    EXPECT_TRUE(screen.sound->IsOn());
    EXPECT_EQ(screen.toggleChanges, 1);
    EXPECT_TRUE(screen.lastToggleValue);
    EXPECT_TRUE(UiTestDriver::IsShown("Canvas/Sound/Background/Checkmark"));
    ASSERT_TRUE(driver.SetToggle("Canvas/Sound", true)); // already on: no click
    EXPECT_EQ(screen.toggleChanges, 1);
    ASSERT_TRUE(driver.SetToggle("Canvas/Sound", false));
    EXPECT_FALSE(screen.sound->IsOn());
    EXPECT_FALSE(UiTestDriver::IsShown("Canvas/Sound/Background/Checkmark"));
    // Three calls but two changes, since the repeated one did nothing.
    EXPECT_EQ(screen.toggleChanges, 2);
}

TEST_F(SampleScene, ScrollViewDragsWithinItsContent)
{
    const std::string content = "Canvas/List/Viewport/Content/";
    // The normalized position runs from 1 at the top to 0 at the bottom.
    EXPECT_NEAR(screen.list->VerticalNormalizedPosition(), 1.f, 1e-4f);
    EXPECT_FLOAT_EQ(screen.list->Content()->GetRect().height, SampleScreen::kRows * SampleScreen::kRowHeight);
    EXPECT_TRUE(UiTestDriver::IsShown(content + "Item 0"));
    EXPECT_TRUE(UiTestDriver::IsShown(content + "Item 7"));
    // At the top of the list, rows 0 to 7 are in view and row 8 is the first one below the
    // viewport.
    EXPECT_FALSE(UiTestDriver::IsShown(content + "Item 8"));
    EXPECT_FALSE(UiTestDriver::IsShown(content + "Item 49"));

    int changes = 0;
    screen.list->OnValueChanged().AddListener([&](glm::vec2) { ++changes; });
    const glm::vec2 start = UiTestDriver::ScreenCenter("Canvas/List");
    // 300 px in 10 steps is 30 px a step. Dragging upward moves the content up and brings later
    // rows into view.
    ASSERT_TRUE(driver.Drag("Canvas/List", start + glm::vec2(0.f, 300.f), 10));
    EXPECT_GT(changes, 0);
    // The drag begins at the first step (30 px, past the 10 px threshold) and follows the pointer
    // from there.
    EXPECT_NEAR(screen.list->Content()->AnchoredPosition().y, 270.f, 1.f);
    EXPECT_FALSE(UiTestDriver::IsShown(content + "Item 0"));
    EXPECT_TRUE(UiTestDriver::IsShown(content + "Item 8"));

    // Far past the end: clamped at the bottom.
    ASSERT_TRUE(driver.Drag("Canvas/List", start + glm::vec2(0.f, 20000.f), 5));
    // Gives the list time to come to rest after the release before its position is read.
    Frames(30);
    EXPECT_NEAR(screen.list->VerticalNormalizedPosition(), 0.f, 1e-4f);
    EXPECT_TRUE(UiTestDriver::IsShown(content + "Item 49"));
    // The furthest scroll is the content height less the 800 high viewport.
    EXPECT_NEAR(screen.list->Content()->AnchoredPosition().y, SampleScreen::kRows * SampleScreen::kRowHeight - 800.f, 0.5f);

    // Setting the position from code has to move the content back too, not just the reported
    // value.
    screen.list->SetVerticalNormalizedPosition(1.f);
    EXPECT_NEAR(screen.list->Content()->AnchoredPosition().y, 0.f, 0.5f);
}

TEST_F(SampleScene, DragOnARowScrollsInsteadOfClicking)
{
    // Rows get a button each; dragging across one scrolls the list and does not click it.
    int clicks = 0;
    GameObject* row = UiTestDriver::Find("Canvas/List/Viewport/Content/Item 2");
    row->AddComponent<Button>()->OnClick().AddListener([&] { ++clicks; });
    const glm::vec2 at = UiTestDriver::ScreenCenter("Canvas/List/Viewport/Content/Item 2");
    // Steps of 25 px: the first passes the 10 px threshold and the remaining five move the list
    // about 125, hence the bound of 100 below.
    ASSERT_TRUE(driver.Drag(at, at + glm::vec2(0.f, 150.f), 6));
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(screen.list->Content()->AnchoredPosition().y, 100.f);
    EXPECT_FALSE(driver.Click("Canvas/List/Viewport/Content/Item 3")); // no handler
    // The same row does react to a plain click, so the zero above came from the drag and not from
    // a dead button.
    ASSERT_TRUE(driver.Click("Canvas/List/Viewport/Content/Item 2")) << driver.LastFailure();
    EXPECT_EQ(clicks, 1);
}

TEST_F(SampleScene, RendersTheLabelToAPng)
{
    auto backend = RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    Frames(1);
    backend->RenderFrame();
    const auto pixels = backend->ReadPixels();
    ASSERT_EQ(pixels.size(), std::size_t(540 * 960));

    // Not blank: more than one colour.
    bool varied = false;
    for (const Color32& p : pixels) varied = varied || !(p == pixels[0]);
    EXPECT_TRUE(varied);

    // The title is black text centred 120 units below the top (half scale on this surface).
    const Rect area = RectTransformUtility::ScreenRect(*screen.title->GetRectTransform());
    int dark = 0, total = 0;
    for (int y = int(area.y); y < int(area.YMax()); ++y)
        for (int x = int(area.x); x < int(area.XMax()); ++x) {
            const Color32 p = pixels[static_cast<std::size_t>(y * 540 + x)];
            if (p.r < 60 && p.g < 60 && p.b < 60) ++dark;
            ++total;
        }
    // Glyph strokes on the light background: some dark pixels, far from all of them.
    EXPECT_GT(dark, 100);
    EXPECT_LT(dark, total / 3);
    // Outside the label the background stays light.
    const Color32 corner = backend->ReadPixel(5, 5);
    EXPECT_GT(corner.r, 200);
    EXPECT_NEAR(area.Center().y, 960.f - 60.f, 1.f);

    const std::filesystem::path file = DataDir() / "sample.png";
    if (const char* keep = std::getenv("WNX_KEEP_SCREENSHOT")) backend->SaveScreenshot(keep);
    ASSERT_TRUE(backend->SaveScreenshot(file));
    SDL_Surface* loaded = engine::ImageFile::Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    SDL_FreeSurface(loaded);
}

} // namespace
} // namespace engine::test
