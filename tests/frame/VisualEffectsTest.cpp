#include "frame/VisualEffects.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "tests/frame/GraphicMeshKit.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using engine::GameObject;
using namespace WNX::ImageSequencer;

class ImageSequenceTest : public wnx::test::EngineTest {
protected:
    // The fixture owns the ten textures and the sequence data; the data refers to the textures by
    // raw pointer, so both have to stay alive while frames run.
    void SetUp() override
    {
        EngineTest::SetUp();
        data = std::make_unique<ImageSequenceData>();
        for (int i = 0; i < 10; ++i) {
            frames.push_back(std::make_unique<engine::Texture2D>(4, 4));
            data->textures.emplace_back(frames.back().get());
        }
        canvas = engine::UiFactory::CreateCanvas("Canvas");
    }

    ImageSequenceComponent* Make(bool looping)
    {
        data->looping = looping;
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Sequence");
        image = rect->GetGameObject()->AddComponent<engine::RawImage>();
        rect->GetGameObject()->SetActive(false);
        auto* sequence = rect->GetGameObject()->AddComponent<ImageSequenceComponent>();
        sequence->data._imageSequence = data.get();
        rect->GetGameObject()->SetActive(true);
        return sequence;
    }

    // Identifies the visible image by texture address and gives -1 if it is none of the ten.
    int Shown() const
    {
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (image->GetTexture() == frames[i].get()) return static_cast<int>(i);
        return -1;
    }

    std::unique_ptr<ImageSequenceData> data;
    std::vector<std::unique_ptr<engine::Texture2D>> frames;
    engine::Canvas* canvas = nullptr;
    engine::RawImage* image = nullptr;
};

TEST_F(ImageSequenceTest, LoopingSequenceFollowsGameTime)
{
    ImageSequenceComponent* sequence = Make(true);
    EXPECT_FALSE(sequence->IsEnabled()) << "the shared player drives it";
    EXPECT_EQ(Shown(), 0);
    sequence->SetEnabled(true);
    ASSERT_TRUE(sequence->IsPlaying());
    // The sequence shows 30 images per second: 0.1 s gives image 3, and after 20 frames, 1/3 s,
    // all ten have passed and it is back at 0.
    Frames(6); // 0.1 s
    EXPECT_EQ(Shown(), 3);
    Frames(14); // 1/3 s
    EXPECT_EQ(Shown(), 0);
    engine::Time::SetTimeScale(0.f);
    Frames(30);
    EXPECT_EQ(Shown(), 0) << "frozen at time scale 0";
}

TEST_F(ImageSequenceTest, OneShotStopsOnTheLastFrameAndUnregisters)
{
    ImageSequenceComponent* sequence = Make(false);
    sequence->SetEnabled(true);
    ASSERT_TRUE(
        wnx::test::RunUntil([&] { return !sequence->IsPlaying(); }, wnx::test::FramesIn(1.0), "the sequence's end"));
    EXPECT_EQ(Shown(), 9);
    EXPECT_FALSE(ImageSequencePlayer::instance()->IsRegistered(sequence));
}

TEST_F(ImageSequenceTest, PauseResumesWhereItStopped)
{
    ImageSequenceComponent* sequence = Make(true);
    sequence->SetEnabled(true);
    Frames(8); // frame 4
    ASSERT_EQ(Shown(), 4);
    sequence->Pause();
    Frames(30);
    EXPECT_EQ(Shown(), 4);
    sequence->Play();
    // The clock goes on from 8 frames, not from the start: the ninth is 0.15 s, or 4.5 images, and
    // still shows 4. The eleventh is 5.5 images and shows 5.
    Frames(1);
    EXPECT_EQ(Shown(), 4);
    Frames(2);
    EXPECT_EQ(Shown(), 5);

    // However often it is stopped and played, the sequence may be registered just once, or it
    // would be advanced several times per frame.
    for (int i = 0; i < 3; ++i) {
        sequence->Stop();
        sequence->Play();
    }
    EXPECT_EQ(ImageSequencePlayer::instance()->Count(), 1u);
}

TEST(PolygonTest, SeparatingAxes)
{
    auto square = [](float x, float y) {
        Polygon p;
        for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) p.AddPoint(c + glm::vec2(x, y));
        return p;
    };
    Polygon diamond;
    for (glm::vec2 c : {glm::vec2(2.5f, 0.5f), glm::vec2(3.f, 1.f), glm::vec2(2.5f, 1.5f), glm::vec2(2.f, 1.f)})
        diamond.AddPoint(c);
    struct Case {
        Polygon a, b;
        bool intersecting;
        const char* what;
    };
    // Touching counts as intersecting. In the fifth case the bounding boxes overlap, but the
    // square's corner (2.25, 0.55) has x + y = 2.8, short of the diamond's edge at x + y = 3, so
    // testing the x and y axes alone would give the wrong answer.
    const std::vector<Case> cases = {
        {square(0, 0), square(0.5f, 0), true, "offset 0.5"},
        {square(0, 0), square(1.5f, 0), false, "offset 1.5"},
        {square(0, 0), square(1.f, 1.f), true, "touching corners"},
        {square(0, 0), square(0.5f, 1.5f), false, "above"},
        {square(1.25f, -0.45f), diamond, false, "only a diagonal edge separates"},
        {square(1.6f, 0.6f), diamond, true, "corner inside the diamond"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Polygon::IsPolygonsIntersecting(c.a, c.b), c.intersecting) << c.what;
        // Each pair is also tried the other way round, since the separating edge may belong to
        // either polygon.
        EXPECT_EQ(Polygon::IsPolygonsIntersecting(c.b, c.a), c.intersecting) << c.what << " (swapped)";
    }
    Polygon p = square(0, 0);
    p.ResetPoints();
    EXPECT_TRUE(p.Points.empty());
}

class VisualEffectsTest : public wnx::test::EngineTest {};

TEST_F(VisualEffectsTest, TextureOffsetWrapsAtAHundred)
{
    GameObject* go = engine::GameObject::Create("Belt");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto* uv = go->AddComponent<UVAnimator>();
    uv->data.uvSpeed = {12.f, -6.f};
    Frames(1); // Start
    uv->SetCurrentOffset({1.f, 1.f, 99.9f, -99.95f});
    Frames(1); // +0.2, -0.1
    EXPECT_NEAR(uv->CurrentOffset().z, 0.1f, 1e-3f);
    EXPECT_NEAR(uv->CurrentOffset().w, -0.05f, 1e-3f);
    const glm::vec4 st = renderer->PropertyBlock().GetVector("_MainTex_ST");
    EXPECT_NEAR(st.z, 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(st.x, 1.f);
}

TEST_F(VisualEffectsTest, AnimPlayerPlaysEachClipOncePerEnable)
{
    GameObject* go = engine::GameObject::Create("Sequence");
    go->SetActive(false);
    auto* anim = go->AddComponent<engine::Animation>();
    auto* player = go->AddComponent<AnimPlayer>();
    player->data.anim = anim;
    player->data.animClips = {std::make_shared<engine::AnimationClip>("open", 0.5f),
                              std::make_shared<engine::AnimationClip>("spin", 0.5f)};
    // Each clip within its own length, and a frame more to hand over.
    const int open = wnx::test::FramesIn(player->data.animClips[0]->Length()) + 1;
    const int spin = wnx::test::FramesIn(player->data.animClips[1]->Length()) + 1;
    for (int round = 0; round < 2; ++round) {
        go->SetActive(true);
        EXPECT_TRUE(anim->IsPlaying("open")) << round;
        EXPECT_TRUE(wnx::test::RunUntil([&] { return anim->IsPlaying("spin"); }, open, "the second clip")) << round;
        EXPECT_FALSE(anim->IsPlaying("open")) << round;
        EXPECT_TRUE(wnx::test::RunUntil([&] { return !anim->IsPlaying(); }, spin, "the clips' end")) << round;
        go->SetActive(false);
    }
    EXPECT_EQ(player->data.animClips[0]->Events().size(), 1u) << "one end event however often enabled";
}

} // namespace

namespace {

using wnx::test::VertexPositions;

TEST_F(VisualEffectsTest, CurvedTextRaisesLettersByTheCurveAndStops)
{
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
    engine::Text* label = engine::UiFactory::CreateText(canvas->GetTransform(), "Title", "WAVE");
    label->Rebuild();
    const std::vector<glm::vec3> flat = VertexPositions(*label);
    ASSERT_GE(flat.size(), 16u);

    auto* curve = label->GetGameObject()->AddComponent<TextAnimateCurve>();
    curve->data.vertexCurve = engine::AnimationCurve::Constant(0.f, 1.f, 2.f);
    curve->data.curveScale = 10.f;
    label->SetVerticesDirty();
    label->Rebuild();
    const std::vector<glm::vec3> raised = VertexPositions(*label);
    ASSERT_EQ(raised.size(), flat.size());
    for (std::size_t i = 0; i < flat.size(); ++i) {
        EXPECT_NEAR(raised[i].x, flat[i].x, 1e-3f) << i;
        EXPECT_NEAR(raised[i].y, flat[i].y + 20.f, 1e-3f) << i << ": a flat curve only lifts";
    }

    Frames(30);
    EXPECT_NEAR(curve->Offset(), 0.5f, 1e-3f);
    curve->Pause();
    Frames(10);
    EXPECT_NEAR(curve->Offset(), 0.5f, 1e-3f);
    curve->Play();
    Frames(6);
    EXPECT_NEAR(curve->Offset(), 0.6f, 1e-3f);
    curve->Stop();
    EXPECT_EQ(curve->Offset(), 0.f);
    EXPECT_FALSE(curve->IsEnabled());
    label->Rebuild();
    EXPECT_NEAR(VertexPositions(*label)[0].y, flat[0].y, 1e-3f) << "a stopped curve leaves the text flat";
}

} // namespace
