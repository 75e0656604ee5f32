#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MeshUI.h"
#include "tests/frame/GraphicMeshKit.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A 2 x 2 quad centred on the origin; corners in order lower-left, lower-right, upper-right,
// upper-left.
std::unique_ptr<engine::Mesh> Quad(bool coloured)
{
    auto mesh = std::make_unique<engine::Mesh>("Quad");
    mesh->vertices = {{-1.f, -1.f, 0.f}, {1.f, -1.f, 0.f}, {1.f, 1.f, 0.f}, {-1.f, 1.f, 0.f}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    if (coloured) mesh->colors32 = std::vector<engine::Color32>(4, engine::Color32(255, 0, 0, 255));
    mesh->RecalculateBounds();
    return mesh;
}

std::vector<glm::vec2> Positions(const engine::Graphic& g)
{
    std::vector<glm::vec2> out;
    for (const glm::vec3& p : wnx::test::VertexPositions(g)) out.emplace_back(p);
    return out;
}

class MeshUITest : public wnx::test::EngineTest {
protected:
    // The rect is centred on its local origin, so a size of 100 by 50 spans x from -50 to 50 and y
    // from -25 to 25.
    template <class G>
    G* Make(const glm::vec2& size)
    {
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Mesh", size);
        return rect->GetGameObject()->AddComponent<G>();
    }
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = engine::UiFactory::CreateCanvas("Canvas");
        quad = Quad(false);
    }
    engine::Canvas* canvas = nullptr;
    // Components get this as a raw pointer, so the fixture owns it and keeps it alive through the
    // whole test body.
    std::unique_ptr<engine::Mesh> quad;
};

TEST_F(MeshUITest, StraightSidesStretchTheMeshToTheRect)
{
    auto* mesh = Make<MeshUI>({100.f, 50.f});
    mesh->ChangeMesh(quad.get());
    mesh->Rebuild();
    EXPECT_EQ(Positions(*mesh),
              (std::vector<glm::vec2>{{-50.f, -25.f}, {50.f, -25.f}, {50.f, 25.f}, {-50.f, 25.f}}));
    EXPECT_EQ(mesh->Mesh().CurrentIndexCount(), 6);
    struct Case {
        float x;
        bool inside;
    };
    // Both vertical sides are exclusive: -49.9 is inside but -50 is not. y stays at 10, within the
    // height, so only x decides.
    for (const Case& c : {Case{-49.9f, true}, Case{-50.f, false}, Case{49.9f, true}, Case{50.f, false},
                          Case{0.f, true}, Case{-60.f, false}})
        EXPECT_EQ(mesh->IsLocalPointInside({c.x, 10.f}), c.inside) << c.x;
}

TEST_F(MeshUITest, LeftAngleSlantsTheLeftSide)
{
    auto* mesh = Make<MeshUI>({100.f, 50.f});
    mesh->data._leftAngle = 45.f;
    mesh->ChangeMesh(quad.get());
    mesh->Rebuild();
    EXPECT_FLOAT_EQ(mesh->LeftUpEdge().x, 0.f) << "moved right by the height";
    EXPECT_FLOAT_EQ(mesh->LeftDownEdge().x, -50.f);
    const std::vector<glm::vec2> p = Positions(*mesh);
    EXPECT_NEAR(p[0].x, -50.f, 1e-4f) << "the bottom-left vertex is at height 0";
    EXPECT_NEAR(p[3].x, 0.f, 1e-4f) << "the top-left vertex moves right by its height";
    EXPECT_NEAR(p[2].x, 50.f, 1e-4f);
    EXPECT_FALSE(mesh->IsLocalPointInside({-10.f, 24.f})) << "left of the slanted side";
    EXPECT_TRUE(mesh->IsLocalPointInside({-10.f, -20.f}));
}

TEST_F(MeshUITest, MeshImageFillsTheRectKeepingAspectWhenAsked)
{
    for (bool keep : {false, true}) {
        auto* image = Make<UI::UILibrary::MeshUiImage>({200.f, 100.f});
        image->data._mesh = quad.get();
        image->data._preserveAspectRation = keep;
        image->SetColor(engine::Color::Green());
        image->SetVerticesDirty();
        image->Rebuild();
        const std::vector<glm::vec2> p = Positions(*image);
        EXPECT_EQ(p[2], keep ? glm::vec2(50.f, 50.f) : glm::vec2(100.f, 50.f)) << keep;
        engine::UIVertex v;
        image->Mesh().PopulateUIVertex(v, 0);
        EXPECT_EQ(v.color, engine::Color32(engine::Color::Green()));
    }
}

TEST_F(MeshUITest, CanvasMeshScaleAndColours)
{
    struct Case {
        bool preserve;
        glm::vec3 scale;
    };
    for (const Case& c : {Case{true, {50.f, 50.f, 50.f}}, Case{false, {100.f, 50.f, 75.f}}}) {
        auto* renderer = Make<CanvasMeshRenderer>({200.f, 100.f});
        renderer->data.mesh = quad.get();
        renderer->data.preserveAspect = c.preserve;
        renderer->SetColor(engine::Color::Blue());
        renderer->SetVerticesDirty();
        renderer->Rebuild();
        EXPECT_EQ(renderer->LastScale(), c.scale);
        ASSERT_EQ(renderer->Mesh().CurrentVertCount(), 6) << "three vertices of its own per triangle";
        engine::UIVertex v;
        for (int i = 0; i < 6; ++i) {
            renderer->Mesh().PopulateUIVertex(v, i);
            EXPECT_EQ(v.color, engine::Color32(engine::Color::Blue())) << "no mesh colours: the graphic's own";
        }
    }
    auto coloured = Quad(true);
    coloured->SetName("Coloured");
    auto* renderer = Make<CanvasMeshRenderer>({200.f, 100.f});
    renderer->data.mesh = coloured.get();
    renderer->Rebuild();
    engine::UIVertex v;
    renderer->Mesh().PopulateUIVertex(v, 0);
    EXPECT_EQ(v.color, engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(renderer->CalculateDimensions(), glm::vec2(2.f, 2.f));
}

TEST_F(MeshUITest, NoMeshDrawsNothingAndBadIndicesAreSkipped)
{
    auto* mesh = Make<MeshUI>({100.f, 50.f});
    mesh->Rebuild();
    EXPECT_EQ(mesh->Mesh().CurrentVertCount(), 0);
    auto broken = Quad(false);
    broken->triangles = {0, 1, 2, 0, 2, 9};
    mesh->ChangeMesh(broken.get());
    mesh->Rebuild();
    // Index 9 is past the last of the four vertices, so the second triangle is dropped whole and
    // only the first one's three indices remain.
    EXPECT_EQ(mesh->Mesh().CurrentIndexCount(), 3);
}

} // namespace
