// Canvas placement: scaler, screen changes, safe-area anchors, camera and world-space canvases.

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class CanvasTest : public wnx::test::EngineTest {};

TEST_F(CanvasTest, ScalerMatchesTheReferenceResolution)
{
    struct Case {
        int w, h;
        float match;
        CanvasScaler::ScreenMatchMode mode;
        float scale;
    };
    // The ratios are taken against 1080 x 1920. For 540 x 960 both are 0.5. For 1080 x 2340 the
    // width gives 1 and the height 1.21875, and match 0 or 1 picks between them. For 2160 x 1920
    // they are 2 and 1: Expand takes the smaller, Shrink the larger.
    const Case cases[] = {
        {1080, 1920, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {540, 960, 0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {1080, 2340, 0.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1.f},
        {1080, 2340, 1.f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 2340.f / 1920.f},
        {2160, 1920, 0.f, CanvasScaler::ScreenMatchMode::Expand, 1.f},
        {2160, 1920, 0.f, CanvasScaler::ScreenMatchMode::Shrink, 2.f},
    };
    Canvas* canvas = UiFactory::CreateCanvas("Canvas", {1080.f, 1920.f});
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        Screen::SetResolution(c.w, c.h);
        scaler->SetScreenMatchMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        // Runs a frame so that the new resolution and scaler settings are applied before the
        // results are read.
        Frames(1);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        // The root rect covers the screen in canvas units.
        const Rect r = canvas->GetRectTransform()->GetRect();
        // At 540 x 960 the scale is 0.5, so the root must be 1080 units wide to cover 540 pixels.
        EXPECT_NEAR(r.width * canvas->ScaleFactor(), float(c.w), 0.01f);
        EXPECT_NEAR(r.height * canvas->ScaleFactor(), float(c.h), 0.01f);
        EXPECT_EQ(RectTransformUtility::ScreenRect(*canvas->GetRectTransform()), Rect(0.f, 0.f, float(c.w), float(c.h)));
    }
}

TEST_F(CanvasTest, SafeAreaAnchorsFitARectIntoIt)
{
    // What a canvas root does with the safe area: anchors from the safe area over the pixel rect.
    Screen::SetResolution(1080, 2340);
    // The area ends at 132 + 2076 = 2208, which leaves 132 pixels free at both the top and the
    // bottom.
    Screen::SetSafeArea({0.f, 132.f, 1080.f, 2076.f});
    Canvas* canvas = UiFactory::CreateCanvas();
    RectTransform* safe = UiFactory::CreateRect(canvas->GetTransform(), "Safe");
    safe->StretchToParent();
    const Rect s = Screen::SafeArea(), p = canvas->PixelRect();
    // Dividing by the pixel size turns pixels into anchor fractions: y runs from 132 / 2340, about
    // 0.056, to 2208 / 2340, about 0.944, and x from 0 to 1. Being fractions, they need no
    // correction for the canvas scale.
    safe->SetAnchors({s.x / p.width, s.y / p.height}, {s.XMax() / p.width, s.YMax() / p.height});
    Frames(1);
    EXPECT_EQ(RectTransformUtility::ScreenRect(*safe), Rect(0.f, 132.f, 1080.f, 2076.f));
}

TEST_F(CanvasTest, ButtonsWorkOnCameraAndWorldCanvases)
{
    Screen::SetResolution(800, 600);
    GameObject* camGo = GameObject::Create("Camera");
    // The world canvas below is given no camera of its own and relies on this tag to be seen.
    camGo->SetTag("MainCamera");
    camGo->GetTransform()->SetPosition({0.f, 0.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    UiFactory::CreateEventSystem();
    UiTestDriver driver;

    Canvas* canvas = UiFactory::CreateCanvas("Camera Canvas", {800.f, 600.f});
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    int clicks = 0;
    Button* b = UiFactory::CreateButton(canvas->GetTransform(), "B", "B");
    b->GetRectTransform()->SetAnchoredPosition({200.f, 100.f});
    b->OnClick().AddListener([&] { ++clicks; });
    Frames(1);
    // Screen and reference size are equal, so one unit is one pixel: the centre (400, 300) plus
    // the offset (200, 100) gives (600, 400).
    const glm::vec2 at = UiTestDriver::ScreenCenter("Camera Canvas/B");
    EXPECT_NEAR(at.x, 600.f, 0.01f);
    EXPECT_NEAR(at.y, 400.f, 0.01f);
    ASSERT_TRUE(driver.Click("Camera Canvas/B")) << driver.LastFailure();

    // A world canvas: a 2 x 1 unit board 5 units in front of the camera, seen by the main camera.
    Canvas* world = UiFactory::CreateCanvas("World", {800.f, 600.f});
    world->SetRenderMode(RenderMode::WorldSpace);
    RectTransform* board = world->GetRectTransform();
    board->SetSizeDelta({200.f, 100.f});
    // Scales 200 x 100 canvas units down to 2 x 1 world units.
    board->SetLocalScale(glm::vec3(0.01f));
    board->SetPosition({0.f, 0.f, -5.f});
    Button* wb = UiFactory::CreateButton(board, "W", "W", {100.f, 100.f});
    wb->OnClick().AddListener([&] { ++clicks; });
    Frames(1);
    // The board lies on the camera's axis, so its centre projects to the middle of the 800 x 600
    // screen.
    const glm::vec2 w = UiTestDriver::ScreenCenter("World/W");
    EXPECT_NEAR(w.x, 400.f, 0.01f);
    EXPECT_NEAR(w.y, 300.f, 0.01f);
    ASSERT_TRUE(driver.Click("World/W")) << driver.LastFailure();
    // Both buttons share the counter, so 2 means one click through each canvas.
    EXPECT_EQ(clicks, 2);
}

} // namespace
} // namespace engine::test
