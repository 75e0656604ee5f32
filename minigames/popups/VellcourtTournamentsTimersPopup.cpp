#include "minigames/popups/VellcourtTournamentsTimersPopup.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweens.h"
#include "lobby/screens/StoreScreens.h"
#include "minigames/framework/MinigameManager.h"
#include "minigames/popups/PopupWindows.h"
#include "services/CustomText.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <chrono>

namespace Minigames::Popups {

void VellcourtTournamentsTimersPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                           rx::CompositeDisposable* lifetime)
{
    run_.lifetime = MinigameCommons::ContainerHandle(container, lifetime);
}

void VellcourtTournamentsTimersPopup::DependancyStart()
{
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) animation->SetBeginStateImmediately();
    if (MBTweenAnimation* shake = data.shakeAnim.Get()) shake->SetBeginStateImmediately();
    GUIPopup::OnHided();
    auto* manager = dynamic_cast<Framework::MinigameManager*>(MinigameManager());
    if (manager && manager->Mode().Value() == Framework::MinigameMode::Challenge) StartCoroutine(TimeCorr());
}

engine::Routine VellcourtTournamentsTimersPopup::TimeCorr()
{
    co_await engine::WaitForNextFrame{};
    auto* manager = dynamic_cast<Framework::MinigameManager*>(MinigameManager());
    if (!manager || run_.lifetime.LifetimeEnded() || !manager->IsTimed()) co_return;
    // The run's clock ends a few seconds before the challenge does; the popup tells the challenge's.
    constexpr int challengeAfterRun = -Framework::MinigameManager::GameTimeEndDeltaSeconds;
    engine::Ref<VellcourtTournamentsTimersPopup> self(this);
    manager->GameTimeSecondsLeft()
        .Subscribe([self](int seconds) {
            VellcourtTournamentsTimersPopup* popup = self.Get();
            if (!popup) return;
            const auto* run = dynamic_cast<Framework::MinigameManager*>(popup->MinigameManager());
            if (run && run->MinigameState().Value() == Framework::MinigameStates::Results) return;
            popup->OnTimeChanged(std::max(0, seconds + challengeAfterRun));
        })
        .AddTo(run_.lifetime.Subscriptions());
    manager->MinigameState()
        .Subscribe([self](Framework::MinigameStates state) {
            if (VellcourtTournamentsTimersPopup* popup = self.Get(); popup && state == Framework::MinigameStates::Results)
                popup->Reset();
        })
        .AddTo(run_.lifetime.Subscriptions());
}

bool VellcourtTournamentsTimersPopup::IsShowAtBegin() const
{
    if (const MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get())
        return animation->IsInBeginState();
    return CurrentState() == PopupState::Hided;
}

void VellcourtTournamentsTimersPopup::OnTimeChanged(int secondsRemaining)
{
    if (secondsRemaining <= data.showTime && IsShowAtBegin()) GUIPopup::ShowPopup(0.f);
    if (MBTweenAnimation* shake = data.shakeAnim.Get();
        shake && secondsRemaining <= data.shakeTime && shake->IsInBeginState())
        shake->SetEndState(0.f);
    if (engine::Text* label = data.timeText.Get())
        label->SetText(TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(std::chrono::seconds(secondsRemaining))));
}

void VellcourtTournamentsTimersPopup::Reset()
{
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) animation->SetBeginStateImmediately();
    if (MBTweenAnimation* shake = data.shakeAnim.Get()) shake->SetBeginStateImmediately();
    // An immediate begin state fires no event, so the popup says by itself that it is hidden.
    GUIPopup::OnHided();
}

// ---- the scene's copy

VellcourtTournamentsTimersPopup* BuildTournamentsTimersPopup(engine::Transform* parent)
{
    using engine::UiFactory;
    // Over play, under the score and above the challenge clock: a small window that takes no presses.
    const glm::vec2 size{460.f, 150.f};
    engine::RectTransform* rect = UiFactory::CreateRect(parent, "TournamentsTimers", size);
    rect->SetAnchoredPosition({0.f, 620.f});
    engine::RectTransform* content = UiFactory::CreateRect(rect, "Content", size);
    MBTweenAnimation* fade = Lobby::Screens::RealTimeFade(rect->GetGameObject(), 0.2f, content->GetGameObject());
    auto* popup = rect->GetGameObject()->AddComponent<VellcourtTournamentsTimersPopup>();
    popup->popupData.showHideAnimation = fade;

    engine::RectTransform* shaken = UiFactory::CreateRect(content, "Shake", size);
    Windows::BuildPanel(shaken, "Window", size, {0.f, 0.f});
    Windows::Label(shaken, "Caption", TextProvider::Translate("RunPopup_TournamentEnds"), "Body", 32, {420.f, 44.f},
                   {0.f, 38.f});
    popup->data.timeText = Windows::Label(shaken, "Time", "", "Counter", 52, {420.f, 64.f}, {0.f, -26.f});
    auto* throb = shaken->GetGameObject()->AddComponent<MBTweenScale>();
    throb->target = shaken;
    throb->startScale = glm::vec3(1.f);
    throb->endScale = glm::vec3(1.15f);
    throb->duration = 0.5f;
    // Two beats a run, back at rest at both ends, so looping runs show no jump.
    throb->easingMethod = EasingMethod::Curve;
    throb->curve = engine::AnimationCurve({{0.f, 0.f}, {0.25f, 1.f}, {0.5f, 0.f}, {0.75f, 1.f}, {1.f, 0.f}});
    // The run's popups show over a paused game.
    throb->ignoreTimeScale = true;
    auto* shake = shaken->GetGameObject()->AddComponent<MBTweenAnimation>();
    shake->tweens = {{throb, 0.f, false}};
    shake->looping = LoopType::Loop;
    shake->SetBeginStateImmediately();
    popup->data.shakeAnim = shake;
    return popup;
}

} // namespace Minigames::Popups
