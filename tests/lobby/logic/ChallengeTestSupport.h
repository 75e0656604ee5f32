#pragma once
// What the challenge tests share: a logged-in player with the start-up reply, its user
// controller, the score key of the server, and a server clock the test moves by hand (together
// with the frames' real time, so period timers fall due as the clock passes them).

#include "engine/core/Log.h"
#include "engine/rx/Disposable.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/UserController.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include "tests/server/protocol/ProtocolTestSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Lobby::Logic::test {

namespace Model = Lobby::Model::Generated;
using wnx::test::Json;

class ChallengeFixture : public Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        UseServerScoreKey();
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { _log.emplace_back(line); });
        auto start = _protocol->PerformInitialRequest();
        std::optional<Server::ServerProtocol::InitialRequest> reply = Await(start);
        ASSERT_TRUE(reply && reply->User && reply->CurrentTime && reply->Challenges) << "no start-up reply";
        _initial = std::move(*reply);
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        _origin = *_initial.CurrentTime;
        _time = std::make_unique<Server::ServerTimeController>(_origin, [this] { return _clockMicros; });
        _user = std::make_unique<UserController>(
            *_protocol, _configuration, *_initial.User, *_time,
            _initial.ActionTransactions.value_or(std::vector<Model::ActionTransaction>()), _analytics);
    }
    void TearDown() override
    {
        _subscriptions.Dispose();
        DisposeControllers();
        if (_user)
            _user->Dispose();
        ProtocolTest::TearDown();
        _user.reset();
        if (_analytics)
            _analytics->Dispose();
        engine::Log::SetSink({});
    }
    // The controllers of a test go before the user controller and the connection.
    virtual void DisposeControllers() {}

    // The server clock reads `now` until the test moves it (also backwards, for a test's start).
    void SetServerNow(Model::DateTime now) { _clockMicros = (now - _origin).count(); }
    // Moves the server clock and the frames' real time on together, in one frame.
    void AdvanceClock(double seconds)
    {
        _clockMicros += static_cast<std::int64_t>(seconds * 1e6);
        wnx::test::Advance(seconds);
    }
    Model::DateTime Now() const { return _time->Now(); }

    const Model::Challenge& ChallengeOfType(const std::string& type) const
    {
        for (const Model::Challenge& c : *_initial.Challenges)
            if (c.Type == type)
                return c;
        ADD_FAILURE() << "no " << type << " challenge in the seed";
        return _initial.Challenges->front();
    }
    bool Logged(std::string_view part) const
    {
        for (const std::string& line : _log)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    // The leaderboard argument of a recorded challenge query or score mutation.
    static const GraphQlSyntax::Field* LeaderboardField(const Server::test::ReceivedRequest& request)
    {
        return request.Root().Selection("leaderboard");
    }
    static std::string PeriodKeyOf(const Server::test::ReceivedRequest& request)
    {
        const GraphQlSyntax::Field* leaderboard = LeaderboardField(request);
        return leaderboard ? Server::test::ArgumentText(*leaderboard, "periodKey") : std::string("<no leaderboard>");
    }
    // The period key the server works out for a challenge at a time.
    static std::string ServerKey(const Model::Challenge& challenge, Model::DateTime at)
    {
        const std::optional<ChallengePeriod> period =
            ChallengeController::ComputePeriod(at, challenge.StartPoint, challenge.Duration, challenge.UtcOffset);
        return period ? period->Key : std::string();
    }

    Model::Configuration _configuration;
    Server::ServerProtocol::InitialRequest _initial;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    Model::DateTime _origin;
    std::int64_t _clockMicros = 0;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _user;
    std::vector<std::string> _log;
    rx::CompositeDisposable _subscriptions;
};

} // namespace Lobby::Logic::test
