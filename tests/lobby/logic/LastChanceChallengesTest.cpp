/*
 * Checks the adapter that gives the last-chance reminder its two inputs: a function for the end of
 * the daily challenge and a stream of challenge types whose period starts. It is taken from a real
 * ChallengesController, which the test builds from the start-up reply together with the
 * controllers it depends on.
 */
#include "engine/rx/Subject.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/LocalNotificationController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/TimersController.h"

#include "tests/lobby/logic/ChallengeTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace Lobby::Logic {
namespace {

// The reminder's view of a real challenges controller, as the server context would hand it over.
class LastChanceChallengesTest : public test::ChallengeFixture {
protected:
    // Disposes in the reverse of the build order, so a controller goes before those it was built
    // on. Each is checked for null, because a test that stops early may not have created them all,
    // and none is freed until all are disposed.
    void DisposeControllers() override
    {
        for (rx::IDisposable* controller :
             std::initializer_list<rx::IDisposable*>{_challenges.get(), _inbox.get(), _rewards.get(), _timers.get()})
            if (controller)
                controller->Dispose();
        _challenges.reset();
        _inbox.reset();
        _rewards.reset();
        _timers.reset();
    }

    std::unique_ptr<TimersController> _timers;
    std::unique_ptr<RewardController> _rewards;
    std::unique_ptr<InboxController> _inbox;
    std::unique_ptr<ChallengesController> _challenges;
};

TEST_F(LastChanceChallengesTest, TheDailyEndAndThePeriodStartsComeFromTheChallengesController)
{
    // The order is fixed by the constructors: rewards take the timers, the inbox takes the
    // rewards, and challenges take both rewards and inbox. Lists absent from the reply become
    // empty ones, but the challenges are dereferenced directly and must be present.
    _timers = std::make_unique<TimersController>(*_protocol, _configuration, _initial.Timers.value_or(std::vector<Model::Generated::Timer>()),
                                                 *_connection, *_time, *_analytics);
    _rewards = std::make_unique<RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                  _initial.Rewards.value_or(std::vector<Model::Generated::Reward>()), *_analytics, nullptr);
    _inbox = std::make_unique<InboxController>(*_protocol, _configuration,
                                               _initial.InboxMessages.value_or(std::vector<Model::Generated::InboxMessage>()), *_rewards);
    _challenges = std::make_unique<ChallengesController>(*_protocol, _configuration, *_initial.Challenges, *_time, *_rewards,
                                                         *_user, *_inbox);
    const ChallengeController* daily = _challenges->GetChallengeController("daily");
    ASSERT_NE(daily, nullptr);

    const auto source = LastChanceLocalNotificationController::Challenges::Of(*_challenges);
    ASSERT_TRUE(source.DailyEndTime);
    // The function is called and compared with the daily controller's current value, wrapped in an
    // optional because there may be no daily challenge.
    EXPECT_EQ(source.DailyEndTime(), std::optional(daily->EndTime().Value()));
    std::vector<std::string> starts;
    // The daily challenge is already running at this point, and subscribing must not report it as
    // a start.
    source.OnChallengePeriodStarts.Subscribe([&](const std::string& type) { starts.push_back(type); }).AddTo(_subscriptions);
    EXPECT_TRUE(starts.empty()) << "only periods that begin from now on";
}

} // namespace
} // namespace Lobby::Logic
