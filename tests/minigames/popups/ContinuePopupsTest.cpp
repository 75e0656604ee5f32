// The continue offer at a death: pressed through the UI, the spend goes to the local test server,
// and only its valid hash lets the run go on.

#include "tests/minigames/popups/RunPopupsKit.h"

#include <gtest/gtest.h>

namespace Minigames::Popups::test {
namespace {

constexpr std::string_view kChallenge = "SceneRoot/Canvas/ChallengeContinue/Content/Window/";
constexpr std::string_view kTraining = "SceneRoot/Canvas/TrainingContinue/Content/Window/";

std::string At(std::string_view popup, std::string_view child) { return std::string(popup) + std::string(child); }

// The tests follow one order: BuildScene with the mode, the tickets and the training tickets, then
// PlayToDeath to raise the offer, UntilCountdown to let it settle, a press, and a wait for the
// state the run ends up in. Server settings for a player come after BuildScene and before the
// press that needs them.
class ContinuePopupsTest : public RunPopupsTest {
public:
    // The continue events in the order sent, with their "continue_result" where they carry one.
    std::vector<std::string> ContinueEvents() const
    {
        std::vector<std::string> out;
        for (const auto& [name, parameters] : _events) {
            if (!name.starts_with("minigame_continue_")) continue;
            const auto result = parameters.find("continue_result");
            out.push_back(result == parameters.end() ? name : name + " " + result->second);
        }
        return out;
    }
    // The popup's score count ends and its countdown starts.
    void UntilCountdown(std::string_view popup)
    {
        // "10" is the countdown's first value, so later checks can count seconds from here. A
        // failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(wnx::test::RunUntil([&] { return Label(At(popup, "Countdown")) == "10"; }, 600, "the countdown"));
    }
};

TEST_F(ContinuePopupsTest, ContinueCountsTheScoreDownTheSecondsSpendsOnceAndContinues)
{
    challenges.daily = Framework::ChallengeUserRecord{100, std::nullopt};
    BuildScene(MinigameMode::Challenge, 2, 0);
    PlayToDeath(120);
    EXPECT_TRUE(challengeContinue->IsVisible());
    EXPECT_FALSE(trainingContinue->IsVisible()) << "a popup of the other mode stays hidden";
    EXPECT_EQ(Label(At(kChallenge, "Score")), "0");

    UntilCountdown(kChallenge);
    EXPECT_EQ(Label(At(kChallenge, "Score")), "120");
    EXPECT_EQ(Label(At(kChallenge, "Best")), "120") << "the best follows a beaten score";
    Seconds(2.0);
    EXPECT_EQ(Label(At(kChallenge, "Countdown")), "08") << "real time, while the run is frozen";

    // Two quick presses: one spend.
    ASSERT_TRUE(Press(At(kChallenge, "Continue")));
    EXPECT_FALSE(ui.Click(At(kChallenge, "Continue"))) << "every button is off while the spend runs";
    challengeContinue->OnContinueButtonClick();
    ASSERT_TRUE(Until([&] { return State() == MinigameStates::Countdown; }));
    EXPECT_NE(challengeContinue->State().Value(), PopupState::Appeared);
    EXPECT_EQ(Received("reduceBalance").size(), 1u);
    EXPECT_EQ(ServerTickets(), 1);
    EXPECT_EQ(_user->User.Balance.Ticket().Value(), 1);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 3);
    EXPECT_EQ(ContinueEvents(), (std::vector<std::string>{"minigame_continue_appear", "minigame_continue_success",
                                                          "minigame_continue_forced_closed",
                                                          "minigame_continue_clicked True"}));
    const std::vector<std::string> own{"minigamename", "token", "token_count", "minigame_score", "continue_result",
                                       "continue_appeared_count"};
    EXPECT_EQ(ParameterOrder("minigame_continue_clicked", own), own) << "the result before the count of showings";

    // A second death in the same run: the offer answers again.
    PlayToDeath(30);
    ASSERT_TRUE(Until([&] { return challengeContinue->IsVisible(); }));
    UntilCountdown(kChallenge);
    ASSERT_TRUE(Press(At(kChallenge, "Continue")));
    ASSERT_TRUE(Until([&] { return State() == MinigameStates::Countdown; })) << "the second continue goes on too";
    EXPECT_EQ(Received("reduceBalance").size(), 2u);
    EXPECT_EQ(ServerTickets(), 0);
}

// Each way of not continuing ends the run in its results, and spends nothing.
TEST_F(ContinuePopupsTest, DeclineTimeOutAndTheTrainingRunWithoutTicketsGoToResults)
{
    struct Case {
        const char* name;
        MinigameMode mode;
        int trainingTickets;
        std::function<void(ContinuePopupsTest&)> act;
    };
    const std::vector<Case> cases = {
        {"decline", MinigameMode::Challenge, 0,
         [](ContinuePopupsTest& t) { ASSERT_TRUE(t.Press(At(kChallenge, "Close"))); }},
        {"time-out", MinigameMode::Challenge, 0,
         [](ContinuePopupsTest& t) {
             std::vector<std::string> shown{t.Label(At(kChallenge, "Countdown"))};
             for (int frame = 0; frame < 60 * 12 && t.State() == MinigameStates::PlayerDeath; ++frame) {
                 t.Step();
                 if (const std::string now = t.Label(At(kChallenge, "Countdown")); now != shown.back())
                     shown.push_back(now);
             }
             EXPECT_EQ(shown, (std::vector<std::string>{"10", "09", "08", "07", "06", "05", "04", "03", "02", "01", "00"}));
         }},
        {"training without a ticket", MinigameMode::Training, 0,
         [](ContinuePopupsTest& t) {
             EXPECT_FALSE(t.trainingContinue->trainingData.showNotEnoughTicketsText->GetGameObject()->ActiveSelf());
             ASSERT_TRUE(t.Press(At(kTraining, "Continue")));
             EXPECT_TRUE(t.trainingContinue->trainingData.showNotEnoughTicketsText->GetGameObject()->ActiveSelf());
             EXPECT_FALSE(t.trainingContinue->IsTimerPaused()) << "the countdown keeps running";
             t.Seconds(3.0);
             EXPECT_EQ(t.Label(At(kTraining, "Countdown")), "07");
             t.Seconds(9.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (container) {
            TearDown();
            _events.clear();
            roads = RecordingRoads{};
            SetUp();
        }
        BuildScene(c.mode, 1, c.trainingTickets);
        PlayToDeath(30);
        UntilCountdown(c.mode == MinigameMode::Challenge ? kChallenge : kTraining);
        c.act(*this);
        ASSERT_TRUE(Until([&] { return State() == MinigameStates::Results; }));
        EXPECT_EQ(Received("reduceBalance").size(), 0u);
        EXPECT_EQ(ServerTickets(), 1);
    }
}

TEST_F(ContinuePopupsTest, AReplyWithoutAValidHashDoesNotContinue)
{
    for (const char* reply : {R"({"ticket": null})", R"({"ticket": {"hash": ""}})"}) {
        SCOPED_TRACE(reply);
        if (container) {
            TearDown();
            _events.clear();
            SetUp();
        }
        BuildScene(MinigameMode::Challenge, 2, 0);
        // Scripts the answer to this player's spend. It has to be in place before Continue is
        // pressed, since that press sends the request.
        Server().Control("POST", "player", {{"playerId", _playerId}, {"spendReplies", wnx::test::Json::array({wnx::test::Json::parse(reply)})}});
        PlayToDeath(10);
        UntilCountdown(kChallenge);
        ASSERT_TRUE(Press(At(kChallenge, "Continue")));
        ASSERT_TRUE(Until([&] { return State() == MinigameStates::Results; }));
        EXPECT_EQ(manager->AttemptsLeft().Value(), 0) << "no attempts given back";
        // The spend was answered, yet it counts as failed: the click is reported as False and the
        // run goes to its results.
        EXPECT_EQ(ContinueEvents(), (std::vector<std::string>{"minigame_continue_appear", "minigame_continue_failed",
                                                              "minigame_continue_forced_closed",
                                                              "minigame_continue_clicked False"}));
    }
}

TEST_F(ContinuePopupsTest, WithoutATicketTheStoreRoadBuysOneAndTheRunContinuesAfterTheClaim)
{
    BuildScene(MinigameMode::Challenge, 0, 0);
    PlayToDeath(25);
    UntilCountdown(kChallenge);
    ASSERT_TRUE(Press(At(kChallenge, "Continue")));
    EXPECT_TRUE(challengeContinue->IsTimerPaused());
    EXPECT_TRUE(challengeContinue->PurchaseButtonClicked());
    EXPECT_EQ(Label(At(kChallenge, "Tile/Price")), "$0.49");
    const std::string held = Label(At(kChallenge, "Countdown"));
    Seconds(2.0);
    EXPECT_EQ(Label(At(kChallenge, "Countdown")), held) << "the countdown holds";

    ASSERT_TRUE(Press(At(kChallenge, "Tile/Buy")));
    ASSERT_TRUE(Until([&] { return screens.proceedings->IsPieceWaiting(); })) << "bought, credited and presented";
    EXPECT_EQ(State(), MinigameStates::PlayerDeath);
    ASSERT_TRUE(Press("SceneRoot/Canvas/StoreScreens/Proceedings/Content/Fade"));
    ASSERT_TRUE(Until([&] { return _store->IsDoneClaimingItems().Value(); }));
    EXPECT_EQ(screens.tickets->data._countLabel->GetText(), "1") << "the ticket flew into its counter";
    EXPECT_EQ(State(), MinigameStates::PlayerDeath) << "half a second passes first";

    ASSERT_TRUE(Until([&] { return State() == MinigameStates::Countdown; }));
    EXPECT_EQ(Received("reduceBalance").size(), 1u);
    EXPECT_EQ(ServerTickets(), 0) << "the bought ticket paid the continue";
    EXPECT_EQ(PlayerState()["purchasesCount"], 1);
}

// A player quick enough to press continue while the offer still fades in is not forgotten once it
// has appeared: the ticket bought through the tile still continues the run.
TEST_F(ContinuePopupsTest, AContinuePressedWhileTheOfferFadesInStillContinuesAfterTheClaim)
{
    BuildScene(MinigameMode::Challenge, 0, 0);
    PlayToDeath(25);
    // Guards the premise: there is no UntilCountdown here, because the press must land before the
    // popup has appeared. The remembered press then has to outlast the change to Appeared, or the
    // claim would not continue the run.
    ASSERT_NE(challengeContinue->State().Value(), PopupState::Appeared) << "still fading in";
    ASSERT_TRUE(Press(At(kChallenge, "Continue")));
    EXPECT_TRUE(challengeContinue->PurchaseButtonClicked());
    ASSERT_TRUE(wnx::test::RunUntil([&] { return challengeContinue->State().Value() == PopupState::Appeared; }, 60,
                                    "the offer to appear"));

    ASSERT_TRUE(Press(At(kChallenge, "Tile/Buy")));
    ASSERT_TRUE(Until([&] { return screens.proceedings->IsPieceWaiting(); })) << "bought, credited and presented";
    ASSERT_TRUE(Press("SceneRoot/Canvas/StoreScreens/Proceedings/Content/Fade"));
    ASSERT_TRUE(Until([&] { return State() == MinigameStates::Countdown; })) << "the run goes on";
    EXPECT_EQ(Received("reduceBalance").size(), 1u);
    EXPECT_EQ(ServerTickets(), 0);
}

TEST_F(ContinuePopupsTest, ClosingAfterOpeningTheStoreRoadFinishesAndALaterClaimDoesNotContinue)
{
    BuildScene(MinigameMode::Challenge, 0, 0);
    PlayToDeath(25);
    UntilCountdown(kChallenge);
    ASSERT_TRUE(Press(At(kChallenge, "Continue")));
    ASSERT_TRUE(Press(At(kChallenge, "Tile/Buy")));
    // Closes the offer while the purchase is under way. The purchase still completes and its piece
    // still has to be claimed, but the close withdraws the wish to continue.
    ASSERT_TRUE(Press(At(kChallenge, "Close")));
    ASSERT_TRUE(Until([&] { return screens.proceedings->IsPieceWaiting(); }));
    ASSERT_TRUE(Press("SceneRoot/Canvas/StoreScreens/Proceedings/Content/Fade"));
    ASSERT_TRUE(Until([&] { return _store->IsDoneClaimingItems().Value(); }));
    // Longer than the half second that passes between a claim and the continue, so a continue that
    // was still pending would show up in the checks below.
    Seconds(1.0);
    EXPECT_EQ(State(), MinigameStates::Results);
    EXPECT_EQ(manager->AttemptsLeft().Value(), 0);
    EXPECT_EQ(Received("reduceBalance").size(), 0u);
    EXPECT_EQ(ServerTickets(), 1) << "the bought ticket stays the player's";
}

} // namespace
} // namespace Minigames::Popups::test
