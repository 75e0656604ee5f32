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
    GamePartTournamentBanner(const GamePartTournamentBanner& other) = default;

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

    engine::Fresh<engine::Ref<engine::RectTransform>> _canvasRectTransform;
    engine::Fresh<CanvasRoot*> _canvasRoot;
    engine::Fresh<int> _currentIndex;
    engine::Fresh<float> _startDragPosition;
    engine::Fresh<float> _startCurrentPosition;
    engine::Fresh<int, -1> _nextIndex;
    engine::Fresh<float> _startNextPosition;
    engine::Fresh<bool> _isDeltaPositive;
    engine::Fresh<float> _currentStartDelta;
    engine::Fresh<double> _lastStartDragTime;
    engine::Fresh<bool> _canProcessClick;
    engine::Fresh<bool> _isDragging;
    engine::Fresh<float> _currentDisplayTime;
    engine::Fresh<float> _lastPointerX;
    engine::Fresh<float> _lastMoveX;
    Slide _slides[2];
};

} // namespace Lobby::Screens
