#pragma once
// The Game part's strip of challenge banners as a carousel: one banner on screen, the strip
// sliding on by itself every few seconds, a drag either way that completes the slide or springs
// back when released, a dot per banner marking the one shown, and a tap passed to the banner's
// info bar.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "server/model/JsonValue.h"

#include <glm/glm.hpp>

#include <tuple>
#include <vector>

class CanvasRoot;

namespace Lobby::Screens {

class GamePartTournamentBanner : public ExtendedComponent,
                                 public MinigameCommons::IDependency,
                                 public engine::IPointerClickHandler,
                                 public engine::IPointerDownHandler,
                                 public engine::IDragHandler,
                                 public engine::IBeginDragHandler,
                                 public engine::IEndDragHandler {
public:
    struct Data {
        std::vector<engine::Ref<engine::RectTransform>> banners;
        std::vector<engine::Ref<engine::Image>> indicators;
        engine::Color activeIndicatorColor = engine::Color::White();
        engine::Color inactiveIndicatorColor = engine::Color::White();
        float deltaTimeToFastSwipe = 0.2f;
        float deltaDistanceToFastSwipe = 0.1f;
        float maxSpeed = 0.05f;
        // Speed factor by slide progress 0..1, as points (progress, factor) joined by lines; a flat 1
        // when empty.
        std::vector<glm::vec2> speedByDistance;
        float smoothTime = 0.2f;
        float displayDuration = 8.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("deltaTimeToFastSwipe", &Data::deltaTimeToFastSwipe),
                JsonMember("deltaDistanceToFastSwipe", &Data::deltaDistanceToFastSwipe),
                JsonMember("maxSpeed", &Data::maxSpeed), JsonMember("speedByDistance", &Data::speedByDistance),
                JsonMember("smoothTime", &Data::smoothTime), JsonMember("displayDuration", &Data::displayDuration));
        }
    };
    Data data;

    GamePartTournamentBanner() = default;
    // The editor data; the slides, the drag and the countdown are the copy's own.
    GamePartTournamentBanner(const GamePartTournamentBanner& other) = default;

    void Awake() override { run_.currentDisplayTime = data.displayDuration; }
    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    int CurrentIndex() const { return run_.currentIndex; }
    int NextIndex() const { return run_.nextIndex; }
    bool IsDragging() const { return run_.isDragging; }
    bool IsSliding() const { return run_.slides[0].active || run_.slides[1].active; }
    float HomeX() const { return run_.startCurrentPosition; }
    float SpeedAt(float progress) const;

private:
    struct Slide {
        bool active = false;
        engine::Ref<engine::RectTransform> target;
        glm::vec2 start{0.f};
        glm::vec2 end{0.f};
        float direction = 1.f;
        float total = 0.f;
        float speed = 0.f;
        float velocity = 0.f;
    };

    void CalculateNextItem(float delta);
    void UpdateIndicator();
    void MoveTo(int slot, engine::RectTransform* target, glm::vec2 startPoint, glm::vec2 endPoint, float startSpeed);
    void StepSlide(Slide& slide, float dt);
    float Width() const;
    // The pointer's x in the canvas's units.
    float PointerX(const engine::PointerEventData& eventData) const;
    engine::RectTransform* Banner(int index) const;

    struct Run {
        engine::Ref<engine::RectTransform> canvasRectTransform{};
        CanvasRoot* canvasRoot{};
        int currentIndex{};
        float startDragPosition{};
        float startCurrentPosition{};
        int nextIndex{-1};
        float startNextPosition{};
        bool isDeltaPositive{};
        float currentStartDelta{};
        double lastStartDragTime{};
        bool canProcessClick{};
        bool isDragging{};
        float currentDisplayTime{};
        float lastPointerX{};
        float lastMoveX{};
        Slide slides[2]{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
