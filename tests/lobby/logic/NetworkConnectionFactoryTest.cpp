/*
 * Plays the start of a session against a test server: the factory logs the device in, binds the
 * social accounts to a player, asks the user when the account belongs to another player, and
 * returns a connection that runs as the settled player. The tests script the platform's answers,
 * wait for the tasks with PumpUntil and then compare what the server received with what the device
 * stored. Access keys belong in the CredentialStore, the id and the address in PlayerPrefs. These
 * stores, the log sinks and the scripted answers are global, so the fixture prepares them before a
 * factory runs.
 */
#include "lobby/logic/NetworkConnectionFactory.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TaskRuntime.h"
#include "engine/platform/DeviceInformation.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/SocialSdk.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/SocialSdkManager.h"
#include "services/TextProvider.h"

#include "tests/server/protocol/ProtocolTestSupport.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace Lobby::Logic {
namespace {

using engine::platform::AppServicesAuth;
using engine::platform::DeviceInformation;
using engine::platform::GameServices;
using engine::platform::SocialSdk;
using Factory = NetworkConnectionFactory;
using Server::test::ArgumentText;

using wnx::test::Json;
using wnx::test::PumpUntil;

// The quotes and the backslash have to survive the device record's JSON and the request around it
// unchanged.
constexpr const char* kDeviceName = "Test \"phone\" \\ 1";
constexpr const char* kBox = "MessageBoxManager/TwoButtonsPopup/Window";

class LoginRoadTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // TearDown still runs after this early return, which is why it tests _connection and _flow
        // for null.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-login-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data())) _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
        _prefs = std::make_unique<engine::ScopedPrefsFolder>(_dataDir / "prefs");
        _keys = std::make_shared<engine::MemoryCredentialStore>();
        engine::CredentialStore::Use(_keys);
        // Both sinks copy the line, as a string_view may not outlive the call, and both capture
        // this, so TearDown has to detach them before the fixture goes away.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { _logLines.emplace_back(line); });
        _previousTaskLog =
            engine::TaskRuntime::SetLogSink([this](std::string_view line) { _logLines.emplace_back(line); });

        DeviceInformation::SetCurrent({"device-1", kDeviceName, "Model X", "Android OS 13 / API-33"});
        GameServices::ScriptSignIn({GameServices::SignInOutcome::Succeeds, {true, "g-1", "Gamer"}, "auth-code-1"});
        AppServicesAuth::ScriptSignIn({AppServicesAuth::Outcome::Succeeds, "gp-1", {}});

        _info.ApiUrl = Server().Origin() + "/api";
        _info.SessionsUrl = Server().Origin() + "/sessions";
        _info.WebSocketUrl = Server().SocketBase();
        engine::UiFactory::CreateEventSystem();
        _flow = std::make_unique<MinigameCommons::GameFlowController>();
        _settings.Services = Server::ConnectionServices{};
        _settings.Connection.RandomHundredths = [] { return 0; };
    }

    void TearDown() override
    {
        // The order matters: the connection is disposed while the flow and the server still exist,
        // and the log is checked before ServerTest::TearDown because the check asks the server for
        // its players.
        if (_connection) _connection->Dispose();
        _connection.reset();
        if (!IsSkipped() && _flow) ExpectNoSecretInTheLog();
        _flow.reset();
        engine::Log::SetSink({});
        engine::TaskRuntime::SetLogSink(std::move(_previousTaskLog));
        engine::CredentialStore::Use(nullptr);
        _prefs.reset();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
        ServerTest::TearDown();
    }

    // Every access key the server has handed out, and the auth code: none may reach a log line.
    void ExpectNoSecretInTheLog()
    {
        std::vector<std::string> secrets{"auth-code-1"};
        const Json players = Server().Control("GET", "players");
        for (const Json& p : players["players"]) secrets.push_back(p["accessKey"].get<std::string>());
        // A substring search also finds a key inside a longer text, such as a header or a request
        // body.
        for (const std::string& line : _logLines)
            for (const std::string& secret : secrets)
                EXPECT_EQ(line.find(secret), std::string::npos) << "a secret in the log: " << line;
    }

    // Runs a start to its end and hands the connection to the caller, or null when the task
    // failed, was cancelled or answered null. Tests that must act in the middle of a start, by a
    // click or a cancel, call CreateConnection themselves.
    std::unique_ptr<Server::NetworkConnection> Create(Factory& factory, engine::CancellationToken token = {})
    {
        engine::Task<std::unique_ptr<Server::NetworkConnection>> task =
            factory.CreateConnection(_flow.get(), _info, &_social, token);
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(20)));
        if (!task.IsCompletedSuccessfully()) return nullptr;
        // Result() gives const access, so the cast is needed to move the pointer out. The task
        // holds null afterwards.
        return std::move(const_cast<std::unique_ptr<Server::NetworkConnection>&>(task.Result()));
    }

    // An unknown device gives a null value; turning a member of that into a string throws and so
    // fails the test.
    Json Player(const std::string& deviceId)
    {
        const Json players = Server().Control("GET", "players");
        for (const Json& p : players["players"])
            if (p["deviceId"] == deviceId) return p;
        return Json();
    }

    // The requests of `rootField` the server received, with the Authorization each carried.
    std::vector<Json> Requests(std::string_view rootField)
    {
        std::vector<Json> out;
        // An entry counts by its first root field alone, and entries without a list of root fields
        // are passed over.
        for (const Json& entry : Server().Log("requests"))
            if (entry.contains("rootFields") && entry["rootFields"].is_array() && !entry["rootFields"].empty() &&
                entry["rootFields"][0] == rootField)
                out.push_back(entry);
        return out;
    }
    static std::string Authorization(const Json& entry)
    {
        // A header that is null rather than text reads as empty, which is how a request without
        // credentials is recognised.
        const Json& header = entry["headers"]["authorization"];
        return header.is_string() ? header.get<std::string>() : std::string();
    }
    // The external ids of the player's accounts of `type`.
    static std::vector<std::string> Accounts(const Json& player, const std::string& type)
    {
        std::vector<std::string> ids;
        for (const Json& a : player["authSystems"])
            if (a["type"] == type && a["externalId"].is_string()) ids.push_back(a["externalId"]);
        return ids;
    }
    static GraphQlSyntax::Field Root(const Json& entry)
    {
        // Two layers are taken apart: the logged body is JSON text, and its query member is
        // GraphQL text whose first selection is returned. A query that does not parse is recorded
        // as a failure and answered with an empty field, so the caller's own checks go on.
        const Json body = Json::parse(entry.value("body", std::string()), nullptr, false);
        const GraphQlSyntax::Result parsed = GraphQlSyntax::Parse(body.value("query", std::string()));
        if (!parsed.document || parsed.document->selections.empty()) {
            ADD_FAILURE() << "no GraphQL request: " << entry.dump();
            return {};
        }
        return parsed.document->selections.front();
    }
    static std::string Stored(std::string_view key)
    {
        // The marker keeps a missing entry apart from one stored as an empty text.
        return engine::CredentialStore::Current().Get(key).value_or("<none>");
    }
    static std::string ConnectionKey(const Server::NetworkConnection& connection)
    {
        for (const auto& header : connection.Transport().HeaderArgs())
            if (header.Name == "Authorization") return header.Value;
        return {};
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<engine::ScopedPrefsFolder> _prefs;
    std::shared_ptr<engine::MemoryCredentialStore> _keys;
    std::vector<std::string> _logLines;
    engine::TaskRuntime::LogSink _previousTaskLog;
    Server::ServerInfo _info;
    std::unique_ptr<MinigameCommons::GameFlowController> _flow;
    AndroidGameServicesManager _social;
    NetworkConnectionFactorySettings _settings;
    // Kept in the fixture so that TearDown disposes it even when an assertion leaves the test
    // early.
    std::unique_ptr<Server::NetworkConnection> _connection;
};

TEST_F(LoginRoadTest, AFirstStartLogsInBindsTheAccountWithoutAQuestionAndKeepsTheKeysOutOfThePreferences)
{
    // The missing key marks a first start; the start itself sets it to 1, as checked further down.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Factory::PrefsFirstConnection));
    Factory factory(_settings);
    _connection = Create(factory);
    ASSERT_NE(_connection, nullptr);
    EXPECT_EQ(factory.LastError(), Factory::ErrorCodes::NoError);
    EXPECT_FALSE(engine::UiTestDriver::IsShown(kBox)) << "no question on a first start";

    const Json player = Player("device-1");
    ASSERT_TRUE(player.is_object() && player["accessKey"].is_string()) << player.dump();
    const std::string key = player["accessKey"];
    EXPECT_EQ(ConnectionKey(*_connection), key);
    EXPECT_EQ(Stored(Factory::PrefsAccessTokenString), key);
    // No other player holds the account, so the settled player and the device's player are the
    // same and both entries hold one key.
    EXPECT_EQ(Stored(Factory::PrefsPreviousSocialPlayerKey), key);
    EXPECT_EQ(engine::PlayerPrefs::GetString(Factory::PrefsIdString), std::to_string(player["id"].get<int>()));
    EXPECT_EQ(engine::PlayerPrefs::GetString(Factory::PrefsPreviousApiURLString), _info.ApiUrl);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Factory::PrefsFirstConnection), 1);
    for (std::string_view secretKey : {Factory::PrefsAccessTokenString, Factory::PrefsPreviousSocialPlayerKey})
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(secretKey)) << secretKey << " is no plain preference";

    // The device record arrived as JSON in its member order, quotes and backslashes intact.
    const Json& device = player["device"];
    EXPECT_EQ(device["deviceId"], "device-1");
    EXPECT_EQ(device["deviceName"], kDeviceName);
    EXPECT_EQ(device["osFamily"], "Android");
    // The text is put in lower case and loses "android os", which leaves the space in front:
    // "Android OS 13 / API-33" becomes " 13 / api-33".
    EXPECT_EQ(device["osVersion"], " 13 / api-33");
    EXPECT_EQ(device["deviceModel"], "Model X");
    EXPECT_TRUE(device["advertisingId"].is_null()) << "Linux has no advertising identifier";
    const std::vector<Json> logins = Requests("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(Authorization(logins[0]), "") << "the login carries no credentials";
    EXPECT_EQ(ArgumentText(Root(logins[0]), "configId"), "-1");

    // The social SDK identity, then the platform account, then its reassignment to this player.
    const std::vector<Json> connects = Requests("socialConnect");
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(ArgumentText(Root(connects[0]), "type"), "SOCIAL_SDK");
    EXPECT_EQ(ArgumentText(Root(connects[1]), "type"), "GOOGLE_PLAY");
    for (const Json& c : connects) EXPECT_EQ(Authorization(c), key);
    const std::vector<Json> reassigns = Requests("socialReassign");
    ASSERT_EQ(reassigns.size(), 1u);
    EXPECT_EQ(Authorization(reassigns[0]), key);
    EXPECT_EQ(ArgumentText(Root(reassigns[0]), "externalId"), "gp-1");
    const GraphQlSyntax::Field reassign = Root(reassigns[0]);
    EXPECT_EQ(Server::test::SelectionNames(reassign), (std::vector<std::string>{"externalId", "user"}));
    ASSERT_EQ(reassign.selections.size(), 2u);
    EXPECT_EQ(Server::test::SelectionNames(reassign.selections[1]), (std::vector<std::string>{"accessKey", "id"}))
        << "the settled player's id is asked for too";
    EXPECT_EQ(Accounts(player, "google_play"), std::vector<std::string>{"gp-1"});
    EXPECT_EQ(Accounts(player, "social_sdk"), std::vector<std::string>{"sdk-user"});
    EXPECT_EQ(engine::PlayerPrefs::GetString(SocialSdkManager::SocialSdkIdPreferenceKey), "sdk-user");
}

TEST_F(LoginRoadTest, ALaterStartWithTheAccountHeldByAnotherPlayerAsksAndEachAnswerSettlesItsPlayer)
{
    struct Case {
        const char* what;
        const char* button;
        bool keepsTheAccountsPlayer;
    };
    for (const Case c :
         {Case{"keep the account's player", "OkButton", true}, Case{"this device's player", "CancelButton", false}}) {
        SCOPED_TRACE(c.what);
        // Both cases run in one fixture, so the players and requests of the first must go before
        // the second counts its own.
        Server().Control("POST", "reset", {{"state", true}});
        int otherId = 0;
        const std::string otherKey = Server().Login("other-device", &otherId);
        // Gives the account gp-1, which the scripted proof will name, to the other player; this is
        // what causes the conflict. The extra pair of braces makes authSystems an array holding
        // one object.
        Server().Control("POST", "player",
                         {{"playerId", otherId}, {"authSystems", {{{"type", "google_play"}, {"externalId", "gp-1"}}}}});
        // Makes this a later start. The previous key set below belongs to neither of the two
        // players.
        engine::PlayerPrefs::SetInt(Factory::PrefsFirstConnection, 1);
        engine::CredentialStore::Current().Set(Factory::PrefsPreviousSocialPlayerKey, "the-last-player");

        Factory factory(_settings);
        engine::Task<std::unique_ptr<Server::NetworkConnection>> task =
            factory.CreateConnection(_flow.get(), _info, &_social, {});
        ASSERT_TRUE(PumpUntil([&] { return engine::UiTestDriver::IsShown(kBox); }));
        EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kBox) + "/Text"),
                  TextProvider::Translate("Local_User_Profile_Conflict_Message"))
            << "the proof's player is the account's external id";
        EXPECT_TRUE(Requests("socialReassign").empty()) << "nothing moves before the answer";
        engine::UiTestDriver driver;
        ASSERT_TRUE(driver.Click(std::string(kBox) + "/" + c.button));
        ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        std::unique_ptr<Server::NetworkConnection> connection =
            std::move(const_cast<std::unique_ptr<Server::NetworkConnection>&>(task.Result()));
        ASSERT_NE(connection, nullptr);

        // The device's own player exists in both cases, because the login comes before the
        // question.
        const std::string deviceKey = Player("device-1")["accessKey"];
        const std::string settled = c.keepsTheAccountsPlayer ? otherKey : deviceKey;
        const std::vector<Json> reassigns = Requests("socialReassign");
        ASSERT_EQ(reassigns.size(), 1u);
        EXPECT_EQ(Authorization(reassigns[0]), settled);
        EXPECT_EQ(ArgumentText(Root(reassigns[0]), "externalId"), "gp-1");
        EXPECT_EQ(ConnectionKey(*connection), settled) << "the connection runs as the settled player";
        EXPECT_EQ(Stored(Factory::PrefsPreviousSocialPlayerKey), settled);
        EXPECT_EQ(Stored(Factory::PrefsAccessTokenString), deviceKey) << "the device's own login stays stored";
        // The account moves and is not copied: the settled player holds gp-1, and the other one is
        // left without it.
        const Json holder = Player(c.keepsTheAccountsPlayer ? "other-device" : "device-1");
        const Json other = Player(c.keepsTheAccountsPlayer ? "device-1" : "other-device");
        EXPECT_EQ(Accounts(holder, "google_play"), std::vector<std::string>{"gp-1"});
        EXPECT_TRUE(Accounts(other, "google_play").empty());
        connection->Dispose();
        // The old box has to be gone, or the next case would take it for its own question and
        // click too early.
        ASSERT_TRUE(PumpUntil([] { return !engine::UiTestDriver::IsShown(kBox); }));
    }
}

TEST_F(LoginRoadTest, ARefusedOrFailedLoginDeletesTheKeysAndIsRepeatedAfterAPause)
{
    for (const int status : {403, 500}) {
        SCOPED_TRACE(status);
        Server().Control("POST", "reset", {{"state", true}});
        // Plants an id, a key and an address from an earlier login, so that their deletion can be
        // seen.
        Factory::SetUser("7", "stale-key", "stale-address");
        Server().Control("POST", "fail", {{"mode", "httpStatus"}, {"code", status}, {"match", "login"}});
        Factory factory(_settings);
        const auto started = std::chrono::steady_clock::now();
        engine::Task<std::optional<LoginResponse>> task = factory.RequestAccessToken(_info, {});
        // Catches the moment between the refusal and the repeat: one login has arrived and the
        // stored id is gone. The pause of one second leaves time for the checks that follow.
        ASSERT_TRUE(PumpUntil(
            [&] { return Requests("login").size() == 1 && !engine::PlayerPrefs::HasKey(Factory::PrefsIdString); }));
        EXPECT_EQ(Stored(Factory::PrefsAccessTokenString), "<none>") << "deleted before the repeat";
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(Factory::PrefsPreviousApiURLString));
        ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        // The first delay is 1.0 s; 900 ms leaves some room for timer differences while still
        // ruling out an immediate repeat.
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900)) << "not at once";
        ASSERT_TRUE(task.IsCompletedSuccessfully());
        ASSERT_TRUE(task.Result().has_value());
        EXPECT_EQ(Requests("login").size(), 2u);
        EXPECT_EQ(Stored(Factory::PrefsAccessTokenString), Player("device-1")["accessKey"].get<std::string>());
    }
}

TEST_F(LoginRoadTest, AServerThatKeepsRefusingIsAskedThreeTimesMoreAndTheLoginAnswersNone)
{
    // Checked on a fresh settings object, since the next line replaces the delays with short ones.
    EXPECT_EQ(NetworkConnectionFactorySettings().LoginRetryDelays, (std::vector<double>{1.0, 2.0, 4.0}));
    _settings.LoginRetryDelays = {0.05, 0.1, 0.2};
    // 50 refusals are more than the factory can use up, so it stops at its own limit: one login
    // plus one repeat for each of the three delays makes 4.
    Server().Control("POST", "fail", {{"mode", "httpStatus"}, {"code", 403}, {"match", "login"}, {"count", 50}});
    Factory factory(_settings);
    _connection = Create(factory);
    EXPECT_EQ(_connection, nullptr);
    EXPECT_EQ(Requests("login").size(), 4u);
    EXPECT_TRUE(Requests("socialConnect").empty());
}

TEST_F(LoginRoadTest, AProofWithAnErrorBindsNothingAndRecordsNoError)
{
    for (const auto outcome : {AppServicesAuth::Outcome::Fails, AppServicesAuth::Outcome::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        Server().Control("POST", "reset", {{"state", true}});
        // An id comes along with the error, so it is the error and not a missing id that keeps the
        // account unbound.
        AppServicesAuth::ScriptSignIn({outcome, "gp-1", "the proof was refused"});
        Factory factory(_settings);
        _connection = Create(factory);
        ASSERT_NE(_connection, nullptr) << "the start goes on as the device's player";
        EXPECT_EQ(factory.LastError(), Factory::ErrorCodes::NoError);
        EXPECT_EQ(Requests("socialConnect").size(), 1u) << "only the social SDK identity";
        EXPECT_TRUE(Requests("socialReassign").empty());
        EXPECT_TRUE(Accounts(Player("device-1"), "google_play").empty());
        _connection->Dispose();
        _connection.reset();
    }
}

TEST_F(LoginRoadTest, AFailedSignInRecordsTheAuthenticationFailureAndTheStartGoesOn)
{
    GameServices::ScriptSignIn({GameServices::SignInOutcome::Fails, {}, {}});
    Factory factory(_settings);
    _connection = Create(factory);
    ASSERT_NE(_connection, nullptr);
    EXPECT_EQ(factory.LastError(), Factory::ErrorCodes::SocialConnectAuthenticationFailed);
    EXPECT_EQ(static_cast<int>(factory.LastError()), 200);
    EXPECT_EQ(AppServicesAuth::SignInCount(), 0);

    // Without a platform the answer is the same, and no sign-in is started.
    const int signIns = GameServices::SignInCount();
    iOSGameServicesManager none;
    Factory other(_settings);
    engine::Task<std::unique_ptr<Server::NetworkConnection>> task =
        other.CreateConnection(_flow.get(), _info, &none, {});
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    EXPECT_EQ(other.LastError(), Factory::ErrorCodes::SocialConnectAuthenticationFailed);
    EXPECT_EQ(GameServices::SignInCount(), signIns);
    // This connection is not in the fixture's field, so TearDown would not dispose it.
    if (task.IsCompletedSuccessfully() && task.Result()) task.Result()->Dispose();
}

TEST_F(LoginRoadTest, ACancelledTokenDuringTheBindingEndsTheStartWithTheCancellation)
{
    // Holds the answer to socialConnect back for 1.5 s, so that the cancel below falls into the
    // binding.
    Server().Control("POST", "delay", {{"ms", 1500}, {"match", "socialConnect"}});
    engine::CancellationTokenSource source;
    Factory factory(_settings);
    engine::Task<std::unique_ptr<Server::NetworkConnection>> task =
        factory.CreateConnection(_flow.get(), _info, &_social, source.Token());
    // A stored token shows that the login is over; cancelling earlier would end a different step.
    ASSERT_TRUE(
        PumpUntil([&] { return !Requests("login").empty() && Stored(Factory::PrefsAccessTokenString) != "<none>"; }));
    source.Cancel();
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    // The cancellation does not surface as a cancelled task: the task succeeds with null, and the
    // reason is in LastError().
    EXPECT_EQ(task.Result(), nullptr);
    EXPECT_EQ(factory.LastError(), Factory::ErrorCodes::SocialConnectCancelled);
    EXPECT_EQ(static_cast<int>(factory.LastError()), 100);
    // The flag stays unset, so the next start still counts as a first one.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Factory::PrefsFirstConnection));
}

TEST_F(LoginRoadTest, WaitsThatNeverEndGoOnAsTheEmptyAnswerAfterTheirTimeOuts)
{
    // Neither the advertising id nor the social SDK answers in this setup, so the start can go on
    // just because the waits run out; both are cut to 0.2 s below.
    DeviceInformation::ScriptAdvertisingId(DeviceInformation::AdvertisingOutcome::Silent);
    SocialSdk::ScriptAdd(SocialSdk::AddOutcome::Silent);
    _settings.AdvertisingIdTimeoutSeconds = 0.2;
    // This time-out is static and outlives the test, so it is put back right after Create and
    // before the first ASSERT, which could leave the test early.
    const double identityTimeout = SocialSdkManager::IdentityTimeoutSeconds;
    SocialSdkManager::IdentityTimeoutSeconds = 0.2;
    Factory factory(_settings);
    _connection = Create(factory);
    SocialSdkManager::IdentityTimeoutSeconds = identityTimeout;
    ASSERT_NE(_connection, nullptr);
    EXPECT_TRUE(Player("device-1")["device"]["advertisingId"].is_null());

    // An identifier that does come is sent.
    Server().Control("POST", "reset", {{"state", true}});
    DeviceInformation::ScriptAdvertisingId(DeviceInformation::AdvertisingOutcome::Identifier, "ad-1");
    Factory again(_settings);
    engine::Task<std::optional<LoginResponse>> login = again.RequestAccessToken(_info, {});
    ASSERT_TRUE(PumpUntil([&] { return login.IsCompleted(); }));
    EXPECT_EQ(Player("device-1")["device"]["advertisingId"], "ad-1");
}

TEST(DeviceInfoTest, TheRecordIsCompactJsonInItsMemberOrderAndTheOsTextLosesItsPlatformName)
{
    // The quote and the backslash must come out escaped, and a missing advertising id as null
    // rather than being left out.
    Factory::DeviceInfo info{"id\"1", "a\\b", "Android", "13", "M", std::nullopt};
    EXPECT_EQ(
        info.ToString(),
        R"({"deviceId":"id\"1","deviceName":"a\\b","osFamily":"Android","osVersion":"13","deviceModel":"M","advertisingId":null})");
    info.AdvertisingId = "ad";
    EXPECT_NE(info.ToString().find(R"("advertisingId":"ad")"), std::string::npos);
    // Removal ignores case and does not stop at the first match: "Android OS" and "AndroId os"
    // both go, which leaves the space in front and the empty brackets.
    EXPECT_EQ(Factory::DeviceInfo::OsVersionOf("Android OS 14 / API-34 (AndroId os)"), " 14 / api-34 ()");
    EXPECT_EQ(Factory::DeviceInfo::OsVersionOf("Linux 6.1.0"), "linux 6.1.0");
}

} // namespace
} // namespace Lobby::Logic
