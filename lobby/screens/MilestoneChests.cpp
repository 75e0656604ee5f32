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

// A key missing from the source data gives an empty string, so callers test for empty rather than
// for a missing value.
std::string SourceText(const Reward& reward, std::string_view key)
{
    return RewardController::GetSourceData<std::optional<std::string>>(key, &reward).value_or(std::string());
}

} // namespace

bool MilestoneRewards::IsInbox(const Reward& reward) { return reward.Source.value_or("") == Source; }
std::string MilestoneRewards::Type(const Reward& reward) { return SourceText(reward, "type"); }
// Rewards with the same key share one chest; an empty key means the reward belongs to no chest and
// is collected without being shown.
std::string MilestoneRewards::UniqKey(const Reward& reward) { return SourceText(reward, "uniqKey"); }

// ---- ChallengeMilestoneRewardIndicator

void ChallengeMilestoneRewardIndicator::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                             rx::CompositeDisposable* lifetime)
{
    if (engine::GameObject* root = data.viewRoot.Get()) root->SetActive(false);
    run_.collectRewardView = container ? container->GetService<CollectMilestoneRewardView>() : nullptr;
    run_.soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
    if (engine::Button* button = data.button.Get())
        button->OnClick().AddListener(this, &ChallengeMilestoneRewardIndicator::OnButtonClick);
    run_.rewardController = container ? container->GetService<RewardController>() : nullptr;
    if (run_.rewardController && lifetime) {
        const engine::Ref<ChallengeMilestoneRewardIndicator> self(this);
        auto refresh = [self](const auto&) {
            if (ChallengeMilestoneRewardIndicator* indicator = self.Get()) indicator->RefreshView();
        };
        const auto& rewards = run_.rewardController->Rewards();
        rewards.ObserveAdd().Subscribe(refresh).AddTo(*lifetime);
        rewards.ObserveRemove().Subscribe(refresh).AddTo(*lifetime);
        rewards.ObserveReset().Subscribe(refresh).AddTo(*lifetime);
    }
    RefreshView();
}

void ChallengeMilestoneRewardIndicator::OnEnable()
{
    if (run_.refresh) RefreshView();
}

void ChallengeMilestoneRewardIndicator::RefreshView()
{
    run_.refresh = false;
    std::set<std::string> keys;
    if (run_.rewardController) {
        for (const Reward& reward : Snapshot(*run_.rewardController)) {
            if (!MilestoneRewards::IsInbox(reward) || MilestoneRewards::Type(reward) != MilestoneRewards::ChallengeType)
                continue;
            std::string key = MilestoneRewards::UniqKey(reward);
            if (key.empty())
                run_.rewardController->CollectNoAwait(reward.Id, true);
            else keys.insert(std::move(key));
        }
    }
    run_.chestCount = static_cast<int>(keys.size());
    if (engine::GameObject* many = data.manyRewardsIndicator.Get()) many->SetActive(run_.chestCount > 1);
    if (engine::Text* counter = data.rewardsCounter.Get()) counter->SetText(std::to_string(run_.chestCount));
    if (run_.setShownRoutine.IsRunning()) run_.setShownRoutine.Stop();
    run_.setShownRoutine = engine::RoutineHandle{};
    if (GetGameObject()->ActiveInHierarchy())
        run_.setShownRoutine = StartCoroutine(SetShown(run_.chestCount > 0));
    else
        run_.refresh = true;
}

engine::Routine ChallengeMilestoneRewardIndicator::SetShown(bool shown)
{
    co_await engine::WaitForNextFrame{};
    if (shown == run_.isShown) {
        run_.setShownRoutine = engine::RoutineHandle{};
        co_return;
    }
    if (shown)
        if (engine::GameObject* root = data.viewRoot.Get()) root->SetActive(true);
    const std::string& clip = shown ? data.showAnimClip : data.hideAnimClip;
    engine::Animation* animation = data.animation.Get();
    const engine::AnimationState* state = animation && !clip.empty() ? animation->GetState(clip) : nullptr;
    if (state && state->Clip()) {
        animation->Play(clip);
        co_await engine::WaitForSecondsRealtime(state->Length());
        if (!shown)
            if (engine::GameObject* root = data.viewRoot.Get()) root->SetActive(false);
    } else if (engine::GameObject* root = data.viewRoot.Get()) {
        root->SetActive(shown);
    }
    run_.isShown = shown;
    run_.setShownRoutine = engine::RoutineHandle{};
}

void ChallengeMilestoneRewardIndicator::OnButtonClick()
{
    if (engine::Animation* animation = data.animation.Get(); animation && !data.openChestAnimClip.empty())
        animation->Play(data.openChestAnimClip);
    if (engine::ParticleSystem* effect = data.openChestEffect.Get()) effect->Play();
    if (engine::ParticleSystem* effect = data.idleEffect.Get()) effect->Stop();
    if (CollectMilestoneRewardView* view = run_.collectRewardView.Get()) view->Show();
    if (run_.soundManager) run_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
}

void ChallengeMilestoneRewardIndicator::Dispose()
{
    if (engine::Button* button = data.button.Get())
        button->OnClick().RemoveListener(this, &ChallengeMilestoneRewardIndicator::OnButtonClick);
}

// ---- CollectMilestoneRewardView

void CollectMilestoneRewardView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                      rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    if (container) {
        if (auto* spins = container->GetService<Shell::SpinsCountBehaviour>())
            run_.movingPointsReceptacles.emplace("spin", spins);
        if (auto* tickets = container->GetService<Shell::TicketsCountBehaviour>())
            run_.movingPointsReceptacles.emplace("ticket", tickets);
        run_.rewardController = container->GetService<RewardController>();
        run_.partsGestureSwitcher = container->GetService<PartsGestureSwitcher>();
        run_.analyticsAggregator = container->GetService<Analytics::AnalyticsAggregator>();
        if (auto* challenges = container->GetService<Logic::ChallengesController>())
            run_.weeklyChallengeController = challenges->GetChallengeController("weekly");
    }
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get()) {
        animation->SetBeginStateImmediately();
        run_.listenedAnimation = animation;
        run_.hidedListener = animation->OnBeginStateSetEvent().Add([this] { OnHided(); });
        run_.shownListener = animation->OnEndStateSetEvent().Add([this] { OnShown(); });
    }
    if (engine::Button* fade = data.fadeButton.Get())
        fade->OnClick().AddListener(this, &CollectMilestoneRewardView::OnFadeClick);
    if (engine::GameObject* prototype = data.movingPointsPrototype.Get()) prototype->SetActive(false);
}

void CollectMilestoneRewardView::Dispose()
{
    if (engine::Button* fade = data.fadeButton.Get())
        fade->OnClick().RemoveListener(this, &CollectMilestoneRewardView::OnFadeClick);
    if (MBTweenAnimationAbstract* animation = run_.listenedAnimation.Get()) {
        animation->OnBeginStateSetEvent().Remove(run_.hidedListener);
        animation->OnEndStateSetEvent().Remove(run_.shownListener);
    }
    run_.listenedAnimation = nullptr;
}

std::vector<std::pair<std::string, std::vector<int>>> CollectMilestoneRewardView::Chests() const
{
    std::vector<std::pair<std::string, std::vector<int>>> out;
    for (const auto& [key, rewards] : run_.chests) {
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
    if (run_.open) {
        PrepareChests();
        return;
    }
    CanvasExtension::AddCanvas(GetGameObject(), 1, true, "Default");
    if (ChallengeMilestoneRewardIndicator* indicator = data.indicator.Get())
        CanvasExtension::AddCanvas(indicator->GetGameObject(), 2, false, "Default");
    PrepareChests();
    run_.open = true;
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get())
        animation->SetEndState(0.f);
    else OnShown();
    if (MBTweenAnimation* animation = data.setRewardNameAnim.Get()) animation->SetBeginStateImmediately();
    if (MBTweenAnimation* animation = data.setMilestoneTitleAnim.Get()) animation->SetEndState(0.f);
    if (MBTweenAnimation* animation = data.tapToContinueAnim.Get()) animation->SetBeginStateImmediately();
    if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->AddLocker(this);
}

void CollectMilestoneRewardView::Hide()
{
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get())
        animation->SetBeginState(0.f);
    else OnHided();
}

void CollectMilestoneRewardView::PrepareChests()
{
    if (!run_.rewardController) return;
    // A reward already in a chest (the view opened again before its walk ended) joins no second
    // time, so no reward is shown twice.
    std::set<int> held;
    for (const auto& [key, rewards] : run_.chests)
        for (const Reward& reward : rewards) held.insert(reward.Id);
    for (const Reward& reward : Snapshot(*run_.rewardController)) {
        if (!MilestoneRewards::IsInbox(reward)) continue;
        const std::string key = MilestoneRewards::UniqKey(reward);
        if (MilestoneRewards::Type(reward) != MilestoneRewards::ChallengeType || key.empty()) {
            run_.rewardController->CollectNoAwait(reward.Id, true);
            continue;
        }
        if (held.insert(reward.Id).second) run_.chests[key].push_back(reward);
    }
    if (!run_.chests.empty() && !run_.chests.begin()->second.empty())
        UpdateRewardTitle(run_.chests.begin()->second.front());
}

void CollectMilestoneRewardView::UpdateRewardTitle(const Reward& reward)
{
    if (engine::Text* title = data.milestoneTitle.Get())
        title->SetText(TextProvider::GetMilestoneRewardTitle(SourceText(reward, "name")));
}

void CollectMilestoneRewardView::OnShown()
{
    if (!run_.currentMovingPoint) CreateMovingPoint();
}

void CollectMilestoneRewardView::CreateMovingPoint()
{
    // Chests are taken in key order; a chest emptied by a reward that could not fly is dropped at once.
    while (!run_.chests.empty() && run_.chests.begin()->second.empty()) run_.chests.erase(run_.chests.begin());
    if (run_.chests.empty()) {
        Hide();
        return;
    }
    const std::string chestKey = run_.chests.begin()->first;
    const Reward reward = run_.chests.begin()->second.front();
    if (chestKey != run_.lastChestKey) {
        run_.lastChestKey = chestKey;
        if (run_.analyticsAggregator)
            run_.analyticsAggregator->GetEvent("milestone_reward_collect")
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
    const auto receptacle = run_.movingPointsReceptacles.find(material);
    engine::GameObject* prototype = data.movingPointsPrototype.Get();
    MilestoneRewardMovingPoint* point = nullptr;
    engine::GameObject* copy = nullptr;
    if (receptacle != run_.movingPointsReceptacles.end() && prototype) {
        copy = engine::Object::Instantiate(prototype, prototype->GetTransform()->Parent(), false);
        copy->SetActive(true);
        if (ChallengeMilestoneRewardIndicator* indicator = data.indicator.Get())
            if (engine::Transform* start = indicator->MovingPointsStart())
                copy->GetTransform()->SetPosition(start->Position());
        if (run_.container) run_.container->Appropriate(copy);
        point = copy->GetComponent<MilestoneRewardMovingPoint>();
        if (point && !point->Configure(material, count, data.moveToCenterSettings)) point = nullptr;
    }

    if (!point) {
        // No counter to fly into (another material, or none at all): the walk goes on without
        // an animation rather than waiting for a flight that never starts.
        if (copy) {
            if (run_.container)
                run_.container->Destroy(copy);
            else engine::Object::Destroy(copy);
        }
        engine::Log::Warning("CollectMilestoneRewardView: no counter for \"" + material + "\"; collected without a flight");
        Collect(reward.Id);
        OnMovingComplete(chestKey);
        return;
    }
    run_.currentMovingPoint = point;
    const engine::Ref<CollectMilestoneRewardView> self(this);
    rx::CompositeDisposable* subscriptions =
        point->PointLifetime() ? point->PointLifetime() : run_.container.Lifetime();
    if (subscriptions)
        point->OnMovingCompleteObservable()
            .Subscribe([self, chestKey](rx::Unit) {
                if (CollectMilestoneRewardView* view = self.Get()) view->OnMovingComplete(chestKey);
            })
            .AddTo(*subscriptions);
    receptacle->second->Submit(point);
    if (engine::Text* label = data.milestoneReward.Get())
        label->SetText(TextProvider::GetMilestoneRewardLabel(material));
    if (MBTweenAnimation* animation = data.setRewardNameAnim.Get()) animation->SetEndState(0.f);
    UpdateRewardTitle(reward);
    run_.beforeTapToContinue = StartCoroutine(WaitBeforeTapToContinue());
    // Its amounts reach the balance now, while the counter still shows them in flight.
    Collect(reward.Id);
}

void CollectMilestoneRewardView::Collect(int rewardId)
{
    if (!run_.rewardController) return;
    engine::Task<bool> collect = run_.rewardController->Collect(rewardId, true);
    collect.Forget();
}

engine::Routine CollectMilestoneRewardView::WaitBeforeTapToContinue()
{
    co_await engine::WaitForSeconds(data.timeToTapToContinue);
    if (MBTweenAnimation* hint = data.tapToContinueAnim.Get()) hint->SetEndState(0.f);
    run_.beforeTapToContinue = engine::RoutineHandle{};
}

void CollectMilestoneRewardView::OnFadeClick()
{
    SendWaitingPieceOn(run_.currentMovingPoint, run_.beforeTapToContinue, data.setRewardNameAnim.Get(),
                       data.tapToContinueAnim.Get());
}

void CollectMilestoneRewardView::OnMovingComplete(const std::string& chestKey)
{
    if (auto chest = run_.chests.find(chestKey); chest != run_.chests.end()) {
        if (!chest->second.empty()) chest->second.erase(chest->second.begin());
        if (chest->second.empty()) run_.chests.erase(chest);
    }
    if (!run_.chests.empty())
        CreateMovingPoint();
    else Hide();
}

void CollectMilestoneRewardView::OnHided()
{
    if (!run_.open) return;
    run_.open = false;
    CanvasExtension::RemoveCanvas(GetGameObject());
    if (ChallengeMilestoneRewardIndicator* indicator = data.indicator.Get())
        CanvasExtension::RemoveCanvas(indicator->GetGameObject());
    if (run_.partsGestureSwitcher) run_.partsGestureSwitcher->RemoveLocker(this);
}

} // namespace Lobby::Screens
