// What the canvases hand to a renderer: order, clipping, fading, cameras, and steady frames.

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFactory.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class DrawListTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Screen and reference size match, so canvas units equal pixels and the numbers in the
        // tests can be read as either.
        Screen::SetResolution(1000, 1000);
        canvas = UiFactory::CreateCanvas("Canvas", {1000.f, 1000.f});
    }

    // A null parent places the box directly on the root canvas.
    Image* Box(const char* name, Transform* parent, const Color& color, const glm::vec2& size = {100.f, 100.f})
    {
        return UiFactory::CreateImage(parent ? parent : canvas->GetTransform(), name, size, color);
    }

    Canvas* canvas = nullptr;
    DrawList list;
};

TEST_F(DrawListTest, HierarchyOrderThenSortingOrder)
{
    Image* a = Box("A", nullptr, Color::Red());
    Box("B", nullptr, Color::Green());
    UISystem::BuildDrawList(list);
    // Untextured quads of one canvas share a command; split by vertex colour instead.
    ASSERT_EQ(list.Vertices().size(), 8u);
    // Each box adds four vertices, so index 0 belongs to the first box drawn and index 4 to the
    // second. Later siblings come later in the list and so end up on top.
    EXPECT_EQ(list.Vertices()[0].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(list.Vertices()[4].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(a->Depth(), 0);

    // Lifted above its sibling by an overriding canvas.
    auto* lifted = a->GetGameObject()->AddComponent<Canvas>();
    lifted->SetOverrideSorting(true);
    // The higher order moves the red box to the end of the list, although it still comes first in
    // the hierarchy.
    lifted->SetSortingOrder(1);
    UISystem::BuildDrawList(list);
    EXPECT_EQ(list.Vertices()[0].color, Color32(0, 255, 0, 255));
    EXPECT_EQ(list.Vertices()[4].color, Color32(255, 0, 0, 255));
    // A negative order puts the red box back in front of the green one in the list, and so
    // underneath it.
    lifted->SetSortingOrder(-1);
    UISystem::BuildDrawList(list);
    EXPECT_EQ(list.Vertices()[0].color, Color32(255, 0, 0, 255));
}

TEST_F(DrawListTest, GroupsFadeAndMasksClip)
{
    RectTransform* panel = UiFactory::CreateRect(canvas->GetTransform(), "Panel", {200.f, 200.f});
    Box("Inside", panel, Color::White());
    auto* group = panel->GetGameObject()->AddComponent<CanvasGroup>();
    group->SetAlpha(0.5f);
    UISystem::BuildDrawList(list);
    ASSERT_EQ(list.Vertices().size(), 4u);
    // Half of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(list.Vertices()[0].color.a, 128);
    group->SetAlpha(0.f);
    UISystem::BuildDrawList(list);
    // A fully transparent group adds no geometry at all, rather than quads with zero alpha.
    EXPECT_TRUE(list.Empty());
    // Made visible again, or the clipping checks below would have nothing to look at.
    group->SetAlpha(1.f);

    panel->GetGameObject()->AddComponent<RectMask2D>();
    Image* far = Box("Far", panel, Color::White());
    // Centred at x = 900, the box covers 850 to 950, well outside the panel's 400 to 600.
    far->GetRectTransform()->SetAnchoredPosition({400.f, 0.f});
    UISystem::BuildDrawList(list);
    // The far box is cut away entirely; the inside one is clipped to the panel.
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Vertices().size(), 4u);
    EXPECT_TRUE(list.Commands()[0].clipped);
    // A 200 pixel panel centred on a 1000 pixel screen starts at (1000 - 200) / 2 = 400 on both
    // axes.
    EXPECT_EQ(list.Commands()[0].clip, Rect(400.f, 400.f, 200.f, 200.f));
}

TEST_F(DrawListTest, CameraCanvasProjectsOntoTheSameScreenPlace)
{
    Box("Overlay", nullptr, Color::White())->GetRectTransform()->SetAnchoredPosition({100.f, 50.f});
    UISystem::BuildDrawList(list);
    // The corner as drawn in overlay mode is the reference that the camera mode has to reproduce.
    const glm::vec2 overlay = list.Vertices()[0].position;

    GameObject* camGo = GameObject::Create("Camera");
    // Moved off the origin on each axis, so the match holds only if the canvas is placed relative
    // to the camera.
    camGo->GetTransform()->SetPosition({3.f, 2.f, -10.f});
    auto* cam = camGo->AddComponent<Camera>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    // From the camera at z = -10 this puts the canvas at z = -5, and BuildDrawList alone must be
    // enough to move it there.
    canvas->SetPlaneDistance(5.f);
    UISystem::BuildDrawList(list);
    ASSERT_FALSE(list.Empty());
    EXPECT_EQ(list.Commands()[0].camera, cam);
    EXPECT_NEAR(list.Vertices()[0].position.x, overlay.x, 0.05f);
    EXPECT_NEAR(list.Vertices()[0].position.y, overlay.y, 0.05f);
    // The canvas sits in front of the camera and follows it.
    EXPECT_NEAR(canvas->GetTransform()->Position().z, -5.f, 1e-4f);
    camGo->GetTransform()->SetPosition({0.f, 0.f, 0.f});
    // The canvas follows during the frame, without another BuildDrawList: 0 + 5 gives z = 5.
    Frames(1);
    EXPECT_NEAR(canvas->GetTransform()->Position().z, 5.f, 1e-4f);
}

TEST_F(DrawListTest, SteadyFramesKeepTheOrderAndMeshes)
{
    for (int i = 0; i < 20; ++i) Box("Box", nullptr, Color::White());
    Frames(2);
    UISystem::BuildDrawList(list);
    // Read after the boxes have settled, so the rebuilds caused by creating them are not counted.
    const long long rebuilds = UISystem::OrderRebuildCount();
    // Nothing changes during these frames, so neither they nor the next build may sort again.
    Frames(10);
    UISystem::BuildDrawList(list);
    EXPECT_EQ(UISystem::OrderRebuildCount(), rebuilds);
    // Activation changes the order once.
    UiFactory::CreateRect(canvas->GetTransform(), "New")->GetGameObject()->SetActive(false);
    Frames(2);
    // The rect is created and switched off before the next frame, so both changes together cost a
    // single rebuild.
    EXPECT_EQ(UISystem::OrderRebuildCount(), rebuilds + 1);
}

} // namespace
} // namespace engine::test
