#include "minigames/framework/MovingPoints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/DependancyContainer.h"
#include "frame/Easing.h"

#include <algorithm>

namespace Minigames::Framework {

glm::vec3 Floating::FramePosition() const
{
    const engine::Transform* frame = driftFrame.Get();
    return frame ? frame->Position() : glm::vec3(0.f);
}

void Floating::Start()
{
    _driftPoint = GetTransform()->Position() - FramePosition();
}

void Floating::Update()
{
    const float dt = engine::Time::DeltaTime();
    _driftPoint += PositionDirection * dt;
    PositionDirection += PositionMult * dt;
    engine::Transform* t = GetTransform();
    t->SetPosition(t->Position() + (_driftPoint + FramePosition() - t->Position()) * 0.5f);
}

// Collects the graphics to fade and restarts the clock, so a piece that is enabled again flies a
// whole lifetime. Graphics added under it later are not in the list and do not fade.
void AbstractMovingPoints::OnEnable()
{
    _canvasRenderers.clear();
    for (engine::Graphic* graphic : GetGameObject()->GetComponentsInChildren<engine::Graphic>(true))
        _canvasRenderers.emplace_back(graphic);
    _timer = 0.f;
    _isDone = false;
}

void AbstractMovingPoints::Complete()
{
    _isDone = true;
    // Cleared before the call: the callback may end the piece again.
    std::function<void()> callback = std::move(onCompleteCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; otherwise
    // a second completion might call it again.
    onCompleteCallback = nullptr;
    if (callback) callback();
}

// Passing false only clears the flag; the timer and an already spent callback are not restored.
void AbstractMovingPoints::SetIsDone(bool done)
{
    if (done) Complete();
    else _isDone = false;
}

void AbstractMovingPoints::Update()
{
    _timer += engine::Time::DeltaTime();
    if (_timer > lifeTime) {
        // Held at the lifetime so that Progress tops out at 1 and the last Move lands on the end
        // of the path.
        _timer = lifeTime;
        Complete();
    }
    Move();
    if (delayBeforeFadeOut <= 0.f) return;
    // A lifetime no longer than the delay has nothing to fade over: it is gone once the delay is.
    const float span = lifeTime - delayBeforeFadeOut;
    // With a lifetime of 2 and a delay of 1, a timer of 1.5 gives a fade of 0.5 and so an alpha of
    // 0.5. Before the delay is over the quotient is negative and is raised to 0.
    const float fade = span > 0.f ? std::max(0.f, (_timer - delayBeforeFadeOut) / span)
                                  : (_timer >= delayBeforeFadeOut ? 1.f : 0.f);
    for (const engine::Ref<engine::Graphic>& renderer : _canvasRenderers)
        if (engine::Graphic* g = renderer.Get()) g->CrossFadeAlpha(1.f - std::min(fade, 1.f), 0.f, true);
}

void MovingPoints::OnEnable()
{
    AbstractMovingPoints::OnEnable();
    // Acceleration works on this copy, so the configured speed stays intact for the next time the
    // piece is enabled.
    _actualSpeed = speed;
}

void MovingPoints::Move()
{
    engine::Transform* t = GetTransform();
    // Per frame, not per second: the piece's speed is set in those units.
    t->SetPosition(t->Position() + glm::vec3(_actualSpeed, 0.f));
    const float length = glm::length(speed);
    // Acceleration acts along the configured direction: speed (3, 4) has length 5, so an
    // acceleration of 10 over 0.1 s adds (0.6, 0.8). A zero speed has no direction, and the length
    // check avoids dividing by zero.
    if (length > 0.f) _actualSpeed += speed / length * acceleration * engine::Time::DeltaTime();
}

// The flight starts from where the piece is at this call, so it must be placed beforehand.
void CurveTargetMovingPoints::SetTarget(engine::Transform* target)
{
    _target = target;
    _startPosition = GetTransform()->Position();
}

void CurveTargetMovingPoints::Move()
{
    engine::Transform* target = _target.Get();
    if (!target) return;
    // The target's position is read every frame, so a moving target is followed. The mix does not
    // clamp, so curve values outside 0 to 1 carry the piece past either end.
    GetTransform()->SetPosition(glm::mix(_startPosition, target->Position(), curve.Evaluate(Progress())));
}

void TargetMovingPoints::SetTarget(engine::Transform* target)
{
    _target = target;
    // Dropped first, so if the target or the control points turn out to be unusable, the piece
    // stays where it is instead of flying the old arc.
    _line.reset();
    if (!target) return;
    const glm::vec3 own = GetTransform()->Position();
    const glm::vec3 goal = target->Position();
    const std::vector<engine::Ref<engine::Transform>>& controls = goal.x < own.x ? leftPoints : rightPoints;
    if (controls.size() < 2 || !controls[0] || !controls[1]) return;
    const float dx = goal.x - own.x;
    const float coefficients[2] = {firstPointCoeff, secondPointCoeff};
    glm::vec2 placed[2];
    for (int i = 0; i < 2; ++i) {
        engine::Transform* control = controls[static_cast<std::size_t>(i)].Get();
        glm::vec3 p = control->Position();
        // Spreads the control points over the horizontal distance: from x 100 to x 200 the default
        // coefficients give 132 and 168. Their height comes from the scene, raised to at least 0.
        p.x = own.x + dx * coefficients[i];
        p.y = std::max(p.y, 0.f);
        control->SetPosition(p);
        placed[i] = glm::vec2(p);
    }
    _line = BezierLine2D(glm::vec2(own), placed[0], placed[1], glm::vec2(goal));
}

void TargetMovingPoints::Move()
{
    if (!_line) return;
    // Only the end of the arc follows the target; the start and the control points stay as
    // SetTarget placed them. Once the target is gone the last end point remains.
    if (engine::Transform* target = _target.Get()) _line->p3 = glm::vec2(target->Position());
    const glm::vec2 at = _line->Value(Progress());
    GetTransform()->SetPosition({at.x, at.y, GetTransform()->Position().z});
}

float EvaluateFlightEase(FlightEase ease, float t)
{
    using QZR::Easing;
    using QZR::EasingType;
    const double s = std::clamp(t, 0.f, 1.f);
    if (ease == FlightEase::Linear) return static_cast<float>(s);
    // The members after Linear come in threes (in, out, in-out) per curve type.
    const int index = static_cast<int>(ease) - 1;
    // The order must match the groups in FlightEase. InOutCubic has value 9, so index 8 gives type
    // 8 / 3 = 2, Cubic, and remainder 2, in-out. A new group there needs an entry here, or the
    // index runs past the array.
    constexpr EasingType kTypes[] = {EasingType::Sine, EasingType::Quadratic, EasingType::Cubic, EasingType::Quartic,
                                     EasingType::Quintic};
    const EasingType type = kTypes[index / 3];
    switch (index % 3) {
    case 0: return Easing::EaseIn(s, type);
    case 1: return Easing::EaseOut(s, type);
    default: return Easing::EaseInOut(s, type);
    }
}

void DoubleTargetMovingPoints::SetTarget(const glm::vec3& first, const glm::vec3& second)
{
    _secondPosition = second;
    _secondTarget = nullptr;
    // Makes the second leg use the stored position and not a transform from an earlier call.
    _secondIsTransform = false;
    StartFirstLeg(first);
}

void DoubleTargetMovingPoints::SetTarget(const glm::vec3& first, engine::Transform* second)
{
    _secondTarget = second;
    // Remembered separately from the Ref, so a transform destroyed during the first leg is not
    // mistaken for a fixed position.
    _secondIsTransform = true;
    StartFirstLeg(first);
}

// Cancelling first lets a piece be given new targets in mid-flight. The duration is worked out
// here, so the lifetime and the percentage must be set before SetTarget; 2 seconds at 0.5 give a
// first leg of 1 second.
void DoubleTargetMovingPoints::StartFirstLeg(const glm::vec3& first)
{
    CancelTweens();
    _reachedFirst = false;
    const float duration = lifeTime * firstTargetPercent;
    _firstScale = {.to = glm::vec3(firstTargetScale), .duration = duration, .ease = firstTargetType, .running = true};
    _firstMove = {.to = first, .duration = duration, .ease = firstTargetType, .running = true};
}

void DoubleTargetMovingPoints::StartSecondLeg()
{
    _reachedFirst = true;
    glm::vec3 second = _secondPosition;
    if (_secondIsTransform) {
        engine::Transform* target = _secondTarget.Get();
        second = target ? target->Position() : glm::vec3(0.f);
    }
    const float duration = lifeTime * (1.f - firstTargetPercent);
    _secondMove = {.to = second, .duration = duration, .delay = secondTargetDelay, .ease = secondTargetType, .running = true};
    _secondScale = {.to = glm::vec3(secondTargetScale),
                    .duration = duration,
                    .delay = secondTargetDelay,
                    .ease = secondTargetType,
                    .running = true};
}

// Leaves value untouched while the tween is idle or waiting, so the caller's current value stands.
bool DoubleTargetMovingPoints::Step(Tween& tween, float dt, const glm::vec3& current, glm::vec3& value)
{
    if (!tween.running) return false;
    if (!tween.started) {
        tween.delay -= dt;
        if (tween.delay > 0.f) return false;
        // What is left of the frame after the delay counts towards the tween.
        dt = -tween.delay;
        tween.started = true;
        tween.from = current;
    }
    tween.elapsed += dt;
    const bool ended = tween.elapsed >= tween.duration;
    // A duration of zero ends at once with t at 1, which also avoids dividing by zero.
    const float t = ended || tween.duration <= 0.f ? 1.f : tween.elapsed / tween.duration;
    value = glm::mix(tween.from, tween.to, EvaluateFlightEase(tween.ease, t));
    if (ended) tween.running = false;
    return ended;
}

void DoubleTargetMovingPoints::Update()
{
    AbstractMovingPoints::Update();
    const float dt = engine::Time::DeltaTime();
    engine::Transform* t = GetTransform();
    glm::vec3 scale = t->LocalScale();
    glm::vec3 position = t->Position();
    // Noted before stepping, because Step clears running on the frame a tween ends and that final
    // value must still be written.
    const bool scaling = _firstScale.running || _secondScale.running;
    const bool moving = _firstMove.running || _secondMove.running;
    Step(_firstScale, dt, t->LocalScale(), scale);
    const bool arrived = Step(_firstMove, dt, t->Position(), position);
    Step(_secondScale, dt, t->LocalScale(), scale);
    Step(_secondMove, dt, t->Position(), position);
    if (scaling) t->SetLocalScale(scale);
    if (moving) t->SetPosition(position);
    // The second leg sets off from where the first ended, from the next frame on.
    if (arrived) StartSecondLeg();
}

// The tweens go back to their idle defaults; the object keeps the position and scale it has
// reached.
void DoubleTargetMovingPoints::CancelTweens()
{
    for (Tween* tween : {&_firstScale, &_firstMove, &_secondScale, &_secondMove}) *tween = Tween{};
}

void MovingPointsController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                  rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
}

AbstractMovingPoints* MovingPointsController::Create(engine::GameObject* prototype, glm::vec2 imageSize, bool hasSiblings)
{
    if (!prototype) return nullptr;
    engine::GameObject* copy = engine::Object::Instantiate(prototype);
    copy->SetActive(true);
    copy->GetTransform()->SetParent(prototype->GetTransform()->Parent(), false);
    auto* piece = copy->GetComponent<AbstractMovingPoints>();
    if (piece) run_.pointsList.emplace_back(piece);
    auto* twoLeg = dynamic_cast<DoubleTargetMovingPoints*>(piece);
    if (twoLeg && imageSize.x > 0.f && imageSize.y > 0.f) {
        const auto maxSize = static_cast<float>(twoLeg->IconMaxSize());
        // Siblings share the space, so an icon larger than the largest on both sides is squared.
        if (hasSiblings && std::min(imageSize.x, imageSize.y) > maxSize) imageSize = glm::vec2(maxSize);
        if (engine::Image* image = twoLeg->Image()) image->GetRectTransform()->SetSizeDelta(imageSize);
    }
    return piece;
}

void MovingPointsController::Update()
{
    std::erase_if(run_.pointsList, [this](const engine::Ref<AbstractMovingPoints>& entry) {
        AbstractMovingPoints* piece = entry.Get();
        if (!piece) return true;
        if (!piece->IsDone()) return false;
        if (run_.container)
            run_.container->Destroy(piece->GetGameObject());
        else
            engine::Object::Destroy(piece->GetGameObject());
        return true;
    });
}

} // namespace Minigames::Framework
