// The scenery meshes of their own: a cloud drawn from one mesh covers the pixels of the three
// spheres it stands for and is shaded alike, in fewer triangles and one draw.

#include "minigames/rolljump/RollJumpLooks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "tests/support/EngineTest.h"
#include "tests/support/OpenGl.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace RollJumpGame::test {
namespace {

using engine::Color;
using engine::GameObject;

TEST(RollJumpLooks, OutlineSegmentsKeepThePuffWithinHalfAPixel)
{
    struct Case {
        float pixelRadius;
        int segments;
    };
    // Worked out by hand from r (1 - cos(pi / n)) <= 0.5, in steps of 4.
    for (const Case c : {Case{1.f, 8}, Case{4.f, 8}, Case{30.f, 20}, Case{82.f, 32}, Case{165.f, 44}}) {
        SCOPED_TRACE("radius " + std::to_string(c.pixelRadius));
        EXPECT_EQ(OutlineSegments(c.pixelRadius), c.segments);
    }
}

class RollJumpCloudTest : public wnx::test::EngineTest {
protected:
    static constexpr int kW = 270, kH = 480;

    void SetUp() override
    {
        EngineTest::SetUp();
        backend = engine::RenderBackend::CreateOffscreen(kW, kH);
        WNX_REQUIRE_OPENGL(backend);
        // The game's camera and sun: looking along +z, 50 degrees high; light from the upper left.
        GameObject* cam = GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->SetFieldOfView(50.f);
        camera->SetBackgroundColor(Color::Black());
        GameObject* sun = GameObject::Create("Sun");
        sun->GetTransform()->SetLocalRotation(engine::QuatFromEuler({40.f, -25.f, 0.f}));
        sun->AddComponent<engine::Light>();
    }
    void TearDown() override
    {
        backend.reset();
        EngineTest::TearDown();
    }

    std::vector<engine::Color32> Draw()
    {
        backend->RenderFrame();
        return backend->ReadPixels();
    }

    std::unique_ptr<engine::RenderBackend> backend;
    engine::Camera* camera = nullptr;
};

TEST_F(RollJumpCloudTest, OneMeshCoversThePixelsOfItsThreeSpheresShadedAlike)
{
    struct Case {
        const char* what;
        float size;
        glm::vec3 at;
    };
    // A far cloud in the middle and one up at the side (seen a little from below and aside), a
    // near drifting one.
    const Case cases[] = {
        {"far, in the middle", 6.f, {0.f, 0.f, 60.f}},
        {"far, up at the side", 4.f, {8.f, 18.f, 60.f}},
        {"near", 1.2f, {-3.f, 4.f, 26.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float pixelsPerUnit = float(kH) * 0.5f / std::tan(glm::radians(25.f)) / c.at.z;
        GameObject* root = GameObject::Create("Cloud");
        root->GetTransform()->SetPosition(c.at);
        // The spheres: each puff one unit sphere stretched to its half-axes.
        float outline = 0.f;
        for (const Puff& p : CloudPuffs(c.size)) {
            engine::CreateLook(engine::PrimitiveType::Sphere, "Sphere", root->GetTransform(), p.centre, p.radii * 2.f,
                               p.color);
            const float a = p.radii.x * pixelsPerUnit, b = p.radii.y * pixelsPerUnit;
            outline += glm::pi<float>() * (3.f * (a + b) - std::sqrt((3.f * a + b) * (a + 3.f * b)));
        }
        const auto spheres = Draw();
        const int sphereTriangles = backend->LastStats().meshTriangles, sphereDraws = backend->LastStats().drawCalls;
        engine::Object::DestroyImmediate(root);

        root = GameObject::Create("Cloud");
        root->GetTransform()->SetPosition(c.at);
        CloudLook(root->GetTransform(), c.size, pixelsPerUnit);
        const auto mesh = Draw();
        EXPECT_LT(backend->LastStats().meshTriangles, sphereTriangles);
        EXPECT_EQ(backend->LastStats().drawCalls, 1);
        EXPECT_EQ(sphereDraws, 3);
        engine::Object::DestroyImmediate(root);

        // Covered means brighter than the black behind. The mesh's outline keeps within half a
        // pixel, so the two part by at most a half-pixel band along the puffs' outlines; the shading
        // differs a little where the puffs meet (their seams fall a pixel or two apart).
        int covered = 0, differ = 0, shadedOtherwise = 0;
        double brightnessSpheres = 0., brightnessMesh = 0.;
        for (std::size_t i = 0; i < spheres.size(); ++i) {
            const int s = spheres[i].r + spheres[i].g + spheres[i].b, m = mesh[i].r + mesh[i].g + mesh[i].b;
            differ += (s > 30) != (m > 30) ? 1 : 0;
            if (s > 30 && m > 30) {
                ++covered;
                brightnessSpheres += s;
                brightnessMesh += m;
                shadedOtherwise += std::abs(s - m) > 45 ? 1 : 0;
            }
        }
        EXPECT_GT(covered, 500);
        EXPECT_LE(float(differ), 0.5f * outline) << "of " << covered << " covered pixels";
        EXPECT_LT(shadedOtherwise, covered / 10) << "pixels more than 45 levels apart";
        EXPECT_NEAR(brightnessMesh / covered, brightnessSpheres / covered, 0.03 * brightnessSpheres / covered);
    }
}

} // namespace
} // namespace RollJumpGame::test
