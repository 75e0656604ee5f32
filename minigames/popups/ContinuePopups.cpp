#include "minigames/popups/ContinuePopups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "ui/MovingPoint.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/StoreView.h"
#include "lobby/shell/BalanceCounters.h"
#include "minigames/popups/ScoreCounting.h"
#include "services/AnalyticsAggregator.h"
#include "services/AudioEvents.h"
#include "services/SoundManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Minigames::Popups {
namespace {

using Framework::MinigameMode;
using Framework::MinigameStates;

std::string TwoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace

// ---- ContinuePopup

void ContinuePopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    _userController = container->GetService<Lobby::Logic::UserController>();
    _soundManager = container->GetService<Audio::SoundManager>();
    _analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    _minigameManager = container->GetService<Framework::IMinigameManager>();
    if (engine::Button* b = _quickShowButton.Get()) {
        b->GetGameObject()->SetActive(true);
        b->OnClick().AddListener(this, &ContinuePopup::OnQuickShowButtonClicked);
    }
    if (engine::Button* b = _continueButton.Get()) b->OnClick().AddListener(this, &ContinuePopup::OnContinueButtonClick);
    if (engine::Button* b = _closeButton.Get()) b->OnClick().AddListener(this, &ContinuePopup::OnCloseClicked);
    if (engine::GameObject* blocker = _raycastBlocker.Get()) blocker->SetActive(false);
    DependancyInitializeAdditional(dynamic_cast<MinigameCommons::DependancyContainer*>(container), lifetime);
}

void ContinuePopup::Dispose()
{
    for (engine::Button* b : {_quickShowButton.Get(), _continueButton.Get(), _closeButton.Get()})
        if (b) b->OnClick().RemoveAllListeners();
    StopRoutines();
}

void ContinuePopup::SubscribeToDeaths(rx::CompositeDisposable& lifetime)
{
    if (!_minigameManager) return;
    engine::Ref<ContinuePopup> self(this);
    _minigameManager->MinigameState()
        .Subscribe([self](MinigameStates state) {
            ContinuePopup* popup = self.Get();
            if (!popup || state != MinigameStates::PlayerDeath) return;
            const auto& result = popup->_minigameManager->MinigameResults().Value();
            if (result && result->Mode() == popup->Mode()) popup->OnPlayerDeath();
        })
        .AddTo(lifetime);
}

void ContinuePopup::OnPlayerDeath()
{
    const auto& result = _minigameManager->MinigameResults().Value();
    if (!result) return;
    _currentScore = result->TokensCollected();
    _bestScore = result->TokensBest();
    for (const auto& label : {_currentScoreText, _bestScoreText})
        if (engine::Text* text = label.Get()) text->SetText("0");
    ++_continueAppearedCountThisSession;
    const bool challenge = Mode() == MinigameMode::Challenge;
    tokenTypeStringParam = challenge ? "ticket" : "training";
    tokenCount = 0;
    if (_userController)
        tokenCount = challenge ? _userController->User.Balance.Ticket().Value() : _userController->User.Balance.TrainingTicket().Value();
    SendEvent("minigame_continue_appear", true);
    ShowPopup();
}

bool ContinuePopup::UserHasTicket()
{
    if (!_userController) return false;
    const auto& balance = _userController->User.Balance;
    return (Mode() == MinigameMode::Challenge ? balance.Ticket().Value() : balance.TrainingTicket().Value()) > 0;
}

void ContinuePopup::ShowPopup()
{
    if (_soundManager) _soundManager->FadeMusic(false, _musicFadeOutTimeOnContinue);
    GUIPopup::ShowPopup();
    _currentCountDownTimeLeft = _countdownTimer;
    _isTimerPause = false;
    _timerOutOfTime = false;
    _answered = false;
    // Cleared as the showing starts rather than once it has appeared: a press during the show
    // animation would be forgotten, and a ticket bought through the store road would then never
    // continue the run it was bought for.
    _continueClicked = false;
    ToggleButtonClicks(true);
    _hasTickets = UserHasTicket();
}

void ContinuePopup::OnShown()
{
    GUIPopup::OnShown();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
    OnAdditionalShown();
}

void ContinuePopup::HidePopup()
{
    if (_soundManager) _soundManager->FadeMusic(true, _musicFadeOutTimeOnContinue);
    SendEvent("minigame_continue_forced_closed", true);
    ToggleButtonClicks(false);
    GUIPopup::HidePopup();
    StopRoutines();
}

void ContinuePopup::StopRoutines()
{
    _scoreAnimCorrDisposable.Stop();
    _scoreAnimCorrDisposable = engine::RoutineHandle{};
    _continueAnimCorrDisposable.Stop();
    _continueAnimCorrDisposable = engine::RoutineHandle{};
    if (_soundManager) _soundManager->StopSound(CountingSound);
}

engine::Routine ContinuePopup::ScoreCount()
{
    co_await engine::WaitForSecondsRealtime(1.f);
    if (_soundManager) _soundManager->PlaySound(CountingSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
    if (engine::Text* best = _bestScoreText.Get()) best->SetText(std::to_string(_bestScore));
    for (float t = 0.f; t < _scoreAnimTime; t += engine::Time::UnscaledDeltaTime()) {
        const float c = std::clamp(t / _scoreAnimTime, 0.f, 1.f);
        if (engine::Text* score = _currentScoreText.Get()) score->SetText(std::to_string(CountUp(c, 0, _currentScore)));
        if (_bestScore < _currentScore)
            if (engine::Text* best = _bestScoreText.Get()) best->SetText(std::to_string(CountUp(c, _bestScore, _currentScore)));
        co_await engine::WaitForNextFrame{};
    }
    if (_soundManager) _soundManager->StopSound(CountingSound);
    if (engine::Text* score = _currentScoreText.Get()) score->SetText(std::to_string(_currentScore));
    if (_bestScore < _currentScore)
        if (engine::Text* best = _bestScoreText.Get()) best->SetText(std::to_string(_currentScore));
    co_await engine::WaitForSecondsRealtime(1.f);
    if (engine::Button* quick = _quickShowButton.Get()) quick->GetGameObject()->SetActive(false);
    for (MBTweenAnimation* anim : {_confirmButtonShowAnimation.Get(), _moveScoreAnimation.Get(), _moveContinueAnimation.Get()})
        if (anim) anim->SetEndState(0.f);
    _continueAnimCorrDisposable = StartCoroutine(Countdown());
    _scoreAnimCorrDisposable = engine::RoutineHandle{};
}

engine::Routine ContinuePopup::Countdown()
{
    for (int n = _countdownTimer; n >= 0; --n) {
        while (_isTimerPause) co_await engine::WaitForNextFrame{};
        if (engine::Text* label = _continueCountdownText.Get()) label->SetText(TwoDigits(n));
        _currentCountDownTimeLeft = n;
        if (_soundManager) _soundManager->PlaySound(CountdownTick, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
        co_await engine::WaitForSecondsRealtime(1.f);
    }
    // A spend under way answers the run itself.
    while (_isTimerPause) co_await engine::WaitForNextFrame{};
    _continueAnimCorrDisposable = engine::RoutineHandle{};
    _timerOutOfTime = true;
    OnCloseClicked();
}

void ContinuePopup::OnQuickShowButtonClicked()
{
    if (engine::Button* quick = _quickShowButton.Get()) quick->GetGameObject()->SetActive(false);
    StopRoutines();
    if (MBTweenAnimationAbstract* animation = showHideAnimation.Get()) animation->SetEndStateImmediately();
    if (engine::Text* score = _currentScoreText.Get()) score->SetText(std::to_string(_currentScore));
    if (engine::Text* best = _bestScoreText.Get()) best->SetText(std::to_string(std::max(_bestScore, _currentScore)));
    for (MBTweenAnimation* anim : {_confirmButtonShowAnimation.Get(), _moveScoreAnimation.Get(), _moveContinueAnimation.Get()})
        if (anim) anim->SetEndStateImmediately();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
    OnAdditionalApplyFinalStateImmediately();
}

void ContinuePopup::OnContinueButtonClick()
{
    if (_timerOutOfTime || _continueClicked || _answered || !IsVisible()) return;
    _continueClicked = true;
    if (!_hasTickets) {
        OnContinueClickedNoTickets();
        return;
    }
    _isTimerPause = true;
    ToggleButtonClicks(false);
    Continue();
}

void ContinuePopup::Continue()
{
    if (_spending || _answered) return;
    _spending = true;
    ContinueAsync().Forget();
}

void ContinuePopup::StartScoreCount()
{
    StopRoutines();
    _scoreAnimCorrDisposable = StartCoroutine(ScoreCount());
}

engine::Task<> ContinuePopup::ContinueAsync()
{
    engine::Ref<ContinuePopup> self(this);
    engine::Task<bool> consume = OnConsumeTicketToContinue();
    const bool spent = co_await consume;
    ContinuePopup* popup = self.Get();
    if (!popup) co_return;
    popup->_spending = false;
    popup->_lastSpendResult = spent;
    if (spent) {
        MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsGameData>(
            static_cast<std::int32_t>(popup->Mode()), popup->_currentScore,
            Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstTicketToContinue));
        popup->SendEvent("minigame_continue_success", false);
        popup->OnContinueClickedTicketsSpendSuccess();
    } else {
        popup->SendEvent("minigame_continue_failed", false);
        popup->OnContinueClickedTicketsSpendFailed();
    }
    if ((popup = self.Get())) popup->SendEvent("minigame_continue_clicked", true);
}

engine::Task<bool> ContinuePopup::OnConsumeTicketToContinue()
{
    if (!_userController) co_return false;
    // Only a hash the server issued lets the run go on: a reply without one (or a refused
    // spend) is no proof that the ticket was taken.
    if (Mode() == MinigameMode::Challenge) {
        engine::Task<std::shared_ptr<Lobby::Logic::UserController::RewardHash>> spend = _userController->SpentTicket();
        const auto hash = co_await spend;
        co_return hash && hash->valid && !hash->Hash.empty();
    }
    engine::Task<std::shared_ptr<Lobby::Logic::UserController::TrainingTicketHash>> spend = _userController->SpentTrainingTicket();
    const auto hash = co_await spend;
    co_return hash && hash->valid && !hash->Hash.empty();
}

bool ContinuePopup::TakeAnswer()
{
    if (_answered) return false;
    _answered = true;
    return true;
}

void ContinuePopup::OnContinueClickedTicketsSpendSuccess()
{
    if (!TakeAnswer()) return;
    HidePopup();
    if (_minigameManager) _minigameManager->OnContinueTicketSuccess(true);
}

void ContinuePopup::OnCloseClicked()
{
    // While the spend is on its way the server decides; the answer comes with its reply.
    if (_spending || !TakeAnswer()) return;
    HidePopup();
    ToggleButtonClicks(false);
    if (_minigameManager) _minigameManager->OnContinueTicketSuccess(false);
}

const std::vector<engine::Ref<engine::Button>>& ContinuePopup::AllButtons()
{
    if (!_allButtonsCollected) {
        _allButtonsCollected = true;
        for (engine::Button* button : GetGameObject()->GetComponentsInChildren<engine::Button>(true))
            _allButtons.emplace_back(button);
    }
    return _allButtons;
}

void ContinuePopup::ToggleButtonClicks(bool isActivated)
{
    for (const auto& button : AllButtons())
        if (engine::Button* b = button.Get()) b->SetInteractable(isActivated);
}

void ContinuePopup::SendEvent(std::string_view name, bool withRunParameters)
{
    if (!_analyticsAdapter) return;
    auto event = _analyticsAdapter->GetEvent(std::string(name));
    if (withRunParameters) {
        event.AddParam("minigamename", _minigameManager ? _minigameManager->MinigameName() : std::string())
            .AddParam("token", tokenTypeStringParam)
            .AddParam("token_count", tokenCount.Held())
            .AddParam("minigame_score", _currentScore.Held());
        if (name == "minigame_continue_clicked") event.AddParam("continue_result", _lastSpendResult.Held());
        event.AddParam("continue_appeared_count", _continueAppearedCountThisSession.Held());
        if (name == "minigame_continue_forced_closed") event.AddParam("countdown_timer", _currentCountDownTimeLeft.Held());
    }
    event.Send();
}

// ---- ChallengeContinuePopup

void ChallengeContinuePopup::DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                                           rx::CompositeDisposable* lifetime)
{
    _lifetime = MinigameCommons::ContainerHandle(container, lifetime);
    if (!container || !lifetime) return;
    _challengeTicketsCountBehaviour = container->GetService<Lobby::Shell::TicketsCountBehaviour>();
    _storeController = container->GetService<Lobby::Logic::StoreController>();
    if (Lobby::Screens::StoreItemView* tile = _purchaseButton.Get()) tile->DependencyInitialize(container, lifetime);
    PopulatePurchaseButton();
    SubscribeToDeaths(*lifetime);
    if (!_storeController) return;
    engine::Ref<ChallengeContinuePopup> self(this);
    _storeController->GetIapManager()
        .OnStoreFailed()
        .Subscribe([](const Lobby::Logic::PurchaseManager::StoreFail& failure) {
            engine::Log::Info("STORE FAILED ERROR: " + std::string(engine::platform::ToName(failure.Reason)));
        })
        .AddTo(*lifetime);
    _storeController->IsDoneClaimingItems()
        .Subscribe([self](bool done) {
            ChallengeContinuePopup* popup = self.Get();
            if (!popup || !done || !popup->_continueClicked || !popup->_purchaseButtonClicked) return;
            rx::Timer(popup->_delayTimeAfterBuyTicket)
                .Subscribe([self](std::int64_t) {
                    if (ChallengeContinuePopup* p = self.Get()) p->OnClaimDone();
                })
                .AddTo(popup->_lifetime.Subscriptions());
        })
        .AddTo(*lifetime);
    _storeController->PurchasedItems()
        .Subscribe([self](const Lobby::Model::Generated::ShopItem& item) {
            ChallengeContinuePopup* popup = self.Get();
            if (popup && popup->_continueClicked)
                engine::Log::Info(item.Name.value_or("") + " Successfully purchases");
        })
        .AddTo(*lifetime);
}

void ChallengeContinuePopup::PopulatePurchaseButton()
{
    Lobby::Screens::StoreItemView* tile = _purchaseButton.Get();
    if (_purchaseButtonFilled || !tile || !_storeController) return;
    for (const auto& item : _storeController->Items())
        if (item.ShopItem.Name.value_or("") == ContinueTicketName) {
            tile->Populate(item, true);
            _purchaseButtonFilled = true;
            return;
        }
}

void ChallengeContinuePopup::OnClaimDone()
{
    if (!IsVisible() || !_purchaseButtonClicked) return;
    ToggleButtonClicks(false);
    Continue();
}

void ChallengeContinuePopup::ShowPopup()
{
    ContinuePopup::ShowPopup();
    for (MBTweenAnimation* anim : {_moveScoreAnimation.Get(), _moveContinueAnimation.Get()})
        if (anim) anim->SetBeginStateImmediately();
    StartScoreCount();
    if (_soundManager) _soundManager->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    for (MBTweenAnimation* anim : {_confirmButtonShowAnimation.Get(), _purchaseButtonAnimation.Get()})
        if (anim) anim->SetBeginStateImmediately();
    _purchaseButtonClicked = false;
}

void ChallengeContinuePopup::HidePopup()
{
    ContinuePopup::HidePopup();
    if (_purchaseButtonClicked) {
        if (MBTweenAnimation* anim = _purchaseButtonAnimation.Get()) anim->SetBeginState(0.f);
    } else {
        for (MBTweenAnimation* anim : {_moveContinueAnimation.Get(), _confirmButtonShowAnimation.Get()})
            if (anim) anim->SetBeginState(0.f);
    }
    if (_challengeTicketsCountBehaviour) _challengeTicketsCountBehaviour->HideDelay();
}

void ChallengeContinuePopup::OnAdditionalApplyFinalStateImmediately() {}

void ChallengeContinuePopup::OnContinueClickedNoTickets()
{
    _isTimerPause = true;
    _purchaseButtonClicked = true;
    PopulatePurchaseButton();
    for (MBTweenAnimation* anim : {_moveContinueAnimation.Get(), _confirmButtonShowAnimation.Get()})
        if (anim) anim->SetBeginState(0.f);
    if (MBTweenAnimation* anim = _purchaseButtonAnimation.Get()) anim->SetEndState(0.f);
}

// ---- TrainingContinuePopup

void TrainingContinuePopup::DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                                          rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    _trainingTicketsCountBehaviour = container->GetService<Lobby::Shell::TrainingTicketsCountBehaviour>();
    // Tied to the popup's lifetime, so a popup gone with its scene hears no later death.
    SubscribeToDeaths(*lifetime);
}

void TrainingContinuePopup::ShowPopup()
{
    ContinuePopup::ShowPopup();
    for (MBTweenAnimation* anim : {_moveScoreAnimation.Get(), _moveContinueAnimation.Get(), _confirmButtonShowAnimation.Get()})
        if (anim) anim->SetBeginStateImmediately();
    SetContinueButtonBasedOnHasTicket(_hasTickets);
    StartScoreCount();
    if (_soundManager) _soundManager->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (MBTweenAnimation* anim = _showNotEnoughTicketsAnimation.Get()) anim->SetBeginStateImmediately();
}

void TrainingContinuePopup::SetContinueButtonBasedOnHasTicket(bool hasTicket)
{
    if (MBTweenScale* pulse = _continueButtonPulsationScaleAnim.Get()) pulse->SetEnabled(hasTicket);
    if (engine::GameObject* particles = _continueBoosterParticlesContainer.Get()) particles->SetActive(hasTicket);
    if (engine::Text* label = _continueButtonTextLabel.Get()) {
        for (engine::Shadow* effect : label->GetGameObject()->GetComponents<engine::Shadow>()) effect->SetEnabled(hasTicket);
        label->SetColor(hasTicket ? engine::Color::White() : _continueTextGreyedOutColor);
    }
    if (engine::Button* button = _continueButton.Get())
        if (engine::Graphic* graphic = button->GetGameObject()->GetComponent<engine::Graphic>())
            graphic->SetColor(hasTicket ? engine::Color::White() : _continueButtonGreyedOutColor);
    if (engine::Text* text = _showNotEnoughTicketsText.Get()) text->GetGameObject()->SetActive(false);
}

void TrainingContinuePopup::HidePopup()
{
    ContinuePopup::HidePopup();
    for (MBTweenAnimation* anim : {_moveContinueAnimation.Get(), _confirmButtonShowAnimation.Get()})
        if (anim) anim->SetBeginState(0.f);
    if (!_hasTickets)
        if (MBTweenAnimation* anim = _showNotEnoughTicketsAnimation.Get()) anim->SetBeginState(0.f);
    if (_trainingTicketsCountBehaviour) _trainingTicketsCountBehaviour->HideDelay();
}

void TrainingContinuePopup::OnContinueClickedNoTickets()
{
    if (engine::Text* text = _showNotEnoughTicketsText.Get()) text->GetGameObject()->SetActive(true);
    if (MBTweenAnimation* anim = _showNotEnoughTicketsAnimation.Get()) anim->SetEndState(0.f);
}

} // namespace Minigames::Popups
