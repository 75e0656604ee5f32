#pragma once
// The kinds of moving point: a milestone reward that stops at the screen's centre before it bursts
// into pieces, a roulette item that bursts after its animation, and a ticket and a score amount
// that fly whole.

#include "engine/core/Fresh.h"
#include "engine/ui/Image.h"
#include "server/model/JsonValue.h"
#include "ui/MovingPoint.h"

#include <string>
#include <vector>


class MilestoneRewardMovingPointPiece : public MovingPointPiece {
public:
    // The piece's own references, beside the flight's in MovingPointPiece::data.
    struct Data {
        engine::Ref<engine::Animation> _onStartMovingAnim;
        engine::Ref<MBTweenAnimation> _counterAnimation;
    };
    Data data;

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

    const std::vector<engine::Ref<MovingPointPiece>>& Pieces() const { return run_.pieces; }
    int PiecesCount() const { return run_.piecesCount; }
    void Dispose() override;

protected:
    // The split over CountDelta: inactive clones of the prototype under its parent first (at
    // `spawnAt`'s world position when given, else where the prototype stands, with the
    // prototype's rotation), the prototype itself last.
    void CreatePieces(MovingPointPiece* prototype, const engine::Transform* spawnAt);
    // Activates the piece and sends it off towards the point's target; its start and landing
    // reach DeltaStart and DeltaComplete (then the completed count).
    void Launch(MovingPointPiece* piece, std::string_view category, float lifeTime);
    // Each kind sets how many pieces the amount is split into when it is configured.
    void SetPiecesCount(int count) { run_.piecesCount = count; }
    int LandedPiecesCount() const { return run_.completedPiecesCount; }

private:
    struct Run {
        std::vector<engine::Ref<MovingPointPiece>> pieces;
        int piecesCount = 0;
        int completedPiecesCount = 0;
        rx::CompositeDisposable ownLifetime;
        std::vector<int> shares;
    };
    engine::Fresh<Run> run_;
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

    // The base's MovingPoint::data holds the pieces' limit.
    struct Data {
        std::vector<MaterialConfig> _configs;
        float _piecesSpawnPeriod = 0.5f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("piecesSpawnPeriod", &Data::_piecesSpawnPeriod));
        }
    };
    Data data;

    MilestoneRewardMovingPoint() = default;
    MilestoneRewardMovingPoint(const MilestoneRewardMovingPoint& other) = default;

    const std::string& MaterialName() const { return run_.materialName; }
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

    struct Run {
        MoveToCenterSettings moveToCenterSettings;
        std::string materialName;
        const MaterialConfig* selectedConfig = nullptr;
        engine::Ref<MovingPointPiece> piecePrototype;
        bool spawning = false;
    };
    engine::Fresh<Run> run_;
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

    struct Data {
        std::vector<CategoryConfig> _configs;
        float _piecesSpawnPeriod = 0.5f;
        float _moveTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("piecesSpawnPeriod", &Data::_piecesSpawnPeriod),
                                   JsonMember("moveTime", &Data::_moveTime));
        }
    };
    Data data;

    RouletteItemMovingPoint() = default;
    RouletteItemMovingPoint(const RouletteItemMovingPoint& other) = default;

    const std::string& CategoryName() const { return run_.categoryName; }
    const std::string& MaterialName() const { return run_.materialName; }
    // False when no config has the category's name.
    bool Configure(std::string matName, std::string categoryName, int count, int piecesCount);
    int CompletedPiecesCount() const { return LandedPiecesCount(); }

protected:
    void OnMovingStarted() override;

private:
    engine::Routine WaitAnimCorr();
    engine::Routine SpawnPiecesCorr();
    void SpawnPieces();

    struct Run {
        std::string categoryName;
        std::string materialName;
        engine::Ref<engine::RectTransform> spawnRoot;
        engine::Ref<engine::RectTransform> visualRoot;
        engine::Ref<engine::Animation> anim;
        engine::Ref<MovingPointPiece> piecePrototype;
    };
    engine::Fresh<Run> run_;
};

class TicketMovingPoint : public MovingPoint {
public:
    struct Data {
        engine::AnimationCurve _scaleCurve = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        engine::Ref<engine::RectTransform> _movingRectTransform;
        engine::Ref<engine::Animation> _animation;
        std::vector<engine::Ref<engine::RectTransform>> _bezierHandlers;
        engine::AnimationCurve _speedOverLifeTime = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        float _moveTime = 1.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("scaleCurve", &Data::_scaleCurve),
                                   JsonMember("speedOverLifeTime", &Data::_speedOverLifeTime),
                                   JsonMember("moveTime", &Data::_moveTime));
        }
    };
    Data data;

    TicketMovingPoint() = default;
    TicketMovingPoint(const TicketMovingPoint& other) = default;

    float MovingTimeElapsed() const { return run_.movingTimeElapsed; }

protected:
    void OnMovingStarted() override;
    void UpdateMoving(std::int64_t tick) override;

private:
    engine::Routine WaitAnimCorr();
    void OnAnimationCompleted();

    struct Run {
        float movingTimeElapsed = 0.f;
        bool movingEnabled = false;
        BezierLine2D line;
    };
    engine::Fresh<Run> run_;
};

class ScoreItemMovingPoint : public MovingPoint {
public:
    struct Data {
        float _movingTime = 0.7f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("movingTime", &Data::_movingTime));
        }
    };
    Data data;

    ScoreItemMovingPoint() = default;
    ScoreItemMovingPoint(const ScoreItemMovingPoint& other) = default;

    void Init(int scoreAmount, const BezierLine2D& line);
    float MovingTimeElapsed() const { return run_.movingTimeElapsed; }

protected:
    void OnMovingStarted() override;
    void UpdateMoving(std::int64_t tick) override;

private:
    struct Run {
        float movingTimeElapsed = 0.f;
        BezierLine2D line;
        engine::Ref<engine::RectTransform> myTransform;
    };
    engine::Fresh<Run> run_;
};
