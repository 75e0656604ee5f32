#pragma once
// What the reward and inbox tests share: analytics events recorded with their parameters, and the
// reward controller built as the server context builds it (after the user and timers
// controllers) from a fresh start-up reply of the logged-in player.

#include "engine/prefs/ScopedPrefsFolder.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/AnalyticsAggregator.h"

#include "tests/support/RecordingAnalytics.h"
#include "tests/server/protocol/ProtocolTestSupport.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Lobby::Logic::test {

using wnx::test::RecordingAdapter;

class RewardControllerFixture : public Server::test::ProtocolTest {
protected:
    using Reward = Model::Generated::Reward;

    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        _analytics->WithAdapter(std::make_shared<RecordingAdapter>(_events));
    }
    // Controllers built on the reward controller are disposed by the subclass first.
    void TearDown() override
    {
        for (BaseController* c : std::initializer_list<BaseController*>{_rewards.get(), _timers.get(), _user.get()})
            if (c)
                c->Dispose();
        ProtocolTest::TearDown();
        _rewards.reset();
        _timers.reset();
        _user.reset();
        if (_analytics)
            _analytics->Dispose();
    }

    // The start-up reply, or none (the test has then failed); `rewards` stands in for its list.
    std::optional<Server::ServerProtocol::InitialRequest>
    BuildRewards(MinigameCommons::GameFlowController* flow = nullptr, std::optional<std::vector<Reward>> rewards = {})
    {
        auto initial = _protocol->PerformInitialRequest();
        auto reply = Await(initial);
        if (!reply || !reply->User || !reply->CurrentTime || !reply->Rewards) {
            ADD_FAILURE() << "no start-up reply";
            return std::nullopt;
        }
        _time = std::make_unique<Server::ServerTimeController>(*reply->CurrentTime);
        _user = std::make_unique<UserController>(*_protocol, _configuration, *reply->User, *_time,
                                                 std::vector<Model::Generated::ActionTransaction>{}, _analytics);
        _timers = std::make_unique<TimersController>(*_protocol, _configuration, std::vector<Model::Generated::Timer>{},
                                                     *_connection, *_time, *_analytics);
        _rewards = std::make_unique<RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                      rewards.value_or(*reply->Rewards), *_analytics, flow);
        return reply;
    }

    engine::ScopedPrefsFolder _prefs;
    Model::Generated::Configuration _configuration;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    std::vector<RecordingAdapter::Event> _events;
    std::unique_ptr<Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _user;
    std::unique_ptr<TimersController> _timers;
    std::unique_ptr<RewardController> _rewards;
};

} // namespace Lobby::Logic::test
