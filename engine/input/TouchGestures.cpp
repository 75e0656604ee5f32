/*
 * Each frame the PreUpdate hook runs Raise, which walks Input's touches, describes each as a
 * GestureTouch and pushes it into the subject that fits its phase. At the lift of a finger,
 * Classify and the duration limit decide whether the movement also counts as a swipe. Subjects,
 * settings and flags live together in one GestureState held by EngineContext. The stream getters
 * call Install themselves, so subscribing is enough to get the hook running.
 */
#include "engine/input/TouchGestures.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/rx/Subject.h"

#include <cmath>
#include <memory>

namespace engine {

namespace {

struct GestureSubjects {
    rx::Subject<GestureTouch> start, down, up;
    rx::Subject<SwipeGesture> swipe;
};

struct GestureState {
    std::unique_ptr<GestureSubjects> subjects = std::make_unique<GestureSubjects>();
    GestureSettings settings;
    bool enabled = true;
    bool installed = false;
};

GestureState& G()
{
    return EngineContext::Get<GestureState>();
}

// The time difference is taken in double and only then narrowed to float, so short durations stay
// exact after the clock has run for long.
GestureTouch Describe(const Touch& t)
{
    GestureTouch g;
    g.fingerIndex = t.fingerId;
    g.position = t.position;
    g.startPosition = t.startPosition;
    g.deltaPosition = t.deltaPosition;
    g.duration = static_cast<float>(Time::UnscaledTime() - t.startTime);
    g.canceled = t.phase == TouchPhase::Canceled;
    return g;
}

// The enabled flag is read once per frame, so a callback that disables gestures still lets the
// rest of this frame's gestures through. A finger that went down while disabled gets no start;
// once enabled again it raises down and up.
void Raise()
{
    GestureState& g = G();
    if (!g.enabled) return;
    GestureSubjects& subjects = *g.subjects;
    for (const Touch& t : Input::Touches()) {
        const GestureTouch info = Describe(t);
        switch (t.phase) {
        case TouchPhase::Began:
            subjects.start.OnNext(info);
            subjects.down.OnNext(info);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            subjects.down.OnNext(info);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            subjects.up.OnNext(info);
            // A canceled touch raises up but never a swipe, however far it travelled.
            if (t.phase == TouchPhase::Canceled) break;
            const glm::vec2 delta = t.position - t.startPosition;
            const SwipeDirection direction = TouchGestures::Classify(delta, g.settings);
            // The small tolerance keeps a touch of exactly swipeMaxDuration from failing through
            // float rounding.
            if (direction != SwipeDirection::None && info.duration <= g.settings.swipeMaxDuration + 1e-6f) {
                SwipeGesture swipe;
                swipe.fingerIndex = t.fingerId;
                swipe.direction = direction;
                swipe.startPosition = t.startPosition;
                swipe.endPosition = t.position;
                swipe.delta = delta;
                swipe.duration = info.duration;
                subjects.swipe.OnNext(swipe);
            }
            break;
        }
        }
    }
}

} // namespace

// The installed flag keeps a second call from adding the hook again, which would raise every
// gesture twice per frame.
void TouchGestures::Install()
{
    Input::Install();
    GestureState& g = G();
    if (g.installed) return;
    g.installed = true;
    Engine::AddHook(FramePhase::PreUpdate, [] { Raise(); }, -1000);
}

rx::Observable<GestureTouch> TouchGestures::OnTouchStart()
{
    Install();
    return G().subjects->start.AsObservable();
}

rx::Observable<GestureTouch> TouchGestures::OnTouchDown()
{
    Install();
    return G().subjects->down.AsObservable();
}

rx::Observable<GestureTouch> TouchGestures::OnTouchUp()
{
    Install();
    return G().subjects->up.AsObservable();
}

rx::Observable<SwipeGesture> TouchGestures::OnSwipe()
{
    Install();
    return G().subjects->swipe.AsObservable();
}

const GestureSettings& TouchGestures::Settings()
{
    return G().settings;
}

// Raise reads the settings at the lift, so a change also applies to fingers already down.
void TouchGestures::SetSettings(const GestureSettings& settings)
{
    G().settings = settings;
}

bool TouchGestures::Enabled()
{
    return G().enabled;
}

void TouchGestures::SetEnabled(bool enabled)
{
    G().enabled = enabled;
}

SwipeDirection TouchGestures::Classify(glm::vec2 delta, const GestureSettings& settings)
{
    const float distance = glm::length(delta);
    // The negated comparison also rejects a NaN distance. The second test rejects a zero movement,
    // which has no direction, when the minimum is 0 or less.
    if (!(distance >= settings.swipeMinDistance) || distance <= 0.f) return SwipeDirection::None;
    if (!settings.eightDirections) {
        // A tie goes to the horizontal axis: (50, 50) is Right.
        if (std::abs(delta.x) >= std::abs(delta.y)) return delta.x > 0.f ? SwipeDirection::Right : SwipeDirection::Left;
        return delta.y > 0.f ? SwipeDirection::Up : SwipeDirection::Down;
    }
    // Sectors of 45° centred on each axis and diagonal, counter-clockwise from +x (y is up).
    constexpr float kPi = 3.14159265358979f;
    float angle = std::atan2(delta.y, delta.x);
    if (angle < 0.f) angle += 2.f * kPi;
    // Adding half a sector centres sector 0 on +x, and the modulo folds the last half sector back
    // onto it. For (100, -10) the angle is about 354.3°; (354.3 + 22.5) / 45 is 8.37, so 8 % 8 =
    // 0, Right. For (60, 60) it is 67.5 / 45 = 1.5, so sector 1, UpRight.
    const int sector = static_cast<int>(std::floor((angle + kPi / 8.f) / (kPi / 4.f))) % 8;
    constexpr SwipeDirection kSectors[8] = {SwipeDirection::Right,    SwipeDirection::UpRight, SwipeDirection::Up,
                                            SwipeDirection::UpLeft,   SwipeDirection::Left,    SwipeDirection::DownLeft,
                                            SwipeDirection::Down,     SwipeDirection::DownRight};
    return kSectors[sector];
}

} // namespace engine
