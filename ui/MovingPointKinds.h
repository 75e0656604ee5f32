#pragma once
// The kinds of moving point: a milestone reward that stops at the screen's centre before it bursts
// into pieces, a roulette item that bursts after its animation, and a ticket and a score amount
// that fly whole.

#include "engine/core/Fresh.h"
#include "engine/ui/Image.h"
#include "ui/MovingPoint.h"

#include <string>
#include <vector>


class MilestoneRewardMovingPointPiece : public MovingPointPiece {
public:
    engine::Ref<engine::Animation> _onStartMovingAnim;
    engine::Ref<MBTweenAnimation> _counterAnimation;

    MilestoneRewardMovingPointPiece() = default;
    MilestoneRewardMovingPointPiece(const MilestoneRewardMovingPointPiece& other) = default;

    void StartMoving(std::string_view category, const glm::vec3& targetPos, float lifeTime) override;
};

// Shared by the kinds that burst into pieces: the pieces waiting to fly, and the lifetime their
// subscriptions go into (the container's, else the point's own).
class PiecesMovingPoint : public MovingPoint {
public:
    PiecesMovingPoint() = default;
    PiecesMovingPoint(const PiecesMovingPoint& other) = default;

    const std::vector<engine::Ref<MovingPointPiece>>& Pieces() const { return _pieces; }
    void Dispose() override;

protected:
    // The split over CountDelta: inactive clones of the prototype under its parent first (at
    // `spawnAt`'s world position when given, else where the prototype stands, with the
    // prototype's rotation), the prototype itself last.
    void CreatePieces(MovingPointPiece* prototype, const engine::Transform* spawnAt);
    // Activates the piece and sends it off towards the point's target; its start and landing
    // reach DeltaStart and DeltaComplete (then the completed count).
    void Launch(MovingPointPiece* piece, std::string_view category, float lifeTime);

    engine::Fresh<std::vector<engine::Ref<MovingPointPiece>>> _pieces;
    engine::Fresh<int> _piecesCount;
    engine::Fresh<int> _completedPiecesCount;

private:
    engine::Fresh<rx::CompositeDisposable> _ownLifetime;
    engine::Fresh<std::vector<int>> _shares;
};

class MilestoneRewardMovingPoint : public PiecesMovingPoint {
public:
    struct MaterialConfig {
        std::string Name;
        // Carries a MilestoneRewardMovingPointPiece: the piece prototype.
        engine::Ref<engine::RectTransform> VisualRoot;
        engine::Ref<engine::RectTransform> SpawnRoot;
        engine::Ref<engine::Animation> Anim;
        engine::Ref<engine::RectTransform> PieceSpawnPoint;
        engine::Ref<engine::GameObject> CountRoot;
        engine::Ref<engine::Text> CountLabel;
        engine::Ref<MBTweenAnimation> ShowCountAnim;
    };
    struct MoveToCenterSettings {
        engine::Ref<engine::RectTransform> BezierPoint1;
        engine::Ref<engine::RectTransform> BezierPoint2;
        engine::Ref<engine::RectTransform> CenterPoint;
        engine::AnimationCurve ScaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        float Time = 1.f;
    };

    std::vector<MaterialConfig> _configs;
    float _piecesSpawnPeriod = 0.5f;

    MilestoneRewardMovingPoint() = default;
    MilestoneRewardMovingPoint(const MilestoneRewardMovingPoint& other) = default;

    const std::string& MaterialName() const { return _materialName; }
    // False (and nothing flies) when no config has the material's name.
    bool Configure(std::string materialName, int count, MoveToCenterSettings settings);
    // The launching screen's go-ahead: a tap, or the tutorial's gift animation.
    void Continue();

protected:
    void OnMovingStarted() override;

private:
    engine::Routine MoveToCenter();
    engine::Routine SpawnPiecesCorr();
    void ArriveAtCenter(engine::RectTransform* visual);

    engine::Fresh<MoveToCenterSettings> _moveToCenterSettings;
    engine::Fresh<std::string> _materialName;
    engine::Fresh<const MaterialConfig*> _selectedConfig;
    engine::Fresh<engine::Ref<MovingPointPiece>> _piecePrototype;
    engine::Fresh<bool> _spawning;
};

class RouletteItemMovingPoint : public PiecesMovingPoint {
public:
    struct CategoryConfig {
        std::string Name;
        engine::Ref<engine::RectTransform> VisualRoot;
        engine::Ref<engine::RectTransform> SpawnRoot;
        // One or two clips: the first plays before the burst, the second after.
        engine::Ref<engine::Animation> Anim;
        engine::Ref<engine::Image> IconSpriteRenderer;
    };

    std::vector<CategoryConfig> _configs;
    float _piecesSpawnPeriod = 0.5f;
    float _moveTime = 1.f;

    RouletteItemMovingPoint() = default;
    RouletteItemMovingPoint(const RouletteItemMovingPoint& other) = default;

    const std::string& CategoryName() const { return _categoryName; }
    const std::string& MaterialName() const { return _materialName; }
    // False when no config has the category's name.
    bool Configure(std::string matName, std::string categoryName, int count, int piecesCount);
    int CompletedPiecesCount() const { return _completedPiecesCount; }

protected:
    void OnMovingStarted() override;

private:
    engine::Routine WaitAnimCorr();
    engine::Routine SpawnPiecesCorr();
    void SpawnPieces();

    engine::Fresh<std::string> _categoryName;
    engine::Fresh<std::string> _materialName;
    engine::Fresh<engine::Ref<engine::RectTransform>> _spawnRoot;
    engine::Fresh<engine::Ref<engine::RectTransform>> _visualRoot;
    engine::Fresh<engine::Ref<engine::Animation>> _anim;
    engine::Fresh<engine::Ref<MovingPointPiece>> _piecePrototype;
};

class TicketMovingPoint : public MovingPoint {
public:
    engine::AnimationCurve _scaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    engine::Ref<engine::RectTransform> _movingRectTransform;
    engine::Ref<engine::Animation> _animation;
    std::vector<engine::Ref<engine::RectTransform>> _bezierHandlers;
    engine::AnimationCurve _speedOverLifeTime = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
    float _moveTime = 1.f;

    TicketMovingPoint() = default;
    TicketMovingPoint(const TicketMovingPoint& other) = default;

    float MovingTimeElapsed() const { return _movingTimeElapsed; }

protected:
    void OnMovingStarted() override;
    void UpdateMoving(std::int64_t tick) override;

private:
    engine::Routine WaitAnimCorr();
    void OnAnimationCompleted();

    engine::Fresh<float> _movingTimeElapsed;
    engine::Fresh<bool> _movingEnabled;
    engine::Fresh<BezierLine2D> _line;
};

class ScoreItemMovingPoint : public MovingPoint {
public:
    float _movingTime = 0.7f;

    ScoreItemMovingPoint() = default;
    ScoreItemMovingPoint(const ScoreItemMovingPoint& other) = default;

    void Init(int scoreAmount, const BezierLine2D& line);
    float MovingTimeElapsed() const { return _movingTimeElapsed; }

protected:
    void OnMovingStarted() override;
    void UpdateMoving(std::int64_t tick) override;

private:
    engine::Fresh<float> _movingTimeElapsed;
    engine::Fresh<BezierLine2D> _line;
    engine::Fresh<engine::Ref<engine::RectTransform>> _myTransform;
};
