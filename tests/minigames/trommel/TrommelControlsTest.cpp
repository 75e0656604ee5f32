// Each way to aim the nozzle steering it: the scene's free joystick and the finger control with
// scripted touches, the two hold buttons and the arc handle through their press and drag calls.

#include "tests/minigames/trommel/TrommelTestKit.h"

#include "engine/input/InputScript.h"

#include <cmath>

namespace TrommelGame::test {
namespace {

// Drives each control and reads the aim it produces. Two results are kept apart: the shared
// position, 0 to 1, held by NozzleBase and surviving a change of nozzle, and the angle of the
// current nozzle, 0° pointing straight down and positive toward +x. The joystick and the arc
// handle are checked through the position, the finger control and the buttons through the angle.
// Tests of the last two switch the scene's joystick off first and add their own control before
// play starts.
class TrommelControlsTest : public TrommelTest {
protected:
    // Ten millimetres at 400 dpi: 10 / 25.4 * 400 = 157.48 points. The joystick test's numbers
    // hold only while this equals the scene joystick's control radius.
    static float R() { return TrommelUIFreeJoystickControl::ScreenPointsFromMillimeters(10.f); }
    void Play(const engine::InputScriptBuilder& script)
    {
        // The tests count on At(0) being heard in the first frame stepped after this call.
        engine::Input::PlayScript(script.Build());
    }
    template <class T>
    T* AddControl(const std::string& name)
    {
        auto* go = engine::GameObject::Create(name);
        T* control = go->AddComponent<T>();
        container->Appropriate(go);
        return control;
    }
};

TEST_F(TrommelControlsTest, TheFreeJoystickMapsTheFingersSideMovementOntoTheAim)
{
    BuildTrommel();
    StartPlay();
    // The aim moves by dx / (2r) around an origin where it is 0.5. A touch at 0.75 therefore puts
    // the origin half a radius left of the finger, and a quarter radius to the right gives 0.5 +
    // 0.75 / 2 = 0.875.
    Nozzle()->PosPercent(0.75f);
    const float r = R();
    ASSERT_NEAR(r, 157.48f, 0.01f);
    const glm::vec2 at{500.f, 700.f};
    engine::InputScriptBuilder input;
    input.At(0).TouchDown(1, at);
    input.At(2).TouchMove(1, at + glm::vec2(r / 4.f, 0.f));
    input.At(4).TouchMove(1, at + glm::vec2(r / 4.f, 300.f));
    input.At(6).TouchDown(2, {900.f, 200.f});
    // The finger is now 3.5 radii from the origin, which follows until it is one radius behind, at
    // 2r from the first touch. Moving back to 2.5r leaves half a radius: 0.5 + 0.25 = 0.75.
    input.At(8).TouchMove(1, at + glm::vec2(3.f * r, 0.f));
    input.At(10).TouchMove(1, at + glm::vec2(2.5f * r, 0.f));
    input.At(12).TouchUp(1, at);
    Play(input);
    struct Expect {
        int frames;
        float percent;
        const char* what;
    };
    // After 1, 3, 5, 7, 9 and 11 frames: each check comes right after the frame that hears its
    // event at 0, 2, 4, 6, 8 or 10.
    for (const Expect& e : {Expect{1, 0.75f, "a new touch keeps the aim"}, Expect{2, 0.875f, "a quarter radius right"},
                            Expect{2, 0.875f, "vertical movement changes nothing"}, Expect{2, 0.875f, "a second finger is ignored"},
                            Expect{2, 1.f, "three radii right"}, Expect{2, 0.75f, "the origin was dragged along"}}) {
        Step(e.frames);
        EXPECT_NEAR(NozzleBase::GetPosPercent(), e.percent, 1e-4f) << e.what;
    }
    Step(2);
    EXPECT_EQ(scene.joystick->ActiveFinger(), -1);
    EXPECT_EQ(scene.joystick->TouchOrigin(), glm::vec2(0.f));
}

TEST_F(TrommelControlsTest, TheJoystickLetsGoAtAPauseAndNeedsAFreshTouch)
{
    BuildTrommel();
    StartPlay();
    engine::InputScriptBuilder input;
    // The script never lifts this finger, so the release seen below comes from the pause.
    input.At(0).TouchDown(1, {540.f, 700.f});
    Play(input);
    Step(2);
    ASSERT_NE(scene.joystick->ActiveFinger(), -1);
    manager->PauseGame(true);
    Step(1);
    EXPECT_EQ(scene.joystick->ActiveFinger(), -1);
}

TEST_F(TrommelControlsTest, TheFingerControlPointsTheJetsFromTheScreenCentreToTheFinger)
{
    BuildTrommel();
    // The joystick would otherwise hear the same touches and move the shared aim.
    scene.joystick->SetEnabled(false);
    AddControl<TrommelUIFingerTouchControl>("FingerControl");
    StartPlay();
    engine::InputScriptBuilder input;
    input.At(0).TouchDown(1, {540.f + 200.f, 960.f});
    input.At(2).TouchMove(1, {540.f, 960.f + 200.f});
    Play(input);
    Step(2);
    EXPECT_NEAR(Nozzle()->AimAngle(), 90.f, 1e-3f) << "right of the centre: the jets point to +x";
    Step(2);
    // Straight up is +180° and -180° alike, so the sign is left out.
    EXPECT_NEAR(std::abs(Nozzle()->AimAngle()), 180.f, 1e-3f) << "above the centre: straight up";
    EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), 0.5f) << "the shared aim is not touched";
    // The stored position is still 0.5, and (0.5 - 0.5) * 270° = 0°.
    Game()->CreateNozzle(NozzleType::Default);
    EXPECT_NEAR(Nozzle()->AimAngle(), 0.f, 1e-3f) << "a new nozzle takes the aim set by position";
}

TEST_F(TrommelControlsTest, TheButtonsTurnAtASmoothedSpeedWithinTheLimits)
{
    BuildTrommel();
    scene.joystick->SetEnabled(false);
    auto* buttons = AddControl<TrommelUI2SidedControls>("Buttons");
    StartPlay();
    buttons->RightButtonDown();
    Seconds(3.0);
    EXPECT_NEAR(Nozzle()->AimAngle(), 120.f, 1e-3f) << "held right stops at the limit";
    buttons->LeftButtonDown();
    Step(10);
    EXPECT_NEAR(Nozzle()->AimAngle(), 120.f, 1e-3f) << "both held: no turn";
    buttons->RightButtonUp();
    Step(1);
    EXPECT_LT(Nozzle()->AimAngle(), 120.f) << "the other turns at once";
    EXPECT_GT(Nozzle()->data.smoothedMoveSpeed, Nozzle()->data.moveMinSpeed - 1e-3f);
    Seconds(4.0);
    EXPECT_NEAR(Nozzle()->AimAngle(), -120.f, 1e-3f);
}

TEST_F(TrommelControlsTest, TheArcHandleSetsTheAimAlongItsArc)
{
    BuildTrommel();
    auto* originObject = engine::GameObject::Create("ArcOrigin");
    // The handle starts 200 points to the right of this origin, which gives the arc its radius.
    originObject->GetTransform()->SetPosition({540.f, 400.f, 0.f});
    originObject->AddComponent<TrommelUIArcControlsOrigin>();
    auto* circle = engine::GameObject::Create("ArcCircle")->AddComponent<TrommelUIArcControlCircle>();
    circle->GetTransform()->SetPosition({740.f, 400.f, 0.f});
    auto* arc = AddControl<TrommelUIArcControls>("ArcControls");
    StartPlay();
    const auto dragAt = [&](float degrees) {
        const float a = glm::radians(degrees);
        // Dragged at 300 points from the origin, outside the arc's 200: only the direction counts,
        // and the handle is put back on the arc, at x = 540 + 200 = 740.
        circle->OnDrag(glm::vec2(540.f, 400.f) + 300.f * glm::vec2(std::cos(a), std::sin(a)));
    };
    // The arc spans 30° centred on the origin's right axis: it starts at -15°.
    dragAt(0.f);
    EXPECT_NEAR(NozzleBase::GetPosPercent(), 0.5f, 1e-4f);
    EXPECT_NEAR(circle->GetTransform()->Position().x, 740.f, 1e-3f);
    dragAt(7.5f);
    // 7.5° is 22.5° past the start at -15°, and 22.5 / 30 = 0.75.
    EXPECT_NEAR(NozzleBase::GetPosPercent(), 0.75f, 1e-4f);
    const glm::vec3 kept = circle->GetTransform()->Position();
    EXPECT_TRUE(arc->Control({std::cos(glm::radians(-40.f)), std::sin(glm::radians(-40.f)), 0.f}));
    dragAt(-40.f);
    EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), 0.f) << "clockwise of the start: the near end";
    EXPECT_EQ(circle->GetTransform()->Position(), kept) << "the handle stays";
    dragAt(40.f);
    EXPECT_FLOAT_EQ(NozzleBase::GetPosPercent(), 1.f) << "beyond the far end";
}

} // namespace
} // namespace TrommelGame::test
