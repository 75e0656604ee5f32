#pragma once
// The platform's game-services sign-in as the login needs it: sign the local player in and
// produce the proof the game server checks. On Android the proof is a server auth code,
// exchanged once with the app-services authentication for that SDK's user id; the game-centre
// variant of the other platform has no sign-in here and answers false at once.

#include "engine/core/LifeToken.h"
#include "engine/core/Task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Lobby::Logic {

// The platform sign-in proof. `Token` (the server auth code) is a credential: it goes to the
// app-services SDK and to the login only, never to a log.
struct SocialAuthData {
    std::string PublicKeyUrl;
    std::int64_t Timestamp = 0;
    std::string Signature;
    std::string Salt;
    std::string PlayerID;
    std::string Alias;
    std::string BundleID;
    std::string Error; // empty when the proof is good
    std::string Token;
};

class ISocialManager {
public:
    virtual ~ISocialManager() = default;
    virtual engine::Task<bool> Authenticate() = 0;
    virtual engine::Task<std::optional<SocialAuthData>> GetAuthData() = 0;
};

class AndroidGameServicesManager final : public ISocialManager {
public:
    // What a cancelled credential sign-in reports as the proof's error.
    static constexpr std::string_view CredentialSignInCancelled = "The credential sign-in was cancelled.";

    // Configures the client to ask for a server auth code (no forced refresh), with debug
    // logging in development builds only, and makes it the engine's active social platform.
    AndroidGameServicesManager();

    engine::Task<bool> Authenticate() override;
    engine::Task<std::optional<SocialAuthData>> GetAuthData() override;

    static void OnSucceeded(std::string publicKeyUrl, std::int64_t timestamp, std::string signature, std::string salt,
                            std::string playerID, std::string alias, std::string bundleID, std::string token);
    static void OnFailed(std::string error);

    const std::string& UserName() const { return _userName; }
    bool IsAuthenticateProcessCompleted() const { return _isAuthenticateProcessCompleted; }

private:
    // One auth-data request pending at a time, shared by every instance: the SDK callbacks are
    // static. It is the run's (an engine reset drops a request still pending).
    static std::optional<engine::TaskCompletionSource<std::optional<SocialAuthData>>>& PendingAuthData();
    bool _isAuthenticateProcessCompleted = false;
    std::string _userName;
    engine::LifeToken _life;
};

// The other platform's game-centre variant; on this platform it signs nobody in.
class iOSGameServicesManager final : public ISocialManager {
public:
    engine::Task<bool> Authenticate() override;
    engine::Task<std::optional<SocialAuthData>> GetAuthData() override;
    const std::string& UserName() const { return _userName; }
    bool IsAuthenticateProcessCompleted() const { return _isAuthenticateProcessCompleted; }

private:
    std::string _userName;
    bool _isAuthenticateProcessCompleted = false;
};

} // namespace Lobby::Logic
