#include "minigames/popups/ResultPopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "frame/MainEventHandler.h"
#include "ui/MovingPoint.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/SpinPartParams.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "minigames/framework/PlayerReinforcement.h"
#include "minigames/popups/ScoreCounting.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioEvents.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <cmath>

namespace Minigames::Popups {
namespace {

using Framework::MinigameMode;
using Framework::MinigameStates;

constexpr std::string_view ChallengeOfferPlace = "MiniGameEnd";
constexpr std::string_view TrainingOfferPlace = "TrainingMiniGameEnd";
constexpr std::string_view PlayAgainButtonType = "play_again";

} // namespace

void GameFlowLobbyRoad::ReturnToLobby(std::vector<MinigameCommons::SceneParameter> parameters)
{
    if (_flow) _flow->ReturnToLobby(std::move(parameters));
}

// ---- ResultPopupBase

void ResultPopupBase::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                           rx::CompositeDisposable* lifetime)
{
    _gameFlowController = container->GetService<MinigameCommons::GameFlowController>();
    _soundManager = container->GetService<Audio::SoundManager>();
    _minigameManager = container->GetService<Framework::IMinigameManager>();
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    _playAgainRoad = container->GetService<IMinigamePlayAgainRoad>();
    _lobbyRoad = container->GetService<IMinigameLobbyRoad>();
    if (!_lobbyRoad) {
        _gameFlowRoad = GameFlowLobbyRoad(_gameFlowController);
        if (_gameFlowRoad->IsBound()) _lobbyRoad = &*_gameFlowRoad;
    }

    SetQuickShowVisible(true);
    if (engine::Button* b = _quickShowButton.Get()) b->OnClick().AddListener(this, &ResultPopupBase::OnQuickShowButtonClicked);
    if (engine::Button* b = _closeButton.Get()) b->OnClick().AddListener(this, &ResultPopupBase::OnCloseClicked);
    if (engine::Button* b = _seeResultsButton.Get()) b->OnClick().AddListener(this, &ResultPopupBase::OnCloseClicked);
    if (engine::Button* b = _playAgainButton.Get()) b->OnClick().AddListener(this, &ResultPopupBase::OnPlayAgainButtonClick);
    if (engine::GameObject* blocker = _raycastBlocker.Get()) blocker->SetActive(false);
    if (!_minigameManager || !lifetime) return;

    engine::Ref<ResultPopupBase> self(this);
    _minigameManager->IsGameTimeLeft()
        .Subscribe([self](bool timeLeft) {
            ResultPopupBase* popup = self.Get();
            if (!popup) return;
            if (engine::Button* b = popup->_playAgainButton.Get()) b->GetGameObject()->SetActive(!timeLeft);
            if (engine::Button* b = popup->_seeResultsButton.Get()) b->GetGameObject()->SetActive(timeLeft);
        })
        .AddTo(*lifetime);
    _minigameManager->MinigameState()
        .Subscribe([self](MinigameStates state) {
            ResultPopupBase* popup = self.Get();
            if (!popup || state != MinigameStates::Results || popup->_shownOnce) return;
            const auto& result = popup->_minigameManager->MinigameResults().Value();
            // The first announcement comes with the finish, holding at most the result of a
            // death; the final result is published with the second.
            if (!popup->_sawFinish) {
                popup->_sawFinish = true;
                popup->_resultAtFinish = result;
                return;
            }
            if (result == popup->_resultAtFinish) return;
            popup->_shownOnce = true;
            popup->OnResultChanged(result);
        })
        .AddTo(*lifetime);
}

void ResultPopupBase::Dispose()
{
    for (engine::Button* b : {_quickShowButton.Get(), _closeButton.Get(), _seeResultsButton.Get(), _playAgainButton.Get()})
        if (b) b->OnClick().RemoveAllListeners();
    StopScoreCount();
    if (_soundManager) _soundManager->StopSound(CountingSound);
}

void ResultPopupBase::OnResultChanged(const std::shared_ptr<const Framework::IMinigameResult>& result)
{
    if (!result || state.Value() != PopupState::Hided || result->Mode() != Mode()) return;
    TakeResult(*result);
    ShowPopup();
}

void ResultPopupBase::TakeResult(const Framework::IMinigameResult& result)
{
    _currentScore = result.TokensCollected();
    _bestScore = result.TokensBest();
    SetLabel(_currentScoreText, 0);
    SetLabel(_bestScoreText, 0);
}

void ResultPopupBase::OnShown()
{
    GUIPopup::OnShown();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
}

void ResultPopupBase::SetLabel(const engine::Ref<engine::Text>& label, int value) const
{
    if (engine::Text* text = label.Get()) text->SetText(std::to_string(value));
}

void ResultPopupBase::SetQuickShowVisible(bool visible) const
{
    if (engine::Button* b = _quickShowButton.Get()) b->GetGameObject()->SetActive(visible);
}

void ResultPopupBase::StopScoreCount()
{
    _scoreAnimCorrDisposable.Stop();
    _scoreAnimCorrDisposable = engine::RoutineHandle{};
}

void ResultPopupBase::SendResultEvent(std::string_view name, std::optional<std::string_view> rouletteType)
{
    if (!_analyticsAdapter || !_minigameManager) return;
    auto event = _analyticsAdapter->GetEvent(std::string(name));
    event.AddParam("minigamename", _minigameManager->MinigameName())
        .AddParam("token", TokenName())
        .AddParam("minigame_score", _currentScore.Held());
    if (rouletteType) event.AddParam("roulette_type", *rouletteType);
    event.Send();
}

void ResultPopupBase::PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent kind)
{
    if (!_minigameManager) return;
    MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsGameData>(
        static_cast<std::int32_t>(Mode()), _minigameManager->MinigameName(), _currentScore,
        _minigameManager->GameTimeSeconds(), kind));
}

bool ResultPopupBase::TakeLeave()
{
    if (_left) return false;
    _left = true;
    return true;
}

void ResultPopupBase::Leave(std::vector<MinigameCommons::SceneParameter> parameters)
{
    if (_lobbyRoad) _lobbyRoad->ReturnToLobby(std::move(parameters));
}

void ResultPopupBase::OnCloseClicked()
{
    if (!TakeLeave()) return;
    SendResultEvent("minigame_results_closed");
    auto bar = std::make_shared<Lobby::Shell::SwitchMainViewStatesBar::DIParams>();
    bar->InitialPart = Lobby::Shell::PartTypes::Game;
    Leave({MinigameCommons::SceneParameter::Of(bar)});
}

void ResultPopupBase::OnPlayAgainButtonClick()
{
    if (!TakeLeave()) return;
    const int gameId = _minigameManager && _minigameManager->LaunchArgs() ? _minigameManager->LaunchArgs()->ScheduledGameId() : 0;
    engine::Ref<ResultPopupBase> self(this);
    IMinigamePlayAgainRoad::FailAction onFail = [self](bool specialOfferShown) {
        ResultPopupBase* popup = self.Get();
        if (!popup) return;
        // The popup stays under an offer, and its buttons work again.
        if (specialOfferShown) popup->_left = false;
        else popup->Leave({});
    };
    if (!_playAgainRoad) {
        onFail(false);
        return;
    }
    if (Mode() == MinigameMode::Challenge)
        _playAgainRoad->SpentTicketAndPlayMinigame(gameId, ChallengeOfferPlace, std::move(onFail), PlayAgainButtonType);
    else
        _playAgainRoad->SpentTrainingTicketAndPlayMinigame(gameId, TrainingOfferPlace, std::move(onFail), PlayAgainButtonType);
}

// ---- ChallengeResultPopup

void ChallengeResultPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                rx::CompositeDisposable* lifetime)
{
    _ticketsCountBehaviour = container->GetService<Lobby::Shell::TicketsCountBehaviour>();
    _reinforcementMessageManager = container->GetService<Framework::PlayerReinforcementMessageManager>();
    ResultPopupBase::DependencyInitialize(container, lifetime);
}

void ChallengeResultPopup::TakeResult(const Framework::IMinigameResult& result)
{
    ResultPopupBase::TakeResult(result);
    _weeklyTotalScore = result.TotalWeeklyTokens();
    if (engine::Text* praise = _positiveReinforsmentLabel.Get(); praise && _reinforcementMessageManager)
        praise->SetText(_reinforcementMessageManager->GetMessage(result.TokensCollected()));
}

void ChallengeResultPopup::ShowPopup()
{
    GUIPopup::ShowPopup();
    StopScoreCount();
    _scoreAnimCorrDisposable = StartCoroutine(ScoreCount());
    if (_soundManager) _soundManager->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (MBTweenAnimation* buttons = _buttonsShowAnimation.Get()) buttons->SetBeginStateImmediately();
    SendResultEvent("minigame_results_appear");
    PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstPremiumGame);
}

engine::Routine ChallengeResultPopup::ScoreCount()
{
    SetLabel(_bestScoreText, _bestScore);
    SetLabel(_weeklyScoreText, _weeklyTotalScore);
    SetLabel(_currentScoreText, 0);
    co_await engine::WaitForSecondsRealtime(1.f);

    if (_soundManager) _soundManager->PlaySound(CountingSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
    for (float t = 0.f; t < _scoreAnimTime; t += engine::Time::UnscaledDeltaTime()) {
        const float c = std::clamp(t / _scoreAnimTime, 0.f, 1.f);
        SetLabel(_currentScoreText, CountUp(c, 0, _currentScore));
        if (_bestScore < _currentScore) SetLabel(_bestScoreText, CountUp(c, _bestScore, _currentScore));
        SetLabel(_weeklyScoreText,
                 static_cast<int>(std::lround(c * static_cast<float>(_currentScore) + static_cast<float>(_weeklyTotalScore))));
        co_await engine::WaitForNextFrame{};
    }
    // The count ends at the score the run made, the one the server ranks: no doubling.
    SetLabel(_currentScoreText, _currentScore);
    SetLabel(_weeklyScoreText, _weeklyTotalScore + _currentScore);
    if (_soundManager) _soundManager->StopSound(CountingSound);
    if (_bestScore < _currentScore) {
        SetLabel(_bestScoreText, _currentScore);
        RaiseRateCounter();
    }
    co_await engine::WaitForSecondsRealtime(1.f);
    SetQuickShowVisible(false);
    if (MBTweenAnimation* buttons = _buttonsShowAnimation.Get()) buttons->SetEndState(0.f);
    _scoreAnimCorrDisposable = engine::RoutineHandle{};
}

void ChallengeResultPopup::OnQuickShowButtonClicked()
{
    SetQuickShowVisible(false);
    StopScoreCount();
    if (_soundManager) _soundManager->StopSound(CountingSound);
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetEndStateImmediately();
    SetLabel(_currentScoreText, _currentScore);
    SetLabel(_bestScoreText, std::max(_currentScore.Held(), _bestScore.Held()));
    SetLabel(_weeklyScoreText, _weeklyTotalScore + _currentScore);
    if (MBTweenAnimation* buttons = _buttonsShowAnimation.Get()) buttons->SetEndStateImmediately();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
}

// ---- TrainingChallengeResultPopup

void TrainingChallengeResultPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                        rx::CompositeDisposable* lifetime)
{
    _trainingTicketsCountBehaviour = container->GetService<Lobby::Shell::TrainingTicketsCountBehaviour>();
    _launchArgs = container->GetService<Framework::MinigameLaunchArgs>();
    if (engine::Button* b = _goToRouletteButton.Get())
        b->OnClick().AddListener(this, &TrainingChallengeResultPopup::OnGoToRouletteClick);
    ResultPopupBase::DependencyInitialize(container, lifetime);
}

void TrainingChallengeResultPopup::Dispose()
{
    if (engine::Button* b = _goToRouletteButton.Get()) b->OnClick().RemoveAllListeners();
    ResultPopupBase::Dispose();
}

const Framework::TrainingTicketHash* TrainingChallengeResultPopup::LaunchHash() const
{
    return _launchArgs && _launchArgs->TrainingTicketHash ? &*_launchArgs->TrainingTicketHash : nullptr;
}

void TrainingChallengeResultPopup::ShowPopup()
{
    GUIPopup::ShowPopup();
    const Framework::TrainingTicketHash* hash = LaunchHash();
    _currentSettings = nullptr;
    if (hash && hash->RouletteType == "ads") _currentSettings = &_adsRouletteViewSettings;
    else if (hash && hash->RouletteType == "premium") _currentSettings = &_premiumRouletteViewSettings;
    if (MBTweenAnimation* move = _moveScoreAnimation.Get()) move->SetBeginStateImmediately();
    if (_currentSettings)
        if (MBTweenAnimation* anim = _currentSettings->Anim.Get()) anim->SetBeginStateImmediately();
    if (hash && _currentSettings)
        if (engine::Text* hint = _currentSettings->HintLabel.Get()) {
            const std::string_view term = !hash->IsFirstHash                ? "TG_NotBoosted_hint"
                                          : hash->RouletteType == "ads" ? "TG_Boosted_hint"
                                                                        : "TG_Boosted_Premium_hint";
            hint->SetText(TextProvider::Translate(term));
        }
    StopScoreCount();
    _scoreAnimCorrDisposable = StartCoroutine(ScoreCount());
    if (_soundManager) _soundManager->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (MBTweenAnimation* confirm = _confirmButtonShowAnimation.Get()) confirm->SetBeginStateImmediately();
    SendResultEvent("minigame_results_appear");
    PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstArcadeGame);
}

engine::Routine TrainingChallengeResultPopup::ScoreCount()
{
    co_await engine::WaitForSecondsRealtime(1.f);
    if (_soundManager) _soundManager->PlaySound(CountingSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
    SetLabel(_bestScoreText, _bestScore);
    for (float t = 0.f; t < _scoreAnimTime; t += engine::Time::UnscaledDeltaTime()) {
        const float c = std::clamp(t / _scoreAnimTime, 0.f, 1.f);
        SetLabel(_currentScoreText, CountUp(c, 0, _currentScore));
        if (_bestScore < _currentScore) SetLabel(_bestScoreText, CountUp(c, _bestScore, _currentScore));
        co_await engine::WaitForNextFrame{};
    }
    if (_soundManager) _soundManager->StopSound(CountingSound);
    SetLabel(_currentScoreText, _currentScore);
    if (_bestScore < _currentScore) {
        SetLabel(_bestScoreText, _currentScore);
        RaiseRateCounter();
    }
    co_await engine::WaitForSecondsRealtime(1.f);
    SetQuickShowVisible(false);
    for (MBTweenAnimation* anim : {_confirmButtonShowAnimation.Get(), _moveScoreAnimation.Get(),
                                   _currentSettings ? _currentSettings->Anim.Get() : nullptr})
        if (anim) anim->SetEndState(0.f);
    _scoreAnimCorrDisposable = engine::RoutineHandle{};
}

void TrainingChallengeResultPopup::OnQuickShowButtonClicked()
{
    SetQuickShowVisible(false);
    StopScoreCount();
    if (_soundManager) _soundManager->StopSound(CountingSound);
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetEndStateImmediately();
    SetLabel(_currentScoreText, _currentScore);
    SetLabel(_bestScoreText, std::max(_bestScore, _currentScore));
    for (MBTweenAnimation* anim : {_confirmButtonShowAnimation.Get(), _moveScoreAnimation.Get()})
        if (anim) anim->SetEndStateImmediately();
    if (_currentSettings)
        if (MBTweenAnimation* anim = _currentSettings->Anim.Get(); anim && anim->IsInBeginState()) anim->SetEndState(0.f);
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
}

void TrainingChallengeResultPopup::OnGoToRouletteClick()
{
    if (!TakeLeave()) return;
    auto bar = std::make_shared<Lobby::Shell::SwitchMainViewStatesBar::DIParams>();
    bar->InitialPart = Lobby::Shell::PartTypes::Spin;
    auto spin = std::make_shared<Lobby::Shell::MainViewSpinPartDIParams>();
    const Framework::TrainingTicketHash* hash = LaunchHash();
    spin->RouletteType = hash ? hash->RouletteType : std::string();
    spin->ScheduledGameId =
        _minigameManager && _minigameManager->LaunchArgs() ? _minigameManager->LaunchArgs()->ScheduledGameId() : 0;
    SendResultEvent("minigame_results_x2_tap", std::string_view(spin->RouletteType));
    Leave({MinigameCommons::SceneParameter::Of(bar), MinigameCommons::SceneParameter::Of(spin)});
}

} // namespace Minigames::Popups
