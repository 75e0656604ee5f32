/*
 * Turns a tween's factor into a value of its target, such as a position, size, scale, rotation,
 * colour, sprite or curve point. The OnCreated overrides fill references that are still empty and
 * then run the base's creation step; UpdateTweenWithFactor blends from start to end and skips a
 * missing target. Most static starters read the present value as the start, reuse or add the
 * tween, point it at the target and call SetEndState last, when the values of the run are
 * complete.
 */
#include "frame/MBTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace {

// Reuses the object's existing T, so repeated starts on one object redirect a single tween instead
// of stacking several that write the same property. The object must not be null.
template <class T>
T* GetOrAdd(engine::GameObject* object)
{
    if (auto* existing = object->GetComponent<T>()) return existing;
    return object->AddComponent<T>();
}

// Not clamped, so an easing that overshoots carries through: from 0 to 10, factor 1.1 gives 11.
// Callers that must stay between the ends pass Clamp01(factor).
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float f) { return a + (b - a) * f; }
glm::vec2 LerpUnclamped(const glm::vec2& a, const glm::vec2& b, float f) { return a + (b - a) * f; }
float Clamp01(float f) { return std::clamp(f, 0.f, 1.f); }

} // namespace

// Position ------------------------------------------------------------------------------------

void MBTweenPosition::OnCreated()
{
    if (!target) target = GetTransform();
    MBTweenBase::OnCreated();
}

void MBTweenPosition::UpdateTweenWithFactor(float factor)
{
    if (auto* t = target.Get()) t->SetLocalPosition(LerpUnclamped(startPosition, endPosition, factor));
}

MBTweenPosition* MBTweenPosition::MoveTo(engine::Transform* transform, const glm::vec3& targetPos, float duration)
{
    // Read before GetOrAdd: creating a tween runs a first update, which with the default end
    // points would already have put the transform at zero. Starting from the present place also
    // lets a redirected move go on without a jump.
    const glm::vec3 start = transform->LocalPosition();
    auto* tween = GetOrAdd<MBTweenPosition>(transform->GetGameObject());
    // Drops handlers left from an earlier use of the same component. Callers therefore add theirs
    // to the returned tween, not before the call.
    tween->OnBeginStateSet.Clear();
    tween->OnEndStateSet.Clear();
    tween->startPosition = start;
    tween->endPosition = targetPos;
    tween->duration = duration;
    tween->target = transform;
    // The tween's own delay is kept, so one set on a reused component applies to this move as
    // well.
    tween->SetEndState(tween->delay, duration);
    return tween;
}

void MBTweenPositionGlobal::OnCreated()
{
    if (!target) target = GetTransform();
    MBTweenBase::OnCreated();
}

void MBTweenPositionGlobal::UpdateTweenWithFactor(float factor)
{
    auto* t = target.Get();
    if (!t) return;
    t->SetPosition(LerpUnclamped(startPosition, endPosition, factor));
    // Reports the position read back from the transform, after the write.
    if (OnUpdateValue) OnUpdateValue(t->Position());
}

MBTweenPositionGlobal* MBTweenPositionGlobal::MoveTo(engine::Transform* transform, const glm::vec3& targetPos,
                                                     float duration)
{
    // World position, to match the SetPosition of the updates; a local one would make a parented
    // object jump at the start.
    const glm::vec3 start = transform->Position();
    auto* tween = GetOrAdd<MBTweenPositionGlobal>(transform->GetGameObject());
    tween->OnBeginStateSet.Clear();
    tween->OnEndStateSet.Clear();
    tween->startPosition = start;
    tween->endPosition = targetPos;
    tween->duration = duration;
    tween->target = transform;
    tween->SetEndState(tween->delay, duration);
    return tween;
}

void MBTweenRectTransformPosition::OnCreated()
{
    // The cast gives null when the object has a plain transform; the target then stays empty and
    // updates do nothing.
    if (!target) target = dynamic_cast<engine::RectTransform*>(GetTransform());
    MBTweenBase::OnCreated();
}

void MBTweenRectTransformPosition::UpdateTweenWithFactor(float factor)
{
    if (auto* t = target.Get()) t->SetAnchoredPosition(LerpUnclamped(startPosition, endPosition, factor));
}

void MBTweenUIPosition::OnCreated()
{
    if (!target) target = dynamic_cast<engine::RectTransform*>(GetTransform());
    MBTweenBase::OnCreated();
}

void MBTweenUIPosition::UpdateTweenWithFactor(float factor)
{
    if (auto* t = target.Get()) {
        const glm::vec3 p = LerpUnclamped(startPosition, endPosition, factor);
        // The z of the blended point is dropped, as an anchored position has two components.
        t->SetAnchoredPosition({p.x, p.y});
    }
}

MBTweenUIPosition* MBTweenUIPosition::MoveTo(engine::RectTransform* transform, const glm::vec3& targetPos, float duration)
{
    const glm::vec2 anchored = transform->AnchoredPosition();
    auto* tween = GetOrAdd<MBTweenUIPosition>(transform->GetGameObject());
    tween->OnBeginStateSet.Clear();
    tween->OnEndStateSet.Clear();
    // The anchored position has no z, so the start gets 0.
    tween->startPosition = {anchored.x, anchored.y, 0.f};
    tween->endPosition = targetPos;
    tween->duration = duration;
    tween->target = transform;
    tween->SetEndState(tween->delay, duration);
    return tween;
}

void MBTweenRectTransformSize::OnCreated()
{
    if (!target) target = dynamic_cast<engine::RectTransform*>(GetTransform());
    MBTweenBase::OnCreated();
}

void MBTweenRectTransformSize::UpdateTweenWithFactor(float factor)
{
    // Clamped, so an easing that overshoots cannot push the size past either end: from 100 to 0,
    // factor 1.1 gives 0 and not -10.
    if (auto* t = target.Get()) t->SetSizeDelta(LerpUnclamped(startSize, endSize, Clamp01(factor)));
}

// Scale ---------------------------------------------------------------------------------------

glm::vec3 MBTweenScale::Scale() const
{
    if (auto* t = target.Get()) return t->LocalScale();
    if (auto* t = uiTarget.Get()) return t->LocalScale();
    return glm::vec3(0.f);
}

void MBTweenScale::SetScale(const glm::vec3& scale)
{
    // The same precedence as Scale(), so a value read and a value written belong to the same
    // transform even when both references are set.
    if (auto* t = target.Get()) t->SetLocalScale(scale);
    else if (auto* u = uiTarget.Get()) u->SetLocalScale(scale);
}

void MBTweenScale::OnCreated()
{
    // Looks for a transform only when neither reference was set; one given by hand is left alone.
    if (!target && !uiTarget) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(GetTransform())) uiTarget = rect;
        else target = GetTransform();
    }
    MBTweenBase::OnCreated();
}

void MBTweenScale::UpdateTweenWithFactor(float factor) { SetScale(LerpUnclamped(startScale, endScale, factor)); }

MBTweenScale* MBTweenScale::ScaleTo(engine::Transform* transform, const glm::vec3& scale, float duration)
{
    const glm::vec3 start = transform->LocalScale();
    auto* tween = GetOrAdd<MBTweenScale>(transform->GetGameObject());
    tween->OnBeginStateSet.Clear();
    tween->OnEndStateSet.Clear();
    tween->startScale = start;
    tween->endScale = scale;
    // On a UI object creation may have filled uiTarget; setting target overrides it, since target
    // comes first in Scale() and SetScale().
    tween->target = transform;
    // Starts without delay, whatever the delay field holds; the field itself is not changed here.
    tween->SetEndState(0.f, duration);
    return tween;
}

MBTweenScale* MBTweenScale::ScaleTo(engine::Transform* transform, const glm::vec3& scale, float duration, float delay)
{
    const glm::vec3 start = transform->LocalScale();
    auto* tween = GetOrAdd<MBTweenScale>(transform->GetGameObject());
    tween->OnBeginStateSet.Clear();
    tween->OnEndStateSet.Clear();
    tween->startScale = start;
    tween->endScale = scale;
    tween->target = transform;
    // Stored as well as passed on, so the component's field agrees with the delay of this run.
    tween->delay = delay;
    tween->SetEndState(delay, duration);
    return tween;
}

// Rotation ------------------------------------------------------------------------------------

void MBTweenRotation::OnCreated()
{
    if (!target) target = GetTransform();
    MBTweenBase::OnCreated();
}

void MBTweenRotation::UpdateTweenWithFactor(float factor)
{
    // Slerp takes the shorter way round, so a turn of more than half a circle runs backwards and
    // end values a whole turn apart show no motion. MBTweenRotationEulers is the one for such
    // turns.
    if (auto* t = target.Get())
        t->SetLocalRotation(glm::slerp(engine::QuatFromEuler(startRotation), engine::QuatFromEuler(endRotation),
                                       Clamp01(factor)));
}

MBTweenRotation* MBTweenRotation::RotateTo(engine::Transform* transform, const glm::vec3& rotation, float duration)
{
    const glm::vec3 start = transform->LocalEulerAngles();
    // Handlers already attached to a reused tween stay, unlike in MoveTo and ScaleTo.
    auto* tween = GetOrAdd<MBTweenRotation>(transform->GetGameObject());
    tween->startRotation = start;
    tween->endRotation = rotation;
    tween->target = transform;
    tween->SetEndState(0.f, duration);
    return tween;
}

void MBTweenRotationEulers::OnCreated()
{
    if (!target) target = GetTransform();
    MBTweenBase::OnCreated();
}

void MBTweenRotationEulers::UpdateTweenWithFactor(float factor)
{
    // Blends the three angles separately, without looking for a shorter way: from 350 to 10,
    // factor 0.5 gives 180.
    if (auto* t = target.Get()) t->SetLocalEulerAngles(LerpUnclamped(startRotation, endRotation, Clamp01(factor)));
}

MBTweenRotationEulers* MBTweenRotationEulers::RotateTo(engine::Transform* transform, const glm::vec3& rotation,
                                                       float duration)
{
    const glm::vec3 start = transform->LocalEulerAngles();
    auto* tween = GetOrAdd<MBTweenRotationEulers>(transform->GetGameObject());
    tween->startRotation = start;
    tween->endRotation = rotation;
    tween->target = transform;
    tween->SetEndState(0.f, duration);
    return tween;
}

// Canvas group, colour, field of view ---------------------------------------------------------

void MBTweenCanvasGroup::UpdateTweenWithFactor(float factor)
{
    if (auto* g = target.Get()) g->SetAlpha(startAlpha + (endAlpha - startAlpha) * factor);
}

MBTweenCanvasGroup* MBTweenCanvasGroup::AddFade(engine::GameObject* object, float duration)
{
    auto* group = object->GetComponent<engine::CanvasGroup>();
    if (!group) group = object->AddComponent<engine::CanvasGroup>();
    // Adds a new tween on each call instead of reusing one, so two calls leave two fades on the
    // same group.
    auto* fade = object->AddComponent<MBTweenCanvasGroup>();
    fade->target = group;
    fade->startAlpha = 0.f;
    fade->endAlpha = 1.f;
    fade->duration = duration;
    return fade;
}

engine::Color MBTweenColor::Color() const
{
    if (auto* g = uiGraphicElement.Get()) return g->GetColor();
    // Only the first material is asked; if that reference is empty the result is endColor, even
    // when later ones are set.
    if (!materials.empty())
        if (auto* m = materials.front().Get()) return m->GetColorValue();
    return endColor;
}

void MBTweenColor::OnCreated()
{
    engine::GameObject* owner = target ? target.Get() : GetGameObject();
    // Graphic and materials are looked up independently, so an object with both gets the colour on
    // both.
    if (!uiGraphicElement) uiGraphicElement = owner->GetComponent<engine::Graphic>();
    if (materials.empty())
        if (auto* renderer = owner->GetComponent<engine::Renderer>()) materials = renderer->SharedMaterials();
    MBTweenBase::OnCreated();
}

void MBTweenColor::UpdateTweenWithFactor(float factor)
{
    const engine::Color c = engine::Color::Lerp(startColor, endColor, factor);
    if (auto* g = uiGraphicElement.Get()) g->SetColor(c);
    for (const auto& m : materials)
        if (auto* material = m.Get()) material->SetColorValue(c);
}

void MBTweenFOV::OnCreated()
{
    if (!target) target = GetComponent<engine::Camera>();
    MBTweenBase::OnCreated();
}

void MBTweenFOV::UpdateTweenWithFactor(float factor)
{
    // Clamped, so the field of view stays between its two ends under any easing.
    if (auto* c = target.Get()) c->SetFieldOfView(startFOV + (endFOV - startFOV) * Clamp01(factor));
}

MBTweenFOV* MBTweenFOV::ChangeFOVTo(engine::Camera* camera, float fov, float duration)
{
    const float start = camera->FieldOfView();
    auto* tween = GetOrAdd<MBTweenFOV>(camera->GetGameObject());
    tween->startFOV = start;
    tween->endFOV = fov;
    tween->target = camera;
    tween->SetEndState(0.f, duration);
    return tween;
}

// Sprites -------------------------------------------------------------------------------------

int MBTweenSpriteAnimation::SpriteIndex(float factor, int count)
{
    // Nothing to show; the caller must not use -1 as an index.
    if (count <= 0) return -1;
    // With 4 sprites a step is 0.25 wide: factor 0.3 gives 1.2 and so index 1, while factor 1
    // gives 4, which is out of range and becomes 0. A negative factor also ends at 0.
    const int index = static_cast<int>(std::floor(factor / (1.f / static_cast<float>(count))));
    return (index >= count || index < 0) ? 0 : index;
}

void MBTweenSpriteAnimation::UpdateTweenWithFactor(float factor)
{
    auto* image = targetImage.Get();
    // The test for an empty list also keeps SpriteIndex from returning -1, which the cast below
    // would turn into a huge index.
    if (!image || sprites.empty()) return;
    image->SetSprite(sprites[static_cast<std::size_t>(SpriteIndex(factor, static_cast<int>(sprites.size())))].Get());
}

// Bezier --------------------------------------------------------------------------------------

bool BezierPoint(const std::vector<glm::vec3>& p, float t, glm::vec3& out)
{
    // The weights add up to 1, so t = 0 gives the first point and t = 1 the last. For three points
    // at t = 0.5 they are 0.25, 0.5 and 0.25. With another count `out` is left untouched.
    const float u = 1.f - t;
    if (p.size() == 3) {
        out = u * u * p[0] + 2.f * u * t * p[1] + t * t * p[2];
        return true;
    }
    if (p.size() == 4) {
        out = u * u * u * p[0] + 3.f * u * u * t * p[1] + 3.f * u * t * t * p[2] + t * t * t * p[3];
        return true;
    }
    return false;
}

void MBTweenBezierCurve::UpdateTweenWithFactor(float factor)
{
    auto* t = target.Get();
    glm::vec3 point;
    // The point has no value until BezierPoint returns true, so it must not be read outside this
    // condition.
    if (t && BezierPoint(bezierPoints, factor, point)) t->SetPosition(point);
}

MBTweenBezierCurve* MBTweenBezierCurve::Move(engine::GameObject* object, std::vector<glm::vec3> points, float duration)
{
    // The path begins at the first of the given points, not where the object stands, so the object
    // jumps there if the two differ.
    auto* tween = GetOrAdd<MBTweenBezierCurve>(object);
    tween->bezierPoints = std::move(points);
    tween->target = object->GetTransform();
    tween->duration = duration;
    tween->SetEndState(tween->delay, duration);
    return tween;
}
