// The roads out of a run's end in a scene launched from the lobby, where the popups take the
// lobby's real controllers from the game flow's scene parameters and leave through the game flow:
// each answer to the continue offer acts once on the server, and the training result's road to
// the wheels opens the lobby's Spin part on the run's wheel with its replay of the same game.

#include "tests/app/LobbyRunKit.h"

#include "engine/ui/Toggle.h"

#include <string>
#include <vector>

namespace {

using wnx::test::Json;
using wnx::test::kScheduledGameId;
using wnx::test::kTray;
using wnx::test::LobbyRunTest;
using Minigames::Framework::MinigameMode;
using Minigames::Framework::MinigameStates;
using engine::UiTestDriver;

constexpr std::string_view kSpinPart = "LobbyScreen/LobbyCanvas/MainUIView/SpinPart/";

class RunEndRoadsTest : public LobbyRunTest {
protected:
    // The run's last attempt lost, as the game reports a failure, and the offer counting down.
    void LoseEveryAttempt(std::string_view offer)
    {
        ASSERT_TRUE(RunUntil([&] {
            if (State() == MinigameStates::Active) manager->AttemptFailed();
            return State() == MinigameStates::PlayerDeath;
        })) << "the attempts lost";
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::LabelText(Popup(offer, "Countdown")) == "10"; })) << "the countdown";
    }

    // The spend requests the server has received.
    std::size_t Spends()
    {
        std::size_t count = 0;
        for (const Json& entry : server->Log("requests"))
            if (entry.contains("rootFields") && entry["rootFields"].is_array() && !entry["rootFields"].empty() &&
                entry["rootFields"][0] == "reduceBalance")
                ++count;
        return count;
    }

    // Starts again from a fresh lobby, for the next case of a table.
    void Restart()
    {
        StopBot();
        GameRunTest::TearDown();
        GameRunTest::SetUp();
        flow = nullptr;
        context = nullptr;
        container = nullptr;
        manager = nullptr;
    }
};

// Each answer to the challenge offer in the real scene: a continue spends one ticket however
// often it is pressed and gives the attempts back; waiting out the countdown, or a spend the
// server answers without a valid hash, ends in the results with no attempt given back. Every
// road ends in the result popup, whose close brings the lobby back.
TEST_F(RunEndRoadsTest, EachAnswerToTheContinueOfferActsOnceAndEndsInTheResults)
{
    struct Case {
        const char* name;
        // The spend's scripted reply, when the server is not to answer with its own hash.
        const char* spendReply;
        bool press;
        bool continues;
        int ticketsAfter;
    };
    const std::vector<Case> cases = {
        {"continue pressed twice", nullptr, true, true, 0},
        {"countdown run out", nullptr, false, false, 1},
        {"spend answered without a hash", R"({"ticket": null})", true, false, 0},
        {"spend answered with an empty hash", R"({"ticket": {"hash": ""}})", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (flow) Restart();
        ASSERT_NO_FATAL_FAILURE(OpenLobby(kTray.key, 2));
        ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(kTray.key));
        ASSERT_EQ(ServerTickets(), 1);
        if (c.spendReply)
            server->Control("POST", "player", {{"playerId", playerId}, {"spendReplies", Json::array({Json::parse(c.spendReply)})}});
        ASSERT_NO_FATAL_FAILURE(LoseEveryAttempt("ChallengeContinue"));
        const std::size_t spendsBefore = Spends();

        if (c.press) {
            ASSERT_TRUE(Press(Popup("ChallengeContinue", "Continue")));
            EXPECT_FALSE(driver.Click(Popup("ChallengeContinue", "Continue"))) << "every button is off while the spend runs";
        }
        ASSERT_TRUE(RunUntil([&] { return State() != MinigameStates::PlayerDeath; }, 2000, 30)) << "the offer answered";
        if (c.continues) {
            ASSERT_TRUE(RunUntil([&] { return State() == MinigameStates::Active; })) << "the run goes on";
            EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
            ASSERT_NO_FATAL_FAILURE(QuitThroughThePause());
        } else {
            EXPECT_EQ(manager->AttemptsLeft().Value(), 0) << "no attempts given back";
        }
        const std::string close = Popup("ChallengeResult", "Close");
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(close); })) << "the results";
        EXPECT_EQ(Spends() - spendsBefore, c.press ? 1u : 0u);
        EXPECT_EQ(ServerTickets(), c.ticketsAfter);
        EXPECT_EQ(context->UserController().Value()->User.Balance.Ticket().Value(), c.ticketsAfter);
        ASSERT_TRUE(Press(close));
        ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby back";
    }
}

// The x2 road of a training run lands on the Spin part with the tab of the wheel the run's
// training ticket came from, and the part's replay button launches the same scheduled game again.
TEST_F(RunEndRoadsTest, TheTrainingResultsWheelRoadOpensTheRunsWheelAndItsReplayPlaysTheSameGame)
{
    // The server hands out the wheels in turn: an ads hash first, a premium one while an ads one
    // is still unused.
    for (const char* wheel : {"ads", "premium"}) {
        SCOPED_TRACE(wheel);
        if (flow) Restart();
        ASSERT_NO_FATAL_FAILURE(OpenLobby(kTray.key, std::nullopt, MinigameMode::Training));
        if (std::string_view(wheel) == "premium") {
            engine::Task<std::shared_ptr<Lobby::Logic::UserController::TrainingTicketHash>> spend =
                context->UserController().Value()->SpentTrainingTicket();
            ASSERT_TRUE(RunUntil([&] { return spend.IsCompleted(); }));
            ASSERT_TRUE(spend.IsCompletedSuccessfully() && spend.Result());
        }
        const int trainingTickets = ServerPlayer(playerId)["balance"]["trainingTicket"].get<int>();
        ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(kTray.key, MinigameMode::Training));
        auto* args = container->GetService<Minigames::Framework::MinigameLaunchArgs>();
        ASSERT_TRUE(args && args->TrainingTicketHash);
        EXPECT_EQ(args->TrainingTicketHash->RouletteType, wheel);

        ASSERT_NO_FATAL_FAILURE(LoseEveryAttempt("TrainingContinue"));
        ASSERT_TRUE(Press(Popup("TrainingContinue", "Close")));
        const std::string road = Popup("TrainingResult", "GoToRoulette");
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(Popup("TrainingResult", "Quick")); })) << "the results";
        ASSERT_TRUE(Press(Popup("TrainingResult", "Quick")));
        ASSERT_TRUE(Press(road));
        ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby";

        const std::string spin(kSpinPart);
        ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(spin + "ReturnToMinigameButton"); })) << "the Spin part";
        for (const char* tab : {"ads", "premium"}) {
            auto* toggle = UiTestDriver::Find(spin + "WheelTabs/Tab_" + tab);
            ASSERT_NE(toggle, nullptr);
            EXPECT_EQ(toggle->GetComponent<engine::Toggle>()->IsOn(), std::string_view(tab) == wheel) << tab;
            EXPECT_EQ(UiTestDriver::IsShown(spin + "Wheel_" + tab), std::string_view(tab) == wheel) << tab;
        }
        EXPECT_FALSE(UiTestDriver::IsShown("LobbyScreen/LobbyCanvas/MainUIView/GamePart")) << "the Game part parked";

        ASSERT_TRUE(Press(spin + "ReturnToMinigameButton"));
        ASSERT_TRUE(RunUntil([&] { return InScene(flow, kTray.key); }, 2000, 30)) << "the same game again";
        container = flow->GetLoadingManager()->LastRootContainer();
        ASSERT_NE(container, nullptr);
        args = container->GetService<Minigames::Framework::MinigameLaunchArgs>();
        ASSERT_NE(args, nullptr);
        EXPECT_EQ(args->Mode(), MinigameMode::Training);
        EXPECT_EQ(args->ScheduledGameId(), kScheduledGameId);
        EXPECT_EQ(ServerPlayer(playerId)["balance"]["trainingTicket"].get<int>(), trainingTickets - 2)
            << "a training ticket for each run";
    }
}

} // namespace
