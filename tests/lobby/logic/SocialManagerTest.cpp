/*
 * Runs the Android and iOS sign-in managers against scripted platform services and checks what
 * their tasks answer. Where an outcome matters, it is scripted before the manager is built.
 * Authenticate then settles the platform sign-in, and GetAuthData trades the resulting auth code
 * for a proof. The player, the scripts and the sign-in counts are static state of the platform
 * classes, so tests that loop over cases reset the engine before each one.
 */
#include "lobby/logic/SocialManager.h"

#include "engine/platform/GameServices.h"

#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace Lobby::Logic {
namespace {

using engine::platform::AppServicesAuth;
using engine::platform::GameServices;

class GameServicesSignInTest : public wnx::test::EngineTest {
protected:
    // Runs at most 30 frames and stops as soon as the task ends. A task that is pending, faulted
    // or cancelled by then fails the expectation and yields T{}, which is false for a sign-in and
    // an empty optional for a proof. A test that expects false therefore still fails if its task
    // broke instead of answering.
    template <class T>
    T Await(engine::Task<T>& task)
    {
        for (int i = 0; i < 30 && !task.IsCompleted(); ++i) Frames(1);
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.IsCompletedSuccessfully() ? task.Result() : T{};
    }
};

TEST_F(GameServicesSignInTest, TheClientAsksForAServerAuthCodeAndLogsOnlyInDevelopmentBuilds)
{
    AndroidGameServicesManager manager;
    EXPECT_TRUE(GameServices::IsInitialized());
    EXPECT_TRUE(GameServices::IsActive());
    EXPECT_TRUE(GameServices::Configuration().RequestServerAuthCode);
    EXPECT_FALSE(GameServices::Configuration().ForceRefreshToken);
#if defined(WNX_DEV)
    EXPECT_TRUE(GameServices::Configuration().DebugLogging);
#else
    EXPECT_FALSE(GameServices::Configuration().DebugLogging);
#endif
}

TEST_F(GameServicesSignInTest, AfterACompletedSignInLaterCallsAnswerTheCurrentStateWithoutSigningInAgain)
{
    AndroidGameServicesManager manager;
    auto first = manager.Authenticate();
    EXPECT_TRUE(Await(first));
    EXPECT_TRUE(manager.IsAuthenticateProcessCompleted());
    EXPECT_TRUE(GameServices::Local().Authenticated);
    auto second = manager.Authenticate();
    auto third = manager.Authenticate();
    EXPECT_TRUE(second.IsCompleted()) << "answered at once";
    EXPECT_TRUE(Await(third));
    EXPECT_EQ(GameServices::SignInCount(), 1);
    // Clears the player behind the manager's back. The next answer turns to false while the count
    // stays at 1, so later calls read the live state and not a remembered result.
    GameServices::SetLocal({});
    auto signedOut = manager.Authenticate();
    EXPECT_FALSE(Await(signedOut));
    EXPECT_EQ(GameServices::SignInCount(), 1);
}

TEST_F(GameServicesSignInTest, AFailedOrDroppedSignInAnswersFalseAndStillCompletesTheProcess)
{
    for (const auto outcome : {GameServices::SignInOutcome::Fails, GameServices::SignInOutcome::Silent}) {
        engine::Engine::Reset();
        GameServices::ScriptSignIn({outcome, {}, {}});
        AndroidGameServicesManager manager;
        auto signIn = manager.Authenticate();
        EXPECT_FALSE(Await(signIn));
        EXPECT_TRUE(manager.IsAuthenticateProcessCompleted());
    }
}

TEST_F(GameServicesSignInTest, TheProofIsTheAppServicesUserWithTheAuthCodeOrAnError)
{
    struct Case {
        AppServicesAuth::Outcome outcome;
        std::string playerId;
        std::string error;
        std::string token;
    };
    const Case cases[] = {
        {AppServicesAuth::Outcome::Succeeds, "app-7", "", "code-7"},
        {AppServicesAuth::Outcome::Fails, "", "no such user", ""},
        {AppServicesAuth::Outcome::Cancelled, "", std::string(AndroidGameServicesManager::CredentialSignInCancelled),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        engine::Engine::Reset();
        // The platform sign-in succeeds in all three cases, so just the credential step varies. On
        // success "code-7" comes back as the proof's Token. On failure or cancellation the Token
        // is empty, although the code did reach the credential sign-in.
        GameServices::ScriptSignIn({GameServices::SignInOutcome::Succeeds, {true, "g", "G"}, "code-7"});
        AppServicesAuth::ScriptSignIn({c.outcome, "app-7", "no such user"});
        AndroidGameServicesManager manager;
        auto signIn = manager.Authenticate();
        ASSERT_TRUE(Await(signIn));
        auto proof = manager.GetAuthData();
        const std::optional<SocialAuthData> data = Await(proof);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(data->PlayerID, c.playerId);
        EXPECT_EQ(data->Error, c.error);
        EXPECT_EQ(data->Token, c.token);
        EXPECT_EQ(data->Timestamp, 0);
        EXPECT_EQ(AppServicesAuth::LastCredential(), "code-7") << "the code goes to the credential sign-in";
    }
}

TEST_F(GameServicesSignInTest, SignedOutThereIsNoProofAndNothingStaysPending)
{
    AndroidGameServicesManager manager;
    // Authenticate has not run, so the task is already complete before any frame, with an empty
    // optional.
    auto proof = manager.GetAuthData();
    ASSERT_TRUE(proof.IsCompleted());
    EXPECT_FALSE(Await(proof).has_value());
    EXPECT_EQ(AppServicesAuth::SignInCount(), 0);
    // A late callback finds no request and does nothing.
    AndroidGameServicesManager::OnFailed("late");
    AndroidGameServicesManager::OnSucceeded({}, 0, {}, {}, "p", {}, {}, "t");
}

TEST_F(GameServicesSignInTest, WithoutThePlatformNobodySignsIn)
{
    iOSGameServicesManager manager;
    auto signIn = manager.Authenticate();
    ASSERT_TRUE(signIn.IsCompleted());
    EXPECT_FALSE(Await(signIn));
    auto proof = manager.GetAuthData();
    EXPECT_FALSE(Await(proof).has_value());
    EXPECT_EQ(GameServices::SignInCount(), 0);
}

} // namespace
} // namespace Lobby::Logic
