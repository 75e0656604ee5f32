#pragma once
// The frame's views over every minigame: the HUD with its pause button, the attempt indicators,
// the rules, countdown and pause popups, and the challenge clock. None holds run logic: each
// follows the manager's run state and answers with one manager call.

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
    MinigameStatePopup(const MinigameStatePopup& other) : GUIPopup(other) {}

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    virtual void OnGameStateChanged(MinigameStates state) = 0;
    // Hidden when visible, otherwise its waiting routines stop.
    void HideOrStop();

    MinigameManager* _minigameManager = nullptr;
};

class MinigameHUD : public MinigameStatePopup {
public:
    engine::Ref<engine::Button> pauseButton;

    MinigameHUD() = default;
    MinigameHUD(const MinigameHUD& other) : MinigameStatePopup(other), pauseButton(other.pauseButton) {}

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    // The pause button.
    void PauseMinigame();

protected:
    void OnGameStateChanged(MinigameStates state) override;

    engine::Ref<MinigameInstance> _minigameInstance;
};

class GUIAttemptsCounterControl : public engine::Component, public MinigameCommons::IDependency {
public:
    // One per attempt: the begin state shows it available, the end state lost.
    std::vector<engine::Ref<MBTweenAnimationAbstract>> failAttemptsAnimations;

    GUIAttemptsCounterControl() = default;
    GUIAttemptsCounterControl(const GUIAttemptsCounterControl& other)
        : engine::Component(other), failAttemptsAnimations(other.failAttemptsAnimations)
    {
    }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    void OnAttemptsChanged(int previous, int current);

    Audio::SoundManager* _soundManager = nullptr;
    IMinigameManager* _miniGameManager = nullptr;
};

class GameRulesPopup : public MinigameStatePopup {
public:
    float waitBeforeShow = 0.5f;
    engine::Ref<engine::Button> _playButton;
    engine::Ref<engine::Text> _title;
    std::vector<engine::Ref<engine::Text>> _tutorialText;
    std::vector<engine::Ref<engine::Image>> _tutorialImage;

    GameRulesPopup() = default;
    GameRulesPopup(const GameRulesPopup& other)
        : MinigameStatePopup(other), waitBeforeShow(other.waitBeforeShow), _playButton(other._playButton),
          _title(other._title), _tutorialText(other._tutorialText), _tutorialImage(other._tutorialImage)
    {
    }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnPlayGameButtonClick();
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    void Setup();
    engine::Routine ShowAfterWait();
};

class GameStartCountdownPopup : public MinigameStatePopup {
public:
    static constexpr std::string_view CountSound = "farm_gold_count";

    float waitBeforeShow = 0.5f;
    engine::Ref<engine::Text> _countdownText;
    int _countdownSeconds = 3;

    GameStartCountdownPopup() = default;
    GameStartCountdownPopup(const GameStartCountdownPopup& other)
        : MinigameStatePopup(other), waitBeforeShow(other.waitBeforeShow), _countdownText(other._countdownText),
          _countdownSeconds(other._countdownSeconds)
    {
    }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    engine::Routine ShowAndCount();

    Audio::SoundManager* _soundManager = nullptr;
};

class GamePausedPopup : public MinigameStatePopup {
public:
    static constexpr float ShowDelay = 0.5f;

    GamePausedPopup() = default;
    GamePausedPopup(const GamePausedPopup& other) : MinigameStatePopup(other) {}

    void OnContinuePressed();
    void OnQuitPressed();
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;
};

class MinigameChallengeEndTimer : public engine::Component, public MinigameCommons::IDependency {
public:
    enum class States : std::int32_t { Hided = 0, Normal = 1, Alert = 2 };

    int _secondsToShowTimer = 120;
    int _secondsToShowAlert = 10;
    engine::Ref<engine::Text> _secondsLeftLabel;
    engine::Ref<MBTweenAnimationAbstract> _showAnimation;
    engine::Ref<MBTweenAnimationAbstract> _timeRunningOutAnimation;

    MinigameChallengeEndTimer() = default;
    MinigameChallengeEndTimer(const MinigameChallengeEndTimer& other)
        : engine::Component(other), _secondsToShowTimer(other._secondsToShowTimer),
          _secondsToShowAlert(other._secondsToShowAlert), _secondsLeftLabel(other._secondsLeftLabel),
          _showAnimation(other._showAnimation), _timeRunningOutAnimation(other._timeRunningOutAnimation)
    {
    }

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _secondsLeftSubscription.Dispose(); }

    States State() const { return _state; }

private:
    void OnSecondsLeft(int seconds);

    States _state = States::Hided;
    MinigameManager* _miniGameManager = nullptr;
    // One subscription however often the run enters Active.
    rx::SerialDisposable _secondsLeftSubscription;
};

} // namespace Minigames::Framework
