#include "lobby/screens/FreeTicketButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "frame/RateUsBehaviour.h"
#include "ui/RateUsPrompt.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"

#include <chrono>

namespace Lobby::Screens {

namespace {

using RewardSourceType = Logic::RewardController::RewardSourceType;

void SetActive(const engine::Ref<engine::GameObject>& object, bool on)
{
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}

} // namespace

void FreeTicketButton::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                            rx::CompositeDisposable* lifetime)
{
    MovingPointsReceptacle::DependencyInitialize(container, lifetime);
    ticketRun_.switchMainViewStatesBar = container->GetService<Shell::SwitchMainViewStatesBar>();
    ticketRun_.serverTimeController = container->GetService<Server::ServerTimeController>();
    ticketRun_.timersController = container->GetService<Logic::TimersController>();
    ticketRun_.ticketsCountBehaviour = container->GetService<Shell::TicketsCountBehaviour>();
    ticketRun_.rewardController = container->GetService<Logic::RewardController>();
    ticketRun_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();

    SetActive(ticketData.collectStateRoot, false);
    SetActive(ticketData.timerStateRoot, false);
    if (engine::Button* button = ticketData.button.Get())
        button->OnClick().AddListener(this, &FreeTicketButton::OnButtonClicked);

    const engine::Ref<FreeTicketButton> self(this);
    if (lifetime) {
        if (ticketRun_.rewardController)
            ticketRun_.rewardController
                ->ObserveRewards([](const Logic::RewardController::Reward& reward) {
                    return Logic::RewardController::IsTimerReward(reward, RewardSourceType::ticket);
                })
                .Subscribe([self](const Logic::RewardController::Reward&) {
                    FreeTicketButton* button = self.Get();
                    if (button && !button->ticketRun_.timerRollAnimIsPlaying) button->UpdateButtonState();
                })
                .AddTo(*lifetime);
        if (ticketRun_.timersController)
            ticketRun_.timersController->FreeTicketTimer()
                .Subscribe([self](const Logic::TimersController::TimerPointer& timer) {
                    if (FreeTicketButton* button = self.Get()) button->OnTimer(timer);
                })
                .AddTo(*lifetime);
        ticketRun_.timeLeft
            .Subscribe([self](::TimeSpan left) {
                if (FreeTicketButton* button = self.Get()) button->ShowTime(left);
            })
            .AddTo(*lifetime);
    }
    UpdateButtonState();
}

void FreeTicketButton::Dispose()
{
    if (engine::Button* button = ticketData.button.Get())
        button->OnClick().RemoveListener(this, &FreeTicketButton::OnButtonClicked);
    ticketRun_.timeLeft.Dispose();
    ticketRun_.timerFinishAtDisposable.Dispose();
    ticketRun_.freeTicketTimerDisposable.Dispose();
    MovingPointsReceptacle::Dispose();
}

void FreeTicketButton::ShowTime(::TimeSpan span)
{
    if (engine::Text* label = ticketData.timeLeftLabel.Get()) label->SetText(TextProvider::ConvertTime(span));
}

// The timer ------------------------------------------------------------------------------------------

void FreeTicketButton::OnTimer(const std::shared_ptr<Model::Generated::TimerReactive>& timer)
{
    ticketRun_.freeTicketTimerDisposable.Clear();
    if (!timer) {
        // A countdown that runs goes on with the finish time it had.
        ticketRun_.timerInProgress = false;
    } else if (ticketRun_.timersController &&
               ticketRun_.timersController->GetTimerTimeLeft(timer.get()) > Logic::TimersController::TimeSpan::zero()) {
        ticketRun_.timerInProgress = true;
        const engine::Ref<FreeTicketButton> self(this);
        timer->FinishAt()
            .Subscribe([self](const std::optional<Model::Generated::DateTime>& finishAt) {
                if (FreeTicketButton* button = self.Get()) button->OnFinishAt(finishAt);
            })
            .AddTo(ticketRun_.freeTicketTimerDisposable);
    }
    UpdateButtonState();
}

void FreeTicketButton::OnFinishAt(const std::optional<Model::Generated::DateTime>& finishAt)
{
    ticketRun_.timerFinishAtDisposable.Clear();
    if (finishAt) {
        CountdownStep(*finishAt);
        const engine::Ref<FreeTicketButton> self(this);
        const Model::Generated::DateTime at = *finishAt;
        rx::Interval(1.0)
            .Subscribe([self, at](std::int64_t) {
                if (FreeTicketButton* button = self.Get()) button->CountdownStep(at);
            })
            .AddTo(ticketRun_.timerFinishAtDisposable);
    }
    UpdateButtonState();
}

// Only the label follows the countdown; the look changes with the reward or the next press.
void FreeTicketButton::CountdownStep(Model::Generated::DateTime finishAt)
{
    if (!ticketRun_.serverTimeController) return;
    const auto left = finishAt - ticketRun_.serverTimeController->Now();
    ticketRun_.timerInProgress = left >= decltype(left)::zero();
    if (ticketRun_.timerInProgress) ticketRun_.timeLeft.SetValue(std::chrono::duration_cast<::TimeSpan>(left));
}

// The look -------------------------------------------------------------------------------------------

bool FreeTicketButton::HasCollectableTicket() const
{
    return ticketRun_.rewardController &&
           ticketRun_.rewardController->FindTimerRewardBySource(RewardSourceType::ticket);
}

void FreeTicketButton::UpdateButtonState()
{
    const bool collectable = HasCollectableTicket();
    const bool sequence =
        ticketRun_.collectAnimIsPlaying || ticketRun_.cutTimerAnimIsPlaying || ticketRun_.timerRollAnimIsPlaying;
    SetActive(ticketData.buttonRoot, collectable || ticketRun_.timerInProgress || sequence);
    const bool timerLook = ticketRun_.timerInProgress || ticketRun_.timerRollAnimIsPlaying;
    SetActive(ticketData.timerStateRoot, timerLook);
    SetActive(ticketData.collectStateRoot, collectable && !timerLook);
    SetActive(ticketData.freeTicketOnButton, !ticketRun_.collectAnimIsPlaying);
    SetActive(ticketData.collectGlowRoot, collectable && !ticketRun_.collectAnimIsPlaying);
}

// The press ------------------------------------------------------------------------------------------

void FreeTicketButton::OnButtonClicked()
{
    if (HasCollectableTicket()) {
        Collect();
        if (ticketRun_.analyticsAdapter) ticketRun_.analyticsAdapter->GetEvent(CollectEvent).Send();
        if (SoundManager()) SoundManager()->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
        if (engine::GameObject* particles = ticketData.collectParticlesRoot.Get()) {
            particles->SetActive(false);
            particles->SetActive(true);
        }
    } else if (ticketRun_.timerInProgress) {
        if (ticketRun_.switchMainViewStatesBar)
            ticketRun_.switchMainViewStatesBar->SetState(Shell::PartTypes::Spin, OpenType);
        if (SoundManager()) SoundManager()->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
    }
    UpdateButtonState();
}

void FreeTicketButton::Collect()
{
    if (Container())
        if (MinigameCommons::RateUsPrompt* prompt = Container()->GetService<MinigameCommons::RateUsPrompt>())
            prompt->IncreaseCustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter);
    ticketRun_.collectAnimIsPlaying = true;
    UpdateButtonState();
    const Logic::RewardController::Reward* reward =
        ticketRun_.rewardController ? ticketRun_.rewardController->FindTimerRewardBySource(RewardSourceType::ticket)
                                    : nullptr;
    if (!reward) return;
    const int tickets = reward->Balance ? reward->Balance->Ticket : 0;
    ticketRun_.rewardController->CollectNoAwait(reward->Id, true);
    reward = nullptr; // the collect took it out of the list

    engine::GameObject* start = ticketData.freeTicketOnButton.Get();
    if (ticketData.ticketMovingPointTemplate && Container() && start && ticketRun_.ticketsCountBehaviour) {
        const glm::vec3 at = start->GetTransform()->Position() - glm::vec3(0.f, 0.f, 10.f);
        engine::GameObject* copy = Container()->Instantiate(ticketData.ticketMovingPointTemplate.Get(), nullptr, at,
                                                            glm::quat(1.f, 0.f, 0.f, 0.f));
        MovingPoint* point = copy ? copy->GetComponent<MovingPoint>() : nullptr;
        if (point) {
            copy->GetTransform()->SetParent(GetTransform(), true);
            copy->GetTransform()->SetLocalScale(glm::vec3(1.f));
            copy->SetActive(true);
            point->SetCountDelta(tickets);
            const engine::Ref<FreeTicketButton> self(this);
            if (!Container().LifetimeEnded())
                point->OnMovingCompleteObservable()
                    .First()
                    .Subscribe([self](rx::Unit) {
                        FreeTicketButton* button = self.Get();
                        if (button && button->Container() && button->Container()->GetService<RateUsBehaviour>())
                            RateUsBehaviour::ShowDialog();
                    })
                    .AddTo(Container().Subscriptions());
            ticketRun_.ticketsCountBehaviour->Submit(point);
        } else if (copy) {
            Container()->Destroy(copy);
        }
    }
    StartCoroutine(CollectSequence());
}

engine::Routine FreeTicketButton::CollectSequence()
{
    co_await engine::WaitForSeconds(ticketData.collectTicketDuration);
    ticketRun_.collectAnimIsPlaying = false;
    UpdateButtonState();
}

// A cut-timer prize lands ----------------------------------------------------------------------

void FreeTicketButton::OnSubmitComplete(MovingPoint* point)
{
    if (engine::Animation* bounce = ticketData.ticketBounceAnim.Get()) bounce->Play();
    StartTimerCut(std::chrono::duration_cast<std::chrono::seconds>(ticketRun_.timeLeft.Value()).count());
    MovingPointsReceptacle::OnSubmitComplete(point);
}

void FreeTicketButton::StartTimerCut(long long rollSeconds)
{
    ticketRun_.cutTimerAnimIsPlaying = true;
    if (ticketRun_.timersController) ticketRun_.timersController->ConsumeAllTime(Model::Generated::TimerType::Ticket);
    StartCoroutine(RollDown(rollSeconds, ticketData.collectTimerDuration * 0.5f));
    StartCoroutine(CutSequence());
}

engine::Routine FreeTicketButton::CutSequence()
{
    co_await engine::WaitForSeconds(ticketData.collectTimerDuration);
    ticketRun_.cutTimerAnimIsPlaying = false;
    UpdateButtonState();
}

engine::Routine FreeTicketButton::RollDown(long long rollSeconds, float duration)
{
    if (MBTweenAnimation* bounce = ticketData.timerBounceTweenAnim.Get()) {
        bounce->SetBeginStateImmediately();
        bounce->SetEndState(0.f);
    }
    ticketRun_.timerRollAnimIsPlaying = true;
    UpdateButtonState();
    engine::Text* label = ticketData.timeLeftLabel.Get();
    float t = 0.f;
    while (t <= duration) {
        const float share = duration > 0.f ? t / duration : 1.f;
        const double seconds = static_cast<double>(rollSeconds) * (1.0 - (share < 0.f ? 0.f : (share > 1.f ? 1.f : share)));
        if (label) label->SetText(TextProvider::ConvertTime(std::chrono::duration_cast<::TimeSpan>(std::chrono::duration<double>(seconds))));
        co_await engine::WaitForNextFrame{};
        label = ticketData.timeLeftLabel.Get();
        t += engine::Time::DeltaTime();
    }
    if (label) label->SetText(TextProvider::ConvertTime(::TimeSpan::zero()));
    ticketRun_.timerRollAnimIsPlaying = false;
    UpdateButtonState();
}

} // namespace Lobby::Screens
