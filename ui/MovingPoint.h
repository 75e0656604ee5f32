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
#include "server/model/JsonValue.h"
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
    struct Data {
        int _maxPiecesCount = 15;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("maxPiecesCount", &Data::_maxPiecesCount));
        }
    };
    Data data;

    MovingPoint() = default;
    // Copies the editor data; streams, flight and container stay with the original.
    MovingPoint(const MovingPoint& other) = default;

    int CountDelta() const { return run_.countDelta; }
    void SetCountDelta(int value) { run_.countDelta = value; }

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
    int CalculatePiecesCount(int itemsCount) const
    {
        return itemsCount < data._maxPiecesCount ? itemsCount : data._maxPiecesCount;
    }

    // The rest of the amount after each share, in flight order: k = pieces .. 2 take
    // floor(rest / k), the last takes what remains, so smaller shares fly first.
    static void SplitIntoPieces(int amount, int pieces, std::vector<int>& shares);

    // The lifetime the container gave it (null before it was adopted).
    rx::CompositeDisposable* PointLifetime() const { return run_.container.Lifetime(); }
    const glm::vec3& StartPosition() const { return run_.startPosition; }
    const glm::vec3& TargetPosition() const { return run_.targetPosition; }

protected:
    const MinigameCommons::ContainerHandle& Container() const { return run_.container; }
    // A kind that flies from somewhere else than where it was submitted (its burst's centre).
    void SetStartPosition(const glm::vec3& position) { run_.startPosition = position; }

private:
    struct Run {
        int countDelta = 0;
        glm::vec3 startPosition{0.f};
        glm::vec3 targetPosition{0.f};
        rx::CompositeDisposable movingDisposable;
        MinigameCommons::ContainerHandle container;
        std::unique_ptr<rx::Subject<rx::Unit>> onFirstDeltaStart;
        std::unique_ptr<rx::Subject<int>> onDeltaStart;
        std::unique_ptr<rx::Subject<int>> onDeltaComplete;
        std::unique_ptr<rx::Subject<rx::Unit>> onMovingComplete;
    };
    engine::Fresh<Run> run_;
};

class MovingPointPiece : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    struct Data {
        std::vector<engine::Ref<engine::RectTransform>> _bezierHandlePoints;
        // Over the normalised flight time; the editor sets them, the defaults keep size and speed.
        engine::AnimationCurve _scaleOverLifeTime = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        engine::AnimationCurve _speedOverLifeTime = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        // Each flight sets it again from its own length.
        float _lifeTime = 1.f;
        // The share of the point's amount this piece carries: the point sets it on each piece it
        // makes, so no file holds it.
        int PieceDelta = 0;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scaleOverLifeTime", &Data::_scaleOverLifeTime),
                                   JsonMember("speedOverLifeTime", &Data::_speedOverLifeTime),
                                   JsonMember("lifeTime", &Data::_lifeTime));
        }
    };
    Data data;

    MovingPointPiece() = default;
    MovingPointPiece(const MovingPointPiece& other) = default;

    bool IsMoving() const { return run_.isMoving; }
    float LifeTimeElapsed() const { return run_.lifeTimeElapsed; }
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

private:
    struct Run {
        float lifeTimeElapsed = 0.f;
        glm::vec3 startPos{0.f};
        glm::vec3 targetPos{0.f};
        engine::Ref<engine::RectTransform> myTransform;
        BezierLine2D line;
        bool isMoving = false;
        std::unique_ptr<rx::Subject<MovingPointPiece*>> onMovingStart;
        std::unique_ptr<rx::Subject<MovingPointPiece*>> onMovingComplete;
    };
    engine::Fresh<Run> run_;
};

class MovingPointsReceptacle : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view LiftSortingLayer = "OnTopOfEverything";
    static constexpr int LiftSortingOrder = 2;

    // Sounds and the target are references the builder wires: no file holds them.
    struct Data {
        engine::Ref<engine::RectTransform> _receptacleTarget;
        SoundRegistryBind _startSubmitSoundName1;
        SoundRegistryBind _completeSubmitSoundName1;
        SoundRegistryBind _startFirstPieceSoundName1;
        SoundRegistryBind _startPieceSoundName1;
        SoundRegistryBind _completePieceSoundName1;
    };
    Data data;

    MovingPointsReceptacle() = default;
    MovingPointsReceptacle(const MovingPointsReceptacle& other) = default;

    // Where points fly to; the receptacle's own rectangle unless a target is set.
    engine::RectTransform* MovingRectTransform();

    void Submit(MovingPoint* point);
    int GetSumOfDeltas() const;
    const rx::ReactiveCollection<engine::Ref<MovingPoint>>& MovingPoints() const { return run_.movingPoints; }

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
        return point->PointLifetime() ? point->PointLifetime() : run_.container.Lifetime();
    }
    const MinigameCommons::ContainerHandle& Container() const { return run_.container; }
    Audio::SoundManager* SoundManager() const { return run_.soundManager; }
    // A receptacle shown only for its flights hides again once the last has landed.
    void HideOnLastLanding() { run_.needDisableOnSubmitComplete = true; }

private:
    struct Run {
        MinigameCommons::ContainerHandle container;
        Audio::SoundManager* soundManager = nullptr;
        rx::ReactiveCollection<engine::Ref<MovingPoint>> movingPoints;
        bool needDisableOnSubmitComplete = false;
    };
    engine::Fresh<Run> run_;
};

class IntMovingPointsReceptacle : public MovingPointsReceptacle {
public:
    struct Data {
        engine::Ref<engine::Text> _countLabel;
        engine::Ref<engine::ParticleSystem> _blinkParticles;
        engine::Ref<engine::Animation> _blinkAnimation;
        engine::Ref<MBTweenAnimation> _blinkTweenAnimation;
        float _hideDelayInMinigameTimer = 0.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("hideDelayInMinigameTimer", &Data::_hideDelayInMinigameTimer));
        }
    };
    Data data;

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

private:
    engine::Routine HideDelayInMinigameCorr();

    struct Run {
        rx::IReadOnlyReactiveProperty<int> count;
        engine::RoutineHandle hideDelayInMinigameCorrDisposable;
    };
    engine::Fresh<Run> run_;
};
