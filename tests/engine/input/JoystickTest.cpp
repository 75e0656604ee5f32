/*
 * Feeds a virtual stick hand-made touches and checks how far and which way it reads after each
 * step. Begin claims the stick for one finger, Move updates it and End frees it, while Update
 * takes a whole frame's touch list and does the same. Depending on the settings, the origin opens
 * under the finger, trails it, or stays at a given centre.
 */
#include "engine/input/Joystick.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

Touch At(int finger, TouchPhase phase, glm::vec2 p)
{
    Touch t;
    t.fingerId = finger;
    t.phase = phase;
    t.position = p;
    return t;
}

TEST(Joystick, FloatingStickReadsTheDragWithinItsRadius)
{
    Joystick stick(JoystickSettings{.radius = 100.f});
    EXPECT_TRUE(stick.Begin(0, {500, 500}));
    EXPECT_EQ(stick.Origin(), glm::vec2(500, 500));
    EXPECT_FLOAT_EQ(stick.Magnitude(), 0.f);

    stick.Move(0, {550, 500});
    EXPECT_FLOAT_EQ(stick.Magnitude(), 0.5f);
    EXPECT_EQ(stick.Direction(), glm::vec2(1, 0));

    stick.Move(0, {500, 300}); // beyond the radius: clamped, origin stays
    EXPECT_FLOAT_EQ(stick.Magnitude(), 1.f);
    EXPECT_EQ(stick.Value(), glm::vec2(0, -1));
    EXPECT_EQ(stick.Origin(), glm::vec2(500, 500));

    EXPECT_FALSE(stick.Begin(1, {0, 0})) << "a second finger does not take a held stick";
    stick.Move(1, {0, 0});
    EXPECT_EQ(stick.FingerPosition(), glm::vec2(500, 300));
    stick.End(0);
    EXPECT_FALSE(stick.IsActive());
    EXPECT_EQ(stick.Value(), glm::vec2(0, 0));
}

TEST(Joystick, FollowingOriginTrailsTheFinger)
{
    Joystick stick(JoystickSettings{.radius = 100.f, .followFinger = true, .horizontalOnly = true});
    stick.Begin(0, {0, 0});
    stick.Move(0, {300, 40});
    // The origin ends one radius behind the finger, 300 - 100 = 200, and its y stays 0 because
    // only horizontal travel counts.
    EXPECT_EQ(stick.Origin(), glm::vec2(200, 0));
    EXPECT_FLOAT_EQ(stick.Magnitude(), 1.f);
    stick.Move(0, {150, 80}); // back by half a radius; vertical movement does not count
    EXPECT_FLOAT_EQ(stick.Value().x, -0.5f);
    EXPECT_FLOAT_EQ(stick.Value().y, 0.f);
}

TEST(Joystick, FixedStickTakesOnlyTouchesInReachAndHonoursTheDeadZone)
{
    Joystick stick(JoystickSettings{.radius = 50.f, .deadZone = 0.2f, .floating = false}, {100, 100});
    // 100 pixels from the centre is beyond the radius of 50. The next touch is 5 away, and 5 / 50
    // = 0.1 lies under the dead zone of 0.2.
    EXPECT_FALSE(stick.Begin(0, {200, 100}));
    EXPECT_TRUE(stick.Begin(0, {105, 100}));
    EXPECT_FLOAT_EQ(stick.Magnitude(), 0.f) << "inside the dead zone";
    stick.Move(0, {130, 100});
    EXPECT_NEAR(stick.Magnitude(), 0.5f, 1e-6f) << "(0.6 - 0.2) / 0.8";
}

TEST(Joystick, FollowsAFramesTouches)
{
    Joystick stick;
    const Touch begin[] = {At(3, TouchPhase::Began, {10, 10}), At(4, TouchPhase::Began, {90, 90})};
    stick.Update(begin);
    EXPECT_EQ(stick.Finger(), 3);
    // Finger 4 moves in the same frame and must not disturb the 50 pixels travelled by finger 3.
    const Touch move[] = {At(3, TouchPhase::Moved, {60, 10}), At(4, TouchPhase::Moved, {0, 0})};
    stick.Update(move);
    EXPECT_FLOAT_EQ(stick.Magnitude(), 0.5f);
    const Touch lifted[] = {At(3, TouchPhase::Ended, {60, 10})};
    stick.Update(lifted);
    EXPECT_FALSE(stick.IsActive());
    // Takes the stick again, so that the empty frame has a held finger to release without an Ended
    // touch.
    stick.Update(begin);
    stick.Update({});
    EXPECT_FALSE(stick.IsActive()) << "no touches at all: let go";
}

} // namespace
} // namespace engine
