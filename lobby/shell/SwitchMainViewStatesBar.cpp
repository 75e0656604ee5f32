/*
 * Connects the lobby's buttons and bars to its parts. A click on a tab or state button goes
 * through the bar's SetState to the parts switcher, and the bar's animator is updated when the
 * main view's CurrentPart emits, so the tab look follows the current part rather than the click.
 * The sticky bar listens to the switcher's movement records instead and moves or holds itself by
 * them. Services are looked up in DependencyInitialize, and an action whose service is missing
 * does nothing. Subscriptions end with the lifetime they are added to, while button listeners are
 * removed by Dispose.
 */
#include "lobby/shell/SwitchMainViewStatesBar.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"

#include <algorithm>

namespace Lobby::Shell {

void SwitchMainViewStatesBar::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    _mainUiView = container->GetService<MainUIView>();
    _partsSwitcher = container->GetService<MainUIViewPartsSwitcher>();
    if (!_mainUiView) return;
    engine::Ref<SwitchMainViewStatesBar> self(this);
    // Subscribed before SetInitialPart, so the bar is already listening when the opening part is
    // set. A null part is skipped, which leaves the animator's own value in place for the read
    // below.
    _mainUiView->CurrentPart()
        .Subscribe([self](MainUIViewPart* part) {
            if (SwitchMainViewStatesBar* bar = self.Get(); bar && part) bar->SetActive(part->PartType());
        })
        .AddTo(*lifetime);

    engine::Animator* animator = _animator.Get();
    // Without a scene parameter the lobby opens on the number the animator holds, or on part 0
    // when there is no animator. The parameter overrides both and is written to the animator at
    // once.
    auto part = static_cast<PartTypes>(animator ? animator->GetInteger(ActiveParameter) : 0);
    std::string_view openType = StartOpenType;
    if (const auto* params = container->GetService<DIParams>()) {
        part = params->InitialPart;
        SetActive(part);
        openType = FromMinigameOpenType;
    }
    _mainUiView->SetInitialPart(part, openType);
}

void SwitchMainViewStatesBar::SetActive(PartTypes part)
{
    static const int activeId = engine::Animator::StringToHash(ActiveParameter);
    if (engine::Animator* animator = _animator.Get()) animator->SetInteger(activeId, static_cast<int>(part));
}

void SwitchMainViewStatesBar::SetState(PartTypes partType, std::string_view openType)
{
    // The animator is left to the CurrentPart subscription, so a request that changes nothing
    // leaves the tab look as it is.
    if (_partsSwitcher) _partsSwitcher->SetActivePart(partType, openType);
}

void StatesBarTabButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (!container) return;
    _bar = container->GetService<SwitchMainViewStatesBar>();
    if (engine::Button* button = _button.Get()) {
        button->OnClick().AddListener(this, &StatesBarTabButton::OnClick);
        // Kept apart from _button so that Dispose removes the listener from the very button that
        // got it, even if _button points elsewhere by then.
        _listenedButton = button;
    }
}

void StatesBarTabButton::Dispose()
{
    if (engine::Button* button = _listenedButton.Get()) button->OnClick().RemoveListener(this, &StatesBarTabButton::OnClick);
    _listenedButton = nullptr;
}

void StatesBarTabButton::OnClick()
{
    if (_bar) _bar->SetState(_partIndex);
}

void SetMainViewUIStateBehaviour::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                       rx::CompositeDisposable*)
{
    if (!container) return;
    _switchMainViewStatesBar = container->GetService<SwitchMainViewStatesBar>();
    _soundManager = container->GetService<Audio::SoundManager>();
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    if (engine::Button* button = _button.Get()) {
        button->OnClick().AddListener(this, &SetMainViewUIStateBehaviour::OnButtonClick);
        _listenedButton = button;
    }
}

void SetMainViewUIStateBehaviour::Dispose()
{
    if (engine::Button* button = _listenedButton.Get())
        button->OnClick().RemoveListener(this, &SetMainViewUIStateBehaviour::OnButtonClick);
    _listenedButton = nullptr;
}

void SetMainViewUIStateBehaviour::OnButtonClick()
{
    if (_switchMainViewStatesBar) _switchMainViewStatesBar->SetState(_partType, _partOpenType);
    if (_soundManager) _soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
    // An empty event name turns analytics off for this button; the switch and the sound still
    // happen.
    if (!_analyticsEventName.empty() && _analyticsAdapter) _analyticsAdapter->GetEvent(_analyticsEventName).Send();
}

bool StickyBar::IsValid(PartTypes part) const
{
    // An empty list makes every part invalid, and such a bar ignores all movement records.
    return std::find(_validParts.begin(), _validParts.end(), part) != _validParts.end();
}

void StickyBar::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    _selfRectTransform = RectTransform();
    _mainUiViewPartsSwitcher = container->GetService<MainUIViewPartsSwitcher>();
    if (!_mainUiViewPartsSwitcher) return;
    engine::Ref<StickyBar> self(this);
    _mainUiViewPartsSwitcher->OnPartMovement()
        .Subscribe([self](const MainUIViewPartsSwitcher::MoveData& record) {
            StickyBar* bar = self.Get();
            if (!bar || !bar->IsValid(record.Part)) return;
            // With parts A and B listed, a move from A to B leaves the bar still, while a move
            // from A to an unlisted C makes it travel with A's record.
            const bool both = bar->IsValid(record.FromPart) && bar->IsValid(record.ToPart);
            engine::RectTransform* rect = bar->_selfRectTransform.Get();
            engine::GameObject* root = bar->_controlRoot.Get();
            using MoveState = MainUIViewPartsSwitcher::MoveState;
            if (record.State == MoveState::Complete) {
                // Hiding waits for the end of the move, so a bar leaving with its part stays
                // visible for the whole slide.
                const bool shown = bar->IsValid(record.ToPart);
                if (root) root->SetActive(shown);
                // Only the arriving part's record may place the bar; the record of the part being
                // left would put it at that part's end position.
                if (shown && record.ToPart == record.Part && rect) rect->SetAnchoredPosition3D(record.ToPos);
            } else if (record.State == MoveState::Begin) {
                if (root) root->SetActive(true);
            }
            // Follows the part's own path: from x -400 to 0 at 0.25 gives -300. The clamp keeps a
            // percentage outside 0 to 1 from carrying the bar past either end.
            if (!both && rect)
                rect->SetAnchoredPosition3D(glm::mix(record.FromPos, record.ToPos, std::clamp(record.PosPercent, 0.f, 1.f)));
        })
        .AddTo(*lifetime);
}

void ShowPopupButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    // With a null container uiManager stays unset, and both click handlers then do nothing.
    if (container) uiManager = container->GetService<UIManager>();
}

void ShowPopupButton::OnShowOverlayClick()
{
    if (uiManager) uiManager->ShowPopupOverlay(popupTypeName, {}, false);
}

void ShowPopupButton::OnShowInsteadClick()
{
    if (uiManager) uiManager->ShowPopupInstead(popupTypeName, {}, false, false);
}

} // namespace Lobby::Shell
