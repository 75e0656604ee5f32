#pragma once
// A world-space pop-up text made from an object template: it shows its text in the text mesh on
// its object, fades by its curve over its lifetime and then destroys its object. With a drift component (`Floating`) on its object or a
// child it drifts by that component and keeps facing along the line from the main camera; without
// one it stays where it was made, as it was made.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/render/TextMesh.h"
#include "ui/DebugMinigameRun.h"
#include "minigames/framework/MovingPoints.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Transform;
}

namespace Minigames::Framework {

class FloatingText : public engine::Component, public MinigameCommons::IDebugFloatingText {
public:
    // Seconds until the object is destroyed; also the length of the fade.
    float lifetime = 1.f;
    // Opacity over the lifetime, sampled at 0 .. 1; a curve without keys keeps it opaque.
    engine::AnimationCurve fadeCurve;
    // Off: the alpha keeps its current value.
    bool FadeEnd = true;
    // The label's colour; its alpha is replaced by the current alpha.
    engine::Color TextColor = engine::Color::White();

    // Also the mesh's text, when there is a mesh.
    void SetText(std::string text) override;
    // The drift component's velocity; nothing without one.
    void SetSpeed(const glm::vec3& speed);
    void SetSpeed(float x, float y, float z) { SetSpeed(glm::vec3(x, y, z)); }
    // The drift component's frame (see Floating::driftFrame); nothing without one.
    void SetDriftFrame(engine::Transform* frame);
    const std::string& Text() const { return _text; }
    float Alpha() const { return _alpha; }
    engine::Color Color() const { return {TextColor.r, TextColor.g, TextColor.b, _alpha}; }
    bool HasDrift() const { return static_cast<bool>(_floating); }

    void Awake() override;
    void Update() override;

private:
    std::string _text;
    float _age = 0.f;
    float _alpha = 1.f;
    bool _destroying = false;
    engine::Ref<Floating> _floating;
    engine::Ref<engine::TextMesh> _textMesh;
    // Known only when a drift component was found.
    engine::Ref<engine::Transform> _mainCamTransform;
};

} // namespace Minigames::Framework
