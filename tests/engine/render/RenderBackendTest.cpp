// The software back end: meshes through cameras, draw lists, render textures and PNG files.

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::test {
namespace {

// Gives each test a 320 by 240 offscreen back end on top of the engine fixture. Tests build a
// scene, render it and read single pixels back, with y counted from the bottom.
class RenderBackendTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        // The engine is set up before the back end and torn down after it, so the back end never
        // outlives what it draws from.
        EngineTest::SetUp();
        backend = RenderBackend::CreateOffscreen(320, 240);
        ASSERT_NE(backend, nullptr);
    }
    void TearDown() override
    {
        // Sources are registered through static calls, not on this back end, so one left behind
        // could draw into the next test.
        if (_source) DrawListSource::Remove(_source);
        backend.reset();
        EngineTest::TearDown();
    }

    Camera* MakeCamera(const Color& background)
    {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        // The camera looks along +z, so an object at the origin is 5 units in front of it.
        go->GetTransform()->SetPosition({0.f, 0.f, -5.f});
        auto* cam = go->AddComponent<Camera>();
        cam->SetBackgroundColor(background);
        return cam;
    }

    static GameObject* Cube(const Color& color)
    {
        GameObject* cube = CreatePrimitive(PrimitiveType::Cube, "Cube");
        cube->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(color);
        return cube;
    }

    // Remembers the builder so that TearDown can remove it. Only the latest is kept, so a test
    // should call this once.
    void Source(DrawListSource::Builder b)
    {
        _source = b;
        DrawListSource::Add(b);
    }

    std::unique_ptr<RenderBackend> backend;
    DrawListSource::Builder _source = nullptr;
};

TEST_F(RenderBackendTest, OffscreenSurfaceSetsTheScreenSize)
{
    EXPECT_EQ(Screen::Width(), 320);
    EXPECT_EQ(Screen::Height(), 240);
    EXPECT_FALSE(backend->HasWindow());
    EXPECT_EQ(RenderBackend::Active(), backend.get());
}

TEST_F(RenderBackendTest, CubeIsDrawnFlatShadedInFrontOfTheBackground)
{
    MakeCamera(Color::Blue());
    Cube(Color::Red());
    backend->RenderFrame();
    const Color32 centre = backend->ReadPixel(160, 120);
    EXPECT_GT(centre.r, 60);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    const Color32 corner = backend->ReadPixel(2, 2);
    EXPECT_EQ(corner, Color32(0, 0, 255, 255));
    EXPECT_EQ(backend->LastStats().cameras, 1);
    // OpenGL is given the whole cube and culls the faces turned away itself; the software
    // path keeps only the triangles facing the camera.
    if (backend->UsesOpenGl()) {
        EXPECT_EQ(backend->LastStats().meshTriangles, 12);
    } else {
        EXPECT_LE(backend->LastStats().meshTriangles, 6);
        EXPECT_GE(backend->LastStats().meshTriangles, 2);
    }
}

TEST_F(RenderBackendTest, PrimitivesShadeByFacing)
{
    MakeCamera(Color(0.2f, 0.2f, 0.25f, 1.f));
    GameObject* cube = Cube(Color::White());
    cube->GetTransform()->SetPosition({-1.2f, 0.f, 0.f});
    cube->GetTransform()->SetEulerAngles({30.f, 45.f, 0.f});
    GameObject* sphere = CreatePrimitive(PrimitiveType::Sphere, "Sphere");
    sphere->GetTransform()->SetPosition({1.2f, 0.f, 0.f});
    sphere->GetComponent<MeshRenderer>()->GetMaterial()->SetColorValue(Color(0.3f, 0.8f, 1.f, 1.f));
    backend->RenderFrame();
    if (const char* keep = std::getenv("WNX_KEEP_SCREENSHOT")) backend->SaveScreenshot(keep);
    // Faces turned towards the light are brighter than faces turned away.
    const Color32 top = backend->ReadPixel(210, 120 + 12), bottom = backend->ReadPixel(210, 120 - 12);
    EXPECT_GT(top.b, bottom.b);
    // The cube's 12 and the sphere's, of the version its size on screen takes.
    EXPECT_GT(backend->LastStats().meshTriangles, 12 + 48);
}

TEST_F(RenderBackendTest, NearerMeshCoversTheFartherOne)
{
    MakeCamera(Color::Black());
    // With the camera at z = -5, the red cube is 8 units away and the green one 5, so green must
    // win at the centre.
    Cube(Color::Red())->GetTransform()->SetPosition({0.f, 0.f, 3.f});
    Cube(Color::Green())->GetTransform()->SetPosition({0.f, 0.f, 0.f});
    backend->RenderFrame();
    const Color32 centre = backend->ReadPixel(160, 120);
    EXPECT_GT(centre.g, 60);
    EXPECT_EQ(centre.r, 0);
}

TEST_F(RenderBackendTest, CullingMaskAndBehindTheCameraAreNotDrawn)
{
    Camera* cam = MakeCamera(Color::Black());
    GameObject* cube = Cube(Color::White());
    cube->SetLayer(3);
    // Sets every bit except that of layer 3, the cube's layer; the -1 further down lets all layers
    // through again.
    cam->SetCullingMask(~(1 << 3));
    backend->RenderFrame();
    EXPECT_EQ(backend->LastStats().meshTriangles, 0);
    cam->SetCullingMask(-1);
    // This is 15 units behind the camera, so the cube must not appear even though the mask now
    // allows it.
    cube->GetTransform()->SetPosition({0.f, 0.f, -20.f});
    backend->RenderFrame();
    EXPECT_EQ(backend->ReadPixel(160, 120), Color32(0, 0, 0, 255));
}

TEST_F(RenderBackendTest, DrawListCommandsKeepTheirClipAndTexture)
{
    Source([](DrawList& out) {
        const glm::vec2 quad[4] = {{10.f, 10.f}, {10.f, 110.f}, {110.f, 110.f}, {110.f, 10.f}};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        out.AddQuad(nullptr, nullptr, nullptr, quad, uv, Color32(255, 255, 0, 255));
        // The clip covers x from 200 to 220, while the quad runs from 150 to 300. Of the pixels
        // read at 160, 210 and 230, all inside the quad, only 210 may be coloured.
        const Rect clip(200.f, 0.f, 20.f, 240.f);
        const glm::vec2 wide[4] = {{150.f, 10.f}, {150.f, 110.f}, {300.f, 110.f}, {300.f, 10.f}};
        out.AddQuad(nullptr, nullptr, &clip, wide, uv, Color32(0, 255, 255, 255));
    });
    backend->RenderFrame();
    // Bottom-left origin: y = 50 is 50 pixels above the bottom edge.
    EXPECT_EQ(backend->ReadPixel(50, 50), Color32(255, 255, 0, 255));
    EXPECT_EQ(backend->ReadPixel(160, 50), Color32(0, 0, 0, 255));
    EXPECT_EQ(backend->ReadPixel(210, 50), Color32(0, 255, 255, 255));
    EXPECT_EQ(backend->ReadPixel(230, 50), Color32(0, 0, 0, 255));
    // The two quads differ in their clip, so they cannot be merged into one draw call.
    EXPECT_EQ(backend->LastStats().drawCalls, 2);
}

TEST_F(RenderBackendTest, TexturedQuadSamplesBottomRowAtTheBottom)
{
    // Static so that the lambda below can use it without a capture.
    static Texture2D texture(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) texture.SetPixel32(x, y, y < 8 ? Color32(255, 0, 0, 255) : Color32(0, 0, 255, 255));
    // Point filtering keeps the two halves from blending where they meet.
    texture.SetFilterMode(FilterMode::Point);
    texture.Apply();
    Source([](DrawList& out) {
        const glm::vec2 quad[4] = {{0.f, 0.f}, {0.f, 240.f}, {320.f, 240.f}, {320.f, 0.f}};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        out.AddQuad(&texture, nullptr, nullptr, quad, uv, Color32(255, 255, 255, 255));
    });
    backend->RenderFrame();
    // Screen row 20 of 240 falls in texture row 1, which is red, and row 220 falls in row 14,
    // which is blue.
    EXPECT_EQ(backend->ReadPixel(160, 20), Color32(255, 0, 0, 255));
    EXPECT_EQ(backend->ReadPixel(160, 220), Color32(0, 0, 255, 255));
}

TEST_F(RenderBackendTest, CameraRendersIntoItsTargetTexture)
{
    Camera* cam = MakeCamera(Color::Green());
    Cube(Color::White());
    RenderTexture* target = RenderTexture::GetTemporary(64, 32);
    cam->SetTargetTexture(target);
    cam->Render();
    EXPECT_EQ(target->Pixels32()[0], Color32(0, 255, 0, 255));
    // Row 16, column 32 of a 64 by 32 image, which is its centre; pixel 0 above is a corner
    // showing only background.
    const Color32 centre = target->Pixels32()[16 * 64 + 32];
    EXPECT_GT(centre.r, 60);
    // Equal red and green mean the white cube, since the background has no red.
    EXPECT_EQ(centre.r, centre.g);
    // A camera with a target is not drawn to the screen.
    backend->RenderFrame();
    EXPECT_EQ(backend->LastStats().cameras, 0);
    RenderTexture::ReleaseTemporary(target);
    // A released texture goes back to a pool, and a request for the same size gets the same object
    // again.
    EXPECT_EQ(RenderTexture::GetTemporary(64, 32), target);
}

TEST_F(RenderBackendTest, ScreenshotRoundTripsThroughPng)
{
    MakeCamera(Color(1.f, 0.5f, 0.f, 1.f));
    backend->RenderFrame();
    const auto file = DataDir() / "shot.png";
    ASSERT_TRUE(backend->SaveScreenshot(file));
    auto loaded = Texture2D::LoadFromFile(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 320);
    EXPECT_EQ(loaded->Height(), 240);
    // The background's 0.5 green is stored as 128 and comes through the PNG unchanged.
    EXPECT_EQ(loaded->GetPixel32(5, 5), Color32(255, 128, 0, 255));
    // Failures are reported by return value: null for a file that is not there, false for a folder
    // that does not exist.
    EXPECT_EQ(Texture2D::LoadFromFile(DataDir() / "missing.png"), nullptr);
    EXPECT_FALSE(backend->SaveScreenshot(DataDir() / "no-such-folder" / "x.png"));
}

TEST_F(RenderBackendTest, FrameLoopDrawsOnlyTheScreenshotFrame)
{
    MakeCamera(Color::Red());
    backend->AttachToFrameLoop(false);
    const auto file = DataDir() / "frame3.png";
    // Frames are counted from 1, so two frames leave no file and the third writes it.
    backend->RequestScreenshot(file, 3);
    Frames(2);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(backend->LastStats().cameras, 0); // nothing drawn yet
    Frames(1);
    EXPECT_TRUE(backend->ScreenshotDone());
    EXPECT_TRUE(std::filesystem::exists(file));
    // The hook survives an engine reset.
    engine::Engine::Reset();
    MakeCamera(Color::Red());
    // With no frame number given, the very next frame produces the file.
    backend->RequestScreenshot(DataDir() / "again.png");
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "again.png"));
}

} // namespace
} // namespace engine::test
