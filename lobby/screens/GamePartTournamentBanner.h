#pragma once
// The Game part's strip of challenge banners as a carousel: one banner on screen, the strip
// sliding on by itself every few seconds, a drag either way that completes the slide or springs
// back when released, a dot per banner marking the one shown, and a tap passed to the banner's
// info bar.

#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"

#include <glm/glm.hpp>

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
    std::vector<engine::Ref<engine::RectTransform>> _banners;
    std::vector<engine::Ref<engine::Image>> _indicators;
    engine::Color _activeIndicatorColor = engine::Color::White();
    engine::Color _inactiveIndicatorColor = engine::Color::White();
    float _deltaTimeToFastSwipe = 0.2f;
    float _deltaDistanceToFastSwipe = 0.1f;
    float _maxSpeed = 0.05f;
    // Speed factor by slide progress 0..1, as points (progress, factor) joined by lines; a flat 1
    // when empty.
    std::vector<glm::vec2> _speedByDistance;
    float _smoothTime = 0.2f;
    float _displayDuration = 8.f;

    GamePartTournamentBanner() = default;
    // The editor data; the slides, the drag and the countdown are the copy's own.
    GamePartTournamentBanner(const GamePartTournamentBanner& other)
        : ExtendedComponent(other), MinigameCommons::IDependency(), _banners(other._banners),
          _indicators(other._indicators), _activeIndicatorColor(other._activeIndicatorColor),
          _inactiveIndicatorColor(other._inactiveIndicatorColor), _deltaTimeToFastSwipe(other._deltaTimeToFastSwipe),
          _deltaDistanceToFastSwipe(other._deltaDistanceToFastSwipe), _maxSpeed(other._maxSpeed),
          _speedByDistance(other._speedByDistance), _smoothTime(other._smoothTime), _displayDuration(other._displayDuration)
    {
    }

    void Awake() override { _currentDisplayTime = _displayDuration; }
    void Update() override;
    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

    int CurrentIndex() const { return _currentIndex; }
    int NextIndex() const { return _nextIndex; }
    bool IsDragging() const { return _isDragging; }
    bool IsSliding() const { return _slides[0].active || _slides[1].active; }
    float HomeX() const { return _startCurrentPosition; }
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

    engine::Ref<engine::RectTransform> _canvasRectTransform;
    CanvasRoot* _canvasRoot = nullptr;
    int _currentIndex = 0;
    float _startDragPosition = 0.f;
    float _startCurrentPosition = 0.f;
    int _nextIndex = -1;
    float _startNextPosition = 0.f;
    bool _isDeltaPositive = false;
    float _currentStartDelta = 0.f;
    double _lastStartDragTime = 0.0;
    bool _canProcessClick = false;
    bool _isDragging = false;
    float _currentDisplayTime = 0.f;
    float _lastPointerX = 0.f;
    float _lastMoveX = 0.f;
    Slide _slides[2];
};

} // namespace Lobby::Screens
