#include "lobby/logic/SocialSdkManager.h"

#include "engine/platform/SocialSdk.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "server/model/RecordsConfiguration.h"

#include "tests/server/protocol/ProtocolTestSupport.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using engine::platform::SocialSdk;
using Gen = Lobby::Model::Generated::AuthSystem;

class SocialSdkIdentityTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        _savedTimeout = SocialSdkManager::IdentityTimeoutSeconds;
        SocialSdkManager::IdentityTimeoutSeconds = 0.5;
    }
    void TearDown() override
    {
        SocialSdkManager::IdentityTimeoutSeconds = _savedTimeout;
        EngineTest::TearDown();
    }

    // Runs SetSocialSdkIdentity for player 42 and collects every call of its callback for 1 s
    // (twice the time-out).
    std::vector<std::string> Identify()
    {
        std::vector<std::string> calls;
        EXPECT_TRUE(SocialSdkManager::SetSocialSdkIdentity(LoginResponse{"key-42", "42"},
                                                           [&](const std::string& user) { calls.push_back(user); }));
        Frames(60, 1.f / 60.f);
        wnx::test::PumpFor(std::chrono::milliseconds(1000));
        return calls;
    }

    static std::string StoredId()
    {
        return engine::PlayerPrefs::GetString(SocialSdkManager::SocialSdkIdPreferenceKey, "<none>");
    }

    engine::ScopedPrefsFolder _prefs;
    double _savedTimeout = 0;
};

TEST_F(SocialSdkIdentityTest, WithoutAPlayerIdNothingIsAskedAndTheAnswerIsFalse)
{
    bool called = false;
    EXPECT_FALSE(SocialSdkManager::SetSocialSdkIdentity(std::nullopt, [&](const std::string&) { called = true; }));
    EXPECT_FALSE(
        SocialSdkManager::SetSocialSdkIdentity(LoginResponse{"key", ""}, [&](const std::string&) { called = true; }));
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_EQ(SocialSdk::AddCount(), 0);
}

TEST_F(SocialSdkIdentityTest, EveryRoadOfTheSdkCallsBackExactlyOnceWithTheUserItEndsWith)
{
    struct Case {
        const char* what;
        std::optional<SocialSdk::AddOutcome> add;
        SocialSdk::SwitchOutcome switching;
        bool heldByAnother;
        std::string expectedUser;
        std::string expectedStored;
    };
    const Case cases[] = {
        {"added", std::nullopt, SocialSdk::SwitchOutcome::Switches, false, "sdk-user", "sdk-user"},
        {"conflict, switched to the owner", std::nullopt, SocialSdk::SwitchOutcome::Switches, true, "owner", "owner"},
        {"conflict, the switch fails", std::nullopt, SocialSdk::SwitchOutcome::Fails, true, "sdk-user", "<none>"},
        {"conflict, the switch never answers", std::nullopt, SocialSdk::SwitchOutcome::Silent, true, "sdk-user",
         "<none>"},
        {"the SDK fails", SocialSdk::AddOutcome::Fails, SocialSdk::SwitchOutcome::Switches, false, "sdk-user",
         "<none>"},
        {"the SDK never answers", SocialSdk::AddOutcome::Silent, SocialSdk::SwitchOutcome::Switches, false, "sdk-user",
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        engine::PlayerPrefs::DeleteAll();
        if (c.add) SocialSdk::ScriptAdd(*c.add);
        SocialSdk::ScriptSwitch(c.switching);
        if (c.heldByAnother) SocialSdk::GiveIdentity("owner", {"Orvanta", "42", "old-key"});
        EXPECT_EQ(Identify(), std::vector<std::string>{c.expectedUser});
        EXPECT_EQ(StoredId(), c.expectedStored);
    }
}

TEST_F(SocialSdkIdentityTest, TheGameIdentityCarriesTheProviderThePlayerIdAndTheAccessKey)
{
    Identify();
    const auto identities = SocialSdk::IdentitiesOf("sdk-user");
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].Provider, "Orvanta");
    EXPECT_EQ(identities[0].UserId, "42");
    EXPECT_EQ(identities[0].Token, "key-42");
}

TEST_F(SocialSdkIdentityTest, ABindingsIdentityTakesItsTypeOrTheDefaultTypesName)
{
    struct Case {
        const char* what;
        std::optional<std::string> type;
        std::optional<std::string> externalId;
        std::string expectedProvider; // empty: nothing is added
    };
    const Case cases[] = {
        {"typed", std::string("google_play"), std::string("gp-1"), "google_play"},
        {"untyped", std::nullopt, std::string("gp-1"), "GooglePlay"},
        {"no external id", std::string("google_play"), std::nullopt, ""},
        {"empty external id", std::string("google_play"), std::string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine::Reset();
        engine::PlayerPrefs::DeleteAll();
        Gen binding;
        binding.Type = c.type;
        binding.ExternalId = c.externalId;
        binding.FirebaseId = "push-1";
        SocialSdkManager::SetSocialSdkIdentityByType(binding, Model::Generated::SystemTypes::GooglePlay);
        Frames(2);
        const auto identities = SocialSdk::IdentitiesOf("sdk-user");
        if (c.expectedProvider.empty()) {
            EXPECT_EQ(SocialSdk::AddCount(), 0);
            continue;
        }
        ASSERT_EQ(identities.size(), 1u);
        EXPECT_EQ(identities[0].Provider, c.expectedProvider);
        EXPECT_EQ(identities[0].UserId, "gp-1");
        EXPECT_EQ(identities[0].Token, "push-1");
        EXPECT_EQ(StoredId(), "sdk-user");
    }
    SocialSdkManager::SetSocialSdkIdentityByType(std::nullopt, Model::Generated::SystemTypes::GooglePlay);
    SocialSdkManager::SetSocialSdkId("set-by-hand");
    EXPECT_EQ(StoredId(), "set-by-hand");
}

class SocialSdkManagerInstanceTest : public Server::test::ProtocolTest {
protected:
    Model::Generated::Configuration _configuration;
};

TEST_F(SocialSdkManagerInstanceTest, ANewInstanceBecomesCurrentWhenTheSdkIsReadyAndDisposesThePreviousOne)
{
    SocialSdk::SetInitialized(false);
    SocialSdkManager first(*_protocol, nullptr, _configuration);
    EXPECT_EQ(SocialSdkManager::Instance(), nullptr) << "not before the SDK is initialised";
    EXPECT_FALSE(first.IsInitialized().Value());
    SocialSdk::SetInitialized(true);
    EXPECT_EQ(SocialSdkManager::Instance(), &first);
    EXPECT_TRUE(first.IsInitialized().Value());
    {
        SocialSdkManager second(*_protocol, nullptr, _configuration);
        EXPECT_EQ(SocialSdkManager::Instance(), &second);
        EXPECT_TRUE(first.Token().IsCancellationRequested()) << "the previous instance is disposed";
    }
    EXPECT_EQ(SocialSdkManager::Instance(), nullptr) << "a destroyed instance is no longer current";
    EXPECT_EQ(SocialSdkManager::User(), "sdk-user");
}

} // namespace
} // namespace Lobby::Logic
