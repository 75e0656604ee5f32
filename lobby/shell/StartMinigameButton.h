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
#include "server/model/JsonValue.h"
#include "server/model/ReactiveInbox.h"
#include "server/model/Scalars.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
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

    struct Data {
        bool isChallenge = false;
        engine::Ref<engine::Text> nameFirstLabel;
        engine::Ref<engine::Text> nameSecondLabel;
        engine::Ref<engine::GameObject> boosterPrototype;
        engine::Ref<engine::Text> dateLabel;
        engine::Ref<engine::Text> bestScoreLabel;
        engine::Ref<engine::ScrollRect> scrollRect;
        engine::Ref<engine::RectTransform> viewRectTransform;
        MinigameButtonHighlightAction buttonHighlightAction;
        float minWidthPercent = 0.8f;
        float maxWidthPercent = 0.95f;
        std::vector<engine::Ref<engine::GameObject>> backgroundChallenges;
        engine::Ref<engine::Material> fontMaterialLabelChallenge;
        engine::Ref<engine::Material> fontMaterialScoreChallenge;
        engine::Ref<engine::Text> challengeTimeText;
        std::string challengeType = "daily";
        std::vector<engine::Ref<engine::GameObject>> alarmObjects;
        engine::Ref<engine::Material> fontMaterialAlarmChallenge;
        int timerWarningStartMinutes = 10;
        std::vector<engine::Ref<engine::GameObject>> backgroundArcades;
        engine::Ref<engine::Material> fontMaterialLabelArcade;
        engine::Ref<engine::Material> fontMaterialScoreArcade;
        engine::Ref<engine::Animator> buttonAnimator;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("isChallenge", &Data::isChallenge),
                                   JsonMember("minWidthPercent", &Data::minWidthPercent),
                                   JsonMember("maxWidthPercent", &Data::maxWidthPercent),
                                   JsonMember("challengeType", &Data::challengeType),
                                   JsonMember("timerWarningStartMinutes", &Data::timerWarningStartMinutes));
        }
    };
    Data data;

    StartMinigameButton() = default;
    // The editor data; services, the game and the highlight listeners come after the copy.
    StartMinigameButton(const StartMinigameButton& other);

    void Init(ScheduledGame scheduledGame, int index);
    int Index() const { return run_.index; }
    const ScheduledGame& Game() const { return run_.scheduledGame; }
    bool isFocused() const;
    void SetFocused(bool focused);
    bool InAlarmState() const { return run_.inAlarmState; }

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

    struct Run {
        bool isClickLocked = false;
        MinigameCommons::ContainerHandle lifeTime{};
        Logic::UserController* userController = nullptr;
        Logic::ChallengesController* challengesController = nullptr;
        const Logic::ChallengeController* challenge = nullptr;
        const Model::Generated::Configuration* configuration = nullptr;
        engine::Ref<engine::Material> fontMaterialChallengeTime{};
        SwitchMainViewStatesBar* switchMainViewStatesBar = nullptr;
        ResourceSpendViewController* resourceSpendViewController = nullptr;
        const Server::ServerTimeController* serverTimeController = nullptr;
        MainUIView* mainUiView = nullptr;
        ScheduledGame scheduledGame{};
        int index = -1;
        bool inAlarmState = false;
        engine::Ref<engine::ScrollRect> listenedScroll{};
        engine::UIEvent<glm::vec2>::Id scrollListener{};
        std::string shownTime{};
        int focusId = 0;
    };
    engine::Fresh<Run> run_;
};

// A booster badge of a start button: the booster's icon and the player's live count of it.
class MinigameButtonBoosterView : public engine::Component {
public:
    struct Data {
        engine::Ref<engine::Image> icon;
        engine::Ref<engine::Text> count;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    // Without a count to observe the badge keeps the template's look.
    void SetBooster(const Model::Generated::Configuration* configuration, Model::Generated::UserReactive* user,
                    const Model::Generated::Booster& booster, rx::CompositeDisposable& lifetime);
    void RecalculateIcon(std::string_view boosterName, std::string_view minigameName);
};

// A start button of an earlier layout, still kept in the scene: its press reaches nothing but a
// warning of the log.
class StartGameButton : public engine::Component {
public:
    struct Data {
        std::string configVersion;
        std::int64_t configId = 0;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("configVersion", &Data::configVersion),
                                   JsonMember("configId", &Data::configId));
        }
    };
    Data data;

    void Start() override;
    void OnDestroy() override;
    void OnButtonClick();

private:
    struct Run {
        engine::Ref<engine::Button> button{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
