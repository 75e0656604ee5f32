#include "lobby/screens/FtuePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/FtueManager.h"
#include "lobby/shell/BalanceCounters.h"
#include "services/AnalyticsAggregator.h"
#include "services/TextProvider.h"

#include <memory>

namespace Lobby::Screens {

void FtuePopup::OnAwake()
{
    GUIQueuePopup::OnAwake();
    if (engine::GameObject* blocker = ftueData.raycastBlocker.Get()) blocker->SetActive(false);
}

void FtuePopup::OnOnDestroy()
{
    ftueRun_.timers.Dispose();
    GUIQueuePopup::OnOnDestroy();
}

void FtuePopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    GUIQueuePopup::DependencyInitialize(container, lifetime);
    ftueRun_.rewardController = container->GetService<Lobby::Logic::RewardController>();
    ftueRun_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    ftueRun_.ftueManager = container->GetService<FtueManager>();
    ftueRun_.userController = container->GetService<Lobby::Logic::UserController>();
    ftueRun_.dependancyContainer = MinigameCommons::ContainerHandle(container, lifetime);
    auto add = [this](std::string_view name, MovingPointsReceptacle* receptacle) {
        if (receptacle) ftueRun_.movingPointsReceptacles.emplace(std::string(name), receptacle);
    };
    add("spin", container->GetService<Lobby::Shell::SpinsCountBehaviour>());
    add("ticket", container->GetService<Lobby::Shell::TicketsCountBehaviour>());
    add("trainingTicket", container->GetService<Lobby::Shell::TrainingTicketsCountBehaviour>());
    if (engine::GameObject* prototype = ftueData.movingPointsPrototype.Get()) prototype->SetActive(false);
}

void FtuePopup::Dispose()
{
    ftueRun_.timers.Dispose();
    GUIQueuePopup::Dispose();
}

void FtuePopup::PostSelf()
{
    // The aliasing constructor with an empty owner gives a pointer that owns nothing: posting
    // neither prolongs the popup's life nor deletes it. Anything that keeps the event must
    // therefore not outlive the popup.
    MainEventHandler::AddToEventStream(
        std::shared_ptr<IMainEvent>(std::shared_ptr<void>(), static_cast<IFtuePopupDialogEvent*>(this)));
}

void FtuePopup::ToggleEventIsOpening(bool isOpening)
{
    ftueRun_.isOpened = isOpening;
    PostSelf();
}

void FtuePopup::SetActionInteractable(bool interactable)
{
    if (engine::Button* action = ftueData.actionButton.Get()) action->SetInteractable(interactable);
}

void FtuePopup::PopulateView(Ftue::DialogFtueEvent* data)
{
    if (!data) return;
    // A dialog opened within the pointers' return delay of the last one keeps them hidden.
    ftueRun_.reenableTimer.Dispose();
    ftueRun_.turnedOffTipsButtonClicked = false;
    ftueRun_.isOpened = true;
    PostSelf();
    Ftue::FtueManager::SaveFtueData(data->data.key, false);
    data->AdditionalCustomOpeningEvents();

    engine::Ref<FtuePopup> self(this);
    engine::Ref<Ftue::DialogFtueEvent> step(data);
    if (engine::Button* action = ftueData.actionButton.Get()) {
        if (ftueRun_.actionListener) action->OnClick().RemoveListener(ftueRun_.actionListener);
        ftueRun_.actionListener = action->OnClick().AddListener([self, step] {
            if (FtuePopup* popup = self.Get()) popup->OnActionButton(step).Forget();
        });
    }
    if (engine::Button* hide = ftueData.turnOffTipsButton.Get()) {
        if (ftueRun_.hideTipsListener) hide->OnClick().RemoveListener(ftueRun_.hideTipsListener);
        if (ftueRun_.hideTipsActionListener) hide->OnClick().RemoveListener(ftueRun_.hideTipsActionListener);
        ftueRun_.hideTipsListener = hide->OnClick().AddListener([self] {
            if (FtuePopup* popup = self.Get()) popup->OnHideAllTips();
        });
        ftueRun_.hideTipsActionListener = hide->OnClick().AddListener([self, step] {
            if (FtuePopup* popup = self.Get()) popup->OnActionButton(step).Forget();
        });
    }

    const CallToActionHighlightOnlyView* highlight = ftueData.callToActionHighlightTemplate.Get();
    if (highlight && !data->dialogData.callToActionData.empty()) {
        for (const engine::Ref<Ftue::FtueEvent>& entry : data->dialogData.callToActionData) {
            auto* pointer = dynamic_cast<CallToActionFtueEvent*>(entry.Get());
            if (!pointer || !pointer->pointerData.highlightedItem) continue;
            CallToActionHighlightOnlyView* view =
                engine::Object::Instantiate(highlight, ftueData.callToActionParentContainer.Get(), false);
            if (!view) continue;
            view->PopulateView(pointer);
            ftueRun_.callToActionList.emplace_back(view);
        }
    }

    if (!data->dialogData.buttonTextKey.empty())
        if (engine::Text* caption = ftueData.actionButtonText.Get())
            caption->SetText(TextProvider::Translate(data->dialogData.buttonTextKey));
    if (!data->dialogData.titleTextKey.empty())
        if (engine::Text* title = ftueData.titleText.Get())
            title->SetText(TextProvider::Translate(data->dialogData.titleTextKey));
    if (!data->data.key.empty())
        if (engine::Text* text = ftueData.dialogText.Get()) text->SetText(TextProvider::Translate(data->data.key));

    ShowPopup();
    SendFTUEReward(data->dialogData.optionalFtueGift).Forget();
}

void FtuePopup::ShowPopup()
{
    if (engine::GameObject* blocker = ftueData.raycastBlocker.Get()) blocker->SetActive(true);
    GUIQueuePopup::ShowPopup();
}

engine::Task<void> FtuePopup::SendFTUEReward(Ftue::FtueGift gift)
{
    const bool none = gift.ftueKey == Ftue::FtueGift::FTUEKeyType::None;
    if (engine::Button* action = ftueData.actionButton.Get()) action->SetEnabled(none);
    ftueRun_.canClose = none;
    if (none) co_return;
    FtueManager* manager = ftueRun_.ftueManager;
    const std::string_view name = Ftue::FtueGift::ToString(gift.ftueKey);
    if (!manager || name.empty()) {
        // Nothing can grant it: the player must still be able to close the dialog.
        if (engine::Button* action = ftueData.actionButton.Get()) action->SetEnabled(true);
        ftueRun_.canClose = true;
        co_return;
    }
    engine::Ref<FtuePopup> self(this);
    engine::Task<bool> request = manager->SendFTUEReward(std::string(name));
    const bool granted = co_await request;
    FtuePopup* popup = self.Get();
    if (!popup) co_return;
    if (engine::Button* action = popup->ftueData.actionButton.Get()) {
        action->SetEnabled(true);
        action->SetInteractable(true);
    }
    if (!granted) {
        engine::Log::Warning(RewardFailedWarning);
        popup->ftueRun_.canClose = true;
    }
}

void FtuePopup::OnRewardToProcess(const Reward* r)
{
    if (!r) {
        ftueRun_.canClose = true;
        return;
    }
    if (MBTweenAnimationAbstract* animation = ftueData.showHideAnim.Get()) animation->SetEndState(0.f);
    ftueRun_.rewardBalances = r->Balance ? r->Balance->ConvertToList() : std::vector<Balance>{};
    const int id = r->Id;
    SpawnReward(ftueData.moveToCenterSettings);
    // Each counter reaches the balance as its piece spawns, so the server only marks it collected.
    if (ftueRun_.rewardController) ftueRun_.rewardController->CollectNoAwait(id, false);
}

void FtuePopup::SpawnReward(const MoveToCenterSettings& settings)
{
    ftueRun_.canClose = false;
    while (!ftueRun_.rewardBalances.empty()) {
        const Balance record = ftueRun_.rewardBalances.front();
        ftueRun_.rewardBalances.erase(ftueRun_.rewardBalances.begin());
        std::string material;
        int count = 0;
        for (const auto& [member, amount] : record.GetNotEmptyPairs()) {
            material = std::string(member);
            count = amount;
            break;
        }
        if (ftueRun_.userController) ftueRun_.userController->User.Balance.Add(record);
        if (material.empty()) continue;

        const auto target = ftueRun_.movingPointsReceptacles.find(material);
        engine::GameObject* prototype = ftueData.movingPointsPrototype.Get();
        // A counter with nowhere to fly to has reached the balance already; the next one goes on.
        if (target == ftueRun_.movingPointsReceptacles.end() || !prototype) continue;
        engine::GameObject* copy = engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false);
        auto* point = copy ? copy->GetComponent<MilestoneRewardMovingPoint>() : nullptr;
        if (!point) {
            if (copy) engine::Object::Destroy(copy);
            engine::Log::Error("FtuePopup: no moving point to present \"" + material + "\"");
            continue;
        }
        copy->SetActive(true);
        if (ftueRun_.dependancyContainer) ftueRun_.dependancyContainer->Appropriate(copy);
        if (!point->Configure(material, count, settings)) {
            // A piece with no look would never fly, and the dialog would wait for it for good.
            engine::Log::Error("FtuePopup: the moving point has no look for \"" + material + "\"");
            if (ftueRun_.dependancyContainer)
                ftueRun_.dependancyContainer->Destroy(copy);
            else engine::Object::Destroy(copy);
            continue;
        }
        ftueRun_.currentMovingPoint = point;
        engine::Ref<FtuePopup> self(this);
        rx::CompositeDisposable* subscriptions =
            point->PointLifetime() ? point->PointLifetime() : ftueRun_.dependancyContainer.Lifetime();
        if (subscriptions)
            point->OnMovingCompleteObservable()
                .Subscribe([self](rx::Unit) {
                    if (FtuePopup* popup = self.Get()) popup->SpawnReward(popup->ftueData.moveToCenterSettings);
                })
                .AddTo(*subscriptions);
        target->second->Submit(point);
        return;
    }
    if (MBTweenAnimationAbstract* animation = ftueData.showHideAnim.Get()) animation->SetBeginState(0.f);
    ftueRun_.canClose = true;
}

void FtuePopup::OnGiftAnimationTick()
{
    MilestoneRewardMovingPoint* point = ftueRun_.currentMovingPoint.Get();
    if (!point) return;
    ftueRun_.currentMovingPoint = nullptr;
    point->Continue();
}

void FtuePopup::RunLater(engine::UIEvent<>* event, float delay, const engine::Ref<Ftue::DialogFtueEvent>& owner)
{
    engine::Ref<Ftue::DialogFtueEvent> step = owner;
    rx::Timer(delay)
        .Subscribe([step, event](std::int64_t) {
            // The event belongs to the step; a step gone with its scene runs nothing.
            if (step.Get()) event->Invoke();
        })
        .AddTo(ftueRun_.timers);
}

engine::Task<void> FtuePopup::OnActionButton(engine::Ref<Ftue::DialogFtueEvent> data)
{
    // A second press while the first still waits would run the step's events twice.
    if (ftueRun_.actionRunning) co_return;
    ftueRun_.actionRunning = true;
    engine::Ref<FtuePopup> self(this);
    OnGiftAnimationTick();
    while (!ftueRun_.canClose) {
        SetActionInteractable(false);
        // Each later counter of the reward waits at the centre too; the waiting action sends it on.
        OnGiftAnimationTick();
        engine::Task<void> wait = engine::Delay(CloseCheckSeconds, engine::DelayClock::Realtime);
        co_await wait;
        if (!self.Get()) co_return;
    }
    SetActionInteractable(true);
    ftueRun_.actionRunning = false;
    Ftue::DialogFtueEvent* step = data.Get();
    if (!step) {
        HidePopup();
        co_return;
    }
    if (step->onViewClickAdditionalEvents.ListenerCount() > 0)
        RunLater(&step->onViewClickAdditionalEvents, step->data.delayClickActionButtonDelay, data);
    if (step->clickEvent.ListenerCount() > 0) RunLater(&step->clickEvent, step->data.delayClickActionButtonDelay, data);
    Ftue::FtueEvent* next = step->dialogData.nextFtueEventOnClose.Get();
    // Closed before the next step is posted, so a dialog that follows a dialog opens in this
    // popup rather than being closed with it.
    HidePopup();
    if (next)
        MainEventHandler::AddToEventStream(std::shared_ptr<IMainEvent>(std::shared_ptr<void>(), static_cast<IMainEvent*>(next)));
}

void FtuePopup::HidePopup()
{
    if (!ftueRun_.turnedOffTipsButtonClicked) {
        engine::Ref<FtuePopup> self(this);
        ftueRun_.reenableTimer.Dispose();
        ftueRun_.reenableTimer = rx::Timer(ftueData.reenableCTAViewsAfterClosingDuration)
                                     .Subscribe([self](std::int64_t) {
                                         if (FtuePopup* popup = self.Get()) popup->ToggleEventIsOpening(false);
                                     })
                                     .AddTo(ftueRun_.timers);
    }
    if (engine::Button* hide = ftueData.turnOffTipsButton.Get()) {
        hide->OnClick().RemoveListener(ftueRun_.hideTipsListener);
        hide->OnClick().RemoveListener(ftueRun_.hideTipsActionListener);
    }
    if (engine::Button* action = ftueData.actionButton.Get()) action->OnClick().RemoveAllListeners();
    ftueRun_.hideTipsListener = ftueRun_.hideTipsActionListener = ftueRun_.actionListener = 0;
    for (engine::Ref<CallToActionHighlightOnlyView>& view : ftueRun_.callToActionList)
        if (CallToActionHighlightOnlyView* v = view.Get()) v->Dispose();
    ftueRun_.callToActionList.clear();
    GUIQueuePopup::HidePopup();
    if (engine::GameObject* blocker = ftueData.raycastBlocker.Get()) blocker->SetActive(false);
}

void FtuePopup::OnHideAllTips()
{
    ftueRun_.turnedOffTipsButtonClicked = true;
    if (ftueRun_.ftueManager) ftueRun_.ftueManager->ToggleFtueDisabled(true, true, true);
    ftueRun_.canClose = true;
}

} // namespace Lobby::Screens
