/*
 * Moves, turns, fades and ages a pop-up text in one pass per frame. The position is driven either
 * by a drift component found in Awake or by the text's own speed, not by both.
 */
#include "minigames/framework/FloatingText.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "minigames/framework/MovingPoints.h"

namespace Minigames::Framework {

void FloatingText::Awake() { _floating = GetGameObject()->GetComponentInChildren<Floating>(true); }

void FloatingText::SetSpeed(const glm::vec3& speed)
{
    if (Floating* drift = _floating.Get()) drift->PositionDirection = speed;
    else _speed = speed;
}

void FloatingText::Update()
{
    if (_destroying) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform* t = GetTransform();
    // A drift child moves the text itself.
    if (!_floating) t->SetPosition(t->Position() + _speed * dt);
    if (engine::Camera* camera = engine::Camera::Main()) t->SetRotation(camera->GetTransform()->Rotation());
    _age += dt;
    // A negative lifetime counts as zero, so such a text ends in its first update.
    const float life = lifetime > 0.f ? lifetime : 0.f;
    // With a lifetime of 2 and an age of 0.5 the curve is sampled at 0.25; a zero lifetime takes
    // the curve's end instead of dividing by zero.
    if (FadeEnd && fadeCurve.Length() > 0) _alpha = fadeCurve.Evaluate(life > 0.f ? std::min(_age / life, 1.f) : 1.f);
    if (_age >= life) {
        // Set before the destroy call so that a further update neither ages the text nor destroys
        // it again.
        _destroying = true;
        engine::Object::Destroy(GetGameObject());
    }
}

} // namespace Minigames::Framework
