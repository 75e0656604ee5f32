// The score pieces of a run: a piece flies for its lifetime, fades after its delay and reports its
// end once, whether the lifetime ran out or the piece was ended by hand; the owner removes the
// pieces that are done and sizes a two-leg piece's icon; a two-leg piece passes its first target
// on its way to the second. A floating text with a drift child drifts by it.

#include "minigames/framework/MovingPoints.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "minigames/framework/FloatingText.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

namespace Minigames::Framework::test {
namespace {

// Piece leaves the icon of the piece it built last in `image`, so a second call within one test
// repoints it, and checks on an earlier icon have to come first.
class MovingPointsTest : public wnx::test::EngineTest {
protected:
    // A piece of kind T with one image, set up before it is switched on.
    template <class T>
    T* Piece(float lifeTime, float delay)
    {
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), "Piece");
        image = engine::UiFactory::CreateImage(rect, "Icon", {40.f, 40.f});
        // Switched off before the component is added, so the fields a test sets are in place
        // before the piece starts. The test then switches the object on itself or leaves it off as
        // a prototype for CreatePoints to copy.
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
    const int halfDelay = wnx::test::FramesIn(piece->delayBeforeFadeOut / 2.f);
    Frames(halfDelay, wnx::test::kFrameTime);
    EXPECT_FLOAT_EQ(image->FadeAlpha(), 1.f) << "no fade before the delay";
    EXPECT_NEAR(piece->GetTransform()->Position().x - startX, float(halfDelay), 0.01f)
        << "moved by its speed once a frame";
    // The fade runs from the delay to the end of the lifetime.
    const float fadeMiddle = (piece->delayBeforeFadeOut + piece->lifeTime) / 2.f;
    Frames(wnx::test::FramesIn(fadeMiddle) - halfDelay, wnx::test::kFrameTime);
    EXPECT_NEAR(image->FadeAlpha(), 0.5f, 0.02f);
    EXPECT_TRUE(wnx::test::RunUntil([&] { return piece->IsDone(); },
                                    wnx::test::FramesIn(piece->lifeTime - fadeMiddle) + 1, "the end of its lifetime"));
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
    Frames(wnx::test::FramesIn(piece->lifeTime * 1.5f), wnx::test::kFrameTime);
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
    Frames(wnx::test::FramesIn(piece->lifeTime / 2.f), wnx::test::kFrameTime);
    EXPECT_NEAR(piece->GetTransform()->Position().x, startX + (100.f - startX) * 0.5f, 2.f);
    // The owner removes a finished piece in the frame after it ends.
    EXPECT_TRUE(wnx::test::RunUntil([&] { return !alive; }, wnx::test::FramesIn(piece->lifeTime / 2.f) + 2,
                                    "the finished piece removed"))
        << "removed once done";
    EXPECT_EQ(owner->Count(), 0);
}

TEST_F(MovingPointsTest, TheOwnerSizesATwoLegPiecesIconAndSquaresItAmongSiblings)
{
    // A size with a side of zero or less is ignored and the icon keeps its own. Other sizes are
    // taken as given, except among siblings when both sides are above the limit: 301 x 301 becomes
    // 300 x 300, but 300 x 400 and 200 x 500 stay, as one side is not above 300.
    struct Case {
        glm::vec2 size;
        bool hasSiblings;
        glm::vec2 expected;
    };
    // The prototype's icon is 40 x 40; the largest icon side is 300.
    const Case cases[] = {
        {{400.f, 500.f}, true, {300.f, 300.f}},
        {{301.f, 301.f}, true, {300.f, 300.f}},
        {{400.f, 500.f}, false, {400.f, 500.f}},
        {{200.f, 500.f}, true, {200.f, 500.f}},
        {{300.f, 400.f}, true, {300.f, 400.f}},
        {{120.f, 80.f}, false, {120.f, 80.f}},
        {{0.f, 500.f}, true, {40.f, 40.f}},
        {{500.f, -1.f}, true, {40.f, 40.f}},
        {{0.f, 0.f}, false, {40.f, 40.f}},
    };
    auto* prototype = Piece<DoubleTargetMovingPoints>(1.f, 0.f);
    // Set before copying, so that each copy refers to an icon inside itself; if the copy still
    // pointed here, sizing it would resize the prototype.
    prototype->image = image;
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<MovingPointsController>();
    for (const Case& c : cases) {
        auto* piece = owner->CreatePoints<DoubleTargetMovingPoints>(prototype->GetGameObject(), c.size, c.hasSiblings);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(piece->Image(), nullptr);
        EXPECT_NE(piece->Image(), image) << "the copy sizes its own icon";
        EXPECT_EQ(piece->Image()->GetRectTransform()->SizeDelta(), c.expected)
            << c.size.x << " x " << c.size.y << (c.hasSiblings ? " with siblings" : " alone");
    }
    // Has to stand before the next call to Piece, which points `image` at another icon.
    EXPECT_EQ(image->GetRectTransform()->SizeDelta(), glm::vec2(40.f, 40.f)) << "the prototype keeps its size";

    auto* straight = Piece<MovingPoints>(1.f, 0.f);
    auto* copy = owner->CreatePoints<MovingPoints>(straight->GetGameObject(), {400.f, 500.f}, true);
    ASSERT_NE(copy, nullptr);
    auto* copiedIcon = copy->GetGameObject()->GetComponentInChildren<engine::Image>();
    ASSERT_NE(copiedIcon, nullptr);
    EXPECT_EQ(copiedIcon->GetRectTransform()->SizeDelta(), glm::vec2(40.f, 40.f)) << "only a two-leg piece is sized";
}

TEST_F(MovingPointsTest, ATwoLegPiecePassesItsFirstTargetAndReachesWhereTheSecondIsThen)
{
    auto* prototype = Piece<DoubleTargetMovingPoints>(1.f, 0.f);
    // The first leg takes half of the 1 s lifetime; with no delay the second leg takes the other
    // half.
    prototype->firstTargetPercent = 0.5f;
    prototype->firstTargetScale = 2.f;
    prototype->secondTargetScale = 0.5f;
    prototype->secondTargetDelay = 0.f;
    auto* owner = engine::GameObject::Create("Owner")->AddComponent<MovingPointsController>();
    auto* piece = owner->CreatePoints<DoubleTargetMovingPoints>(prototype->GetGameObject());
    ASSERT_NE(piece, nullptr);
    auto* second = engine::GameObject::Create("Counter")->GetTransform();
    second->SetPosition({500.f, 500.f, 0.f});
    int ends = 0;
    piece->onCompleteCallback = [&] { ++ends; };
    const glm::vec3 first(100.f, 200.f, 0.f);
    piece->SetTarget(first, second);
    engine::Ref<engine::GameObject> alive(piece->GetGameObject());

    // 0.6 s is a limit just above the expected 0.5 s. The wait stops on the frame of arrival,
    // before the second leg carries the piece away.
    ASSERT_TRUE(wnx::test::RunUntil([&] { return piece->ReachedFirstTarget(); }, wnx::test::FramesIn(0.6), "the first target"));
    EXPECT_NEAR(glm::distance(piece->GetTransform()->Position(), first), 0.f, 0.01f);
    EXPECT_NEAR(piece->GetTransform()->LocalScale().x, 2.f, 1e-4f);
    EXPECT_FALSE(piece->IsDone());
    // The counter moves on after the first leg set off for it: the flight goes where it was.
    second->SetPosition({900.f, 900.f, 0.f});
    ASSERT_TRUE(wnx::test::RunUntil([&] { return ends > 0; }, wnx::test::FramesIn(0.6), "the end of the lifetime"));
    EXPECT_NEAR(glm::distance(piece->GetTransform()->Position(), glm::vec3(500.f, 500.f, 0.f)), 0.f, 0.01f);
    EXPECT_NEAR(piece->GetTransform()->LocalScale().x, 0.5f, 1e-4f);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return !alive; }, 5, "the owner removing the piece"));
    EXPECT_EQ(ends, 1);
}

TEST_F(MovingPointsTest, ATwoLegPieceWhoseSecondTargetIsGoneEndsAtTheOriginAfterItsDelay)
{
    auto* piece = Piece<DoubleTargetMovingPoints>(1.f, 0.f);
    piece->firstTargetPercent = 0.25f;
    piece->secondTargetDelay = 0.5f;
    piece->GetGameObject()->SetActive(true);
    auto* second = engine::GameObject::Create("Counter");
    second->GetTransform()->SetPosition({500.f, 500.f, 0.f});
    piece->SetTarget(glm::vec3(100.f, 0.f, 0.f), second->GetTransform());
    // Destroyed before a frame has run, so the second leg finds no target and heads for the
    // origin. It also shows that SetTarget does not store the second target's position: that would
    // have led to (500, 500).
    engine::Object::DestroyImmediate(second);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return piece->ReachedFirstTarget(); }, wnx::test::FramesIn(0.3), "the first target"));
    // The first leg ends at 0.25 s and the delay at 0.75 s, so 0.4 s after arrival is about 0.65
    // s, still inside the wait. No owner removes this piece, so it can be read after its end.
    Frames(wnx::test::FramesIn(0.4));
    EXPECT_NEAR(piece->GetTransform()->Position().x, 100.f, 1e-3f) << "still waiting out the delay";
    Frames(wnx::test::FramesIn(0.9));
    EXPECT_NEAR(glm::length(piece->GetTransform()->Position()), 0.f, 1e-3f);
}

TEST_F(MovingPointsTest, EveryFlightEaseRunsFromZeroToOne)
{
    // Walks the enum's numbers from 0 up to InOutQuint; an ease added behind that one is not
    // covered until the bound moves.
    for (int e = 0; e <= static_cast<int>(FlightEase::InOutQuint); ++e) {
        const auto ease = static_cast<FlightEase>(e);
        EXPECT_NEAR(EvaluateFlightEase(ease, 0.f), 0.f, 1e-5f) << e;
        EXPECT_NEAR(EvaluateFlightEase(ease, 1.f), 1.f, 1e-5f) << e;
    }
    EXPECT_LT(EvaluateFlightEase(FlightEase::InQuad, 0.5f), 0.5f);
    EXPECT_GT(EvaluateFlightEase(FlightEase::OutQuad, 0.5f), 0.5f);
    EXPECT_NEAR(EvaluateFlightEase(FlightEase::InOutCubic, 0.5f), 0.5f, 1e-5f);
}

TEST_F(MovingPointsTest, AFloatingTextWithADriftChildDriftsByItAndKeepsItsAlphaWithoutFadeEnd)
{
    auto* go = engine::GameObject::Create("Pop");
    auto* drift = engine::GameObject::Create("Drift", go->GetTransform())->AddComponent<Floating>();
    auto* text = go->AddComponent<FloatingText>();
    text->fadeCurve = engine::AnimationCurve::Linear(0.f, 1.f, 1.f, 0.f);
    text->FadeEnd = false;
    text->TextColor = engine::Color(1.f, 0.f, 0.f, 1.f);
    text->SetSpeed(0.f, 6.f, 0.f);
    EXPECT_EQ(drift->PositionDirection, glm::vec3(0.f, 6.f, 0.f)) << "the drift child takes the velocity";
    Frames(30, 1.f / 60.f);
    EXPECT_GT(drift->GetTransform()->Position().y, 1.f);
    EXPECT_FLOAT_EQ(text->Alpha(), 1.f);
    EXPECT_FLOAT_EQ(text->Color().r, 1.f);
    EXPECT_FLOAT_EQ(text->Color().a, 1.f);
}

} // namespace
} // namespace Minigames::Framework::test
