/*
 * Shows a tournament countdown that has no clock of its own: each call to OnTimeChanged brings the
 * seconds left, and the popup compares them with its two thresholds, first to appear and then to
 * shake. The begin states of the two animations serve as memory of what has already been started.
 * DependancyStart and Reset return both animations and the state to hidden, which arms the
 * thresholds again. The builder at the end creates the widgets and the looping throb used as the
 * shake.
 */
#include "minigames/popups/VellcourtTournamentsTimersPopup.h"

#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweens.h"
#include "lobby/screens/StoreScreens.h"
#include "minigames/framework/MinigameManager.h"
#include "services/TextProvider.h"

#include <chrono>

namespace Minigames::Popups {

void VellcourtTournamentsTimersPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                           rx::CompositeDisposable*)
{
    minigameManager = container ? container->GetService<Framework::IMinigameManager>() : nullptr;
}

void VellcourtTournamentsTimersPopup::DependancyStart()
{
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetBeginStateImmediately();
    if (MBTweenAnimation* shake = shakeAnim.Get()) shake->SetBeginStateImmediately();
    state.SetValue(PopupState::Hided);
    // The cast gives null both for a missing manager and for another implementation of the
    // interface, and then no coroutine starts.
    auto* manager = dynamic_cast<Framework::MinigameManager*>(minigameManager);
    if (manager && manager->Mode().Value() == Framework::MinigameMode::Challenge) StartCoroutine(TimeCorr());
}

engine::Routine VellcourtTournamentsTimersPopup::TimeCorr()
{
    // The challenge run's clock needs no correction yet: one frame passes and nothing changes.
    co_await engine::WaitForNextFrame{};
}

// The animation decides when there is one. The state value is only the fallback for a popup
// without it.
bool VellcourtTournamentsTimersPopup::IsShowAtBegin() const
{
    if (const MBTweenAnimationAbstract* animation = showHideAnimation.Get()) return animation->IsInBeginState();
    return state.Value() == PopupState::Hided;
}

void VellcourtTournamentsTimersPopup::OnTimeChanged(int secondsRemaining)
{
    // The begin-state test keeps later ticks from showing the popup again. With a showTime of 30,
    // a tick of 31 does nothing and 30 shows it; 29 is skipped once the fade has left its begin
    // state.
    if (secondsRemaining <= showTime && IsShowAtBegin()) GUIPopup::ShowPopup(0.f);
    // Tested apart from the showing, so a single late tick below both thresholds can start both.
    if (MBTweenAnimation* shake = shakeAnim.Get(); shake && secondsRemaining <= shakeTime && shake->IsInBeginState())
        shake->SetEndState(0.f);
    if (engine::Text* label = timeText.Get())
        label->SetText(TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(std::chrono::seconds(secondsRemaining))));
}

// Arms the popup for another countdown: with both animations back at their begin state, the next
// low tick can show and shake it again.
void VellcourtTournamentsTimersPopup::Reset()
{
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetBeginStateImmediately();
    if (MBTweenAnimation* shake = shakeAnim.Get()) shake->SetBeginStateImmediately();
    // An immediate begin state fires no event, so the popup says by itself that it is hidden.
    state.SetValue(PopupState::Hided);
}

// ---- the scene's copy

VellcourtTournamentsTimersPopup* BuildTournamentsTimersPopup(engine::Transform* parent)
{
    using engine::UiFactory;
    engine::RectTransform* rect = UiFactory::CreateRect(parent, "TournamentsTimers", {420.f, 140.f});
    rect->SetAnchoredPosition({0.f, 560.f});
    engine::RectTransform* content = UiFactory::CreateRect(rect, "Content", {420.f, 140.f});
    MBTweenAnimation* fade = Lobby::Screens::RealTimeFade(rect->GetGameObject(), 0.2f, content->GetGameObject());
    auto* popup = rect->GetGameObject()->AddComponent<VellcourtTournamentsTimersPopup>();
    popup->showHideAnimation = fade;

    // The scaled rect sits between Content and the label, so the throb moves the time text without
    // touching the rect that the fade drives.
    engine::RectTransform* shaken = UiFactory::CreateRect(content, "Shake", {420.f, 140.f});
    popup->timeText = Lobby::Screens::PassLabel(shaken, "Time");
    auto* throb = shaken->GetGameObject()->AddComponent<MBTweenScale>();
    throb->target = shaken;
    throb->startScale = glm::vec3(1.f);
    throb->endScale = glm::vec3(1.15f);
    throb->duration = 0.5f;
    // Two beats a run, back at rest at both ends, so looping runs show no jump.
    throb->easingMethod = EasingMethod::Curve;
    // With a duration of 0.5 the scale peaks at 1.15 after 0.125 and 0.375 seconds, and is back at
    // 1 at 0, 0.25 and 0.5.
    throb->curve = engine::AnimationCurve({{0.f, 0.f}, {0.25f, 1.f}, {0.5f, 0.f}, {0.75f, 1.f}, {1.f, 0.f}});
    // The run's popups show over a paused game.
    throb->ignoreTimeScale = true;
    auto* shake = shaken->GetGameObject()->AddComponent<MBTweenAnimation>();
    shake->tweens = {{throb, 0.f, false}};
    shake->looping = LoopType::Loop;
    // Comes after the tween is assigned, so the begin state applies to it. OnTimeChanged starts
    // the shake only from that state.
    shake->SetBeginStateImmediately();
    popup->shakeAnim = shake;
    return popup;
}

} // namespace Minigames::Popups
