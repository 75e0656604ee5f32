/*
 * Declares views that the container wires through IDependency: DependencyInitialize fetches
 * services and subscribes, and Dispose undoes what the container's lifetime does not cover.
 * MinigameStatePopup holds the shared subscription, and its subclasses supply OnGameStateChanged;
 * those that need more services fetch them first and then call the base. The public Ref fields
 * point at scene objects and are checked before use, so a view with an unset one goes on without
 * that part.
 */
#pragma once
// The frame's views over every minigame: the HUD with its pause button, the attempt indicators,
// the rules, countdown and pause popups, and the challenge clock. None holds run logic: each
// follows the manager's run state and answers with one manager call.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "ui/GUIPopup.h"
#include "minigames/framework/MinigameContract.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Audio {
class SoundManager;
}

namespace Minigames::Framework {

class MinigameManager;
class MinigameInstance;

// A popup that follows the run state for the lifetime the container gives it.
class MinigameStatePopup : public GUIPopup, public MinigameCommons::IDependency {
public:
    MinigameStatePopup() = default;
    MinigameStatePopup(const MinigameStatePopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    // Lets the container stop this view's coroutines through the interface, without knowing its
    // type.
    void StopAllRoutines() override { StopAllCoroutines(); }
    // Nothing to release here: the state subscription belongs to the lifetime. A subclass that
    // registers listeners elsewhere overrides this, as the HUD does.
    void Dispose() override {}

protected:
    // Receives every state delivered, not just the one a popup serves, so an implementation must
    // also handle the states in which it should be gone.
    virtual void OnGameStateChanged(MinigameStates state) = 0;
    // Hidden when visible, otherwise its waiting routines stop.
    void HideOrStop();

    // Not owned. It is null before DependencyInitialize and when the container has no manager, so
    // users check it first.
    engine::Fresh<MinigameManager*> _minigameManager;
};

// Visible during Active only, and driven by its show and hide animation instead of HideOrStop.
class MinigameHUD : public MinigameStatePopup {
public:
    engine::Ref<engine::Button> pauseButton;

    MinigameHUD() = default;
    MinigameHUD(const MinigameHUD& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    // The pause button.
    void PauseMinigame();

protected:
    void OnGameStateChanged(MinigameStates state) override;

    // Looked up again through the Ref at the moment of the pause; if the instance is gone, only
    // the manager's pause takes effect.
    engine::Fresh<engine::Ref<MinigameInstance>> _minigameInstance;
};

// Follows the number of attempts left and not the run state, which is why it is a plain component
// and no popup.
class GUIAttemptsCounterControl : public engine::Component, public MinigameCommons::IDependency {
public:
    // One per attempt: the begin state shows it available, the end state lost.
    std::vector<engine::Ref<MBTweenAnimationAbstract>> failAttemptsAnimations;

    GUIAttemptsCounterControl() = default;
    GUIAttemptsCounterControl(const GUIAttemptsCounterControl& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    // Equal arguments ask for a full repaint; a lower current marks the indicator at that index as
    // lost.
    void OnAttemptsChanged(int previous, int current);

    engine::Fresh<Audio::SoundManager*> _soundManager;
    engine::Fresh<IMinigameManager*> _miniGameManager;
};

class GameRulesPopup : public MinigameStatePopup {
public:
    // Seconds between entering Rules and the popup appearing; leaving Rules sooner cancels it.
    float waitBeforeShow = 0.5f;
    engine::Ref<engine::Button> _playButton;
    engine::Ref<engine::Text> _title;
    // Entry i shows tutorial text i, and the images below are numbered the same way.
    std::vector<engine::Ref<engine::Text>> _tutorialText;
    std::vector<engine::Ref<engine::Image>> _tutorialImage;

    GameRulesPopup() = default;
    GameRulesPopup(const GameRulesPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnPlayGameButtonClick();
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    void Setup();
    engine::Routine ShowAfterWait();
};

// Counts down on screen and then tells the manager, so the end of the countdown is what moves the
// run on.
class GameStartCountdownPopup : public MinigameStatePopup {
public:
    static constexpr std::string_view CountSound = "farm_gold_count";

    float waitBeforeShow = 0.5f;
    engine::Ref<engine::Text> _countdownText;
    // Both the first number shown and the length of the count in seconds.
    int _countdownSeconds = 3;

    GameStartCountdownPopup() = default;
    GameStartCountdownPopup(const GameStartCountdownPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    engine::Routine ShowAndCount();

    // May be null, in which case the count runs silently.
    engine::Fresh<Audio::SoundManager*> _soundManager;
};

class GamePausedPopup : public MinigameStatePopup {
public:
    // Passed to ShowPopup when the state becomes Pause.
    static constexpr float ShowDelay = 0.5f;

    GamePausedPopup() = default;
    GamePausedPopup(const GamePausedPopup& other) = default;

    void OnContinuePressed();
    void OnQuitPressed();
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;
};

// Stays hidden until the remaining time falls to the first threshold, then shows the time and
// later adds an alert.
class MinigameChallengeEndTimer : public engine::Component, public MinigameCommons::IDependency {
public:
    enum class States : std::int32_t { Hided = 0, Normal = 1, Alert = 2 };

    // Should be larger than the alert threshold if there is to be a normal phase: with 120 and 10
    // it covers 120 down to 11 seconds.
    int _secondsToShowTimer = 120;
    int _secondsToShowAlert = 10;
    engine::Ref<engine::Text> _secondsLeftLabel;
    engine::Ref<MBTweenAnimationAbstract> _showAnimation;
    engine::Ref<MBTweenAnimationAbstract> _timeRunningOutAnimation;

    MinigameChallengeEndTimer() = default;
    MinigameChallengeEndTimer(const MinigameChallengeEndTimer& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    // Must be called to end the seconds subscription, as that one is not tied to the container's
    // lifetime.
    void Dispose() override { _secondsLeftSubscription->Dispose(); }

    States State() const { return _state; }

private:
    void OnSecondsLeft(int seconds);

    // Guards the animations, so each starts on the change of state and not on every tick.
    engine::Fresh<States, States::Hided> _state;
    engine::Fresh<MinigameManager*> _miniGameManager;
    // One subscription however often the run enters Active.
    engine::Fresh<rx::SerialDisposable> _secondsLeftSubscription;
};

} // namespace Minigames::Framework
