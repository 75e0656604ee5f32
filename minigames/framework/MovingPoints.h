#pragma once
// Small UI pieces for points won in a run that fly for a lifetime and fade out: a straight flight
// with acceleration, a flight along a curve to a target, one along a Bezier arc to a target, and a
// two-leg eased flight past a first target to a second; their owner removes them once they are
// done. The piece's completion callback runs once.
// Also the drift component a floating score text moves by.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"
#include "frame/BezierLine2D.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace MinigameCommons {
class DependancyContainer;
}

namespace engine {
class Image;
}

namespace Minigames::Framework {

// Takes its object's position as a drift point when it starts; each frame the point moves by
// `PositionDirection` (which grows by `PositionMult`) and the object moves halfway towards it.
// With `driftFrame` set the point drifts in that object's frame instead of the world's, so a pop
// that rises from a ball the camera follows stays by the ball on screen.
class Floating : public engine::Component {
public:
    glm::vec3 PositionDirection{0.f};
    glm::vec3 PositionMult{0.f};
    engine::Ref<engine::Transform> driftFrame;

    void Start() override;
    void Update() override;

private:
    glm::vec3 FramePosition() const;

    glm::vec3 _driftPoint{0.f};
};

class AbstractMovingPoints : public engine::Component {
public:
    float lifeTime = 2.f;
    // 0: the piece never fades.
    float delayBeforeFadeOut = 1.f;
    std::function<void()> onCompleteCallback;

    static constexpr bool CopyStartsFresh = true;

    bool IsDone() const { return _isDone; }
    // Done by hand also runs the completion callback (once, like the end of the lifetime).
    void SetIsDone(bool done);
    float Timer() const { return _timer; }

    void OnEnable() override;
    void Update() override;

protected:
    virtual void Move() = 0;
    float Progress() const { return lifeTime > 0.f ? _timer / lifeTime : 1.f; }

private:
    void Complete();

    std::vector<engine::Ref<engine::Graphic>> _canvasRenderers;
    float _timer = 0.f;
    bool _isDone = false;
};

class MovingPoints : public AbstractMovingPoints {
public:
    glm::vec2 speed{5.f, 5.f};
    float acceleration = 0.f;

    void OnEnable() override;
    const glm::vec2& ActualSpeed() const { return _actualSpeed; }

protected:
    void Move() override;

private:
    glm::vec2 _actualSpeed{0.f};
};

class CurveTargetMovingPoints : public AbstractMovingPoints {
public:
    engine::AnimationCurve curve;

    void SetTarget(engine::Transform* target);

protected:
    void Move() override;

private:
    engine::Ref<engine::Transform> _target;
    glm::vec3 _startPosition{0.f};
};

class TargetMovingPoints : public AbstractMovingPoints {
public:
    // Two control points each, for a target left or right of the piece.
    std::vector<engine::Ref<engine::Transform>> leftPoints;
    std::vector<engine::Ref<engine::Transform>> rightPoints;
    float firstPointCoeff = 0.32f;
    float secondPointCoeff = 0.68f;

    void SetTarget(engine::Transform* target);
    const std::optional<BezierLine2D>& Line() const { return _line; }

protected:
    void Move() override;

private:
    engine::Ref<engine::Transform> _target;
    std::optional<BezierLine2D> _line;
};

// The easing of one leg of a two-leg flight.
enum class FlightEase {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
};
// `t` in 0..1 eased by `ease`; 0 maps to 0 and 1 to 1.
float EvaluateFlightEase(FlightEase ease, float t);

// Flies to a first position while scaling to `firstTargetScale` over `firstTargetPercent` of the
// lifetime; once there, after `secondTargetDelay`, on to the second target while scaling to
// `secondTargetScale` over the rest of the lifetime.
class DoubleTargetMovingPoints : public AbstractMovingPoints {
public:
    engine::Ref<engine::Image> image;
    float firstTargetPercent = 0.5f;
    float firstTargetScale = 1.f;
    float secondTargetScale = 1.f;
    FlightEase firstTargetType = FlightEase::Linear;
    FlightEase secondTargetType = FlightEase::Linear;
    float secondTargetDelay = 0.f;
    int iconMaxSize = 300;

    engine::Image* Image() const { return image.Get(); }
    int IconMaxSize() const { return iconMaxSize; }

    void SetTarget(const glm::vec3& first, const glm::vec3& second);
    // The second leg heads for where `second` is when the first leg ends (zero when it is gone).
    void SetTarget(const glm::vec3& first, engine::Transform* second);

    // Whether the first leg's move has ended and the second has been set off.
    bool ReachedFirstTarget() const { return _reachedFirst; }

    void Update() override;
    void OnDestroy() override { CancelTweens(); }

protected:
    void Move() override {}

private:
    // One value eased from where it stands when its delay is over to `to`.
    struct Tween {
        glm::vec3 from{0.f};
        glm::vec3 to{0.f};
        float duration = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        FlightEase ease = FlightEase::Linear;
        bool running = false;
        bool started = false;
    };

    void StartFirstLeg(const glm::vec3& first);
    void StartSecondLeg();
    // Advances `tween` by `dt`, starting it from `current` once its delay is over; true on the
    // frame it ends.
    static bool Step(Tween& tween, float dt, const glm::vec3& current, glm::vec3& value);
    void CancelTweens();

    Tween _firstScale, _firstMove, _secondScale, _secondMove;
    glm::vec3 _secondPosition{0.f};
    engine::Ref<engine::Transform> _secondTarget;
    bool _secondIsTransform = false;
    bool _reachedFirst = false;
};

// The owner of the pieces: makes them from a prototype and removes each once it is done.
class MovingPointsController : public engine::Component, public MinigameCommons::IDependency {
public:
    static constexpr bool CopyStartsFresh = true;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.pointsList.clear(); }

    // A copy of `prototype` beside it, active; null when it carries no T. A two-leg piece with
    // both sides of `imageSize` above 0 gets its image sized to it, squared down to its icon's
    // largest size when it flies with siblings and even its smaller side is larger.
    template <class T>
    T* CreatePoints(engine::GameObject* prototype, glm::vec2 imageSize = {0.f, 0.f}, bool hasSiblings = false)
    {
        AbstractMovingPoints* piece = Create(prototype, imageSize, hasSiblings);
        return piece ? dynamic_cast<T*>(piece) : nullptr;
    }
    int Count() const { return static_cast<int>(run_.pointsList.size()); }

    void Update() override;

private:
    AbstractMovingPoints* Create(engine::GameObject* prototype, glm::vec2 imageSize, bool hasSiblings);

    struct Run {
        std::vector<engine::Ref<AbstractMovingPoints>> pointsList;
        MinigameCommons::ContainerHandle container;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
