#include "lobby/shell/ResourceSpendViewController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "frame/SceneParameter.h"
#include "ui/LoadingManager.h"
#include "ui/MovingPoint.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/SpecialOffersController.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/BalanceCounters.h"
#include "minigames/framework/MinigameContract.h"
#include "services/AnalyticsAggregator.h"

#include <exception>
#include <utility>

namespace Lobby::Shell {
namespace {

using Logic::UserController;
using Minigames::Framework::MinigameLaunchArgs;
using Minigames::Framework::MinigameMode;

} // namespace

void ResourceSpendViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                       rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    run_.gameFlowController = container->GetService<MinigameCommons::GameFlowController>();
    run_.specialOffersController = container->GetService<Logic::SpecialOffersController>();
    run_.userController = container->GetService<Logic::UserController>();
    run_.scheduledGamesController = container->GetService<Logic::ScheduledGamesController>();
    run_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
}

void ResourceSpendViewController::SpentTicketAndPlayMinigame(ScheduledGame scheduledGame, std::string specialOfferPlace,
                                                             SuccessAction onSuccess, FailAction onFail,
                                                             std::string buttonType)
{
    // Either callback may be empty, since each is tested before it is called.
    Start(Token::Ticket, std::move(scheduledGame), std::move(specialOfferPlace), std::move(onSuccess),
          std::move(onFail), std::move(buttonType));
}

void ResourceSpendViewController::SpentTrainingTicketAndPlayMinigame(ScheduledGame scheduledGame,
                                                                     std::string specialOfferPlace,
                                                                     SuccessAction onSuccess, FailAction onFail,
                                                                     std::string buttonType)
{
    // The token is the sole difference from the ticket road: Road derives the scene field, launch
    // mode, balance, server call and analytics label from it.
    Start(Token::TrainingTicket, std::move(scheduledGame), std::move(specialOfferPlace), std::move(onSuccess),
          std::move(onFail), std::move(buttonType));
}

void ResourceSpendViewController::SpentTicketAndPlayMinigame(int scheduledGameId, std::string specialOfferPlace,
                                                             SuccessAction onSuccess, FailAction onFail,
                                                             std::string buttonType)
{
    StartById(Token::Ticket, scheduledGameId, std::move(specialOfferPlace), std::move(onSuccess), std::move(onFail),
              std::move(buttonType));
}

void ResourceSpendViewController::SpentTrainingTicketAndPlayMinigame(int scheduledGameId, std::string specialOfferPlace,
                                                                     SuccessAction onSuccess, FailAction onFail,
                                                                     std::string buttonType)
{
    StartById(Token::TrainingTicket, scheduledGameId, std::move(specialOfferPlace), std::move(onSuccess),
              std::move(onFail), std::move(buttonType));
}

void ResourceSpendViewController::StartById(Token token, int scheduledGameId, std::string specialOfferPlace,
                                            SuccessAction onSuccess, FailAction onFail, std::string buttonType)
{
    ScheduledGame game =
        run_.scheduledGamesController ? run_.scheduledGamesController->GetByID(scheduledGameId) : nullptr;
    if (!game) {
        if (onFail) onFail(false);
        return;
    }
    Start(token, std::move(game), std::move(specialOfferPlace), std::move(onSuccess), std::move(onFail),
          std::move(buttonType));
}

void ResourceSpendViewController::Start(Token token, ScheduledGame scheduledGame, std::string specialOfferPlace,
                                        SuccessAction onSuccess, FailAction onFail, std::string buttonType)
{
    // A null record is refused before Road touches the input, so there is nothing to undo. The
    // caller gets the same onFail(false) as for a refused spend.
    if (!scheduledGame) {
        if (onFail) onFail(false);
        return;
    }
    engine::Task<> road = Road(token, std::move(scheduledGame), std::move(specialOfferPlace), std::move(onSuccess),
                               std::move(onFail), std::move(buttonType));
    // Nobody holds the task after this, which is why Road takes the record, strings and callbacks
    // by value: they must live on in the coroutine once the caller's own are gone.
    road.Forget();
}

engine::Task<> ResourceSpendViewController::Road(Token token, ScheduledGame scheduledGame,
                                                 std::string specialOfferPlace, SuccessAction onSuccess,
                                                 FailAction onFail, std::string buttonType)
{
    const engine::Ref<ResourceSpendViewController> self(this);
    BlockInput(true);
    const bool challenge = token == Token::Ticket;
    const std::string name =
        (challenge ? scheduledGame->Minigame.Name() : scheduledGame->Minigame.Key()).Value().value_or(std::string());
    // The scene to load: the name when the build has that scene, else the record's other field
    // when that one does. Neither: nothing is spent, since the token would buy no game.
    std::string scene = name;
    if (!engine::SceneManager::IsSceneRegistered(scene)) {
        const std::string other =
            (challenge ? scheduledGame->Minigame.Key() : scheduledGame->Minigame.Name()).Value().value_or(std::string());
        scene = engine::SceneManager::IsSceneRegistered(other) ? other : std::string();
    }
    if (scene.empty()) {
        engine::Log::Error("ResourceSpendViewController: no scene for the minigame \"" + name + "\"; nothing spent");
        BlockInput(false);
        if (onFail) onFail(false);
        co_return;
    }
    bool offerRaised = false;
    UserController* user = run_.userController;
    const int held = !user ? 0
                     : challenge ? user->User.Balance.Ticket().Value()
                                 : user->User.Balance.TrainingTicket().Value();
    if (held < 1) {
        if (run_.specialOffersController) offerRaised = run_.specialOffersController->ProcessLogic(specialOfferPlace);
    } else {
        auto launchArgs = std::make_shared<MinigameLaunchArgs>();
        launchArgs->SetMode(challenge ? MinigameMode::Challenge : MinigameMode::Training);
        launchArgs->SetScheduledGameId(scheduledGame->Id().Value());
        bool valid = false;
        try {
            if (challenge) {
                engine::Task<std::shared_ptr<UserController::RewardHash>> spend = user->SpentTicket();
                std::shared_ptr<UserController::RewardHash> hash = co_await std::move(spend);
                if (!self) co_return;
                valid = hash && hash->valid;
                if (valid) launchArgs->SetTicketHash(hash->Hash);
                else if (run_.gameFlowController)
                    run_.gameFlowController->RewardHashNotValid(hash.get());
            } else {
                engine::Task<std::shared_ptr<UserController::TrainingTicketHash>> spend = user->SpentTrainingTicket();
                std::shared_ptr<UserController::TrainingTicketHash> hash = co_await std::move(spend);
                if (!self) co_return;
                valid = hash && hash->valid;
                if (valid) {
                    Minigames::Framework::TrainingTicketHash record;
                    record.Hash = hash->Hash;
                    record.RouletteType = hash->RouletteType;
                    record.PeriodKey = hash->PeriodKey.value_or(std::string());
                    record.IsFirstHash = hash->IsFirstHash;
                    launchArgs->TrainingTicketHash = std::move(record);
                } else if (run_.gameFlowController) {
                    run_.gameFlowController->RewardHashNotValid(hash.get());
                }
            }
        } catch (...) {
            // A spend that failed outright is reported like one that brought no reply.
            WNX_LOG_SWALLOWED();
            if (!self) co_return;
            valid = false;
        }
        if (valid) {
            if (onSuccess) onSuccess();
            if (!self) co_return;
            LogMinigameStartAnalytics(name, challenge ? "ticket" : "training", buttonType);
            MovingPointsReceptacle* counter = nullptr;
            if (run_.container)
                counter =
                    challenge
                        ? static_cast<MovingPointsReceptacle*>(run_.container->GetService<TicketsCountBehaviour>())
                        : run_.container->GetService<TrainingTicketsCountBehaviour>();
            std::vector<MinigameCommons::SceneParameter> parameters{MinigameCommons::SceneParameter::Of(launchArgs)};
            Launch(scene, token, counter, std::move(parameters));
            co_return;
        }
    }
    BlockInput(false);
    if (onFail) onFail(offerRaised);
}

void ResourceSpendViewController::Launch(const std::string& name, Token token, MovingPointsReceptacle* counter,
                                         std::vector<MinigameCommons::SceneParameter> launchArgs)
{
    const MinigameCommons::ResourceLoadingViewData loading(GetReceptaclePos(counter),
                                                           token == Token::Ticket ? "ticket" : "trainingTicket");
    MinigameCommons::LoadingManager* loader =
        run_.gameFlowController ? run_.gameFlowController->GetLoadingManager() : nullptr;
    const bool wasLoading = loader && loader->IsLoading();
    if (run_.gameFlowController) run_.gameFlowController->PlayMinigame(name, loading, std::move(launchArgs));
    // The input stays off for a scene change under way; a load the loader dropped (one already
    // running, a scene not in the build) changes nothing, so the input comes back.
    if (!loader || wasLoading || !loader->IsLoading()) {
        engine::Log::Warning("ResourceSpendViewController: the launch of \"" + name + "\" did not change the scene");
        BlockInput(false);
    }
}

void ResourceSpendViewController::BlockInput(bool isBlock)
{
    if (isBlock) {
        engine::EventSystem* current = engine::EventSystem::Current();
        if (!current) return;
        run_.cachedEventSystem = current;
        current->SetEnabled(false);
        run_.inputBlocked = true;
        return;
    }
    run_.inputBlocked = false;
    if (engine::EventSystem* cached = run_.cachedEventSystem.Get()) cached->SetEnabled(true);
}

void ResourceSpendViewController::Dispose()
{
    if (run_.inputBlocked) BlockInput(false);
}

glm::vec3 ResourceSpendViewController::GetReceptaclePos(MovingPointsReceptacle* receptacle)
{
    engine::RectTransform* rect = receptacle ? receptacle->MovingRectTransform() : nullptr;
    if (!rect) return glm::vec3(0.f);
    // A copy, so flattening z leaves the rectangle itself where it is.
    glm::vec3 position = rect->Position();
    position.z = 0.f;
    return position;
}

void ResourceSpendViewController::LogMinigameStartAnalytics(const std::string& minigameName, std::string_view token,
                                                            const std::string& buttonType)
{
    if (!run_.analyticsAdapter) return;
    run_.analyticsAdapter->GetEvent(StartEvent)
        .AddParam("button_type", buttonType)
        .AddParam("token", token)
        .AddParam("minigamename", minigameName)
        .Send();
}

} // namespace Lobby::Shell
