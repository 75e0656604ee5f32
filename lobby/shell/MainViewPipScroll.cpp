#include "lobby/shell/MainViewPipScroll.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rx/FrameScheduler.h"
#include "engine/ui/ScrollRect.h"
#include "frame/ScrollList.h"
#include "lobby/shell/StartMinigameButton.h"

#include <algorithm>
#include <cmath>

namespace Lobby::Shell {

void PipButton::Awake()
{
    data.button = GetComponent<engine::Image>();
    if (engine::Transform* parent = GetTransform()->Parent())
        data.pipScrollParent = parent->GetGameObject()->GetComponentInParent<MainViewPipScroll>(true);
    GetTransform()->SetLocalScale(data.sizeBase);
}

void PipButton::SetPipVisual(StartMinigameButton* gameButtonInstance, bool isChallenge, engine::ScrollRect* scrollRect)
{
    data.minigameButton = gameButtonInstance;
    run_.scrollRect = scrollRect;
    if (engine::Image* image = data.button.Get()) image->SetColor(isChallenge ? data.colorChallenge : data.colorArcade);
}

void PipButton::PipButtonPressed(bool isScroll, std::function<void()> pOnScrollComplete)
{
    MainViewPipScroll* column = data.pipScrollParent.Get();
    if (!column) return;
    // The focus follows the position while the list is dragged, so the pip a drag ends on is
    // usually focused already; it still glides to its centre unless the view rests there.
    PipButton* focused = column->run_.focusPip.Get();
    engine::ScrollRect* scroll = column->data.scrollRect.Get();
    const bool centred =
        !scroll || std::abs(scroll->VerticalNormalizedPosition() - data.centerPos) <= MainViewPipScroll::GlideTolerance;
    if (focused == this && centred) return;
    if (focused && focused != this) focused->ResetFocus();
    column->GlideTo(this, isScroll ? data.timeModScroll : data.timeModButton, std::move(pOnScrollComplete));
    column->run_.focusPip = this;
    SetFocus();
}

void PipButton::SetFocus()
{
    GetTransform()->SetLocalScale(data.sizeFocus);
    if (StartMinigameButton* button = data.minigameButton.Get()) button->SetFocused(true);
}

void PipButton::ResetFocus()
{
    GetTransform()->SetLocalScale(data.sizeBase);
    if (StartMinigameButton* button = data.minigameButton.Get()) button->SetFocused(false);
}

void MainViewPipScroll::Awake()
{
    if (engine::ScrollRect* scroll = data.scrollRect.Get())
        run_.scrollDragHandler = scroll->GetGameObject()->GetComponent<ScrollDragHandler>();
}

void MainViewPipScroll::OnEnable() { ResetScrollview(); }

void MainViewPipScroll::OnListUpdated(const std::vector<StartMinigameButton*>& pButtonList)
{
    Rebuild(pButtonList);
    if (run_.instantiatedPips.empty()) return;
    run_.scrollPos.y = data.topScroll;
    DragEnd();
}

void MainViewPipScroll::CreatePipScroll()
{
    if (run_.pipScrollCreateActive) return;
    run_.pipScrollCreateActive = true;
    std::vector<StartMinigameButton*> found = engine::Object::FindObjectsOfType<StartMinigameButton>();
    std::stable_sort(found.begin(), found.end(), [](StartMinigameButton* a, StartMinigameButton* b) {
        return a->GetTransform()->GetSiblingIndex() < b->GetTransform()->GetSiblingIndex();
    });
    Rebuild(found);
    DragEnd();
    run_.pipScrollCreateActive = false;
}

void MainViewPipScroll::Rebuild(const std::vector<StartMinigameButton*>& buttons)
{
    for (const engine::Ref<PipButton>& pip : run_.instantiatedPips)
        if (PipButton* p = pip.Get()) engine::Object::Destroy(p->GetGameObject());
    run_.instantiatedPips.clear();
    run_.pipValRange.clear();
    run_.activeGameButtonList.clear();
    run_.focusPip = nullptr;
    run_.previousPipIndex = 0;
    const PipButton* templ = data.pipButton.Get();
    for (StartMinigameButton* button : buttons) {
        if (!button) continue;
        run_.activeGameButtonList.emplace_back(button);
        if (!templ) continue;
        PipButton* pip = engine::Object::Instantiate(templ, GetTransform(), false);
        if (!pip) continue;
        pip->GetGameObject()->SetActive(true);
        pip->data.pipScrollParent = this;
        pip->SetPipVisual(button, button->data.isChallenge, data.scrollRect.Get());
        run_.instantiatedPips.emplace_back(pip);
    }
    ComputeSlots();
}

void MainViewPipScroll::ComputeSlots()
{
    const std::size_t n = run_.instantiatedPips.size();
    run_.pipValRange.assign(n, glm::vec2(0.f));
    if (n == 0) return;
    // Only the middle pips use it; with two or fewer there are none.
    run_.pipVal = n > 2 ? (data.topScroll - 2.f * data.pipOffset) / static_cast<float>(n - 2) : 0.f;
    const float firstLower = data.topScroll - data.pipOffset;
    run_.pipValRange[0] = {data.topScroll, firstLower};
    if (PipButton* first = run_.instantiatedPips[0].Get()) first->SetCenterPos(data.topScroll);
    if (n >= 2) {
        run_.pipValRange[n - 1] = {data.bottomScroll + data.pipOffset, data.bottomScroll};
        if (PipButton* last = run_.instantiatedPips[n - 1].Get()) last->SetCenterPos(data.bottomScroll);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float upper = run_.pipValRange[i - 1].y;
        const float lower = firstLower - run_.pipVal * static_cast<float>(i);
        run_.pipValRange[i] = {upper, lower};
        if (PipButton* pip = run_.instantiatedPips[i].Get()) pip->SetCenterPos(lower + run_.pipVal / 2.f);
    }
}

void MainViewPipScroll::ScrollToButton(StartMinigameButton* pButton, std::function<void()> onComplete)
{
    for (const engine::Ref<PipButton>& pip : run_.instantiatedPips) {
        PipButton* p = pip.Get();
        if (p && p->minigameButton() == pButton) {
            p->PipButtonPressed(true, std::move(onComplete));
            return;
        }
    }
}

void MainViewPipScroll::UpdateScrollVal(glm::vec2 pScrollPos)
{
    run_.scrollPos = pScrollPos;
    ApplyFocusRule(pScrollPos.y);
}

void MainViewPipScroll::ApplyFocusRule(float y)
{
    const int n = static_cast<int>(run_.instantiatedPips.size());
    if (n == 0) return;
    // Rounded half to even; an elastic overscroll beyond the ends keeps the end pip.
    const int k = std::clamp(static_cast<int>(std::nearbyint((1.f - y) * static_cast<float>(n - 1))), 0, n - 1);
    if (k == run_.previousPipIndex) return;
    run_.previousPipIndex = k;
    for (int i = 0; i < n; ++i) {
        PipButton* pip = run_.instantiatedPips[static_cast<std::size_t>(i)].Get();
        if (!pip) continue;
        if (i == k) {
            pip->SetFocus();
            run_.focusPip = pip;
        } else {
            pip->ResetFocus();
        }
    }
}

void MainViewPipScroll::DragEnd()
{
    const std::size_t n = run_.instantiatedPips.size();
    if (n == 0) return;
    const float y = run_.scrollPos.y;
    PipButton* chosen = nullptr;
    if (y >= run_.pipValRange[0].y) {
        chosen = run_.instantiatedPips[0].Get();
    } else if (y < run_.pipValRange[n - 1].x && n >= 2) {
        chosen = run_.instantiatedPips[n - 1].Get();
    } else if (n == 1 && y < run_.pipValRange[0].x) {
        chosen = run_.instantiatedPips[0].Get();
    } else {
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (run_.pipValRange[i].y <= y && y < run_.pipValRange[i].x) {
                chosen = run_.instantiatedPips[i].Get();
                break;
            }
    }
    if (chosen) chosen->PipButtonPressed(true);
}

void MainViewPipScroll::ResetScrollview()
{
    if (engine::ScrollRect* scroll = data.scrollRect.Get()) scroll->SetVerticalNormalizedPosition(data.topScroll);
    // The focus follows the position the view was put at, not the (0, 0) it reports before its
    // first change.
    run_.scrollPos = {0.f, data.topScroll};
    ApplyFocusRule(data.topScroll);
}

void MainViewPipScroll::GlideTo(PipButton* pip, float rate, std::function<void()> onComplete)
{
    run_.targetScrollPos = pip->CenterPos();
    run_.glides.push_back({rate, std::move(onComplete)});
    if (!run_.glideStream.IsEmpty()) return;
    // On the frame stream rather than a routine, so that a glide asked for while the part is
    // parked still arrives.
    const engine::Ref<MainViewPipScroll> self(this);
    run_.glideStream = rx::EveryUpdate().Subscribe([self](std::int64_t) {
        if (MainViewPipScroll* column = self.Get()) column->StepGlides();
    });
}

void MainViewPipScroll::StepGlides()
{
    engine::ScrollRect* scroll = data.scrollRect.Get();
    // Each glide moves the view by its own rate towards the latest target, as glides started
    // one after the other do; each ends, and runs its completion, once the view is there.
    for (std::size_t i = 0; i < run_.glides.size();) {
        if (scroll) {
            const float current = scroll->VerticalNormalizedPosition();
            if (std::abs(current - run_.targetScrollPos) > GlideTolerance) {
                const float t = std::min(1.f, engine::Time::DeltaTime() * run_.glides[i].rate);
                scroll->SetVerticalNormalizedPosition(current + (run_.targetScrollPos - current) * t);
                // A list whose content fits its view cannot move: the glide has arrived as far as
                // it ever will.
                if (t <= 0.f || scroll->VerticalNormalizedPosition() != current) {
                    ++i;
                    continue;
                }
            }
            scroll->SetVerticalNormalizedPosition(run_.targetScrollPos);
        }
        std::function<void()> done = std::move(run_.glides[i].onComplete);
        run_.glides.erase(run_.glides.begin() + static_cast<std::ptrdiff_t>(i));
        if (done) done();
        scroll = data.scrollRect.Get();
    }
    if (run_.glides.empty() && !run_.glideStream.IsEmpty()) run_.glideStream.Dispose();
}

void MainViewPipScroll::OnDestroy()
{
    if (!run_.glideStream.IsEmpty()) run_.glideStream.Dispose();
    run_.glides.clear();
}

} // namespace Lobby::Shell
