#include "minigames/framework/MinigameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/BusEvents.h"
#include "frame/DependancyContainer.h"
#include "frame/FixMe.h"
#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"
#include "frame/ScenePhysicsSettings.h"
#include "frame/TimescaleController.h"
#include "ui/BoostersCollectBar.h"
#include "minigames/framework/MinigameInstance.h"
#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/SoundManager.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <algorithm>
#include <limits>

namespace Minigames::Framework {

using MinigameCommons::ServiceRef;

MinigameManager::MinigameManager() = default;

MinigameManager::MinigameManager(const MinigameManager& other) = default;

MinigameManager::~MinigameManager() = default;

// ---- creation

void MinigameManager::Awake()
{
    run_.sceneLoadTime = engine::Time::TimeSinceStart();
    InitializeProperties();
}

void MinigameManager::InitializeProperties()
{
    AdoptInstance();
    if (engine::Camera* camera = managerData.sceneMainCamera.Get()) {
        const int layer = ScenePhysicsSettings::NameToLayer(managerData.minigameName, "UI");
        if (layer >= 0 && layer < 32) camera->SetCullingMask(~(1 << layer));
    }
    MainEventHandler::EventStream<NetworkConnectionEvent>()
        .Subscribe(
            [this](const std::shared_ptr<NetworkConnectionEvent>& e) { OnNetworkConnection(!e || e->connected); })
        .AddTo(run_.busDisposable);
}

void MinigameManager::AdoptInstance()
{
    if (run_.instanceLookedUp) return;
    MinigameInstance* instance = engine::Object::FindObjectOfType<MinigameInstance>(true);
    if (!instance) return;
    run_.instanceLookedUp = true;
    run_.minigameInstance = instance;
    instance->SubscribeToAddScoreEvent(this, &MinigameManager::AddScores);
    instance->SubscribeToAttemptFailedEvent(this, &MinigameManager::AttemptFailed);
    try {
        run_.score =
            instance->ScoreProperty() ? instance->ScoreProperty() : std::make_shared<rx::ReactiveProperty<int>>(0);
        run_.minigameState = instance->StateProperty()
                                 ? instance->StateProperty()
                                 : std::make_shared<rx::ReactiveProperty<MinigameStates>>(MinigameStates::Init);
        managerData.minigameName = instance->MinigameName();
        if (managerData.minigameName.empty()) engine::Log::Error("MinigameManager MinigameName is not set");
        for (auto& entry : managerData.boosterActorsTemplates) {
            if (!entry) engine::Log::Error("MinigameManager InitializeProperties booster is null");
            else entry->SetGameName(std::string(MinigameName_Universal_Key));
        }
    } catch (const std::exception& e) {
        engine::Log::Error("MinigameManager failed to InitializeProperties: [" + std::string(e.what()) + "]");
    }
}

void MinigameManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                           rx::CompositeDisposable* lifetime)
{
    run_.container = MinigameCommons::ContainerHandle(container, lifetime);
    AdoptInstance();
    if (auto* gameFlow = Service<IMinigameGameFlow>()) gameFlow->SetCurrentMinigameManager(this);
    run_.minigameBoosterPopup = engine::Object::FindObjectOfType<MinigameBoostersPopup>(true);

    // Without a daily challenge (or a clock to measure it by) the run is untimed.
    run_.gameEndTime.reset();
    auto* challenges = Service<IMinigameChallenges>();
    if (challenges && Service<Lobby::Server::ServerTimeController>())
        if (auto end = challenges->EndTime(IMinigameChallenges::Daily))
            run_.gameEndTime = Lobby::Model::Generated::DateTime::FromUnixMicroseconds(
                end->UnixMicroseconds() + std::int64_t{GameTimeEndDeltaSeconds} * 1'000'000);
    if (!run_.gameEndTime) run_.gameTimeSecondsLeft.SetValue(std::numeric_limits<int>::max());

    if (auto* sound = Service<Audio::SoundManager>(); sound && !managerData.backgroundMusicClipName1.IsEmpty())
        sound->PlayMusic(managerData.backgroundMusicClipName1.GetValue());

    if (auto* args = Service<MinigameLaunchArgs>()) run_.mode.SetValue(args->Mode());
    if (auto* ads = Service<IMinigameAds>()) ads->LoadInterstitial();
    if (auto* analytics = Service<Analytics::AnalyticsAggregator>()) analytics->ChangeSessionMinigameID(true);

    CreateBoosterActors();

    run_.currentDailyScore = 0;
    run_.currentWeeklyScore = 0;
    if (challenges) {
        if (run_.mode.Value() == MinigameMode::Challenge) {
            if (auto daily = challenges->CurrentUserRecord(IMinigameChallenges::Daily))
                run_.currentDailyScore = daily->MaxPoints.value_or(0);
            if (auto weekly = challenges->CurrentUserRecord(IMinigameChallenges::Weekly))
                run_.currentWeeklyScore = weekly->TotalPoints.value_or(0);
        } else {
            run_.currentDailyScore = challenges->GetLocalScore(managerData.minigameName);
        }
    }

    if (PauseManager* pause = PauseManager::Instance())
        pause->Paused().Subscribe([this](bool paused) { PauseGame(paused); }).AddTo(run_.container.Subscriptions());

    run_.previousMinigameState = MinigameStates::Init;
    run_.minigameState->SetValue(MinigameStates::Init);
    run_.minigameState->Pairwise()
        .Subscribe(
            [this](const rx::Pair<MinigameStates>& change) { OnMinigameStateChanged(change.Previous, change.Current); })
        .AddTo(run_.container.Subscriptions());
}

Audio::SoundManager* MinigameManager::soundManager() const
{
    return Service<Audio::SoundManager>();
}

IMinigameLaunchArgs* MinigameManager::LaunchArgs() const
{
    return Service<MinigameLaunchArgs>();
}

void MinigameManager::DeleteTotalScoreOnFirstLaunch() const
{
    if (MinigameFirstLaunch::Take())
        engine::PlayerPrefs::DeleteKey(managerData.minigameName + std::string(TotalScoreKey));
}

void MinigameManager::CreateBoosterActors()
{
    auto* configuration = Service<Lobby::Model::Generated::ConfigurationReactive>();
    if (!configuration) return;
    MinigameCommons::DependancyContainer* container = run_.container.Container();
    for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
        if (definition.MinigameKey.value_or(std::string()) != MinigameName_Universal_Key) continue;
        const std::string name = definition.BoosterName.value_or(std::string());
        const MinigameBoosterActor* found = nullptr;
        std::size_t foundIndex = 0;
        for (std::size_t i = 0; i < managerData.boosterActorsTemplates.size() && !found; ++i)
            if (const auto& entry = managerData.boosterActorsTemplates[i]; entry && entry->BoosterName() == name) {
                found = entry.Get();
                foundIndex = i;
            }
        if (!found || !container) continue;
        // Before the copy is made: the copy looks its balance entry up by this name as it joins.
        managerData.boosterActorsTemplates[foundIndex]->SetGameName(std::string(MinigameName_Universal_Key));
        MinigameBoosterActor* actor = container->Instantiate(found);
        if (!actor) continue;
        // Templates wait inactive; the run's copy plays.
        actor->GetGameObject()->SetActive(true);
        actor->SetGameName(std::string(MinigameName_Universal_Key));
        const BoosterTiming* timing =
            managerData.minigameBoosterTimmings ? managerData.minigameBoosterTimmings->Find(name) : nullptr;
        actor->Init(timing);
        actor->GetTransform()->SetParent(GetTransform(), false);
        actor->GetTransform()->SetLocalPosition(glm::vec3(0.f));
        actor->GetTransform()->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        actor->OnActivationStartAsObservable()
            .Subscribe([this](MinigameBoosterActor* a) { OnBoosterActorStart(a); })
            .AddTo(run_.boosterActorsActiveDisposable);
        actor->OnActivationEndAsObservable()
            .Subscribe([this](MinigameBoosterActor* a) { OnBoosterActorEnd(a); })
            .AddTo(run_.boosterActorsActiveDisposable);
        run_.boosterActors.emplace_back(actor);
    }
}

void MinigameManager::DependancyStart()
{
    if (run_.gameEndTime)
        rx::Interval(1.0)
            .Subscribe([this](std::int64_t) {
                RefreshGameTimeLeft();
                CheckFinishGameTime();
            })
            .AddTo(run_.gameTimeDisposable);
    RefreshGameTimeLeft();
    if (PauseManager* pause = PauseManager::Instance()) pause->SetControlTime(false);
    StartGame();
    CheckFinishGameTime();
}

std::vector<ServiceRef> MinigameManager::GetTypes()
{
    return {ServiceRef::OfOwnClass(this), ServiceRef::Of<MinigameManager>(this), ServiceRef::Of<IMinigameManager>(this),
            ServiceRef::Of<MinigameCommons::IDebugMinigameRun>(this)};
}

// ---- states

void MinigameManager::StartGame()
{
    SetScreenNeverSleeps(true);
    engine::Time::SetTimeScale(0.f);
    run_.score->SetValue(0);
    run_.gameTimeElapsed = 0.f;
    run_.gameTimeSecondsElapsed.SetValue(0);
    run_.attemptsLeft.SetValue(StartingAttempts);
    run_.startingAttempts = StartingAttempts;
    const std::string rulesKey = managerData.minigameName + std::string(ShowGameRulesKey);
    run_.rulesCount = engine::PlayerPrefs::GetInt(rulesKey, 0);
    if (auto* settings = Service<IMinigamePlayerSettings>(); settings && settings->IsMinigameTutorialEnabled()) {
        ++run_.rulesCount;
        engine::PlayerPrefs::SetInt(rulesKey, run_.rulesCount);
        if (auto* analytics = Service<Analytics::AnalyticsAggregator>())
            analytics->GetEvent("tutorial_popup_appear")
                .AddParam("minigamename", managerData.minigameName)
                .AddParam("tutorial_count", run_.rulesCount)
                .AddParam("token", TokenName())
                .Send();
        SetState(MinigameStates::Rules);
    } else {
        SetState(MinigameStates::Countdown);
    }
    if (MinigameInstance* instance = run_.minigameInstance.Get()) instance->OnStartGame();
}

void MinigameManager::GameRulesClosed()
{
    const MinigameStates state = run_.minigameState->Value();
    if (state != MinigameStates::Init && state != MinigameStates::Rules) return;
    if (auto* analytics = Service<Analytics::AnalyticsAggregator>())
        analytics->GetEvent("tutorial_popup_closed")
            .AddParam("minigamename", managerData.minigameName)
            .AddParam("tutorial_count", run_.rulesCount)
            .AddParam("token", TokenName())
            .Send();
    SetState(MinigameStates::Countdown);
}

void MinigameManager::GameCountDownClosed()
{
    if (run_.minigameState->Value() != MinigameStates::Countdown || run_.container.LifetimeEnded()) return;
    rx::Timer(CountdownToActiveSeconds)
        .Subscribe([this](std::int64_t) {
            if (run_.previousMinigameState == MinigameStates::Pause)
                if (MinigameInstance* instance = run_.minigameInstance.Get()) instance->OnResumeGame();
            SetState(MinigameStates::Active);
        })
        .AddTo(run_.container.Subscriptions());
}

void MinigameManager::OnMinigameStateChanged(MinigameStates previous, MinigameStates current)
{
    run_.previousMinigameState = previous;
    if (current == MinigameStates::PlayerDeath) {
        if (MinigameInstance* instance = run_.minigameInstance.Get()) instance->OnFinishGame();
        run_.isInvulnerabilityActive.SetValue(false);
    } else if (current == MinigameStates::Active) {
        if (!run_.minigameStartAnalyticsSent) {
            run_.minigameStartedTime = TimeSinceSceneLoad();
            run_.minigameStartAnalyticsSent = true;
            if (auto* analytics = Service<Analytics::AnalyticsAggregator>()) {
                auto event = analytics->GetEvent("minigame_start");
                event.AddParam("minigamename", managerData.minigameName)
                    .AddParam("minigames_count", engine::PlayerPrefs::GetInt(MinigamesCountKey, 0))
                    .AddParam("token", TokenName());
                AddBoosterCounts(event, MinigameName_Universal_Key);
                event.Send();
            }
        }
        RestartPauseTimer();
        run_.inputWatcherRunning = true;
    }
}

void MinigameManager::Update() { OnUpdate(); }

void MinigameManager::OnUpdate()
{
    const MinigameStates state = run_.minigameState->Value();
    if (state == MinigameStates::Active) {
        run_.gameTimeElapsed += engine::Time::DeltaTime();
        const int seconds = static_cast<int>(run_.gameTimeElapsed);
        if (seconds != run_.gameTimeSecondsElapsed.Value() || !run_.playTimeSlot) {
            run_.gameTimeSecondsElapsed.SetValue(seconds);
            if (!run_.playTimeSlot) run_.playTimeSlot = &run_.minigameData[std::string(PlayTimeKey)];
            *run_.playTimeSlot = seconds;
        }
    }
    if (run_.inputWatcherRunning && (engine::Input::TouchCount() > 0 || engine::Input::AnyKey())) RestartPauseTimer();
    if (run_.inactivityDeadline >= 0.0 && engine::Time::RealtimeSinceStartup() >= run_.inactivityDeadline) {
        run_.inactivityDeadline = -1.0;
        GameInactivity(0);
    }
}

// ---- pause

void MinigameManager::PauseGame(bool isPaused)
{
    const MinigameStates state = run_.minigameState->Value();
    if (isPaused) {
        if (state != MinigameStates::Active) return;
        SetScreenNeverSleeps(false);
        SetState(MinigameStates::Pause);
    } else if (state == MinigameStates::Pause) {
        SetScreenNeverSleeps(true);
    }
}

void MinigameManager::RestartPauseTimer()
{
    run_.inactivityDeadline = engine::Time::RealtimeSinceStartup() + managerData.secondsOfNoInputForPause;
}

void MinigameManager::GameInactivity(long)
{
    if (run_.minigameState->Value() == MinigameStates::Active) PauseGame(true);
}

void MinigameManager::OnUnpauseGame()
{
    if (run_.minigameState->Value() != MinigameStates::Pause) return;
    SetState(run_.previousMinigameState == MinigameStates::Active ? MinigameStates::Countdown
                                                                  : run_.previousMinigameState);
}

void MinigameManager::OnNetworkConnection(bool isConnected)
{
    if (isConnected) return;
    try {
        const MinigameStates state = run_.minigameState->Value();
        if (state == MinigameStates::Results || state == MinigameStates::Rules || state == MinigameStates::PlayerDeath ||
            state == MinigameStates::Pause)
            return;
        SetState(MinigameStates::Pause);
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

// ---- attempts and continue

bool MinigameManager::CanFailAttempt() const
{
    const MinigameStates state = run_.minigameState->Value();
    // A failure reported while the continue is offered would open the offer a second time.
    return state != MinigameStates::Results && state != MinigameStates::PlayerDeath &&
           !run_.isInvulnerabilityActive.Value() && !run_.easingToDeath;
}

void MinigameManager::AttemptFailed()
{
    if (!CanFailAttempt()) return;
    ResetActiveBoostersOnDeath();
    run_.attemptsLeft.SetValue(run_.attemptsLeft.Value() - 1);
    if (run_.attemptsLeft.Value() <= 0 && run_.gameTimeSecondsLeft.Value() > 0) ContinueGamePrompt();
}

void MinigameManager::ContinueGamePrompt()
{
    if (MinigameBoostersPopup* popup = run_.minigameBoosterPopup.Get())
        for (const auto& item : popup->GetBoosterItems())
            if (item) item->ForceReady(false);
    run_.minigameResults.SetValue(BuildResult());
    run_.easingToDeath = true;
    engine::Ref<MinigameManager> self(this);
    auto toDeath = [self]() {
        MinigameManager* manager = self.Get();
        if (!manager) return;
        manager->run_.easingToDeath = false;
        if (manager->run_.finished) return;
        // Points still came in while the time scale eased down: the offer shows the score the
        // player sees when it opens.
        manager->run_.minigameResults.SetValue(manager->BuildResult());
        manager->SetState(MinigameStates::PlayerDeath);
    };
    if (managerData.animationDuration <= 0.f) {
        engine::Time::SetTimeScale(0.f);
        toDeath();
        return;
    }
    TimescaleController* timescale = TimescaleController::instance();
    timescale->StartCoroutine(timescale->EaseTimeScale(0.f, managerData.animationDuration, true, toDeath));
}

void MinigameManager::OnContinueTicketSuccess(bool isContinue)
{
    if (isContinue) OnContinueGameAccepted();
    else FinishGame();
}

void MinigameManager::OnContinueGameAccepted()
{
    if (run_.finished) return;
    run_.attemptsLeft.SetValue(run_.startingAttempts);
    run_.continueAccepted.SetValue(true);
    run_.continueAccepted.SetValue(false);
    if (MinigameBoostersPopup* popup = run_.minigameBoosterPopup.Get())
        for (int position : managerData.useFreeBoostersOnContinue)
            if (MinigameBoostersPopupItem* item = popup->GetBoosterItem(position)) item->BoosterUseOnContinue();
    SetState(MinigameStates::Countdown);
}

// ---- clock

void MinigameManager::RefreshGameTimeLeft()
{
    auto* clock = Service<Lobby::Server::ServerTimeController>();
    if (!run_.gameEndTime || !clock) return;
    const std::int64_t micros = run_.gameEndTime->UnixMicroseconds() - clock->Now().UnixMicroseconds();
    // Integer division truncates toward zero, as the clock's whole seconds do.
    const std::int64_t seconds = micros / 1'000'000;
    run_.gameTimeSecondsLeft.SetValue(static_cast<int>(
        std::clamp<std::int64_t>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

void MinigameManager::CheckFinishGameTime()
{
    if (!managerData.debugFinishGame &&
        !(run_.gameEndTime && run_.gameTimeSecondsLeft.Value() < 0 && run_.isGameTimeLeft.Value()))
        return;
    // The debug switch ends the run once, as the clock would.
    managerData.debugFinishGame = false;
    run_.isGameTimeLeft.SetValue(false);
    run_.gameTimeDisposable.Clear();
    if (run_.minigameState->Value() == MinigameStates::Results) return;
    PauseGame(true);
    auto message = std::make_shared<FinishMessageEvent>();
    message->text = StringHelper::Format(TextProvider::Translate("ChallengeFinished_Notification_Text"),
                                         {TextProvider::GetChallengeTitle(IMinigameChallenges::Daily)});
    message->buttonLabels = {TextProvider::Translate("ChallengeFinished_Notification_Button")};
    engine::Ref<MinigameManager> self(this);
    message->onComplete = [self]() {
        if (MinigameManager* manager = self.Get()) manager->FinishGame();
    };
    MainEventHandler::AddToEventStream(std::move(message));
}

void MinigameManager::TriggerEndChallenge()
{
    if (auto* clock = Service<Lobby::Server::ServerTimeController>()) run_.gameEndTime = clock->Now();
}

// ---- finish

void MinigameManager::FinishGame()
{
    // A scene left is disposed before it goes: its launch arguments belonged to the container, and
    // a finish message answered then would send a score for a run already left.
    if (run_.finished || run_.disposed) return;
    run_.finished = true;
    SetScreenNeverSleeps(false);
    if (PauseManager* pause = PauseManager::Instance()) pause->SetControlTime(true);
    engine::Time::SetTimeScale(1.f);
    run_.inactivityDeadline = -1.0;
    SetState(MinigameStates::Results);
    if (auto* challenges = Service<IMinigameChallenges>()) {
        challenges->SubmitLocalScore(managerData.minigameName, run_.score->Value());
        if (auto* args = Service<MinigameLaunchArgs>())
            challenges->SubmitScore(*args, managerData.minigameName, run_.score->Value());
    }
    if (auto* sound = Service<Audio::SoundManager>(); sound && !managerData.backgroundMusicClipName1.IsEmpty())
        sound->StopSound(managerData.backgroundMusicClipName1.GetValue());
    // Tied to the container, so that a scene left before the delay publishes nothing.
    if (!run_.container.LifetimeEnded())
        rx::Timer(managerData.delayBeforeResults)
            .Subscribe([this](std::int64_t) { PublishResults(); })
            .AddTo(run_.container.Subscriptions());
}

void MinigameManager::PublishResults()
{
    auto result = BuildResult();
    RecordFinish();
    if (auto* ads = Service<IMinigameAds>()) ads->TryShowInterstitial(run_.mode.Value(), "finish_minigame");
    run_.minigameResults.SetValue(result);
    run_.minigameState->SetValueAndForceNotify(MinigameStates::Results);
    engine::Time::SetTimeScale(1.f);
}

std::shared_ptr<MinigameResult> MinigameManager::BuildResult() const
{
    auto result = std::make_shared<MinigameResult>();
    result->SetMode(run_.mode.Value());
    result->SetTokensCollected(run_.score->Value());
    result->SetTokensBest(run_.currentDailyScore);
    result->SetTotalWeeklyTokens(run_.currentWeeklyScore);
    return result;
}

void MinigameManager::RecordFinish()
{
    const int score = run_.score->Value();
    const std::string totalKey = managerData.minigameName + std::string(TotalScoreKey);
    const int total = engine::PlayerPrefs::GetInt(totalKey, 0) + score;
    engine::PlayerPrefs::SetInt(totalKey, total);
    const int count = engine::PlayerPrefs::GetInt(MinigamesCountKey, 0) + 1;
    engine::PlayerPrefs::SetInt(MinigamesCountKey, count);
    if (auto* analytics = Service<Analytics::AnalyticsAggregator>()) {
        auto* user = Service<IUserBalanceSource>();
        Lobby::Model::Generated::BalanceReactive* balance = user ? user->UserBalance() : nullptr;
        auto event = analytics->GetEvent("minigame_finish");
        event.AddParam("minigamename", managerData.minigameName)
            .AddParam("minigames_count", count)
            .AddParam("minigame_score", score)
            .AddParam("minigame_time", MinigameTimeSinceStarted())
            .AddParam("booster_double_points_count", run_.tallyOfTimesTwoScoreCountFromBooster)
            .AddParam(totalKey, total)
            .AddParam("tickets_count", balance ? balance->Ticket().Value() : 0)
            .AddParam("spins_count", balance ? balance->Spin().Value() : 0)
            .AddParam("training_tickets_count", balance ? balance->TrainingTicket().Value() : 0)
            .AddParam("score_daily", std::max(run_.currentDailyScore, score))
            .AddParam("score_weekly", run_.currentWeeklyScore + score)
            .AddParam("token", TokenName());
        AddBoosterCounts(event, managerData.minigameName);
        event.Send();
        analytics->ChangeSessionMinigameID(false);
    }
}

template <class Event>
void MinigameManager::AddBoosterCounts(Event& event, std::string_view minigameKey) const
{
    auto* configuration = Service<Lobby::Model::Generated::ConfigurationReactive>();
    auto* user = Service<IUserBalanceSource>();
    if (!configuration || !user) return;
    Lobby::Model::Generated::BalanceReactive* balance = user->UserBalance();
    if (!balance) return;
    for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
        if (definition.Tier != 0 || definition.MinigameKey.value_or(std::string()) != minigameKey) continue;
        const std::string name = definition.BoosterName.value_or(std::string());
        if (rx::ReactiveProperty<int>* counter = balance->GetBoosterCount(minigameKey, name))
            event.AddParam(name + "_count", counter->Value());
    }
}

std::string MinigameManager::TokenName() const
{
    return run_.mode.Value() == MinigameMode::Challenge ? "ticket" : "training";
}

// ---- score, data, modificators

void MinigameManager::AddScores(int amount, IMinigameScoresEmitter* emitter)
{
    if (run_.minigameState->Value() == MinigameStates::Results) return;
    const int multiplier = run_.scoreMultiplier.Value();
    if (multiplier >= 2) run_.tallyOfTimesTwoScoreCountFromBooster += amount / multiplier;
    run_.score->SetValue(run_.score->Value() + amount * multiplier);
    if (run_.onScoreEmitted) run_.onScoreEmitted->OnNext(MinigameScoreData{amount, emitter});
}

rx::Observable<MinigameScoreData> MinigameManager::OnScoreEmitted()
{
    if (!run_.onScoreEmitted) run_.onScoreEmitted = std::make_unique<rx::Subject<MinigameScoreData>>();
    return run_.onScoreEmitted->AsObservable();
}

void MinigameManager::SetGameDataParam(std::string_view paramName, int amount)
{
    if (auto it = run_.minigameData.find(paramName); it != run_.minigameData.end())
        it->second = amount;
    else
        run_.minigameData.emplace(std::string(paramName), amount);
}

int MinigameManager::GetGameDataParam(std::string_view paramName) const
{
    auto it = run_.minigameData.find(paramName);
    return it == run_.minigameData.end() ? 0 : it->second;
}

void MinigameManager::IncreaseGameDataParam(std::string_view paramName, int amount)
{
    // An unknown name reads as 0, so the first increase creates the counter with the amount
    // itself.
    SetGameDataParam(paramName, GetGameDataParam(paramName) + amount);
}

void MinigameManager::AddModificator(MinigameModificators modificator, const void* source)
{
    AddModificatorSource(modificator, {source, false});
}

void MinigameManager::AddModificator(MinigameModificators modificator, const MinigameBoosterActor* source)
{
    AddModificatorSource(modificator, {static_cast<const void*>(source), true});
}

void MinigameManager::AddModificatorSource(MinigameModificators modificator, ModificatorSource entry)
{
    if (const auto* list = run_.modificators.Find(modificator)) {
        auto copy = *list;
        copy.push_back(entry);
        run_.modificators.Set(modificator, std::move(copy));
    } else {
        run_.modificators.Add(modificator, {entry});
    }
}

void MinigameManager::RemoveModificator(MinigameModificators modificator, const void* source)
{
    const auto* list = run_.modificators.Find(modificator);
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), ModificatorSource{source, false});
    if (it == list->end()) return;
    if (list->size() == 1) {
        run_.modificators.Remove(modificator);
        return;
    }
    auto copy = *list;
    copy.erase(copy.begin() + (it - list->begin()));
    run_.modificators.Set(modificator, std::move(copy));
}

bool MinigameManager::IsAnyBoosterModificatorIsActive() const
{
    for (const auto& entry : run_.modificators)
        for (const ModificatorSource& source : entry.Value)
            if (source.IsBoosterActor) return true;
    return false;
}

void MinigameManager::OnBoosterActorStart(MinigameBoosterActor* actor)
{
    for (MinigameModificators m : actor->Modificators()) AddModificator(m, static_cast<const MinigameBoosterActor*>(actor));
}

void MinigameManager::OnBoosterActorEnd(MinigameBoosterActor* actor)
{
    for (MinigameModificators m : actor->Modificators()) RemoveModificator(m, actor);
}

std::vector<MinigameBoosterActor*> MinigameManager::GetBoosterActors(std::string_view boosterName) const
{
    std::vector<MinigameBoosterActor*> found;
    for (const auto& actor : run_.boosterActors)
        if (actor && actor->BoosterName() == boosterName) found.push_back(actor.Get());
    return found;
}

void MinigameManager::ResetActiveBoostersOnDeath()
{
    for (const auto& actor : run_.boosterActors)
        if (actor && actor->State().Value() == MinigameBoosterActor::States::Active) actor->ForceChangeActiveStateToCooldown();
}

MinigameBoosterActor* MinigameManager::GetBoosterActor(std::string_view boosterName, int) const
{
    for (const auto& actor : run_.boosterActors)
        if (actor && actor->BoosterName() == boosterName) return actor.Get();
    return nullptr;
}

bool MinigameManager::CanBoosterActivate(const MinigameBoosterActor* actor) const
{
    if (!actor || actor->State().Value() != MinigameBoosterActor::States::Ready) return false;
    // Without a timing row an actor never acts: a press would spend a booster for nothing.
    if (actor->IsInert()) return false;
    return actor->CanActWithOthers() || !IsAnyBoosterModificatorIsActive();
}

bool MinigameManager::TryToSpendBooster(std::string_view boosterShortName)
{
    const MinigameBoosterActor* actor = GetBoosterActor(boosterShortName, 0);
    if (!actor || !actor->Count() || actor->Count()->Value() <= 0) return false;
    if (auto* spender = Service<IMinigameBoosterSpender>())
        spender->SpendBooster(std::string(MinigameName_Universal_Key) + std::string(boosterShortName));
    CollectBoosterActivationData(boosterShortName);
    return true;
}

void MinigameManager::OnInvulnerabilityToggle(bool isInvincible, float duration)
{
    run_.isInvulnerabilityActive.SetValue(isInvincible);
    if (MinigameInstance* instance = run_.minigameInstance.Get())
        instance->OnInvulnerabilityToggle(isInvincible, duration);
}

void MinigameManager::CollectBoosterActivationData(std::string_view boosterShortName)
{
    auto* analytics = Service<Analytics::AnalyticsAggregator>();
    if (!analytics) return;
    int count = 0;
    auto* configuration = Service<Lobby::Model::Generated::ConfigurationReactive>();
    auto* user = Service<IUserBalanceSource>();
    if (configuration && user)
        if (Lobby::Model::Generated::BalanceReactive* balance = user->UserBalance())
            for (const Lobby::Model::Generated::Booster& definition : configuration->Boosters()) {
                if (definition.Tier != 0 || definition.MinigameKey.value_or(std::string()) != MinigameName_Universal_Key)
                    continue;
                if (auto* counter = balance->GetBoosterCount(MinigameName_Universal_Key,
                                                             definition.BoosterName.value_or(std::string())))
                    count += counter->Value();
            }
    count -= 1;
    analytics->GetEvent("booster_bonus_used")
        .AddParam("bonus_name", boosterShortName)
        .AddParam("minigame_time", MinigameTimeSinceStarted())
        .AddParam("life_count", run_.attemptsLeft.Value())
        .AddParam("bonus_count", count)
        .Send();
}

// ---- helpers and end

double MinigameManager::TimeSinceSceneLoad() const
{
    return engine::Time::TimeSinceStart() - run_.sceneLoadTime;
}

int MinigameManager::MinigameTimeSinceStarted() const
{
    return static_cast<int>(TimeSinceSceneLoad() - run_.minigameStartedTime);
}

void MinigameManager::SetScreenNeverSleeps(bool never)
{
    engine::Screen::SetSleepTimeout(never ? engine::Screen::kNeverSleep : engine::Screen::kSystemSetting);
}

void MinigameManager::Dispose()
{
    if (run_.disposed) return;
    run_.disposed = true;
    if (auto* gameFlow = Service<IMinigameGameFlow>(); gameFlow && gameFlow->CurrentMinigameManager() == this)
        gameFlow->SetCurrentMinigameManager(nullptr);
    run_.gameTimeDisposable.Dispose();
    run_.busDisposable.Dispose();
    run_.boosterActorsActiveDisposable.Dispose();
    run_.inactivityDeadline = -1.0;
    run_.inputWatcherRunning = false;
    run_.gameTimeSecondsElapsed.Dispose();
    run_.score->Dispose();
    run_.minigameResults.Dispose();
    run_.attemptsLeft.Dispose();
    run_.minigameState->Dispose();
    run_.mode.Dispose();
    run_.modificators.Dispose();
    run_.boosterActors.clear();
    if (auto* sound = Service<Audio::SoundManager>()) sound->StopAll();
}

void MinigameManager::OnDestroy()
{
    run_.busDisposable.Dispose();
    run_.gameTimeDisposable.Dispose();
}

} // namespace Minigames::Framework
