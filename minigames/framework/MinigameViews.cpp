#include "minigames/framework/MinigameViews.h"

#include "minigames/framework/MinigameInstance.h"
#include "minigames/framework/MinigameManager.h"
#include "services/AudioEvents.h"
#include "services/SoundManager.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"

#include <chrono>

namespace Minigames::Framework {

// ---- MinigameStatePopup

void MinigameStatePopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);
    MinigameManager* manager = Manager();
    if (!manager) return;
    manager->MinigameState().Subscribe([this](MinigameStates s) { OnGameStateChanged(s); }).AddTo(*lifetime);
}

MinigameManager* MinigameStatePopup::Manager() const
{
    return run_.scene.Get<MinigameManager>();
}

// Covers both moments at which a popup can be overtaken by a new state. A visible one goes through
// the virtual HidePopup, so its override also runs. One still waiting to appear only has its
// routine stopped, so no closing call reaches the manager for a popup the player never saw.
void MinigameStatePopup::HideOrStop()
{
    if (IsVisible()) HidePopup();
    else StopAllCoroutines();
}

// ---- MinigameHUD

void MinigameHUD::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    run_.minigameInstance = container->GetService<MinigameInstance>();
    // The scene data's binding of the pause button.
    if (engine::Button* button = data.pauseButton.Get())
        button->OnClick().AddListener(this, &MinigameHUD::PauseMinigame);
    MinigameStatePopup::DependencyInitialize(container, lifetime);
}

void MinigameHUD::Dispose()
{
    if (engine::Button* button = data.pauseButton.Get()) button->OnClick().RemoveAllListeners();
}

void MinigameHUD::PauseMinigame()
{
    MinigameManager* manager = Manager();
    if (!manager) return;
    manager->PauseGame(true);
    // The instance's state is set directly so that a pause also lands outside Active, but never
    // over the results or the continue offer, which a pause would leave for a countdown.
    const MinigameStates state = manager->MinigameState().Value();
    if (state == MinigameStates::Results || state == MinigameStates::PlayerDeath) return;
    if (MinigameInstance* instance = run_.minigameInstance.Get())
        instance->StateProperty()->SetValue(MinigameStates::Pause);
}

void MinigameHUD::OnGameStateChanged(MinigameStates state)
{
    MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get();
    if (!animation) return;
    if (state == MinigameStates::Active) {
        if (animation->IsInBeginState()) ShowPopup(0.f);
    } else if (animation->IsInEndState()) {
        HidePopup();
    }
}

// ---- GUIAttemptsCounterControl

void GUIAttemptsCounterControl::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                     rx::CompositeDisposable* lifetime)
{
    auto* manager = container->GetService<IMinigameManager>();
    if (!manager) return;
    const int current = manager->AttemptsLeft().Value();
    OnAttemptsChanged(current, current);
    manager->AttemptsLeft()
        .Pairwise()
        .Subscribe([this](const rx::Pair<int>& change) { OnAttemptsChanged(change.Previous, change.Current); })
        .AddTo(*lifetime);
}

void GUIAttemptsCounterControl::OnAttemptsChanged(int previous, int current)
{
    const int count = static_cast<int>(data.failAttemptsAnimations.size());
    if (current >= previous) {
        for (int i = 0; i < count; ++i)
            if (MBTweenAnimationAbstract* animation = data.failAttemptsAnimations[static_cast<std::size_t>(i)].Get()) {
                if (i < current) animation->SetBeginStateImmediately();
                else animation->SetEndState(0.f);
            }
    } else if (current >= 0 && current < count) {
        if (MBTweenAnimationAbstract* animation = data.failAttemptsAnimations[static_cast<std::size_t>(current)].Get())
            animation->SetEndState(0.f);
    }
}

// ---- GameRulesPopup

void GameRulesPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    Setup(container->GetService<MinigameManager>());
    MinigameStatePopup::DependencyInitialize(container, lifetime);
}

void GameRulesPopup::Setup(const MinigameManager* manager)
{
    if (!manager) return;
    const std::string& name = manager->MinigameName();
    if (engine::Text* title = data.title.Get()) title->SetText(TextProvider::GetMinigameName(name));
    for (std::size_t i = 0; i < data.tutorialText.size(); ++i)
        if (engine::Text* text = data.tutorialText[i].Get())
            text->SetText(TextProvider::GetMinigameNameTutorialText(name, static_cast<int>(i)));
    for (std::size_t i = 0; i < data.tutorialImage.size(); ++i)
        if (engine::Image* image = data.tutorialImage[i].Get())
            image->SetSprite(SpritesProvider::GetTutorialIcon(
                TextProvider::GetMinigameNameTutorialSpriteName(name, static_cast<int>(i))));
}

void GameRulesPopup::OnGameStateChanged(MinigameStates state)
{
    if (state == MinigameStates::Rules) StartCoroutine(ShowAfterWait());
    else HideOrStop();
}

engine::Routine GameRulesPopup::ShowAfterWait()
{
    co_await engine::WaitForSecondsRealtime(data.waitBeforeShow);
    ShowPopup();
    if (engine::Button* button = data.playButton.Get())
        button->OnClick().AddListener(this, &GameRulesPopup::OnPlayGameButtonClick);
}

void GameRulesPopup::OnPlayGameButtonClick()
{
    if (MinigameManager* manager = Manager()) manager->GameRulesClosed();
}

void GameRulesPopup::HidePopup()
{
    if (engine::Button* button = data.playButton.Get()) button->OnClick().RemoveAllListeners();
    GUIPopup::HidePopup();
    MinigameManager* manager = Manager();
    if (manager && manager->MinigameState().Value() != MinigameStates::Results) manager->GameRulesClosed();
}

// ---- GameStartCountdownPopup

void GameStartCountdownPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable* lifetime)
{
    MinigameStatePopup::DependencyInitialize(container, lifetime);
}

void GameStartCountdownPopup::OnGameStateChanged(MinigameStates state)
{
    if (state == MinigameStates::Countdown) StartCoroutine(ShowAndCount());
    else HideOrStop();
}

engine::Routine GameStartCountdownPopup::ShowAndCount()
{
    co_await engine::WaitForSecondsRealtime(data.waitBeforeShow);
    ShowPopup();
    for (int n = data.countdownSeconds; n > 0; --n) {
        if (engine::Text* label = data.countdownText.Get()) label->SetText(std::to_string(n));
        if (auto* sound = Scene().Get<Audio::SoundManager>())
            sound->PlaySound(CountSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
        co_await engine::WaitForSecondsRealtime(1.f);
    }
    // Not HidePopup: that stops this very routine while it runs.
    GUIPopup::HidePopup();
    MinigameManager* manager = Manager();
    if (manager && manager->MinigameState().Value() != MinigameStates::Results) manager->GameCountDownClosed();
}

void GameStartCountdownPopup::HidePopup()
{
    StopAllCoroutines();
    GUIPopup::HidePopup();
    MinigameManager* manager = Manager();
    if (manager && manager->MinigameState().Value() != MinigameStates::Results) manager->GameCountDownClosed();
}

// ---- GamePausedPopup

void GamePausedPopup::OnGameStateChanged(MinigameStates state)
{
    if (state == MinigameStates::Pause) ShowPopup(ShowDelay);
    else HideOrStop();
}

void GamePausedPopup::OnContinuePressed()
{
    if (MinigameManager* manager = Manager()) manager->OnUnpauseGame();
}

void GamePausedPopup::OnQuitPressed()
{
    if (MinigameManager* manager = Manager()) manager->FinishGame();
}

void GamePausedPopup::HidePopup()
{
    StopAllCoroutines();
    GUIPopup::HidePopup();
}

// ---- MinigameChallengeEndTimer

void MinigameChallengeEndTimer::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                     rx::CompositeDisposable* lifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);
    if (MBTweenAnimationAbstract* a = data.showAnimation.Get()) a->SetBeginStateImmediately();
    if (MBTweenAnimationAbstract* a = data.timeRunningOutAnimation.Get()) a->SetBeginStateImmediately();
    run_.state = States::Hided;
    MinigameManager* manager = run_.scene.Get<MinigameManager>();
    if (!manager) return;
    manager->MinigameState()
        .Subscribe([this](MinigameStates state) {
            if (state == MinigameStates::Results) {
                if (MBTweenAnimationAbstract* a = data.showAnimation.Get()) a->SetBeginStateImmediately();
            } else if (state == MinigameStates::Active) {
                if (MinigameManager* current = run_.scene.Get<MinigameManager>())
                    run_.secondsLeftSubscription.Set(
                        current->GameTimeSecondsLeft().Subscribe([this](int s) { OnSecondsLeft(s); }));
            }
        })
        .AddTo(*lifetime);
    // Not lent to the lifetime: a scene torn down without its container's dispose destroys the
    // timer first, and the lifetime would then dispose a member already gone. Dispose ends it.
}

void MinigameChallengeEndTimer::OnSecondsLeft(int seconds)
{
    if (seconds <= data.secondsToShowTimer && run_.state == States::Hided) {
        run_.state = States::Normal;
        if (MBTweenAnimationAbstract* a = data.showAnimation.Get()) a->SetEndState(0.f);
    }
    if (seconds <= data.secondsToShowAlert) {
        if (run_.state != States::Alert) {
            run_.state = States::Alert;
            if (MBTweenAnimationAbstract* a = data.timeRunningOutAnimation.Get()) a->SetEndState(0.f);
        }
    }
    if (run_.state == States::Normal || run_.state == States::Alert)
        if (engine::Text* label = data.secondsLeftLabel.Get())
            label->SetText(TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(std::chrono::seconds(seconds))));
}

} // namespace Minigames::Framework
