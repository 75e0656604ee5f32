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

template <class T>
rx::Subject<T>& Lazy(std::unique_ptr<rx::Subject<T>>& subject)
{
    if (!subject) subject = std::make_unique<rx::Subject<T>>();
    return *subject;
}

} // namespace

// MovingPoint ------------------------------------------------------------------------------------

rx::Observable<rx::Unit> MovingPoint::OnFirstDeltaStartObservable() { return Lazy(_onFirstDeltaStart).AsObservable(); }
rx::Observable<int> MovingPoint::OnDeltaStartObservable() { return Lazy(_onDeltaStart).AsObservable(); }
rx::Observable<int> MovingPoint::OnDeltaCompleteObservable() { return Lazy(_onDeltaComplete).AsObservable(); }
rx::Observable<rx::Unit> MovingPoint::OnMovingCompleteObservable() { return Lazy(_onMovingComplete).AsObservable(); }

void MovingPoint::FirstDeltaStart()
{
    if (_onFirstDeltaStart) _onFirstDeltaStart->OnNext();
}

void MovingPoint::DeltaStart(int delta)
{
    if (_onDeltaStart) _onDeltaStart->OnNext(delta);
}

void MovingPoint::DeltaComplete(int delta)
{
    // Lowered before anyone hears of it: the counter reads the rest in flight.
    _countDelta -= delta;
    if (_onDeltaComplete) _onDeltaComplete->OnNext(delta);
}

void MovingPoint::OnMovingComplete()
{
    if (_onMovingComplete) _onMovingComplete->OnNext();
}

void MovingPoint::StartMoving(const glm::vec3& targetPosition)
{
    _startPosition = GetTransform()->Position();
    _targetPosition = {targetPosition.x, targetPosition.y, _startPosition.z};
    OnMovingStarted();
    engine::Ref<MovingPoint> self(this);
    _movingDisposable->Add(rx::EveryUpdate().Subscribe([self](std::int64_t tick) {
        if (MovingPoint* point = self.Get()) point->UpdateMoving(tick);
    }));
}

void MovingPoint::StopMoving()
{
    _movingDisposable->Clear();
    OnMovingComplete();
}

void MovingPoint::SplitIntoPieces(int amount, int pieces, std::vector<int>& shares)
{
    shares.clear();
    if (pieces < 1) pieces = 1;
    int rest = amount;
    for (int k = pieces; k >= 2; --k) {
        const int share = static_cast<int>(std::floor(static_cast<double>(rest) / k));
        shares.push_back(share);
        rest -= share;
    }
    shares.push_back(rest);
}

void MovingPoint::DependencyInitialize(MinigameCommons::IDependencyContainer* c, rx::CompositeDisposable* lifetime)
{
    container = MinigameCommons::ContainerHandle(c, lifetime);
}

void MovingPoint::Dispose()
{
    if (_onMovingComplete) {
        // Completion first: the receptacle finishes the point while it still exists.
        auto completion = std::move(_onMovingComplete);
        completion->OnCompleted();
    }
    _movingDisposable->Dispose();
    _onDeltaComplete.reset();
    _onFirstDeltaStart.reset();
}

// MovingPointPiece -------------------------------------------------------------------------------

rx::Observable<MovingPointPiece*> MovingPointPiece::OnMovingStartObservable() { return Lazy(_onMovingStart).AsObservable(); }
rx::Observable<MovingPointPiece*> MovingPointPiece::OnMovingCompleteObservable()
{
    return Lazy(_onMovingComplete).AsObservable();
}

void MovingPointPiece::StartMoving(std::string_view, const glm::vec3& targetPos, float lifeTime)
{
    _myTransform = RectTransform();
    _startPos = GetTransform()->Position();
    _targetPos = targetPos;
    _lifeTime = lifeTime;
    _lifeTimeElapsed = 0.f;
    auto handle = [this](std::size_t i) {
        engine::RectTransform* h = i < _bezierHandlePoints.size() ? _bezierHandlePoints[i].Get() : nullptr;
        return h ? glm::vec2(h->Position()) : glm::vec2(i == 0 ? _startPos : _targetPos);
    };
    _line = BezierLine2D(glm::vec2(_startPos), handle(0), handle(1), glm::vec2(targetPos));
    _isMoving = true;
    if (_onMovingStart) _onMovingStart->OnNext(this);
    StartCoroutine(MovingCorr());
}

engine::Routine MovingPointPiece::MovingCorr()
{
    for (;;) {
        if (_lifeTimeElapsed > _lifeTime) {
            FinishMoving();
            co_return;
        }
        const float t = _lifeTime > 0.f ? std::clamp(_lifeTimeElapsed / _lifeTime, 0.f, 1.f) : 1.f;
        const glm::vec2 p = _line.Value(t);
        GetTransform()->SetPosition({p.x, p.y, _startPos.z + (_targetPos.z - _startPos.z) * t});
        const float s = _scaleOverLifeTime.Evaluate(t);
        GetTransform()->SetLocalScale({s, s, s});
        const float step = _speedOverLifeTime.Evaluate(t) * engine::Time::UnscaledDeltaTime();
        // A speed curve at or below 0 would hold the piece in the air for ever.
        _lifeTimeElapsed += step > 0.f ? step : engine::Time::UnscaledDeltaTime();
        co_await engine::WaitForNextFrame{};
    }
}

void MovingPointPiece::FinishMoving()
{
    _isMoving = false;
    if (_onMovingComplete) _onMovingComplete->OnNext(this);
    if (engine::GameObject* go = GetGameObject()) go->SetActive(false);
}

void MovingPointPiece::Dispose()
{
    if (_isMoving) FinishMoving();
    _onMovingComplete.reset();
}

// MovingPointsReceptacle -------------------------------------------------------------------------

engine::RectTransform* MovingPointsReceptacle::MovingRectTransform()
{
    if (!_receptacleTarget) _receptacleTarget = RectTransform();
    return _receptacleTarget.Get();
}

void MovingPointsReceptacle::Submit(MovingPoint* point)
{
    if (!point) return;
    engine::GameObject* own = GetGameObject();
    if (!own->ActiveSelf()) {
        own->SetActive(true);
        _needDisableOnSubmitComplete = true;
    }
    _movingPoints.Add(engine::Ref<MovingPoint>(point));
    point->GetTransform()->SetParent(GetTransform(), true);
    const engine::Transform* target = _receptacleTarget ? static_cast<engine::Transform*>(_receptacleTarget.Get())
                                                        : GetTransform();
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
                if (r->Container)
                    r->Container->Destroy(p->GetGameObject());
                else
                    engine::Object::Destroy(p->GetGameObject());
            },
            [self, point] {
                MovingPointsReceptacle* r = self.Get();
                if (!r) return;
                r->OnSubmitComplete(point);
                for (int i = 0; i < r->_movingPoints.Count(); ++i)
                    if (r->_movingPoints[i].Get() == point) {
                        r->_movingPoints.RemoveAt(i);
                        break;
                    }
            })
        .AddTo(*subscriptions);
}

int MovingPointsReceptacle::GetSumOfDeltas() const
{
    int sum = 0;
    for (const auto& p : _movingPoints)
        if (const MovingPoint* point = p.Get()) sum += point->CountDelta();
    return sum;
}

void MovingPointsReceptacle::OnSubmit(MovingPoint* point)
{
    if (_movingPoints.Count() == 1)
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
    PlaySound(_startSubmitSoundName1);
}

void MovingPointsReceptacle::OnFirstPieceStart() { PlaySound(_startFirstPieceSoundName1); }
void MovingPointsReceptacle::OnPieceStart(int) { PlaySound(_startPieceSoundName1); }
void MovingPointsReceptacle::OnPieceComplete(int) { PlaySound(_completePieceSoundName1); }

void MovingPointsReceptacle::OnSubmitComplete(MovingPoint*)
{
    if (_movingPoints.Count() == 1) CanvasExtension::RemoveCanvas(GetGameObject());
    PlaySound(_completeSubmitSoundName1);
    // The point that completes is still counted; the others keep the receptacle shown until theirs.
    if (_needDisableOnSubmitComplete && _movingPoints.Count() <= 1) {
        _needDisableOnSubmitComplete = false;
        GetGameObject()->SetActive(false);
    }
}

void MovingPointsReceptacle::PlaySound(const SoundRegistryBind& sound)
{
    if (SoundManager && !sound.IsEmpty())
        SoundManager->PlaySound(sound.GetValue(), Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
}

void MovingPointsReceptacle::DependencyInitialize(MinigameCommons::IDependencyContainer* c,
                                                  rx::CompositeDisposable* lifetime)
{
    Container = MinigameCommons::ContainerHandle(c, lifetime);
    if (c) SoundManager = c->GetService<Audio::SoundManager>();
    engine::Ref<MovingPointsReceptacle> self(this);
    if (lifetime)
        _movingPoints.ObserveCountChanged()
            .Subscribe([self](int) {
                if (auto* r = self.Get()) r->OnMovingPointsCountChange();
            })
            .AddTo(*lifetime);
}

void MovingPointsReceptacle::Dispose()
{
    while (!_movingPoints.IsEmpty()) {
        const int before = _movingPoints.Count();
        MovingPoint* point = _movingPoints[0].Get();
        if (point && Container)
            Container->Destroy(point->GetGameObject());
        else if (point)
            engine::Object::Destroy(point->GetGameObject());
        // A point destroyed behind the container's back, or one that was never started, hears no
        // completion: drop it here so the loop ends.
        if (_movingPoints.Count() == before) _movingPoints.RemoveAt(0);
    }
}

// IntMovingPointsReceptacle ----------------------------------------------------------------------

void IntMovingPointsReceptacle::DependencyInitialize(MinigameCommons::IDependencyContainer* c,
                                                     rx::CompositeDisposable* lifetime)
{
    MovingPointsReceptacle::DependencyInitialize(c, lifetime);
    _count = GetProperty();
    engine::Ref<IntMovingPointsReceptacle> self(this);
    if (lifetime)
        _count
            .Subscribe([self](int value) {
                if (auto* r = self.Get()) r->UpdateCounter(value);
            })
            .AddTo(*lifetime);
}

void IntMovingPointsReceptacle::UpdateCounter(int countReal)
{
    if (engine::Text* label = _countLabel.Get()) label->SetText(std::to_string(countReal - GetSumOfDeltas()));
}

void IntMovingPointsReceptacle::OnMovingPointsCountChange()
{
    MovingPointsReceptacle::OnMovingPointsCountChange();
    UpdateCounter(_count.Value());
}

void IntMovingPointsReceptacle::OnPieceComplete(int pieceDelta)
{
    MovingPointsReceptacle::OnPieceComplete(pieceDelta);
    UpdateCounter(_count.Value());
    PlayEffect();
}

void IntMovingPointsReceptacle::PlayEffect()
{
    if (engine::ParticleSystem* particles = _blinkParticles.Get()) particles->Play();
    if (MBTweenAnimation* tween = _blinkTweenAnimation.Get()) {
        tween->SetBeginStateImmediately();
        tween->SetEndState(0.f);
    }
    if (engine::Animation* animation = _blinkAnimation.Get())
        if (!animation->IsPlaying()) animation->Play();
}

void IntMovingPointsReceptacle::HideDelay()
{
    _hideDelayInMinigameCorrDisposable.Stop();
    _hideDelayInMinigameCorrDisposable = StartCoroutine(HideDelayInMinigameCorr());
}

engine::Routine IntMovingPointsReceptacle::HideDelayInMinigameCorr()
{
    co_await engine::WaitForSeconds(_hideDelayInMinigameTimer);
    // Points still flying here would stop where they are and never land: the last landing hides it.
    if (!_movingPoints.IsEmpty()) {
        _needDisableOnSubmitComplete = true;
        co_return;
    }
    GetGameObject()->SetActive(false);
}

void IntMovingPointsReceptacle::Dispose()
{
    MovingPointsReceptacle::Dispose();
    _hideDelayInMinigameCorrDisposable.Stop();
}
