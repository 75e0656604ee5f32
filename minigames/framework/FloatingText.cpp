#include "minigames/framework/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Minigames::Framework {

void FloatingText::Update()
{
    if (_destroying) return;
    const float dt = engine::Time::DeltaTime();
    engine::Transform* t = GetTransform();
    t->SetPosition(t->Position() + _speed * dt);
    if (engine::Camera* camera = engine::Camera::Main()) t->SetRotation(camera->GetTransform()->Rotation());
    _age += dt;
    const float life = lifetime > 0.f ? lifetime : 0.f;
    if (fadeCurve.Length() > 0) _alpha = fadeCurve.Evaluate(life > 0.f ? _age / life : 1.f);
    if (_age >= life) {
        _destroying = true;
        engine::Object::Destroy(GetGameObject());
    }
}

} // namespace Minigames::Framework
