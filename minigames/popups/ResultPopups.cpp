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

// The offer places tell the play-again road which result popup asked, one for each kind of ticket.
constexpr std::string_view ChallengeOfferPlace = "MiniGameEnd";
constexpr std::string_view TrainingOfferPlace = "TrainingMiniGameEnd";
constexpr std::string_view PlayAgainButtonType = "play_again";

} // namespace

void GameFlowLobbyRoad::ReturnToLobby(std::vector<MinigameCommons::SceneParameter> parameters)
{
    // A road without a controller drops the request, which is why IsBound is asked before this
    // road is chosen.
    if (_flow) _flow->ReturnToLobby(std::move(parameters));
}

// ---- ResultPopupBase

void ResultPopupBase::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                           rx::CompositeDisposable* lifetime)
{
    run_.scene = MinigameCommons::ContainerHandle(container, lifetime);

    SetQuickShowVisible(true);
    if (engine::Button* b = data.quickShowButton.Get())
        b->OnClick().AddListener(this, &ResultPopupBase::OnQuickShowButtonClicked);
    if (engine::Button* b = data.closeButton.Get()) b->OnClick().AddListener(this, &ResultPopupBase::OnCloseClicked);
    if (engine::Button* b = data.seeResultsButton.Get())
        b->OnClick().AddListener(this, &ResultPopupBase::OnCloseClicked);
    if (engine::Button* b = data.playAgainButton.Get())
        b->OnClick().AddListener(this, &ResultPopupBase::OnPlayAgainButtonClick);
    if (engine::GameObject* blocker = data.raycastBlocker.Get()) blocker->SetActive(false);
    Framework::IMinigameManager* manager = MinigameManager();
    if (!manager || !lifetime) return;

    engine::Ref<ResultPopupBase> self(this);
    manager->IsGameTimeLeft()
        .Subscribe([self](bool timeLeft) {
            ResultPopupBase* popup = self.Get();
            if (!popup) return;
            if (engine::Button* b = popup->data.playAgainButton.Get()) b->GetGameObject()->SetActive(!timeLeft);
            if (engine::Button* b = popup->data.seeResultsButton.Get()) b->GetGameObject()->SetActive(timeLeft);
        })
        .AddTo(*lifetime);
    manager->MinigameState()
        .Subscribe([self](MinigameStates state) {
            ResultPopupBase* popup = self.Get();
            if (!popup || state != MinigameStates::Results || popup->run_.shownOnce) return;
            Framework::IMinigameManager* run = popup->MinigameManager();
            if (!run) return;
            const auto& result = run->MinigameResults().Value();
            // The first announcement comes with the finish, holding at most the result of a
            // death; the final result is published with the second.
            if (!popup->run_.sawFinish) {
                popup->run_.sawFinish = true;
                popup->run_.resultAtFinish = result;
                return;
            }
            if (result == popup->run_.resultAtFinish) return;
            popup->run_.shownOnce = true;
            popup->OnResultChanged(result);
        })
        .AddTo(*lifetime);
}

Audio::SoundManager* ResultPopupBase::Sounds() const
{
    return run_.scene.Get<Audio::SoundManager>();
}

Framework::IMinigameManager* ResultPopupBase::MinigameManager() const
{
    return run_.scene.Get<Framework::IMinigameManager>();
}

Framework::MinigameLaunchArgs* ResultPopupBase::LaunchArgs() const
{
    return run_.scene.Get<Framework::MinigameLaunchArgs>();
}

void ResultPopupBase::Dispose()
{
    for (engine::Button* b :
         {data.quickShowButton.Get(), data.closeButton.Get(), data.seeResultsButton.Get(), data.playAgainButton.Get()})
        if (b) b->OnClick().RemoveAllListeners();
    StopScoreCount();
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
}

void ResultPopupBase::OnResultChanged(const std::shared_ptr<const Framework::IMinigameResult>& result)
{
    if (!result || CurrentState() != PopupState::Hided || result->Mode() != Mode()) return;
    TakeResult(*result);
    ShowPopup();
}

void ResultPopupBase::TakeResult(const Framework::IMinigameResult& result)
{
    run_.currentScore = result.TokensCollected();
    run_.bestScore = result.TokensBest();
    SetLabel(data.currentScoreText, 0);
    SetLabel(data.bestScoreText, 0);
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
    if (engine::Button* b = data.quickShowButton.Get()) b->GetGameObject()->SetActive(visible);
}

void ResultPopupBase::StopScoreCount()
{
    run_.scoreAnimCorrDisposable.Stop();
    run_.scoreAnimCorrDisposable = engine::RoutineHandle{};
}

void ResultPopupBase::SendResultEvent(std::string_view name, std::optional<std::string_view> rouletteType)
{
    auto* analytics = run_.scene.Get<Analytics::AnalyticsAggregator>();
    Framework::IMinigameManager* manager = MinigameManager();
    if (!analytics || !manager) return;
    auto event = analytics->GetEvent(std::string(name));
    event.AddParam("minigamename", manager->MinigameName())
        .AddParam("token", TokenName())
        .AddParam("minigame_score", run_.currentScore);
    if (rouletteType) event.AddParam("roulette_type", *rouletteType);
    event.Send();
}

void ResultPopupBase::PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent kind)
{
    Framework::IMinigameManager* manager = MinigameManager();
    if (!manager) return;
    MainEventHandler::AddToEventStream(
        std::make_shared<Ftue::FtueAnalyticsGameData>(static_cast<std::int32_t>(Mode()), manager->MinigameName(),
                                                      run_.currentScore, manager->GameTimeSeconds(), kind));
}

bool ResultPopupBase::TakeLeave()
{
    if (run_.left) return false;
    run_.left = true;
    return true;
}

void ResultPopupBase::Leave(std::vector<MinigameCommons::SceneParameter> parameters)
{
    if (IMinigameLobbyRoad* road = run_.scene.Get<IMinigameLobbyRoad>())
        road->ReturnToLobby(std::move(parameters));
    else
        GameFlowLobbyRoad(run_.scene.Get<MinigameCommons::GameFlowController>()).ReturnToLobby(std::move(parameters));
}

int ResultPopupBase::ScheduledGameId() const
{
    Framework::IMinigameManager* manager = MinigameManager();
    return manager && manager->LaunchArgs() ? manager->LaunchArgs()->ScheduledGameId() : 0;
}

void ResultPopupBase::OnCloseClicked()
{
    if (!TakeLeave()) return;
    SendResultEvent("minigame_results_closed");
    auto bar = std::make_shared<Lobby::Shell::SwitchMainViewStatesBar::DIParams>();
    // Makes the lobby open on its game part; the roulette exit of the training popup picks the
    // spin part instead.
    bar->InitialPart = Lobby::Shell::PartTypes::Game;
    Leave({MinigameCommons::SceneParameter::Of(bar)});
}

void ResultPopupBase::OnPlayAgainButtonClick()
{
    if (!TakeLeave()) return;
    const int gameId = ScheduledGameId();
    engine::Ref<ResultPopupBase> self(this);
    IMinigamePlayAgainRoad::FailAction onFail = [self](bool specialOfferShown) {
        ResultPopupBase* popup = self.Get();
        if (!popup) return;
        // The popup stays under an offer, and its buttons work again.
        if (specialOfferShown)
            popup->run_.left = false;
        else popup->Leave({});
    };
    IMinigamePlayAgainRoad* road = run_.scene.Get<IMinigamePlayAgainRoad>();
    if (!road) {
        onFail(false);
        return;
    }
    if (Mode() == MinigameMode::Challenge)
        road->SpentTicketAndPlayMinigame(gameId, ChallengeOfferPlace, std::move(onFail), PlayAgainButtonType);
    else
        road->SpentTrainingTicketAndPlayMinigame(gameId, TrainingOfferPlace, std::move(onFail), PlayAgainButtonType);
}

// ---- ChallengeResultPopup

IntMovingPointsReceptacle* ChallengeResultPopup::TokenCounter() const
{
    return run_.scene.Get<Lobby::Shell::TicketsCountBehaviour>();
}

void ChallengeResultPopup::TakeResult(const Framework::IMinigameResult& result)
{
    ResultPopupBase::TakeResult(result);
    challengeRun_.weeklyTotalScore = result.TotalWeeklyTokens();
    auto* reinforcement = run_.scene.Get<Framework::PlayerReinforcementMessageManager>();
    if (engine::Text* praise = challengeData.positiveReinforsmentLabel.Get(); praise && reinforcement)
        praise->SetText(reinforcement->GetMessage(result.TokensCollected()));
}

void ChallengeResultPopup::ShowPopup()
{
    GUIPopup::ShowPopup();
    StopScoreCount();
    run_.scoreAnimCorrDisposable = StartCoroutine(ScoreCount());
    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (MBTweenAnimation* buttons = challengeData.buttonsShowAnimation.Get()) buttons->SetBeginStateImmediately();
    SendResultEvent("minigame_results_appear");
    PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstPremiumGame);
}

engine::Routine ChallengeResultPopup::ScoreCount()
{
    SetLabel(data.bestScoreText, run_.bestScore);
    SetLabel(challengeData.weeklyScoreText, challengeRun_.weeklyTotalScore);
    SetLabel(data.currentScoreText, 0);
    co_await engine::WaitForSecondsRealtime(1.f);

    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(CountingSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
    for (float t = 0.f; t < data.scoreAnimTime; t += engine::Time::UnscaledDeltaTime()) {
        const float c = std::clamp(t / data.scoreAnimTime, 0.f, 1.f);
        SetLabel(data.currentScoreText, CountUp(c, 0, run_.currentScore));
        if (run_.bestScore < run_.currentScore)
            SetLabel(data.bestScoreText, CountUp(c, run_.bestScore, run_.currentScore));
        SetLabel(challengeData.weeklyScoreText,
                 static_cast<int>(std::lround(c * static_cast<float>(run_.currentScore) +
                                              static_cast<float>(challengeRun_.weeklyTotalScore))));
        co_await engine::WaitForNextFrame{};
    }
    // The count ends at the score the run made, the one the server ranks: no doubling.
    SetLabel(data.currentScoreText, run_.currentScore);
    SetLabel(challengeData.weeklyScoreText, challengeRun_.weeklyTotalScore + run_.currentScore);
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
    if (run_.bestScore < run_.currentScore) {
        SetLabel(data.bestScoreText, run_.currentScore);
        RaiseRateCounter();
    }
    co_await engine::WaitForSecondsRealtime(1.f);
    SetQuickShowVisible(false);
    if (MBTweenAnimation* buttons = challengeData.buttonsShowAnimation.Get()) buttons->SetEndState(0.f);
    run_.scoreAnimCorrDisposable = engine::RoutineHandle{};
}

void ChallengeResultPopup::OnQuickShowButtonClicked()
{
    SetQuickShowVisible(false);
    StopScoreCount();
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) animation->SetEndStateImmediately();
    SetLabel(data.currentScoreText, run_.currentScore);
    SetLabel(data.bestScoreText, std::max(run_.currentScore, run_.bestScore));
    SetLabel(challengeData.weeklyScoreText, challengeRun_.weeklyTotalScore + run_.currentScore);
    if (MBTweenAnimation* buttons = challengeData.buttonsShowAnimation.Get()) buttons->SetEndStateImmediately();
    if (IntMovingPointsReceptacle* counter = TokenCounter()) counter->GetGameObject()->SetActive(true);
}

// ---- TrainingChallengeResultPopup

void TrainingChallengeResultPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                        rx::CompositeDisposable* lifetime)
{
    if (engine::Button* b = trainingData.goToRouletteButton.Get())
        b->OnClick().AddListener(this, &TrainingChallengeResultPopup::OnGoToRouletteClick);
    ResultPopupBase::DependencyInitialize(container, lifetime);
}

void TrainingChallengeResultPopup::Dispose()
{
    if (engine::Button* b = trainingData.goToRouletteButton.Get()) b->OnClick().RemoveAllListeners();
    ResultPopupBase::Dispose();
}

IntMovingPointsReceptacle* TrainingChallengeResultPopup::TokenCounter() const
{
    return run_.scene.Get<Lobby::Shell::TrainingTicketsCountBehaviour>();
}

const Framework::TrainingTicketHash* TrainingChallengeResultPopup::LaunchHash() const
{
    const Framework::MinigameLaunchArgs* launchArgs = LaunchArgs();
    return launchArgs && launchArgs->TrainingTicketHash ? &*launchArgs->TrainingTicketHash : nullptr;
}

void TrainingChallengeResultPopup::ShowPopup()
{
    GUIPopup::ShowPopup();
    const Framework::TrainingTicketHash* hash = LaunchHash();
    trainingRun_.currentSettings = nullptr;
    if (hash && hash->RouletteType == "ads")
        trainingRun_.currentSettings = &trainingData.adsRouletteViewSettings;
    else if (hash && hash->RouletteType == "premium")
        trainingRun_.currentSettings = &trainingData.premiumRouletteViewSettings;
    if (MBTweenAnimation* move = trainingData.moveScoreAnimation.Get()) move->SetBeginStateImmediately();
    if (trainingRun_.currentSettings)
        if (MBTweenAnimation* anim = trainingRun_.currentSettings->Anim.Get()) anim->SetBeginStateImmediately();
    if (hash && trainingRun_.currentSettings)
        if (engine::Text* hint = trainingRun_.currentSettings->HintLabel.Get()) {
            const std::string_view term = !hash->IsFirstHash                ? "TG_NotBoosted_hint"
                                          : hash->RouletteType == "ads" ? "TG_Boosted_hint"
                                                                        : "TG_Boosted_Premium_hint";
            hint->SetText(TextProvider::Translate(term));
        }
    StopScoreCount();
    run_.scoreAnimCorrDisposable = StartCoroutine(ScoreCount());
    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(WinJingle, Audio::PlayModes::Single, Audio::SoundOutputMixers::Effects);
    if (MBTweenAnimation* confirm = trainingData.confirmButtonShowAnimation.Get()) confirm->SetBeginStateImmediately();
    SendResultEvent("minigame_results_appear");
    PostFirstGame(Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstArcadeGame);
}

engine::Routine TrainingChallengeResultPopup::ScoreCount()
{
    co_await engine::WaitForSecondsRealtime(1.f);
    if (Audio::SoundManager* sounds = Sounds())
        sounds->PlaySound(CountingSound, Audio::PlayModes::Loop, Audio::SoundOutputMixers::Effects);
    SetLabel(data.bestScoreText, run_.bestScore);
    for (float t = 0.f; t < data.scoreAnimTime; t += engine::Time::UnscaledDeltaTime()) {
        const float c = std::clamp(t / data.scoreAnimTime, 0.f, 1.f);
        SetLabel(data.currentScoreText, CountUp(c, 0, run_.currentScore));
        if (run_.bestScore < run_.currentScore)
            SetLabel(data.bestScoreText, CountUp(c, run_.bestScore, run_.currentScore));
        co_await engine::WaitForNextFrame{};
    }
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
    SetLabel(data.currentScoreText, run_.currentScore);
    if (run_.bestScore < run_.currentScore) {
        SetLabel(data.bestScoreText, run_.currentScore);
        RaiseRateCounter();
    }
    co_await engine::WaitForSecondsRealtime(1.f);
    SetQuickShowVisible(false);
    for (MBTweenAnimation* anim : {trainingData.confirmButtonShowAnimation.Get(), trainingData.moveScoreAnimation.Get(),
                                   trainingRun_.currentSettings ? trainingRun_.currentSettings->Anim.Get() : nullptr})
        if (anim) anim->SetEndState(0.f);
    run_.scoreAnimCorrDisposable = engine::RoutineHandle{};
}

void TrainingChallengeResultPopup::OnQuickShowButtonClicked()
{
    SetQuickShowVisible(false);
    StopScoreCount();
    if (Audio::SoundManager* sounds = Sounds()) sounds->StopSound(CountingSound);
    if (MBTweenAnimationAbstract* animation = popupData.showHideAnimation.Get()) animation->SetEndStateImmediately();
    SetLabel(data.currentScoreText, run_.currentScore);
    SetLabel(data.bestScoreText, std::max(run_.bestScore, run_.currentScore));
    for (MBTweenAnimation* anim :
         {trainingData.confirmButtonShowAnimation.Get(), trainingData.moveScoreAnimation.Get()})
        if (anim) anim->SetEndStateImmediately();
    if (trainingRun_.currentSettings)
        if (MBTweenAnimation* anim = trainingRun_.currentSettings->Anim.Get(); anim && anim->IsInBeginState())
            anim->SetEndState(0.f);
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
    spin->ScheduledGameId = ScheduledGameId();
    SendResultEvent("minigame_results_x2_tap", std::string_view(spin->RouletteType));
    Leave({MinigameCommons::SceneParameter::Of(bar), MinigameCommons::SceneParameter::Of(spin)});
}

} // namespace Minigames::Popups
