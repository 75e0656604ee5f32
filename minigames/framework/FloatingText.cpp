#include "minigames/framework/FloatingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Minigames::Framework {

void FloatingText::Awake()
{
    _textMesh = GetGameObject()->GetComponent<engine::TextMesh>();
    if (engine::TextMesh* mesh = _textMesh.Get()) {
        if (_text.empty()) _text = mesh->Text();
        mesh->SetText(_text);
    }
    _floating = GetGameObject()->GetComponentInChildren<Floating>(true);
    if (!_floating) return;
    if (engine::Camera* camera = engine::Camera::Main()) _mainCamTransform = camera->GetTransform();
}

void FloatingText::SetText(std::string text)
{
    _text = std::move(text);
    if (engine::TextMesh* mesh = _textMesh.Get()) mesh->SetText(_text);
}

void FloatingText::SetSpeed(const glm::vec3& speed)
{
    if (Floating* drift = _floating.Get()) drift->PositionDirection = speed;
}

void FloatingText::SetDriftFrame(engine::Transform* frame)
{
    if (Floating* drift = _floating.Get()) drift->driftFrame = frame;
}

void FloatingText::Update()
{
    if (_destroying) return;
    _age += engine::Time::DeltaTime();
    const float life = lifetime > 0.f ? lifetime : 0.f;
    if (FadeEnd && fadeCurve.Length() > 0) _alpha = fadeCurve.Evaluate(life > 0.f ? std::clamp(_age / life, 0.f, 1.f) : 1.f);
    if (engine::TextMesh* mesh = _textMesh.Get()) mesh->color = Color();
    if (engine::Transform* camera = _mainCamTransform.Get()) {
        engine::Transform* t = GetTransform();
        const glm::vec3 along = t->Position() - camera->Position();
        if (glm::dot(along, along) > 1e-12f)
            t->SetRotation(glm::quatLookAtLH(glm::normalize(along), glm::vec3(0.f, 1.f, 0.f)));
    }
    if (_age >= life) {
        _destroying = true;
        engine::Object::Destroy(GetGameObject());
    }
}

} // namespace Minigames::Framework
