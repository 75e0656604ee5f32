/*
 * Drives TimersController through start-up timers, pushed launches, expiry, collection and
 * disposal against the test server. Tests set or push timers through the control API, let Build
 * create the controller from a start-up reply, and step frames with Hurry or Advance to reach an
 * expiry. They then compare the timers the controller publishes with the analytics names, the log
 * lines and the collect requests the server received. Whatever depends on an answer or a push is
 * awaited with PumpUntil, because it arrives only while frames are pumped.
 */
#include "lobby/logic/TimersController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include "tests/server/protocol/ProtocolTestSupport.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

using Analytics::AnalyticsAggregator;
using Analytics::Parameters;
using Model::Generated::DateTime;
using Model::Generated::TimerType;
using wnx::test::Json;
using wnx::test::PumpUntil;
using namespace std::chrono_literals;

// Keeps the names of the events that reach it.
class EventNames final : public Analytics::IAnalyticsAdapter {
public:
    // Keeps a reference, so the list has to outlive the adapter; here both belong to the fixture.
    explicit EventNames(std::vector<std::string>& names) : _names(names) {}
    void SetUserId(const std::string&) override {}
    void UpdateUserProperty(const std::string&, const std::any&) override {}
    void LogEventWithParameters(const std::string& eventName, const Parameters&) override
    {
        _names.push_back(eventName);
    }
    void LogPayment(const std::string&, double, const std::string&, const std::string&, bool) override {}
    void Dispose() override {}

private:
    std::vector<std::string>& _names;
};

// A timers controller on a live connection, its server clock running on the frames' real time
// (plus a skew a test may add), so frames of a fixed step drive both the expiry timers and the
// time left; the server's own clock is hurried through the control API to keep up.
class TimersControllerTest : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        _analytics = std::make_unique<AnalyticsAggregator>();
        _analytics->WithAdapter(std::make_shared<EventNames>(_events));
        // Each line is copied into _log, since a string_view owns no text and may not outlast the
        // call.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { _log.emplace_back(line); });
    }
    void TearDown() override
    {
        // The controller goes before the base fixture's TearDown, because it was given that
        // fixture's protocol and connection.
        if (_controller)
            _controller->Dispose();
        _controller.reset();
        ProtocolTest::TearDown();
        if (_analytics)
            _analytics->Dispose();
    }

    // The start-up reply's timers and clock, as the server context hands them over.
    void Build(std::optional<std::vector<Model::Generated::Timer>> timers = std::nullopt)
    {
        auto initial = _protocol->PerformInitialRequest();
        const auto reply = Await(initial);
        ASSERT_TRUE(reply && reply->CurrentTime && reply->Timers);
        // Turns seconds into microseconds and adds _skewMicros at each call, so changing that
        // field moves the clock at once without a frame.
        _time = std::make_unique<Server::ServerTimeController>(*reply->CurrentTime, [this] {
            return static_cast<std::int64_t>(engine::Time::RealtimeSinceStartup() * 1e6) + _skewMicros;
        });
        // A list passed by the test replaces the reply's timers even when it is empty, which gives
        // a controller with no start-up timers.
        _controller = std::make_unique<TimersController>(*_protocol, _configuration, timers.value_or(*reply->Timers),
                                                         *_connection, *_time, *_analytics);
    }

    // Moves the server's clock on first, so a collect sent on the way finds its timer run out.
    void Hurry(double seconds)
    {
        Server().Control("POST", "clock", {{"advanceSeconds", seconds}});
        // Steps at most Step at a time, so Hurry(6) runs 24 frames, and a shorter rest gets a
        // frame of its own length.
        for (double left = seconds; left > 0; left -= Step)
            wnx::test::Advance(std::min(Step, left));
    }

    // Sends the timer exactly as given, so a test can leave out the finish time or use an unknown
    // type. It does not wait for the controller to see it.
    void Push(const Json& timer)
    {
        Server().Control("POST", "push", {{"field", "launchTimer"}, {"event", {{"timer", timer}}}});
    }
    // Sets the server's timer of `key` to end `seconds` from now and pushes it; waits until the
    // controller shows that end.
    void Launch(const std::string& key, TimerType type, double seconds)
    {
        const Json answer = Server().Control("POST", "timer", {{"type", key}, {"inSeconds", seconds}});
        const auto exact = DateTime::Parse(answer["timer"]["finishAt"].get<std::string>());
        ASSERT_TRUE(exact);
        // Replies carry whole seconds.
        const auto finishAt = std::optional(DateTime::FromUnixSeconds(exact->UnixSeconds()));
        // finishAt has been cut to whole seconds, as a leftover fraction would never compare
        // equal. The wait recognises the launch by its end and not by its id, so two launches of
        // one kind in a row need different ends.
        ASSERT_TRUE(PumpUntil([&] {
            const auto timer = Current(type);
            return timer && timer->FinishAt().Value() == finishAt;
        })) << key << " pushed";
    }

    TimersController::TimerPointer Current(TimerType type)
    {
        // Any type other than Ticket reads the friend gift timer, so ask for these two kinds only.
        return type == TimerType::Ticket ? _controller->FreeTicketTimer().Value()
                                         : _controller->FriendGiftTimer().Value();
    }
    long Count(std::string_view event) const { return std::count(_events.begin(), _events.end(), event); }
    bool Logged(std::string_view part) const
    {
        return std::any_of(_log.begin(), _log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
    }
    // Gives the types as they were sent, for example TICKET, one entry for each request, so a
    // repeated collect shows up as a second entry.
    std::vector<std::string> CollectedTypes()
    {
        std::vector<std::string> types;
        for (const auto& request : Received("collectTimer"))
            types.push_back(Server::test::ArgumentText(request.Root(), "type"));
        return types;
    }
    int FreeTimerRewards()
    {
        int n = 0;
        // Kept in a variable because the loop walks a reference into it, which a temporary would
        // not keep alive.
        const Json state = PlayerState();
        for (const Json& reward : state["rewards"])
            n += reward["source"] == "free_timer";
        return n;
    }

    // Frame length in seconds. A quarter is exact in binary, so taking it repeatedly from whole
    // seconds in Hurry leaves no rounding rest.
    static constexpr double Step = 0.25;
    static constexpr const char* Finish = "free_ticket_timer_finish";
    static constexpr const char* Start = "free_ticket_timer_start";

    engine::ScopedPrefsFolder _prefs;
    Model::Generated::Configuration _configuration;
    std::vector<std::string> _events;
    std::vector<std::string> _log;
    std::unique_ptr<AnalyticsAggregator> _analytics;
    std::int64_t _skewMicros = 0;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<TimersController> _controller;
};

TEST_F(TimersControllerTest, AStartUpTimerAlreadyPastDueExpiresAtOnceAndTheServerRestartsIt)
{
    // Ends ten seconds in the past and is not pushed, so the controller meets the timer only in
    // its start-up reply.
    Server().Control("POST", "timer", {{"type", "ticket"}, {"inSeconds", -10}, {"push", false}});
    Build();
    ASSERT_EQ(_controller->Timers().Count(), 2);
    const auto startUp = Current(TimerType::Ticket);
    ASSERT_TRUE(startUp) << "published before it expires";
    EXPECT_EQ(_controller->GetFreeTicketTimeLeft(), 0us);

    // Expiry is handled on a frame and not while the controller is built, so the timer above is
    // still there until this step.
    wnx::test::Advance(Step);
    EXPECT_FALSE(Current(TimerType::Ticket)) << "no ticket timer runs now";
    EXPECT_EQ(Count(Finish), 1);
    EXPECT_TRUE(Current(TimerType::FriendGift)) << "the other kind runs on";

    ASSERT_TRUE(PumpUntil([&] { return Current(TimerType::Ticket) != nullptr; })) << "the restarted timer is pushed";
    EXPECT_NE(Current(TimerType::Ticket)->Id().Value(), startUp->Id().Value());
    // More than three hours left shows a full new run and not the overdue timer again.
    EXPECT_GT(_controller->GetFreeTicketTimeLeft(), 3h);
    EXPECT_EQ(CollectedTypes(), std::vector<std::string>{"TICKET"});
    EXPECT_EQ(FreeTimerRewards(), 1);
    EXPECT_EQ(Count(Start), 1);
    EXPECT_EQ(_controller->Timers().Count(), 2) << "pushed timers are not start-up timers";
}

TEST_F(TimersControllerTest, ASecondLaunchBeforeTheFirstExpiryCancelsIt)
{
    Build();
    Launch("ticket", TimerType::Ticket, 5);
    Launch("ticket", TimerType::Ticket, 10);
    EXPECT_EQ(Count(Start), 2);
    // Kept as a pointer so that the later checks can tell this launch from the one the server
    // starts after it.
    const TimersController::TimerPointer second = Current(TimerType::Ticket);
    ASSERT_TRUE(second);

    // Six seconds lies between the two ends: the first, at 5, is past, and the second, at 10, has
    // about 10 - 6 = 4 seconds left, which is inside the bounds below.
    Hurry(6);
    EXPECT_TRUE(Current(TimerType::Ticket)) << "the first end no longer applies";
    EXPECT_EQ(Count(Finish), 0);
    const auto left = _controller->GetFreeTicketTimeLeft();
    // Both the finish time and the start-up clock are whole seconds, and the client's clock
    // stands still while a test waits for the control API.
    EXPECT_GT(left, 2s);
    EXPECT_LT(left, 5500ms);

    // Twelve seconds in all, which is past the second end at 10.
    Hurry(6);
    // The server's restart may be pushed while the clock is hurried; the second launch is over
    // either way.
    EXPECT_NE(Current(TimerType::Ticket), second);
    EXPECT_EQ(Count(Finish), 1);
    ASSERT_TRUE(PumpUntil([&] { return Current(TimerType::Ticket) != nullptr; }));
    EXPECT_NE(Current(TimerType::Ticket), second);
    // More frames give a second collect request time to arrive, in case the replaced launch had
    // sent one as well.
    wnx::test::PumpFor(200ms);
    EXPECT_EQ(CollectedTypes(), std::vector<std::string>{"TICKET"}) << "one expiry per finish time";
    EXPECT_EQ(FreeTimerRewards(), 1);
}

TEST_F(TimersControllerTest, PushedTypesMatchNamesAndWireNamesAndAnythingElseIsSkipped)
{
    // An empty list, unlike no argument, leaves both kinds without a start-up timer.
    Build(std::vector<Model::Generated::Timer>{});
    // Asked before either kind has a timer: both are kept and hear of the later ones.
    const auto ticket = _controller->FreeTicketTimer();
    const auto friendGift = _controller->FriendGiftTimer();
    EXPECT_EQ(ticket, _controller->FreeTicketTimer());
    EXPECT_EQ(friendGift, _controller->FriendGiftTimer());
    EXPECT_FALSE(ticket.Value());

    // An end this far ahead keeps the pushed timers from expiring, which the check for no collect
    // requests at the end relies on.
    const std::string later = (DateTime::Parse("2099-01-01T00:00:00Z"))->ToString();
    const struct {
        std::string type;
        int id;
        std::optional<TimerType> kind;
    } cases[] = {
        {"FRIEND_GIFT", 11, TimerType::FriendGift}, {"ticket", 12, TimerType::Ticket},
        {"bogus", 13, std::nullopt},                {"TICKET", 14, TimerType::Ticket},
        {"friendGift", 15, TimerType::FriendGift},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that a line about an unknown type belongs to the push that
        // follows.
        _log.clear();
        const int startsBefore = static_cast<int>(Count(Start));
        Push({{"id", c.id}, {"type", c.type}, {"finishAt", later}});
        if (c.kind) {
            const auto& seen = *c.kind == TimerType::Ticket ? ticket : friendGift;
            ASSERT_TRUE(PumpUntil([&] { return seen.Value() && seen.Value()->Id().Value() == c.id; })) << c.type;
            // The start event is counted for friend gifts too, although its name speaks of a free
            // ticket.
            EXPECT_EQ(Count(Start), startsBefore + 1) << c.type;
        } else {
            ASSERT_TRUE(PumpUntil([&] { return Logged("unknown type"); })) << c.type;
            EXPECT_TRUE(Logged("\"bogus\""));
            EXPECT_EQ(Count(Start), startsBefore) << "nothing started";
        }
    }
    // An event without a timer is skipped too, and the stream still serves.
    Server().Control("POST", "push", {{"field", "launchTimer"}, {"event", {{"data", {{"timerId", 1}}}}}});
    // This push comes after the event without a timer, so waiting for its id also gives that event
    // time to be handled before the log is checked.
    Push({{"id", 16}, {"type", "Ticket"}, {"finishAt", later}});
    ASSERT_TRUE(PumpUntil([&] { return ticket.Value() && ticket.Value()->Id().Value() == 16; }));
    EXPECT_TRUE(Logged("without a timer"));
    EXPECT_EQ(_controller->Timers().Count(), 0);
    EXPECT_TRUE(Received("collectTimer").empty());
}

TEST_F(TimersControllerTest, ConsumingAllTimeEndsARunningTimerAtOnceAndOtherwiseDoesNothing)
{
    Build();
    ASSERT_TRUE(Current(TimerType::Ticket));
    // Only the time left drops at once. The timer stays published until a frame handles the
    // expiry.
    _controller->ConsumeAllTime(TimerType::Ticket);
    EXPECT_TRUE(Current(TimerType::Ticket)) << "ends on the next frame";
    EXPECT_EQ(_controller->GetFreeTicketTimeLeft(), 0us);
    wnx::test::Advance(Step);
    EXPECT_FALSE(Current(TimerType::Ticket));
    EXPECT_EQ(Count(Finish), 1);

    // No ticket timer runs at this point, so the call finds nothing to end and the finish count
    // stays at 1.
    _controller->ConsumeAllTime(TimerType::Ticket);
    wnx::test::Advance(Step);
    ASSERT_TRUE(PumpUntil([&] { return !CollectedTypes().empty(); }));
    // The first collect has arrived by now; the extra time would let a second one, or a restarted
    // timer, show itself.
    wnx::test::PumpFor(200ms);
    EXPECT_EQ(Count(Finish), 1);
    // The server's timer still ran: its refusal changes nothing here.
    EXPECT_EQ(CollectedTypes(), std::vector<std::string>{"TICKET"});
    EXPECT_FALSE(Current(TimerType::Ticket));
    EXPECT_TRUE(Current(TimerType::FriendGift));
}

TEST_F(TimersControllerTest, TimeLeftCountsOnTheServerClockAndNeverGoesBelowZero)
{
    Build();
    // A bare timer that the controller never published: the time left depends on its finish time
    // and the clock alone.
    Model::Generated::TimerReactive timer;
    EXPECT_EQ(_controller->GetTimerTimeLeft(nullptr), 0us);
    EXPECT_EQ(_controller->GetTimerTimeLeft(&timer), 0us) << "no finish time";
    timer.SetFinishAt(_time->Now() + 90s);
    EXPECT_EQ(_controller->GetTimerTimeLeft(&timer), 90s);
    // Moves the clock by the skew alone, with no frames. After 60 seconds 90 - 60 = 30 are left,
    // and at 91 the difference of -1 is reported as 0.
    _skewMicros = 60'000'000;
    EXPECT_EQ(_controller->GetTimerTimeLeft(&timer), 30s);
    _skewMicros = 91'000'000;
    EXPECT_EQ(_controller->GetTimerTimeLeft(&timer), 0us);
}

TEST_F(TimersControllerTest, ObserveTimerReplaysTheStartUpTimersItAccepts)
{
    Build();
    // A null filter gives a null observable and not one that lets everything through.
    EXPECT_TRUE(_controller->ObserveTimer(nullptr).IsNull());
    std::vector<std::string> seen;
    bool completed = false;
    rx::CompositeDisposable lifetime;
    using Record = Model::Generated::Timer;
    // The start-up timers are delivered during Subscribe, so seen can be checked without pumping.
    // Completion comes only with the controller's disposal.
    _controller->ObserveTimer([](const Record& t) { return TimersController::KindOf(t) == TimerType::FriendGift; })
        .Subscribe([&](const Record& t) { seen.push_back(t.Type.value_or("")); }, [&] { completed = true; })
        .AddTo(lifetime);
    EXPECT_EQ(seen, std::vector<std::string>{"friendGift"});
    _controller->Dispose();
    EXPECT_TRUE(completed);
}

TEST_F(TimersControllerTest, ATimerWithoutAnEndIsPublishedAndNeverExpires)
{
    Build();
    // This timer's expiry is pending when the one without an end replaces it. Hurry(4) then passes
    // the two-second end, so an expiry that had not been cancelled would be counted.
    Launch("ticket", TimerType::Ticket, 2);
    Push({{"id", 99}, {"type", "ticket"}});
    ASSERT_TRUE(PumpUntil([&] { return Current(TimerType::Ticket)->Id().Value() == 99; }));
    EXPECT_FALSE(Current(TimerType::Ticket)->FinishAt().Value());
    Hurry(4);
    EXPECT_TRUE(Current(TimerType::Ticket)) << "the replaced timer's end does not end this one";
    EXPECT_EQ(Count(Finish), 0);
    // No end gives the same zero as an expired timer, so the time left alone cannot tell the two
    // apart.
    EXPECT_EQ(_controller->GetFreeTicketTimeLeft(), 0us);
}

TEST_F(TimersControllerTest, DisposalEndsThePendingExpiriesAndThePushes)
{
    Build();
    Launch("ticket", TimerType::Ticket, 1);
    // Taken before disposal, so that the completion of the property itself can be observed.
    const auto ticket = _controller->FreeTicketTimer();
    bool completed = false;
    rx::CompositeDisposable lifetime;
    ticket.Subscribe([](const TimersController::TimerPointer&) {}, [&] { completed = true; }).AddTo(lifetime);
    _controller->Dispose();
    EXPECT_TRUE(completed);
    // Two seconds pass the end that was one second away, and the push that follows tries the other
    // way in. Neither may cause a finish event or a collect request.
    Hurry(2);
    Push({{"id", 7}, {"type", "ticket"}});
    wnx::test::PumpFor(300ms);
    EXPECT_EQ(Count(Finish), 0);
    EXPECT_TRUE(Received("collectTimer").empty());
    EXPECT_FALSE(_controller->FreeTicketTimer().Value()) << "a disposed controller keeps no timers";
}

} // namespace
} // namespace Lobby::Logic
