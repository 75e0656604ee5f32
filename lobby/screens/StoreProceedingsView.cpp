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
    _dependancyContainer = MinigameCommons::ContainerHandle(container, lifetime);
    _storeController = container->GetService<Lobby::Logic::StoreController>();
    _rewardController = container->GetService<Lobby::Logic::RewardController>();
    _soundManager = container->GetService<Audio::SoundManager>();
    _userController = container->GetService<Lobby::Logic::UserController>();
    _partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();

    auto add = [this](std::string_view name, MovingPointsReceptacle* receptacle) {
        if (receptacle) _movingPointsReceptacles.emplace(std::string(name), receptacle);
    };
    add("spin", container->GetService<Lobby::Shell::SpinsCountBehaviour>());
    add("ticket", container->GetService<Lobby::Shell::TicketsCountBehaviour>());
    add("trainingTicket", container->GetService<Lobby::Shell::TrainingTicketsCountBehaviour>());
    BoostersCollectBar* boosters = container->GetService<BoostersCollectBar>();
    for (std::string_view name : {BoostersName, std::string_view("universalTimeSlow"),
                                  std::string_view("universalInvulnerability"), std::string_view("universalDoubleScore")})
        add(name, boosters);

    if (engine::Button* fade = _fadeButton.Get()) fade->OnClick().AddListener(this, &StoreProceedingsView::OnFadeClick);
    if (engine::GameObject* prototype = _movingPointsPrototype.Get()) prototype->SetActive(false);
}

void StoreProceedingsView::DependancyStart()
{
    if (_storeController && !_dependancyContainer.LifetimeEnded()) {
        engine::Ref<StoreProceedingsView> self(this);
        _storeController->ProcessingPurchase()
            .Subscribe([self](bool processing) {
                if (StoreProceedingsView* view = self.Get()) view->OnProcessingPurchase(processing);
            })
            .AddTo(_dependancyContainer.Subscriptions());
        _storeController->ShopRewardToProcess()
            .Subscribe([self](const std::optional<Reward>& reward) {
                if (StoreProceedingsView* view = self.Get()) view->OnRewardToProcess(reward);
            })
            .AddTo(_dependancyContainer.Subscriptions());
    }
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) {
        animation->SetBeginStateImmediately();
        _listenedAnimation = animation;
        _hidedListener = animation->OnBeginStateSetEvent().Add([this] { OnHided(); });
    }
}

void StoreProceedingsView::Dispose()
{
    if (engine::Button* fade = _fadeButton.Get()) fade->OnClick().RemoveListener(this, &StoreProceedingsView::OnFadeClick);
    if (MBTweenAnimationAbstract* animation = _listenedAnimation.Get()) animation->OnBeginStateSetEvent().Remove(_hidedListener);
    _listenedAnimation = nullptr;
    _waitingRewards.clear();
}

void StoreProceedingsView::OnProcessingPurchase(bool processing)
{
    if (engine::GameObject* loading = _loading.Get()) loading->SetActive(processing);
}

void StoreProceedingsView::OnRewardToProcess(const std::optional<Reward>& reward)
{
    if (!reward) return;
    if (_presenting) {
        // The controller promotes its next reward as soon as this one is collected, which is
        // while its pieces are still on screen; it waits here instead of replacing them.
        const bool known = std::any_of(_waitingRewards.begin(), _waitingRewards.end(),
                                       [&](const Reward& waiting) { return waiting.Id == reward->Id; });
        if (!known) _waitingRewards.push_back(*reward);
        return;
    }
    Present(*reward);
}

void StoreProceedingsView::Present(const Reward& reward)
{
    _presenting = true;
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) animation->SetEndState(0.f);
    _rewardBalances = reward.Balance ? reward.Balance->ConvertToList() : std::vector<Balance>{};
    SpawnReward(_showInCenterSettings);
    if (_rewardController) _rewardController->CollectNoAwait(reward.Id, false);
    // One lock for the whole showing: rewards presented back to back keep the overlay up, and
    // its hiding releases a single lock.
    if (_partsGestureSwitcher && !_partsGestureSwitcher->HasLocker(this)) _partsGestureSwitcher->AddLocker(this);
}

void StoreProceedingsView::SpawnReward(const MoveToCenterSettings& settings)
{
    std::string name;
    int amount = 0;
    if (!_rewardBalances.empty()) {
        const Balance piece = _rewardBalances.front();
        _rewardBalances.erase(_rewardBalances.begin());
        for (const auto& [member, count] : piece.GetNotEmptyPairs()) {
            name = std::string(member);
            amount = count;
            break;
        }
        if (_userController) _userController->User.Balance.Add(piece);
    } else if (_boostersCount >= 1) {
        name = std::string(BoostersName);
        amount = _boostersCount;
        _boostersCount = 0;
    } else {
        EndOfClaim();
        return;
    }

    const auto target = _movingPointsReceptacles.find(name);
    if (target == _movingPointsReceptacles.end()) {
        _boostersCount += amount;
        SpawnReward(_moveToCenterSettings);
        return;
    }
    engine::GameObject* prototype = _movingPointsPrototype.Get();
    engine::GameObject* copy = prototype ? engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false)
                                         : nullptr;
    MilestoneRewardMovingPoint* point = copy ? copy->GetComponent<MilestoneRewardMovingPoint>() : nullptr;
    if (!point) {
        // Without a piece to show the amount still reached the balance; the claim goes on.
        if (copy) engine::Object::Destroy(copy);
        engine::Log::Error("StoreProceedingsView: no moving point to present \"" + name + "\"");
        SpawnReward(_moveToCenterSettings);
        return;
    }
    copy->SetActive(true);
    if (_dependancyContainer) _dependancyContainer->Appropriate(copy);
    if (!point->Configure(name, amount, settings)) {
        // A piece with no look of its own would never fly, and the claim would wait for it forever.
        engine::Log::Error("StoreProceedingsView: the moving point has no look for \"" + name + "\"");
        if (_dependancyContainer) _dependancyContainer->Destroy(copy);
        else engine::Object::Destroy(copy);
        SpawnReward(_moveToCenterSettings);
        return;
    }
    _currentMovingPoint = point;
    engine::Ref<StoreProceedingsView> self(this);
    rx::CompositeDisposable* subscriptions =
        point->PointLifetime() ? point->PointLifetime() : _dependancyContainer.Lifetime();
    if (subscriptions)
        point->OnMovingCompleteObservable()
            .Subscribe([self](rx::Unit) {
                if (StoreProceedingsView* view = self.Get()) view->SpawnReward(view->_moveToCenterSettings);
            })
            .AddTo(*subscriptions);
    target->second->Submit(point);

    _beforeTapToContinue = StartCoroutine(WaitBeforeTapToContinue());
    if (engine::Text* label = _rewardName.Get()) {
        std::string text = TextProvider::GetMilestoneRewardLabel(name);
        if (name.find("ouble") != std::string::npos) text = TextProvider::GetUniversalBoosterName("doublescore");
        else if (name.find("ime") != std::string::npos) text = TextProvider::GetUniversalBoosterName("timeslow");
        else if (name.find("nvulnerability") != std::string::npos)
            text = TextProvider::GetUniversalBoosterName("invulnerability");
        label->SetText(text);
    }
    if (MBTweenAnimation* animation = _setRewardNameAnim.Get()) animation->SetEndState(0.f);
}

void StoreProceedingsView::EndOfClaim()
{
    if (!_waitingRewards.empty()) {
        Reward next = std::move(_waitingRewards.front());
        _waitingRewards.pop_front();
        Present(next);
        return;
    }
    _presenting = false;
    if (_storeController) _storeController->SetIsDoneClaimingItems(true);
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) animation->SetBeginState(0.f);
}

engine::Routine StoreProceedingsView::WaitBeforeTapToContinue()
{
    if (MBTweenAnimation* hint = _tapToContinueAnim.Get()) hint->SetBeginStateImmediately();
    co_await engine::WaitForSecondsRealtime(_timeToTapToContinue);
    if (MBTweenAnimation* hint = _tapToContinueAnim.Get()) hint->SetEndState(0.f);
    _beforeTapToContinue = engine::RoutineHandle{};
}

void StoreProceedingsView::OnFadeClick()
{
    SendWaitingPieceOn(_currentMovingPoint, _beforeTapToContinue, _setRewardNameAnim.Get(), _tapToContinueAnim.Get());
}

void StoreProceedingsView::OnHided()
{
    if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(this);
}

void StoreProceedingsView::OnMessageClose()
{
    if (!_storeController || !_rewardController) return;
    if (const std::optional<Reward>& reward = _storeController->ShopRewardToProcess().Value())
        _rewardController->CollectNoAwait(reward->Id, true);
    if (_soundManager) _soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

} // namespace Lobby::Screens
