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
    run_.mainUiView = container->GetService<MainUIView>();
    run_.partsSwitcher = container->GetService<MainUIViewPartsSwitcher>();
    if (!run_.mainUiView) return;
    engine::Ref<SwitchMainViewStatesBar> self(this);
    run_.mainUiView->CurrentPart()
        .Subscribe([self](MainUIViewPart* part) {
            if (SwitchMainViewStatesBar* bar = self.Get(); bar && part) bar->SetActive(part->PartType());
        })
        .AddTo(*lifetime);

    engine::Animator* animator = data.animator.Get();
    auto part = static_cast<PartTypes>(animator ? animator->GetInteger(ActiveParameter) : 0);
    std::string_view openType = StartOpenType;
    if (const auto* params = container->GetService<DIParams>()) {
        part = params->InitialPart;
        SetActive(part);
        openType = FromMinigameOpenType;
    }
    run_.mainUiView->SetInitialPart(part, openType);
}

void SwitchMainViewStatesBar::SetActive(PartTypes part)
{
    static const int activeId = engine::Animator::StringToHash(ActiveParameter);
    if (engine::Animator* animator = data.animator.Get()) animator->SetInteger(activeId, static_cast<int>(part));
}

void SwitchMainViewStatesBar::SetState(PartTypes partType, std::string_view openType)
{
    if (run_.partsSwitcher) run_.partsSwitcher->SetActivePart(partType, openType);
}

void StatesBarTabButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (!container) return;
    run_.bar = container->GetService<SwitchMainViewStatesBar>();
    if (engine::Button* button = data.button.Get()) {
        button->OnClick().AddListener(this, &StatesBarTabButton::OnClick);
        run_.listenedButton = button;
    }
}

void StatesBarTabButton::Dispose()
{
    if (engine::Button* button = run_.listenedButton.Get())
        button->OnClick().RemoveListener(this, &StatesBarTabButton::OnClick);
    run_.listenedButton = nullptr;
}

void StatesBarTabButton::OnClick()
{
    if (run_.bar) run_.bar->SetState(data.partIndex);
}

void SetMainViewUIStateBehaviour::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                       rx::CompositeDisposable*)
{
    if (!container) return;
    run_.switchMainViewStatesBar = container->GetService<SwitchMainViewStatesBar>();
    run_.soundManager = container->GetService<Audio::SoundManager>();
    run_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    if (engine::Button* button = data.button.Get()) {
        button->OnClick().AddListener(this, &SetMainViewUIStateBehaviour::OnButtonClick);
        run_.listenedButton = button;
    }
}

void SetMainViewUIStateBehaviour::Dispose()
{
    if (engine::Button* button = run_.listenedButton.Get())
        button->OnClick().RemoveListener(this, &SetMainViewUIStateBehaviour::OnButtonClick);
    run_.listenedButton = nullptr;
}

void SetMainViewUIStateBehaviour::OnButtonClick()
{
    if (run_.switchMainViewStatesBar) run_.switchMainViewStatesBar->SetState(data.partType, data.partOpenType);
    if (run_.soundManager) run_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
    if (!data.analyticsEventName.empty() && run_.analyticsAdapter)
        run_.analyticsAdapter->GetEvent(data.analyticsEventName).Send();
}

bool StickyBar::IsValid(PartTypes part) const
{
    return std::find(data.validParts.begin(), data.validParts.end(), part) != data.validParts.end();
}

void StickyBar::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    run_.selfRectTransform = RectTransform();
    run_.mainUiViewPartsSwitcher = container->GetService<MainUIViewPartsSwitcher>();
    if (!run_.mainUiViewPartsSwitcher) return;
    engine::Ref<StickyBar> self(this);
    run_.mainUiViewPartsSwitcher->OnPartMovement()
        .Subscribe([self](const MainUIViewPartsSwitcher::MoveData& record) {
            StickyBar* bar = self.Get();
            if (!bar || !bar->IsValid(record.Part)) return;
            const bool both = bar->IsValid(record.FromPart) && bar->IsValid(record.ToPart);
            engine::RectTransform* rect = bar->run_.selfRectTransform.Get();
            engine::GameObject* root = bar->data.controlRoot.Get();
            using MoveState = MainUIViewPartsSwitcher::MoveState;
            if (record.State == MoveState::Complete) {
                const bool shown = bar->IsValid(record.ToPart);
                if (root) root->SetActive(shown);
                if (shown && record.ToPart == record.Part && rect) rect->SetAnchoredPosition3D(record.ToPos);
            } else if (record.State == MoveState::Begin) {
                if (root) root->SetActive(true);
            }
            if (!both && rect)
                rect->SetAnchoredPosition3D(glm::mix(record.FromPos, record.ToPos, std::clamp(record.PosPercent, 0.f, 1.f)));
        })
        .AddTo(*lifetime);
}

void ShowPopupButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    if (container) run_.uiManager = container->GetService<UIManager>();
}

void ShowPopupButton::OnShowOverlayClick()
{
    if (run_.uiManager) run_.uiManager->ShowPopupOverlay(data.popupTypeName, {}, false);
}

void ShowPopupButton::OnShowInsteadClick()
{
    if (run_.uiManager) run_.uiManager->ShowPopupInstead(data.popupTypeName, {}, false, false);
}

} // namespace Lobby::Shell
