#include "lobby/logic/ServerContext.h"

#include "engine/core/Application.h"
#include "engine/core/Assert.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/PushMessaging.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/LocalNotificationController.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/PurchaseManager.h"
#include "lobby/logic/RemoteConfigController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/RouletteController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/SocialSdkManager.h"
#include "lobby/logic/SpecialOffersController.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/TextProvider.h"
#include "ui/AdNetworkManager.h"
#include "ui/MessageBoxManager.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <utility>

namespace Lobby::Logic {

namespace {

constexpr std::string_view LogTopic = "ServerContext: ";

void LogInfo(const std::string& line) { engine::Log::Info(std::string(LogTopic) + line); }
void LogError(const std::string& line) { engine::Log::Error(std::string(LogTopic) + line); }

// The machine's standard offset: the current offset less the daylight-saving hour when it applies.
double MachineBaseUtcOffsetHours()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!::localtime_r(&now, &parts)) return 0.0;
    // tm_gmtoff already contains the daylight-saving hour. In a UTC+1 zone it is 7200 in summer,
    // less 3600 gives 3600, so the result is 1.0 all year. A negative tm_isdst means unknown, and
    // nothing is taken off.
    long seconds = parts.tm_gmtoff;
    if (parts.tm_isdst > 0) seconds -= 3600;
    return static_cast<double>(seconds) / 3600.0;
}

// The territory of the locale the process runs in ("en_GB.UTF-8" -> "GB"); "" when none is set.
std::string MachineRegionName()
{
    // The first variable that is set and not empty decides, even if it names no territory: with
    // LC_ALL="C" the result is "" whatever LANG says.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string_view locale(value);
        const std::size_t under = locale.find('_');
        if (under == std::string_view::npos) return {};
        std::string_view region = locale.substr(under + 1);
        // Cuts the encoding and modifier: "de_DE@euro" gives "DE". Without either, find_first_of
        // returns npos and the whole rest is kept.
        region = region.substr(0, region.find_first_of(".@"));
        return std::string(region);
    }
    return {};
}

} // namespace

std::string_view ToString(ServerContext::StartResult result)
{
    switch (result) {
    case ServerContext::StartResult::Cancelled: return "Cancelled";
    case ServerContext::StartResult::Success: return "Success";
    case ServerContext::StartResult::Failed: return "Failed";
    case ServerContext::StartResult::Retry: return "Retry";
    }
    // Reached by a value outside the enumeration, which the switch lets through.
    return "Failed";
}

ServerContext::ServerContext(MinigameCommons::GameFlowController* gameFlowController,
                             ::MessageBoxManager* messageBoxManager, Server::ServerInfo serverInfo,
                             Ads::AdNetworkManager* adNetworkManager, PurchaseManager& iapManager,
                             Logic::LocalNotificationScheduler& localNotificationScheduler,
                             std::shared_ptr<Analytics::AnalyticsAggregator> analyticsAdapter, Settings settings)
    : _settings(std::move(settings)), _adNetworkManager(adNetworkManager), _iapManager(&iapManager),
      _localNotificationScheduler(&localNotificationScheduler), _serverInfo(std::move(serverInfo)),
      _gameFlowController(gameFlowController), _messageBoxManager(messageBoxManager),
      _analyticsAdapter(std::move(analyticsAdapter))
{
    // The controllers take the analytics by reference: a context without one still has one.
    if (!_analyticsAdapter) _analyticsAdapter = std::make_shared<Analytics::AnalyticsAggregator>();
}

ServerContext::~ServerContext()
{
    // Everything is stopped while all the objects still exist; after that they can be freed one by
    // one. It does nothing if Dispose was already called.
    Dispose();
    // The controllers first, then the protocol, then the connection both were made on.
    _rewardController.reset();
    _inboxController.reset();
    _challengesController.reset();
    _scheduledGamesController.reset();
    _roulettesController.reset();
    _storeController.reset();
    _specialOffersController.reset();
    _adsManager.reset();
    _socialSdkManager.reset();
    _serverProtocol.reset();
    _networkConnection.reset();
    _retired.clear();
}

namespace {
struct BuiltLocalNotifications {
    std::shared_ptr<LocalNotificationController> controller;
};
} // namespace

std::shared_ptr<LocalNotificationController>& ServerContext::LocalNotifications()
{
    return engine::EngineContext::Get<BuiltLocalNotifications>().controller;
}

void ServerContext::SetDiParameterExtension(DiParameterExtension extension)
{
    _diParameterExtension = std::move(extension);
}

NetworkConnectionFactorySettings ServerContext::FactorySettings() const
{
    NetworkConnectionFactorySettings settings = _settings.Factory;
    // Services given in the settings are used as they are; the frame's own are filled in when
    // there are none.
    if (!settings.Services) {
        Server::ConnectionServices services = Server::ConnectionServices::FromFrame();
        engine::Ref<::MessageBoxManager> boxes = _messageBoxManager;
        // Captures the reference to the message boxes, not `this`, so the callback does not depend
        // on the context still existing. The manager is looked up at each call and may be null.
        services.CloseLoadingPopup = [boxes] {
            if (::MessageBoxManager* manager = boxes.Get()) manager->CloseLoadingPopup();
        };
        settings.Services = std::move(services);
    }
    return settings;
}

engine::Task<ServerContext::StartResult> ServerContext::Start(std::shared_ptr<RemoteConfigController> remoteConfigController,
                                                              ISocialManager* socialManager,
                                                              ::MessageBoxManager* messageBoxManager)
{
    // Taken before the first wait. The watcher lives in the coroutine frame, so it can be asked
    // even after the context is destroyed.
    const engine::LifeToken::Watcher alive = _life.Watch();
    // The list describes one start; steps of an earlier attempt would make it misleading.
    _startSteps.clear();
    _analyticsAdapter->GetEvent("server_login_start").AddParam("os", engine::Application::PlatformName()).Send();
    NetworkConnectionFactory networkConnectionFactory(FactorySettings());

    // A connection left from an earlier attempt is already logged in, so the login is skipped and
    // only its error is cleared.
    if (_networkConnection) {
        _networkConnection->ResetError();
    } else {
        std::unique_ptr<Server::NetworkConnection> connection;
        try {
            engine::Task<std::unique_ptr<Server::NetworkConnection>> creating = networkConnectionFactory.CreateConnection(
                _gameFlowController, _serverInfo, socialManager, _cancellationTokenSource.Token());
            connection = co_await std::move(creating);
        } catch (...) {
            WNX_LOG_SWALLOWED();
            // An exception from the login is handled like a null connection, by the branch below.
            connection.reset();
        }
        // Has to come before any use of a member, since the context may have been destroyed during
        // the login.
        if (alive.Expired()) co_return StartResult::Cancelled;
        if (!connection) {
            LogError("the login failed (error " + std::to_string(static_cast<int>(networkConnectionFactory.LastError())) + ")");
            NetworkConnectionFactory::ResetToken();
            // Not awaited: Start returns Cancelled at once, while the popup stays open and the
            // game quits when it closes.
            QuitGameWithMessage(networkConnectionFactory.LastError()).Forget();
            co_return StartResult::Cancelled;
        }
        _networkConnection = std::move(connection);
        LogInfo("logged in");
        if (_cancellationTokenSource.IsCancellationRequested()) co_return StartResult::Cancelled;
        // The property hands over its current value at once: the no-error value, ignored.
        rx::Disposable handler = _networkConnection->NetworkError().Subscribe(
            [this](const Server::HttpTransport::Error& error) { OnNetworkError(error); });
        _compositeDisposable.Add(handler);
        // Also kept outside the composite, so that this one subscription can be ended early: at
        // the end of a successful start, or in PrepareReconnect.
        _networkErrorDisposable = handler;
    }

    // Kept across a Retry, along with its connection; PrepareReconnect empties both pointers when
    // a new pair is needed.
    if (!_serverProtocol) {
        Server::ServerProtocolSettings protocolSettings;
        protocolSettings.NicknamesOffset = _settings.NicknamesOffset;
        protocolSettings.OnRequestStuck = [this](const Server::HttpTransport::Error& error) { OnRequestStuck(error); };
        _serverProtocol = std::make_unique<Server::ServerProtocol>(*_networkConnection, _cancellationTokenSource,
                                                                   std::move(protocolSettings));
    }

    engine::Task<std::optional<Server::ServerProtocol::InitialRequest>> querying = _serverProtocol->PerformInitialRequest();
    std::optional<Server::ServerProtocol::InitialRequest> answer = co_await std::move(querying);
    // The order of the two tests matters: the cancellation source is a member and may be read only
    // if the context is still alive.
    if (alive.Expired() || _cancellationTokenSource.IsCancellationRequested()) co_return StartResult::Cancelled;
    // Connection and protocol stay in place, so another Start goes straight to this query without
    // a new login.
    if (!answer) {
        LogError("the start-up query failed");
        NetworkConnectionFactory::ResetToken();
        co_return StartResult::Retry;
    }
    // These three records have no substitute. The other lists in the answer may be missing, and
    // Build then uses empty ones.
    if (!answer->User || !answer->Configuration || !answer->CurrentTime) {
        // A reply without the records every controller is built from cannot start the lobby.
        LogError(std::string("the start-up answer has no ") +
                 (!answer->User ? "user" : !answer->Configuration ? "configuration" : "currentTime"));
        co_return StartResult::Failed;
    }
    LogInfo("start-up query answered for player " + std::to_string(answer->User->Id));

    // Dereferences the remote config controller without a test, so the caller of Start must not
    // pass null.
    Build(*answer, *remoteConfigController, messageBoxManager);

    // The task reads `answer` by reference. It lives in this frame, and awaiting the task here
    // keeps it valid to the end.
    engine::Task<> offset = UpdateUserOffset(*answer);
    co_await offset;
    if (alive.Expired()) co_return StartResult::Cancelled;

    // Waits for the first non-null app services and then starts listening for push tokens. The
    // flag keeps a second Start from subscribing again once the listener exists.
    if (_gameFlowController && !_pushTokenSubscribed) {
        rx::Disposable appServices = _gameFlowController->AppServices()
                                         .Where([](const std::shared_ptr<engine::platform::AppAnalytics>& s) { return s != nullptr; })
                                         .First()
                                         .Subscribe([this](const std::shared_ptr<engine::platform::AppAnalytics>&) { SubmitPushToken(); });
        _compositeDisposable.Add(appServices);
    }

    std::string region = _settings.RegionDisplayName ? _settings.RegionDisplayName() : MachineRegionName();
    _analyticsAdapter->GetEvent("server_login_finish")
        .AddParam("system_country_region", region)
        .AddParam("app_version", engine::Application::Version())
        .AddParam("os", engine::Application::PlatformName())
        .Send();

    // The start is over, so OnNetworkError no longer hears of the connection's errors. From here
    // on it neither disposes the connection nor shows a message for them.
    if (_networkErrorDisposable) {
        _compositeDisposable.Remove(*_networkErrorDisposable);
        _networkErrorDisposable->Dispose();
        _networkErrorDisposable.reset();
    }
    co_return StartResult::Success;
}

void ServerContext::Build(const Server::ServerProtocol::InitialRequest& answer,
                          RemoteConfigController& remoteConfigController, ::MessageBoxManager* messageBoxManager)
{
    Server::ServerProtocol& protocol = *_serverProtocol;
    Analytics::AnalyticsAggregator& analytics = *_analyticsAdapter;
    auto step = [this](std::string_view name) { _startSteps.push_back(name); };

    _configuration = std::make_shared<Model::Generated::Configuration>(*answer.Configuration);
    const Model::Generated::Configuration& configuration = *_configuration;
    step(StepConfiguration);

    if (answer.Nicknames) TextProvider::SetRandomNicknames(*answer.Nicknames);
    else TextProvider::SetRandomNicknames(std::vector<std::string>{});
    step(StepRandomNicknames);

    analytics.SetUserId(std::to_string(answer.User->Id));
    step(StepAnalyticsUserId);

    _timeController = std::make_shared<Server::ServerTimeController>(*answer.CurrentTime);
    step(StepServerTimeController);

    auto user = std::make_shared<Logic::UserController>(protocol, configuration, *answer.User, *_timeController,
                                                        answer.ActionTransactions.value_or(std::vector<Model::Generated::ActionTransaction>{}),
                                                        _analyticsAdapter);
    _userController.SetValue(user);
    step(StepUserController);

    auto timers = std::make_shared<Logic::TimersController>(protocol, configuration, answer.Timers.value_or(std::vector<Model::Generated::Timer>{}),
                                                            *_networkConnection, *_timeController, analytics);
    _timersController.SetValue(timers);
    step(StepTimersController);

    _rewardController = std::make_shared<Logic::RewardController>(protocol, *_networkConnection, configuration, *user, *timers,
                                                                  answer.Rewards.value_or(std::vector<Model::Generated::Reward>{}),
                                                                  analytics, _gameFlowController);
    step(StepRewardController);

    _inboxController = std::make_shared<Logic::InboxController>(
        protocol, configuration, answer.InboxMessages.value_or(std::vector<Model::Generated::InboxMessage>{}), *_rewardController);
    step(StepInboxController);

    _challengesController = std::make_shared<Logic::ChallengesController>(
        protocol, configuration, answer.Challenges.value_or(std::vector<Model::Generated::Challenge>{}), *_timeController,
        *_rewardController, *user, *_inboxController);
    step(StepChallengesController);

    _scheduledGamesController = std::make_shared<Logic::ScheduledGamesController>(
        protocol, configuration, answer.ScheduledGames.value_or(std::vector<Model::Generated::ScheduledGame>{}),
        *_timeController, *_challengesController, _serverInfo.ScheduleOverride);
    step(StepScheduledGamesController);

    _roulettesController = std::make_shared<Logic::RoulettesController>(
        protocol, configuration, *user, *timers, *_rewardController, _adNetworkManager.Get(),
        answer.AdsLots.value_or(std::vector<Model::Generated::WheelsLot>{}),
        answer.PremiumLots.value_or(std::vector<Model::Generated::WheelsLot>{}), *_scheduledGamesController, analytics);
    step(StepRoulettesController);

    _storeController = std::make_shared<Logic::StoreController>(
        protocol, configuration, *_rewardController, answer.ShopItems.value_or(std::vector<Model::Generated::ShopItem>{}),
        *_iapManager, *user, messageBoxManager, analytics);
    step(StepStoreController);

    LocalNotifications() =
        std::make_shared<Logic::LocalNotificationController>(protocol, configuration, *_localNotificationScheduler);
    _builtLocalNotificationController = LocalNotifications().get();
    step(StepLocalNotificationController);

    rx::Observable<std::string> sceneNames =
        _gameFlowController ? _gameFlowController->CurrentSceneName().AsObservable() : rx::Observable<std::string>();
    _specialOffersController = std::make_shared<Logic::SpecialOffersController>(*user, remoteConfigController, *_timeController,
                                                                                *_storeController, sceneNames);
    step(StepSpecialOffersController);

    _adsManager = std::make_shared<Ads::AdsManager>(_adNetworkManager.Get(), user->User.PurchasesCount());
    step(StepAdsManager);

    _socialSdkManager = std::make_shared<Logic::SocialSdkManager>(protocol, _challengesController.get(), configuration);
    step(StepSocialSdkManager);
    RenameAfterDisplayNames(_socialSdkManager->DisplayName().AsObservable());
}

std::vector<MinigameCommons::SceneParameter> ServerContext::GetDiParameters() const
{
    std::vector<SceneParameter> parameters;
    parameters.reserve(16);
    auto add = [&parameters](SceneParameter p) {
        if (!p.IsNull()) parameters.push_back(std::move(p));
    };
    add(SceneParameter::Of(_userController.Value()));
    add(SceneParameter::Of(_rewardController));
    add(SceneParameter::Of(_configuration));
    add(SceneParameter::Of(_roulettesController));
    add(SceneParameter::Of(_timeController));
    add(SceneParameter::Of(_challengesController));
    add(SceneParameter::Of(_timersController.Value()));
    add(SceneParameter::Of(_scheduledGamesController));
    add(SceneParameter::Of(_storeController));
    add(SceneParameter::Of(LocalNotifications()));
    add(SceneParameter::Of(_specialOffersController));
    add(SceneParameter::Of(_inboxController));
    add(SceneParameter::Of(_adsManager));
    add(SceneParameter::Of(_socialSdkManager));
    if (_diParameterExtension && _userController.Value()) _diParameterExtension(*this, parameters);
    return parameters;
}

void ServerContext::OnNetworkError(const Server::HttpTransport::Error& error)
{
    // Negative codes stand for "no error", which the property delivers on subscribing; zero and
    // above are treated as errors.
    if (static_cast<int>(error.Code) < 0) return;
    // The disposed connection is what PrepareReconnect later recognises as dead and replaces.
    if (_networkConnection) _networkConnection->Dispose();
    if (_gameFlowController) _gameFlowController->ShowNetworkError(error).Forget();
    else LogError("network error " + std::to_string(static_cast<int>(error.Code)) + ": " + error.Message);
}

// Unlike OnNetworkError it leaves the connection open, so PrepareReconnect can keep the login and
// replace just the cancelled token source.
void ServerContext::OnRequestStuck(const Server::HttpTransport::Error& error)
{
    // Every request of the context is cancelled from now on; the player hears of it.
    if (_gameFlowController) _gameFlowController->ShowNetworkError(error).Forget();
}

// Handles two cases: a disposed connection is set aside with its protocol, and a live one with a
// cancelled token source gets a new source. If neither holds, nothing changes. Does not connect by
// itself; the next Start does that.
void ServerContext::PrepareReconnect()
{
    if (_disposed) return;
    if (_networkConnection && _networkConnection->IsDisposed()) {
        // Controllers of the earlier start may still hold the protocol; it stays, cancelled,
        // with the connection it was made on, so their calls answer their failure at once.
        if (_serverProtocol) _serverProtocol->CancelTask();
        if (_networkErrorDisposable) {
            _compositeDisposable.Remove(*_networkErrorDisposable);
            _networkErrorDisposable->Dispose();
            _networkErrorDisposable.reset();
        }
        // Moving empties both members, which makes the next Start log in and create a protocol
        // again. The old pair stays in _retired until the destructor, since earlier controllers
        // may still refer to it.
        _retired.push_back({std::move(_networkConnection), std::move(_serverProtocol)});
        // A source that was cancelled stays cancelled, so the new connection needs a fresh one or
        // it would be stopped at once.
        _cancellationTokenSource = engine::CancellationTokenSource();
        return;
    }
    if (_cancellationTokenSource.IsCancellationRequested()) {
        _cancellationTokenSource = engine::CancellationTokenSource();
        // The protocol was made with the old source and has to be given the new one, or its
        // requests would still count as cancelled.
        if (_serverProtocol) _serverProtocol->RenewCancellation(_cancellationTokenSource);
    }
}

engine::Task<> ServerContext::QuitGameWithMessage(ErrorCodes errorCode)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    engine::Ref<::MessageBoxManager> boxes = _messageBoxManager;
    // With ErrorHandled no popup is shown and the game quits directly. The same happens when there
    // is no message box manager.
    if (errorCode != ErrorCodes::ErrorHandled) {
        if (::MessageBoxManager* manager = boxes.Get()) {
            engine::Task<bool> shown = manager->ShowQuitGamePopup(errorCode);
            try {
                co_await shown;
            } catch (...) {
                // Replaced by another box: the game still ends.
                WNX_LOG_SWALLOWED();
            }
        }
    }
    QuitGame();
}

void ServerContext::QuitGame()
{
    if (LocalNotifications()) LocalNotifications()->InitNotifications();
    engine::Application::Quit();
}

void ServerContext::SubmitPushToken()
{
    // Two starts may both have waited for the app services, so the flag is tested again here; a
    // second listener would submit each token twice.
    if (_pushTokenSubscribed) return;
    const engine::LifeToken::Watcher alive = _life.Watch();
    // The returned handle is needed by Dispose to remove the listener. The watcher covers a token
    // that still arrives after the context has ended.
    _pushTokenListener = engine::platform::PushMessaging::AddTokenReceived([this, alive](const std::string& token) {
        if (!alive.Expired()) OnPushToken(token).Forget();
    });
    _pushTokenSubscribed = true;
}

engine::Task<> ServerContext::OnPushToken(std::string token)
{
    if (token.empty()) co_return;
    WNX_CO_GUARD(_serverProtocol);
    const engine::LifeToken::Watcher alive = _life.Watch();
    Server::ServerProtocol* protocol = _serverProtocol.get();
    engine::Task<std::optional<std::vector<Model::Generated::AuthSystem>>> asking = protocol->GetAuthSystems();
    std::optional<std::vector<Model::Generated::AuthSystem>> systems = co_await std::move(asking);
    if (alive.Expired() || !systems || _serverProtocol.get() != protocol) co_return;
    const std::string deviceId = NetworkConnectionFactory::GetDeviceId();
    for (const Model::Generated::AuthSystem& system : *systems)
        if (system.ExternalId && *system.ExternalId == deviceId) protocol->UpdateAuthSystem(system.Id, token);
}

// Writes hours with at most two decimals and no trailing zeros: 2.0 gives "2", 5.5 gives "5.5",
// -3.5 gives "-3.5" and 5.75 gives "5.75".
std::string ServerContext::FormatOffset(double hours)
{
    // Half away from zero at the second decimal, as the "0.##" pattern rounds.
    const long long hundredths = std::llround(hours * 100.0);
    const long long whole = std::llabs(hundredths) / 100;
    const long long fraction = std::llabs(hundredths) % 100;
    // The sign comes from the rounded number, so -0.001 gives "0" and not "-0". It is written
    // apart from the whole part, which would lose it for -0.5.
    std::string text = (hundredths < 0 ? "-" : "") + std::to_string(whole);
    if (fraction != 0) {
        text += '.';
        // The tens digit is written even when it is zero: 0.05 has fraction 5 and becomes "0.05".
        // A zero in the last place is left out.
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
    }
    return text;
}

engine::Task<> ServerContext::UpdateUserOffset(const Server::ServerProtocol::InitialRequest& answer)
{
    WNX_CO_GUARD(answer.User && _serverProtocol);
    const double local = _settings.LocalBaseUtcOffsetHours ? _settings.LocalBaseUtcOffsetHours() : MachineBaseUtcOffsetHours();
    const std::string localText = FormatOffset(local);
    const std::string storedText = FormatOffset(answer.User->TimezoneOffset.ToDouble());
    if (localText == storedText) co_return;
    const std::optional<Model::Generated::Decimal> offset = Model::Generated::Decimal::Parse(localText);
    if (!offset) co_return;
    LogInfo("time-zone offset " + storedText + " -> " + localText);
    engine::Task<bool> submitting = _serverProtocol->SubmitOffset(*offset, answer.User->Id);
    co_await submitting;
}

void ServerContext::RenameAfterDisplayNames(rx::Observable<std::string> displayNames)
{
    const engine::LifeToken::Watcher alive = _life.Watch();
    // Empty names are filtered out, so a display name that is not yet known never renames the
    // player.
    rx::Disposable renaming = displayNames.Where([](const std::string& name) { return !name.empty(); })
                                  .Subscribe([this, alive](const std::string& name) {
                                      if (!alive.Expired()) RenamePlayer(name).Forget();
                                  });
    _compositeDisposable.Add(renaming);
}

engine::Task<> ServerContext::RenamePlayer(std::string name)
{
    std::shared_ptr<Logic::UserController> user = _userController.Value();
    WNX_CO_GUARD(user);
    engine::Task<bool> renaming = user->Rename(std::move(name));
    co_await renaming;
}

void ServerContext::Dispose()
{
    if (_disposed) return;
    _disposed = true;
    _life.End();
    _cancellationTokenSource.Cancel();
    _compositeDisposable.Dispose();
    _networkErrorDisposable.reset();
    if (_serverProtocol) _serverProtocol->Dispose();
    if (_networkConnection) _networkConnection->Dispose();
    if (std::shared_ptr<Logic::UserController> user = _userController.Value()) user->Dispose();
    _userController.Dispose();
    if (_rewardController) _rewardController->Dispose();
    if (_inboxController) _inboxController->Dispose();
    if (std::shared_ptr<Logic::TimersController> timers = _timersController.Value()) timers->Dispose();
    _timersController.Dispose();
    if (_challengesController) _challengesController->Dispose();
    if (_scheduledGamesController) _scheduledGamesController->Dispose();
    if (_storeController) _storeController->Dispose();
    if (LocalNotifications() && LocalNotifications().get() == _builtLocalNotificationController) {
        // It holds this context's protocol and the scheduler it was given: a later quit must not reach it.
        LocalNotifications()->Dispose();
        LocalNotifications().reset();
    }
    if (_specialOffersController) _specialOffersController->Dispose();
    if (_adsManager) _adsManager->Dispose();
    if (_roulettesController) _roulettesController->Dispose();
    if (_socialSdkManager) _socialSdkManager->Dispose();
    if (_pushTokenSubscribed) {
        engine::platform::PushMessaging::RemoveTokenReceived(_pushTokenListener);
        _pushTokenSubscribed = false;
    }
    for (Retired& retired : _retired)
        if (retired.Connection) retired.Connection->Dispose();
}

} // namespace Lobby::Logic
