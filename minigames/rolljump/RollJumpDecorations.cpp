/*
 * Drives small looping animations, one component per effect. Start records or applies the starting
 * state, and Update then advances it by the frame's delta time; the bob instead recomputes its
 * offset from the running clock. No state is shared between components, but Start must run before
 * Update. The fade ends after one pass unless it loops, while the others carry on by resetting or
 * turning round.
 */
#include "minigames/rolljump/RollJumpDecorations.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace RollJumpGame {

void LoopRandomHorizontalMovement::Start()
{
    startPositionCenter = GetTransform()->LocalPosition();
    ResetMovement();
}

void LoopRandomHorizontalMovement::ResetMovement()
{
    float d = 1.f;
    if (bothDirections) d = engine::Random::Value() < 0.5f ? -1.f : 1.f;
    speed = d * engine::Random::Range(speedRange.x, speedRange.y);
    const float dz = engine::Random::Range(-startPositionRange.z, startPositionRange.z);
    const float dy = engine::Random::Range(-startPositionRange.y, startPositionRange.y);
    const glm::vec3 start = startPositionCenter + glm::vec3(0.f, dy, dz);
    const glm::vec3 end = start + glm::vec3(travelDistance, 0.f, 0.f);
    GetTransform()->SetLocalPosition(d > 0.f ? start : end);
    // The target lies to the right for both directions. With centre x 0, distance 1 and speed
    // -0.1, the mover is placed at x 1 with its target at 2, and backs away from it to reach 0
    // after 10 seconds.
    targetPosition = GetTransform()->LocalPosition() + glm::vec3(travelDistance, 0.f, 0.f);
    GetTransform()->SetLocalEulerAngles({0.f, -90.f * d, 0.f});
    // The timer ends a crossing, since a leftward mover never reaches its target. Zero speed gives
    // zero time, so the next Update draws again.
    _resetIn = speed != 0.f ? travelDistance / std::abs(speed) : 0.f;
}

void LoopRandomHorizontalMovement::Update()
{
    const float dt = engine::Time::DeltaTime();
    // A negative speed moves away from the target: the mover travels left.
    const glm::vec3 p = GetTransform()->LocalPosition();
    const glm::vec3 toward = targetPosition - p;
    const float length = glm::length(toward);
    const float step = speed * dt;
    if (length > 0.f) GetTransform()->SetLocalPosition(step >= length ? targetPosition : p + toward / length * step);
    _resetIn -= dt;
    if (_resetIn <= 0.f) ResetMovement();
}

void RollJumpBobUpDown::Start()
{
    startPosition = GetTransform()->LocalPosition();
    // At frequency 1 a full sine cycle takes 2 seconds, so the delay shifts it by up to half a
    // cycle.
    if (addRandomDelay && frequency != 0.f) delay = engine::Random::Range(0.f, 1.f / frequency);
}

void RollJumpBobUpDown::Update()
{
    const float t = float(engine::Time::TimeSinceStart()) - delay;
    GetTransform()->SetLocalPosition(startPosition + glm::vec3(0.f, range * std::sin(t * frequency * 3.14159265f), 0.f));
}

void ScaleTween::Start()
{
    GetTransform()->SetLocalScale(fromValue);
    _forward = true;
    _elapsed = 0.f;
}

void ScaleTween::Update()
{
    _elapsed += engine::Time::DeltaTime();
    const float wait = _forward ? 0.f : backDelay;
    // On the way back with backDelay 0.5 and scaleTime 1, t stays 0 until 0.5 seconds, is 0.5 at 1
    // second and 1 at 1.5.
    const float t = scaleTime > 0.f ? std::clamp((_elapsed - wait) / scaleTime, 0.f, 1.f) : 1.f;
    GetTransform()->SetLocalScale(_forward ? glm::mix(fromValue, toValue, t) : glm::mix(toValue, fromValue, t));
    // With a zero scaleTime t is 1 at once, so the second test is what holds the turn until the
    // wait is over.
    if (t >= 1.f && _elapsed >= wait) {
        _forward = !_forward;
        _elapsed = 0.f;
    }
}

void UIMoveTween::Start()
{
    fromPos = fromValue ? fromValue->Position() : GetTransform()->Position();
    toPos = toValue ? toValue->Position() : GetTransform()->Position();
    fromPos.x = std::clamp(fromPos.x, horBounds.x, horBounds.y);
    toPos.x = std::clamp(toPos.x, horBounds.x, horBounds.y);
    GetTransform()->SetPosition(fromPos);
    _towardTo = true;
}

void UIMoveTween::Update()
{
    const glm::vec3 goal = _towardTo ? toPos : fromPos;
    const glm::vec3 p = GetTransform()->Position();
    const float length = glm::distance(goal, p);
    const float step = moveSpeed * engine::Time::DeltaTime();
    // Landing exactly on the goal prevents overshoot and, for speeds of zero or more, keeps a zero
    // length out of the division below.
    if (length <= step) {
        GetTransform()->SetPosition(goal);
        _towardTo = !_towardTo;
    } else {
        GetTransform()->SetPosition(p + (goal - p) / length * step);
    }
}

void CanvasGroupTween::Start()
{
    _group = GetComponent<engine::CanvasGroup>();
    if (!_group) return;
    _group->SetAlpha(fromValue);
    _elapsed = 0.f;
    _running = true;
}

void CanvasGroupTween::Update()
{
    if (!_running || !_group) return;
    _elapsed += engine::Time::DeltaTime();
    const float t = fadeTime > 0.f ? std::min(1.f, _elapsed / fadeTime) : 1.f;
    _group->SetAlpha(fromValue + (toValue - fromValue) * t);
    if (t < 1.f) return;
    // Looping jumps back to fromValue on the next frame instead of fading back.
    if (loop) _elapsed = 0.f;
    else _running = false;
}

} // namespace RollJumpGame
