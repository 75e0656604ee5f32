#pragma once
// One start button of the Game part per scheduled game: the first of the schedule is today's
// challenge (a ticket), every later one another day's game in training (a training ticket). It
// shows the game's two-word name, its day, the local best score, a badge per universal booster
// and, on the challenge button, the time left in the daily challenge with an alarm look in its
// last minutes. A press on the focused button starts the game at once; a press on another one
// raises the highlight event with the start as its completion, so the list glides there first.

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "server/model/ReactiveInbox.h"
#include "server/model/Scalars.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Lobby::Model::Generated {
class Configuration;
struct Booster;
class UserReactive;
} // namespace Lobby::Model::Generated
namespace Lobby::Server {
class ServerTimeController;
}
namespace Lobby::Logic {
class ChallengeController;
class ChallengesController;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Shell {

class MainUIView;
class ResourceSpendViewController;
class SwitchMainViewStatesBar;

class StartMinigameButton : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using ScheduledGame = std::shared_ptr<Model::Generated::ScheduledGameReactive>;
    // The pressed button and the start to run once the list has glided to it.
    using MinigameButtonHighlightAction = engine::UIEvent<StartMinigameButton*, std::function<void()>>;

    static constexpr std::string_view FocusParameter = "IsFocus";
    static constexpr std::string_view ActivateLogLine = "[StartMinigameButton] ActivateButton()";

    bool _isChallenge = false;
    engine::Ref<engine::Text> _nameFirstLabel;
    engine::Ref<engine::Text> _nameSecondLabel;
    engine::Ref<engine::GameObject> _boosterPrototype;
    engine::Ref<engine::Text> _dateLabel;
    engine::Ref<engine::Text> _bestScoreLabel;
    engine::Ref<engine::ScrollRect> _scrollRect;
    engine::Ref<engine::RectTransform> _viewRectTransform;
    MinigameButtonHighlightAction _buttonHighlightAction;
    float _minWidthPercent = 0.8f;
    float _maxWidthPercent = 0.95f;
    std::vector<engine::Ref<engine::GameObject>> _backgroundChallenges;
    engine::Ref<engine::Material> _fontMaterialLabelChallenge;
    engine::Ref<engine::Material> _fontMaterialScoreChallenge;
    engine::Ref<engine::Text> _challengeTimeText;
    std::string _challengeType = "daily";
    std::vector<engine::Ref<engine::GameObject>> _alarmObjects;
    engine::Ref<engine::Material> _fontMaterialAlarmChallenge;
    int _timerWarningStartMinutes = 10;
    std::vector<engine::Ref<engine::GameObject>> _backgroundArcades;
    engine::Ref<engine::Material> _fontMaterialLabelArcade;
    engine::Ref<engine::Material> _fontMaterialScoreArcade;
    engine::Ref<engine::Animator> _buttonAnimator;
    engine::Fresh<bool> isClickLocked;

    StartMinigameButton() = default;
    // The editor data; services, the game and the highlight listeners come after the copy.
    StartMinigameButton(const StartMinigameButton& other);

    void Init(ScheduledGame scheduledGame, int index);
    int Index() const { return _index; }
    const ScheduledGame& Game() const { return _scheduledGame; }
    bool isFocused() const;
    void SetFocused(bool focused);
    bool InAlarmState() const { return _inAlarmState; }

    void OnClick();
    void HighlightButton();
    void ActivateButton();
    void SpentTicket();
    void SpentTrainingTicket();
    void SwitchToRouletteAndSelectTab(const std::string& rouletteName, std::string_view openType);
    // Nothing unless both are given and the time label exists.
    void UpdateTimerLabel(const Server::ServerTimeController* serverTime, const Logic::ChallengeController* challenge);
    void OnScrollValueChanged(glm::vec2 position);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

private:
    void ShowAlarm(bool shown);

    engine::Fresh<MinigameCommons::ContainerHandle> _lifeTime;
    engine::Fresh<Logic::UserController*> _userController;
    engine::Fresh<Logic::ChallengesController*> _challengesController;
    engine::Fresh<const Logic::ChallengeController*> _challenge;
    engine::Fresh<const Model::Generated::Configuration*> _configuration;
    engine::Fresh<engine::Ref<engine::Material>> _fontMaterialChallengeTime;
    engine::Fresh<SwitchMainViewStatesBar*> _switchMainViewStatesBar;
    engine::Fresh<ResourceSpendViewController*> _resourceSpendViewController;
    engine::Fresh<const Server::ServerTimeController*> _serverTimeController;
    engine::Fresh<MainUIView*> _mainUiView;
    engine::Fresh<ScheduledGame> _scheduledGame;
    engine::Fresh<int, -1> _index;
    engine::Fresh<bool> _inAlarmState;
    engine::Fresh<engine::Ref<engine::ScrollRect>> _listenedScroll;
    engine::Fresh<engine::UIEvent<glm::vec2>::Id> _scrollListener;
    engine::Fresh<std::string> _shownTime;
    engine::Fresh<int> _focusId;
};

// A booster badge of a start button: the booster's icon and the player's live count of it.
class MinigameButtonBoosterView : public engine::Component {
public:
    engine::Ref<engine::Image> _icon;
    engine::Ref<engine::Text> _count;

    // Without a count to observe the badge keeps the template's look.
    void SetBooster(const Model::Generated::Configuration* configuration, Model::Generated::UserReactive* user,
                    const Model::Generated::Booster& booster, rx::CompositeDisposable& lifetime);
    void RecalculateIcon(std::string_view boosterName, std::string_view minigameName);
};

// A start button of an earlier layout, still kept in the scene: its press reaches nothing but a
// warning of the log.
class StartGameButton : public engine::Component {
public:
    std::string configVersion;
    std::int64_t configId = 0;

    void Start() override;
    void OnDestroy() override;
    void OnButtonClick();

private:
    engine::Fresh<engine::Ref<engine::Button>> _button;
};

} // namespace Lobby::Shell
