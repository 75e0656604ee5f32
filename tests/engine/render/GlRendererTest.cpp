// The OpenGL path, offscreen on Mesa: depth, light, the loose geometry (particles, lines,
// trails) and text in the world, judged by the pixels they leave.

#include "engine/anim/LineRenderer.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextMesh.h"
#include "tests/support/EngineTest.h"
#include "tests/support/OpenGl.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

constexpr int kW = 96, kH = 96;

enum class Hue { None, Red, Green, Blue, Magenta, Yellow };

Hue HueOf(Color32 c)
{
    const int r = c.r, g = c.g, b = c.b;
    auto dominant = [](int x, int y, int z) { return x > 40 && x > 2 * y + 10 && x > 2 * z + 10; };
    if (dominant(r, g, b)) return Hue::Red;
    if (dominant(g, r, b)) return Hue::Green;
    if (dominant(b, r, g)) return Hue::Blue;
    if (r > 80 && b > 80 && g * 2 + 10 < std::min(r, b)) return Hue::Magenta;
    if (r > 80 && g > 80 && b * 2 + 10 < std::min(r, g)) return Hue::Yellow;
    return Hue::None;
}

class GlRendererTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        backend = RenderBackend::CreateOffscreen(kW, kH);
        WNX_REQUIRE_OPENGL(backend);
    }
    void TearDown() override
    {
        backend.reset();
        EngineTest::TearDown();
    }

    // Black background; from the front (at z = -5 looking along +z) or from behind.
    Camera* MakeCamera(bool fromBehind = false)
    {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        Transform* t = go->GetTransform();
        t->SetPosition({0.f, 0.f, fromBehind ? 5.f : -5.f});
        if (fromBehind) t->SetRotation(glm::angleAxis(glm::radians(180.f), glm::vec3(0.f, 1.f, 0.f)));
        auto* cam = go->AddComponent<Camera>();
        cam->SetBackgroundColor(Color::Black());
        return cam;
    }

    static GameObject* Box(const Color& color, const glm::vec3& position, const glm::vec3& scale)
    {
        GameObject* box = CreatePrimitive(PrimitiveType::Cube, "Box");
        box->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(color);
        box->GetTransform()->SetPosition(position);
        box->GetTransform()->SetLocalScale(scale);
        return box;
    }

    std::vector<Color32> Draw()
    {
        backend->RenderFrame();
        return backend->ReadPixels();
    }

    static int Count(const std::vector<Color32>& pixels, Hue hue)
    {
        int n = 0;
        for (const Color32& p : pixels) n += HueOf(p) == hue ? 1 : 0;
        return n;
    }

    std::unique_ptr<RenderBackend> backend;
};

TEST_F(GlRendererTest, TheNearerBoxIsInFrontAtEveryOverlapPixelFromBothSides)
{
    // The red box sits at z = -1, the blue one at z = +1 and a little aside; each side of the
    // scene sees the other one in front. The far one is made first, so that drawing order alone
    // would put the wrong one on top from one of the sides.
    Camera* front = MakeCamera(false);
    Camera* behind = MakeCamera(true);
    GameObject* blue = Box(Color::Blue(), {0.6f, 0.3f, 1.f}, {1.5f, 1.5f, 1.5f});
    GameObject* red = Box(Color::Red(), {0.f, 0.f, -1.f}, {1.5f, 1.5f, 1.5f});
    for (Camera* cam : {front, behind}) {
        SCOPED_TRACE(cam == behind ? "from behind" : "from the front");
        (cam == front ? behind : front)->GetGameObject()->SetActive(false);
        cam->GetGameObject()->SetActive(true);
        blue->SetActive(false);
        const auto redAlone = Draw();
        blue->SetActive(true);
        red->SetActive(false);
        const auto blueAlone = Draw();
        red->SetActive(true);
        const auto both = Draw();

        const Hue nearer = cam == behind ? Hue::Blue : Hue::Red;
        int overlap = 0, wrong = 0;
        for (std::size_t i = 0; i < both.size(); ++i) {
            if (HueOf(redAlone[i]) != Hue::Red || HueOf(blueAlone[i]) != Hue::Blue) continue;
            ++overlap;
            wrong += HueOf(both[i]) == nearer ? 0 : 1;
        }
        EXPECT_GT(overlap, 200);
        EXPECT_EQ(wrong, 0) << "of " << overlap << " overlap pixels";
    }
}

TEST_F(GlRendererTest, ALitRedMaterialIsRedAndBrighterOnTheLitFace)
{
    Camera* cam = MakeCamera();
    cam->GetTransform()->SetPosition({0.f, 2.5f, -4.f});
    cam->GetTransform()->SetRotation(glm::quatLookAtLH(glm::normalize(glm::vec3(0.f, -2.5f, 4.f)), glm::vec3(0.f, 1.f, 0.f)));
    GameObject* box = Box(Color::Red(), {0.f, 0.f, 0.f}, {2.f, 2.f, 2.f});
    // The light shines along +z, straight onto the face towards the camera; the top is edge-on.
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    // Lit by its normals, and lit flat from its surface when the mesh has none.
    for (bool normals : {true, false}) {
        SCOPED_TRACE(normals ? "with its normals" : "without normals");
        if (!normals) {
            Mesh* mesh = box->GetComponent<MeshFilter>()->GetMesh();
            mesh->normals.clear();
            mesh->MarkModified();
        }
        const auto pixels = Draw();

        auto at = [&](const glm::vec3& world) {
            const glm::vec3 s = cam->WorldToScreenPoint(world);
            return pixels[std::size_t(int(s.y)) * kW + std::size_t(int(s.x))];
        };
        const Color32 front = at({0.f, 0.f, -1.f});
        const Color32 top = at({0.f, 1.f, 0.f});
        EXPECT_EQ(HueOf(front), Hue::Red) << int(front.r) << "," << int(front.g) << "," << int(front.b);
        EXPECT_EQ(HueOf(top), Hue::Red) << int(top.r) << "," << int(top.g) << "," << int(top.b);
        EXPECT_GT(front.r, 230);
        EXPECT_LT(front.g + front.b, 20);
        EXPECT_GT(int(front.r) - int(top.r), 60);
    }
}

// The global fog: a lit thing takes the fog's colour with distance, fully beyond its end; an
// unlit one keeps its own; without fog the far one keeps its colour too.
TEST_F(GlRendererTest, FogTakesLitThingsTowardsItsColourWithDistance)
{
    struct Case {
        const char* what;
        bool fog;
        float z;
        bool unlit;
        Hue expected;
    };
    const Case cases[] = {
        {"near, inside the fog's start", true, -3.f, false, Hue::Red},
        {"beyond the fog's end", true, 20.f, false, Hue::Green},
        {"unlit, beyond the end", true, 20.f, true, Hue::Red},
        {"no fog, far away", false, 20.f, false, Hue::Red},
    };
    MakeCamera();
    GameObject::Create("Sun")->AddComponent<Light>();
    Shader::SetGlobalColor("_FogColor", Color::Green());
    Shader::SetGlobalVector("_FogRange", {3.f, 12.f, 0.f, 0.f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shader::SetGlobalFloat("_FogEnabled", c.fog ? 1.f : 0.f);
        // Large enough to fill the middle of the view at either distance.
        GameObject* box = Box(Color::Red(), {0.f, 0.f, c.z}, glm::vec3(c.z > 0.f ? 12.f : 1.f));
        if (c.unlit) box->GetComponent<MeshRenderer>()->GetMaterial()->SetShaderName("Unlit/Color");
        const Color32 middle = Draw()[std::size_t(kH / 2) * kW + std::size_t(kW / 2)];
        EXPECT_EQ(HueOf(middle), c.expected) << int(middle.r) << "," << int(middle.g) << "," << int(middle.b);
        Object::DestroyImmediate(box);
    }
}

TEST_F(GlRendererTest, APlaneIsSeenFromItsFrontOnlyUnlessItsMeshAsks)
{
    // The quad faces -z: the camera in front sees it, the one behind only when culling is off.
    GameObject* quad = CreatePrimitive(PrimitiveType::Quad, "Quad");
    quad->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(Color::Green());
    quad->GetTransform()->SetLocalScale({3.f, 3.f, 1.f});
    Camera* front = MakeCamera(false);
    EXPECT_GT(Count(Draw(), Hue::Green), 500);
    front->GetGameObject()->SetActive(false);
    MakeCamera(true);
    EXPECT_EQ(Count(Draw(), Hue::Green), 0);
    Mesh* mesh = quad->GetComponent<MeshFilter>()->GetMesh();
    mesh->cullBackFaces = false;
    EXPECT_GT(Count(Draw(), Hue::Green), 500);
}

// A sphere small on screen is drawn from fewer triangles, and its outline stays within about a
// pixel of the circle: its area within a pixel's width of the circle's perimeter.
TEST_F(GlRendererTest, ASmallSphereTakesFewerTrianglesAndStaysRound)
{
    Camera* cam = MakeCamera();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(4.8f); // 10 pixels a unit
    GameObject* sphere = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    sphere->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(Color::Red());
    struct Size {
        float radiusPx;
        int maxTriangles;
    };
    for (const Size size : {Size{3.f, 48}, Size{6.f, 96}, Size{12.f, 192}, Size{25.f, 384}, Size{45.f, 384}}) {
        SCOPED_TRACE("radius " + std::to_string(size.radiusPx) + " px");
        sphere->GetTransform()->SetLocalScale(glm::vec3(size.radiusPx / 5.f));
        const auto pixels = Draw();
        const float circle = glm::pi<float>() * size.radiusPx * size.radiusPx;
        const float slack = 2.f * glm::pi<float>() * size.radiusPx * 1.f + 4.f;
        EXPECT_NEAR(float(Count(pixels, Hue::Red)), circle, slack);
        EXPECT_LE(backend->LastStats().meshTriangles, size.maxTriangles);
    }
    // Close up it is the whole sphere.
    sphere->GetTransform()->SetLocalScale(glm::vec3(30.f));
    Draw();
    EXPECT_EQ(backend->LastStats().meshTriangles, 768);
}

struct EffectCase {
    const char* name;
    Hue hue;
    std::function<void()> make;
};

class GlEffectTest : public GlRendererTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(GlEffectTest, LeavesPixelsOfItsColour)
{
    MakeCamera();
    GetParam().make();
    const auto pixels = Draw();
    EXPECT_GT(Count(pixels, GetParam().hue), 30);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, GlEffectTest,
    ::testing::Values(
        EffectCase{"ParticleSystem", Hue::Green,
                   [] {
                       auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
                       ps->Main().startSpeed = 0.f;
                       ps->Main().startSize = 0.8f;
                       ps->Main().startColor = {0.f, 1.f, 0.f, 1.f};
                       ps->Shape().shapeType = ParticleSystemShapeType::Sphere;
                       ps->Emit(12);
                   }},
        EffectCase{"ParticleColourOverLifetime", Hue::Yellow,
                   [] {
                       auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
                       ps->Main().startSpeed = 0.f;
                       ps->Main().startSize = 0.8f;
                       ps->Shape().shapeType = ParticleSystemShapeType::Sphere;
                       ps->ColorOverLifetime().enabled = true;
                       ps->ColorOverLifetime().color.SetKeys({{{1.f, 1.f, 0.f}, 0.f}, {{1.f, 1.f, 0.f}, 1.f}}, {});
                       ps->Emit(12);
                   }},
        EffectCase{"LineRenderer", Hue::Magenta,
                   [] {
                       auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
                       const glm::vec3 points[] = {{-1.5f, -1.f, 0.f}, {0.f, 1.f, 0.f}, {1.5f, -1.f, 0.f}};
                       line->SetPositions(points);
                       line->startWidth = line->endWidth = 0.3f;
                       line->SetColors({1.f, 0.f, 1.f, 1.f}, {1.f, 0.f, 1.f, 1.f});
                   }},
        EffectCase{"TrailRenderer", Hue::Red,
                   [] {
                       GameObject* go = GameObject::Create("Comet");
                       auto* trail = go->AddComponent<TrailRenderer>();
                       trail->startWidth = trail->endWidth = 0.4f;
                       trail->time = 5.f;
                       trail->minVertexDistance = 0.05f;
                       trail->colorGradient.SetKeys({{{1.f, 0.f, 0.f}, 0.f}, {{1.f, 0.f, 0.f}, 1.f}}, {});
                       for (int i = 0; i <= 20; ++i) {
                           go->GetTransform()->SetPosition({-2.f + 0.2f * float(i), 0.f, 0.f});
                           engine::Engine::RunFrames(1, 1.f / 60.f);
                       }
                   }}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

TEST_F(GlRendererTest, AWorldTextLeavesInkInsideItsRectangle)
{
    Camera* cam = MakeCamera();
    auto* text = GameObject::Create("Score")->AddComponent<TextMesh>();
    text->SetText("+25");
    text->color = Color::White();
    const auto pixels = Draw();

    // Its rectangle: centred on the object, the line's advance wide and its line height tall,
    // at 13 font pixels of characterSize / 10 world units each.
    FontFace* face = Font::GetDefault()->GetFace(48, FontStyle::Normal);
    ASSERT_NE(face, nullptr);
    const float toWorld = 13.f / 48.f * 0.1f;
    float advance = 0.f;
    for (char c : std::string("+25")) advance += face->Metrics(char32_t(c)).advance;
    const float halfW = advance * toWorld * 0.5f, halfH = face->LineHeight() * toWorld * 0.5f;
    const glm::vec3 lowLeft = cam->WorldToScreenPoint({-halfW, -halfH, 0.f});
    const glm::vec3 upRight = cam->WorldToScreenPoint({halfW, halfH, 0.f});
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Color32 p = pixels[std::size_t(y) * kW + std::size_t(x)];
            if (p.r + p.g + p.b < 200) continue;
            const bool in = x >= int(lowLeft.x) - 1 && x <= int(upRight.x) + 1 && y >= int(lowLeft.y) - 1 && y <= int(upRight.y) + 1;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace engine::test
