/*
 * Slides a ring of banners past a fixed home position, by timer or by finger. CalculateNextItem
 * picks the neighbour and the side it enters from, Update or OnEndDrag hands the leaving and
 * entering banners to MoveTo as slots 0 and 1, and StepSlide advances both each frame.
 * _currentIndex changes when a slide starts, not when it lands, and _nextIndex is -1 while no
 * neighbour is chosen. Positions are x offsets from _startCurrentPosition, with one canvas width
 * between neighbours.
 */
#include "lobby/screens/GamePartTournamentBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "frame/CanvasRoot.h"
#include "lobby/screens/ChallengeWidgets.h"

#include <algorithm>
#include <cmath>

namespace Lobby::Screens {
namespace {

void SetActive(engine::RectTransform* rect, bool active)
{
    // Accepts null and skips a banner already in the wanted state, so callers can pass the result
    // of Banner unchecked.
    if (rect && rect->GetGameObject()->ActiveSelf() != active) rect->GetGameObject()->SetActive(active);
}

} // namespace

engine::RectTransform* GamePartTournamentBanner::Banner(int index) const
{
    // Out-of-range indices give null, which makes the -1 held by _nextIndex harmless to look up.
    if (index < 0 || index >= static_cast<int>(_banners.size())) return nullptr;
    return _banners[static_cast<std::size_t>(index)].Get();
}

float GamePartTournamentBanner::Width() const
{
    const engine::RectTransform* canvas = _canvasRectTransform.Get();
    // Without a canvas the width is 0, so slides have no length and StepSlide snaps them to their
    // end.
    return canvas ? canvas->GetRect().width : 0.f;
}

float GamePartTournamentBanner::PointerX(const engine::PointerEventData& eventData) const
{
    if (_canvasRoot && _canvasRectTransform)
        return _canvasRoot->ScreenPointToLocalPointInRectangle(eventData.position, _canvasRectTransform.Get()).x;
    // With no canvas to convert into, the raw screen x is used for both the start and the later
    // readings, so their difference still measures the drag.
    return eventData.position.x;
}

// Expects the points in ascending progress and holds the end values outside their range. With
// points (0, 0.5) and (1, 1.5), progress 0.25 gives 0.5 + 1.0 * 0.25 = 0.75.
float GamePartTournamentBanner::SpeedAt(float progress) const
{
    if (_speedByDistance.empty()) return 1.f;
    if (progress <= _speedByDistance.front().x) return _speedByDistance.front().y;
    for (std::size_t i = 1; i < _speedByDistance.size(); ++i) {
        const glm::vec2 a = _speedByDistance[i - 1], b = _speedByDistance[i];
        if (progress <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (progress - a.x) / (b.x - a.x) : b.y;
    }
    return _speedByDistance.back().y;
}

void GamePartTournamentBanner::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    _canvasRoot = container ? container->GetService<CanvasRoot>() : nullptr;
    _canvasRectTransform = _canvasRoot ? _canvasRoot->GetRectTransform() : nullptr;
    for (int i = 0; i < static_cast<int>(_banners.size()); ++i) SetActive(Banner(i), i == _currentIndex);
    // The shown banner's laid-out x becomes the home position that later slides and drags are
    // measured from.
    if (engine::RectTransform* shown = Banner(_currentIndex)) _startCurrentPosition = shown->AnchoredPosition().x;
    UpdateIndicator();
}

void GamePartTournamentBanner::Dispose()
{
    // Stops both slides where they are; the banners are not moved to their ends.
    _slides[0].active = false;
    _slides[1].active = false;
}

// Only the sign of delta matters, and zero counts as negative. With three banners and index 0
// shown, a positive delta picks banner 1, entering from one width left of home, and a negative one
// picks banner 2, entering from one width right.
void GamePartTournamentBanner::CalculateNextItem(float delta)
{
    const int n = static_cast<int>(_banners.size());
    if (n == 0) return;
    int next;
    if (delta > 0.f) {
        _isDeltaPositive = true;
        next = _currentIndex + 1 >= n ? 0 : _currentIndex + 1;
    } else {
        _isDeltaPositive = false;
        next = _currentIndex - 1 < 0 ? n - 1 : _currentIndex - 1;
    }
    // Activation changes only when the neighbour does, which keeps repeated calls during a drag
    // cheap. With two banners both directions give the same neighbour and just its side changes.
    if (next != _nextIndex) {
        // With one banner the neighbour is the banner shown, which stays on.
        if (_nextIndex != _currentIndex) SetActive(Banner(_nextIndex), false);
        _nextIndex = next;
        SetActive(Banner(next), true);
    }
    const float w = Width();
    // Recomputed on each call, even for an unchanged neighbour, because the drag may have crossed
    // home and swapped sides.
    _startNextPosition = delta > 0.f ? _startCurrentPosition - w : _startCurrentPosition + w;
}

void GamePartTournamentBanner::UpdateIndicator()
{
    for (int i = 0; i < static_cast<int>(_indicators.size()); ++i)
        if (engine::Image* dot = _indicators[static_cast<std::size_t>(i)].Get())
            dot->SetColor(i == _currentIndex ? _activeIndicatorColor : _inactiveIndicatorColor);
}

void GamePartTournamentBanner::Update()
{
    const float dt = engine::Time::DeltaTime();
    // Slides are stepped before the early return below, so a banner released from a drag still
    // settles when no automatic slide is due.
    for (Slide& slide : _slides) StepSlide(slide, dt);
    // A drag freezes the countdown, and a lone banner has nothing to slide to.
    if (_isDragging || _banners.size() < 2) return;
    if (_currentDisplayTime > 0.f) {
        _currentDisplayTime -= dt;
        return;
    }
    _currentDisplayTime = _displayDuration;
    // The automatic slide moves left, so the index steps down and wraps: 0, 2, 1, 0 with three
    // banners.
    CalculateNextItem(-1.f);
    const float s = _startCurrentPosition, w = Width();
    engine::RectTransform* shown = Banner(_currentIndex);
    engine::RectTransform* next = Banner(_nextIndex);
    if (shown) MoveTo(0, shown, {s, shown->AnchoredPosition().y}, {s - w, shown->AnchoredPosition().y}, 0.f);
    if (next) {
        // The entering banner is placed at its start by hand, because MoveTo records the start
        // point without moving the target.
        next->SetAnchoredPosition({s + w, next->AnchoredPosition().y});
        MoveTo(1, next, {s + w, next->AnchoredPosition().y}, {s, next->AnchoredPosition().y}, 0.f);
    }
    _currentIndex = _nextIndex;
    UpdateIndicator();
    // With no neighbour remembered, the next CalculateNextItem activates its choice afresh.
    _nextIndex = -1;
}

// Arms the tap; OnBeginDrag disarms it, so releasing a drag does not open the banner.
void GamePartTournamentBanner::OnPointerDown(engine::PointerEventData&) { _canProcessClick = true; }

void GamePartTournamentBanner::OnBeginDrag(engine::PointerEventData& eventData)
{
    _canProcessClick = false;
    _isDragging = true;
    _currentDisplayTime = _displayDuration;
    _startDragPosition = PointerX(eventData);
    _lastPointerX = _startDragPosition.Held();
    _lastMoveX = 0.f;
    const engine::RectTransform* shown = Banner(_currentIndex);
    // Remembers how far off home the banner was when caught, so it follows the finger without
    // jumping. Caught at -200 from home and dragged by 30, it goes to -170.
    _currentStartDelta = shown ? shown->AnchoredPosition().x - _startCurrentPosition : 0.f;
    StopAllRoutines();
    _lastStartDragTime = engine::Time::RealtimeSinceStartup();
}

void GamePartTournamentBanner::OnDrag(engine::PointerEventData& eventData)
{
    engine::RectTransform* shown = Banner(_currentIndex);
    if (!shown || !_isDragging) return;
    const float x = PointerX(eventData);
    _lastMoveX = x - _lastPointerX;
    _lastPointerX = x;
    const float d = x - _startDragPosition;
    // Chooses the side from where the banner stands before this move, so _startNextPosition is
    // current when the neighbour is placed below.
    CalculateNextItem(shown->AnchoredPosition().x - _startCurrentPosition);
    shown->SetAnchoredPosition({_startCurrentPosition + _currentStartDelta + d, shown->AnchoredPosition().y});
    // A lone banner is its own neighbour and must not be positioned a second time.
    if (engine::RectTransform* next = Banner(_nextIndex); next && next != shown)
        next->SetAnchoredPosition({_startNextPosition + _currentStartDelta + d, next->AnchoredPosition().y});
    CalculateNextItem(d);
}

// Completes the slide if the banner is at least halfway or was flicked, and otherwise springs it
// back. With width 1000 and a banner 300 from home, a is 300 and r is 700, so a slow release
// returns it; released within 0.2 s it completes, as 0.3 exceeds the default 0.1.
void GamePartTournamentBanner::OnEndDrag(engine::PointerEventData&)
{
    if (!_isDragging) return;
    engine::RectTransform* shown = Banner(_currentIndex);
    engine::RectTransform* next = Banner(_nextIndex);
    const float s = _startCurrentPosition, w = Width();
    if (shown) {
        const float x = shown->AnchoredPosition().x;
        const bool movedRight = x > s;
        const float a = std::abs(x - s);
        const float r = std::abs((movedRight ? s + w : s - w) - x);
        const double lasted = engine::Time::RealtimeSinceStartup() - _lastStartDragTime;
        const bool flick = lasted <= _deltaTimeToFastSwipe && a + r > 0.f && a / (a + r) > _deltaDistanceToFastSwipe;
        // The last pointer step as a fraction of the width, the unit StepSlide uses for speed, so
        // the slide carries on at the finger's pace: 50 of 1000 gives 0.05.
        const float speed = w > 0.f ? std::abs(_lastMoveX) / w : 0.f;
        const float y = shown->AnchoredPosition().y;
        if (a < r && !flick) {
            // The start is the far edge and not the banner's present place, so progress counts
            // along the way back. At 300 of 1000 the return begins at progress 0.7.
            MoveTo(0, shown, {movedRight ? s + w : s - w, y}, {s, y}, 0.f);
            if (next && next != shown) MoveTo(1, next, {s, next->AnchoredPosition().y}, {_startNextPosition.Held(), next->AnchoredPosition().y}, 0.f);
        } else {
            MoveTo(0, shown, {s, y}, {movedRight ? s + w : s - w, y}, speed);
            if (next && next != shown) MoveTo(1, next, {_startNextPosition.Held(), next->AnchoredPosition().y}, {s, next->AnchoredPosition().y}, speed);
            // A release with no OnDrag before it has no neighbour, and the index then stays.
            if (_nextIndex >= 0) _currentIndex = _nextIndex;
            UpdateIndicator();
        }
    }
    _nextIndex = -1;
    _isDragging = false;
}

void GamePartTournamentBanner::OnPointerClick(engine::PointerEventData& eventData)
{
    if (!_canProcessClick || eventData.button != engine::InputButton::Left) return;
    if (engine::RectTransform* shown = Banner(_currentIndex))
        if (auto* bar = shown->GetGameObject()->GetComponent<ChallengeInfoBar>()) bar->ProcessClick();
}

// Loads a slot, replacing any slide in it, and takes the direction from the target's present x.
// The target must not be null.
void GamePartTournamentBanner::MoveTo(int slot, engine::RectTransform* target, glm::vec2 startPoint, glm::vec2 endPoint,
                                      float startSpeed)
{
    Slide& slide = _slides[slot];
    slide.active = true;
    slide.target = target;
    slide.start = startPoint;
    slide.end = endPoint;
    slide.direction = target->AnchoredPosition().x > endPoint.x ? -1.f : 1.f;
    slide.total = std::abs(startPoint.x - endPoint.x);
    slide.speed = startSpeed;
    slide.velocity = 0.f;
}

void GamePartTournamentBanner::StepSlide(Slide& slide, float dt)
{
    if (!slide.active) return;
    engine::RectTransform* target = slide.target.Get();
    if (!target) {
        slide.active = false;
        return;
    }
    const float x = target->AnchoredPosition().x;
    // Progress comes from the banner's real position rather than elapsed time, so a slide can
    // begin partway. A zero-length slide counts as finished, which also avoids dividing by zero.
    const float p = slide.total > 0.f ? std::abs(x - slide.start.x) / slide.total : 1.f;
    if (p >= 1.f) {
        target->SetAnchoredPosition(slide.end);
        slide.active = false;
        return;
    }
    // The speed eases towards the curve's value times _maxSpeed; slide.velocity is SmoothDamp's
    // own state and has to persist between frames.
    slide.speed = engine::SmoothDamp(slide.speed, SpeedAt(p) * _maxSpeed, slide.velocity, _smoothTime, dt);
    const float nx = x + slide.speed * slide.total * slide.direction;
    // A step that would reach or pass the end lands exactly on it, so no overshoot is carried into
    // later positions.
    if (std::abs(nx - slide.start.x) >= slide.total) {
        target->SetAnchoredPosition(slide.end);
        slide.active = false;
    } else {
        target->SetAnchoredPosition({nx, target->AnchoredPosition().y});
    }
}

} // namespace Lobby::Screens
