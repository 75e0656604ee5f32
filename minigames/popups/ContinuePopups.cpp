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

// Pads to at least two digits: 5 gives "05" and 120 stays "120". The buffer has room for any
// 32-bit int with sign and terminator.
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
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);
    if (engine::Button* b = data.quickShowButton.Get()) {
        b->GetGameObject()->SetActive(true);
        b->OnClick().AddListener(this, &ContinuePopup::OnQuickShowButtonClicked);
    }
    if (engine::Button* b = data.continueButton.Get())
        b->OnClick().AddListener(this, &ContinuePopup::OnContinueButtonClick);
    if (engine::Button* b = data.closeButton.Get()) b->OnClick().AddListener(this, &ContinuePopup::OnCloseClicked);
    if (engine::GameObject* blocker = data.raycastBlocker.Get()) blocker->SetActive(false);
    DependancyInitializeAdditional(dynamic_cast<MinigameCommons::DependancyContainer*>(container), lifetime);
}

Audio::SoundManager* ContinuePopup::Sounds() const
{
    return run_.scene.Get<Audio::SoundManager>();
}

Framework::IMinigameManager* ContinuePopup::MinigameManager() const
{
    return run_.scene.Get<Framework::IMinigameManager>();
}

Lobby::Logic::UserController* ContinuePopup::Users() const
{
    return run_.scene.Get<Lobby::Logic::UserController>();
}

void ContinuePopup::Dispose()
{
    for (engine::Button* b : {data.quickShowButton.Get(), data.continueButton.Get(), data.closeButton.Get()})
        if (b) b->OnClick().RemoveAllListeners();
    StopRoutines();
}

void ContinuePopup::SubscribeToDeaths(rx::CompositeDisposable& lifetime)
{
    Framework::IMinigameManager* manager = MinigameManager();
    if (!manager) return;
    engine::Ref<ContinuePopup> self(this);
    manager->MinigameState()
        .Subscribe([self](MinigameStates state) {
            ContinuePopup* popup = self.Get();
            if (!popup || state != MinigameStates::PlayerDeath) return;
            Framework::IMinigameManager* run = popup->MinigameManager();
            if (!run) return;
            const auto& result = run->MinigameResults().Value();
            if (result && result->Mode() == popup->Mode()) popup->OnPlayerDeath();
        })
        .AddTo(lifetime);
}

void ContinuePopup::OnPlayerDeath()
{
    Framework::IMinigameManager* manager = MinigameManager();
    if (!manager) return;
    const auto& result = manager->MinigameResults().Value();
    if (!result) return;
    run_.currentScore = result->TokensCollected();
    run_.bestScore = result->TokensBest();
    for (const auto& label : {data.currentScoreText, data.bestScoreText})
        if (engine::Text* text = label.Get()) text->SetText("0");
    ++run_.continueAppearedCountThisSession;
    const bool challenge = Mode() == MinigameMode::Challenge;
    run_.tokenTypeStringParam = challenge ? "ticket" : "training";
    run_.tokenCount = 0;
    if (Lobby::Logic::UserController* users = Users())
        run_.tokenCount =
            challenge ? users->User.Balance.Ticket().Value() : users->User.Balance.TrainingTicket().Value();
    SendEvent("minigame_continue_appear", true);
    ShowPopup();
}

bool ContinuePopup::UserHasTicket()
{
    Lobby::Logic::UserController* users = Users();
    if (!users) return false;
    const auto& balance = users->User.Balance;
    return (Mode() == MinigameMode::Challenge ? balance.Ticket().Value() : balance.TrainingTicket().Value()) > 0;
}

void ContinuePopup::ShowPopup()
{
    if (Audio::SoundManager* sounds = Sounds()) sounds->FadeMusic(false, data.musicFadeOutTimeOnContinue);
    GUIPopup::ShowPopup();
    run_.currentCountDownTimeLeft = data.countdownTimer;
    run_.isTimerPause = false;
    run_.timerOutOfTime = false;
    run_.answered = false;
    // Cleared as the showing starts rather than once it has appeared: a press during the show
    // animation would be forgotten, and a ticket bought through the store road would then never
    // continue the run it was bought for.
    run_.continueClicked = false;
    ToggleButtonClicks(true);
    run_.hasTickets = UserHasTicket();
}

void ContinuePopup::OnShown()
{
    GUIPopup::OnShown();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
    OnAdditionalShown();
}

void ContinuePopup::HidePopup()
{
    if (Audio::SoundManager* sounds = Sounds()) sounds->FadeMusic(true, data.musicFadeOutTimeOnContinue);
    SendEvent("minigame_continue_forced_closed", true);
    ToggleButtonClicks(false);
    GUIPopup::HidePopup();
    StopRoutines();
}

void ContinuePopup::StopRoutines()
{
    run_.scoreAnimCorrDisposable.Stop();
    run_.scoreAnimCorrDisposable = engine::RoutineHandle{};
    run_.continueAnimCorrDisposable.Stop();
    run_.continueAnimCorrDisposable = engine::RoutineHandle{};
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
}

engine::Routine ContinuePopup::ScoreCount()
{
    co_await engine::WaitForSecondsRealtime(1.f);
    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(CountingSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
    if (engine::Text* best = data.bestScoreText.Get()) best->SetText(std::to_string(run_.bestScore));
    for (float t = 0.f; t < data.scoreAnimTime; t += engine::Time::UnscaledDeltaTime()) {
        const float c = std::clamp(t / data.scoreAnimTime, 0.f, 1.f);
        if (engine::Text* score = data.currentScoreText.Get())
            score->SetText(std::to_string(CountUp(c, 0, run_.currentScore)));
        if (run_.bestScore < run_.currentScore)
            if (engine::Text* best = data.bestScoreText.Get())
                best->SetText(std::to_string(CountUp(c, run_.bestScore, run_.currentScore)));
        co_await engine::WaitForNextFrame{};
    }
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
    if (engine::Text* score = data.currentScoreText.Get()) score->SetText(std::to_string(run_.currentScore));
    if (run_.bestScore < run_.currentScore)
        if (engine::Text* best = data.bestScoreText.Get()) best->SetText(std::to_string(run_.currentScore));
    co_await engine::WaitForSecondsRealtime(1.f);
    if (engine::Button* quick = data.quickShowButton.Get()) quick->GetGameObject()->SetActive(false);
    for (MBTweenAnimation* anim :
         {data.confirmButtonShowAnimation.Get(), data.moveScoreAnimation.Get(), data.moveContinueAnimation.Get()})
        if (anim) anim->SetEndState(0.f);
    run_.continueAnimCorrDisposable = StartCoroutine(Countdown());
    run_.scoreAnimCorrDisposable = engine::RoutineHandle{};
}

engine::Routine ContinuePopup::Countdown()
{
    for (int n = data.countdownTimer; n >= 0; --n) {
        while (run_.isTimerPause) co_await engine::WaitForNextFrame{};
        if (engine::Text* label = data.continueCountdownText.Get()) label->SetText(TwoDigits(n));
        run_.currentCountDownTimeLeft = n;
        if (Audio::SoundManager* sounds = Sounds())
            sounds->PlaySound(CountdownTick, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
        co_await engine::WaitForSecondsRealtime(1.f);
    }
    // A spend under way answers the run itself.
    while (run_.isTimerPause) co_await engine::WaitForNextFrame{};
    run_.continueAnimCorrDisposable = engine::RoutineHandle{};
    run_.timerOutOfTime = true;
    OnCloseClicked();
}

void ContinuePopup::OnQuickShowButtonClicked()
{
    if (engine::Button* quick = data.quickShowButton.Get()) quick->GetGameObject()->SetActive(false);
    StopRoutines();
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) animation->SetEndStateImmediately();
    if (engine::Text* score = data.currentScoreText.Get()) score->SetText(std::to_string(run_.currentScore));
    if (engine::Text* best = data.bestScoreText.Get())
        best->SetText(std::to_string(std::max(run_.bestScore, run_.currentScore)));
    for (MBTweenAnimation* anim :
         {data.confirmButtonShowAnimation.Get(), data.moveScoreAnimation.Get(), data.moveContinueAnimation.Get()})
        if (anim) anim->SetEndStateImmediately();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
    OnAdditionalApplyFinalStateImmediately();
}

void ContinuePopup::OnContinueButtonClick()
{
    if (run_.timerOutOfTime || run_.continueClicked || run_.answered || !IsVisible()) return;
    run_.continueClicked = true;
    if (!run_.hasTickets) {
        OnContinueClickedNoTickets();
        return;
    }
    run_.isTimerPause = true;
    ToggleButtonClicks(false);
    Continue();
}

void ContinuePopup::Continue()
{
    if (run_.spending || run_.answered) return;
    run_.spending = true;
    ContinueAsync().Forget();
}

void ContinuePopup::StartScoreCount()
{
    StopRoutines();
    run_.scoreAnimCorrDisposable = StartCoroutine(ScoreCount());
}

engine::Task<> ContinuePopup::ContinueAsync()
{
    engine::Ref<ContinuePopup> self(this);
    engine::Task<bool> consume = OnConsumeTicketToContinue();
    const bool spent = co_await consume;
    ContinuePopup* popup = self.Get();
    if (!popup) co_return;
    popup->run_.spending = false;
    popup->run_.lastSpendResult = spent;
    if (spent) {
        MainEventHandler::AddToEventStream(std::make_shared<Ftue::FtueAnalyticsGameData>(
            static_cast<std::int32_t>(popup->Mode()), popup->run_.currentScore,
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
    Lobby::Logic::UserController* users = Users();
    if (!users) co_return false;
    // Only a hash the server issued lets the run go on: a reply without one (or a refused
    // spend) is no proof that the ticket was taken.
    if (Mode() == MinigameMode::Challenge) {
        engine::Task<std::shared_ptr<Lobby::Logic::UserController::RewardHash>> spend = users->SpentTicket();
        const auto hash = co_await spend;
        co_return hash && hash->valid && !hash->Hash.empty();
    }
    engine::Task<std::shared_ptr<Lobby::Logic::UserController::TrainingTicketHash>> spend =
        users->SpentTrainingTicket();
    const auto hash = co_await spend;
    co_return hash && hash->valid && !hash->Hash.empty();
}

bool ContinuePopup::TakeAnswer()
{
    if (run_.answered) return false;
    run_.answered = true;
    return true;
}

void ContinuePopup::OnContinueClickedTicketsSpendSuccess()
{
    if (!TakeAnswer()) return;
    HidePopup();
    if (Framework::IMinigameManager* manager = MinigameManager()) manager->OnContinueTicketSuccess(true);
}

void ContinuePopup::OnCloseClicked()
{
    // While the spend is on its way the server decides; the answer comes with its reply.
    if (run_.spending || !TakeAnswer()) return;
    HidePopup();
    ToggleButtonClicks(false);
    if (Framework::IMinigameManager* manager = MinigameManager()) manager->OnContinueTicketSuccess(false);
}

const std::vector<engine::Ref<engine::Button>>& ContinuePopup::AllButtons()
{
    if (!run_.allButtonsCollected) {
        run_.allButtonsCollected = true;
        for (engine::Button* button : GetGameObject()->GetComponentsInChildren<engine::Button>(true))
            run_.allButtons.emplace_back(button);
    }
    return run_.allButtons;
}

void ContinuePopup::ToggleButtonClicks(bool isActivated)
{
    for (const auto& button : AllButtons())
        if (engine::Button* b = button.Get()) b->SetInteractable(isActivated);
}

void ContinuePopup::SendEvent(std::string_view name, bool withRunParameters)
{
    auto* analytics = run_.scene.Get<Analytics::AnalyticsAggregator>();
    if (!analytics) return;
    auto event = analytics->GetEvent(std::string(name));
    if (withRunParameters) {
        Framework::IMinigameManager* manager = MinigameManager();
        event.AddParam("minigamename", manager ? manager->MinigameName() : std::string())
            .AddParam("token", run_.tokenTypeStringParam)
            .AddParam("token_count", run_.tokenCount)
            .AddParam("minigame_score", run_.currentScore);
        if (name == "minigame_continue_clicked") event.AddParam("continue_result", run_.lastSpendResult);
        event.AddParam("continue_appeared_count", run_.continueAppearedCountThisSession);
        if (name == "minigame_continue_forced_closed") event.AddParam("countdown_timer", run_.currentCountDownTimeLeft);
    }
    event.Send();
}

// ---- ChallengeContinuePopup

void ChallengeContinuePopup::DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                                           rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    if (Lobby::Screens::StoreItemView* tile = challengeData.purchaseButton.Get())
        tile->DependencyInitialize(container, lifetime);
    PopulatePurchaseButton();
    SubscribeToDeaths(*lifetime);
    Lobby::Logic::StoreController* store = Store();
    if (!store) return;
    engine::Ref<ChallengeContinuePopup> self(this);
    store->GetIapManager()
        .OnStoreFailed()
        .Subscribe([](const Lobby::Logic::PurchaseManager::StoreFail& failure) {
            engine::Log::Info("STORE FAILED ERROR: " + std::string(engine::platform::ToName(failure.Reason)));
        })
        .AddTo(*lifetime);
    store->IsDoneClaimingItems()
        .Subscribe([self](bool done) {
            ChallengeContinuePopup* popup = self.Get();
            if (!popup || !done || !popup->run_.continueClicked || !popup->challengeRun_.purchaseButtonClicked) return;
            rx::Timer(popup->challengeData.delayTimeAfterBuyTicket)
                .Subscribe([self](std::int64_t) {
                    if (ChallengeContinuePopup* p = self.Get()) p->OnClaimDone();
                })
                .AddTo(popup->run_.scene.Subscriptions());
        })
        .AddTo(*lifetime);
    store->PurchasedItems()
        .Subscribe([self](const Lobby::Model::Generated::ShopItem& item) {
            ChallengeContinuePopup* popup = self.Get();
            if (popup && popup->run_.continueClicked)
                engine::Log::Info(item.Name.value_or("") + " Successfully purchases");
        })
        .AddTo(*lifetime);
}

Lobby::Logic::StoreController* ChallengeContinuePopup::Store() const
{
    return run_.scene.Get<Lobby::Logic::StoreController>();
}

void ChallengeContinuePopup::PopulatePurchaseButton()
{
    Lobby::Screens::StoreItemView* tile = challengeData.purchaseButton.Get();
    Lobby::Logic::StoreController* store = Store();
    if (challengeRun_.purchaseButtonFilled || !tile || !store) return;
    for (const auto& item : store->Items())
        if (item.ShopItem.Name.value_or("") == ContinueTicketName) {
            tile->Populate(item, true);
            challengeRun_.purchaseButtonFilled = true;
            return;
        }
}

void ChallengeContinuePopup::OnClaimDone()
{
    if (!IsVisible() || !challengeRun_.purchaseButtonClicked) return;
    ToggleButtonClicks(false);
    Continue();
}

void ChallengeContinuePopup::ShowPopup()
{
    ContinuePopup::ShowPopup();
    for (MBTweenAnimation* anim : {data.moveScoreAnimation.Get(), data.moveContinueAnimation.Get()})
        if (anim) anim->SetBeginStateImmediately();
    StartScoreCount();
    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    for (MBTweenAnimation* anim : {data.confirmButtonShowAnimation.Get(), challengeData.purchaseButtonAnimation.Get()})
        if (anim) anim->SetBeginStateImmediately();
    challengeRun_.purchaseButtonClicked = false;
}

void ChallengeContinuePopup::HidePopup()
{
    ContinuePopup::HidePopup();
    if (challengeRun_.purchaseButtonClicked) {
        if (MBTweenAnimation* anim = challengeData.purchaseButtonAnimation.Get()) anim->SetBeginState(0.f);
    } else {
        for (MBTweenAnimation* anim : {data.moveContinueAnimation.Get(), data.confirmButtonShowAnimation.Get()})
            if (anim) anim->SetBeginState(0.f);
    }
    if (auto* counter = run_.scene.Get<Lobby::Shell::TicketsCountBehaviour>()) counter->HideDelay();
}

IntMovingPointsReceptacle* ChallengeContinuePopup::TokenCounter() const
{
    return run_.scene.Get<Lobby::Shell::TicketsCountBehaviour>();
}

void ChallengeContinuePopup::OnAdditionalApplyFinalStateImmediately() {}

void ChallengeContinuePopup::OnContinueClickedNoTickets()
{
    run_.isTimerPause = true;
    challengeRun_.purchaseButtonClicked = true;
    PopulatePurchaseButton();
    for (MBTweenAnimation* anim : {data.moveContinueAnimation.Get(), data.confirmButtonShowAnimation.Get()})
        if (anim) anim->SetBeginState(0.f);
    if (MBTweenAnimation* anim = challengeData.purchaseButtonAnimation.Get()) anim->SetEndState(0.f);
}

// ---- TrainingContinuePopup

void TrainingContinuePopup::DependancyInitializeAdditional(MinigameCommons::DependancyContainer* container,
                                                          rx::CompositeDisposable* lifetime)
{
    if (!container || !lifetime) return;
    // Tied to the popup's lifetime, so a popup gone with its scene hears no later death.
    SubscribeToDeaths(*lifetime);
}

void TrainingContinuePopup::ShowPopup()
{
    ContinuePopup::ShowPopup();
    for (MBTweenAnimation* anim :
         {data.moveScoreAnimation.Get(), data.moveContinueAnimation.Get(), data.confirmButtonShowAnimation.Get()})
        if (anim) anim->SetBeginStateImmediately();
    SetContinueButtonBasedOnHasTicket(run_.hasTickets);
    StartScoreCount();
    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (MBTweenAnimation* anim = trainingData.showNotEnoughTicketsAnimation.Get()) anim->SetBeginStateImmediately();
}

void TrainingContinuePopup::SetContinueButtonBasedOnHasTicket(bool hasTicket)
{
    if (MBTweenScale* pulse = trainingData.continueButtonPulsationScaleAnim.Get()) pulse->SetEnabled(hasTicket);
    if (engine::GameObject* particles = trainingData.continueBoosterParticlesContainer.Get())
        particles->SetActive(hasTicket);
    if (engine::Text* label = trainingData.continueButtonTextLabel.Get()) {
        for (engine::Shadow* effect : label->GetGameObject()->GetComponents<engine::Shadow>()) effect->SetEnabled(hasTicket);
        label->SetColor(hasTicket ? engine::Color::White() : trainingData.continueTextGreyedOutColor);
    }
    if (engine::Button* button = data.continueButton.Get())
        if (engine::Graphic* graphic = button->GetGameObject()->GetComponent<engine::Graphic>())
            graphic->SetColor(hasTicket ? engine::Color::White() : trainingData.continueButtonGreyedOutColor);
    if (engine::Text* text = trainingData.showNotEnoughTicketsText.Get()) text->GetGameObject()->SetActive(false);
}

void TrainingContinuePopup::HidePopup()
{
    ContinuePopup::HidePopup();
    for (MBTweenAnimation* anim : {data.moveContinueAnimation.Get(), data.confirmButtonShowAnimation.Get()})
        if (anim) anim->SetBeginState(0.f);
    if (!run_.hasTickets)
        if (MBTweenAnimation* anim = trainingData.showNotEnoughTicketsAnimation.Get()) anim->SetBeginState(0.f);
    if (auto* counter = run_.scene.Get<Lobby::Shell::TrainingTicketsCountBehaviour>()) counter->HideDelay();
}

IntMovingPointsReceptacle* TrainingContinuePopup::TokenCounter() const
{
    return run_.scene.Get<Lobby::Shell::TrainingTicketsCountBehaviour>();
}

void TrainingContinuePopup::OnContinueClickedNoTickets()
{
    if (engine::Text* text = trainingData.showNotEnoughTicketsText.Get()) text->GetGameObject()->SetActive(true);
    if (MBTweenAnimation* anim = trainingData.showNotEnoughTicketsAnimation.Get()) anim->SetEndState(0.f);
}

} // namespace Minigames::Popups
