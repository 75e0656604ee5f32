/*
 * Plays out two scripted sign-ins, one for the local player and one for a credential. Each call is
 * counted at once, takes a copy of the current script and posts its answer to the main thread. A
 * successful player sign-in stores the player and the server auth code, which a caller can then
 * pass to the credential sign-in. All of it shares one state object in the engine context.
 */
#include "engine/platform/GameServices.h"

#include "engine/core/EngineContext.h"
#include "engine/core/MainThread.h"

#include <utility>

namespace engine::platform {

namespace {
struct GameServicesState {
    GameServices::LocalPlayer player;
    GameServices::ClientConfiguration configuration;
    bool initialized = false;
    bool active = false;
    GameServices::SignInScript signIn;
    int signInCount = 0;
    std::string serverAuthCode;
    AppServicesAuth::Script credential;
    int credentialCount = 0;
    std::string lastCredential;
};

GameServicesState& State()
{
    return EngineContext::Get<GameServicesState>();
}
} // namespace

const GameServices::LocalPlayer& GameServices::Local()
{
    return State().player;
}

void GameServices::SetLocal(LocalPlayer player)
{
    State().player = std::move(player);
    // Signing out drops the code, so a player later set as authenticated does not inherit it.
    // Setting a player who is already authenticated keeps the code.
    if (!State().player.Authenticated) State().serverAuthCode.clear();
}

void GameServices::Initialize(ClientConfiguration configuration)
{
    State().configuration = configuration;
    State().initialized = true;
}

const GameServices::ClientConfiguration& GameServices::Configuration() { return State().configuration; }
bool GameServices::IsInitialized() { return State().initialized; }
void GameServices::Activate() { State().active = true; }
bool GameServices::IsActive() { return State().active; }

void GameServices::ScriptSignIn(SignInScript script) { State().signIn = std::move(script); }
int GameServices::SignInCount() { return State().signInCount; }

void GameServices::Authenticate(std::function<void(bool success)> done)
{
    ++State().signInCount;
    // The copy fixes the outcome at the time of the call; a script set before the callback runs
    // affects later sign-ins only.
    const SignInScript script = State().signIn;
    if (script.Outcome == SignInOutcome::Silent) return;
    MainThread::Post([script, done = std::move(done)] {
        // Fails and Cancelled both report false and leave the current player and code as they
        // were.
        const bool success = script.Outcome == SignInOutcome::Succeeds;
        if (success) {
            State().player = script.Player;
            // Forced on, since the scripted player may carry false and the code would then read as
            // empty.
            State().player.Authenticated = true;
            State().serverAuthCode = script.ServerAuthCode;
        }
        if (done) done(success);
    });
}

std::string GameServices::GetServerAuthCode()
{
    return State().player.Authenticated ? State().serverAuthCode : std::string();
}

void AppServicesAuth::ScriptSignIn(Script script) { State().credential = std::move(script); }
int AppServicesAuth::SignInCount() { return State().credentialCount; }
const std::string& AppServicesAuth::LastCredential() { return State().lastCredential; }

void AppServicesAuth::SignInWithCredential(std::string serverAuthCode, std::function<void(SignInResult)> done)
{
    ++State().credentialCount;
    // Stored before the outcome is looked at, so a silent or failed sign-in also updates it.
    State().lastCredential = std::move(serverAuthCode);
    const Script script = State().credential;
    if (script.Result == Outcome::Silent) return;
    MainThread::Post([script, done = std::move(done)] {
        SignInResult result;
        result.IsCanceled = script.Result == Outcome::Cancelled;
        result.IsFaulted = script.Result == Outcome::Fails;
        // Message is filled on failure and UserId on success; a cancelled result leaves both
        // empty.
        if (result.IsFaulted) result.Message = script.FailureMessage;
        if (script.Result == Outcome::Succeeds) result.UserId = script.UserId;
        if (done) done(std::move(result));
    });
}

} // namespace engine::platform
