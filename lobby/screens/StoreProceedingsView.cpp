#include "lobby/screens/StoreProceedingsView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/DependancyContainer.h"
#include "ui/BoostersCollectBar.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/ClaimTap.h"
#include "lobby/shell/BalanceCounters.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <algorithm>

namespace Lobby::Screens {

void StoreProceedingsView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    run_.dependancyContainer = MinigameCommons::ContainerHandle(container, lifetime);
    run_.storeController = container->GetService<Lobby::Logic::StoreController>();
    run_.rewardController = container->GetService<Lobby::Logic::RewardController>();
    run_.soundManager = container->GetService<Audio::SoundManager>();
    run_.userController = container->GetService<Lobby::Logic::UserController>();
    run_.partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();

    auto add = [this](std::string_view name, MovingPointsReceptacle* receptacle) {
        if (receptacle) run_.movingPointsReceptacles.emplace(std::string(name), receptacle);
    };
    add("spin", container->GetService<Lobby::Shell::SpinsCountBehaviour>());
    add("ticket", container->GetService<Lobby::Shell::TicketsCountBehaviour>());
    add("trainingTicket", container->GetService<Lobby::Shell::TrainingTicketsCountBehaviour>());
    BoostersCollectBar* boosters = container->GetService<BoostersCollectBar>();
    for (std::string_view name : {BoostersName, std::string_view("universalTimeSlow"),
                                  std::string_view("universalInvulnerability"), std::string_view("universalDoubleScore")})
        add(name, boosters);

    if (engine::Button* fade = data.fadeButton.Get())
        fade->OnClick().AddListener(this, &StoreProceedingsView::OnFadeClick);
    if (engine::GameObject* prototype = data.movingPointsPrototype.Get()) prototype->SetActive(false);
}

void StoreProceedingsView::DependancyStart()
{
    if (run_.storeController && !run_.dependancyContainer.LifetimeEnded()) {
        engine::Ref<StoreProceedingsView> self(this);
        run_.storeController->ProcessingPurchase()
            .Subscribe([self](bool processing) {
                if (StoreProceedingsView* view = self.Get()) view->OnProcessingPurchase(processing);
            })
            .AddTo(run_.dependancyContainer.Subscriptions());
        run_.storeController->ShopRewardToProcess()
            .Subscribe([self](const std::optional<Reward>& reward) {
                if (StoreProceedingsView* view = self.Get()) view->OnRewardToProcess(reward);
            })
            .AddTo(run_.dependancyContainer.Subscriptions());
    }
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get()) {
        animation->SetBeginStateImmediately();
        run_.listenedAnimation = animation;
        run_.hidedListener = animation->OnBeginStateSetEvent().Add([this] { OnHided(); });
    }
}

void StoreProceedingsView::Dispose()
{
    if (engine::Button* fade = data.fadeButton.Get())
        fade->OnClick().RemoveListener(this, &StoreProceedingsView::OnFadeClick);
    if (MBTweenAnimationAbstract* animation = run_.listenedAnimation.Get())
        animation->OnBeginStateSetEvent().Remove(run_.hidedListener);
    run_.listenedAnimation = nullptr;
    run_.waitingRewards.clear();
}

void StoreProceedingsView::OnProcessingPurchase(bool processing)
{
    if (engine::GameObject* loading = data.loading.Get()) loading->SetActive(processing);
}

void StoreProceedingsView::OnRewardToProcess(const std::optional<Reward>& reward)
{
    if (!reward) return;
    if (run_.presenting) {
        // The controller promotes its next reward as soon as this one is collected, which is
        // while its pieces are still on screen; it waits here instead of replacing them.
        const bool known = std::any_of(run_.waitingRewards.begin(), run_.waitingRewards.end(),
                                       [&](const Reward& waiting) { return waiting.Id == reward->Id; });
        if (!known) run_.waitingRewards.push_back(*reward);
        return;
    }
    Present(*reward);
}

void StoreProceedingsView::Present(const Reward& reward)
{
    run_.presenting = true;
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get()) animation->SetEndState(0.f);
    run_.rewardBalances = reward.Balance ? reward.Balance->ConvertToList() : std::vector<Balance>{};
    SpawnReward(data.showInCenterSettings);
    if (run_.rewardController) run_.rewardController->CollectNoAwait(reward.Id, false);
    // One lock for the whole showing: rewards presented back to back keep the overlay up, and
    // its hiding releases a single lock.
    if (run_.partsGestureSwitcher && !run_.partsGestureSwitcher->HasLocker(this))
        run_.partsGestureSwitcher->AddLocker(this);
}

void StoreProceedingsView::SpawnReward(const MoveToCenterSettings& settings)
{
    std::string name;
    int amount = 0;
    if (!run_.rewardBalances.empty()) {
        const Balance piece = run_.rewardBalances.front();
        run_.rewardBalances.erase(run_.rewardBalances.begin());
        for (const auto& [member, count] : piece.GetNotEmptyPairs()) {
            name = std::string(member);
            amount = count;
            break;
        }
        if (run_.userController) run_.userController->User.Balance.Add(piece);
    } else if (run_.boostersCount >= 1) {
        name = std::string(BoostersName);
        amount = run_.boostersCount;
        run_.boostersCount = 0;
    } else {
        EndOfClaim();
        return;
    }

    const auto target = run_.movingPointsReceptacles.find(name);
    if (target == run_.movingPointsReceptacles.end()) {
        run_.boostersCount += amount;
        SpawnReward(data.moveToCenterSettings);
        return;
    }
    engine::GameObject* prototype = data.movingPointsPrototype.Get();
    engine::GameObject* copy = prototype ? engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false)
                                         : nullptr;
    MilestoneRewardMovingPoint* point = copy ? copy->GetComponent<MilestoneRewardMovingPoint>() : nullptr;
    if (!point) {
        // Without a piece to show the amount still reached the balance; the claim goes on.
        if (copy) engine::Object::Destroy(copy);
        engine::Log::Error("StoreProceedingsView: no moving point to present \"" + name + "\"");
        SpawnReward(data.moveToCenterSettings);
        return;
    }
    copy->SetActive(true);
    if (run_.dependancyContainer) run_.dependancyContainer->Appropriate(copy);
    if (!point->Configure(name, amount, settings)) {
        // A piece with no look of its own would never fly, and the claim would wait for it forever.
        engine::Log::Error("StoreProceedingsView: the moving point has no look for \"" + name + "\"");
        if (run_.dependancyContainer)
            run_.dependancyContainer->Destroy(copy);
        else engine::Object::Destroy(copy);
        SpawnReward(data.moveToCenterSettings);
        return;
    }
    run_.currentMovingPoint = point;
    engine::Ref<StoreProceedingsView> self(this);
    rx::CompositeDisposable* subscriptions =
        point->PointLifetime() ? point->PointLifetime() : run_.dependancyContainer.Lifetime();
    if (subscriptions)
        point->OnMovingCompleteObservable()
            .Subscribe([self](rx::Unit) {
                if (StoreProceedingsView* view = self.Get()) view->SpawnReward(view->data.moveToCenterSettings);
            })
            .AddTo(*subscriptions);
    target->second->Submit(point);

    run_.beforeTapToContinue = StartCoroutine(WaitBeforeTapToContinue());
    if (engine::Text* label = data.rewardName.Get()) {
        std::string text = TextProvider::GetUniversalBoosterTitle(name);
        if (text.empty()) text = TextProvider::GetMilestoneRewardLabel(name);
        label->SetText(std::move(text));
    }
    if (MBTweenAnimation* animation = data.setRewardNameAnim.Get()) animation->SetEndState(0.f);
}

void StoreProceedingsView::EndOfClaim()
{
    if (!run_.waitingRewards.empty()) {
        Reward next = std::move(run_.waitingRewards.front());
        run_.waitingRewards.pop_front();
        Present(next);
        return;
    }
    run_.presenting = false;
    if (run_.storeController) run_.storeController->SetIsDoneClaimingItems(true);
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get()) animation->SetBeginState(0.f);
}

engine::Routine StoreProceedingsView::WaitBeforeTapToContinue()
{
    if (MBTweenAnimation* hint = data.tapToContinueAnim.Get()) hint->SetBeginStateImmediately();
    co_await engine::WaitForSecondsRealtime(data.timeToTapToContinue);
    if (MBTweenAnimation* hint = data.tapToContinueAnim.Get()) hint->SetEndState(0.f);
    run_.beforeTapToContinue = engine::RoutineHandle{};
}

void StoreProceedingsView::OnFadeClick()
{
    SendWaitingPieceOn(run_.currentMovingPoint, run_.beforeTapToContinue, data.setRewardNameAnim.Get(),
                       data.tapToContinueAnim.Get());
}

void StoreProceedingsView::OnHided()
{
    if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->RemoveLocker(this);
}

void StoreProceedingsView::OnMessageClose()
{
    if (!run_.storeController || !run_.rewardController) return;
    if (const std::optional<Reward>& reward = run_.storeController->ShopRewardToProcess().Value())
        run_.rewardController->CollectNoAwait(reward->Id, true);
    if (run_.soundManager) run_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

} // namespace Lobby::Screens
