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
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/MBTweenAnimation.h"
#include "minigames/framework/MinigameContract.h"
#include "server/model/JsonValue.h"
#include "ui/GUIPopup.h"

#include <cstdint>
#include <string_view>
#include <tuple>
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
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

protected:
    virtual void OnGameStateChanged(MinigameStates state) = 0;
    // Hidden when visible, otherwise its waiting routines stop.
    void HideOrStop();
    // The scene's services, asked each time: the popup outlives the scene's container.
    const MinigameCommons::ContainerHandle& Scene() const { return run_.scene; }
    MinigameManager* Manager() const;

private:
    struct Run {
        MinigameCommons::ContainerHandle scene;
    };
    engine::Fresh<Run> run_;
};

class MinigameHUD : public MinigameStatePopup {
public:
    // Beside GUIPopup's own data.
    struct Data {
        engine::Ref<engine::Button> pauseButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    MinigameHUD() = default;
    MinigameHUD(const MinigameHUD& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    // The pause button.
    void PauseMinigame();

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    struct Run {
        engine::Ref<MinigameInstance> minigameInstance;
    };
    engine::Fresh<Run> run_;
};

class GUIAttemptsCounterControl : public engine::Component, public MinigameCommons::IDependency {
public:
    struct Data {
        // One per attempt: the begin state shows it available, the end state lost.
        std::vector<engine::Ref<MBTweenAnimationAbstract>> failAttemptsAnimations;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    GUIAttemptsCounterControl() = default;
    GUIAttemptsCounterControl(const GUIAttemptsCounterControl& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

private:
    // Equal arguments ask for a full repaint; a lower current marks the indicator at that index as
    // lost.
    void OnAttemptsChanged(int previous, int current);
};

class GameRulesPopup : public MinigameStatePopup {
public:
    // Beside GUIPopup's own data.
    struct Data {
        float waitBeforeShow = 0.5f;
        engine::Ref<engine::Button> playButton;
        engine::Ref<engine::Text> title;
        std::vector<engine::Ref<engine::Text>> tutorialText;
        std::vector<engine::Ref<engine::Image>> tutorialImage;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("waitBeforeShow", &Data::waitBeforeShow));
        }
    };
    Data data;

    GameRulesPopup() = default;
    GameRulesPopup(const GameRulesPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void OnPlayGameButtonClick();
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    void Setup(const MinigameManager* manager);
    engine::Routine ShowAfterWait();
};

class GameStartCountdownPopup : public MinigameStatePopup {
public:
    static constexpr std::string_view CountSound = "farm_gold_count";

    // Beside GUIPopup's own data.
    struct Data {
        float waitBeforeShow = 0.5f;
        engine::Ref<engine::Text> countdownText;
        int countdownSeconds = 3;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("waitBeforeShow", &Data::waitBeforeShow),
                                   JsonMember("countdownSeconds", &Data::countdownSeconds));
        }
    };
    Data data;

    GameStartCountdownPopup() = default;
    GameStartCountdownPopup(const GameStartCountdownPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void HidePopup() override;

protected:
    void OnGameStateChanged(MinigameStates state) override;

private:
    engine::Routine ShowAndCount();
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

class MinigameChallengeEndTimer : public engine::Component, public MinigameCommons::IDependency {
public:
    enum class States : std::int32_t { Hided = 0, Normal = 1, Alert = 2 };

    struct Data {
        int secondsToShowTimer = 120;
        int secondsToShowAlert = 10;
        engine::Ref<engine::Text> secondsLeftLabel;
        engine::Ref<MBTweenAnimationAbstract> showAnimation;
        engine::Ref<MBTweenAnimationAbstract> timeRunningOutAnimation;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("secondsToShowTimer", &Data::secondsToShowTimer),
                                   JsonMember("secondsToShowAlert", &Data::secondsToShowAlert));
        }
    };
    Data data;

    MinigameChallengeEndTimer() = default;
    MinigameChallengeEndTimer(const MinigameChallengeEndTimer& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.secondsLeftSubscription.Dispose(); }

    States State() const { return run_.state; }

private:
    void OnSecondsLeft(int seconds);

    struct Run {
        States state = States::Hided;
        MinigameCommons::ContainerHandle scene;
        // One subscription however often the run enters Active.
        rx::SerialDisposable secondsLeftSubscription;
    };
    engine::Fresh<Run> run_;
};

} // namespace Minigames::Framework
