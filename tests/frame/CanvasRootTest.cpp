#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiFactory.h"
#include "frame/CanvasRoot.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

class CanvasRootTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::Application::SetPlatformName("Android");
        engine::Screen::SetResolution(1080, 2340);
        engine::Screen::SetSafeArea({0.f, 132.f, 1080.f, 2076.f});
        canvas = engine::UiFactory::CreateCanvas("Canvas", {1080.f, 2340.f});
        safe = engine::UiFactory::CreateRect(canvas->GetTransform(), "SafeArea");
        root = canvas->GetGameObject()->AddComponent<CanvasRoot>();
        root->data.safeAreaTransform = safe;
    }
    void TearDown() override
    {
        engine::Application::SetPlatformName("Linux");
        EngineTest::TearDown();
    }

    engine::Canvas* canvas = nullptr;
    engine::RectTransform* safe = nullptr;
    CanvasRoot* root = nullptr;
};

TEST_F(CanvasRootTest, FitsNotchedSafeAreaAndRefitsWhenItsSizeChanges)
{
    Frames(1);
    EXPECT_FLOAT_EQ(safe->AnchorMin().x, 0.f);
    EXPECT_FLOAT_EQ(safe->AnchorMin().y, 132.f / 2340.f);
    EXPECT_FLOAT_EQ(safe->AnchorMax().x, 1.f);
    // The upper edge is 132 + 2076 = 2208, as a share of the screen height.
    EXPECT_FLOAT_EQ(safe->AnchorMax().y, 2208.f / 2340.f);

    // A safe area that only moves keeps the fitting it has.
    engine::Screen::SetSafeArea({0.f, 100.f, 1080.f, 2076.f});
    Frames(1);
    EXPECT_FLOAT_EQ(safe->AnchorMin().y, 132.f / 2340.f);

    // Turning the device changes the size: fitted again on the next frame.
    engine::Screen::SetResolution(2340, 1080);
    engine::Screen::SetSafeArea({132.f, 0.f, 2076.f, 1080.f});
    Frames(1);
    EXPECT_FLOAT_EQ(safe->AnchorMin().x, 132.f / 2340.f);
    EXPECT_FLOAT_EQ(safe->AnchorMin().y, 0.f);
    EXPECT_FLOAT_EQ(safe->AnchorMax().x, 2208.f / 2340.f);
    EXPECT_FLOAT_EQ(safe->AnchorMax().y, 1.f);
}

TEST_F(CanvasRootTest, DesktopFitsOnceOnly)
{
    engine::Application::SetPlatformName("Linux");
    engine::Object::DestroyImmediate(root);
    root = canvas->GetGameObject()->AddComponent<CanvasRoot>();
    root->data.safeAreaTransform = safe;
    Frames(1);
    EXPECT_FLOAT_EQ(safe->AnchorMin().y, 132.f / 2340.f);
    engine::Screen::SetSafeArea({0.f, 0.f, 1080.f, 2000.f});
    Frames(1);
    EXPECT_FLOAT_EQ(safe->AnchorMin().y, 132.f / 2340.f);
}

TEST_F(CanvasRootTest, WorldToScreenPositionIsRelativeToCanvasCentre)
{
    auto* rect = root->GetRectTransform();
    ASSERT_NE(rect, nullptr);
    rect->SetSizeDelta({1080.5f, 1920.9f}); // truncated to whole units
    auto* camera = engine::GameObject::Create("camera")->AddComponent<engine::Camera>();
    // The third coordinate is the distance in front of the camera.
    const glm::vec3 centre = camera->ViewportToWorldPoint({0.5f, 0.5f, 10.f});
    const glm::vec3 corner = camera->ViewportToWorldPoint({1.f, 1.f, 10.f});
    const glm::vec2 c = root->WorldToScreenPosition(centre, camera);
    const glm::vec2 k = root->WorldToScreenPosition(corner, camera);
    EXPECT_NEAR(c.x, 0.f, 1e-2f);
    EXPECT_NEAR(c.y, 0.f, 1e-2f);
    // Half of the truncated size 1080 by 1920. Without truncation y would be 960.45, well outside
    // the tolerance.
    EXPECT_NEAR(k.x, 540.f, 1e-2f);
    EXPECT_NEAR(k.y, 960.f, 1e-2f);
    const glm::vec2 none = root->WorldToScreenPosition(centre, nullptr);
    // Viewport x is 0, so the result is 0 * 1080 - 540.
    EXPECT_FLOAT_EQ(none.x, -540.f) << "without a camera the viewport point is the origin";
}

} // namespace
