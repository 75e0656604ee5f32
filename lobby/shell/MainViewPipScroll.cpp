/*
 * Ties the scroll position of the game list to its pips in both directions. While the position
 * changes, UpdateScrollVal moves the focus by dividing the range evenly; at the end of a drag,
 * DragEnd picks a pip by the slots from ComputeSlots and presses it. A press moves the focus and
 * queues a glide, which StepGlides advances on each frame until the view reaches the target and
 * the completion runs. Both the press and the position rule write _focusPip, so a change to one
 * must keep the other in step.
 */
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
    _button = GetComponent<engine::Image>();
    if (engine::Transform* parent = GetTransform()->Parent())
        _pipScrollParent = parent->GetGameObject()->GetComponentInParent<MainViewPipScroll>(true);
    GetTransform()->SetLocalScale(_sizeBase);
}

void PipButton::SetPipVisual(StartMinigameButton* gameButtonInstance, bool isChallenge, engine::ScrollRect* scrollRect)
{
    _minigameButton = gameButtonInstance;
    _scrollRect = scrollRect;
    if (engine::Image* image = _button.Get()) image->SetColor(isChallenge ? _colorChallenge : _colorArcade);
}

void PipButton::PipButtonPressed(bool isScroll, std::function<void()> pOnScrollComplete)
{
    MainViewPipScroll* column = _pipScrollParent.Get();
    if (!column) return;
    // The focus follows the position while the list is dragged, so the pip a drag ends on is
    // usually focused already; it still glides to its centre unless the view rests there.
    PipButton* focused = column->_focusPip.Get();
    engine::ScrollRect* scroll = column->_scrollRect.Get();
    // Without a scroll rect there is no position to correct, so the pip counts as centred.
    const bool centred = !scroll || std::abs(scroll->VerticalNormalizedPosition() - _centerPos) <= MainViewPipScroll::GlideTolerance;
    // Returning here drops the completion uncalled: asking for a pip that is in focus and at rest
    // brings no callback.
    if (focused == this && centred) return;
    if (focused && focused != this) focused->ResetFocus();
    column->GlideTo(this, isScroll ? _timeModScroll : _timeModButton, std::move(pOnScrollComplete));
    column->_focusPip = this;
    SetFocus();
}

void PipButton::SetFocus()
{
    GetTransform()->SetLocalScale(_sizeFocus);
    if (StartMinigameButton* button = _minigameButton.Get()) button->SetFocused(true);
}

void PipButton::ResetFocus()
{
    GetTransform()->SetLocalScale(_sizeBase);
    if (StartMinigameButton* button = _minigameButton.Get()) button->SetFocused(false);
}

void MainViewPipScroll::Awake()
{
    if (engine::ScrollRect* scroll = _scrollRect.Get())
        _scrollDragHandler = scroll->GetGameObject()->GetComponent<ScrollDragHandler>();
}

void MainViewPipScroll::OnEnable() { ResetScrollview(); }

void MainViewPipScroll::OnListUpdated(const std::vector<StartMinigameButton*>& pButtonList)
{
    Rebuild(pButtonList);
    if (_instantiatedPips.empty()) return;
    // Puts the position into the first slot, so DragEnd presses pip 0: with the default bounds, 1
    // >= 0.9.
    _scrollPos.y = _topScroll;
    DragEnd();
}

void MainViewPipScroll::CreatePipScroll()
{
    // A nested call is ignored while the outer one is still building.
    if (_pipScrollCreateActive) return;
    _pipScrollCreateActive = true;
    std::vector<StartMinigameButton*> found = engine::Object::FindObjectsOfType<StartMinigameButton>();
    std::stable_sort(found.begin(), found.end(), [](StartMinigameButton* a, StartMinigameButton* b) {
        return a->GetTransform()->GetSiblingIndex() < b->GetTransform()->GetSiblingIndex();
    });
    Rebuild(found);
    // _scrollPos is left alone here, unlike in OnListUpdated, so the pip chosen is the one whose
    // slot holds the last known position.
    DragEnd();
    _pipScrollCreateActive = false;
}

// Queued glides survive a rebuild; they go on towards the latest target and their completions
// still run.
void MainViewPipScroll::Rebuild(const std::vector<StartMinigameButton*>& buttons)
{
    for (const engine::Ref<PipButton>& pip : _instantiatedPips)
        if (PipButton* p = pip.Get()) engine::Object::Destroy(p->GetGameObject());
    _instantiatedPips.clear();
    _pipValRange.clear();
    _activeGameButtonList.clear();
    // With no pip in focus, the next press cannot be taken for a repeat and does start a glide.
    // Index 0 makes ApplyFocusRule do nothing at the top, so it is that press which focuses the
    // first pip.
    _focusPip = nullptr;
    _previousPipIndex = 0;
    const PipButton* templ = _pipButton.Get();
    for (StartMinigameButton* button : buttons) {
        if (!button) continue;
        _activeGameButtonList.emplace_back(button);
        if (!templ) continue;
        PipButton* pip = engine::Object::Instantiate(templ, GetTransform(), false);
        if (!pip) continue;
        pip->GetGameObject()->SetActive(true);
        // Set directly, replacing whatever column Awake found among the parents.
        pip->_pipScrollParent = this;
        pip->SetPipVisual(button, button->_isChallenge, _scrollRect.Get());
        _instantiatedPips.emplace_back(pip);
    }
    ComputeSlots();
}

// The end pips get narrow slots of _pipOffset and rest at the very ends; the middle pips share
// what remains and rest at their slots' centres. With four pips and the defaults, _pipVal is (1 -
// 0.2) / 2 = 0.4 and the slots are 1 to 0.9, 0.9 to 0.5, 0.5 to 0.1 and 0.1 to 0, with centres 1,
// 0.7, 0.3 and 0. The width formula relies on _bottomScroll being 0.
void MainViewPipScroll::ComputeSlots()
{
    const std::size_t n = _instantiatedPips.size();
    _pipValRange.assign(n, glm::vec2(0.f));
    if (n == 0) return;
    // Only the middle pips use it; with two or fewer there are none.
    _pipVal = n > 2 ? (_topScroll - 2.f * _pipOffset) / static_cast<float>(n - 2) : 0.f;
    const float firstLower = _topScroll - _pipOffset;
    _pipValRange[0] = {_topScroll, firstLower};
    if (PipButton* first = _instantiatedPips[0].Get()) first->SetCenterPos(_topScroll);
    if (n >= 2) {
        _pipValRange[n - 1] = {_bottomScroll + _pipOffset, _bottomScroll};
        if (PipButton* last = _instantiatedPips[n - 1].Get()) last->SetCenterPos(_bottomScroll);
    }
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const float upper = _pipValRange[i - 1].y;
        const float lower = firstLower - _pipVal * static_cast<float>(i);
        _pipValRange[i] = {upper, lower};
        if (PipButton* pip = _instantiatedPips[i].Get()) pip->SetCenterPos(lower + _pipVal / 2.f);
    }
}

void MainViewPipScroll::ScrollToButton(StartMinigameButton* pButton, std::function<void()> onComplete)
{
    for (const engine::Ref<PipButton>& pip : _instantiatedPips) {
        PipButton* p = pip.Get();
        if (p && p->minigameButton() == pButton) {
            p->PipButtonPressed(true, std::move(onComplete));
            return;
        }
    }
}

void MainViewPipScroll::UpdateScrollVal(glm::vec2 pScrollPos)
{
    _scrollPos = pScrollPos;
    ApplyFocusRule(pScrollPos.y);
}

// This even division differs from the slots of DragEnd. With four pips at 0.85, (1 - 0.85) * 3 =
// 0.45 rounds to pip 0, yet a drag ending there falls into the slot from 0.9 to 0.5 and glides to
// pip 1.
void MainViewPipScroll::ApplyFocusRule(float y)
{
    const int n = static_cast<int>(_instantiatedPips.size());
    if (n == 0) return;
    // Rounded half to even; an elastic overscroll beyond the ends keeps the end pip.
    const int k = std::clamp(static_cast<int>(std::nearbyint((1.f - y) * static_cast<float>(n - 1))), 0, n - 1);
    if (k == _previousPipIndex) return;
    _previousPipIndex = k;
    for (int i = 0; i < n; ++i) {
        PipButton* pip = _instantiatedPips[static_cast<std::size_t>(i)].Get();
        if (!pip) continue;
        if (i == k) {
            pip->SetFocus();
            _focusPip = pip;
        } else {
            pip->ResetFocus();
        }
    }
}

// A slot includes its lower bound and excludes its upper one, and positions beyond either end go
// to the end pip. A single pip is chosen at any position. With two pips there are no middle slots,
// so between 0.1 and 0.9 nothing is chosen and the list stays where it is.
void MainViewPipScroll::DragEnd()
{
    const std::size_t n = _instantiatedPips.size();
    if (n == 0) return;
    const float y = _scrollPos.y;
    PipButton* chosen = nullptr;
    if (y >= _pipValRange[0].y) {
        chosen = _instantiatedPips[0].Get();
    } else if (y < _pipValRange[n - 1].x && n >= 2) {
        chosen = _instantiatedPips[n - 1].Get();
    } else if (n == 1 && y < _pipValRange[0].x) {
        chosen = _instantiatedPips[0].Get();
    } else {
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (_pipValRange[i].y <= y && y < _pipValRange[i].x) {
                chosen = _instantiatedPips[i].Get();
                break;
            }
    }
    if (chosen) chosen->PipButtonPressed(true);
}

void MainViewPipScroll::ResetScrollview()
{
    if (engine::ScrollRect* scroll = _scrollRect.Get()) scroll->SetVerticalNormalizedPosition(_topScroll);
    // The focus follows the position the view was put at, not the (0, 0) it reports before its
    // first change.
    _scrollPos = {0.f, _topScroll};
    ApplyFocusRule(_topScroll);
}

void MainViewPipScroll::GlideTo(PipButton* pip, float rate, std::function<void()> onComplete)
{
    // The target is shared, so a new glide also redirects those already running; each keeps its
    // own rate and completion.
    _targetScrollPos = pip->CenterPos();
    _glides.push_back({rate, std::move(onComplete)});
    if (!_glideStream.IsEmpty()) return;
    // On the frame stream rather than a routine, so that a glide asked for while the part is
    // parked still arrives.
    const engine::Ref<MainViewPipScroll> self(this);
    _glideStream = rx::EveryUpdate().Subscribe([self](std::int64_t) {
        if (MainViewPipScroll* column = self.Get()) column->StepGlides();
    });
}

void MainViewPipScroll::StepGlides()
{
    engine::ScrollRect* scroll = _scrollRect.Get();
    // Each glide moves the view by its own rate towards the latest target, as glides started
    // one after the other do; each ends, and runs its completion, once the view is there.
    for (std::size_t i = 0; i < _glides.size();) {
        if (scroll) {
            const float current = scroll->VerticalNormalizedPosition();
            if (std::abs(current - _targetScrollPos) > GlideTolerance) {
                // Each step covers a fraction of the remaining distance, so the glide slows as it
                // nears the target. At 0.02 s a frame, rate 5 gives 0.1: a distance of 1 shrinks
                // to 0.9, then 0.81, and falls below the tolerance after 44 steps. The cap at 1
                // prevents overshooting on a long frame.
                const float t = std::min(1.f, engine::Time::DeltaTime() * _glides[i].rate);
                scroll->SetVerticalNormalizedPosition(current + (_targetScrollPos - current) * t);
                // A list whose content fits its view cannot move: the glide has arrived as far as
                // it ever will.
                if (t <= 0.f || scroll->VerticalNormalizedPosition() != current) {
                    ++i;
                    continue;
                }
            }
            scroll->SetVerticalNormalizedPosition(_targetScrollPos);
        }
        // The completion is moved out and its entry erased before the call, because it may queue
        // another glide and so reallocate _glides. The index stays, as the next entry has moved
        // into its place.
        std::function<void()> done = std::move(_glides[i].onComplete);
        _glides.erase(_glides.begin() + static_cast<std::ptrdiff_t>(i));
        if (done) done();
        // The completion may have destroyed the scroll rect, so it is fetched again.
        scroll = _scrollRect.Get();
    }
    if (_glides.empty() && !_glideStream.IsEmpty()) _glideStream.Dispose();
}

// Completions still waiting are discarded without being run.
void MainViewPipScroll::OnDestroy()
{
    if (!_glideStream.IsEmpty()) _glideStream.Dispose();
    _glides.clear();
}

} // namespace Lobby::Shell
