#include "lobby/screens/MilestoneChests.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/CanvasExtension.h"
#include "frame/DependancyContainer.h"
#include "ui/MovingPoint.h"
#include "ui/PartsGestureSwitcher.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/screens/ClaimTap.h"
#include "lobby/shell/BalanceCounters.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <set>

namespace Lobby::Screens {
namespace {

using Logic::RewardController;
using Reward = MilestoneRewards::Reward;

// A copy of the list: collecting a reward removes it from the controller's list, which must not
// happen under a walk of that list.
std::vector<Reward> Snapshot(const RewardController& controller)
{
    const auto& rewards = controller.Rewards();
    return std::vector<Reward>(rewards.begin(), rewards.end());
}

std::string SourceText(const Reward& reward, std::string_view key)
{
    return RewardController::GetSourceData<std::optional<std::string>>(key, &reward).value_or(std::string());
}

} // namespace

bool MilestoneRewards::IsInbox(const Reward& reward) { return reward.Source.value_or("") == Source; }
std::string MilestoneRewards::Type(const Reward& reward) { return SourceText(reward, "type"); }
std::string MilestoneRewards::UniqKey(const Reward& reward) { return SourceText(reward, "uniqKey"); }

// ---- ChallengeMilestoneRewardIndicator

void ChallengeMilestoneRewardIndicator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                             rx::CompositeDisposable* lifetime)
{
    if (engine::GameObject* root = _viewRoot.Get()) root->SetActive(false);
    _collectRewardView = container ? container->GetService<CollectMilestoneRewardView>() : nullptr;
    _soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
    if (engine::Button* button = _button.Get())
        button->OnClick().AddListener(this, &ChallengeMilestoneRewardIndicator::OnButtonClick);
    _rewardController = container ? container->GetService<RewardController>() : nullptr;
    if (_rewardController && lifetime) {
        const engine::Ref<ChallengeMilestoneRewardIndicator> self(this);
        auto refresh = [self](const auto&) {
            if (ChallengeMilestoneRewardIndicator* indicator = self.Get()) indicator->RefreshView();
        };
        const auto& rewards = _rewardController->Rewards();
        rewards.ObserveAdd().Subscribe(refresh).AddTo(*lifetime);
        rewards.ObserveRemove().Subscribe(refresh).AddTo(*lifetime);
        rewards.ObserveReset().Subscribe(refresh).AddTo(*lifetime);
    }
    RefreshView();
}

void ChallengeMilestoneRewardIndicator::OnEnable()
{
    if (_refresh) RefreshView();
}

void ChallengeMilestoneRewardIndicator::RefreshView()
{
    _refresh = false;
    std::set<std::string> keys;
    if (_rewardController) {
        for (const Reward& reward : Snapshot(*_rewardController)) {
            if (!MilestoneRewards::IsInbox(reward) || MilestoneRewards::Type(reward) != MilestoneRewards::ChallengeType)
                continue;
            std::string key = MilestoneRewards::UniqKey(reward);
            if (key.empty()) _rewardController->CollectNoAwait(reward.Id, true);
            else keys.insert(std::move(key));
        }
    }
    _chestCount = static_cast<int>(keys.size());
    if (engine::GameObject* many = _manyRewardsIndicator.Get()) many->SetActive(_chestCount > 1);
    if (engine::Text* counter = _rewardsCounter.Get()) counter->SetText(std::to_string(_chestCount));
    if (_setShownRoutine.IsRunning()) _setShownRoutine.Stop();
    _setShownRoutine = engine::RoutineHandle{};
    if (GetGameObject()->ActiveInHierarchy()) _setShownRoutine = StartCoroutine(SetShown(_chestCount > 0));
    else _refresh = true;
}

engine::Routine ChallengeMilestoneRewardIndicator::SetShown(bool shown)
{
    co_await engine::WaitForNextFrame{};
    if (shown == _isShown) {
        _setShownRoutine = engine::RoutineHandle{};
        co_return;
    }
    if (shown)
        if (engine::GameObject* root = _viewRoot.Get()) root->SetActive(true);
    const std::string& clip = shown ? _showAnimClip : _hideAnimClip;
    engine::Animation* animation = _animation.Get();
    const engine::AnimationState* state = animation && !clip.empty() ? animation->GetState(clip) : nullptr;
    if (state && state->Clip()) {
        animation->Play(clip);
        co_await engine::WaitForSecondsRealtime(state->Length());
        if (!shown)
            if (engine::GameObject* root = _viewRoot.Get()) root->SetActive(false);
    } else if (engine::GameObject* root = _viewRoot.Get()) {
        root->SetActive(shown);
    }
    _isShown = shown;
    _setShownRoutine = engine::RoutineHandle{};
}

void ChallengeMilestoneRewardIndicator::OnButtonClick()
{
    if (engine::Animation* animation = _animation.Get(); animation && !_openChestAnimClip.empty())
        animation->Play(_openChestAnimClip);
    if (engine::ParticleSystem* effect = _openChestEffect.Get()) effect->Play();
    if (engine::ParticleSystem* effect = _idleEffect.Get()) effect->Stop();
    if (CollectMilestoneRewardView* view = _collectRewardView.Get()) view->Show();
    if (_soundManager) _soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

void ChallengeMilestoneRewardIndicator::Dispose()
{
    if (engine::Button* button = _button.Get())
        button->OnClick().RemoveListener(this, &ChallengeMilestoneRewardIndicator::OnButtonClick);
}

// ---- CollectMilestoneRewardView

void CollectMilestoneRewardView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable* lifetime)
{
    _container = MinigameCommons::ContainerHandle(container, lifetime);
    if (container) {
        if (auto* spins = container->GetService<Shell::SpinsCountBehaviour>()) _movingPointsReceptacles.emplace("spin", spins);
        if (auto* tickets = container->GetService<Shell::TicketsCountBehaviour>())
            _movingPointsReceptacles.emplace("ticket", tickets);
        _rewardController = container->GetService<RewardController>();
        _partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
        _analyticsAggregator = container->GetService<Analytics::AnalyticsAggregator>();
        if (auto* challenges = container->GetService<Logic::ChallengesController>())
            _weeklyChallengeController = challenges->GetChallengeController("weekly");
    }
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) {
        animation->SetBeginStateImmediately();
        _listenedAnimation = animation;
        _hidedListener = animation->OnBeginStateSetEvent().Add([this] { OnHided(); });
        _shownListener = animation->OnEndStateSetEvent().Add([this] { OnShown(); });
    }
    if (engine::Button* fade = _fadeButton.Get())
        fade->OnClick().AddListener(this, &CollectMilestoneRewardView::OnFadeClick);
    if (engine::GameObject* prototype = _movingPointsPrototype.Get()) prototype->SetActive(false);
}

void CollectMilestoneRewardView::Dispose()
{
    if (engine::Button* fade = _fadeButton.Get())
        fade->OnClick().RemoveListener(this, &CollectMilestoneRewardView::OnFadeClick);
    if (MBTweenAnimationAbstract* animation = _listenedAnimation.Get()) {
        animation->OnBeginStateSetEvent().Remove(_hidedListener);
        animation->OnEndStateSetEvent().Remove(_shownListener);
    }
    _listenedAnimation = nullptr;
}

std::vector<std::pair<std::string, std::vector<int>>> CollectMilestoneRewardView::Chests() const
{
    std::vector<std::pair<std::string, std::vector<int>>> out;
    for (const auto& [key, rewards] : _chests) {
        std::vector<int> ids;
        for (const Reward& reward : rewards) ids.push_back(reward.Id);
        out.emplace_back(key, std::move(ids));
    }
    return out;
}

void CollectMilestoneRewardView::Show()
{
    // The icon stays above the open view and may be tapped again: the chests are topped up, but a
    // second canvas or swipe lock would outlive the view's closing.
    if (_open) {
        PrepareChests();
        return;
    }
    CanvasExtension::AddCanvas(GetGameObject(), 1, true, "Default");
    if (ChallengeMilestoneRewardIndicator* indicator = _indicator.Get())
        CanvasExtension::AddCanvas(indicator->GetGameObject(), 2, false, "Default");
    PrepareChests();
    _open = true;
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) animation->SetEndState(0.f);
    else OnShown();
    if (MBTweenAnimation* animation = _setRewardNameAnim.Get()) animation->SetBeginStateImmediately();
    if (MBTweenAnimation* animation = _setMilestoneTitleAnim.Get()) animation->SetEndState(0.f);
    if (MBTweenAnimation* animation = _tapToContinueAnim.Get()) animation->SetBeginStateImmediately();
    if (_partsGestureSwitcher) _partsGestureSwitcher->AddLocker(this);
}

void CollectMilestoneRewardView::Hide()
{
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) animation->SetBeginState(0.f);
    else OnHided();
}

void CollectMilestoneRewardView::PrepareChests()
{
    if (!_rewardController) return;
    // A reward already in a chest (the view opened again before its walk ended) joins no second
    // time, so no reward is shown twice.
    std::set<int> held;
    for (const auto& [key, rewards] : _chests)
        for (const Reward& reward : rewards) held.insert(reward.Id);
    for (const Reward& reward : Snapshot(*_rewardController)) {
        if (!MilestoneRewards::IsInbox(reward)) continue;
        const std::string key = MilestoneRewards::UniqKey(reward);
        if (MilestoneRewards::Type(reward) != MilestoneRewards::ChallengeType || key.empty()) {
            _rewardController->CollectNoAwait(reward.Id, true);
            continue;
        }
        if (held.insert(reward.Id).second) _chests[key].push_back(reward);
    }
    if (!_chests.empty() && !_chests.begin()->second.empty()) UpdateRewardTitle(_chests.begin()->second.front());
}

void CollectMilestoneRewardView::UpdateRewardTitle(const Reward& reward)
{
    if (engine::Text* title = _milestoneTitle.Get())
        title->SetText(TextProvider::GetMilestoneRewardTitle(SourceText(reward, "name")));
}

void CollectMilestoneRewardView::OnShown()
{
    if (!_currentMovingPoint) CreateMovingPoint();
}

void CollectMilestoneRewardView::CreateMovingPoint()
{
    // Chests are taken in key order; a chest emptied by a reward that could not fly is dropped at once.
    while (!_chests.empty() && _chests.begin()->second.empty()) _chests.erase(_chests.begin());
    if (_chests.empty()) {
        Hide();
        return;
    }
    const std::string chestKey = _chests.begin()->first;
    const Reward reward = _chests.begin()->second.front();
    if (chestKey != _lastChestKey) {
        _lastChestKey = chestKey;
        if (_analyticsAggregator)
            _analyticsAggregator->GetEvent("milestone_reward_collect")
                .AddParam("milestone_reward_collect", SourceText(reward, "name"))
                .Send();
    }

    std::string material;
    int count = 0;
    if (reward.Balance)
        for (const auto& [name, amount] : reward.Balance->GetNotEmptyPairs()) {
            material = std::string(name);
            count = amount;
            break;
        }
    const auto receptacle = _movingPointsReceptacles.find(material);
    engine::GameObject* prototype = _movingPointsPrototype.Get();
    MilestoneRewardMovingPoint* point = nullptr;
    engine::GameObject* copy = nullptr;
    if (receptacle != _movingPointsReceptacles.end() && prototype) {
        copy = engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false);
        copy->SetActive(true);
        if (ChallengeMilestoneRewardIndicator* indicator = _indicator.Get())
            if (engine::Transform* start = indicator->MovingPointsStart())
                copy->GetTransform()->SetPosition(start->Position());
        if (_container) _container->Appropriate(copy);
        point = copy->GetComponent<MilestoneRewardMovingPoint>();
        if (point && !point->Configure(material, count, _moveToCenterSettings)) point = nullptr;
    }

    if (!point) {
        // No counter to fly into (another material, or none at all): the walk goes on without
        // an animation rather than waiting for a flight that never starts.
        if (copy) {
            if (_container) _container->Destroy(copy);
            else engine::Object::Destroy(copy);
        }
        engine::Log::Warning("CollectMilestoneRewardView: no counter for \"" + material + "\"; collected without a flight");
        Collect(reward.Id);
        OnMovingComplete(chestKey);
        return;
    }
    _currentMovingPoint = point;
    const engine::Ref<CollectMilestoneRewardView> self(this);
    rx::CompositeDisposable* subscriptions = point->PointLifetime() ? point->PointLifetime() : _container.Lifetime();
    if (subscriptions)
        point->OnMovingCompleteObservable()
            .Subscribe([self, chestKey](rx::Unit) {
                if (CollectMilestoneRewardView* view = self.Get()) view->OnMovingComplete(chestKey);
            })
            .AddTo(*subscriptions);
    receptacle->second->Submit(point);
    if (engine::Text* label = _milestoneReward.Get()) label->SetText(TextProvider::GetMilestoneRewardLabel(material));
    if (MBTweenAnimation* animation = _setRewardNameAnim.Get()) animation->SetEndState(0.f);
    UpdateRewardTitle(reward);
    _beforeTapToContinue = StartCoroutine(WaitBeforeTapToContinue());
    // Its amounts reach the balance now, while the counter still shows them in flight.
    Collect(reward.Id);
}

void CollectMilestoneRewardView::Collect(int rewardId)
{
    if (!_rewardController) return;
    engine::Task<bool> collect = _rewardController->Collect(rewardId, true);
    collect.Forget();
}

engine::Routine CollectMilestoneRewardView::WaitBeforeTapToContinue()
{
    co_await engine::WaitForSeconds(_timeToTapToContinue);
    if (MBTweenAnimation* hint = _tapToContinueAnim.Get()) hint->SetEndState(0.f);
    _beforeTapToContinue = engine::RoutineHandle{};
}

void CollectMilestoneRewardView::OnFadeClick()
{
    SendWaitingPieceOn(_currentMovingPoint, _beforeTapToContinue, _setRewardNameAnim.Get(), _tapToContinueAnim.Get());
}

void CollectMilestoneRewardView::OnMovingComplete(const std::string& chestKey)
{
    if (auto chest = _chests.find(chestKey); chest != _chests.end()) {
        if (!chest->second.empty()) chest->second.erase(chest->second.begin());
        if (chest->second.empty()) _chests.erase(chest);
    }
    if (!_chests.empty()) CreateMovingPoint();
    else Hide();
}

void CollectMilestoneRewardView::OnHided()
{
    if (!_open) return;
    _open = false;
    CanvasExtension::RemoveCanvas(GetGameObject());
    if (ChallengeMilestoneRewardIndicator* indicator = _indicator.Get())
        CanvasExtension::RemoveCanvas(indicator->GetGameObject());
    if (_partsGestureSwitcher) _partsGestureSwitcher->RemoveLocker(this);
}

} // namespace Lobby::Screens
