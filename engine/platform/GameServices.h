#pragma once
// Stand-in for the platform's game-services client: who the local player is, the sign-in of
// that player and the server auth code the game server exchanges. The engine's local-player
// queries answer from it; tests and the developer tools script it. Reset by the engine's reset
// to a signed-out player without a name, a sign-in that succeeds, and no configuration.

#include <functional>
#include <string>

namespace engine::platform {

class GameServices {
public:
    struct LocalPlayer {
        bool Authenticated = false;
        std::string Id;
        std::string UserName;
    };

    // What the client is initialised with.
    struct ClientConfiguration {
        bool RequestServerAuthCode = false;
        bool ForceRefreshToken = false;
        bool DebugLogging = false;
    };

    // How the next sign-ins end. Succeeds: the local player becomes `Player` (signed in) and
    // `ServerAuthCode` is what GetServerAuthCode answers. Silent: the callback never comes.
    enum class SignInOutcome { Succeeds, Fails, Cancelled, Silent };
    struct SignInScript {
        SignInOutcome Outcome = SignInOutcome::Succeeds;
        LocalPlayer Player{true, "g-player", "Player"};
        std::string ServerAuthCode = "auth-code";
    };

    static const LocalPlayer& Local();
    static void SetLocal(LocalPlayer player);

    static void Initialize(ClientConfiguration configuration);
    static const ClientConfiguration& Configuration();
    static bool IsInitialized();
    // Makes this client the one the engine's local-player queries answer for.
    static void Activate();
    static bool IsActive();

    // Starts the sign-in of the local player; `done` gets its success on a later frame (on the
    // main thread, as the platform's callback is handed over).
    static void Authenticate(std::function<void(bool success)> done);
    static void ScriptSignIn(SignInScript script);
    static int SignInCount();
    // The server auth code of the signed-in player; empty when signed out.
    static std::string GetServerAuthCode();
};

// Stand-in for the app-services SDK's authentication: a sign-in with a credential made from a
// game-services server auth code, answered by the SDK's user id. Reset with the engine.
class AppServicesAuth {
public:
    enum class Outcome { Succeeds, Fails, Cancelled, Silent };
    struct Script {
        Outcome Result = Outcome::Succeeds;
        std::string UserId = "app-user";
        std::string FailureMessage = "credential sign-in failed";
    };
    struct SignInResult {
        bool IsCanceled = false;
        bool IsFaulted = false;
        std::string Message; // the failure's message
        std::string UserId;  // the signed-in user's id
    };

    static void ScriptSignIn(Script script);
    // Answers on a later frame. The credential is kept only to compare with in tests.
    static void SignInWithCredential(std::string serverAuthCode, std::function<void(SignInResult)> done);
    static int SignInCount();
    static const std::string& LastCredential();
};

} // namespace engine::platform
