// The score pieces of a run: a piece flies for its lifetime, fades after its delay and reports its
// end once, whether the lifetime ran out or the piece was ended by hand; the owner removes the
// pieces that are done. A floating text with a drift child drifts by it.

#include "minigames/framework/MovingPoints.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "minigames/framework/FloatingText.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

namespace Minigames::Framework::test {
namespace {

class MovingPointsTest : public wnx::test::EngineTest {
protected:
    // A piece of kind T with one image, set up before it is switched on.
    template <class T>
    T* Piece(float lifeTime, float delay)
    {
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Piece");
        image = engine::UiFactory::CreateImage(rect, "Icon", {40.f, 40.f});
        rect->GetGameObject()->SetActive(false);
        auto* piece = rect->GetGameObject()->template AddComponent<T>();
        piece->lifeTime = lifeTime;
        piece->delayBeforeFadeOut = delay;
        return piece;
    }
    engine::Image* image = nullptr;
};

TEST_F(MovingPointsTest, ThePieceReportsItsEndOnceAndFadesAfterItsDelay)
{
    auto* piece = Piece<MovingPoints>(2.f, 1.f);
    piece->speed = {1.f, 0.f};
    int ends = 0;
    piece->onCompleteCallback = [&] { ++ends; };
    piece->GetGameObject()->SetActive(true);
    const float startX = piece->GetTransform()->Position().x;
    Frames(30, 1.f / 60.f);
    EXPECT_FLOAT_EQ(image->FadeAlpha(), 1.f) << "no fade before the delay";
    EXPECT_NEAR(piece->GetTransform()->Position().x - startX, 30.f, 0.01f) << "moved by its speed once a frame";
    Frames(60, 1.f / 60.f);
    EXPECT_NEAR(image->FadeAlpha(), 0.5f, 0.02f);
    Frames(40, 1.f / 60.f);
    EXPECT_TRUE(piece->IsDone());
    EXPECT_FLOAT_EQ(image->FadeAlpha(), 0.f) << "fully transparent at the end of its lifetime";
    piece->SetIsDone(true);
    Frames(10, 1.f / 60.f);
    EXPECT_EQ(ends, 1);
}

TEST_F(MovingPointsTest, APieceEndedByHandReportsOnceAndOneWithoutDelayNeverFades)
{
    auto* piece = Piece<MovingPoints>(1.f, 0.f);
    int ends = 0;
    piece->onCompleteCallback = [&] { ++ends; };
    piece->GetGameObject()->SetActive(true);
    piece->SetIsDone(true);
    Frames(90, 1.f / 60.f);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(image->FadeAlpha(), 1.f);
}

TEST_F(MovingPointsTest, ACurvedPieceReachesItsTargetAndTheOwnerRemovesFinishedPieces)
{
    auto* prototype = Piece<CurveTargetMovingPoints>(1.f, 0.f);
    prototype->curve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    auto* target = engine::GameObject::Create("Target");
    target->GetTransform()->SetPosition({100.f, 50.f, 0.f});
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<MovingPointsController>();
    auto* piece = owner->CreatePoints<CurveTargetMovingPoints>(prototype->GetGameObject());
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(prototype->GetGameObject()->ActiveSelf()) << "the prototype stays off";
    piece->SetTarget(target->GetTransform());
    const float startX = piece->GetTransform()->Position().x;
    engine::Ref<engine::GameObject> alive(piece->GetGameObject());
    Frames(30, 1.f / 60.f);
    EXPECT_NEAR(piece->GetTransform()->Position().x, startX + (100.f - startX) * 0.5f, 2.f);
    Frames(35, 1.f / 60.f);
    EXPECT_FALSE(alive) << "removed once done";
    EXPECT_EQ(owner->Count(), 0);
}

TEST_F(MovingPointsTest, AFloatingTextWithADriftChildDriftsByItAndKeepsItsAlphaWithoutFadeEnd)
{
    auto* go = engine::GameObject::Create("Pop");
    auto* drift = engine::GameObject::Create("Drift", go->GetTransform())->AddComponent<Floating>();
    (void)drift;
    auto* text = go->AddComponent<FloatingText>();
    text->fadeCurve = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    text->FadeEnd = false;
    text->TextColor = engine::Color(1.f, 0.f, 0.f, 1.f);
    text->SetSpeed(0.f, 6.f, 0.f);
    EXPECT_EQ(text->Speed(), glm::vec3(0.f)) << "the drift child takes the velocity";
    Frames(30, 1.f / 60.f);
    EXPECT_GT(drift->GetTransform()->Position().y, 1.f);
    EXPECT_FLOAT_EQ(text->Alpha(), 1.f);
    EXPECT_FLOAT_EQ(text->Color().r, 1.f);
    EXPECT_FLOAT_EQ(text->Color().a, 1.f);
}

} // namespace
} // namespace Minigames::Framework::test
