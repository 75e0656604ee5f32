#include "minigames/framework/MovingPoints.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "frame/DependancyContainer.h"

#include <algorithm>

namespace Minigames::Framework {

void Floating::Start() { _driftPoint = GetTransform()->Position(); }

void Floating::Update()
{
    const float dt = engine::Time::DeltaTime();
    _driftPoint += PositionDirection * dt;
    PositionDirection += PositionMult * dt;
    engine::Transform* t = GetTransform();
    t->SetPosition(t->Position() + (_driftPoint - t->Position()) * 0.5f);
}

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
    onCompleteCallback = nullptr;
    if (callback) callback();
}

void AbstractMovingPoints::SetIsDone(bool done)
{
    if (done) Complete();
    else _isDone = false;
}

void AbstractMovingPoints::Update()
{
    _timer += engine::Time::DeltaTime();
    if (_timer > lifeTime) {
        _timer = lifeTime;
        Complete();
    }
    Move();
    if (delayBeforeFadeOut <= 0.f) return;
    // A lifetime no longer than the delay has nothing to fade over: it is gone once the delay is.
    const float span = lifeTime - delayBeforeFadeOut;
    const float fade = span > 0.f ? std::max(0.f, (_timer - delayBeforeFadeOut) / span)
                                  : (_timer >= delayBeforeFadeOut ? 1.f : 0.f);
    for (const engine::Ref<engine::Graphic>& renderer : _canvasRenderers)
        if (engine::Graphic* g = renderer.Get()) g->CrossFadeAlpha(1.f - std::min(fade, 1.f), 0.f, true);
}

void MovingPoints::OnEnable()
{
    AbstractMovingPoints::OnEnable();
    _actualSpeed = speed;
}

void MovingPoints::Move()
{
    engine::Transform* t = GetTransform();
    // Per frame, not per second: the piece's speed is set in those units.
    t->SetPosition(t->Position() + glm::vec3(_actualSpeed, 0.f));
    const float length = glm::length(speed);
    if (length > 0.f) _actualSpeed += speed / length * acceleration * engine::Time::DeltaTime();
}

void CurveTargetMovingPoints::SetTarget(engine::Transform* target)
{
    _target = target;
    _startPosition = GetTransform()->Position();
}

void CurveTargetMovingPoints::Move()
{
    engine::Transform* target = _target.Get();
    if (!target) return;
    GetTransform()->SetPosition(glm::mix(_startPosition, target->Position(), curve.Evaluate(Progress())));
}

void TargetMovingPoints::SetTarget(engine::Transform* target)
{
    _target = target;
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
    if (engine::Transform* target = _target.Get()) _line->p3 = glm::vec2(target->Position());
    const glm::vec2 at = _line->Value(Progress());
    GetTransform()->SetPosition({at.x, at.y, GetTransform()->Position().z});
}

void MovingPointsController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                  rx::CompositeDisposable* /*lifetime*/)
{
    _container = dynamic_cast<MinigameCommons::DependancyContainer*>(container);
}

AbstractMovingPoints* MovingPointsController::Create(engine::GameObject* prototype)
{
    if (!prototype) return nullptr;
    engine::GameObject* copy = engine::Object::Instantiate(prototype);
    copy->SetActive(true);
    copy->GetTransform()->SetParent(prototype->GetTransform()->Parent(), false);
    auto* piece = copy->GetComponent<AbstractMovingPoints>();
    if (piece) _pointsList.emplace_back(piece);
    return piece;
}

void MovingPointsController::Update()
{
    std::erase_if(_pointsList, [this](const engine::Ref<AbstractMovingPoints>& entry) {
        AbstractMovingPoints* piece = entry.Get();
        if (!piece) return true;
        if (!piece->IsDone()) return false;
        if (_container) _container->Destroy(piece->GetGameObject());
        else engine::Object::Destroy(piece->GetGameObject());
        return true;
    });
}

} // namespace Minigames::Framework
