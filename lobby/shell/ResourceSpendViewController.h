#pragma once
// The road every minigame run starts on: switch the UI input off, make sure the player holds the
// run's token (a ticket for the day's challenge, a training ticket otherwise), spend it on the
// server, and on a valid single-use hash hand the launch arguments and the flying-token loading
// view to the game flow, which loads the minigame's scene. Without the token the special-offer
// logic may raise an offer; an invalid spend shows the hash error. The callbacks are the only
// report; the road returns at once.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/EventSystem.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/SceneParameter.h"
#include "server/model/ReactiveInbox.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Analytics {
class AnalyticsAggregator;
}
namespace MinigameCommons {
class GameFlowController;
}
namespace Lobby::Logic {
class ScheduledGamesController;
class SpecialOffersController;
class UserController;
} // namespace Lobby::Logic
class MovingPointsReceptacle;

namespace Lobby::Shell {

class ResourceSpendViewController : public ExtendedComponent,
                                    public MinigameCommons::IDependency,
                                    public MinigameCommons::ITypeProvider {
public:
    using ScheduledGame = std::shared_ptr<Model::Generated::ScheduledGameReactive>;
    using SuccessAction = std::function<void()>;
    // With whether an offer was raised.
    using FailAction = std::function<void(bool)>;

    static constexpr std::string_view StartEvent = "minigame_start_button_click";

    // The challenge road (a ticket, the scene named by the minigame's Name, mode Challenge).
    void SpentTicketAndPlayMinigame(ScheduledGame scheduledGame, std::string specialOfferPlace, SuccessAction onSuccess,
                                    FailAction onFail, std::string buttonType);
    // The training road (a training ticket, the scene named by the minigame's Key, mode Training).
    void SpentTrainingTicketAndPlayMinigame(ScheduledGame scheduledGame, std::string specialOfferPlace,
                                            SuccessAction onSuccess, FailAction onFail, std::string buttonType);
    // By scheduled-game id: an id not in the schedule reports onFail(false) and touches nothing.
    void SpentTicketAndPlayMinigame(int scheduledGameId, std::string specialOfferPlace, SuccessAction onSuccess,
                                    FailAction onFail, std::string buttonType);
    void SpentTrainingTicketAndPlayMinigame(int scheduledGameId, std::string specialOfferPlace,
                                            SuccessAction onSuccess, FailAction onFail, std::string buttonType);

    // True switches the current event system off and remembers it; false switches the remembered
    // one back on. Nothing without an event system.
    void BlockInput(bool isBlock);
    // The receptacle's moving rectangle in world space with z 0; zero without a receptacle.
    static glm::vec3 GetReceptaclePos(MovingPointsReceptacle* receptacle);
    void LogMinigameStartAnalytics(const std::string& minigameName, std::string_view token, const std::string& buttonType);

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    // The run's one event system outlives the scene: input switched off for a launch comes back
    // when the scene goes (behind the loading view), as a scene's own event system would.
    void Dispose() override;
    std::vector<MinigameCommons::ServiceRef> GetTypes() override { return {MinigameCommons::ServiceRef::Of(this)}; }

private:
    enum class Token { Ticket, TrainingTicket };
    void Start(Token token, ScheduledGame scheduledGame, std::string specialOfferPlace, SuccessAction onSuccess,
               FailAction onFail, std::string buttonType);
    void StartById(Token token, int scheduledGameId, std::string specialOfferPlace, SuccessAction onSuccess,
                   FailAction onFail, std::string buttonType);
    engine::Task<> Road(Token token, ScheduledGame scheduledGame, std::string specialOfferPlace,
                        SuccessAction onSuccess, FailAction onFail, std::string buttonType);
    void Launch(const std::string& name, Token token, MovingPointsReceptacle* counter,
                std::vector<MinigameCommons::SceneParameter> launchArgs);

    struct Run {
        MinigameCommons::ContainerHandle container{};
        MinigameCommons::GameFlowController* gameFlowController = nullptr;
        Logic::SpecialOffersController* specialOffersController = nullptr;
        Logic::ScheduledGamesController* scheduledGamesController = nullptr;
        Logic::UserController* userController = nullptr;
        Analytics::AnalyticsAggregator* analyticsAdapter = nullptr;
        engine::Ref<engine::EventSystem> cachedEventSystem;
        bool inputBlocked = false;
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Shell
