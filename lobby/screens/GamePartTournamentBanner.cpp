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
    if (index < 0 || index >= static_cast<int>(data.banners.size())) return nullptr;
    return data.banners[static_cast<std::size_t>(index)].Get();
}

float GamePartTournamentBanner::Width() const
{
    const engine::RectTransform* canvas = run_.canvasRectTransform.Get();
    return canvas ? canvas->GetRect().width : 0.f;
}

float GamePartTournamentBanner::PointerX(const engine::PointerEventData& eventData) const
{
    if (run_.canvasRoot && run_.canvasRectTransform)
        return run_.canvasRoot->ScreenPointToLocalPointInRectangle(eventData.position, run_.canvasRectTransform.Get())
            .x;
    return eventData.position.x;
}

float GamePartTournamentBanner::SpeedAt(float progress) const
{
    if (data.speedByDistance.empty()) return 1.f;
    if (progress <= data.speedByDistance.front().x) return data.speedByDistance.front().y;
    for (std::size_t i = 1; i < data.speedByDistance.size(); ++i) {
        const glm::vec2 a = data.speedByDistance[i - 1], b = data.speedByDistance[i];
        if (progress <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (progress - a.x) / (b.x - a.x) : b.y;
    }
    return data.speedByDistance.back().y;
}

void GamePartTournamentBanner::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    run_.canvasRoot = container ? container->GetService<CanvasRoot>() : nullptr;
    run_.canvasRectTransform = run_.canvasRoot ? run_.canvasRoot->GetRectTransform() : nullptr;
    for (int i = 0; i < static_cast<int>(data.banners.size()); ++i) SetActive(Banner(i), i == run_.currentIndex);
    if (engine::RectTransform* shown = Banner(run_.currentIndex))
        run_.startCurrentPosition = shown->AnchoredPosition().x;
    UpdateIndicator();
}

void GamePartTournamentBanner::Dispose()
{
    run_.slides[0].active = false;
    run_.slides[1].active = false;
}

void GamePartTournamentBanner::CalculateNextItem(float delta)
{
    const int n = static_cast<int>(data.banners.size());
    if (n == 0) return;
    int next;
    if (delta > 0.f) {
        run_.isDeltaPositive = true;
        next = run_.currentIndex + 1 >= n ? 0 : run_.currentIndex + 1;
    } else {
        run_.isDeltaPositive = false;
        next = run_.currentIndex - 1 < 0 ? n - 1 : run_.currentIndex - 1;
    }
    if (next != run_.nextIndex) {
        // With one banner the neighbour is the banner shown, which stays on.
        if (run_.nextIndex != run_.currentIndex) SetActive(Banner(run_.nextIndex), false);
        run_.nextIndex = next;
        SetActive(Banner(next), true);
    }
    const float w = Width();
    run_.startNextPosition = delta > 0.f ? run_.startCurrentPosition - w : run_.startCurrentPosition + w;
}

void GamePartTournamentBanner::UpdateIndicator()
{
    for (int i = 0; i < static_cast<int>(data.indicators.size()); ++i)
        if (engine::Image* dot = data.indicators[static_cast<std::size_t>(i)].Get())
            dot->SetColor(i == run_.currentIndex ? data.activeIndicatorColor : data.inactiveIndicatorColor);
}

void GamePartTournamentBanner::Update()
{
    const float dt = engine::Time::DeltaTime();
    for (Slide& slide : run_.slides) StepSlide(slide, dt);
    if (run_.isDragging || data.banners.size() < 2) return;
    if (run_.currentDisplayTime > 0.f) {
        run_.currentDisplayTime -= dt;
        return;
    }
    run_.currentDisplayTime = data.displayDuration;
    CalculateNextItem(-1.f);
    const float s = run_.startCurrentPosition, w = Width();
    engine::RectTransform* shown = Banner(run_.currentIndex);
    engine::RectTransform* next = Banner(run_.nextIndex);
    if (shown) MoveTo(0, shown, {s, shown->AnchoredPosition().y}, {s - w, shown->AnchoredPosition().y}, 0.f);
    if (next) {
        next->SetAnchoredPosition({s + w, next->AnchoredPosition().y});
        MoveTo(1, next, {s + w, next->AnchoredPosition().y}, {s, next->AnchoredPosition().y}, 0.f);
    }
    run_.currentIndex = run_.nextIndex;
    UpdateIndicator();
    run_.nextIndex = -1;
}

void GamePartTournamentBanner::OnPointerDown(engine::PointerEventData&)
{
    run_.canProcessClick = true;
}

void GamePartTournamentBanner::OnBeginDrag(engine::PointerEventData& eventData)
{
    run_.canProcessClick = false;
    run_.isDragging = true;
    run_.currentDisplayTime = data.displayDuration;
    run_.startDragPosition = PointerX(eventData);
    run_.lastPointerX = run_.startDragPosition;
    run_.lastMoveX = 0.f;
    const engine::RectTransform* shown = Banner(run_.currentIndex);
    run_.currentStartDelta = shown ? shown->AnchoredPosition().x - run_.startCurrentPosition : 0.f;
    StopAllRoutines();
    run_.lastStartDragTime = engine::Time::RealtimeSinceStartup();
}

void GamePartTournamentBanner::OnDrag(engine::PointerEventData& eventData)
{
    engine::RectTransform* shown = Banner(run_.currentIndex);
    if (!shown || !run_.isDragging) return;
    const float x = PointerX(eventData);
    run_.lastMoveX = x - run_.lastPointerX;
    run_.lastPointerX = x;
    const float d = x - run_.startDragPosition;
    CalculateNextItem(shown->AnchoredPosition().x - run_.startCurrentPosition);
    shown->SetAnchoredPosition({run_.startCurrentPosition + run_.currentStartDelta + d, shown->AnchoredPosition().y});
    if (engine::RectTransform* next = Banner(run_.nextIndex); next && next != shown)
        next->SetAnchoredPosition({run_.startNextPosition + run_.currentStartDelta + d, next->AnchoredPosition().y});
    CalculateNextItem(d);
}

void GamePartTournamentBanner::OnEndDrag(engine::PointerEventData&)
{
    if (!run_.isDragging) return;
    engine::RectTransform* shown = Banner(run_.currentIndex);
    engine::RectTransform* next = Banner(run_.nextIndex);
    const float s = run_.startCurrentPosition, w = Width();
    if (shown) {
        const float x = shown->AnchoredPosition().x;
        const bool movedRight = x > s;
        const float a = std::abs(x - s);
        const float r = std::abs((movedRight ? s + w : s - w) - x);
        const double lasted = engine::Time::RealtimeSinceStartup() - run_.lastStartDragTime;
        const bool flick =
            lasted <= data.deltaTimeToFastSwipe && a + r > 0.f && a / (a + r) > data.deltaDistanceToFastSwipe;
        const float speed = w > 0.f ? std::abs(run_.lastMoveX) / w : 0.f;
        const float y = shown->AnchoredPosition().y;
        if (a < r && !flick) {
            MoveTo(0, shown, {movedRight ? s + w : s - w, y}, {s, y}, 0.f);
            if (next && next != shown)
                MoveTo(1, next, {s, next->AnchoredPosition().y}, {run_.startNextPosition, next->AnchoredPosition().y},
                       0.f);
        } else {
            MoveTo(0, shown, {s, y}, {movedRight ? s + w : s - w, y}, speed);
            if (next && next != shown)
                MoveTo(1, next, {run_.startNextPosition, next->AnchoredPosition().y}, {s, next->AnchoredPosition().y},
                       speed);
            if (run_.nextIndex >= 0) run_.currentIndex = run_.nextIndex;
            UpdateIndicator();
        }
    }
    run_.nextIndex = -1;
    run_.isDragging = false;
}

void GamePartTournamentBanner::OnPointerClick(engine::PointerEventData& eventData)
{
    if (!run_.canProcessClick || eventData.button != engine::InputButton::Left) return;
    if (engine::RectTransform* shown = Banner(run_.currentIndex))
        if (auto* bar = shown->GetGameObject()->GetComponent<ChallengeInfoBar>()) bar->ProcessClick();
}

void GamePartTournamentBanner::MoveTo(int slot, engine::RectTransform* target, glm::vec2 startPoint, glm::vec2 endPoint,
                                      float startSpeed)
{
    Slide& slide = run_.slides[slot];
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
    const float p = slide.total > 0.f ? std::abs(x - slide.start.x) / slide.total : 1.f;
    if (p >= 1.f) {
        target->SetAnchoredPosition(slide.end);
        slide.active = false;
        return;
    }
    slide.speed = engine::SmoothDamp(slide.speed, SpeedAt(p) * data.maxSpeed, slide.velocity, data.smoothTime, dt);
    const float nx = x + slide.speed * slide.total * slide.direction;
    if (std::abs(nx - slide.start.x) >= slide.total) {
        target->SetAnchoredPosition(slide.end);
        slide.active = false;
    } else {
        target->SetAnchoredPosition({nx, target->AnchoredPosition().y});
    }
}

} // namespace Lobby::Screens
