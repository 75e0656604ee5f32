#pragma once
// A world-space pop-up text made from an object template: it drifts, turns to face the main
// camera, fades by its curve over its lifetime and then destroys its object.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "ui/DebugMinigameRun.h"
#include "minigames/framework/MovingPoints.h"

#include <glm/glm.hpp>

#include <string>

namespace Minigames::Framework {

class FloatingText : public engine::Component, public MinigameCommons::IDebugFloatingText {
public:
    // Seconds until the object is destroyed.
    float lifetime = 1.f;
    // Opacity over the lifetime, sampled at 0 .. 1; a curve without keys keeps it opaque.
    engine::AnimationCurve fadeCurve;
    // Off: the alpha keeps its current value.
    bool FadeEnd = true;
    // The label's colour; its alpha is replaced by the current alpha.
    engine::Color TextColor = engine::Color::White();

    void SetText(std::string text) override { _text = std::move(text); }
    // With a drift component among the children, its velocity; else the text's own.
    void SetSpeed(const glm::vec3& speed);
    void SetSpeed(float x, float y, float z) { SetSpeed(glm::vec3(x, y, z)); }
    const std::string& Text() const { return _text; }
    const glm::vec3& Speed() const { return _speed; }
    float Alpha() const { return _alpha; }
    engine::Color Color() const { return {TextColor.r, TextColor.g, TextColor.b, _alpha}; }

    void Awake() override;
    void Update() override;

private:
    std::string _text;
    glm::vec3 _speed{0.f};
    float _age = 0.f;
    float _alpha = 1.f;
    bool _destroying = false;
    engine::Ref<Floating> _floating;
};

} // namespace Minigames::Framework
