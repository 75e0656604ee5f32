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
    run_.startPositionCenter = GetTransform()->LocalPosition();
    ResetMovement();
}

void LoopRandomHorizontalMovement::ResetMovement()
{
    float d = 1.f;
    if (data.bothDirections) d = engine::Random::Value() < 0.5f ? -1.f : 1.f;
    run_.speed = d * engine::Random::Range(data.speedRange.x, data.speedRange.y);
    const float dz = engine::Random::Range(-data.startPositionRange.z, data.startPositionRange.z);
    const float dy = engine::Random::Range(-data.startPositionRange.y, data.startPositionRange.y);
    const glm::vec3 start = run_.startPositionCenter + glm::vec3(0.f, dy, dz);
    const glm::vec3 end = start + glm::vec3(data.travelDistance, 0.f, 0.f);
    GetTransform()->SetLocalPosition(d > 0.f ? start : end);
    run_.targetPosition = GetTransform()->LocalPosition() + glm::vec3(data.travelDistance, 0.f, 0.f);
    GetTransform()->SetLocalEulerAngles({0.f, -90.f * d, 0.f});
    run_.resetIn = run_.speed != 0.f ? data.travelDistance / std::abs(run_.speed) : 0.f;
}

void LoopRandomHorizontalMovement::Update()
{
    const float dt = engine::Time::DeltaTime();
    // A negative speed moves away from the target: the mover travels left.
    const glm::vec3 p = GetTransform()->LocalPosition();
    const glm::vec3 toward = run_.targetPosition - p;
    const float length = glm::length(toward);
    const float step = run_.speed * dt;
    if (length > 0.f)
        GetTransform()->SetLocalPosition(step >= length ? run_.targetPosition : p + toward / length * step);
    run_.resetIn -= dt;
    if (run_.resetIn <= 0.f) ResetMovement();
}

void RollJumpBobUpDown::Start()
{
    run_.startPosition = GetTransform()->LocalPosition();
    if (data.addRandomDelay && data.frequency != 0.f) run_.delay = engine::Random::Range(0.f, 1.f / data.frequency);
}

void RollJumpBobUpDown::Update()
{
    const float t = float(engine::Time::TimeSinceStart()) - run_.delay;
    GetTransform()->SetLocalPosition(run_.startPosition +
                                     glm::vec3(0.f, data.range * std::sin(t * data.frequency * 3.14159265f), 0.f));
}

void ScaleTween::Start()
{
    GetTransform()->SetLocalScale(data.fromValue);
    run_.forward = true;
    run_.elapsed = 0.f;
}

void ScaleTween::Update()
{
    run_.elapsed += engine::Time::DeltaTime();
    const float wait = run_.forward ? 0.f : data.backDelay;
    const float t = data.scaleTime > 0.f ? std::clamp((run_.elapsed - wait) / data.scaleTime, 0.f, 1.f) : 1.f;
    GetTransform()->SetLocalScale(run_.forward ? glm::mix(data.fromValue, data.toValue, t)
                                               : glm::mix(data.toValue, data.fromValue, t));
    if (t >= 1.f && run_.elapsed >= wait) {
        run_.forward = !run_.forward;
        run_.elapsed = 0.f;
    }
}

void UIMoveTween::Start()
{
    run_.fromPos = data.fromValue ? data.fromValue->Position() : GetTransform()->Position();
    run_.toPos = data.toValue ? data.toValue->Position() : GetTransform()->Position();
    run_.fromPos.x = std::clamp(run_.fromPos.x, data.horBounds.x, data.horBounds.y);
    run_.toPos.x = std::clamp(run_.toPos.x, data.horBounds.x, data.horBounds.y);
    GetTransform()->SetPosition(run_.fromPos);
    run_.towardTo = true;
}

void UIMoveTween::Update()
{
    const glm::vec3 goal = run_.towardTo ? run_.toPos : run_.fromPos;
    const glm::vec3 p = GetTransform()->Position();
    const float length = glm::distance(goal, p);
    const float step = data.moveSpeed * engine::Time::DeltaTime();
    if (length <= step) {
        GetTransform()->SetPosition(goal);
        run_.towardTo = !run_.towardTo;
    } else {
        GetTransform()->SetPosition(p + (goal - p) / length * step);
    }
}

void CanvasGroupTween::Start()
{
    run_.group = GetComponent<engine::CanvasGroup>();
    if (!run_.group) return;
    run_.group->SetAlpha(data.fromValue);
    run_.elapsed = 0.f;
    run_.running = true;
}

void CanvasGroupTween::Update()
{
    if (!run_.running || !run_.group) return;
    run_.elapsed += engine::Time::DeltaTime();
    const float t = data.fadeTime > 0.f ? std::min(1.f, run_.elapsed / data.fadeTime) : 1.f;
    run_.group->SetAlpha(data.fromValue + (data.toValue - data.fromValue) * t);
    if (t < 1.f) return;
    if (data.loop)
        run_.elapsed = 0.f;
    else
        run_.running = false;
}

} // namespace RollJumpGame
