#include "lobby/logic/SocialManager.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/GameServices.h"

#include <utility>

namespace Lobby::Logic {

using engine::platform::AppServicesAuth;
using engine::platform::GameServices;

AndroidGameServicesManager::AndroidGameServicesManager()
{
    // A failure to configure or activate is logged and goes no further, so the object is still
    // constructed.
    try {
        GameServices::ClientConfiguration configuration;
        configuration.RequestServerAuthCode = true;
        configuration.ForceRefreshToken = false;
#if defined(WNX_DEV)
        configuration.DebugLogging = true;
#endif
        GameServices::Initialize(configuration);
        GameServices::Activate();
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

engine::Task<bool> AndroidGameServicesManager::Authenticate()
{
    // Once a sign-in has finished, even with a failure, the player is not asked again; later calls
    // report the platform's current state.
    if (_isAuthenticateProcessCompleted) co_return GameServices::Local().Authenticated;
    engine::Task<bool> waiting;
    {
        // Only the platform's callback holds the source, so a callback that is dropped ends the
        // wait as cancelled instead of leaving it for good.
        engine::TaskCompletionSource<bool> signIn;
        waiting = signIn.Task();
        GameServices::Authenticate([signIn](bool success) { signIn.TrySetResult(success); });
    }
    // The watcher is taken before the wait because the manager may be destroyed during it. The
    // result is still returned then, but the member flag must not be written.
    const engine::LifeToken::Watcher alive = _life.Watch();
    bool success = false;
    try {
        success = co_await waiting;
    } catch (...) {
        // A sign-in whose callback was dropped: not signed in.
        WNX_LOG_SWALLOWED();
    }
    if (!alive.Expired()) _isAuthenticateProcessCompleted = true;
    co_return success;
}

namespace {
struct AuthDataRequest {
    std::optional<engine::TaskCompletionSource<std::optional<SocialAuthData>>> source;
};
} // namespace

std::optional<engine::TaskCompletionSource<std::optional<SocialAuthData>>>&
AndroidGameServicesManager::PendingAuthData()
{
    return engine::EngineContext::Get<AuthDataRequest>().source;
}

engine::Task<std::optional<SocialAuthData>> AndroidGameServicesManager::GetAuthData()
{
    PendingAuthData().emplace();
    engine::Task<std::optional<SocialAuthData>> pending = PendingAuthData()->Task();
    if (!GameServices::Local().Authenticated) {
        PendingAuthData()->TrySetResult(std::optional<SocialAuthData>());
        PendingAuthData().reset();
        co_return std::nullopt;
    }
    std::string code = GameServices::GetServerAuthCode();
    AppServicesAuth::SignInWithCredential(code, [code](AppServicesAuth::SignInResult result) {
        if (result.IsCanceled)
            OnFailed(std::string(CredentialSignInCancelled));
        else if (result.IsFaulted)
            OnFailed(result.Message.empty() ? std::string("credential sign-in failed") : result.Message);
        else
            OnSucceeded({}, 0, {}, {}, result.UserId, {}, {}, code);
    });
    std::optional<SocialAuthData> data = co_await pending;
    co_return data;
}

void AndroidGameServicesManager::OnSucceeded(std::string publicKeyUrl, std::int64_t timestamp, std::string signature,
                                             std::string salt, std::string playerID, std::string alias,
                                             std::string bundleID, std::string token)
{
    if (!PendingAuthData()) return;
    SocialAuthData data;
    data.PublicKeyUrl = std::move(publicKeyUrl);
    data.Timestamp = timestamp;
    data.Signature = std::move(signature);
    data.Salt = std::move(salt);
    data.PlayerID = std::move(playerID);
    data.Alias = std::move(alias);
    data.BundleID = std::move(bundleID);
    data.Token = std::move(token);
    auto pending = std::move(*PendingAuthData());
    PendingAuthData().reset();
    pending.TrySetResult(std::optional<SocialAuthData>(std::move(data)));
}

void AndroidGameServicesManager::OnFailed(std::string error)
{
    if (!PendingAuthData()) return;
    SocialAuthData data;
    data.Error = std::move(error);
    auto pending = std::move(*PendingAuthData());
    PendingAuthData().reset();
    pending.TrySetResult(std::optional<SocialAuthData>(std::move(data)));
}

engine::Task<bool> iOSGameServicesManager::Authenticate()
{
    return engine::FromResult(false);
}

engine::Task<std::optional<SocialAuthData>> iOSGameServicesManager::GetAuthData()
{
    // The game-centre signature service does not exist here; nobody is signed in to it.
    return engine::FromResult(std::optional<SocialAuthData>());
}

} // namespace Lobby::Logic
