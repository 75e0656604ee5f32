#include "ui/MovingPoint.h"

#include "engine/anim/Animation.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/CanvasExtension.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace {

// A stream is made when somebody first asks for it, so the methods that raise events test for
// null. Whoever subscribes after an event was raised has missed it.
template <class T>
rx::Subject<T>& Lazy(std::unique_ptr<rx::Subject<T>>& subject)
{
    if (!subject) subject = std::make_unique<rx::Subject<T>>();
    return *subject;
}

} // namespace

// MovingPoint ------------------------------------------------------------------------------------

rx::Observable<rx::Unit> MovingPoint::OnFirstDeltaStartObservable()
{
    return Lazy(run_.onFirstDeltaStart).AsObservable();
}
rx::Observable<int> MovingPoint::OnDeltaStartObservable()
{
    return Lazy(run_.onDeltaStart).AsObservable();
}
rx::Observable<int> MovingPoint::OnDeltaCompleteObservable()
{
    return Lazy(run_.onDeltaComplete).AsObservable();
}
rx::Observable<rx::Unit> MovingPoint::OnMovingCompleteObservable()
{
    return Lazy(run_.onMovingComplete).AsObservable();
}

void MovingPoint::FirstDeltaStart()
{
    if (run_.onFirstDeltaStart) run_.onFirstDeltaStart->OnNext();
}

void MovingPoint::DeltaStart(int delta)
{
    if (run_.onDeltaStart) run_.onDeltaStart->OnNext(delta);
}

void MovingPoint::DeltaComplete(int delta)
{
    // Lowered before anyone hears of it: the counter reads the rest in flight.
    run_.countDelta -= delta;
    if (run_.onDeltaComplete) run_.onDeltaComplete->OnNext(delta);
}

void MovingPoint::OnMovingComplete()
{
    if (run_.onMovingComplete) run_.onMovingComplete->OnNext();
}

void MovingPoint::StartMoving(const glm::vec3& targetPosition)
{
    run_.startPosition = GetTransform()->Position();
    run_.targetPosition = {targetPosition.x, targetPosition.y, run_.startPosition.z};
    OnMovingStarted();
    engine::Ref<MovingPoint> self(this);
    run_.movingDisposable.Add(rx::EveryUpdate().Subscribe([self](std::int64_t tick) {
        if (MovingPoint* point = self.Get()) point->UpdateMoving(tick);
    }));
}

void MovingPoint::StopMoving()
{
    run_.movingDisposable.Clear();
    OnMovingComplete();
}

void MovingPoint::SplitIntoPieces(int amount, int pieces, std::vector<int>& shares)
{
    shares.clear();
    if (pieces < 1) pieces = 1;
    int rest = amount;
    for (int k = pieces; k >= 2; --k) {
        // Each floor leaves its remainder to later shares, so the sum stays exact: 10 in 3 pieces
        // gives floor(10/3) = 3, floor(7/2) = 3, then 4. With fewer units than pieces the early
        // shares are 0: 2 in 4 gives 0, 0, 1, 1.
        const int share = static_cast<int>(std::floor(static_cast<double>(rest) / k));
        shares.push_back(share);
        rest -= share;
    }
    shares.push_back(rest);
}

void MovingPoint::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
}

void MovingPoint::Dispose()
{
    if (run_.onMovingComplete) {
        // Completion first: the receptacle finishes the point while it still exists.
        auto completion = std::move(run_.onMovingComplete);
        completion->OnCompleted();
    }
    run_.movingDisposable.Dispose();
    run_.onDeltaComplete.reset();
    run_.onFirstDeltaStart.reset();
}

// MovingPointPiece -------------------------------------------------------------------------------

rx::Observable<MovingPointPiece*> MovingPointPiece::OnMovingStartObservable()
{
    return Lazy(run_.onMovingStart).AsObservable();
}
rx::Observable<MovingPointPiece*> MovingPointPiece::OnMovingCompleteObservable()
{
    return Lazy(run_.onMovingComplete).AsObservable();
}

void MovingPointPiece::StartMoving(std::string_view, const glm::vec3& targetPos, float lifeTime)
{
    run_.myTransform = RectTransform();
    run_.startPos = GetTransform()->Position();
    run_.targetPos = targetPos;
    data._lifeTime = lifeTime;
    run_.lifeTimeElapsed = 0.f;
    auto handle = [this](std::size_t i) {
        engine::RectTransform* h = i < data._bezierHandlePoints.size() ? data._bezierHandlePoints[i].Get() : nullptr;
        return h ? glm::vec2(h->Position()) : glm::vec2(i == 0 ? run_.startPos : run_.targetPos);
    };
    run_.line = BezierLine2D(glm::vec2(run_.startPos), handle(0), handle(1), glm::vec2(targetPos));
    run_.isMoving = true;
    if (run_.onMovingStart) run_.onMovingStart->OnNext(this);
    StartCoroutine(MovingCorr());
}

engine::Routine MovingPointPiece::MovingCorr()
{
    for (;;) {
        if (run_.lifeTimeElapsed > data._lifeTime) {
            FinishMoving();
            co_return;
        }
        const float t = data._lifeTime > 0.f ? std::clamp(run_.lifeTimeElapsed / data._lifeTime, 0.f, 1.f) : 1.f;
        const glm::vec2 p = run_.line.Value(t);
        GetTransform()->SetPosition({p.x, p.y, run_.startPos.z + (run_.targetPos.z - run_.startPos.z) * t});
        const float s = data._scaleOverLifeTime.Evaluate(t);
        GetTransform()->SetLocalScale({s, s, s});
        const float step = data._speedOverLifeTime.Evaluate(t) * engine::Time::UnscaledDeltaTime();
        // A speed curve at or below 0 would hold the piece in the air for ever.
        run_.lifeTimeElapsed += step > 0.f ? step : engine::Time::UnscaledDeltaTime();
        co_await engine::WaitForNextFrame{};
    }
}

void MovingPointPiece::FinishMoving()
{
    run_.isMoving = false;
    if (run_.onMovingComplete) run_.onMovingComplete->OnNext(this);
    if (engine::GameObject* go = GetGameObject()) go->SetActive(false);
}

void MovingPointPiece::Dispose()
{
    if (run_.isMoving) FinishMoving();
    run_.onMovingComplete.reset();
}

// MovingPointsReceptacle -------------------------------------------------------------------------

engine::RectTransform* MovingPointsReceptacle::MovingRectTransform()
{
    if (!data._receptacleTarget) data._receptacleTarget = RectTransform();
    return data._receptacleTarget.Get();
}

void MovingPointsReceptacle::Submit(MovingPoint* point)
{
    if (!point) return;
    engine::GameObject* own = GetGameObject();
    if (!own->ActiveSelf()) {
        own->SetActive(true);
        run_.needDisableOnSubmitComplete = true;
    }
    run_.movingPoints.Add(engine::Ref<MovingPoint>(point));
    point->GetTransform()->SetParent(GetTransform(), true);
    const engine::Transform* target =
        data._receptacleTarget ? static_cast<engine::Transform*>(data._receptacleTarget.Get()) : GetTransform();
    OnSubmit(point);
    point->StartMoving(target->Position());

    rx::CompositeDisposable* subscriptions = SubscriptionsOf(point);
    if (!subscriptions) return;
    engine::Ref<MovingPointsReceptacle> self(this);
    engine::Ref<MovingPoint> ref(point);
    point->OnMovingCompleteObservable()
        .Subscribe(
            [self, ref] {
                MovingPointsReceptacle* r = self.Get();
                MovingPoint* p = ref.Get();
                if (!r || !p) return;
                if (r->run_.container)
                    r->run_.container->Destroy(p->GetGameObject());
                else
                    engine::Object::Destroy(p->GetGameObject());
            },
            [self, point] {
                MovingPointsReceptacle* r = self.Get();
                if (!r) return;
                r->OnSubmitComplete(point);
                for (int i = 0; i < r->run_.movingPoints.Count(); ++i)
                    if (r->run_.movingPoints[i].Get() == point) {
                        r->run_.movingPoints.RemoveAt(i);
                        break;
                    }
            })
        .AddTo(*subscriptions);
}

int MovingPointsReceptacle::GetSumOfDeltas() const
{
    int sum = 0;
    for (const auto& p : run_.movingPoints)
        if (const MovingPoint* point = p.Get()) sum += point->CountDelta();
    return sum;
}

void MovingPointsReceptacle::OnSubmit(MovingPoint* point)
{
    if (run_.movingPoints.Count() == 1)
        CanvasExtension::AddCanvas(GetGameObject(), LiftSortingOrder, false, LiftSortingLayer);
    if (rx::CompositeDisposable* subscriptions = SubscriptionsOf(point)) {
        engine::Ref<MovingPointsReceptacle> self(this);
        point->OnFirstDeltaStartObservable()
            .Subscribe([self] {
                if (auto* r = self.Get()) r->OnFirstPieceStart();
            })
            .AddTo(*subscriptions);
        point->OnDeltaStartObservable()
            .Subscribe([self](int d) {
                if (auto* r = self.Get()) r->OnPieceStart(d);
            })
            .AddTo(*subscriptions);
        point->OnDeltaCompleteObservable()
            .Subscribe([self](int d) {
                if (auto* r = self.Get()) r->OnPieceComplete(d);
            })
            .AddTo(*subscriptions);
    }
    PlaySound(data._startSubmitSoundName1);
}

void MovingPointsReceptacle::OnFirstPieceStart()
{
    PlaySound(data._startFirstPieceSoundName1);
}
void MovingPointsReceptacle::OnPieceStart(int)
{
    PlaySound(data._startPieceSoundName1);
}
void MovingPointsReceptacle::OnPieceComplete(int)
{
    PlaySound(data._completePieceSoundName1);
}

void MovingPointsReceptacle::OnSubmitComplete(MovingPoint*)
{
    if (run_.movingPoints.Count() == 1) CanvasExtension::RemoveCanvas(GetGameObject());
    PlaySound(data._completeSubmitSoundName1);
    // The point that completes is still counted; the others keep the receptacle shown until theirs.
    if (run_.needDisableOnSubmitComplete && run_.movingPoints.Count() <= 1) {
        run_.needDisableOnSubmitComplete = false;
        GetGameObject()->SetActive(false);
    }
}

void MovingPointsReceptacle::PlaySound(const SoundRegistryBind& sound)
{
    if (run_.soundManager && !sound.IsEmpty())
        run_.soundManager->PlaySound(sound.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f,
                                     1.f);
}

void MovingPointsReceptacle::DependencyInitialize(MinigameCommons::IDependencyContainer* c,
                                                  rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(c, lifetime);
    if (c) run_.soundManager = c->GetService<Audio::SoundManager>();
    engine::Ref<MovingPointsReceptacle> self(this);
    if (lifetime)
        run_.movingPoints.ObserveCountChanged()
            .Subscribe([self](int) {
                if (auto* r = self.Get()) r->OnMovingPointsCountChange();
            })
            .AddTo(*lifetime);
}

void MovingPointsReceptacle::Dispose()
{
    while (!run_.movingPoints.IsEmpty()) {
        const int before = run_.movingPoints.Count();
        MovingPoint* point = run_.movingPoints[0].Get();
        if (point && run_.container)
            run_.container->Destroy(point->GetGameObject());
        else if (point)
            engine::Object::Destroy(point->GetGameObject());
        // A point destroyed behind the container's back, or one that was never started, hears no
        // completion: drop it here so the loop ends.
        if (run_.movingPoints.Count() == before) run_.movingPoints.RemoveAt(0);
    }
}

// IntMovingPointsReceptacle ----------------------------------------------------------------------

void IntMovingPointsReceptacle::DependencyInitialize(MinigameCommons::IDependencyContainer* c,
                                                     rx::CompositeDisposable* lifetime)
{
    MovingPointsReceptacle::DependencyInitialize(c, lifetime);
    run_.count = GetProperty();
    engine::Ref<IntMovingPointsReceptacle> self(this);
    if (lifetime)
        run_.count
            .Subscribe([self](int value) {
                if (auto* r = self.Get()) r->UpdateCounter(value);
            })
            .AddTo(*lifetime);
}

void IntMovingPointsReceptacle::UpdateCounter(int countReal)
{
    if (engine::Text* label = data._countLabel.Get()) label->SetText(std::to_string(countReal - GetSumOfDeltas()));
}

void IntMovingPointsReceptacle::OnMovingPointsCountChange()
{
    MovingPointsReceptacle::OnMovingPointsCountChange();
    UpdateCounter(run_.count.Value());
}

void IntMovingPointsReceptacle::OnPieceComplete(int pieceDelta)
{
    MovingPointsReceptacle::OnPieceComplete(pieceDelta);
    UpdateCounter(run_.count.Value());
    PlayEffect();
}

void IntMovingPointsReceptacle::PlayEffect()
{
    if (engine::ParticleSystem* particles = data._blinkParticles.Get()) particles->Play();
    if (MBTweenAnimation* tween = data._blinkTweenAnimation.Get()) {
        tween->SetBeginStateImmediately();
        tween->SetEndState(0.f);
    }
    if (engine::Animation* animation = data._blinkAnimation.Get())
        if (!animation->IsPlaying()) animation->Play();
}

void IntMovingPointsReceptacle::HideDelay()
{
    run_.hideDelayInMinigameCorrDisposable.Stop();
    run_.hideDelayInMinigameCorrDisposable = StartCoroutine(HideDelayInMinigameCorr());
}

engine::Routine IntMovingPointsReceptacle::HideDelayInMinigameCorr()
{
    co_await engine::WaitForSeconds(data._hideDelayInMinigameTimer);
    // Points still flying here would stop where they are and never land: the last landing hides it.
    if (!MovingPoints().IsEmpty()) {
        HideOnLastLanding();
        co_return;
    }
    GetGameObject()->SetActive(false);
}

void IntMovingPointsReceptacle::Dispose()
{
    MovingPointsReceptacle::Dispose();
    run_.hideDelayInMinigameCorrDisposable.Stop();
}
