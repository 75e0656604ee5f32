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
    if (MBTweenAnimation* counter = data._counterAnimation.Get()) counter->SetBeginStateImmediately();
    if (engine::Animation* anim = data._onStartMovingAnim.Get()) anim->Play();
}

// PiecesMovingPoint ------------------------------------------------------------------------------

void PiecesMovingPoint::CreatePieces(MovingPointPiece* prototype, const engine::Transform* spawnAt)
{
    run_.pieces.clear();
    if (!prototype) return;
    SplitIntoPieces(CountDelta(), run_.piecesCount, run_.shares);
    engine::GameObject* original = prototype->GetGameObject();
    engine::Transform* parent = prototype->GetTransform()->Parent();
    for (std::size_t i = 0; i + 1 < run_.shares.size(); ++i) {
        engine::GameObject* copy = Container() ? Container()->Instantiate(original, parent, false)
                                               : engine::Object::Instantiate(original, parent, false);
        if (!copy) continue;
        if (spawnAt) {
            copy->GetTransform()->SetPosition(spawnAt->Position());
            copy->GetTransform()->SetRotation(prototype->GetTransform()->Rotation());
        }
        copy->SetActive(false);
        auto* piece = copy->GetComponent<MovingPointPiece>();
        piece->data.PieceDelta = run_.shares[i];
        run_.pieces.emplace_back(piece);
    }
    prototype->data.PieceDelta = run_.shares.back();
    run_.pieces.emplace_back(prototype);
}

void PiecesMovingPoint::Launch(MovingPointPiece* piece, std::string_view category, float lifeTime)
{
    piece->GetGameObject()->SetActive(true);
    engine::Ref<PiecesMovingPoint> self(this);
    rx::CompositeDisposable* given = PointLifetime();
    rx::CompositeDisposable& lifetime = given ? *given : run_.ownLifetime;
    piece->OnMovingStartObservable()
        .Subscribe([self](MovingPointPiece* p) {
            if (auto* point = self.Get()) point->DeltaStart(p->data.PieceDelta);
        })
        .AddTo(lifetime);
    piece->OnMovingCompleteObservable()
        .Subscribe([self](MovingPointPiece* p) {
            auto* point = self.Get();
            if (!point) return;
            point->DeltaComplete(p->data.PieceDelta);
            ++point->run_.completedPiecesCount;
        })
        .AddTo(lifetime);
    piece->StartMoving(category, TargetPosition(), lifeTime);
}

void PiecesMovingPoint::Dispose()
{
    MovingPoint::Dispose();
    // Pieces still in the air finish without reaching the counter.
    run_.ownLifetime.Dispose();
}

// MilestoneRewardMovingPoint ---------------------------------------------------------------------

bool MilestoneRewardMovingPoint::Configure(std::string materialName, int count, MoveToCenterSettings settings)
{
    run_.moveToCenterSettings = std::move(settings);
    run_.materialName = std::move(materialName);
    SetCountDelta(count);
    SetPiecesCount(CalculatePiecesCount(count));
    run_.selectedConfig = nullptr;
    for (const MaterialConfig& config : data._configs) {
        const bool selected = config.Name == run_.materialName;
        if (selected && !run_.selectedConfig) {
            run_.selectedConfig = &config;
            run_.piecePrototype = config.VisualRoot ? config.VisualRoot->GetComponent<MovingPointPiece>() : nullptr;
            if (engine::GameObject* root = config.CountRoot.Get()) root->SetActive(count > 1);
            if (engine::Text* label = config.CountLabel.Get()) label->SetText(std::to_string(count));
            if (MBTweenAnimation* anim = config.ShowCountAnim.Get()) anim->SetBeginStateImmediately();
        }
        if (engine::RectTransform* spawnRoot = config.SpawnRoot.Get()) spawnRoot->GetGameObject()->SetActive(selected);
    }
    return run_.selectedConfig != nullptr;
}

void MilestoneRewardMovingPoint::OnMovingStarted() { StartCoroutine(MoveToCenter()); }

engine::Routine MilestoneRewardMovingPoint::MoveToCenter()
{
    MovingPointPiece* prototype = run_.piecePrototype.Get();
    auto* visual = prototype ? dynamic_cast<engine::RectTransform*>(prototype->GetTransform()) : nullptr;
    const MoveToCenterSettings& s = run_.moveToCenterSettings;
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
    if (!run_.selectedConfig) return;
    if (engine::Animation* anim = run_.selectedConfig->Anim.Get()) anim->Play();
    if (MBTweenAnimation* show = run_.selectedConfig->ShowCountAnim.Get()) show->SetEndState(0.f);
    CreatePieces(run_.piecePrototype.Get(), run_.selectedConfig->PieceSpawnPoint.Get());
}

void MilestoneRewardMovingPoint::Continue()
{
    // A second tap while the pieces fly must not send them twice.
    if (run_.spawning) return;
    run_.spawning = true;
    StartCoroutine(SpawnPiecesCorr());
}

engine::Routine MilestoneRewardMovingPoint::SpawnPiecesCorr()
{
    while (Pieces().empty()) co_await engine::WaitForNextFrame{};
    if (run_.selectedConfig)
        if (MBTweenAnimation* show = run_.selectedConfig->ShowCountAnim.Get()) show->SetBeginState(0.f);
    FirstDeltaStart();
    for (std::size_t i = 0; i < Pieces().size(); ++i) {
        if (MovingPointPiece* piece = Pieces()[i].Get()) Launch(piece, run_.materialName, 1.f);
        co_await engine::WaitForSecondsRealtime(data._piecesSpawnPeriod);
    }
    while (CountDelta() > 0) co_await engine::WaitForNextFrame{};
    StopMoving();
}

// RouletteItemMovingPoint ------------------------------------------------------------------------

bool RouletteItemMovingPoint::Configure(std::string matName, std::string categoryName, int count, int piecesCount)
{
    run_.materialName = std::move(matName);
    run_.categoryName = std::move(categoryName);
    SetCountDelta(count);
    SetPiecesCount(CalculatePiecesCount(piecesCount));
    bool found = false;
    for (const CategoryConfig& config : data._configs) {
        const bool selected = config.Name == run_.categoryName;
        if (selected && !found) {
            found = true;
            run_.spawnRoot = config.SpawnRoot;
            run_.visualRoot = config.VisualRoot;
            run_.anim = config.Anim;
            if (engine::Image* icon = config.IconSpriteRenderer.Get())
                icon->SetSprite(SpritesProvider::GetMaterialIcon(run_.materialName));
            run_.piecePrototype = config.VisualRoot ? config.VisualRoot->GetComponent<MovingPointPiece>() : nullptr;
        }
        if (engine::RectTransform* spawnRoot = config.SpawnRoot.Get()) spawnRoot->GetGameObject()->SetActive(selected);
    }
    return found;
}

void RouletteItemMovingPoint::OnMovingStarted() { StartCoroutine(WaitAnimCorr()); }

engine::Routine RouletteItemMovingPoint::WaitAnimCorr()
{
    engine::Animation* anim = run_.anim.Get();
    const int clips = anim ? anim->StateCount() : 0;
    if (clips > 0) {
        engine::AnimationState* first = anim->StateAt(0);
        anim->Play(first->Name());
        co_await engine::WaitForSecondsRealtime(first->Length());
    }
    if (engine::RectTransform* visual = run_.visualRoot.Get()) SetStartPosition(visual->Position());
    SpawnPieces();
    anim = run_.anim.Get();
    if (anim && anim->StateCount() >= 2) anim->Play(anim->StateAt(1)->Name());
}

void RouletteItemMovingPoint::SpawnPieces()
{
    CreatePieces(run_.piecePrototype.Get(), nullptr);
    FirstDeltaStart();
    StartCoroutine(SpawnPiecesCorr());
}

engine::Routine RouletteItemMovingPoint::SpawnPiecesCorr()
{
    for (std::size_t i = 0; i < Pieces().size(); ++i) {
        if (MovingPointPiece* piece = Pieces()[i].Get()) Launch(piece, run_.categoryName, data._moveTime);
        co_await engine::WaitForSeconds(data._piecesSpawnPeriod);
    }
    // Pieces that could not be made never land: wait only for those that fly.
    const int flying = static_cast<int>(Pieces().size());
    while (LandedPiecesCount() < std::min(PiecesCount(), flying)) co_await engine::WaitForNextFrame{};
    StopMoving();
}

// TicketMovingPoint ------------------------------------------------------------------------------

void TicketMovingPoint::OnMovingStarted()
{
    run_.movingTimeElapsed = 0.f;
    StartCoroutine(WaitAnimCorr());
}

engine::Routine TicketMovingPoint::WaitAnimCorr()
{
    if (engine::Animation* anim = data._animation.Get()) {
        anim->Play();
        const auto& clip = anim->Clip();
        co_await engine::WaitForSecondsRealtime(clip ? clip->Length() : 0.f);
    }
    OnAnimationCompleted();
}

void TicketMovingPoint::OnAnimationCompleted()
{
    engine::RectTransform* moving = data._movingRectTransform.Get();
    if (!moving) moving = RectTransform();
    if (!moving) return;
    SetStartPosition(moving->Position());
    run_.movingEnabled = true;
    auto handle = [this](std::size_t i, const glm::vec3& fallback) {
        engine::RectTransform* h = i < data._bezierHandlers.size() ? data._bezierHandlers[i].Get() : nullptr;
        return glm::vec2(h ? h->Position() : fallback);
    };
    run_.line = BezierLine2D(glm::vec2(StartPosition()), handle(0, StartPosition()), handle(1, TargetPosition()),
                             glm::vec2(TargetPosition()));
    FirstDeltaStart();
}

void TicketMovingPoint::UpdateMoving(std::int64_t)
{
    if (!run_.movingEnabled) return;
    engine::RectTransform* moving = data._movingRectTransform.Get();
    if (!moving) moving = RectTransform();
    const float t = data._moveTime > 0.f ? run_.movingTimeElapsed / data._moveTime : 1.f;
    const float scale = data._scaleCurve.Evaluate(t);
    moving->SetLocalScale({scale, scale, scale});
    const glm::vec2 p = run_.line.Value(t);
    moving->SetPosition({p.x, p.y, moving->Position().z});
    run_.movingTimeElapsed += data._speedOverLifeTime.Evaluate(t) * engine::Time::DeltaTime();
    if (data._moveTime <= run_.movingTimeElapsed) {
        run_.movingEnabled = false;
        DeltaComplete(CountDelta());
        StopMoving();
    }
}

// ScoreItemMovingPoint ---------------------------------------------------------------------------

void ScoreItemMovingPoint::Init(int scoreAmount, const BezierLine2D& line)
{
    SetCountDelta(scoreAmount);
    run_.line = line;
}

void ScoreItemMovingPoint::OnMovingStarted()
{
    run_.myTransform = RectTransform();
    FirstDeltaStart();
    DeltaStart(CountDelta());
}

void ScoreItemMovingPoint::UpdateMoving(std::int64_t)
{
    if (data._movingTime < run_.movingTimeElapsed) return;
    const float t = data._movingTime > 0.f ? std::clamp(run_.movingTimeElapsed / data._movingTime, 0.f, 1.f) : 1.f;
    const glm::vec2 p = run_.line.Value(t);
    GetTransform()->SetPosition({p.x, p.y, StartPosition().z + (TargetPosition().z - StartPosition().z) * t});
    run_.movingTimeElapsed += engine::Time::DeltaTime();
    if (data._movingTime < run_.movingTimeElapsed) {
        DeltaComplete(CountDelta());
        StopMoving();
    }
}
