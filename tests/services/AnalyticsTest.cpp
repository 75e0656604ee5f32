#include "services/AnalyticsAdapters.h"
#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"
#include "services/GamesLauncher.h"
#include "services/SessionTracker.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/CallRecorder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/rx/ReactiveProperty.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <thread>
#include <typeindex>

namespace {

using namespace Analytics;
using Adapters::AppAnalyticsAdapter;
using Adapters::AttributionAdapter;
using Adapters::SocialNetworkAnalyticsAdapter;
using engine::platform::CallRecorder;
using Clock = std::chrono::system_clock;

// Records what reaches it, into a log shared between adapters to show the fan-out order.
class RecordingAdapter final : public IAnalyticsAdapter {
public:
    struct Entry {
        std::string adapter, what, name;
        Parameters parameters;
    };
    // The log is held by reference and must outlive the adapter; the name is what tells the
    // adapters apart in it.
    RecordingAdapter(std::string name, std::vector<Entry>& log) : _name(std::move(name)), _log(log) {}
    void SetUserId(const std::string& userId) override { _log.push_back({_name, "user", userId, {}}); }
    // Only the property's name is kept; its value is dropped, so no test can check it through this
    // adapter.
    void UpdateUserProperty(const std::string& p, const std::any&) override { _log.push_back({_name, "property", p, {}}); }
    void LogEventWithParameters(const std::string& eventName, const Parameters& parameters) override
    {
        _log.push_back({_name, "event", eventName, parameters});
    }
    void LogPayment(const std::string& product, double, const std::string&, const std::string&, bool devBuild) override
    {
        // Price, currency and transaction id are not recorded. The flag is written as "True" or
        // "False", the text form booleans have in events.
        _log.push_back({_name, "payment", product, {{"devBuild", devBuild ? "True" : "False"}}});
    }
    void Dispose() override { _log.push_back({_name, "dispose", "", {}}); }

private:
    std::string _name;
    std::vector<Entry>& _log;
};

// Keeps the order of the parameters, which the tests compare as well as the names.
std::vector<std::string> Names(const Parameters& p)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : p) names.push_back(name);
    return names;
}

// Returns a marker for a missing parameter, so that absence can't be mistaken for an empty value.
std::string Value(const Parameters& p, std::string_view name)
{
    for (const auto& [n, v] : p)
        if (n == name) return v;
    return "<absent>";
}

// The moment behind the timestamp "12/18/2026 07:57:28". Months count from 0, so 11 is December,
// and timegm reads the fields as UTC, which keeps the result independent of the machine's time
// zone.
Clock::time_point FixedTime()
{
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 18;
    t.tm_hour = 7;
    t.tm_min = 57;
    t.tm_sec = 28;
    return Clock::from_time_t(timegm(&t));
}

// Gives the tests a preferences folder of their own, so stored values such as the start counter
// begin afresh, and one log for the recording adapters.
class AnalyticsTest : public wnx::test::EngineTest {
protected:
    std::shared_ptr<AnalyticsAggregator> MakeAggregator()
    {
        auto aggregator = std::make_shared<AnalyticsAggregator>();
        // Without the fixed clock the timestamp parameter would change from run to run.
        aggregator->SetClock(FixedTime);
        return aggregator;
    }
    engine::ScopedPrefsFolder prefs;
    std::vector<RecordingAdapter::Entry> log;
};

TEST_F(AnalyticsTest, CommonParametersComeFirstInTheirOrderThenTheCallersOwn)
{
    auto aggregator = MakeAggregator();
    aggregator->WithAdapter(std::make_shared<RecordingAdapter>("a", log));
    // The fraction is cut off in the text, so 12.4 s reads "00:00:12".
    Frames(62, 0.2f); // 12.4 s of game time

    aggregator->GetEvent("app_start").AddParam("os", "Linux").Send();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, "app_start");
    // Only three common parameters so far: the user id and the two session ids join once they are
    // set.
    EXPECT_EQ(Names(log[0].parameters), (std::vector<std::string>{"in_game_time", "session_count", "timestamp", "os"}));
    EXPECT_EQ(Value(log[0].parameters, "in_game_time"), "00:00:12");
    EXPECT_EQ(Value(log[0].parameters, "session_count"), "1");
    EXPECT_EQ(Value(log[0].parameters, "timestamp"), "12/18/2026 07:57:28");

    aggregator->SetUserId("1001");
    aggregator->ChangeSessionMinigameID(true);
    // Emptied so that index 0 is the next event again.
    log.clear();
    aggregator->GetEvent("minigame_start").AddParam(AnalyticsConsts::MINIGAME_NAME, "TrayGame").Send();
    EXPECT_EQ(Names(log[0].parameters),
              (std::vector<std::string>{"in_game_time", "session_count", "timestamp", "user_id", "whole_session_id",
                                        "session_play_minigame_id", "minigamename"}));
    EXPECT_EQ(Value(log[0].parameters, "user_id"), "1001");
    EXPECT_EQ(Value(log[0].parameters, "whole_session_id"), aggregator->SessionId());

    // Scaled time: at time scale 0 the game clock stands still.
    engine::Time::SetTimeScale(0.f);
    // At normal scale these frames would add 10 s and the text would read "00:00:22".
    Frames(50, 0.2f);
    log.clear();
    aggregator->GetEvent("x").Send();
    EXPECT_EQ(Value(log[0].parameters, "in_game_time"), "00:00:12");
}

TEST_F(AnalyticsTest, RunIdsAreFreshGuidsAndTheMinigameIdOnlyWhilePlaying)
{
    auto aggregator = MakeAggregator();
    aggregator->WithAdapter(std::make_shared<RecordingAdapter>("a", log));
    // Switching the minigame id off before it was ever on must be harmless.
    aggregator->ChangeSessionMinigameID(false);
    aggregator->GetEvent("x").Send();
    EXPECT_EQ(Value(log.back().parameters, "session_play_minigame_id"), "<absent>");
    EXPECT_EQ(Value(log.back().parameters, "whole_session_id"), "<absent>");

    aggregator->SetUserId("7");
    const std::string first = aggregator->SessionId();
    // The same user again, yet the session id changes: it is drawn per call, not derived from the
    // user.
    aggregator->SetUserId("7");
    const std::string second = aggregator->SessionId();
    EXPECT_NE(first, second);
    // 8-4-4-4-12 lower-case hexadecimal digits, version 4.
    ASSERT_EQ(first.size(), 36u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(first[i], '-') << first;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(first[i])) && !std::isupper(first[i])) << first;
    }
    // Index 14 opens the third group, after 8 + 1 + 4 + 1 characters; a GUID keeps its version
    // digit there.
    EXPECT_EQ(first[14], '4');

    aggregator->ChangeSessionMinigameID(true);
    const std::string run = aggregator->SessionGameId();
    aggregator->GetEvent("a").Send();
    aggregator->GetEvent("b").Send();
    // The two newest entries are events a and b. Both carry the same id, so it is drawn when the
    // minigame starts and not per event.
    EXPECT_EQ(Value(log[log.size() - 2].parameters, "session_play_minigame_id"), run);
    EXPECT_EQ(Value(log.back().parameters, "session_play_minigame_id"), run);
    aggregator->ChangeSessionMinigameID(false);
    aggregator->GetEvent("c").Send();
    EXPECT_EQ(Value(log.back().parameters, "session_play_minigame_id"), "<absent>");
}

// Constructing an aggregator is what counts as a start, so a second instance in one process would
// raise the counter too.
TEST_F(AnalyticsTest, TheStartCounterGoesUpOncePerStart)
{
    for (int start = 1; start <= 10; ++start) {
        AnalyticsAggregator aggregator;
        EXPECT_EQ(aggregator.SessionCount(), start);
    }
    // The eleventh start follows a reopening of the preferences, so the number has to come from
    // what was stored.
    prefs.Reopen();
    EXPECT_EQ(AnalyticsAggregator().SessionCount(), 11);
}

TEST_F(AnalyticsTest, ParameterValuesTravelInTheirTextForms)
{
    auto aggregator = MakeAggregator();
    aggregator->WithAdapter(std::make_shared<RecordingAdapter>("a", log));
    const char* nullText = nullptr;
    using namespace std::chrono_literals;
    // Covers one value for each kind of argument, with the null forms side by side: a null char
    // pointer, nullptr and an empty optional must all end up as the text "null" rather than being
    // left out.
    aggregator->GetEvent("forms")
        .AddParam("yes", true)
        .AddParam("no", false)
        .AddParam("int", -42)
        .AddParam("long", 1234567890123LL)
        .AddParam("double", 1.5)
        .AddParam("float", 0.1f)
        .AddParam("whole", 3.0)
        .AddParam("span", 26h + 3min + 4s)
        .AddParam("fraction", 1500ms)
        .AddParam("text", std::string("hello"))
        .AddParam("nullText", nullText)
        .AddParam("null", nullptr)
        .AddParam("absent", std::optional<int>())
        .AddParam("present", std::optional<int>(5))
        .AddParam("yes", "replaced")
        .Send();
    const Parameters& p = log[0].parameters;
    // The span of 26 h 3 min 4 s carries into days, giving 1.02:03:04. Fractions of a second take
    // seven digits, so 1500 ms ends in .5000000. The float must print as 0.1, without the extra
    // digits that widening it to a double would bring out.
    const std::pair<const char*, const char*> expected[] = {
        {"yes", "replaced"}, {"no", "False"},    {"int", "-42"},          {"long", "1234567890123"},
        {"double", "1.5"},   {"float", "0.1"},   {"whole", "3"},          {"span", "1.02:03:04"},
        {"fraction", "00:00:01.5000000"},        {"text", "hello"},       {"nullText", "null"},
        {"null", "null"},    {"absent", "null"}, {"present", "5"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(Value(p, name), value) << name;
    // A replaced value keeps its place.
    EXPECT_EQ(Names(p)[3], "yes");
}

TEST_F(AnalyticsTest, SendFansOutInAdapterOrderAndEmptiesTheEvent)
{
    auto aggregator = MakeAggregator();
    aggregator->WithAdapter(std::make_shared<RecordingAdapter>("first", log))
        .WithAdapter(std::make_shared<RecordingAdapter>("second", log));
    auto event = aggregator->GetEvent("e");
    event.AddParam("k", 1);
    event.Send();
    EXPECT_TRUE(event.GetParameters().empty());
    // The first send emptied the event, common parameters included. The second still reaches both
    // adapters, but with nothing in it, so an event object is good for one useful send.
    event.Send();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].adapter, "first");
    EXPECT_EQ(log[1].adapter, "second");
    // Three common parameters plus k.
    EXPECT_EQ(log[1].parameters.size(), 4u);
    EXPECT_TRUE(log[2].parameters.empty());

    log.clear();
    aggregator->SetUserId("9");
    aggregator->LogPayment("pack", 4.99, "EUR", "t1");
    aggregator->UpdateUserProperty("p", 1);
    aggregator->Dispose();
    std::vector<std::string> what;
    for (const auto& e : log) what.push_back(e.adapter + ":" + e.what);
    // A call reaches both adapters before the next call begins, so the entries alternate instead
    // of coming grouped by adapter.
    EXPECT_EQ(what, (std::vector<std::string>{"first:user", "second:user", "first:payment", "second:payment",
                                              "first:property", "second:property", "first:dispose",
                                              "second:dispose"}));
    // Entry 2 is the first adapter's payment. LogPayment was called without the dev-build flag,
    // which then counts as false.
    EXPECT_EQ(Value(log[2].parameters, "devBuild"), "False");
    EXPECT_EQ(aggregator->GetTypes().front().type, std::type_index(typeid(AnalyticsAggregator)));
}

// The three real adapters, fed the way the game feeds them.
class AdapterQueueTest : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        aggregator = MakeAggregator();
        // The adapter gets a stream rather than an instance, because the service may arrive after
        // the first events.
        app = std::make_shared<AppAnalyticsAdapter>(appServices.AsObservable());
        attribution = std::make_shared<AttributionAdapter>();
        aggregator->WithAdapter(app).WithAdapter(std::make_shared<SocialNetworkAnalyticsAdapter>()).WithAdapter(attribution);
    }
    // Turns the recorded calls of one service into short texts such as "LogEvent app_start"; calls
    // recorded without a name give the call alone.
    static std::vector<std::string> Calls(std::string_view service)
    {
        std::vector<std::string> calls;
        for (const auto& r : CallRecorder::ReadAll(service))
            calls.push_back(r["call"].get<std::string>() + (r.contains("name") ? " " + r["name"].get<std::string>() : ""));
        return calls;
    }

    // Declared before the adapters and so destroyed after the fixture's references to them, which
    // matters because the app adapter listens to this property.
    rx::ReactiveProperty<std::shared_ptr<engine::platform::AppAnalytics>> appServices;
    std::shared_ptr<AnalyticsAggregator> aggregator;
    std::shared_ptr<AppAnalyticsAdapter> app;
    std::shared_ptr<AttributionAdapter> attribution;
};

// Follows one early event through both queues. They empty at different moments: attribution when
// the user id is set, app analytics only when another event follows.
TEST_F(AdapterQueueTest, EarlyEventsReachEachServiceOnceItIsReadyWithTheirOriginalParameters)
{
    aggregator->GetEvent("app_start").AddParam("os", "Linux").Send();
    EXPECT_EQ(app->QueuedCount(), 1u);
    EXPECT_EQ(attribution->QueuedCount(), 1u);
    EXPECT_TRUE(Calls("attribution").empty());

    // The attribution service gets the early event as soon as the user id is known.
    aggregator->SetUserId("1001");
    // The event comes after the four set-up calls, so the service is fully started before it
    // receives anything.
    EXPECT_EQ(Calls("attribution"), (std::vector<std::string>{"SetDevKey", "SetCustomerUserId", "SetAppId", "InitSdk",
                                                             "SendEvent app_start"}));
    const auto sent = CallRecorder::ReadAll("attribution").back()["parameters"];
    // No user_id here although it is known by now: the parameters were fixed when the event was
    // sent, not when the queue was emptied.
    EXPECT_EQ(sent.dump(), R"({"in_game_time":"00:00:00","session_count":"1","timestamp":"12/18/2026 07:57:28","os":"Linux"})");

    // The app-analytics instance arrives on a worker thread; the adapter takes it over on the
    // main thread, at the next frame.
    std::thread worker([this] { appServices.SetValue(std::make_shared<engine::platform::AppAnalytics>()); });
    // The join proves the value is already set, so the null below comes from waiting for the frame
    // and not from a slow thread.
    worker.join();
    EXPECT_EQ(app->AppServices(), nullptr);
    Frames(1);
    ASSERT_NE(app->AppServices(), nullptr);
    // The user id was set before the instance existed, so the adapter has to remember it and pass
    // it on at the takeover.
    EXPECT_EQ(app->AppServices()->UserId(), "1001");
    // Still held back: queued events go out with the next event.
    EXPECT_EQ(Calls("app_analytics"), std::vector<std::string>{"SetUserId"});
    EXPECT_EQ(app->QueuedCount(), 1u);

    aggregator->GetEvent("loading_start").Send();
    // The queued event goes out ahead of the one that released it, which keeps the original order.
    EXPECT_EQ(Calls("app_analytics"),
              (std::vector<std::string>{"SetUserId", "LogEvent app_start", "LogEvent loading_start"}));
    const auto records = CallRecorder::ReadAll("app_analytics");
    // Record 0 is SetUserId, so 1 is the early event. It must match what attribution received,
    // parameter for parameter.
    EXPECT_EQ(records[1]["parameters"].dump(), sent.dump());
    EXPECT_TRUE(records[2]["parameters"].contains("user_id"));
    EXPECT_EQ(app->QueuedCount(), 0u);
    // The social network adapter was given the same events and recorded no call for them.
    EXPECT_TRUE(CallRecorder::ReadAll("social_network_analytics").empty());
}

TEST_F(AdapterQueueTest, TheAppServiceNeedsBothItsInstanceAndTheUserId)
{
    appServices.SetValue(std::make_shared<engine::platform::AppAnalytics>());
    aggregator->GetEvent("a").Send();
    aggregator->LogPayment("pack", 4.99, "EUR", "t1");
    // Payments wait in the same queue as events while the service is not ready.
    EXPECT_EQ(app->QueuedCount(), 2u);
    aggregator->SetUserId("5");
    // A payment is logged at once when ready, without sending the queue first.
    aggregator->LogPayment("coins", 0.5, "USD", "t2");
    EXPECT_EQ(Calls("app_analytics"), (std::vector<std::string>{"SetUserId", "LogEvent purchase"}));
    aggregator->GetEvent("b").Send();
    // The payment for coins overtakes the earlier event and payment, which stay queued until event
    // b releases them in their own order.
    EXPECT_EQ(Calls("app_analytics"), (std::vector<std::string>{"SetUserId", "LogEvent purchase", "LogEvent a",
                                                               "LogEvent purchase", "LogEvent b"}));
    const auto records = CallRecorder::ReadAll("app_analytics");
    EXPECT_EQ(records[1]["parameters"].dump(),
              R"({"price":"0.5","product":"coins","currency":"USD","transactionId":"t2","devBuild":"False"})");
    EXPECT_EQ(records[3]["parameters"]["price"], "4.99");

    const auto attributionRecords = CallRecorder::ReadAll("attribution");
    std::vector<std::string> names;
    for (const auto& r : attributionRecords)
        if (r["call"] == "SendEvent") names.push_back(r["name"]);
    // Attribution empties its queue as soon as the user id is set, so here the pack payment comes
    // before the coins one.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "af_purchase", "af_purchase", "b"}));
    // Index 5 follows four set-up calls and event a. The same payment uses other parameter names
    // for this service than for app analytics.
    EXPECT_EQ(attributionRecords[5]["parameters"].dump(),
              R"({"af_price":"4.99","af_content_id":"pack","af_currency":"EUR","transactionId":"t1","devBuild":"False"})");
}

TEST_F(AdapterQueueTest, AnInstanceHandedOverAfterTheAdapterIsGoneIsDropped)
{
    std::thread worker([this] { appServices.SetValue(std::make_shared<engine::platform::AppAnalytics>()); });
    worker.join();
    // The aggregator was given the adapter as well, so both references are released before the
    // frame that would deliver the instance.
    aggregator.reset();
    app.reset();
    Frames(1);
    // Getting here is the check: the pending handover must not touch the destroyed adapter.
    SUCCEED();
}

class SessionTrackerTest : public AnalyticsTest {};

TEST_F(SessionTrackerTest, TheEndEventCarriesTheTimeInAndOutOfFocusFromTheSessionsStartToItsEnd)
{
    struct FocusChange {
        float at; // seconds since the application started
        bool hasFocus;
    };
    struct Case {
        const char* name;
        float createdAt, endsAt;
        std::vector<FocusChange> changes;
        const char *playTime, *outOfFocusTime;
    };
    const Case cases[] = {
        {"no focus change at all", 0.f, 5.f, {}, "5", "0"},
        {"the focus gain at start-up is no time away", 0.f, 5.f, {{1.f, true}}, "5", "0"},
        {"away and back", 0.f, 5.f, {{1.f, false}, {3.f, true}}, "3", "2"},
        {"still away at the end", 0.f, 9.f, {{1.f, false}, {3.f, true}, {4.f, false}}, "2", "7"},
        {"a repeated loss keeps the first one's start", 0.f, 6.f, {{1.f, false}, {2.f, false}, {4.f, true}}, "3", "3"},
        {"created late, the session starts then", 2.f, 7.f, {{3.f, false}, {4.f, true}}, "4", "1"},
    };
    // The lobby's ticker has shown three messages in this run.
    for (int shown = 0; shown < 3; ++shown) SessionTracker::CountOnlineNotification();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto aggregator = MakeAggregator();
        aggregator->WithAdapter(std::make_shared<RecordingAdapter>("a", log));
        // Times are counted from the case's own start.
        float now = 0.f;
        auto runTo = [&](float t) {
            Frames(int((t - now) / 0.25f + 0.5f), 0.25f);
            now = t;
        };
        runTo(c.createdAt);
        auto* tracker = SessionTracker::Create(aggregator);
        EXPECT_EQ(tracker->GetGameObject()->Name(), "SessionTracker");
        for (const FocusChange& change : c.changes) {
            runTo(change.at);
            tracker->OnApplicationFocus(change.hasFocus);
        }
        runTo(c.endsAt);
        EXPECT_EQ(std::to_string(int(tracker->GetPlayTime() + 0.5f)), c.playTime);

        engine::Object::DestroyImmediate(tracker->GetGameObject());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].name, "session_end");
        EXPECT_EQ(Value(log[0].parameters, "session_play_time"), c.playTime);
        EXPECT_EQ(Value(log[0].parameters, "session_out_of_focus_time"), c.outOfFocusTime);
        EXPECT_EQ(Value(log[0].parameters, "online_notification_count"), "3");
    }
}

TEST_F(SessionTrackerTest, TheApplicationsFocusChangesReachTheTracker)
{
    auto aggregator = MakeAggregator();
    aggregator->WithAdapter(std::make_shared<RecordingAdapter>("a", log));
    auto* tracker = SessionTracker::Create(aggregator);
    Frames(4, 0.25f);
    engine::Application::SetFocus(false); // at 1 s
    Frames(8, 0.25f);
    engine::Application::SetFocus(true); // at 3 s
    Frames(4, 0.25f);
    // One second before the loss of focus and one after its return make 2 s of play, with 2 s away
    // in between.
    EXPECT_FLOAT_EQ(tracker->GetPlayTime(), 2.f);
    EXPECT_FLOAT_EQ(tracker->PausedTime(), 2.f);
}

TEST_F(SessionTrackerTest, WithoutAnAggregatorNothingIsSent)
{
    // Adding the component directly bypasses Create, so the tracker has no aggregator when it is
    // destroyed and must cope with that.
    auto* tracker = engine::GameObject::Create("SessionTracker")->AddComponent<SessionTracker>();
    engine::Object::DestroyImmediate(tracker->GetGameObject());
    EXPECT_TRUE(log.empty());
}

// The launcher's services, as a scene's container hands them out.
struct FakeContainer final : MinigameCommons::IDependencyContainer {
    // The pointer travels as void*, so it has to be cast back to the very type asked for. The
    // members are already typed as those interfaces, which keeps the address right. An unknown
    // type gives null.
    void* GetService(std::type_index t) override
    {
        if (t == typeid(IServerClock)) return clock;
        if (t == typeid(IAccountCreationTime)) return account;
        if (t == typeid(AnalyticsAggregator)) return analytics;
        return nullptr;
    }
    void Appropriate(engine::GameObject*) override {}
    // Not owned: the objects belong to the test and must live as long as the launcher may use
    // them.
    IServerClock* clock = nullptr;
    IAccountCreationTime* account = nullptr;
    AnalyticsAggregator* analytics = nullptr;
};
// Returns the same moment from which the test counts back the account's age, so the limit can be
// hit exactly.
struct FixedClock final : IServerClock {
    Clock::time_point Now() const override { return FixedTime(); }
};
struct Account final : IAccountCreationTime {
    // Stays empty when the creation time is not known.
    std::optional<Clock::time_point> insertedAt;
    std::optional<Clock::time_point> InsertedAt() const override { return insertedAt; }
};

// An account counts as new when it is less than two minutes old: 119 s gives "True", exactly 120 s
// gives "False". An unknown creation time counts as not new, but the event is still sent.
TEST_F(AnalyticsTest, TheInstallEventIsSentOncePerInstallationWithTheAccountsAge)
{
    using namespace std::chrono_literals;
    struct Case {
        std::optional<Clock::duration> age;
        const char* isNew;
    };
    const Case cases[] = {{90s, "True"}, {24h, "False"}, {std::nullopt, "False"}, {119s, "True"}, {120s, "False"}};
    for (const Case& c : cases) {
        // The cases share one preferences folder, so without this the flag left by the first case
        // would silence the others.
        engine::PlayerPrefs::DeleteKey("first_launch");
        log.clear();
        auto aggregator = MakeAggregator();
        aggregator->WithAdapter(std::make_shared<RecordingAdapter>("a", log));
        FixedClock clock;
        Account account;
        if (c.age) account.insertedAt = FixedTime() - *c.age;
        FakeContainer container;
        container.clock = &clock;
        container.account = &account;
        container.analytics = aggregator.get();
        auto* launcher = engine::GameObject::Create("launcher")->AddComponent<GamesLauncher>();
        rx::CompositeDisposable lifetime;
        launcher->DependencyInitialize(&container, &lifetime);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].name, "install_day");
        EXPECT_EQ(Value(log[0].parameters, "is_new_user"), c.isNew);
        // This stored flag is what marks the installation as reported, and it makes the second
        // initialisation below send nothing.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("first_launch"), 1);

        // The next start of the same installation.
        launcher->DependencyInitialize(&container, &lifetime);
        EXPECT_EQ(log.size(), 1u);
    }
}

TEST(AnalyticsConstsTest, NamesAreLowerSnakeCaseExceptTheFewTheServicesSpellOtherwise)
{
    EXPECT_EQ(AnalyticsConsts::USER_ID, "user_id");
    // The same text that null parameter values travel as.
    EXPECT_EQ(AnalyticsConsts::NULL_, "null");
    // The space at the end is part of the expected name; trimming it would change the event's
    // name.
    EXPECT_EQ(AnalyticsConsts::REWARD_RECEIVED, "reward_received ");
    EXPECT_EQ(AnalyticsConsts::APP_VERSION, "app_version");
    EXPECT_EQ(AnalyticsConsts::TOTAL_SCORE_TRAY_GAME, "TrayGame_total_score");
    EXPECT_EQ(SocialNetworkAnalyticsConsts::CURRENCY, "Currency");
}

} // namespace
