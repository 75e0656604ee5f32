#include "lobby/logic/NetworkConnectionFactory.h"

#include "engine/core/Log.h"
#include "engine/platform/DeviceInformation.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/SocialSdkManager.h"
#include "server/model/InputObjects.h"
#include "server/model/RootQueryBuilders.h"
#include "services/AnalyticsAggregator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

namespace Lobby::Logic {

namespace Gen = Lobby::Model::Generated;
using Server::HttpTransport;

namespace {

constexpr std::string_view ContentType = "application/json; charset=utf-8";

// The task's answer, or none when it has not answered (or failed) within `seconds` of real time.
template <class T>
engine::Task<std::optional<T>> WaitAtMost(engine::Task<T> task, double seconds)
{
    // Races the task against a timer. The loser is not cancelled: a task that answers too late
    // still runs on, and its result is dropped.
    engine::CancellationTokenSource timer;
    engine::Task<> delay = engine::Delay(seconds, engine::DelayClock::Realtime, timer.Token());
    engine::Task<std::size_t> first = engine::WhenAny(task, delay);
    co_await first;
    // Ends the delay when the task won, so that no timer stays pending for the rest of the period.
    timer.Cancel();
    // The task's own state decides, not which of the two came first, so an answer that arrives
    // together with the timer still counts. A failed task is not completed successfully and gives
    // none.
    if (task.IsCompletedSuccessfully()) co_return std::optional<T>(task.Result());
    co_return std::nullopt;
}

// A null accessKey leaves the Authorization header out, as the login needs, since it has no key
// yet. Otherwise the key is the whole header value, with no scheme word before it.
std::unique_ptr<HttpTransport> Transport(const Server::ServerInfo& info, const std::string* accessKey,
                                         std::chrono::milliseconds timeout)
{
    std::vector<engine::net::HttpHeader> headers{{"Content-Type", std::string(ContentType)}};
    if (accessKey) headers.push_back({"Authorization", *accessKey});
    auto transport = std::make_unique<HttpTransport>(info.ApiUrl, std::move(headers));
    transport->SetRequestTimeout(timeout);
    return transport;
}

// What a binding request selects: the account's external id and its player (the id too, so the
// settled player's id is not 0).
Gen::AuthSystemQueryBuilder BindingSelection()
{
    return Gen::AuthSystemQueryBuilder().WithExternalId().WithUser(Gen::UserQueryBuilder().WithAccessKey().WithId());
}

engine::Task<std::optional<Gen::AuthSystem>> SendBinding(Gen::RootMutationTypeQueryBuilder builder,
                                                         std::string rootField, std::string accessKey,
                                                         Server::ServerInfo info, engine::CancellationToken token)
{
    std::unique_ptr<HttpTransport> transport = Transport(info, &accessKey, HttpTransport::DefaultRequestTimeout);
    engine::Task<HttpTransport::Result<Gen::AuthSystem>> request = transport->PerformTypedRequest<Gen::AuthSystem>(
        HttpTransport::RequestType::Mutation, builder.Build(Gen::Formatting::Indented, 2), token, rootField);
    HttpTransport::Result<Gen::AuthSystem> result = co_await request;
    if (token.IsCancellationRequested()) co_return std::nullopt;
    if (result.Error) {
        // The start goes on without the binding; the log keeps why.
        engine::Log::Warning("NetworkConnectionFactory: \"" + rootField + "\" failed with status " +
                             std::to_string(result.ErrorCode) + "; the account stays unbound this start");
        co_return std::nullopt;
    }
    co_return std::move(result.Value);
}

std::string UserAccessKey(const Gen::AuthSystem& binding)
{
    return binding.User && binding.User->AccessKey ? binding.User->AccessKey->str() : std::string();
}

} // namespace

std::string NetworkConnectionFactory::DeviceInfo::ToString() const
{
    nlohmann::ordered_json json;
    json["deviceId"] = DeviceId;
    json["deviceName"] = DeviceName;
    json["osFamily"] = OsFamily;
    json["osVersion"] = OsVersion;
    json["deviceModel"] = DeviceModel;
    // A missing advertising id is written as an explicit null, so the key is present in either
    // case.
    json["advertisingId"] = AdvertisingId ? nlohmann::ordered_json(*AdvertisingId) : nlohmann::ordered_json(nullptr);
    // Texts of the device that are not UTF-8 are written with replacement characters.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Lowercases the text and cuts out each "android os": "Android OS 13 / API-33" becomes " 13 /
// api-33", with the leading blank kept. The search goes on from the place of the cut and ends
// because every pass shortens the text.
std::string NetworkConnectionFactory::DeviceInfo::OsVersionOf(std::string_view operatingSystem)
{
    std::string text(operatingSystem);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::string_view marker = "android os";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    return text;
}

NetworkConnectionFactory::NetworkConnectionFactory(Settings settings) : _settings(std::move(settings)) {}

std::string NetworkConnectionFactory::GetDeviceId()
{
    return engine::platform::DeviceInformation::Current().DeviceUniqueIdentifier;
}

// The key goes to the credential store, while the address and the player id are ordinary
// preferences. A failed write of the key is only logged: the current start goes on with the key it
// holds in memory.
void NetworkConnectionFactory::SetUser(const std::string& playerId, const std::string& accessKey,
                                       const std::string& address)
{
    if (!engine::CredentialStore::Current().Set(PrefsAccessTokenString, accessKey))
        engine::Log::Error("NetworkConnectionFactory: the access key could not be stored");
    engine::PlayerPrefs::SetString(PrefsPreviousApiURLString, address);
    engine::PlayerPrefs::SetString(PrefsIdString, playerId);
}

// Removes the three values SetUser writes and nothing else. The first-connection flag and the
// previous social player's key stay, because TrySocialConnect still needs them to recognise a
// change of player.
void NetworkConnectionFactory::ResetToken()
{
    engine::CredentialStore::Current().Delete(PrefsAccessTokenString);
    engine::PlayerPrefs::DeleteKey(PrefsPreviousApiURLString);
    engine::PlayerPrefs::DeleteKey(PrefsIdString);
}

// Turns the platform's callback into a task with a time limit. The callback holds its own copy of
// the completion source, so it can still answer after the wait has ended. An empty text stands for
// no identifier, whether the platform gave none or was too slow.
engine::Task<std::string> NetworkConnectionFactory::GetAdvertisingId()
{
    engine::TaskCompletionSource<std::string> answer;
    engine::platform::DeviceInformation::RequestAdvertisingId(
        [answer](std::string identifier) { answer.TrySetResult(std::move(identifier)); });
    engine::Task<std::optional<std::string>> waiting = WaitAtMost(answer.Task(), _settings.AdvertisingIdTimeoutSeconds);
    std::optional<std::string> identifier = co_await waiting;
    co_return identifier.value_or(std::string());
}

engine::Task<std::unique_ptr<Server::NetworkConnection>>
NetworkConnectionFactory::CreateConnection(MinigameCommons::GameFlowController* gameFlowController,
                                           Server::ServerInfo serverInfo, ISocialManager* socialManager,
                                           engine::CancellationToken token)
{
    engine::Task<std::optional<LoginResponse>> login = RequestAccessToken(serverInfo, token);
    std::optional<LoginResponse> response = co_await login;
    // Nothing after this point can work without an access key, so this is the one server answer
    // whose absence ends the start.
    if (!response || token.IsCancellationRequested()) co_return nullptr;

    engine::Task<bool> sdkIdentity = SetUpSocialSdkConnection(response);
    // The result is not looked at, because the user read from the manager next decides whether
    // there is anything to bind.
    co_await sdkIdentity;

    if (const std::string sdkUser = SocialSdkManager::User(); !sdkUser.empty()) {
        engine::Task<std::optional<AuthSystem>> sdkBinding =
            SocialConnection(response->AccessKey, sdkUser, serverInfo, token, SystemTypes::SocialSdk);
        // Awaited only for its effect on the server. The answer is dropped, so this binding never
        // changes the player in the response.
        co_await sdkBinding;
    }

    // The response is passed by reference so that the settled player's key and id come back in it.
    // It lives in this coroutine's frame, which stays alive until the awaited task has finished.
    engine::Task<bool> platform =
        SetUpSocialConnections(gameFlowController, *response, serverInfo, socialManager, token);
    if (!co_await platform) co_return nullptr;

    // Must come after the social step, which reads this flag. Set earlier, a very first start
    // would look like a later one, and a player with no remembered key would be asked about a
    // conflict.
    engine::PlayerPrefs::SetInt(PrefsFirstConnection, 1);
    try {
        // Uses the key as the social step left it, which may no longer be the one from the device
        // login. Services given in the settings take precedence over the frame's.
        co_return std::make_unique<Server::NetworkConnection>(
            serverInfo, response->AccessKey,
            _settings.Services ? *_settings.Services : Server::ConnectionServices::FromFrame(), _settings.Connection);
    } catch (...) {
        WNX_LOG_SWALLOWED();
        co_return nullptr;
    }
}

engine::Task<std::optional<LoginResponse>> NetworkConnectionFactory::RequestAccessToken(Server::ServerInfo serverInfo,
                                                                                        engine::CancellationToken token)
{
    engine::Task<std::optional<LoginResponse>> login = OnlyRequestAccessToken(serverInfo, GetDeviceId(), -1, token);
    std::optional<LoginResponse> response = co_await login;
    if (!response || token.IsCancellationRequested()) co_return std::nullopt;
    // Stored only after the cancellation check, so a cancelled login leaves no new values behind.
    // These remain the device login's key and id even if the social step later puts another player
    // into the response.
    SetUser(response->Id, response->AccessKey, serverInfo.ApiUrl);
    co_return response;
}

engine::Task<std::optional<LoginResponse>>
NetworkConnectionFactory::OnlyRequestAccessToken(Server::ServerInfo serverInfo, std::string deviceId,
                                                 int configurationId, engine::CancellationToken token)
{
    engine::Task<std::string> advertising = GetAdvertisingId();
    std::string advertisingId = co_await advertising;

    const engine::platform::DeviceInformation::Description& device = engine::platform::DeviceInformation::Current();
    DeviceInfo info;
    info.DeviceId = std::move(deviceId);
    info.DeviceName = device.DeviceName;
    info.OsVersion = DeviceInfo::OsVersionOf(device.OperatingSystem);
    info.DeviceModel = device.DeviceModel;
    if (!advertisingId.empty()) info.AdvertisingId = std::move(advertisingId);

    Gen::RootMutationTypeQueryBuilder builder;
    builder.WithLogin(Gen::UserQueryBuilder().WithAccessKey().WithId(), info.ToString(), configurationId);
    const std::string text = builder.Build(Gen::Formatting::Indented, 2);
    std::unique_ptr<HttpTransport> transport = Transport(serverInfo, nullptr, _settings.RequestTimeout);

    engine::Task<HttpTransport::Result<Gen::User>> first =
        transport->PerformTypedRequest<Gen::User>(HttpTransport::RequestType::Mutation, text, token, "login");
    HttpTransport::Result<Gen::User> result = co_await first;
    // A refusing or failing server is asked again a bounded number of times, after growing
    // pauses, with the stored keys deleted first.
    for (std::size_t repeat = 0; repeat < _settings.LoginRetryDelays.size(); ++repeat) {
        if (token.IsCancellationRequested() || (result.ErrorCode != 500 && result.ErrorCode != 403)) break;
        // Told here, since a later attempt that succeeds leaves no other trace of this one.
        engine::Log::Warning("NetworkConnectionFactory: the login failed with status " +
                             std::to_string(result.ErrorCode) + "; asking again (" + std::to_string(repeat + 2) +
                             " of " + std::to_string(_settings.LoginRetryDelays.size() + 1) + ")");
        ResetToken();
        engine::Task<> pause = engine::Delay(_settings.LoginRetryDelays[repeat], engine::DelayClock::Realtime, token);
        try {
            co_await pause;
        } catch (...) {
            WNX_LOG_SWALLOWED();
            co_return std::nullopt; // cancelled while pausing
        }
        engine::Task<HttpTransport::Result<Gen::User>> again =
            transport->PerformTypedRequest<Gen::User>(HttpTransport::RequestType::Mutation, text, token, "login");
        result = co_await again;
    }
    if (token.IsCancellationRequested()) co_return std::nullopt;
    if (result.Error || !result.Value || !result.Value->AccessKey || result.Value->AccessKey->empty()) {
        engine::Log::Warning("NetworkConnectionFactory: the login failed with status " +
                             std::to_string(result.ErrorCode));
        co_return std::nullopt;
    }
    co_return LoginResponse{*result.Value->AccessKey, std::to_string(result.Value->Id)};
}

engine::Task<bool> NetworkConnectionFactory::SetUpSocialSdkConnection(std::optional<LoginResponse> response)
{
    engine::TaskCompletionSource<std::string> identity;
    using IdentityRequest = SocialSdkManager::IdentityRequest;
    const IdentityRequest request = SocialSdkManager::SetSocialSdkIdentity(
        response, [identity](const std::string& user) { identity.TrySetResult(user); });
    if (request != IdentityRequest::Sent) {
        engine::Log::Warning("NetworkConnectionFactory: no social SDK identity: " +
                             std::string(SocialSdkManager::ToString(request)));
        co_return false;
    }
    engine::Task<std::string> waiting = identity.Task();
    try {
        co_await waiting;
    } catch (...) {
        // The SDK dropped the callback: the identity is not set, the road goes on.
        WNX_LOG_SWALLOWED();
    }
    co_return true;
}

engine::Task<std::optional<NetworkConnectionFactory::AuthSystem>>
NetworkConnectionFactory::SocialConnection(std::string accessKey, std::string externalId, Server::ServerInfo serverInfo,
                                           engine::CancellationToken token, SystemTypes type)
{
    Gen::ExtraParams extra;
    extra.PlayerId = std::move(externalId);
    // Copied, not moved, because the same key is needed again below for the Authorization header.
    extra.Token = accessKey;
    Gen::RootMutationTypeQueryBuilder builder;
    builder.WithSocialConnect(BindingSelection(), std::move(extra), type);
    engine::Task<std::optional<AuthSystem>> request =
        SendBinding(std::move(builder), "socialConnect", std::move(accessKey), std::move(serverInfo), std::move(token));
    std::optional<AuthSystem> binding = co_await request;
    co_return binding;
}

// Returns false only when cancelled. Without a binding it returns true and leaves the response
// untouched, so the start goes on with the device's player; with one, the response is switched to
// the bound player.
engine::Task<bool>
NetworkConnectionFactory::SetUpSocialConnections(MinigameCommons::GameFlowController* gameFlowController,
                                                 LoginResponse& response, Server::ServerInfo serverInfo,
                                                 ISocialManager* socialManager, engine::CancellationToken token)
{
    engine::Task<std::optional<AuthSystem>> connecting =
        TrySocialConnect(response.AccessKey, serverInfo, token, gameFlowController, socialManager);
    std::optional<AuthSystem> binding = co_await connecting;
    if (token.IsCancellationRequested()) {
        _lastError = ErrorCodes::SocialConnectCancelled;
        co_return false;
    }
    if (binding && binding->User) {
        try {
            const std::string key = UserAccessKey(*binding);
            response.Id = std::to_string(binding->User->Id);
            response.AccessKey = key;
            // Remembered for the next start: when the account's player then has this same key,
            // TrySocialConnect sees no conflict and does not ask again.
            if (!engine::CredentialStore::Current().Set(PrefsPreviousSocialPlayerKey, key))
                engine::Log::Error("NetworkConnectionFactory: the settled player's key could not be stored");
            SocialSdkManager::SetSocialSdkIdentityByType(binding, SystemTypes::GooglePlay);
        } catch (...) {
            // An exception here does not stop the start, and changes already made to the response
            // stay.
            WNX_LOG_SWALLOWED();
        }
    }
    co_return true;
}

// Signs in, fetches the proof of the account, binds it on the server and then settles who owns it.
// Each stage needs the one before, and a failure in any of them returns none, which the caller
// takes as going on unbound.
engine::Task<std::optional<NetworkConnectionFactory::AuthSystem>> NetworkConnectionFactory::TrySocialConnect(
    std::string accessKey, Server::ServerInfo serverInfo, engine::CancellationToken token,
    MinigameCommons::GameFlowController* gameFlowController, ISocialManager* socialManager)
{
    bool signedIn = false;
    if (socialManager) {
        engine::Task<bool> signIn = socialManager->Authenticate();
        signedIn = co_await signIn;
    }
    // A missing manager ends here too, so the pointer can be used below without another check.
    if (!signedIn) {
        _lastError = ErrorCodes::SocialConnectAuthenticationFailed;
        co_return std::nullopt;
    }
    engine::Task<std::optional<std::optional<SocialAuthData>>> proving =
        WaitAtMost(socialManager->GetAuthData(), _settings.AuthDataTimeoutSeconds);
    std::optional<std::optional<SocialAuthData>> answered = co_await proving;
    // Three ways of having no proof: the outer optional is empty after a timeout or failure, the
    // inner one when there is no data, and otherwise the data may carry an error text.
    if (!answered || !*answered || !(*answered)->Error.empty()) co_return std::nullopt;
    SocialAuthData proof = std::move(**answered);

    // Key and proof are passed as copies because the conflict branch below needs both again.
    engine::Task<std::optional<AuthSystem>> connecting =
        AndroidGameServicesSocialConnection(accessKey, proof, serverInfo, token);
    std::optional<AuthSystem> remote = co_await connecting;
    if (!remote) co_return std::nullopt;

    const int first = engine::PlayerPrefs::GetInt(PrefsFirstConnection, 0);
    const std::string previous =
        engine::CredentialStore::Current().Get(PrefsPreviousSocialPlayerKey).value_or(std::string());
    const std::string remoteKey = UserAccessKey(*remote);
    // A conflict needs an earlier completed start and a changed player. With the flag at 1, a
    // remembered key "A" and a bound key "B" lead to the question, while "A" and "A" do not; with
    // the flag at 0 the account's player is taken without asking. A missing remembered key reads
    // as empty and so differs from a real one.
    if (first != 0 && previous != remoteKey) {
        // Worked out before the call, because the proof is moved away in its argument list.
        const bool isLocalConflict = proof.PlayerID == remote->ExternalId.value_or(std::string());
        engine::Task<std::optional<AuthSystem>> asking = ReassignSocialAndroidGameServices(
            isLocalConflict, std::move(accessKey), *remote, std::move(proof), gameFlowController, serverInfo, token);
        std::optional<AuthSystem> settled = co_await asking;
        co_return settled;
    }
    // No question is needed here, so the account is confirmed for the player it is already bound
    // to, using that player's key.
    engine::Task<std::optional<AuthSystem>> reassigning = SocialReassign(
        remoteKey, remote->ExternalId.value_or(std::string()), serverInfo, token, SystemTypes::GooglePlay);
    std::optional<AuthSystem> settled = co_await reassigning;
    co_return settled;
}

// Sends the complete proof for the server to judge. The Token field carries the proof's own token
// here, whereas SocialConnection puts the access key there; in both cases the device player's key
// travels in the header.
engine::Task<std::optional<NetworkConnectionFactory::AuthSystem>>
NetworkConnectionFactory::AndroidGameServicesSocialConnection(std::string accessKey, SocialAuthData proof,
                                                              Server::ServerInfo serverInfo,
                                                              engine::CancellationToken token)
{
    Gen::ExtraParams extra;
    extra.BundleId = std::move(proof.BundleID);
    extra.PlayerId = std::move(proof.PlayerID);
    extra.PublicKeyUrl = std::move(proof.PublicKeyUrl);
    extra.Salt = std::move(proof.Salt);
    extra.Signature = std::move(proof.Signature);
    extra.Token = std::move(proof.Token);
    Gen::RootMutationTypeQueryBuilder builder;
    builder.WithSocialConnect(BindingSelection(), std::move(extra), SystemTypes::GooglePlay);
    engine::Task<std::optional<AuthSystem>> request =
        SendBinding(std::move(builder), "socialConnect", std::move(accessKey), std::move(serverInfo), std::move(token));
    std::optional<AuthSystem> binding = co_await request;
    co_return binding;
}

// The mutation carries only the account's external id and its type, so the access key in the
// header is what tells the server which player is meant. Passing the wrong key would hand the
// account to the wrong player.
engine::Task<std::optional<NetworkConnectionFactory::AuthSystem>>
NetworkConnectionFactory::SocialReassign(std::string accessKey, std::string externalId, Server::ServerInfo serverInfo,
                                         engine::CancellationToken token, SystemTypes type)
{
    Gen::RootMutationTypeQueryBuilder builder;
    builder.WithSocialReassign(BindingSelection(), std::move(externalId), type);
    engine::Task<std::optional<AuthSystem>> request = SendBinding(
        std::move(builder), "socialReassign", std::move(accessKey), std::move(serverInfo), std::move(token));
    std::optional<AuthSystem> binding = co_await request;
    co_return binding;
}

engine::Task<std::optional<NetworkConnectionFactory::AuthSystem>>
NetworkConnectionFactory::ReassignSocialAndroidGameServices(bool isLocalConflict, std::string accessKey,
                                                            AuthSystem remote, SocialAuthData proof,
                                                            MinigameCommons::GameFlowController* gameFlowController,
                                                            Server::ServerInfo serverInfo,
                                                            engine::CancellationToken token)
{
    // Nobody to ask: the binding stays as the server has it and this start goes on unbound.
    if (!gameFlowController) co_return std::nullopt;
    // The controller must stay alive through the question and the request after it, because it is
    // used again for analytics.
    engine::Task<bool> question = gameFlowController->ShowRemoteUserConflict(isLocalConflict);
    const bool keepAccountPlayer = co_await question;
    // Only the chosen branch starts a request. Keeping the account's player uses the remote key
    // and external id; declining uses the device login's key with the player id from the proof,
    // which moves the account to the device's player.
    engine::Task<std::optional<AuthSystem>> reassigning =
        keepAccountPlayer
            ? SocialReassign(UserAccessKey(remote), remote.ExternalId.value_or(std::string()), serverInfo, token,
                             SystemTypes::GooglePlay)
            : SocialReassign(std::move(accessKey), proof.PlayerID, serverInfo, token, SystemTypes::GooglePlay);
    std::optional<AuthSystem> settled = co_await reassigning;
    // Reported for either choice, but only once the server has answered; a failed reassignment
    // sends no event. The aggregator may be absent.
    if (settled) {
        if (const auto& analytics = gameFlowController->AnalyticsAggregator())
            analytics->GetEvent("google_play_sign_in").AddParam("google_play_sign_in_result", true).Send();
    }
    co_return settled;
}

} // namespace Lobby::Logic
