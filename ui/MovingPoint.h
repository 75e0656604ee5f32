#pragma once
// Rewards that fly to their counters: the moving point (an amount on its way), its flying pieces,
// and the receptacles that receive points and show the real value minus what is still in flight.

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/ReactiveCollection.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/BezierLine2D.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "services/SoundRegistry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Audio {
class SoundManager;
}
namespace MinigameCommons {
class DependancyContainer;
}

class MovingPoint : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    int _maxPiecesCount = 15;

    MovingPoint() = default;
    // Copies the editor data; streams, flight and container stay with the original.
    MovingPoint(const MovingPoint& other) = default;

    int CountDelta() const { return _countDelta; }
    void SetCountDelta(int value) { _countDelta = value; }

    rx::Observable<rx::Unit> OnFirstDeltaStartObservable();
    rx::Observable<int> OnDeltaStartObservable();
    rx::Observable<int> OnDeltaCompleteObservable();
    rx::Observable<rx::Unit> OnMovingCompleteObservable();

    virtual void FirstDeltaStart();
    virtual void DeltaStart(int delta);
    virtual void DeltaComplete(int delta);
    virtual void OnMovingStarted() {}
    virtual void UpdateMoving(std::int64_t /*tick*/) {}
    virtual void OnMovingComplete();
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    // Only a receptacle's Submit starts a point.
    void StartMoving(const glm::vec3& targetPosition);
    void StopMoving();
    int CalculatePiecesCount(int itemsCount) const { return itemsCount < _maxPiecesCount ? itemsCount : _maxPiecesCount; }

    // The rest of the amount after each share, in flight order: k = pieces .. 2 take
    // floor(rest / k), the last takes what remains, so smaller shares fly first.
    static void SplitIntoPieces(int amount, int pieces, std::vector<int>& shares);

    // The lifetime the container gave it (null before it was adopted).
    rx::CompositeDisposable* PointLifetime() const { return container.Lifetime(); }
    const glm::vec3& StartPosition() const { return _startPosition; }
    const glm::vec3& TargetPosition() const { return _targetPosition; }

protected:
    engine::Fresh<int> _countDelta;
    engine::Fresh<glm::vec3> _startPosition;
    engine::Fresh<glm::vec3> _targetPosition;
    engine::Fresh<rx::CompositeDisposable> _movingDisposable;
    engine::Fresh<MinigameCommons::ContainerHandle> container;

private:
    engine::Fresh<std::unique_ptr<rx::Subject<rx::Unit>>> _onFirstDeltaStart;
    engine::Fresh<std::unique_ptr<rx::Subject<int>>> _onDeltaStart;
    engine::Fresh<std::unique_ptr<rx::Subject<int>>> _onDeltaComplete;
    engine::Fresh<std::unique_ptr<rx::Subject<rx::Unit>>> _onMovingComplete;
};

class MovingPointPiece : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    std::vector<engine::Ref<engine::RectTransform>> _bezierHandlePoints;
    // Over the normalised flight time; the editor sets them, the defaults keep size and speed.
    engine::AnimationCurve _scaleOverLifeTime = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    engine::AnimationCurve _speedOverLifeTime = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    float _lifeTime = 1.f;
    int PieceDelta = 0;

    MovingPointPiece() = default;
    MovingPointPiece(const MovingPointPiece& other) = default;

    bool IsMoving() const { return _isMoving; }
    float LifeTimeElapsed() const { return _lifeTimeElapsed; }
    rx::Observable<MovingPointPiece*> OnMovingStartObservable();
    rx::Observable<MovingPointPiece*> OnMovingCompleteObservable();

    // The base ignores the category.
    virtual void StartMoving(std::string_view category, const glm::vec3& targetPos, float lifeTime);
    void FinishMoving();

    void DependencyInitialize(MinigameCommons::IDependencyContainer*, rx::CompositeDisposable*) override {}
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

protected:
    engine::Routine MovingCorr();

    engine::Fresh<float> _lifeTimeElapsed;
    engine::Fresh<glm::vec3> _startPos;
    engine::Fresh<glm::vec3> _targetPos;
    engine::Fresh<engine::Ref<engine::RectTransform>> _myTransform;
    engine::Fresh<BezierLine2D> _line;
    engine::Fresh<bool> _isMoving;
    engine::Fresh<std::unique_ptr<rx::Subject<MovingPointPiece*>>> _onMovingStart;
    engine::Fresh<std::unique_ptr<rx::Subject<MovingPointPiece*>>> _onMovingComplete;
};

class MovingPointsReceptacle : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view LiftSortingLayer = "OnTopOfEverything";
    static constexpr int LiftSortingOrder = 2;

    engine::Ref<engine::RectTransform> _receptacleTarget;
    SoundRegistryBind _startSubmitSoundName1;
    SoundRegistryBind _completeSubmitSoundName1;
    SoundRegistryBind _startFirstPieceSoundName1;
    SoundRegistryBind _startPieceSoundName1;
    SoundRegistryBind _completePieceSoundName1;

    MovingPointsReceptacle() = default;
    MovingPointsReceptacle(const MovingPointsReceptacle& other) = default;

    // Where points fly to; the receptacle's own rectangle unless a target is set.
    engine::RectTransform* MovingRectTransform();

    void Submit(MovingPoint* point);
    int GetSumOfDeltas() const;
    const rx::ReactiveCollection<engine::Ref<MovingPoint>>& MovingPoints() const { return _movingPoints; }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

protected:
    virtual void OnSubmit(MovingPoint* point);
    virtual void OnFirstPieceStart();
    virtual void OnPieceStart(int pieceDelta);
    virtual void OnPieceComplete(int pieceDelta);
    virtual void OnSubmitComplete(MovingPoint* point);
    virtual void OnMovingPointsCountChange() {}

    void PlaySound(const SoundRegistryBind& sound);
    // Where the subscriptions to a point go: the point's own lifetime, so they leave with it
    // instead of piling up in the receptacle's for the whole scene.
    rx::CompositeDisposable* SubscriptionsOf(MovingPoint* point) const
    {
        return point->PointLifetime() ? point->PointLifetime() : Container.Lifetime();
    }

    engine::Fresh<MinigameCommons::ContainerHandle> Container;
    engine::Fresh<Audio::SoundManager*> SoundManager;
    engine::Fresh<rx::ReactiveCollection<engine::Ref<MovingPoint>>> _movingPoints;
    engine::Fresh<bool> _needDisableOnSubmitComplete;
};

class IntMovingPointsReceptacle : public MovingPointsReceptacle {
public:
    engine::Ref<engine::Text> _countLabel;
    engine::Ref<engine::ParticleSystem> _blinkParticles;
    engine::Ref<engine::Animation> _blinkAnimation;
    engine::Ref<MBTweenAnimation> _blinkTweenAnimation;
    float _hideDelayInMinigameTimer = 0.5f;

    IntMovingPointsReceptacle() = default;
    IntMovingPointsReceptacle(const IntMovingPointsReceptacle& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    void Dispose() override;

    void UpdateCounter(int countReal);
    void PlayEffect();
    // Hides the counter after a short wait in game time (a closing continue popup's counter).
    void HideDelay();

protected:
    virtual rx::IReadOnlyReactiveProperty<int> GetProperty() = 0;
    void OnMovingPointsCountChange() override;
    void OnPieceComplete(int pieceDelta) override;

    engine::Fresh<rx::IReadOnlyReactiveProperty<int>> _count;

private:
    engine::Routine HideDelayInMinigameCorr();
    engine::Fresh<engine::RoutineHandle> _hideDelayInMinigameCorrDisposable;
};
