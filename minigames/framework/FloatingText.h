#pragma once
// A world-space pop-up text made from an object template: it drifts, turns to face the main
// camera, fades by its curve over its lifetime and then destroys its object.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <string>

namespace Minigames::Framework {

class FloatingText : public engine::Component {
public:
    // Seconds until the object is destroyed.
    float lifetime = 1.f;
    // Opacity over the lifetime, sampled at 0 .. 1; a curve without keys keeps it opaque.
    engine::AnimationCurve fadeCurve;

    void SetText(std::string text) { _text = std::move(text); }
    void SetSpeed(const glm::vec3& speed) { _speed = speed; }
    const std::string& Text() const { return _text; }
    const glm::vec3& Speed() const { return _speed; }
    float Alpha() const { return _alpha; }

    void Update() override;

private:
    std::string _text;
    glm::vec3 _speed{0.f};
    float _age = 0.f;
    float _alpha = 1.f;
    bool _destroying = false;
};

} // namespace Minigames::Framework
