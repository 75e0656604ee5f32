#include "lobby/logic/ServerContext.h"

#include "engine/core/Application.h"
#include "engine/platform/AppAnalytics.h"
#include "engine/platform/DeviceInformation.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/platform/PushMessaging.h"
#include "engine/platform/SocialSdk.h"
#include "engine/prefs/CredentialStore.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "ui/AdNetworkManager.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/LocalNotificationController.h"
#include "lobby/logic/LocalNotificationScheduler.h"
#include "lobby/logic/PurchaseManager.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/RouletteController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/SocialSdkManager.h"
#include "lobby/logic/SpecialOffersController.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/model/Records.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"
#include "services/ErrorCode.h"
#include "services/LocalizationKeys.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <stdlib.h>

namespace Lobby::Logic {
namespace {

using wnx::test::Json;
using wnx::test::PumpUntil;
using StartResult = ServerContext::StartResult;
using engine::platform::GameServices;

constexpr const char* kSimpleBox = "MessageBoxManager/SimplePopup/Window";
// Quit and reward messages appear in the box with one button, network errors in the one with two.
// Tests append "/Text" or "/OkButton" to reach the parts.
constexpr const char* kTwoButtonBox = "MessageBoxManager/TwoButtonsPopup/Window";

class ServerContextTest : public wnx::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-context-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data())) _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
        _prefs = std::make_unique<engine::ScopedPrefsFolder>(_dataDir / "prefs");
        engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
        engine::platform::DeviceInformation::SetCurrent({"context-device", "Phone", "Model X", "Android OS 13 / API-33"});
        GameServices::ScriptSignIn({GameServices::SignInOutcome::Fails, {}, {}});

        _info.ApiUrl = Server().Origin() + "/api";
        _info.SessionsUrl = Server().Origin() + "/sessions";
        _info.WebSocketUrl = Server().SocketBase();
        engine::UiFactory::CreateEventSystem();
        _flow = std::make_unique<MinigameCommons::GameFlowController>();
        _flow->AnalyticsAggregator()->WithAdapter(std::make_shared<wnx::test::RecordingAdapter>(_events));

        _settings.Factory.LoginRetryDelays = {0.01, 0.01, 0.01};
        _settings.Factory.Connection.RandomHundredths = [] { return 0; };
        _settings.NicknamesOffset = [] { return 0; };
        _settings.LocalBaseUtcOffsetHours = [this] { return _localOffset; };
        _settings.RegionDisplayName = [] { return std::string("GB"); };
    }

    void TearDown() override
    {
        if (_context) {
            Connection* connection = _context->Connection();
            // Waits until nothing is running or queued, for five seconds at most, so requests
            // still under way can finish before the context is destroyed.
            if (connection)
                PumpUntil([&] { return !connection->IsRequestRunning() && connection->QueuedCount() == 0; },
                          std::chrono::seconds(5));
        }
        // The order matters: the context goes before the flow controller it points to, and the
        // preferences are let go before their folder is deleted below.
        _context.reset();
        _flow.reset();
        engine::CredentialStore::Use(nullptr);
        _prefs.reset();
        std::error_code ec;
        // With an error code passed in, a failed removal doesn't throw out of the tear-down.
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
        ServerTest::TearDown();
    }

    using Connection = Server::NetworkConnection;

    // The assignment builds the new context before it destroys an old one, so a test that makes
    // several resets _context in between. Settings a test wants to change are set before this
    // call.
    ServerContext& MakeContext()
    {
        _context = std::make_unique<ServerContext>(_flow.get(), _flow->GetMessageBoxManager(), _info, nullptr,
                                                   *_flow->PurchaseManager(), *_flow->LocalNotificationScheduler(),
                                                   _flow->AnalyticsAggregator(), _settings);
        return *_context;
    }

    // Runs the start to its end, so a test that has to act during the start calls context.Start
    // itself. If the task fails or never ends, the expectations record it and Failed is returned
    // instead of reading a missing result.
    StartResult Start(ServerContext& context)
    {
        engine::Task<StartResult> task = context.Start(_flow->RemoteConfig(), _flow->SocialManager(), _flow->GetMessageBoxManager());
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }, std::chrono::seconds(25))) << "the start never ended";
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.IsCompletedSuccessfully() ? task.Result() : StartResult::Failed;
    }

    // The start-up queries received: the only request that asks for the server's time.
    std::size_t StartUpQueries()
    {
        // Looks through all root fields of a request, since the time is asked for together with
        // other data and need not come first.
        std::size_t n = 0;
        for (const Json& entry : Server().Log("requests"))
            if (entry.contains("rootFields") && entry["rootFields"].is_array())
                for (const Json& field : entry["rootFields"])
                    if (field == "currentTime") ++n;
        return n;
    }
    // Matches only a request's first root field, in contrast to the count above. Log entries
    // without root fields are passed over.
    std::vector<Json> Requests(std::string_view rootField)
    {
        std::vector<Json> out;
        for (const Json& entry : Server().Log("requests"))
            if (entry.contains("rootFields") && entry["rootFields"].is_array() && !entry["rootFields"].empty() &&
                entry["rootFields"][0] == rootField)
                out.push_back(entry);
        return out;
    }

    // Asks the server each time, so it can be polled for a change. It gives a null value as long
    // as no player has this device id, which is the case before a login.
    Json Player()
    {
        const Json players = Server().Control("GET", "players");
        for (const Json& p : players["players"])
            if (p["deviceId"] == "context-device") return p;
        return Json();
    }

    int EventCount(const std::string& name) const
    {
        int n = 0;
        for (const auto& [event, parameters] : _events)
            if (event == name) ++n;
        return n;
    }

    std::filesystem::path _dataDir;
    std::unique_ptr<engine::ScopedPrefsFolder> _prefs;
    Server::ServerInfo _info;
    std::unique_ptr<MinigameCommons::GameFlowController> _flow;
    ServerContextSettings _settings;
    std::unique_ptr<ServerContext> _context;
    std::vector<wnx::test::RecordingAdapter::Event> _events;
    double _localOffset = 0.0;
};

// Turns a type into a value that can be compared with the type stored in a scene binding.
template <class T>
std::type_index TypeOf()
{
    return std::type_index(typeid(T));
}

TEST_F(ServerContextTest, TheStartLogsInAndBuildsEveryControllerInOrderAndASecondStartReusesTheConnection)
{
    ServerContext& context = MakeContext();
    EXPECT_EQ(context.UserController().Value(), nullptr);
    EXPECT_TRUE(context.GetDiParameters().empty()) << "nothing to hand to a scene before a start";

    ASSERT_EQ(Start(context), StartResult::Success);
    using C = ServerContext;
    const std::vector<std::string_view> order{
        C::StepConfiguration,        C::StepRandomNicknames,          C::StepAnalyticsUserId,   C::StepServerTimeController,
        C::StepUserController,       C::StepTimersController,         C::StepRewardController,  C::StepInboxController,
        C::StepChallengesController, C::StepScheduledGamesController, C::StepRoulettesController, C::StepStoreController,
        C::StepLocalNotificationController, C::StepSpecialOffersController, C::StepAdsManager, C::StepSocialSdkManager};
    // The steps are compared as a whole list, so a missing, repeated or moved step fails here.
    // Adding a step to the start means adding it at its place above.
    EXPECT_EQ(context.StartSteps(), order);
    EXPECT_EQ(Requests("login").size(), 1u);
    EXPECT_EQ(StartUpQueries(), 1u) << "one start-up query";
    EXPECT_FALSE(context.IsNetworkErrorHandlerAttached()) << "a successful start detaches the handler";
    EXPECT_EQ(EventCount("server_login_start"), 1);
    // Stops the test unless there is exactly one finish event; otherwise the loop below could pass
    // without checking anything.
    ASSERT_EQ(EventCount("server_login_finish"), 1);
    for (const auto& [name, parameters] : _events)
        if (name == "server_login_finish") {
            EXPECT_EQ(parameters.at("system_country_region"), "GB");
            EXPECT_EQ(parameters.at("app_version"), engine::Application::Version());
            EXPECT_EQ(parameters.at("os"), engine::Application::PlatformName());
        }

    // The server's balance, in the user controller the scenes receive.
    std::shared_ptr<UserController> user = context.UserController().Value();
    ASSERT_NE(user, nullptr);
    // The expected numbers come from the server's own record of the player, so the test doesn't
    // depend on what a new player is given.
    const Json player = Player();
    EXPECT_EQ(user->User.Id().Value(), player["id"].get<int>());
    EXPECT_EQ(user->User.Balance.Ticket().Value(), player["balance"]["ticket"].get<int>());
    EXPECT_EQ(user->User.Balance.TrainingTicket().Value(), player["balance"]["trainingTicket"].get<int>());
    EXPECT_EQ(user->User.Balance.Spin().Value(), player["balance"]["spin"].get<int>());

    // Fourteen types stand against sixteen steps, because the random nicknames and the analytics
    // user id bind nothing for a scene. The order of the bindings is checked too, and it differs
    // from the order of the steps.
    const std::vector<std::type_index> expected{
        TypeOf<UserController>(),           TypeOf<RewardController>(),        TypeOf<Model::Generated::Configuration>(),
        TypeOf<RoulettesController>(),      TypeOf<Server::ServerTimeController>(), TypeOf<ChallengesController>(),
        TypeOf<TimersController>(),         TypeOf<ScheduledGamesController>(), TypeOf<StoreController>(),
        TypeOf<LocalNotificationController>(), TypeOf<SpecialOffersController>(), TypeOf<InboxController>(),
        TypeOf<Ads::AdsManager>(),          TypeOf<SocialSdkManager>()};
    std::vector<std::type_index> bound;
    for (const MinigameCommons::SceneParameter& p : context.GetDiParameters())
        for (const MinigameCommons::ServiceRef& ref : p.Bindings()) bound.push_back(ref.type);
    EXPECT_EQ(bound, expected);

    // Again: no login, the same connection (its error reset), every controller anew.
    Connection* connection = context.Connection();
    std::vector<std::shared_ptr<UserController>> seen;
    // Subscribing delivers the current controller at once, so two entries mean the old one
    // followed by exactly one new one.
    auto watching = context.UserController().Subscribe([&](const std::shared_ptr<UserController>& u) { seen.push_back(u); });
    ASSERT_EQ(Start(context), StartResult::Success);
    EXPECT_EQ(Requests("login").size(), 1u);
    EXPECT_EQ(StartUpQueries(), 2u);
    EXPECT_EQ(context.Connection(), connection);
    EXPECT_EQ(connection->NetworkError().Value().Code, -1);
    EXPECT_FALSE(context.IsNetworkErrorHandlerAttached());
    EXPECT_EQ(context.StartSteps(), order);
    ASSERT_EQ(seen.size(), 2u) << "subscribers see the new user controller";
    // The local pointer still keeps the old controller alive, so a new one can't land on the same
    // address and the comparison is reliable.
    EXPECT_NE(seen.back(), user);
    // The subscription writes to a local vector, and the context outlives this function, so it has
    // to end here.
    watching.Dispose();
}

// Both quits of the application root go through the context's quit: the come-back notifications
// are set anew before the game ends.
TEST_F(ServerContextTest, EveryQuitOfTheRootLeavesTheTwoComeBackNotifications)
{
    using engine::platform::LocalNotifications;
    ServerContext& context = MakeContext();
    ASSERT_EQ(Start(context), StartResult::Success);
    const std::vector<std::string> comeBack{TextProvider::Translate(NextDayLocalNotificationController::MessageKey),
                                            TextProvider::Translate(TwoDaysLocalNotificationController::MessageKey)};
    struct Case {
        const char* what;
        void (MinigameCommons::GameFlowController::*quit)();
    };
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    for (const Case c : {Case{"restart", &MinigameCommons::GameFlowController::ReStartApp},
                         Case{"quit", &MinigameCommons::GameFlowController::QuitGame}}) {
        SCOPED_TRACE(c.what);
        LocalNotifications::CancelAllNotifications();
        ASSERT_TRUE(LocalNotifications::Pending().empty());
        (_flow.get()->*c.quit)();
        EXPECT_TRUE(engine::Application::IsQuitRequested());
        std::vector<std::string> pending;
        for (const auto& request : LocalNotifications::Pending()) pending.push_back(request.Message);
        EXPECT_EQ(pending, comeBack);
    }
}

TEST_F(ServerContextTest, AFailedLoginQuitsWithTheMessageOfItsError)
{
    using Codes = ServerContext::ErrorCodes;
    struct Case {
        const char* name;
        Codes code;
        bool popup;
    };
    for (const Case& c : {Case{"handled", Codes::ErrorHandled, false}, Case{"no error", Codes::NoError, true},
                          Case{"sign-in cancelled", Codes::SocialConnectCancelled, true}}) {
        SCOPED_TRACE(c.name);
        // The quit request belongs to the whole application and would otherwise carry over from
        // the round before.
        engine::Application::ResetState();
        ServerContext& context = MakeContext();
        engine::Task<> quitting = context.QuitGameWithMessage(c.code);
        if (!c.popup) {
            EXPECT_TRUE(quitting.IsCompleted()) << "no box to wait for";
            // A few frames give a wrongly opened box the chance to appear before its absence is
            // checked.
            engine::Engine::RunFrames(3);
            EXPECT_FALSE(engine::UiTestDriver::IsShown(kSimpleBox));
        } else {
            ASSERT_TRUE(PumpUntil([] { return engine::UiTestDriver::IsShown(kSimpleBox); }));
            // Having no error code gives the plain quit text. Other codes are put, in localised
            // form, into the text that names the error.
            const std::string expected =
                c.code == Codes::NoError ? TextProvider::Translate(LocalizationKeys::QuitGame)
                                         : StringHelper::Format(TextProvider::Translate(LocalizationKeys::Error_QuitGame),
                                                                {WNX::Errors::ErrorCode::ToLocalizedString(c.code)});
            EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kSimpleBox) + "/Text"), expected);
            EXPECT_FALSE(engine::Application::IsQuitRequested()) << "the box is read first";
            engine::UiTestDriver driver;
            ASSERT_TRUE(driver.Click(std::string(kSimpleBox) + "/OkButton"));
            ASSERT_TRUE(PumpUntil([&] { return quitting.IsCompleted(); }));
        }
        EXPECT_TRUE(quitting.IsCompleted());
        EXPECT_TRUE(engine::Application::IsQuitRequested());
        _context.reset();
    }
}

TEST_F(ServerContextTest, ALoginTheServerRefusesDeletesTheKeysAndQuitsWithThePlainText)
{
    // Fifty refusals are far more than the retries can use up, so no later try gets through by
    // chance.
    Server().Control("POST", "fail", {{"mode", "httpStatus"}, {"code", 403}, {"match", "login"}, {"count", 50}});
    ServerContext& context = MakeContext();
    // A refused login ends as Cancelled, not Retry: the player is led to quit and is not offered
    // another start.
    EXPECT_EQ(Start(context), StartResult::Cancelled);
    EXPECT_EQ(context.Connection(), nullptr);
    EXPECT_EQ(StartUpQueries(), 0u) << "no start-up query without a login";
    ASSERT_TRUE(PumpUntil([] { return engine::UiTestDriver::IsShown(kSimpleBox); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kSimpleBox) + "/Text"), TextProvider::Translate(LocalizationKeys::QuitGame));
    EXPECT_FALSE(engine::CredentialStore::Current().Get(NetworkConnectionFactory::PrefsAccessTokenString).has_value());
    engine::UiTestDriver driver;
    ASSERT_TRUE(driver.Click(std::string(kSimpleBox) + "/OkButton"));
    ASSERT_TRUE(PumpUntil([] { return engine::Application::IsQuitRequested(); }));
}

TEST_F(ServerContextTest, ACancelledSignInQuitsWithTheLocalisedCode)
{
    // Replaces the failing sign-in of SetUp, so that the start goes on to send a socialConnect
    // request which can be interrupted.
    GameServices::ScriptSignIn({GameServices::SignInOutcome::Succeeds, {true, "g-1", "Gamer"}, "auth-code-1"});
    // Holding back the answer for 1.5 seconds leaves room to cancel while the request is still
    // open.
    Server().Control("POST", "delay", {{"ms", 1500}, {"match", "socialConnect"}});
    ServerContext& context = MakeContext();
    // Called directly because the fixture's Start would return only after the end, too late to
    // cancel.
    engine::Task<StartResult> task = context.Start(_flow->RemoteConfig(), _flow->SocialManager(), _flow->GetMessageBoxManager());
    // The second condition ends the wait early if the start finishes without ever sending the
    // request.
    ASSERT_TRUE(PumpUntil([&] { return !Requests("socialConnect").empty() || task.IsCompleted(); }));
    context.CancellationTokenSource().Cancel();
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result(), StartResult::Cancelled);
    ASSERT_TRUE(PumpUntil([] { return engine::UiTestDriver::IsShown(kSimpleBox); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kSimpleBox) + "/Text"),
              StringHelper::Format(TextProvider::Translate(LocalizationKeys::Error_QuitGame),
                                   {WNX::Errors::ErrorCode::ToLocalizedString(ServerContext::ErrorCodes::SocialConnectCancelled)}));
}

TEST_F(ServerContextTest, AStartUpQueryFailingThreeTimesShowsTheErrorAndAnswersRetryThenAReconnectSucceeds)
{
    // Three failures are exactly what the queue's tries use up, so the first start fails and the
    // next one finds a working server without another control call.
    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "currentTime"}, {"count", 3}});
    ServerContext& context = MakeContext();
    EXPECT_EQ(Start(context), StartResult::Retry);
    EXPECT_EQ(StartUpQueries(), 3u) << "the queue's three tries";
    EXPECT_TRUE(context.IsNetworkErrorHandlerAttached()) << "a start that answers Retry leaves the handler attached";
    EXPECT_TRUE(context.Connection()->IsDisposed()) << "the handler ended the connection";
    ASSERT_TRUE(PumpUntil([] { return engine::UiTestDriver::IsShown(kTwoButtonBox); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kTwoButtonBox) + "/Text"),
              TextProvider::Translate("NetworkError_HttpRequestError"));
    // The query failed before a controller was built, so no step is recorded.
    EXPECT_TRUE(context.StartSteps().empty());

    // The server is back: the next start logs in anew on a fresh connection.
    context.PrepareReconnect();
    // The connection was already disposed, so it is dropped here. Having none is what makes the
    // next start log in again, hence two logins in all.
    EXPECT_EQ(context.Connection(), nullptr);
    ASSERT_EQ(Start(context), StartResult::Success);
    EXPECT_EQ(Requests("login").size(), 2u);
    EXPECT_FALSE(context.Connection()->IsDisposed());
    EXPECT_NE(context.UserController().Value(), nullptr);
}

TEST_F(ServerContextTest, AStuckRequestCancelsTheContextShowsTheErrorAndAReconnectRenewsTheCancellation)
{
    // Has to be set before the context is made. The limit of 0.3 seconds lies well below the 3
    // second delay, so the request runs out of time while the server is still holding it.
    _settings.Factory.Connection.TaskTimeLimit = 0.3;
    ServerContext& context = MakeContext();
    ASSERT_EQ(Start(context), StartResult::Success);
    Server().Control("POST", "delay", {{"ms", 3000}, {"match", "rewards"}});
    engine::Task<std::optional<std::vector<Model::Generated::Reward>>> stuck = context.Protocol()->GetRewards();
    ASSERT_TRUE(PumpUntil([&] { return stuck.IsCompleted(); }));
    // The caller gets an empty result instead of an exception, and the cancellation shows in the
    // context's token.
    EXPECT_FALSE(stuck.Result().has_value());
    EXPECT_TRUE(context.CancellationTokenSource().IsCancellationRequested());
    ASSERT_TRUE(PumpUntil([] { return engine::UiTestDriver::IsShown(kTwoButtonBox); }));
    EXPECT_EQ(Start(context), StartResult::Cancelled) << "a cancelled context starts no more";

    // Here only the cancellation is renewed. The connection is kept, unlike after the failed
    // start-up query, so one login serves both starts.
    context.PrepareReconnect();
    EXPECT_FALSE(context.CancellationTokenSource().IsCancellationRequested());
    ASSERT_EQ(Start(context), StartResult::Success);
    EXPECT_EQ(Requests("login").size(), 1u) << "the connection itself was sound";
}

// Both offsets are compared as text: 5.5 equals "5.5" and -3.0 equals "-3", so nothing is sent.
// 5.75 against "5.8" shows that the second decimal counts, and 0 against "1" that a zero offset is
// sent like others.
TEST_F(ServerContextTest, TheTimeZoneOffsetIsSentOnlyWhenItsTwoDecimalTextDiffers)
{
    struct Case {
        double local;
        const char* stored;
        bool sent;
    };
    for (const Case& c : {Case{5.5, "5.5", false}, Case{5.75, "5.8", true}, Case{-3.0, "-3", false}, Case{0.0, "1", true}}) {
        SCOPED_TRACE(std::to_string(c.local) + " against " + c.stored);
        // Clears the server's state, so a round doesn't meet the player that an earlier one
        // changed.
        Server().Control("POST", "reset", {{"state", true}});
        _localOffset = c.local;
        ServerContext& context = MakeContext();
        ASSERT_EQ(Start(context), StartResult::Success);
        // The stored offset as the start-up answer carried it.
        Server::ServerProtocol::InitialRequest answer;
        answer.User = Model::Generated::User{};
        answer.User->Id = context.UserController().Value()->User.Id().Value();
        answer.User->TimezoneOffset = *Model::Generated::Decimal::Parse(c.stored);
        // The start may already have sent an update of its own, so only the requests after this
        // point are counted.
        const std::size_t before = Requests("updateUser").size();
        engine::Task<> updating = context.UpdateUserOffset(answer);
        ASSERT_TRUE(PumpUntil([&] { return updating.IsCompleted(); }));
        const std::vector<Json> sent = Requests("updateUser");
        ASSERT_EQ(sent.size() - before, c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_NE(sent.back()["body"].get<std::string>().find("timezoneOffset: " + ServerContext::FormatOffset(c.local)),
                      std::string::npos)
                << sent.back()["body"];
        }
        _context.reset();
    }
}

// Trailing zeros are dropped, so 5.5 doesn't become "5.50". 12.345 goes up to 12.35, 1.004 falls
// to 1, and -0.001 becomes 0 without keeping its minus sign.
TEST(ServerContextOffsetText, HasAtMostTwoDecimalsRoundedHalfAwayFromZero)
{
    struct Case {
        double hours;
        const char* text;
    };
    for (const Case& c : {Case{5.5, "5.5"}, Case{5.75, "5.75"}, Case{5.8, "5.8"}, Case{0, "0"}, Case{-9.5, "-9.5"},
                          Case{12.345, "12.35"}, Case{1.004, "1"}, Case{-0.001, "0"}, Case{14, "14"}})
        EXPECT_EQ(ServerContext::FormatOffset(c.hours), c.text) << c.hours;
}

TEST_F(ServerContextTest, APushTokenReachesEveryAuthSystemOfThisDevice)
{
    ServerContext& context = MakeContext();
    ASSERT_EQ(Start(context), StartResult::Success);
    const std::string device = NetworkConnectionFactory::GetDeviceId();
    // This comes after the start because the player's id exists only once the login has made the
    // player. Two of the three systems carry this device's id under different types, so the choice
    // must go by the id and not the type.
    Server().Control("POST", "player",
                     {{"playerId", Player()["id"]},
                      {"authSystems",
                       {{{"type", "DEVICE"}, {"externalId", device}},
                        {{"type", "OTHER"}, {"externalId", "someone-else"}},
                        {{"type", "DEVICE2"}, {"externalId", device}}}}});
    // The listener is attached only after the check for the app services, so that check is
    // finished first. A token sent earlier would reach nobody.
    engine::platform::AppAnalytics::JoinPendingChecks();
    ASSERT_TRUE(PumpUntil([] { return engine::platform::PushMessaging::ListenerCount() == 1; }))
        << "attached once the app services are there";

    engine::platform::PushMessaging::ReceiveToken("");
    engine::Engine::RunFrames(5);
    EXPECT_TRUE(Requests("authSystems").empty()) << "an empty token asks nothing";

    engine::platform::PushMessaging::ReceiveToken("push-token-1");
    ASSERT_TRUE(PumpUntil([&] { return Requests("updateAuthSystem").size() >= 2; }));
    // The wait above ends at two updates. The extra frames let a third, wrong one arrive before
    // the exact count is taken.
    engine::Engine::RunFrames(5);
    const std::vector<Json> updates = Requests("updateAuthSystem");
    ASSERT_EQ(updates.size(), 2u) << "both systems of this device, not the other one";
    for (const Json& update : updates)
        EXPECT_NE(update["body"].get<std::string>().find("push-token-1"), std::string::npos);

    // Destroyed here rather than in TearDown, so the listener count can be checked afterwards.
    _context.reset();
    EXPECT_EQ(engine::platform::PushMessaging::ListenerCount(), 0) << "the context lets go of the event";
}

TEST_F(ServerContextTest, EachNonEmptyDisplayNameRenamesThePlayer)
{
    ServerContext& context = MakeContext();
    ASSERT_EQ(Start(context), StartResult::Success);
    // Starts with an empty name, which a new subscriber receives at once, so the first thing the
    // context hears must not rename anyone.
    rx::ReactiveProperty<std::string> names{std::string()};
    context.RenameAfterDisplayNames(names.AsObservable());
    engine::Engine::RunFrames(3);
    EXPECT_TRUE(Requests("updateUser").empty() || Player()["nickname"].is_null());
    names.SetValue("Alice");
    // Waits for the first rename to reach the server before going on, so each name is seen to take
    // effect by itself.
    ASSERT_TRUE(PumpUntil([&] { return Player()["nickname"] == "Alice"; }));
    // The empty name is followed at once by another, which shows that it neither ends the
    // subscription nor blocks the name after it.
    names.SetValue("");
    names.SetValue("Bob");
    ASSERT_TRUE(PumpUntil([&] { return Player()["nickname"] == "Bob"; }));
}

TEST_F(ServerContextTest, TheSocialSdksDisplayNameRenamesThePlayer)
{
    ServerContext& context = MakeContext();
    ASSERT_EQ(Start(context), StartResult::Success);
    // Nothing subscribes by hand here, so the start itself must have connected the SDK's display
    // name to the renaming.
    engine::platform::SocialSdk::SetDisplayName("Carol");
    ASSERT_TRUE(PumpUntil([&] { return Player()["nickname"] == "Carol"; }));
}

TEST_F(ServerContextTest, ARefusedSpendGetsOneMessageNamingTheHashKind)
{
    // No context is needed for this test, as the flow controller shows the message itself.
    _flow->RewardHashNotValid(nullptr);
    engine::Engine::RunFrames(5);
    EXPECT_FALSE(engine::UiTestDriver::IsShown(kSimpleBox)) << "a failed request (no hash) gets no message here";

    // The hash is made of the kind's key alone, which is enough for the message to name
    // "trainingTicket".
    const UserController::TrainingTicketHash refused{std::string(UserController::HashKey_TrainingTicket)};
    _flow->RewardHashNotValid(&refused);
    ASSERT_TRUE(PumpUntil([] { return engine::UiTestDriver::IsShown(kSimpleBox); }));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kSimpleBox) + "/Text"),
              StringHelper::SafeFormat(TextProvider::Translate("Error_RewardHashFailed"), {"trainingTicket"}));
    EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kSimpleBox) + "/OkButton"),
              TextProvider::Translate(LocalizationKeys::Button_OK));
}

} // namespace
} // namespace Lobby::Logic
