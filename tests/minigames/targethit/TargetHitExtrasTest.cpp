// The scene-only components: the score-target timer refilling and shaking the knives off, the
// gallery's swipes at its ends and in between, the arc drawer's samples and the debug panel.

#include "tests/minigames/targethit/TargetHitTestKit.h"

#include "minigames/targethit/TargetHitExtras.h"

#include "engine/anim/LineRenderer.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace TargetHit::test {
namespace {

TEST_F(TargetHitTest, ReachingTheTargetScoreRefillsTheTimeAndShakesTheKnivesOff)
{
    BuildTargetHit();
    auto* timer = engine::GameObject::Create("Timer")->AddComponent<RechargableTimerController>();
    timer->data.targetScore = 10;
    timer->data.levelTime = 45.f;
    timer->data.firstSceneName.clear();
    StartPlay();
    Throws().SetAutoThrowDelay(1e6f);
    engine::Ref<ThrowObjectController> knife = ThrowAt(GooseFraction(), 1.f);
    ASSERT_TRUE(wnx::test::RunUntil([&] { return knife && knife->IsInTarget(); }, 120, "a caught knife"));
    Seconds(2.0);
    // The catch itself counted toward the target; the three hits start from a full one.
    timer->SetCurTarget(10);
    const float before = timer->CurTime();
    EXPECT_LT(before, 45.f);
    for (int i = 0; i < 2; ++i) GameController::Shared().OnScored.Invoke(4);
    EXPECT_EQ(timer->CurTarget(), 2);
    EXPECT_FLOAT_EQ(timer->CurTime(), before);
    EXPECT_FALSE(knife->IsFallen());
    GameController::Shared().OnScored.Invoke(4);
    EXPECT_EQ(timer->CurTarget(), 10);
    EXPECT_FLOAT_EQ(timer->CurTime(), 45.f);
    Step(2);
    EXPECT_TRUE(knife->IsFallen() || knife->IsKilled()) << "every caught knife falls";
    engine::Object::Destroy(timer->GetGameObject());
    Step(1);
}

class TargetHitGallery : public wnx::test::EngineTest {
public:
    UnlockableWeaponsGalleryController* Gallery(int sectionCount)
    {
        auto* go = engine::GameObject::Create("Gallery");
        auto* gallery = go->AddComponent<UnlockableWeaponsGalleryController>();
        for (int i = 0; i < sectionCount; ++i) {
            gallery->data.sections.push_back(
                engine::GameObject::Create("Section" + std::to_string(i), go->GetTransform())->GetTransform());
            gallery->data.uiSections.push_back(
                engine::GameObject::Create("Ui" + std::to_string(i), go->GetTransform())->GetTransform());
            gallery->data.infoSections.push_back(
                engine::GameObject::Create("Info" + std::to_string(i), go->GetTransform()));
        }
        gallery->OnShowGallery();
        return gallery;
    }
};

TEST_F(TargetHitGallery, ASwipePastEitherEndDoesNothingAndAnotherSlidesToTheNextSection)
{
    using engine::SwipeDirection;
    struct Case {
        int start;
        SwipeDirection swipe;
        int section;
        bool moving;
    } cases[] = {
        {2, SwipeDirection::Left, 2, true},
        {0, SwipeDirection::Right, 0, true},
        {0, SwipeDirection::Up, 0, true},
        {0, SwipeDirection::DownLeft, 1, false},
        {2, SwipeDirection::UpRight, 1, false},
    };
    for (const Case& c : cases) {
        UnlockableWeaponsGalleryController* gallery = Gallery(3);
        gallery->SetCurSection(c.start);
        gallery->OnSwipe(c.swipe);
        EXPECT_EQ(gallery->CurSection(), c.section) << "from " << c.start;
        EXPECT_EQ(gallery->CanMove(), c.moving) << "from " << c.start;
        if (c.section != c.start) {
            EXPECT_FALSE(gallery->data.infoSections[std::size_t(c.start)]->ActiveSelf());
            // The new section slides in after the old one's delay; the last frame absorbs the float steps.
            constexpr float slideIn =
                UnlockableWeaponsGalleryController::NextDelay + UnlockableWeaponsGalleryController::SlideTime;
            const int slide = wnx::test::FramesIn(slideIn) + 1;
            EXPECT_TRUE(wnx::test::RunUntil([&] { return gallery->CanMove(); }, slide, "the new section in place"))
                << "allowed again when the new section is in place";
            EXPECT_TRUE(gallery->data.infoSections[std::size_t(c.section)]->ActiveSelf());
            EXPECT_NEAR(glm::length(gallery->data.sections[std::size_t(c.section)]->LocalPosition()), 0.f, 1e-4f);
            EXPECT_NEAR(gallery->data.uiSections[std::size_t(c.section)]->LocalScale().x, 1.2f, 1e-4f);
            EXPECT_NEAR(std::abs(gallery->data.sections[std::size_t(c.start)]->LocalPosition().x),
                        gallery->data.swipeOffset, 1e-3f);
        }
        engine::Object::DestroyImmediate(gallery->GetGameObject());
    }
}

TEST_F(TargetHitGallery, TheArcDrawerSamplesAParabolaThatLandsAtTheRange)
{
    auto* arc = engine::GameObject::Create("Arc")->AddComponent<ProjectileArcRenderer>();
    arc->data.gravity = 10.f;
    arc->UpdateParams({1.f, 0.f, 0.f}, 10.f, 45.f, {1.f, 0.f}, 4);
    ASSERT_EQ(arc->Points().size(), 5u);
    // v^2 sin(90) / g = 10 along +x (the direction), back at the start's height; top at 2.5.
    EXPECT_NEAR(glm::distance(arc->Points().front(), glm::vec3(1.f, 0.f, 0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::distance(arc->Points().back(), glm::vec3(11.f, 0.f, 0.f)), 0.f, 1e-3f);
    EXPECT_NEAR(arc->Points()[2].y, 2.5f, 1e-3f);
}

// The swipe's line is drawn only while the finger is down, from where it went down to where it
// is, turning from the least to the most forceful colour as it lengthens.
TEST_F(TargetHitGallery, TheSwipeLineIsDrawnWhileTheFingerIsDownAndReddensWithItsLength)
{
    engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    engine::GameObject* object = engine::GameObject::Create("ThrowLine");
    auto* throwLine = object->AddComponent<ThrowLineRenderer>();
    auto* line = object->AddComponent<engine::LineRenderer>();
    line->SetEnabled(false);
    throwLine->data.lineRenderer = line;
    throwLine->data.lineRenderCamera = camera;
    throwLine->data.minColor = engine::Color::White();
    throwLine->data.maxColor = engine::Color::Red();

    throwLine->TouchStart({100.f, 100.f});
    ASSERT_TRUE(line->IsEnabled());
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->Positions()[0], line->Positions()[1]);
    EXPECT_EQ(line->colorGradient.Evaluate(1.f), engine::Color::White().ToVec4());

    // Without a throw controller both thresholds are 0: any length is the most forceful.
    throwLine->TouchHeld({100.f, 400.f});
    EXPECT_GT(glm::distance(line->Positions()[0], line->Positions()[1]), 0.f);
    EXPECT_EQ(line->Positions()[1], camera->ScreenToWorldPoint({100.f, 400.f, 1.f}));
    EXPECT_EQ(line->colorGradient.Evaluate(0.f), engine::Color::Red().ToVec4());

    throwLine->TouchUp();
    EXPECT_FALSE(line->IsEnabled());
}

TEST_F(TargetHitGallery, TheDebugPanelRemovesItselfOnItsFirstFrame)
{
    // Held as a Ref, which turns empty when its object is destroyed; a raw pointer could not be
    // tested after that.
    engine::Ref<DebugMenu> menu = engine::GameObject::Create("DebugMenu")->AddComponent<DebugMenu>();
    Frames(2);
    EXPECT_FALSE(menu);
}

} // namespace
} // namespace TargetHit::test
