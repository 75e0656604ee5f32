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
    _switchMainViewStatesBar = container->GetService<Shell::SwitchMainViewStatesBar>();
    _serverTimeController = container->GetService<Server::ServerTimeController>();
    _timersController = container->GetService<Logic::TimersController>();
    _ticketsCountBehaviour = container->GetService<Shell::TicketsCountBehaviour>();
    _rewardController = container->GetService<Logic::RewardController>();
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();

    SetActive(_collectStateRoot, false);
    SetActive(_timerStateRoot, false);
    if (engine::Button* button = _button.Get()) button->OnClick().AddListener(this, &FreeTicketButton::OnButtonClicked);

    const engine::Ref<FreeTicketButton> self(this);
    if (lifetime) {
        if (_rewardController)
            _rewardController
                ->ObserveRewards([](const Logic::RewardController::Reward& reward) {
                    return Logic::RewardController::IsTimerReward(reward, RewardSourceType::ticket);
                })
                .Subscribe([self](const Logic::RewardController::Reward&) {
                    FreeTicketButton* button = self.Get();
                    if (button && !button->_timerRollAnimIsPlaying) button->UpdateButtonState();
                })
                .AddTo(*lifetime);
        if (_timersController)
            _timersController->FreeTicketTimer()
                .Subscribe([self](const Logic::TimersController::TimerPointer& timer) {
                    if (FreeTicketButton* button = self.Get()) button->OnTimer(timer);
                })
                .AddTo(*lifetime);
        _timeLeft
            .Subscribe([self](::TimeSpan left) {
                if (FreeTicketButton* button = self.Get()) button->ShowTime(left);
            })
            .AddTo(*lifetime);
    }
    UpdateButtonState();
}

void FreeTicketButton::Dispose()
{
    if (engine::Button* button = _button.Get()) button->OnClick().RemoveListener(this, &FreeTicketButton::OnButtonClicked);
    _timeLeft.Dispose();
    _timerFinishAtDisposable->Dispose();
    _freeTicketTimerDisposable->Dispose();
    MovingPointsReceptacle::Dispose();
}

void FreeTicketButton::ShowTime(::TimeSpan span)
{
    if (engine::Text* label = _timeLeftLabel.Get()) label->SetText(TextProvider::ConvertTime(span));
}

// The timer ------------------------------------------------------------------------------------------

void FreeTicketButton::OnTimer(const std::shared_ptr<Model::Generated::TimerReactive>& timer)
{
    _freeTicketTimerDisposable->Clear();
    if (!timer) {
        // A countdown that runs goes on with the finish time it had.
        _timerInProgress = false;
    } else if (_timersController && _timersController->GetTimerTimeLeft(timer.get()) > Logic::TimersController::TimeSpan::zero()) {
        _timerInProgress = true;
        const engine::Ref<FreeTicketButton> self(this);
        timer->FinishAt()
            .Subscribe([self](const std::optional<Model::Generated::DateTime>& finishAt) {
                if (FreeTicketButton* button = self.Get()) button->OnFinishAt(finishAt);
            })
            .AddTo(_freeTicketTimerDisposable);
    }
    UpdateButtonState();
}

void FreeTicketButton::OnFinishAt(const std::optional<Model::Generated::DateTime>& finishAt)
{
    _timerFinishAtDisposable->Clear();
    if (finishAt) {
        CountdownStep(*finishAt);
        const engine::Ref<FreeTicketButton> self(this);
        const Model::Generated::DateTime at = *finishAt;
        rx::Interval(1.0)
            .Subscribe([self, at](std::int64_t) {
                if (FreeTicketButton* button = self.Get()) button->CountdownStep(at);
            })
            .AddTo(_timerFinishAtDisposable);
    }
    UpdateButtonState();
}

// Only the label follows the countdown; the look changes with the reward or the next press.
void FreeTicketButton::CountdownStep(Model::Generated::DateTime finishAt)
{
    if (!_serverTimeController) return;
    const auto left = finishAt - _serverTimeController->Now();
    _timerInProgress = left >= decltype(left)::zero();
    if (_timerInProgress) _timeLeft.SetValue(std::chrono::duration_cast<::TimeSpan>(left));
}

// The look -------------------------------------------------------------------------------------------

bool FreeTicketButton::HasCollectableTicket() const
{
    return _rewardController && _rewardController->FindTimerRewardBySource(RewardSourceType::ticket);
}

void FreeTicketButton::UpdateButtonState()
{
    const bool collectable = HasCollectableTicket();
    const bool sequence = _collectAnimIsPlaying || _cutTimerAnimIsPlaying || _timerRollAnimIsPlaying;
    SetActive(_buttonRoot, collectable || _timerInProgress || sequence);
    const bool timerLook = _timerInProgress || _timerRollAnimIsPlaying;
    SetActive(_timerStateRoot, timerLook);
    SetActive(_collectStateRoot, collectable && !timerLook);
    SetActive(_freeTicketOnButton, !_collectAnimIsPlaying);
    SetActive(_collectGlowRoot, collectable && !_collectAnimIsPlaying);
}

// The press ------------------------------------------------------------------------------------------

void FreeTicketButton::OnButtonClicked()
{
    if (HasCollectableTicket()) {
        Collect();
        if (_analyticsAdapter) _analyticsAdapter->GetEvent(CollectEvent).Send();
        if (SoundManager()) SoundManager()->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
        if (engine::GameObject* particles = _collectParticlesRoot.Get()) {
            particles->SetActive(false);
            particles->SetActive(true);
        }
    } else if (_timerInProgress) {
        if (_switchMainViewStatesBar) _switchMainViewStatesBar->SetState(Shell::PartTypes::Spin, OpenType);
        if (SoundManager()) SoundManager()->PlaySound(Audio::AudioConfig::SoundTypes::ButtonConfirmClick);
    }
    UpdateButtonState();
}

void FreeTicketButton::Collect()
{
    if (Container())
        if (MinigameCommons::RateUsPrompt* prompt = Container()->GetService<MinigameCommons::RateUsPrompt>())
            prompt->IncreaseCustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter);
    _collectAnimIsPlaying = true;
    UpdateButtonState();
    const Logic::RewardController::Reward* reward =
        _rewardController ? _rewardController->FindTimerRewardBySource(RewardSourceType::ticket) : nullptr;
    if (!reward) return;
    const int tickets = reward->Balance ? reward->Balance->Ticket : 0;
    _rewardController->CollectNoAwait(reward->Id, true);
    reward = nullptr; // the collect took it out of the list

    engine::GameObject* start = _freeTicketOnButton.Get();
    if (_ticketMovingPointTemplate && Container() && start && _ticketsCountBehaviour) {
        const glm::vec3 at = start->GetTransform()->Position() - glm::vec3(0.f, 0.f, 10.f);
        engine::GameObject* copy =
            Container()->Instantiate(_ticketMovingPointTemplate.Get(), nullptr, at, glm::quat(1.f, 0.f, 0.f, 0.f));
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
            _ticketsCountBehaviour->Submit(point);
        } else if (copy) {
            Container()->Destroy(copy);
        }
    }
    StartCoroutine(CollectSequence());
}

engine::Routine FreeTicketButton::CollectSequence()
{
    co_await engine::WaitForSeconds(_collectTicketDuration);
    _collectAnimIsPlaying = false;
    UpdateButtonState();
}

// A cut-timer prize lands ----------------------------------------------------------------------

void FreeTicketButton::OnSubmitComplete(MovingPoint* point)
{
    if (engine::Animation* bounce = _ticketBounceAnim.Get()) bounce->Play();
    StartTimerCut(std::chrono::duration_cast<std::chrono::seconds>(_timeLeft.Value()).count());
    MovingPointsReceptacle::OnSubmitComplete(point);
}

void FreeTicketButton::StartTimerCut(long long rollSeconds)
{
    _cutTimerAnimIsPlaying = true;
    if (_timersController) _timersController->ConsumeAllTime(Model::Generated::TimerType::Ticket);
    StartCoroutine(RollDown(rollSeconds, _collectTimerDuration * 0.5f));
    StartCoroutine(CutSequence());
}

engine::Routine FreeTicketButton::CutSequence()
{
    co_await engine::WaitForSeconds(_collectTimerDuration);
    _cutTimerAnimIsPlaying = false;
    UpdateButtonState();
}

engine::Routine FreeTicketButton::RollDown(long long rollSeconds, float duration)
{
    if (MBTweenAnimation* bounce = _timerBounceTweenAnim.Get()) {
        bounce->SetBeginStateImmediately();
        bounce->SetEndState(0.f);
    }
    _timerRollAnimIsPlaying = true;
    UpdateButtonState();
    engine::Text* label = _timeLeftLabel.Get();
    float t = 0.f;
    while (t <= duration) {
        const float share = duration > 0.f ? t / duration : 1.f;
        const double seconds = static_cast<double>(rollSeconds) * (1.0 - (share < 0.f ? 0.f : (share > 1.f ? 1.f : share)));
        if (label) label->SetText(TextProvider::ConvertTime(std::chrono::duration_cast<::TimeSpan>(std::chrono::duration<double>(seconds))));
        co_await engine::WaitForNextFrame{};
        label = _timeLeftLabel.Get();
        t += engine::Time::DeltaTime();
    }
    if (label) label->SetText(TextProvider::ConvertTime(::TimeSpan::zero()));
    _timerRollAnimIsPlaying = false;
    UpdateButtonState();
}

} // namespace Lobby::Screens
