// Camera projections and point conversions.

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class CameraTest : public wnx::test::EngineTest {
protected:
    Camera* MakeCamera(bool orthographic)
    {
        Screen::SetResolution(800, 600);
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition({0.f, 0.f, -10.f});
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographic(orthographic);
        return cam;
    }
};

TEST_F(CameraTest, MainIsTheEnabledTaggedCamera)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* cam = MakeCamera(false);
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCamerasCount(), 0);
}

TEST_F(CameraTest, PerspectivePointsRoundTrip)
{
    Camera* cam = MakeCamera(false);
    EXPECT_FLOAT_EQ(cam->Aspect(), 800.f / 600.f);
    // The point straight ahead lands in the centre, at its distance.
    const glm::vec3 centre = cam->WorldToScreenPoint({0.f, 0.f, 5.f});
    EXPECT_NEAR(centre.x, 400.f, 1e-3f);
    EXPECT_NEAR(centre.y, 300.f, 1e-3f);
    EXPECT_NEAR(centre.z, 15.f, 1e-4f);
    // The top edge of a 60 degree view at distance d is d * tan(30 degrees) up.
    const float up = 10.f * std::tan(glm::radians(30.f));
    EXPECT_NEAR(cam->WorldToViewportPoint({0.f, up, 0.f}).y, 1.f, 1e-4f);
    // Right is +x on screen.
    EXPECT_GT(cam->WorldToScreenPoint({1.f, 0.f, 0.f}).x, 400.f);

    const glm::vec3 world(1.5f, -2.f, 7.f);
    const glm::vec3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world));
    EXPECT_NEAR(back.x, world.x, 1e-3f);
    EXPECT_NEAR(back.y, world.y, 1e-3f);
    EXPECT_NEAR(back.z, world.z, 1e-3f);

    const Ray ray = cam->ScreenPointToRay({400.f, 300.f, 0.f});
    EXPECT_NEAR(ray.direction.z, 1.f, 1e-5f);
}

TEST_F(CameraTest, OrthographicAndRotatedViews)
{
    Camera* cam = MakeCamera(true);
    cam->SetOrthographicSize(3.f);
    EXPECT_NEAR(cam->WorldToViewportPoint({0.f, 3.f, 0.f}).y, 1.f, 1e-5f);
    EXPECT_NEAR(cam->WorldToViewportPoint({4.f, 0.f, 0.f}).x, 1.f, 1e-5f);
    // Looking down +x after a 90 degree yaw: a point on +x is ahead.
    cam->GetTransform()->SetPosition(glm::vec3(0.f));
    cam->GetTransform()->SetEulerAngles({0.f, 90.f, 0.f});
    const glm::vec3 p = cam->WorldToViewportPoint({5.f, 0.f, 0.f});
    EXPECT_NEAR(p.x, 0.5f, 1e-5f);
    EXPECT_NEAR(p.z, 5.f, 1e-4f);
    // A viewport rect narrows the pixel rect.
    cam->SetViewportRect({0.5f, 0.f, 0.5f, 1.f});
    EXPECT_EQ(cam->PixelRect(), Rect(400.f, 0.f, 400.f, 600.f));
    EXPECT_NEAR(cam->ViewportToScreenPoint({0.f, 0.f, 0.f}).x, 400.f, 1e-4f);
}

} // namespace
} // namespace engine::test
