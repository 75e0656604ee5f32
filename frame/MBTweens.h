/*
 * Supplies the concrete effects on top of MBTweenBase. A tween is set up by filling its public
 * fields or, for some kinds, through a static starter that returns the component, so the caller
 * can go on to add handlers. The kinds treat an easing that leaves the range 0 to 1 differently:
 * positions, scale and alpha follow it past their ends, while size, rotation and field of view
 * stop there. Updates test their references, so a tween without a target runs with no effect.
 */
#pragma once
// The tween kinds: each applies the factor of its run to one property of its target. A kind with
// a target fills an empty target with its own object's when it is created.

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/MBTweenBase.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

// Works in the space of the parent, so the end points move along with it.
class MBTweenPosition : public MBTweenBase {
public:
    glm::vec3 startPosition{0.f};
    glm::vec3 endPosition{0.f};
    engine::Ref<engine::Transform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    // Moves from the present local position and takes over a MBTweenPosition already on the
    // object, clearing its begin and end handlers.
    static MBTweenPosition* MoveTo(engine::Transform* transform, const glm::vec3& targetPos, float duration);
};

// Works in world space: the end points stay where they are when a parent moves, and an update
// overrides what the parent's motion did to the target.
class MBTweenPositionGlobal : public MBTweenBase {
public:
    // Called after a position is written, with the target's world position; may be left empty.
    std::function<void(const glm::vec3&)> OnUpdateValue;
    glm::vec3 startPosition{0.f};
    glm::vec3 endPosition{0.f};
    engine::Ref<engine::Transform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    static MBTweenPositionGlobal* MoveTo(engine::Transform* transform, const glm::vec3& targetPos, float duration);
};

// Changes the anchored position; the caller fills both end points, as there is no starter to read
// the present one.
class MBTweenRectTransformPosition : public MBTweenBase {
public:
    glm::vec2 startPosition{0.f};
    glm::vec2 endPosition{0.f};
    engine::Ref<engine::RectTransform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
};

// Takes three-component end points, of which x and y reach the anchored position.
class MBTweenUIPosition : public MBTweenBase {
public:
    glm::vec3 startPosition{0.f};
    glm::vec3 endPosition{0.f};
    engine::Ref<engine::RectTransform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    static MBTweenUIPosition* MoveTo(engine::RectTransform* transform, const glm::vec3& targetPos, float duration);
};

// Changes sizeDelta, which equals the size in pixels only while the anchors coincide; with
// stretched anchors it is relative to the parent.
class MBTweenRectTransformSize : public MBTweenBase {
public:
    glm::vec2 startSize{0.f};
    glm::vec2 endSize{0.f};
    engine::Ref<engine::RectTransform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
};

class MBTweenScale : public MBTweenBase {
public:
    glm::vec3 startScale{1.f};
    glm::vec3 endScale{1.f};
    // Comes before uiTarget for reading and writing. Creation fills one of the two, and only when
    // both are empty: uiTarget for a RectTransform, target otherwise.
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::RectTransform> uiTarget;

    // The scale of target, else of uiTarget; zero when neither is set.
    glm::vec3 Scale() const;
    void SetScale(const glm::vec3& scale);

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    static MBTweenScale* ScaleTo(engine::Transform* transform, const glm::vec3& scale, float duration);
    // Also stores the delay in the component; the overload without one starts at once.
    static MBTweenScale* ScaleTo(engine::Transform* transform, const glm::vec3& scale, float duration, float delay);
};

// Turns along the shortest arc between the two orientations, so it cannot show a full turn.
class MBTweenRotation : public MBTweenBase {
public:
    glm::vec3 startRotation{0.f};
    glm::vec3 endRotation{0.f};
    engine::Ref<engine::Transform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    static MBTweenRotation* RotateTo(engine::Transform* transform, const glm::vec3& rotation, float duration);
};

// Runs through the angles as numbers, so 0 to 360 is a whole turn and the way round follows from
// the values given.
class MBTweenRotationEulers : public MBTweenBase {
public:
    glm::vec3 startRotation{0.f};
    glm::vec3 endRotation{0.f};
    engine::Ref<engine::Transform> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    static MBTweenRotationEulers* RotateTo(engine::Transform* transform, const glm::vec3& rotation, float duration);
};

// Has no OnCreated of its own: a tween added by hand needs its target set, while AddFade sets it.
class MBTweenCanvasGroup : public MBTweenBase {
public:
    float startAlpha = 0.f;
    float endAlpha = 1.f;
    engine::Ref<engine::CanvasGroup> target;

    void UpdateTweenWithFactor(float factor) override;
    // A fade from transparent to opaque of `object`'s canvas group (added when it has none),
    // over `duration` seconds; it does not start.
    static MBTweenCanvasGroup* AddFade(engine::GameObject* object, float duration);
};

class MBTweenColor : public MBTweenBase {
public:
    engine::Color startColor = engine::Color::White();
    engine::Color endColor = engine::Color::White();
    engine::Ref<engine::GameObject> target;
    // Left empty, it is filled at creation from the renderer on target or on this object; a list
    // given beforehand is kept.
    std::vector<engine::Ref<engine::Material>> materials;
    engine::Ref<engine::Graphic> uiGraphicElement;

    // The graphic's colour, else the first material's, else endColor.
    engine::Color Color() const;
    const engine::Color& StartColor() const { return startColor; }
    void SetStartColor(const engine::Color& c) { startColor = c; }
    const engine::Color& EndColor() const { return endColor; }
    void SetEndColor(const engine::Color& c) { endColor = c; }

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
};

// Uses the camera on its own object unless another is set.
class MBTweenFOV : public MBTweenBase {
public:
    float startFOV = 60.f;
    float endFOV = 60.f;
    engine::Ref<engine::Camera> target;

    void OnCreated() override;
    void UpdateTweenWithFactor(float factor) override;
    static MBTweenFOV* ChangeFOVTo(engine::Camera* camera, float fov, float duration);
};

// Shows the sprites in list order with equal shares of the factor. targetImage has to be set by
// the caller, and an empty list leaves the image as it is.
class MBTweenSpriteAnimation : public MBTweenBase {
public:
    engine::Ref<engine::Image> targetImage;
    std::vector<engine::Ref<engine::Sprite>> sprites;

    void UpdateTweenWithFactor(float factor) override;
    // The sprite shown at `factor`: floor(factor * n), wrapping to the first one at the end.
    static int SpriteIndex(float factor, int count);
};

// Point of the quadratic (3 points) or cubic (4 points) Bezier curve at t; false for other counts.
bool BezierPoint(const std::vector<glm::vec3>& points, float t, glm::vec3& out);

// Moves the target in world space along one curve of 3 or 4 points; with another count it stays in
// place. The target is set by Move or by the caller, not at creation.
class MBTweenBezierCurve : public MBTweenBase {
public:
    std::vector<glm::vec3> bezierPoints;
    engine::Ref<engine::Transform> target;

    void UpdateTweenWithFactor(float factor) override;
    static MBTweenBezierCurve* Move(engine::GameObject* object, std::vector<glm::vec3> points, float duration);
};
