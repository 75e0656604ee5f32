/*
 * Checks the easing functions against hand-worked numbers, then drives tweens frame by frame and
 * reads what they did. A tween is started with SetEndState or SetBeginState, Frames advances the
 * engine by a count of steps of a given length in seconds, and the test then looks at the last
 * factor, the event log or the moved object. A run finishes on the first frame whose time lies
 * strictly past the duration, so a test that wants the finish needs one step more than the
 * duration holds. Spline, shader and gradient tweens follow the same pattern.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "frame/Easing.h"
#include "frame/MBTweens.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using QZR::Easing;
using QZR::EasingType;

namespace {

struct EaseCase {
    const char* name;
    float (*fn)(double, EasingType);
    EasingType type;
    double s;
    float expected;
};

// These wrappers give the three functions one common signature. EaseInOut also has a form that
// takes two types, so its bare name could not stand in the braced list that
// EveryTypeMapsEndsOntoEnds loops over.
float In(double s, EasingType t) { return Easing::EaseIn(s, t); }
float Out(double s, EasingType t) { return Easing::EaseOut(s, t); }
float InOut(double s, EasingType t) { return Easing::EaseInOut(s, t); }

TEST(Easing, ValuesTable)
{
    // The in-out values come from squeezing the ease into each half. Cubic at 0.25 gives 4 *
    // 0.25^3 = 0.0625, and 0.75 is its mirror, 1 - 0.0625 = 0.9375. The plain out form is 1 - (1 -
    // s)^n, so quartic at 0.5 gives 1 - 0.0625 = 0.9375. Step jumps at exactly 0.5, which already
    // counts as 1.
    const EaseCase cases[] = {
        {"out quadratic 0.5", Out, EasingType::Quadratic, 0.5, 0.75f},
        {"inout cubic 0.25", InOut, EasingType::Cubic, 0.25, 0.0625f},
        {"inout cubic 0.75", InOut, EasingType::Cubic, 0.75, 0.9375f},
        {"in sine 0", In, EasingType::Sine, 0.0, 0.f},
        {"in sine 1", In, EasingType::Sine, 1.0, 1.f},
        {"in sine 0.5", In, EasingType::Sine, 0.5, 0.29289323f},
        {"out sine 0.5", Out, EasingType::Sine, 0.5, 0.70710677f},
        {"inout sine 0.25", InOut, EasingType::Sine, 0.25, 0.14644662f},
        {"in step below half", In, EasingType::Step, 0.49, 0.f},
        {"out step at half", Out, EasingType::Step, 0.5, 1.f},
        {"inout linear", InOut, EasingType::Linear, 0.3, 0.3f},
        {"in quadratic", In, EasingType::Quadratic, 0.5, 0.25f},
        {"in quintic", In, EasingType::Quintic, 0.5, 0.03125f},
        {"out cubic", Out, EasingType::Cubic, 0.5, 0.875f},
        {"out quartic", Out, EasingType::Quartic, 0.5, 0.9375f},
        {"out quintic", Out, EasingType::Quintic, 0.5, 0.96875f},
        {"inout quartic 0.25", InOut, EasingType::Quartic, 0.25, 0.03125f},
        {"inout quartic 0.75", InOut, EasingType::Quartic, 0.75, 0.96875f},
        {"inout quadratic 0.75", InOut, EasingType::Quadratic, 0.75, 0.875f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.s, c.type), c.expected, 1e-6f) << c.name;
}

TEST(Easing, EveryTypeMapsEndsOntoEnds)
{
    // The valid types are the values 0 to 6; the next test shows that 7 and -1 throw. A type added
    // to the enum needs this bound and that test moved.
    for (int t = 0; t <= 6; ++t)
        for (auto fn : {In, Out, InOut}) {
            EXPECT_NEAR(fn(0.0, EasingType(t)), 0.f, 1e-6f) << t;
            EXPECT_NEAR(fn(1.0, EasingType(t)), 1.f, 1e-6f) << t;
        }
}

TEST(Easing, UnknownTypeAndBlends)
{
    EXPECT_THROW(Easing::EaseIn(0.5, EasingType(7)), std::logic_error);
    EXPECT_THROW(Easing::EaseInOut(0.5, EasingType(-1)), std::logic_error);
    // The second argument blends between straight and eased. At 0 the result is s itself, 0.5; at
    // 1 it is the full ease-in, 0.25; a negative value leans towards ease-out, so -0.5 lands
    // halfway between 0.5 and 0.75, which is 0.625.
    EXPECT_FLOAT_EQ(Easing::Ease(0.5, 0.f, EasingType::Quadratic), 0.5f);
    EXPECT_FLOAT_EQ(Easing::Ease(0.5, 1.f, EasingType::Quadratic), 0.25f);
    EXPECT_FLOAT_EQ(Easing::Ease(0.5, -0.5f, EasingType::Quadratic), 0.625f);
    // With two types the first shapes the half below 0.5 and the second the half above: cubic
    // gives 4 * 0.25^3 = 0.0625, linear leaves 0.75 as it is.
    EXPECT_FLOAT_EQ(Easing::EaseInOut(0.25, EasingType::Cubic, EasingType::Linear), 0.0625f);
    EXPECT_FLOAT_EQ(Easing::EaseInOut(0.75, EasingType::Cubic, EasingType::Linear), 0.75f);
    EXPECT_FLOAT_EQ(QZR::MathHelper::Lerp(2.f, 4.f, 0.25f), 2.5f);
}

// Records the factors it is given and the events it raises.
class ProbeTween : public MBTweenBase {
public:
    std::vector<float> factors;
    void UpdateTweenWithFactor(float factor) override { factors.push_back(factor); }
};

class TweenTest : public wnx::test::EngineTest {
protected:
    // The handlers hold a reference to the caller's log, so the log must be alive whenever the
    // tween runs. Factors are cleared last so that a later check for an empty list covers only
    // what the test itself causes.
    ProbeTween* MakeProbe(std::vector<std::string>& log)
    {
        auto* tween = engine::GameObject::Create("tween")->AddComponent<ProbeTween>();
        tween->OnEndStateSet.Add([&log] { log.push_back("end"); });
        tween->OnBeginStateSet.Add([&log] { log.push_back("begin"); });
        tween->OnCompleteAction = [&log] { log.push_back("complete"); };
        tween->factors.clear();
        return tween;
    }
};

TEST_F(TweenTest, DelayThenRunEndsOnFirstFrameStrictlyPastItsTime)
{
    std::vector<std::string> log;
    auto* tween = MakeProbe(log);
    tween->SetEndState(0.5f, 1.f);
    // 0.25 s steps are exact in binary. The frame that ends the delay already advances the run,
    // so frames 2..5 bring the run to exactly its length, which is not past it.
    Frames(1, 0.25f);
    EXPECT_TRUE(tween->factors.empty()) << "nothing applied during the delay";
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(tween->currentTime, 1.f);
    ASSERT_FALSE(tween->factors.empty());
    EXPECT_FLOAT_EQ(tween->factors.back(), 1.f);
    EXPECT_TRUE(tween->IsEnabled());
    EXPECT_TRUE(log.empty());
    // A forward run must never step back, whatever values it passes through on the way to 1.
    for (std::size_t i = 1; i < tween->factors.size(); ++i) EXPECT_GE(tween->factors[i], tween->factors[i - 1]);
    // This sixth frame takes the run to 1.25 s, past its length of 1 s. The complete action comes
    // before the end event, and the comparison of the log fixes that order.
    Frames(1, 0.25f);
    EXPECT_FALSE(tween->IsEnabled());
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "end"}));
    EXPECT_TRUE(tween->IsInEndState());
    EXPECT_FALSE(tween->IsInBeginState());
    const auto applied = tween->factors.size();
    Frames(3, 0.25f);
    EXPECT_EQ(tween->factors.size(), applied) << "a finished tween stays where it is";
}

TEST_F(TweenTest, BackwardRunReachesBeginState)
{
    std::vector<std::string> log;
    auto* tween = MakeProbe(log);
    // A run towards the begin state counts its factor down to 0. With a length of 0.5 s, two
    // frames reach the limit and the third passes it.
    tween->SetBeginState(0.f, 0.5f);
    Frames(3, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "begin"}));
    EXPECT_FLOAT_EQ(tween->factors.back(), 0.f);
    EXPECT_TRUE(tween->IsInBeginState());
}

TEST_F(TweenTest, IgnoreTimeScaleRunsAtTimeScaleZero)
{
    std::vector<std::string> log;
    auto* scaled = MakeProbe(log);
    auto* unscaled = MakeProbe(log);
    unscaled->ignoreTimeScale = true;
    scaled->SetEndState(0.f, 0.5f);
    unscaled->SetEndState(0.f, 0.5f);
    // Both tweens get the same settings, so the time scale alone separates them. The unscaled one
    // passes its 0.5 s on the third frame, while the scaled one stays enabled at time 0.
    engine::Time::SetTimeScale(0.f);
    Frames(3, 0.25f);
    EXPECT_FALSE(unscaled->IsEnabled());
    EXPECT_TRUE(scaled->IsEnabled());
    EXPECT_FLOAT_EQ(scaled->currentTime, 0.f);
}

TEST_F(TweenTest, PingPongTurnsWithoutEndEventsAndLoopRestarts)
{
    std::vector<std::string> log;
    auto* pingPong = MakeProbe(log);
    pingPong->looping = LoopType::PingPong;
    pingPong->SetEndState(0.f, 0.5f);
    Frames(3, 0.25f); // past the end: turns, and the restart's factor 1 is applied
    EXPECT_FLOAT_EQ(pingPong->factors.back(), 1.f);
    // The sign of timeStepMultiplier holds the direction: negative runs back towards the begin
    // state, positive forward.
    EXPECT_LT(pingPong->timeStepMultiplier, 0.f);
    Frames(3, 0.25f); // back past the begin: turns again
    EXPECT_FLOAT_EQ(pingPong->factors.back(), 0.f);
    EXPECT_GT(pingPong->timeStepMultiplier, 0.f);
    // Twenty more frames take the tween through several turns, and the log may still hold nothing
    // but "complete".
    Frames(20, 0.25f);
    EXPECT_TRUE(pingPong->IsEnabled());
    for (const auto& e : log) EXPECT_EQ(e, "complete") << "a looping tween raises no end or begin event";

    std::vector<std::string> loopLog;
    auto* loop = MakeProbe(loopLog);
    loop->looping = LoopType::Loop;
    loop->SetEndState(0.f, 0.5f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(loop->factors.back(), 0.f) << "a loop restarts from the begin state";
    EXPECT_GT(loop->timeStepMultiplier, 0.f);
    EXPECT_EQ(loopLog, (std::vector<std::string>{"complete"}));
}

// A length of zero must neither skip the delay nor make the state tests divide by nothing. The
// first frame is still inside the 0.5 s delay; the second ends it and finishes the run at once
// with factor 1. Before that the tween must not claim to be in its end state, although its length
// is already zero.
TEST_F(TweenTest, ZeroDurationCompletesAfterDelayAndStateTestsStayDefined)
{
    std::vector<std::string> log;
    auto* tween = MakeProbe(log);
    tween->SetEndState(0.5f, 0.f);
    EXPECT_FALSE(tween->IsInEndState());
    Frames(1, 0.25f);
    EXPECT_TRUE(tween->IsEnabled());
    EXPECT_TRUE(tween->factors.empty());
    Frames(1, 0.25f);
    EXPECT_FALSE(tween->IsEnabled());
    EXPECT_FLOAT_EQ(tween->factors.back(), 1.f);
    EXPECT_TRUE(tween->IsInEndState());
    EXPECT_FALSE(tween->IsInBeginState());
    tween->SetBeginStateImmediately();
    EXPECT_TRUE(tween->IsInBeginState());
    EXPECT_FALSE(tween->IsInEndState());
    // A scale of zero also brings the effective length to zero, this time by way of durationScale,
    // and the state test must still give a clear answer.
    tween->durationScale = 0.f;
    tween->SetEndStateImmediately();
    EXPECT_TRUE(tween->IsInEndState());
    EXPECT_EQ(log, (std::vector<std::string>{"complete", "end"})) << "immediate jumps raise only the started events";
}

TEST_F(TweenTest, CurvesAndEasingShapeTheFactor)
{
    std::vector<std::string> log;
    auto* tween = MakeProbe(log);
    tween->easingMethod = EasingMethod::EaseOut;
    tween->easingType = EasingType::Quadratic;
    tween->SetEndState(0.f, 1.f);
    Frames(2, 0.25f);
    // Halfway through, quadratic ease-out gives 1 - 0.5^2 = 0.75.
    EXPECT_FLOAT_EQ(tween->factors.back(), 0.75f);

    // DoubleCurve picks its curve by direction. The constants 0.3 and 0.6 make the factor
    // independent of time, so the value alone tells which curve was read.
    tween->easingMethod = EasingMethod::DoubleCurve;
    tween->endStateCurve = engine::AnimationCurve::Constant(0.f, 1.f, 0.3f);
    tween->beginStateCurve = engine::AnimationCurve::Constant(0.f, 1.f, 0.6f);
    tween->SetEndState(0.f, 1.f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(tween->factors.back(), 0.3f);
    tween->SetBeginState(0.f, 1.f);
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(tween->factors.back(), 0.6f);
}

TEST_F(TweenTest, CreatedTweenSnapsToBeginAndRunsOnItsOwnTarget)
{
    auto* object = engine::GameObject::Create("mover");
    object->GetTransform()->SetLocalPosition({5.f, 5.f, 5.f});
    auto* tween = MBTweenPosition::MoveTo(object->GetTransform(), {10.f, 5.f, 5.f}, 1.f);
    EXPECT_EQ(tween->target.Get(), object->GetTransform());
    // Half of the 1 s run moves x from 5 to 7.5. Three more frames bring the time to 1.25 s, past
    // the end, and x must rest at 10 without overshooting.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(object->GetTransform()->LocalPosition().x, 7.5f);
    Frames(3, 0.25f);
    EXPECT_FLOAT_EQ(object->GetTransform()->LocalPosition().x, 10.f);

    auto* scaled = engine::GameObject::Create("scaled");
    // Without an explicit target the tween works on the transform of its own object.
    auto* scale = scaled->AddComponent<MBTweenScale>();
    EXPECT_EQ(scale->target.Get(), scaled->GetTransform());
    scale->startScale = glm::vec3(1.f);
    scale->endScale = glm::vec3(3.f);
    scale->SetEndState(0.f, 1.f);
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(scale->Scale().x, 2.f);
}

TEST(TweenSprites, IndexAtFactor)
{
    // The index is the factor times the count, rounded down and wrapped: 0.99 * 4 = 3.96 gives 3,
    // while a factor of exactly 1 gives 4 and wraps to sprite 0 instead of running off the end.
    EXPECT_EQ(MBTweenSpriteAnimation::SpriteIndex(0.5f, 4), 2);
    EXPECT_EQ(MBTweenSpriteAnimation::SpriteIndex(1.f, 4), 0);
    EXPECT_EQ(MBTweenSpriteAnimation::SpriteIndex(0.f, 4), 0);
    EXPECT_EQ(MBTweenSpriteAnimation::SpriteIndex(0.99f, 4), 3);
}

} // namespace

#include "frame/MBTweenBezierSplineMover.h"

namespace {

class SplineTest : public wnx::test::EngineTest {};

TEST_F(SplineTest, ChainRunsCurveByCurveAtConstantSpeedAndRestoresEasing)
{
    auto* path = engine::GameObject::Create("path")->AddComponent<BezierSpline>();
    // Two straight curves of length 2 and 4 along x.
    path->points = {{0, 0, 0}, {0.5f, 0, 0}, {1.5f, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    // Neighbouring curves share a point, so seven points make (7 - 1) / 3 = 2 curves.
    EXPECT_EQ(path->CurveCount(), 2);
    EXPECT_NEAR(path->GetLength(1), 4.f, 1e-4f);
    EXPECT_NEAR(glm::length(path->GetDirection(0, 0.5f) - glm::vec3(1, 0, 0)), 0.f, 1e-5f);

    auto* mover = engine::GameObject::Create("mover")->AddComponent<MBTweenBezierSplineMover>();
    mover->spline = path;
    mover->easingMethod = EasingMethod::EaseIn;
    mover->easingType = EasingType::Quadratic;
    int finished = 0;
    // The first two arguments name curve ends, not curves: from 0 to 2 covers curves 0 and 1. At
    // speed 4 they last 2 / 4 = 0.5 s and 4 / 4 = 1 s. Easing is off while the chain runs, since
    // easing each curve would change the speed at every joint, and the caller's setting returns at
    // the end.
    mover->MoveBetweenSplines(0, 2, 4.f, [&finished] { ++finished; });
    EXPECT_EQ(mover->easingMethod, EasingMethod::None);
    EXPECT_FLOAT_EQ(mover->duration, 0.5f);
    Frames(3, 0.25f); // past the first curve: the second starts, 1 s long
    EXPECT_EQ(mover->curveIndex, 1);
    EXPECT_FLOAT_EQ(mover->duration, 1.f);
    // Four frames fill the second curve's 1 s and the fifth passes it, which ends the chain and
    // calls the callback once.
    Frames(5, 0.25f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(mover->IsEnabled());
    EXPECT_EQ(mover->easingMethod, EasingMethod::EaseIn);
    EXPECT_NEAR(mover->GetTransform()->Position().x, 6.f, 1e-4f);

    // Backward from curve end 2 to 1 runs curve 1 towards its begin.
    mover->MoveBetweenSplines(2, 1, 4.f, [&finished] { ++finished; });
    EXPECT_EQ(mover->curveIndex, 1);
    Frames(6, 0.25f);
    EXPECT_EQ(finished, 2);
    EXPECT_NEAR(mover->GetTransform()->Position().x, 2.f, 1e-4f);
}

} // namespace

#include "frame/MBTweenEffects.h"

namespace {

class TweenEffectsTest : public wnx::test::EngineTest {};

TEST_F(TweenEffectsTest, ShaderTweenWritesEveryRendererAndGradientBothColours)
{
    auto* a = engine::GameObject::Create("a")->AddComponent<engine::MeshRenderer>();
    auto* b = engine::GameObject::Create("b")->AddComponent<engine::MeshRenderer>();
    auto* tween = engine::GameObject::Create("shader")->AddComponent<MBTweenShaderFloat>();
    tween->renderers = {a, b};
    tween->propertyName = "_Glow";
    tween->startParam = 2.f;
    tween->endParam = 4.f;
    tween->SetEndState(0.f, 1.f);
    // Halfway between 2 and 4 is 3, and both renderers must carry it.
    Frames(2, 0.25f);
    const int id = engine::Shader::PropertyToID("_Glow");
    EXPECT_FLOAT_EQ(a->PropertyBlock().GetFloat(id), 3.f);
    EXPECT_FLOAT_EQ(b->PropertyBlock().GetFloat(id), 3.f);

    auto* object = engine::GameObject::Create("gradient");
    auto* effect = object->AddComponent<engine::UIGradient>();
    auto* fade = object->AddComponent<MBTweenGradient>();
    // The tween finds the gradient on its own object, so the effect has to be added first.
    EXPECT_EQ(fade->gradient.Get(), effect);
    fade->startColorTop = engine::Color(0, 0, 0, 1);
    fade->endColorTop = engine::Color(1, 1, 1, 1);
    // The bottom keeps one colour from start to end and differs from the top, so mixing up the two
    // ends would show. Colours go in as 0 to 1 and are read back as 0 to 255.
    fade->startColorBottom = engine::Color(1, 0, 0, 1);
    fade->endColorBottom = engine::Color(1, 0, 0, 1);
    fade->SetEndStateImmediately();
    EXPECT_EQ(effect->TopColor().g, 255);
    EXPECT_EQ(effect->BottomColor().r, 255);
    EXPECT_EQ(effect->BottomColor().g, 0);
}

} // namespace
