/*
 * Checks keyframe curves and colour gradients by evaluating them against values worked out by
 * hand. Most tests run a table of cases through one object and compare within 1e-5, since
 * interpolation rounds. Curve keys and gradient keys are handed over out of order on purpose,
 * because both types must sort them before they can find the segment for a time. Edits to a curve
 * report an index or -1, and the later checks depend on the keys left by the earlier ones.
 */
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, HermiteEvaluation)
{
    const AnimationCurve linear = AnimationCurve::Linear(0.f, 0.f, 2.f, 10.f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // An infinite out tangent makes the segment a step: the curve holds 1 until the next key's own
    // time, where it jumps to 5.
    const AnimationCurve step{Keyframe(0.f, 1.f, 0.f, std::numeric_limits<float>::infinity()), Keyframe(1.f, 5.f)};
    const AnimationCurve bump{Keyframe(0.f, 0.f, 0.f, 4.f), Keyframe(1.f, 0.f, -4.f, 0.f)};
    const struct {
        const AnimationCurve* curve;
        float time, value;
    } cases[] = {
        {&linear, 0.f, 0.f},  {&linear, 0.5f, 2.5f}, {&linear, 2.f, 10.f}, {&ease, 0.5f, 0.5f},
        {&ease, 0.25f, 0.15625f}, // 3t² - 2t³
        {&step, 0.99f, 1.f},  {&step, 1.f, 5.f},     {&bump, 0.5f, 1.f},   // h10 * 4 + h11 * -4 at t = 0.5
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5f) << c.time;
    // No keys gives 0, a single key gives its value at any time, and a NaN time gives 0 rather
    // than spreading NaN to the caller.
    EXPECT_EQ(AnimationCurve().Evaluate(3.f), 0.f);
    EXPECT_EQ(AnimationCurve{Keyframe(1.f, 7.f)}.Evaluate(-5.f), 7.f);
    EXPECT_EQ(linear.Evaluate(std::nanf("")), 0.f);
}

TEST(AnimationCurve, OutOfRangeModes)
{
    // Loop takes the offset from the first key modulo the length 2: time 6 is offset 5, which
    // becomes 1. PingPong folds over twice the length: time 3.5 is offset 2.5, which mirrors to 4
    // - 2.5 = 1.5.
    AnimationCurve curve = AnimationCurve::Linear(1.f, 0.f, 3.f, 2.f); // value = t - 1 on [1, 3]
    const struct {
        CurveWrapMode pre, post;
        float time, value;
    } cases[] = {
        {CurveWrapMode::Clamp, CurveWrapMode::Clamp, 0.f, 0.f},      {CurveWrapMode::Clamp, CurveWrapMode::Clamp, 9.f, 2.f},
        {CurveWrapMode::Clamp, CurveWrapMode::Loop, 3.5f, 0.5f},     {CurveWrapMode::Clamp, CurveWrapMode::Loop, 6.f, 1.f},
        {CurveWrapMode::Loop, CurveWrapMode::Clamp, 0.5f, 1.5f},     {CurveWrapMode::Clamp, CurveWrapMode::PingPong, 3.5f, 1.5f},
        {CurveWrapMode::Clamp, CurveWrapMode::PingPong, 5.5f, 0.5f}, {CurveWrapMode::PingPong, CurveWrapMode::Clamp, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        curve.SetPreWrapMode(c.pre);
        curve.SetPostWrapMode(c.post);
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f) << c.time;
    }
}

TEST(AnimationCurve, KeysStayOrderedAndUnique)
{
    AnimationCurve curve{Keyframe(2.f, 2.f), Keyframe(0.f, 0.f), Keyframe(2.f, 9.f)};
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve[1].value, 2.f) << "a second key at a taken time is dropped";
    EXPECT_EQ(curve.AddKey(1.f, 5.f), 1);
    EXPECT_EQ(curve.AddKey(1.f, 6.f), -1);
    // The key passes the one at time 2, so it comes back with its new index.
    EXPECT_EQ(curve.MoveKey(1, Keyframe(3.f, 5.f)), 2);
    EXPECT_EQ(curve.MoveKey(2, Keyframe(0.f, 1.f)), -1) << "time taken: nothing moves";
    EXPECT_EQ(curve[2].time, 3.f);
    curve.SmoothTangents(1);
    // The slope runs between the neighbours, (0, 0) and (3, 5), and ignores the key's own value.
    EXPECT_FLOAT_EQ(curve[1].inTangent, (5.f - 0.f) / 3.f);
    curve.RemoveKey(0);
    // An index past the end is ignored.
    curve.RemoveKey(7);
    EXPECT_EQ(curve.Length(), 2);
}

TEST(Gradient, BlendAndFixedEvaluation)
{
    // Colour and alpha keys are looked up separately. At 0.25 Blend is halfway from red to green
    // but a quarter along the alpha ramp, while Fixed takes the next key at or after the time from
    // each list.
    Gradient g({{{1, 0, 0}, 0.f}, {{0, 0, 1}, 1.f}, {{0, 1, 0}, 0.5f}}, {{1.f, 0.f}, {0.f, 1.f}});
    const struct {
        GradientMode mode;
        float t;
        glm::vec4 color;
    } cases[] = {
        {GradientMode::Blend, 0.f, {1, 0, 0, 1}},     {GradientMode::Blend, 0.25f, {0.5f, 0.5f, 0, 0.75f}},
        {GradientMode::Blend, 0.75f, {0, 0.5f, 0.5f, 0.25f}}, {GradientMode::Blend, 2.f, {0, 0, 1, 0}},
        {GradientMode::Blend, -1.f, {1, 0, 0, 1}},    {GradientMode::Fixed, 0.25f, {0, 1, 0, 0}},
        {GradientMode::Fixed, 0.5f, {0, 1, 0, 0}},    {GradientMode::Fixed, 0.f, {1, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        g.SetMode(c.mode);
        const glm::vec4 v = g.Evaluate(c.t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.color[i], 1e-5f) << c.t << " channel " << i;
    }
    EXPECT_EQ(Gradient().Evaluate(0.3f), glm::vec4(1.f));
}

} // namespace
} // namespace engine
