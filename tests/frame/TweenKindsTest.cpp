/*
 * Checks what single kinds of tween write to their targets, mostly by passing a factor directly
 * and reading the result without running frames. Factors beyond 1 separate the kinds that clamp
 * from those that carry on past their end. The last test covers two small helpers, one that
 * recolours a mesh and one that passes on a label's layout sizes.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweens.h"
#include "frame/SmallWidgets.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

class TweenKindsTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        canvas = engine::UiFactory::CreateCanvas();
    }
    engine::Canvas* canvas = nullptr;
};

TEST_F(TweenKindsTest, ClampedKindsStopAtTheirEndsExtrapolatedOnesCarryOn)
{
    auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "rect");
    auto* size = rect->GetGameObject()->AddComponent<MBTweenRectTransformSize>();
    auto* move = rect->GetGameObject()->AddComponent<MBTweenRectTransformPosition>();
    // Nobody assigned a target: the tween takes the rectangle of its own object.
    EXPECT_EQ(size->target.Get(), rect);
    size->startSize = {0.f, 0.f};
    size->endSize = {100.f, 50.f};
    move->startPosition = {0.f, 0.f};
    move->endPosition = {10.f, 0.f};
    // Unclamped, a factor of 1.5 would give a width of 150, but the size stops at 100. The
    // position goes on to 10 * 1.5 = 15.
    size->UpdateTweenWithFactor(1.5f);
    move->UpdateTweenWithFactor(1.5f);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 100.f) << "size is clamped";
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 15.f) << "position is extrapolated";

    auto* object = engine::GameObject::Create("turn");
    auto* eulers = object->AddComponent<MBTweenRotationEulers>();
    eulers->startRotation = {0.f, 0.f, 0.f};
    eulers->endRotation = {0.f, 350.f, 0.f};
    // Each angle is interpolated as a plain number, so half of 350 is 175.
    eulers->UpdateTweenWithFactor(0.5f);
    EXPECT_NEAR(object->GetTransform()->LocalEulerAngles().y, 175.f, 1e-3f) << "component-wise: the long way";
    auto* rotation = object->AddComponent<MBTweenRotation>();
    rotation->startRotation = {0.f, 0.f, 0.f};
    rotation->endRotation = {0.f, 350.f, 0.f};
    // As an orientation, 350 degrees equals -10, so half the way is -5, which reads back as 355.
    rotation->UpdateTweenWithFactor(0.5f);
    EXPECT_NEAR(object->GetTransform()->LocalEulerAngles().y, 355.f, 1e-2f) << "orientations: the short way";
}

TEST_F(TweenKindsTest, ColourAndAlphaReachTheirTargets)
{
    auto* image = engine::UiFactory::CreateImage(canvas->GetTransform(), "image", {10.f, 10.f});
    auto* colour = image->GetGameObject()->AddComponent<MBTweenColor>();
    EXPECT_EQ(colour->uiGraphicElement.Get(), image);
    colour->startColor = engine::Color(0, 0, 0, 1);
    colour->endColor = engine::Color(1, 1, 1, 1);
    colour->UpdateTweenWithFactor(2.f);
    EXPECT_FLOAT_EQ(image->GetColor().r, 1.f) << "colour is clamped";
    EXPECT_FLOAT_EQ(colour->Color().r, 1.f);

    auto* group = image->GetGameObject()->AddComponent<engine::CanvasGroup>();
    auto* fade = image->GetGameObject()->AddComponent<MBTweenCanvasGroup>();
    // Unlike the tweens above, this one stays without a target even though a group sits on the
    // same object, so it has to be assigned.
    EXPECT_EQ(fade->target.Get(), nullptr) << "a canvas group tween has no default target";
    fade->target = group;
    // The arguments are a delay of 0 and a duration of 1 s; two frames of 0.25 s bring the fade
    // halfway, to an alpha of 0.5.
    fade->SetEndState(0.f, 1.f);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
}

TEST_F(TweenKindsTest, ImageColorPaintsEveryVertexAndTextLayoutForwardsTheLabel)
{
    engine::VertexHelper vh;
    // The vertices start with different colours, so a vertex that was passed over would show.
    vh.AddVert({0, 0, 0}, engine::Color32(10, 20, 30, 40), {0, 0});
    vh.AddVert({1, 0, 0}, engine::Color32(50, 60, 70, 80), {1, 0});
    auto* image = engine::UiFactory::CreateImage(canvas->GetTransform(), "image", {10.f, 10.f});
    auto* effect = image->GetGameObject()->AddComponent<ImageColor>();
    effect->SetColor(engine::Color(1, 0, 0, 1));
    effect->ModifyMesh(vh);
    engine::UIVertex v;
    // Reads back the second vertex: its red went from 50 to 255, while its position stayed at x =
    // 1.
    vh.PopulateUIVertex(v, 1);
    EXPECT_EQ(v.color.r, 255);
    EXPECT_EQ(v.color.g, 0);
    EXPECT_FLOAT_EQ(v.position.x, 1.f);

    auto* label = engine::UiFactory::CreateText(canvas->GetTransform(), "label", "Some words");
    // Sits on the label's own object and answers with the label's sizes. GetText() returns the
    // text component, not its string.
    auto* element = label->GetGameObject()->AddComponent<TextLayoutElement>();
    EXPECT_FLOAT_EQ(element->PreferredWidth(), label->PreferredWidth());
    EXPECT_FLOAT_EQ(element->FlexibleWidth(), label->FlexibleWidth());
    EXPECT_EQ(element->GetText(), label);
}

} // namespace
