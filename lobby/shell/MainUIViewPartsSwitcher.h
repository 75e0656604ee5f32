#pragma once
// Slides the lobby between its parts. A switch slides the current part out and the chosen one
// in; a drag moves the current part and its neighbour with the finger; the end of a drag either
// completes the change (carrying the finger's speed) or slides both back. Every step of every
// movement is published on OnPartMovement, which the sticky bar follows.

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/rx/Subject.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/shell/MainUIView.h"
#include "server/model/JsonValue.h"
#include "ui/PartsGestureSwitcher.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {
class RectTransform;
}

namespace Lobby::Shell {

class MainUIViewPartsSwitcher : public ExtendedComponent,
                                public MinigameCommons::IDependency,
                                public MinigameCommons::ITypeProvider,
                                public IPartsDragReceiver {
public:
    using PartTypes = Shell::PartTypes;

    enum class SwipeType : std::int32_t { LeftToCenter = 0, RightToCenter = 1, CenterToLeft = 2, CenterToRight = 3 };
    enum class MoveState : std::int32_t { Begin = 0, Move = 1, Complete = 2 };

    struct MoveData {
        MoveState State = MoveState::Begin;
        SwipeType Direction = SwipeType::LeftToCenter;
        glm::vec3 FromPos{0.f};
        glm::vec3 ToPos{0.f};
        // 0..1 of the travel; during a drag the drag fraction, not clamped.
        float PosPercent = 0.f;
        PartTypes Part = PartTypes::Shop;
        PartTypes FromPart = PartTypes::Shop;
        PartTypes ToPart = PartTypes::Shop;
    };

    // Editor data.
    struct Data {
        engine::Ref<engine::RectTransform> canvasTransform;
        float indent = 1.f;
        float deltaTimeToFastSwipe = 0.2f;
        float deltaDistanceToFastSwipe = 0.1f;
        float maxSpeed = 0.05f;
        engine::AnimationCurve speedByDistance = engine::AnimationCurve::Constant(0.f, 1.f, 1.f);
        float smoothTime = 0.2f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("indent", &Data::indent), JsonMember("deltaTimeToFastSwipe", &Data::deltaTimeToFastSwipe),
                JsonMember("deltaDistanceToFastSwipe", &Data::deltaDistanceToFastSwipe),
                JsonMember("maxSpeed", &Data::maxSpeed), JsonMember("speedByDistance", &Data::speedByDistance),
                JsonMember("smoothTime", &Data::smoothTime));
        }
    };
    Data data;

    MainUIViewPartsSwitcher() = default;
    // The editor data; the copy starts idle, with its own stream.
    MainUIViewPartsSwitcher(const MainUIViewPartsSwitcher& other) = default;

    bool InProgress() const { return run_.swipesCount > 0; }
    rx::Observable<MoveData> OnPartMovement() const { return run_.onPartMovement.AsObservable(); }
    glm::vec3 PointOf(SwipeType type, bool from) const;
    const glm::vec3& CenterPoint() const { return run_.centerPoint; }

    // Animated switch; ignored while a slide or drag runs, while disabled, and for the part
    // that is current already.
    void SetActivePart(PartTypes partType, std::string_view openType);

    void OnBeginDrag() override;
    void OnDrag(float delta) override;
    void OnEndDrag(float lastDelta, float totalDelta) override;
    void CancelDrag() override;
    void SetDragDisabled(bool disabled) override
    {
        if (run_.disabled.Value() != disabled) run_.disabled.SetValue(disabled);
    }
    bool IsDragDisabled() const { return run_.disabled.Value(); }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override
    {
        return {MinigameCommons::ServiceRef::Of(this), MinigameCommons::ServiceRef::Of<IPartsDragReceiver>(this)};
    }

    void Start() override { ComputePoints(); }

private:
    // What a slide does when it ends.
    struct Completion {
        PartTypes park = PartTypes::Count;
        // Park whatever part is the pulled-in neighbour when the slide ends.
        bool parkNext = false;
    };

    void ComputePoints();
    void EndDrag(float lastDelta, bool forceBack);
    // `placeAtStart`: a switch puts the part at the travel's start; a drag's end slides on from
    // where the finger left it.
    void Swipe(MainUIViewPart* part, PartTypes fromPart, PartTypes toPart, SwipeType swipeType, float startSpeed,
               Completion onComplete, bool placeAtStart, bool evenIfDisabled);
    engine::Routine MoveTo(MoveData record, PartTypes fromPart, PartTypes toPart, float startSpeed, Completion onComplete);
    void DragPart(const MoveData& source, PartTypes fromPart, PartTypes toPart, float delta);
    void Publish(const MoveData& record);

    // The copy starts idle, with its own stream.
    struct Run {
        // While true no switch, drag or slide start is accepted.
        rx::ReactiveProperty<bool> disabled{false};
        glm::vec3 leftPoint{};
        glm::vec3 rightPoint{};
        glm::vec3 centerPoint{};
        bool pointsComputed = false;
        int swipesCount = 0;
        double lastStartDragTime = 0.0;
        bool swipeInProgress = false;
        MainUIView* mainUiView = nullptr;
        rx::Subject<MoveData> onPartMovement{};
        MoveData currentPartMoveData{};
        MoveData nextPartMoveData{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
