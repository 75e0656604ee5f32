/*
 * Turns run state into what the player sees, and button presses into calls on the manager. The
 * popups get the state through the subscription made in MinigameStatePopup::DependencyInitialize,
 * which hands each value to the popup's own OnGameStateChanged. That handler shows the popup for
 * the state it serves and otherwise goes through HideOrStop or its own hiding check. Closing the
 * rules or the countdown reports back to the manager, so hiding is part of the control flow and
 * not just a visual step. The attempt indicators and the challenge clock stand outside the popup
 * chain and subscribe to manager values themselves.
 */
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
    _minigameManager = container->GetService<MinigameManager>();
    // Without a manager there is no subscription, so OnGameStateChanged is never called from here.
    if (!_minigameManager) return;
    // The lambda captures this, so the subscription goes to the container's lifetime and ends with
    // it.
    _minigameManager->MinigameState().Subscribe([this](MinigameStates s) { OnGameStateChanged(s); }).AddTo(*lifetime);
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
    _minigameInstance = container->GetService<MinigameInstance>();
    // The scene data's binding of the pause button.
    if (engine::Button* button = pauseButton.Get()) button->OnClick().AddListener(this, &MinigameHUD::PauseMinigame);
    // Comes last so that the fields above are already set when the first state arrives.
    MinigameStatePopup::DependencyInitialize(container, lifetime);
}

void MinigameHUD::Dispose()
{
    // Matches the listener added in DependencyInitialize; the callback must not outlive its
    // registration with this view.
    if (engine::Button* button = pauseButton.Get()) button->OnClick().RemoveAllListeners();
}

void MinigameHUD::PauseMinigame()
{
    if (!_minigameManager) return;
    // The state is read after this call, so the check below works on whatever PauseGame left
    // behind.
    _minigameManager->PauseGame(true);
    // The instance's state is set directly so that a pause also lands outside Active, but never
    // over the results or the continue offer, which a pause would leave for a countdown.
    const MinigameStates state = _minigameManager->MinigameState().Value();
    if (state == MinigameStates::Results || state == MinigameStates::PlayerDeath) return;
    if (MinigameInstance* instance = _minigameInstance.Get()) instance->StateProperty()->SetValue(MinigameStates::Pause);
}

// The animation serves as the record of visibility: begin state means hidden, end state means
// shown. Checking it keeps repeated states from restarting a show or hide, and without an
// animation the HUD ignores the state altogether.
void MinigameHUD::OnGameStateChanged(MinigameStates state)
{
    MBTweenAnimationAbstract* animation = showHideAnimation.Get();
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
    _miniGameManager = container->GetService<IMinigameManager>();
    _soundManager = container->GetService<Audio::SoundManager>();
    if (!_miniGameManager) return;
    const int current = _miniGameManager->AttemptsLeft().Value();
    // Pairwise has nothing to emit until a second value arrives, so the first picture is painted
    // by hand. Passing the same number twice selects the full repaint.
    OnAttemptsChanged(current, current);
    _miniGameManager->AttemptsLeft()
        .Pairwise()
        .Subscribe([this](const rx::Pair<int>& change) { OnAttemptsChanged(change.Previous, change.Current); })
        .AddTo(*lifetime);
}

// An equal or higher count repaints the whole row: with three indicators and current 2, indices 0
// and 1 go to the begin state and index 2 to the end state. A lower count touches a single
// indicator, the one at index current, so going from 3 to 2 marks index 2 and leaves the others
// alone.
void GUIAttemptsCounterControl::OnAttemptsChanged(int previous, int current)
{
    const int count = static_cast<int>(failAttemptsAnimations.size());
    if (current >= previous) {
        for (int i = 0; i < count; ++i)
            if (MBTweenAnimationAbstract* animation = failAttemptsAnimations[static_cast<std::size_t>(i)].Get()) {
                if (i < current) animation->SetBeginStateImmediately();
                else animation->SetEndState(0.f);
            }
    } else if (current >= 0 && current < count) {
        if (MBTweenAnimationAbstract* animation = failAttemptsAnimations[static_cast<std::size_t>(current)].Get())
            animation->SetEndState(0.f);
    }
}

// ---- GameRulesPopup

void GameRulesPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    // The base call fetches the manager too, but Setup needs it for the game's name before that.
    _minigameManager = container->GetService<MinigameManager>();
    Setup();
    MinigameStatePopup::DependencyInitialize(container, lifetime);
}

// Fills the texts and images once, at initialization. The position in each vector is the index
// passed to TextProvider, so the order of the entries decides which tutorial step lands where;
// empty slots are skipped but keep their number.
void GameRulesPopup::Setup()
{
    if (!_minigameManager) return;
    const std::string& name = _minigameManager->MinigameName();
    if (engine::Text* title = _title.Get()) title->SetText(TextProvider::GetMinigameName(name));
    for (std::size_t i = 0; i < _tutorialText.size(); ++i)
        if (engine::Text* text = _tutorialText[i].Get())
            text->SetText(TextProvider::GetMinigameNameTutorialText(name, static_cast<int>(i)));
    for (std::size_t i = 0; i < _tutorialImage.size(); ++i)
        if (engine::Image* image = _tutorialImage[i].Get())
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
    // If the state leaves Rules during this wait, HideOrStop stops the routine here and the popup
    // never appears.
    co_await engine::WaitForSecondsRealtime(waitBeforeShow);
    ShowPopup();
    // Added on each showing and removed in HidePopup, so one press does not run the handler
    // several times after the popup has been shown again.
    if (engine::Button* button = _playButton.Get())
        button->OnClick().AddListener(this, &GameRulesPopup::OnPlayGameButtonClick);
}

void GameRulesPopup::OnPlayGameButtonClick()
{
    if (_minigameManager) _minigameManager->GameRulesClosed();
}

void GameRulesPopup::HidePopup()
{
    if (engine::Button* button = _playButton.Get()) button->OnClick().RemoveAllListeners();
    GUIPopup::HidePopup();
    // At Results the run is already over, so closing the popup must not report the rules as read.
    if (_minigameManager && _minigameManager->MinigameState().Value() != MinigameStates::Results)
        _minigameManager->GameRulesClosed();
}

// ---- GameStartCountdownPopup

void GameStartCountdownPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable* lifetime)
{
    // Fetched before the base call, because the subscription made there can lead to ShowAndCount,
    // which plays the sound.
    _soundManager = container->GetService<Audio::SoundManager>();
    MinigameStatePopup::DependencyInitialize(container, lifetime);
}

void GameStartCountdownPopup::OnGameStateChanged(MinigameStates state)
{
    if (state == MinigameStates::Countdown) StartCoroutine(ShowAndCount());
    else HideOrStop();
}

engine::Routine GameStartCountdownPopup::ShowAndCount()
{
    co_await engine::WaitForSecondsRealtime(waitBeforeShow);
    ShowPopup();
    // With the default of 3 the label reads 3, 2, 1 for a second each, so the count lasts three
    // seconds after the opening wait. A value of 0 or less skips the loop and closes the popup
    // straight away.
    for (int n = _countdownSeconds; n > 0; --n) {
        if (engine::Text* label = _countdownText.Get()) label->SetText(std::to_string(n));
        if (_soundManager)
            _soundManager->PlaySound(CountSound, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects, 1.f, 1.f);
        co_await engine::WaitForSecondsRealtime(1.f);
    }
    // Not HidePopup: that stops this very routine while it runs.
    GUIPopup::HidePopup();
    // The qualified hide above bypasses the override, so the report to the manager has to be made
    // here as well.
    if (_minigameManager && _minigameManager->MinigameState().Value() != MinigameStates::Results)
        _minigameManager->GameCountDownClosed();
}

// Taken when something outside the routine hides the popup. The count is stopped first, so it
// cannot go on ticking behind a hidden popup or report its own end later.
void GameStartCountdownPopup::HidePopup()
{
    StopAllCoroutines();
    GUIPopup::HidePopup();
    if (_minigameManager && _minigameManager->MinigameState().Value() != MinigameStates::Results)
        _minigameManager->GameCountDownClosed();
}

// ---- GamePausedPopup

void GamePausedPopup::OnGameStateChanged(MinigameStates state)
{
    if (state == MinigameStates::Pause) ShowPopup(ShowDelay);
    else HideOrStop();
}

// Only the manager is told; the popup itself goes away when the resulting state change reaches
// OnGameStateChanged.
void GamePausedPopup::OnContinuePressed()
{
    if (_minigameManager) _minigameManager->OnUnpauseGame();
}

void GamePausedPopup::OnQuitPressed()
{
    if (_minigameManager) _minigameManager->FinishGame();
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
    _miniGameManager = container->GetService<MinigameManager>();
    // Both animations are put at their start so that the picture agrees with the Hided state set
    // below.
    if (MBTweenAnimationAbstract* a = _showAnimation.Get()) a->SetBeginStateImmediately();
    if (MBTweenAnimationAbstract* a = _timeRunningOutAnimation.Get()) a->SetBeginStateImmediately();
    _state = States::Hided;
    if (!_miniGameManager) return;
    _miniGameManager->MinigameState()
        .Subscribe([this](MinigameStates state) {
            if (state == MinigameStates::Results) {
                if (MBTweenAnimationAbstract* a = _showAnimation.Get()) a->SetBeginStateImmediately();
            } else if (state == MinigameStates::Active) {
                // Entering Active again, for example after a pause, replaces the earlier
                // subscription, so OnSecondsLeft does not run twice per tick.
                _secondsLeftSubscription->Set(
                    _miniGameManager->GameTimeSecondsLeft().Subscribe([this](int s) { OnSecondsLeft(s); }));
            }
        })
        .AddTo(*lifetime);
    // Not lent to the lifetime: a scene torn down without its container's dispose destroys the
    // timer first, and the lifetime would then dispose a member already gone. Dispose ends it.
}

// Moves the clock forward through its states and never back. With thresholds 120 and 10, a value
// of 121 changes nothing, 120 shows the clock and 10 starts the alert. A first value of 8 passes
// through both blocks in one call, so the clock is shown and alerted together.
void MinigameChallengeEndTimer::OnSecondsLeft(int seconds)
{
    if (seconds <= _secondsToShowTimer && _state == States::Hided) {
        _state = States::Normal;
        if (MBTweenAnimationAbstract* a = _showAnimation.Get()) a->SetEndState(0.f);
    }
    if (seconds <= _secondsToShowAlert) {
        if (_state != States::Alert) {
            _state = States::Alert;
            if (MBTweenAnimationAbstract* a = _timeRunningOutAnimation.Get()) a->SetEndState(0.f);
        }
    }
    // The label is left untouched while the clock is hidden.
    if (_state == States::Normal || _state == States::Alert)
        if (engine::Text* label = _secondsLeftLabel.Get())
            label->SetText(TextProvider::ConvertTime(std::chrono::duration_cast<TimeSpan>(std::chrono::seconds(seconds))));
}

} // namespace Minigames::Framework
