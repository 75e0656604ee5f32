/*
 * A base fixture for tests that need a whole set of working controllers. SetUp stacks them in
 * dependency order on what ChallengeFixture prepared, and DisposeControllers takes them down from
 * the top, after whatever a derived test has placed above them. Two further helpers read the
 * server's request log to tell whether, and when, a leaderboard was asked for.
 */
#pragma once
// The lobby controllers as the server context builds them for a logged-in player, from the
// start-up reply: user, timers, rewards, inbox and challenges, on the fixture's server clock.

#include "engine/core/Engine.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/InboxController.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/TimersController.h"

#include "tests/lobby/logic/ChallengeTestSupport.h"

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace Lobby::Logic::test {

class LobbyControllersFixture : public ChallengeFixture {
protected:
    void SetUp() override
    {
        ChallengeFixture::SetUp();
        // A base SetUp that skipped or failed may not have filled the members used below. The
        // controllers then stay null, which DisposeControllers allows for.
        if (IsSkipped() || HasFatalFailure())
            return;
        _timers = std::make_unique<TimersController>(*_protocol, _configuration,
                                                     _initial.Timers.value_or(std::vector<Model::Timer>()),
                                                     *_connection, *_time, *_analytics);
        _rewards = std::make_unique<RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                      _initial.Rewards.value_or(std::vector<Model::Reward>()),
                                                      *_analytics, nullptr);
        _inbox = std::make_unique<InboxController>(*_protocol, _configuration,
                                                   _initial.InboxMessages.value_or(std::vector<Model::InboxMessage>()),
                                                   *_rewards);
        // Comes last because it refers to both the rewards and the inbox. Unlike the lists above,
        // the challenges have no empty fallback, so the start-up reply must contain them.
        _challenges = std::make_unique<ChallengesController>(*_protocol, _configuration, *_initial.Challenges, *_time,
                                                             *_rewards, *_user, *_inbox);
    }
    void DisposeControllers() override
    {
        DisposeFeatureControllers();
        for (rx::IDisposable* controller : std::initializer_list<rx::IDisposable*>{
                 _challenges.get(), _inbox.get(), _rewards.get(), _timers.get()})
            if (controller)
                controller->Dispose();
        // All controllers are disposed but still alive here, so work that is still queued can run
        // out before the objects it may refer to are freed.
        wnx::test::PumpFor(std::chrono::milliseconds(20));
        _challenges.reset();
        _inbox.reset();
        _rewards.reset();
        _timers.reset();
    }
    // The controllers a test builds over these go first.
    virtual void DisposeFeatureControllers() {}

    // Each frame advances a sixtieth of a second, so 60 frames make one second.
    static void Frames(int count) { engine::Engine::RunFrames(count, 1.f / 60.f); }
    // The leaderboard requests the server received (the "challenge" query).
    std::size_t LeaderboardRequests() { return Received("challenge").size(); }
    // Whether a leaderboard request reached the server after the last request of `rootField`.
    bool LeaderboardAskedAfterLast(std::string_view rootField)
    {
        // Each request of rootField clears `asked`, so only what follows the last one counts. For
        // a rootField "x", the log x, challenge gives true, while x, challenge, x gives false. The
        // result is also false if rootField never occurs, or if it is "challenge" itself, since
        // the first branch then takes every match.
        bool seen = false, asked = false;
        for (const Json& entry : Server().Log("requests")) {
            // Log entries without root fields are passed over; for the others only the first field
            // is compared.
            if (!entry.contains("rootFields") || !entry["rootFields"].is_array() || entry["rootFields"].empty())
                continue;
            const Json& first = entry["rootFields"][0];
            if (first == rootField)
                seen = true, asked = false;
            else if (seen && first == "challenge")
                asked = true;
        }
        return asked;
    }

    std::unique_ptr<TimersController> _timers;
    std::unique_ptr<RewardController> _rewards;
    std::unique_ptr<InboxController> _inbox;
    std::unique_ptr<ChallengesController> _challenges;
};

} // namespace Lobby::Logic::test
