#include "ui/MovingPointKinds.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "services/SpritesProvider.h"

#include <algorithm>

// MilestoneRewardMovingPointPiece ----------------------------------------------------------------

void MilestoneRewardMovingPointPiece::StartMoving(std::string_view category, const glm::vec3& targetPos, float lifeTime)
{
    MovingPointPiece::StartMoving(category, targetPos, lifeTime);
    if (MBTweenAnimation* counter = _counterAnimation.Get()) counter->SetBeginStateImmediately();
    if (engine::Animation* anim = _onStartMovingAnim.Get()) anim->Play();
}

// PiecesMovingPoint ------------------------------------------------------------------------------

void PiecesMovingPoint::CreatePieces(MovingPointPiece* prototype, const engine::Transform* spawnAt)
{
    _pieces.clear();
    if (!prototype) return;
    SplitIntoPieces(_countDelta, _piecesCount, _shares);
    engine::GameObject* original = prototype->GetGameObject();
    engine::Transform* parent = prototype->GetTransform()->Parent();
    for (std::size_t i = 0; i + 1 < _shares.size(); ++i) {
        engine::GameObject* copy = container ? container->Instantiate(original, parent, false)
                                             : engine::Object::Instantiate(original, parent, false);
        if (!copy) continue;
        if (spawnAt) {
            copy->GetTransform()->SetPosition(spawnAt->Position());
            copy->GetTransform()->SetRotation(prototype->GetTransform()->Rotation());
        }
        copy->SetActive(false);
        auto* piece = copy->GetComponent<MovingPointPiece>();
        piece->PieceDelta = _shares[i];
        _pieces.emplace_back(piece);
    }
    prototype->PieceDelta = _shares.back();
    _pieces.emplace_back(prototype);
}

void PiecesMovingPoint::Launch(MovingPointPiece* piece, std::string_view category, float lifeTime)
{
    piece->GetGameObject()->SetActive(true);
    engine::Ref<PiecesMovingPoint> self(this);
    rx::CompositeDisposable* given = PointLifetime();
    rx::CompositeDisposable& lifetime = given ? *given : _ownLifetime;
    piece->OnMovingStartObservable()
        .Subscribe([self](MovingPointPiece* p) {
            if (auto* point = self.Get()) point->DeltaStart(p->PieceDelta);
        })
        .AddTo(lifetime);
    piece->OnMovingCompleteObservable()
        .Subscribe([self](MovingPointPiece* p) {
            auto* point = self.Get();
            if (!point) return;
            point->DeltaComplete(p->PieceDelta);
            ++point->_completedPiecesCount;
        })
        .AddTo(lifetime);
    piece->StartMoving(category, _targetPosition, lifeTime);
}

void PiecesMovingPoint::Dispose()
{
    MovingPoint::Dispose();
    // Pieces still in the air finish without reaching the counter.
    _ownLifetime->Dispose();
}

// MilestoneRewardMovingPoint ---------------------------------------------------------------------

bool MilestoneRewardMovingPoint::Configure(std::string materialName, int count, MoveToCenterSettings settings)
{
    _moveToCenterSettings = std::move(settings);
    _materialName = std::move(materialName);
    _countDelta = count;
    _piecesCount = CalculatePiecesCount(count);
    _selectedConfig = nullptr;
    for (const MaterialConfig& config : _configs) {
        const bool selected = config.Name == _materialName;
        if (selected && !_selectedConfig) {
            _selectedConfig = &config;
            _piecePrototype = config.VisualRoot ? config.VisualRoot->GetComponent<MovingPointPiece>() : nullptr;
            if (engine::GameObject* root = config.CountRoot.Get()) root->SetActive(count > 1);
            if (engine::Text* label = config.CountLabel.Get()) label->SetText(std::to_string(count));
            if (MBTweenAnimation* anim = config.ShowCountAnim.Get()) anim->SetBeginStateImmediately();
        }
        if (engine::RectTransform* spawnRoot = config.SpawnRoot.Get()) spawnRoot->GetGameObject()->SetActive(selected);
    }
    return _selectedConfig != nullptr;
}

void MilestoneRewardMovingPoint::OnMovingStarted() { StartCoroutine(MoveToCenter()); }

engine::Routine MilestoneRewardMovingPoint::MoveToCenter()
{
    MovingPointPiece* prototype = _piecePrototype.Get();
    auto* visual = prototype ? dynamic_cast<engine::RectTransform*>(prototype->GetTransform()) : nullptr;
    const MoveToCenterSettings& s = _moveToCenterSettings;
    engine::RectTransform* center = s.CenterPoint.Get();
    if (!visual || !center) co_return;
    if (!s.BezierPoint1 || !s.BezierPoint2) {
        visual->SetPosition(center->Position());
        const float scale = s.ScaleCurve.Evaluate(1.f);
        visual->SetLocalScale({scale, scale, visual->LocalScale().z});
        ArriveAtCenter(visual);
        co_return;
    }
    const BezierLine2D line(glm::vec2(visual->Position()), glm::vec2(s.BezierPoint1->Position()),
                            glm::vec2(s.BezierPoint2->Position()), glm::vec2(center->Position()));
    float elapsed = 0.f;
    while (elapsed < s.Time) {
        elapsed += engine::Time::UnscaledDeltaTime();
        const float t = s.Time > 0.f ? std::clamp(elapsed / s.Time, 0.f, 1.f) : 1.f;
        const glm::vec2 p = line.Value(t);
        visual->SetPosition({p.x, p.y, visual->Position().z});
        const float scale = s.ScaleCurve.Evaluate(t);
        visual->SetLocalScale({scale, scale, visual->LocalScale().z});
        co_await engine::WaitForNextFrame{};
    }
    ArriveAtCenter(visual);
}

void MilestoneRewardMovingPoint::ArriveAtCenter(engine::RectTransform*)
{
    if (!_selectedConfig) return;
    if (engine::Animation* anim = _selectedConfig->Anim.Get()) anim->Play();
    if (MBTweenAnimation* show = _selectedConfig->ShowCountAnim.Get()) show->SetEndState(0.f);
    CreatePieces(_piecePrototype.Get(), _selectedConfig->PieceSpawnPoint.Get());
}

void MilestoneRewardMovingPoint::Continue()
{
    // A second tap while the pieces fly must not send them twice.
    if (_spawning) return;
    _spawning = true;
    StartCoroutine(SpawnPiecesCorr());
}

engine::Routine MilestoneRewardMovingPoint::SpawnPiecesCorr()
{
    while (_pieces.empty()) co_await engine::WaitForNextFrame{};
    if (_selectedConfig)
        if (MBTweenAnimation* show = _selectedConfig->ShowCountAnim.Get()) show->SetBeginState(0.f);
    FirstDeltaStart();
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        if (MovingPointPiece* piece = _pieces[i].Get()) Launch(piece, _materialName, 1.f);
        co_await engine::WaitForSecondsRealtime(_piecesSpawnPeriod);
    }
    while (_countDelta > 0) co_await engine::WaitForNextFrame{};
    StopMoving();
}

// RouletteItemMovingPoint ------------------------------------------------------------------------

bool RouletteItemMovingPoint::Configure(std::string matName, std::string categoryName, int count, int piecesCount)
{
    _materialName = std::move(matName);
    _categoryName = std::move(categoryName);
    _countDelta = count;
    _piecesCount = CalculatePiecesCount(piecesCount);
    bool found = false;
    for (const CategoryConfig& config : _configs) {
        const bool selected = config.Name == _categoryName;
        if (selected && !found) {
            found = true;
            _spawnRoot = config.SpawnRoot;
            _visualRoot = config.VisualRoot;
            _anim = config.Anim;
            if (engine::Image* icon = config.IconSpriteRenderer.Get())
                icon->SetSprite(SpritesProvider::GetMaterialIcon(_materialName));
            _piecePrototype = config.VisualRoot ? config.VisualRoot->GetComponent<MovingPointPiece>() : nullptr;
        }
        if (engine::RectTransform* spawnRoot = config.SpawnRoot.Get()) spawnRoot->GetGameObject()->SetActive(selected);
    }
    return found;
}

void RouletteItemMovingPoint::OnMovingStarted() { StartCoroutine(WaitAnimCorr()); }

engine::Routine RouletteItemMovingPoint::WaitAnimCorr()
{
    engine::Animation* anim = _anim.Get();
    const int clips = anim ? anim->StateCount() : 0;
    if (clips > 0) {
        engine::AnimationState* first = anim->StateAt(0);
        anim->Play(first->Name());
        co_await engine::WaitForSecondsRealtime(first->Length());
    }
    if (engine::RectTransform* visual = _visualRoot.Get()) _startPosition = visual->Position();
    SpawnPieces();
    anim = _anim.Get();
    if (anim && anim->StateCount() >= 2) anim->Play(anim->StateAt(1)->Name());
}

void RouletteItemMovingPoint::SpawnPieces()
{
    CreatePieces(_piecePrototype.Get(), nullptr);
    FirstDeltaStart();
    StartCoroutine(SpawnPiecesCorr());
}

engine::Routine RouletteItemMovingPoint::SpawnPiecesCorr()
{
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        if (MovingPointPiece* piece = _pieces[i].Get()) Launch(piece, _categoryName, _moveTime);
        co_await engine::WaitForSeconds(_piecesSpawnPeriod);
    }
    // Pieces that could not be made never land: wait only for those that fly.
    const int flying = static_cast<int>(_pieces.size());
    while (_completedPiecesCount < std::min(_piecesCount.Held(), flying)) co_await engine::WaitForNextFrame{};
    StopMoving();
}

// TicketMovingPoint ------------------------------------------------------------------------------

void TicketMovingPoint::OnMovingStarted()
{
    _movingTimeElapsed = 0.f;
    StartCoroutine(WaitAnimCorr());
}

engine::Routine TicketMovingPoint::WaitAnimCorr()
{
    if (engine::Animation* anim = _animation.Get()) {
        anim->Play();
        const auto& clip = anim->Clip();
        co_await engine::WaitForSecondsRealtime(clip ? clip->Length() : 0.f);
    }
    OnAnimationCompleted();
}

void TicketMovingPoint::OnAnimationCompleted()
{
    engine::RectTransform* moving = _movingRectTransform.Get();
    if (!moving) moving = RectTransform();
    if (!moving) return;
    _startPosition = moving->Position();
    _movingEnabled = true;
    auto handle = [this](std::size_t i, const glm::vec3& fallback) {
        engine::RectTransform* h = i < _bezierHandlers.size() ? _bezierHandlers[i].Get() : nullptr;
        return glm::vec2(h ? h->Position() : fallback);
    };
    _line = BezierLine2D(glm::vec2(_startPosition), handle(0, _startPosition), handle(1, _targetPosition),
                         glm::vec2(_targetPosition));
    FirstDeltaStart();
}

void TicketMovingPoint::UpdateMoving(std::int64_t)
{
    if (!_movingEnabled) return;
    engine::RectTransform* moving = _movingRectTransform.Get();
    if (!moving) moving = RectTransform();
    const float t = _moveTime > 0.f ? _movingTimeElapsed / _moveTime : 1.f;
    const float scale = _scaleCurve.Evaluate(t);
    moving->SetLocalScale({scale, scale, scale});
    const glm::vec2 p = _line.Value(t);
    moving->SetPosition({p.x, p.y, moving->Position().z});
    _movingTimeElapsed += _speedOverLifeTime.Evaluate(t) * engine::Time::DeltaTime();
    if (_moveTime <= _movingTimeElapsed) {
        _movingEnabled = false;
        DeltaComplete(_countDelta);
        StopMoving();
    }
}

// ScoreItemMovingPoint ---------------------------------------------------------------------------

void ScoreItemMovingPoint::Init(int scoreAmount, const BezierLine2D& line)
{
    _countDelta = scoreAmount;
    _line = line;
}

void ScoreItemMovingPoint::OnMovingStarted()
{
    _myTransform = RectTransform();
    FirstDeltaStart();
    DeltaStart(_countDelta);
}

void ScoreItemMovingPoint::UpdateMoving(std::int64_t)
{
    if (_movingTime < _movingTimeElapsed) return;
    const float t = _movingTime > 0.f ? std::clamp(_movingTimeElapsed / _movingTime, 0.f, 1.f) : 1.f;
    const glm::vec2 p = _line.Value(t);
    GetTransform()->SetPosition({p.x, p.y, _startPosition.z + (_targetPosition.z - _startPosition.z) * t});
    _movingTimeElapsed += engine::Time::DeltaTime();
    if (_movingTime < _movingTimeElapsed) {
        DeltaComplete(_countDelta);
        StopMoving();
    }
}
