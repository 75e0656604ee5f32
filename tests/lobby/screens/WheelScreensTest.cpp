#include "engine/platform/RateAppPrompt.h"
#include "engine/render/RenderBackend.h"
#include "ui/MovingPointKinds.h"
#include "lobby/screens/RouletteWheelControls.h"
#include "lobby/shell/BalanceCounters.h"
#include "services/TextProvider.h"

#include "tests/lobby/screens/WheelScreensKit.h"

#include "engine/render/ImageFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Lobby::Screens::test {
namespace {

using engine::UiTestDriver;

// Eight prizes whose categories each have a counter to fly to.
Json PremiumLots()
{
    // Eight lots make segments of 45 degrees. Tests find a prize's place with IndexOfLot or read
    // it from the ring, so they do not depend on the order given here.
    return Json::array({Lot(71, "ticket", "ticket", 2), Lot(72, "training", "training_ticket", 1), Lot(73, "spin", "spin", 1),
                        Lot(74, "ticket", "ticket", 5), Lot(75, "spin", "spin", 2), Lot(76, "training", "training_ticket", 2),
                        Lot(77, "ticket", "ticket", 3), Lot(78, "spin", "spin", 3)});
}

// A counter that the server does not list counts as 0.
int Balance(const Json& player, const char* counter)
{
    return player["balance"].value(counter, 0);
}

// Adds real clicks to the fixture, so a spin starts through the same button a player would press.
class WheelSpinTest : public WheelScreensTest {
protected:
    // Presses the spin button by name and waits for the wheel to rest with its prize shown.
    [[nodiscard]] ::testing::AssertionResult SpinToRest(std::string_view wheelName, RouletteWheel& wheel)
    {
        // Click fails when the button cannot be pressed, and the driver's own reason goes into the
        // message.
        if (!driver.Click(Control(wheelName, "SpinButton")))
            return ::testing::AssertionFailure() << "the spin button: " << driver.LastFailure();
        // RewardStay is reached once the turn and any stop effect are over, and it lasts until the
        // prize is collected. The 30 s are simulated time.
        return Until([&] { return wheel.RotationState().Value() == States::RewardStay; }, 30.0, "the wheel to rest");
    }
    // The time-out boxes asked for; the seed's rewards post boxes of their own.
    int Timeouts() const
    {
        // A total since the start of the test, found by comparing with the translated text; the
        // term has to be in the localization for the comparison to mean anything.
        return static_cast<int>(std::count(messages.begin(), messages.end(), TextProvider::Translate("Error_Roulette_Timeout")));
    }
    engine::UiTestDriver driver;
};

TEST_F(WheelSpinTest, EveryStopEffectRestsOnTheLotTheServerChoseAndTheCollectFliesItToItsCounter)
{
    Open("premium", {{"spin", 4}, {"ticket", 0}}, PremiumLots());
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->LotsCount(), 8);
    auto* pointer = UiTestDriver::Find(std::string(kSpinPart) + "/Wheel_premium/Roulette/Pointer")->GetComponent<RouletteWheelPointer>();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(UiTestDriver::IsShown(Control("premium", "SpinButton")));
    EXPECT_FALSE(UiTestDriver::IsShown(Control("premium", "InputBlock")));

    const struct {
        Effects effect;
        int lot;
        // How far the winner rests past the pointer, in segments.
        float offset;
    } cases[] = {
        {Effects::Default, 71, 0.f},
        {Effects::PushBack, 74, 0.f},
        {Effects::PushForward, 77, 0.25f},
        {Effects::MoveByArrow, 72, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        wheel->SetStopEffectsWeights({{c.effect, 1}});
        Server().Control("POST", "wheel-draw", {{"wheel", "premium"}, {"lotIds", {c.lot}}});
        const int clicks = pointer->Clicks();
        std::vector<States> seen;
        rx::CompositeDisposable watch;
        wheel->RotationState().Subscribe([&](States s) { seen.push_back(s); }).AddTo(watch);

        ASSERT_TRUE(driver.Click(Control("premium", "SpinButton"))) << driver.LastFailure();
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        EXPECT_FALSE(UiTestDriver::IsShown(Control("premium", "SpinButton"))) << "the buttons hide while it turns";
        EXPECT_TRUE(UiTestDriver::IsShown(Control("premium", "InputBlock")));
        ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::RewardStay; }, 30.0, "the wheel to rest"));

        EXPECT_EQ(wheel->StopEffectType(), c.effect);
        const int winner = wheel->WinnerIndex();
        ASSERT_EQ(winner, IndexOfLot(*wheel, c.lot)) << "the winner is the server's lot";
        EXPECT_NEAR(Offset(*wheel, winner), c.offset * 45.f, 0.05f) << "it rests on the winner's segment";
        EXPECT_EQ(wheel->Items()[static_cast<std::size_t>(winner)]->State(),
                  RouletteWheelItem::VisualStates::Highlight);
        EXPECT_GT(pointer->Clicks(), clicks + 10) << "the pointer clicks at every passing edge";
        const bool stopEffect = std::find(seen.begin(), seen.end(), States::StopEffect) != seen.end();
        EXPECT_EQ(stopEffect, c.effect != Effects::Default);
        EXPECT_TRUE(UiTestDriver::IsShown(Control("premium", "CollectButton")));

        const std::string before = UiTestDriver::LabelText(kTickets);
        ASSERT_TRUE(driver.Click(Control("premium", "CollectButton"))) << driver.LastFailure();
        ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::Stay; }, 10.0, "the prize to land"));
        ASSERT_TRUE(Until([&] { return LastRewardStatus("premium_roulette") == "collected"; }, 3.0, "the server to be told"));
        const Json player = PlayerState();
        EXPECT_EQ(UiTestDriver::LabelText(kTickets), std::to_string(Balance(player, "ticket")));
        EXPECT_EQ(UiTestDriver::LabelText(kSpins), std::to_string(Balance(player, "spin")));
        (void)before;
        watch.Dispose();
    }
    EXPECT_EQ(Balance(PlayerState(), "ticket"), 2 + 5 + 3) << "lots 71, 74 and 77";
    EXPECT_TRUE(UiTestDriver::IsShown(Control("premium", "UnavailableButton"))) << "the spins are spent";

    // Without spins the wheel leads to the Shop.
    events.clear();
    ASSERT_TRUE(driver.Click(Control("premium", "UnavailableButton"))) << driver.LastFailure();
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), Lobby::Shell::PartTypes::Shop);
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.name == "premium_roulette_no_spin"; }));
    EXPECT_EQ(Opens().back(), (std::pair<std::string, std::string>("shop_open", "premium_spin_button")));
}

// With one lot the segment is the full 360 degrees and the winner is index 0, which makes the
// planned distance easy to force below zero.
TEST_F(WheelSpinTest, ARunPlannedBelowZeroStepsBackAndStillEndsOnTheServersLot)
{
    // One prize: an arrow stop plans a whole turn less than the brake leaves, always below 0.
    Open("premium", {{"spin", 1}}, Json::array({Lot(91, "ticket", "ticket", 1)}));
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    ASSERT_NE(wheel, nullptr);
    // MoveByArrow can be forced through the weights even though this ring has no arrow item.
    wheel->SetStopEffectsWeights({{Effects::MoveByArrow, 1}});
    float planned = 0.f;
    float atPreBrake = 0.f, afterPreBrake = 0.f;
    wheel->RotationState()
        .Subscribe([&](States s) {
            // PreBrake is where the plan is known and Deceleration is where the step back is over,
            // so the two angles enclose just that movement. The comma keeps both assignments under
            // the one condition.
            if (s == States::PreBrake) planned = wheel->BrakeAfterDistance(), atPreBrake = wheel->Angle();
            if (s == States::Deceleration) afterPreBrake = wheel->Angle();
        })
        .AddTo(_lifetime);
    ASSERT_TRUE(SpinToRest("premium", *wheel));
    EXPECT_LT(planned, 0.f);
    // The angle falls as the wheel runs forward, so going back raises it: a plan of -30 would show
    // as 30 degrees more.
    EXPECT_NEAR(afterPreBrake - atPreBrake, -planned, 0.01f) << "the wheel went back by the shortfall";
    // The detour must not change the result, so the lot still rests under the pointer.
    EXPECT_NEAR(Offset(*wheel, 0), 0.f, 0.05f);
    EXPECT_EQ(wheel->StopEffectType(), Effects::MoveByArrow);
}

TEST_F(WheelSpinTest, APrizeThatReachesAStandingWheelMakesItemZeroTheWinnerAndFliesItsCategory)
{
    Open("premium", {{"spin", 0}, {"ticket", 0}}, PremiumLots());
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    ASSERT_NE(wheel, nullptr);
    const RouletteWheelItem* first = wheel->Items()[0].Get();
    ASSERT_NE(first, nullptr);
    const int other = wheel->Items()[3]->LotId();
    Grant("premium_roulette", {{"id", other}}, {{"ticket", 4}});
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::RewardStay; }, 5.0, "the pushed prize"));
    EXPECT_EQ(wheel->WinnerIndex(), 0);
    EXPECT_EQ(wheel->Angle(), 0.f) << "it did not turn";
    for (const auto& item : wheel->Items()) {
        EXPECT_NE(item->State(), RouletteWheelItem::VisualStates::Highlight) << "nothing is highlighted";
    }

    const std::string category = first->Category();
    ASSERT_TRUE(driver.Click(Control("premium", "CollectButton"))) << driver.LastFailure();
    MovingPointsReceptacle* target = nullptr;
    if (category == "ticket") target = container->GetService<Lobby::Shell::TicketsCountBehaviour>();
    if (category == "spin") target = container->GetService<Lobby::Shell::SpinsCountBehaviour>();
    if (category == "training") target = container->GetService<Lobby::Shell::TrainingTicketsCountBehaviour>();
    ASSERT_NE(target, nullptr) << category;
    ASSERT_EQ(target->MovingPoints().Count(), 1);
    auto* piece = dynamic_cast<RouletteItemMovingPoint*>(target->MovingPoints()[0].Get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->CategoryName(), category) << "item 0's category flies";
    EXPECT_EQ(piece->MaterialName(), first->MaterialName());
    EXPECT_EQ(piece->CountDelta(), 4) << "with the reward's amount";
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::Stay; }, 10.0, "the piece to land"));
    EXPECT_EQ(Balance(PlayerState(), "ticket"), 4);
    EXPECT_EQ(UiTestDriver::LabelText(kTickets), "4");
}

// No seeded lot has the id 999, so there is no segment to show. The reward must still reach
// "collected" without a click, or it would stay open on the server.
TEST_F(WheelSpinTest, APrizeOffThisWheelIsCollectedWithoutShowingIt)
{
    Open("premium", {{"spin", 1}}, PremiumLots());
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    ASSERT_NE(wheel, nullptr);
    Grant("premium_roulette", {{"id", 999}}, {{"ticket", 1}});
    ASSERT_TRUE(Until([&] { return LastRewardStatus("premium_roulette") == "collected"; }, 5.0, "the server to be told"));
    // Half a second more gives a wrongly shown prize time to appear before its absence is checked.
    Frames(0.5);
    EXPECT_EQ(wheel->RotationState().Value(), States::Stay);
    EXPECT_FALSE(UiTestDriver::IsShown(Control("premium", "CollectButton")));
    // The wheel stays ready, as the one spin was not used.
    EXPECT_TRUE(UiTestDriver::IsShown(Control("premium", "SpinButton")));
}

// Follows one prize through two effects: the free ticket's timer drops to zero and the tickets are
// added to the balance.
TEST_F(WheelSpinTest, ATimerPrizeFliesOnePieceIntoTheFreeTicketWhichRollsItsTimeDown)
{
    // 7505 s is 2 h 5 min 5 s, which leaves the start-up about five seconds before the minute
    // changes. The timer is not pushed, since it is set before Open and arrives with the start-up
    // reply.
    Server().Control("POST", "timer", {{"playerId", _playerId}, {"type", "ticket"}, {"inSeconds", 7505}, {"push", false}});
    Json lots = PremiumLots();
    // A ninth lot, which makes the segments 40 degrees wide.
    lots.push_back(Lot(79, "timer", "ticket", 3));
    Open("premium", {{"spin", 1}, {"ticket", 0}}, lots);
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    FreeTicketButton* ticket = Ticket();
    ASSERT_TRUE(wheel && ticket);
    ASSERT_TRUE(UiTestDriver::IsShown(kFreeTicketTime));
    const std::string shown = UiTestDriver::LabelText(kFreeTicketTime);
    EXPECT_EQ(shown, TextProvider::ConvertTime(std::chrono::seconds(7500 + 4))) << "about 2 h 5 min";

    wheel->SetStopEffectsWeights({{Effects::Default, 1}});
    Server().Control("POST", "wheel-draw", {{"wheel", "premium"}, {"lotIds", {79}}});
    ASSERT_TRUE(SpinToRest("premium", *wheel));
    ASSERT_TRUE(driver.Click(Control("premium", "CollectButton"))) << driver.LastFailure();
    // The piece goes to the free-ticket button and not to the ticket counter, although the prize's
    // material is "ticket": the category decides.
    ASSERT_EQ(ticket->MovingPoints().Count(), 1);
    auto* piece = dynamic_cast<RouletteItemMovingPoint*>(ticket->MovingPoints()[0].Get());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->CountDelta(), 3);
    // The pieces are created some frames after the click, so their number can be read only once
    // the burst has begun.
    ASSERT_TRUE(Until([&] { return !piece->Pieces().empty(); }, 3.0, "the burst"));
    EXPECT_EQ(piece->Pieces().size(), 1u) << "a timer prize flies one piece whatever its amount";

    ASSERT_TRUE(Until([&] { return ticket->IsRollDownPlaying(); }, 5.0, "the landing"));
    // Starts with the text shown at the landing; the loop adds an entry whenever the text changes,
    // so the size tells how often it moved.
    std::vector<std::string> labels{UiTestDriver::LabelText(kFreeTicketTime)};
    EXPECT_TRUE(UiTestDriver::IsShown(kFreeTicketTime)) << "the timer look stays while the time rolls down";
    int frames = 0;
    // The cap of 600 frames ends the loop if the roll-down never finishes, and the frame count
    // below then fails.
    while (ticket->IsRollDownPlaying() && frames < 600) {
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        ++frames;
        if (UiTestDriver::LabelText(kFreeTicketTime) != labels.back()) labels.push_back(UiTestDriver::LabelText(kFreeTicketTime));
    }
    // Half of 2 s is 1 s, or 60 frames of the fixed step, with two frames of tolerance for where
    // the start and the end fall.
    EXPECT_NEAR(frames, 60, 2) << "the roll-down lasts half the 2 s cut";
    EXPECT_GT(labels.size(), 10u) << "it rolls, it does not jump";
    EXPECT_EQ(labels.back(), TextProvider::ConvertTime(::TimeSpan::zero()));
    // The label alone could be mere animation, so the controller's own time is checked too.
    EXPECT_EQ(_timers->GetFreeTicketTimeLeft(), Logic::TimersController::TimeSpan::zero()) << "the timer is over";
    // The cut outlasts the roll-down, and the wheel stands again after it.
    ASSERT_TRUE(Until([&] { return !ticket->IsCutTimerPlaying(); }, 3.0, "the cut to end"));
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::Stay; }, 3.0, "the wheel to stand"));
    EXPECT_EQ(UiTestDriver::LabelText(kTickets), "3") << "the prize's tickets";
}

TEST_F(WheelSpinTest, TheFreeTicketLeadsToTheWheelsWhileItsTimerRunsAndFliesTheTicketOnceOffered)
{
    // The timer ended before the start and the server does not restart it.
    Server().Control("POST", "timer", {{"playerId", _playerId}, {"type", "ticket"}, {"inSeconds", -60}, {"push", false}});
    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "collectTimer"}, {"count", 20}});
    Open("premium", {{"ticket", 2}}, Json());
    FreeTicketButton* ticket = Ticket();
    ASSERT_NE(ticket, nullptr);
    Frames(0.5);
    EXPECT_FALSE(UiTestDriver::IsShown(kFreeTicket)) << "neither a timer nor a ticket";
    ticket->OnButtonClicked();
    EXPECT_EQ(Current(), Lobby::Shell::PartTypes::Spin);

    Grant("free_timer", {{"type", "ticket"}}, {{"ticket", 1}});
    ASSERT_TRUE(Until([&] { return UiTestDriver::IsShown(std::string(kFreeTicket) + "/CollectState"); }, 5.0,
                      "the collect look"));
    EXPECT_TRUE(UiTestDriver::IsShown(std::string(kFreeTicket) + "/Glow"));
    EXPECT_FALSE(UiTestDriver::IsShown(std::string(kFreeTicket) + "/TimerState"));
    events.clear();
    ASSERT_TRUE(driver.Click(kFreeTicket)) << driver.LastFailure();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.name == "free_ticket_get"; }));
    EXPECT_FALSE(UiTestDriver::IsShown(std::string(kFreeTicket) + "/Ticket")) << "the ticket left the button";
    EXPECT_EQ(UiTestDriver::LabelText(kTickets), "2") << "the counter waits for the landing";
    ASSERT_TRUE(Until([&] { return UiTestDriver::LabelText(kTickets) == "3"; }, 3.0, "the ticket to land"));
    ASSERT_TRUE(Until([&] { return !ticket->IsCollectPlaying(); }, 3.0, "the collect to end"));
    EXPECT_FALSE(UiTestDriver::IsShown(kFreeTicket)) << "nothing left to offer";
    ASSERT_TRUE(Until([&] { return LastRewardStatus("free_timer") == "collected"; }, 3.0, "the server to be told"));
    EXPECT_EQ(engine::platform::RateAppPrompt::CustomCounter(0), 0) << "a lobby without the prompt raises nothing";
    EXPECT_EQ(engine::platform::RateAppPrompt::ShownCount(), 0);

    // A new timer: the button counts down and leads to the wheels.
    Server().Control("POST", "timer", {{"playerId", _playerId}, {"type", "ticket"}, {"inSeconds", 100}});
    ASSERT_TRUE(Until([&] { return ticket->TimerInProgress(); }, 5.0, "the pushed timer"));
    EXPECT_TRUE(UiTestDriver::IsShown(kFreeTicketTime));
    const std::string first = UiTestDriver::LabelText(kFreeTicketTime);
    bar->SetState(Lobby::Shell::PartTypes::Game, "test");
    ASSERT_TRUE(UntilSettled());
    events.clear();
    ASSERT_TRUE(driver.Click(kFreeTicket)) << driver.LastFailure();
    ASSERT_TRUE(UntilSettled());
    EXPECT_EQ(Current(), Lobby::Shell::PartTypes::Spin);
    EXPECT_EQ(Opens().back(), (std::pair<std::string, std::string>("spin_open", "free_ticket_button")));
    EXPECT_FALSE(std::any_of(events.begin(), events.end(), [](const auto& e) { return e.name == "free_ticket_get"; }));
    (void)first;
}

// The good moments of a run: a wheel prize collected and a free ticket collected each raise the
// prompt's counter; the prompt itself shows once, after the first landing.
TEST_F(WheelSpinTest, APrizeAndAFreeTicketCollectedRaiseThePromptsCounterAndShowItOnceARun)
{
    using engine::platform::RateAppPrompt;
    MinigameCommons::RateUsPrompt::RegisterDefaultPrefab();
    ratePrompt = MinigameCommons::RateUsPrompt::Create(_analytics);
    ASSERT_NE(ratePrompt, nullptr);
    // No free-ticket timer runs, so the button offers the ticket the server grants.
    Server().Control("POST", "timer", {{"playerId", _playerId}, {"type", "ticket"}, {"inSeconds", -60}, {"push", false}});
    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "collectTimer"}, {"count", 20}});
    Open("premium", {{"spin", 1}, {"ticket", 0}}, PremiumLots());
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    ASSERT_NE(wheel, nullptr);
    wheel->SetStopEffectsWeights({{Effects::Default, 1}});
    Server().Control("POST", "wheel-draw", {{"wheel", "premium"}, {"lotIds", {74}}});
    ASSERT_TRUE(SpinToRest("premium", *wheel));
    EXPECT_EQ(RateAppPrompt::CustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter), 0);
    ASSERT_TRUE(driver.Click(Control("premium", "CollectButton"))) << driver.LastFailure();
    EXPECT_EQ(RateAppPrompt::CustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter), 1);
    EXPECT_EQ(RateAppPrompt::ShownCount(), 0) << "not before the prize has landed";
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::Stay; }, 10.0, "the prize to land"));
    EXPECT_EQ(RateAppPrompt::ShownCount(), 1);

    Grant("free_timer", {{"type", "ticket"}}, {{"ticket", 1}});
    ASSERT_TRUE(Until([&] { return UiTestDriver::IsShown(std::string(kFreeTicket) + "/CollectState"); }, 5.0,
                      "the collect look"));
    ASSERT_TRUE(driver.Click(kFreeTicket)) << driver.LastFailure();
    EXPECT_EQ(RateAppPrompt::CustomCounter(MinigameCommons::RateUsPrompt::GoodMomentCounter), 2);
    ASSERT_TRUE(Until([&] { return UiTestDriver::LabelText(kTickets) == "6"; }, 3.0, "the ticket to land"));
    EXPECT_EQ(RateAppPrompt::ShownCount(), 1) << "once a run";
    EXPECT_EQ(RateAppPrompt::CustomCounter(1), 0) << "only the first counter";
}

TEST_F(WheelSpinTest, TheAdsWheelTurnsForItsOwnVideoOnlyHoldsThePrizeWhileItPlaysAndTimesOut)
{
    using engine::platform::AdNetwork;
    Json lots = Json::array({Lot(81, "ticket", "ticket", 1), Lot(82, "spin", "spin", 1), Lot(83, "training", "training_ticket", 1),
                             Lot(84, "timer", "CutTimer", 1), Lot(85, "ticket", "ticket", 2), Lot(86, "spin", "spin", 2)});
    Open("ads", {{"ticket", 0}}, lots, true);
    auto* wheel = Wheel<FreeRouletteWheel>("ads");
    ASSERT_NE(wheel, nullptr);
    ASSERT_TRUE(UiTestDriver::IsShown(Control("ads", "SpinButton")));
    for (const auto& item : wheel->Items()) {
        EXPECT_FALSE(item->IsSkip()) << "the free-ticket timer runs";
    }

    // Another screen's video: the wheel stands.
    _ads->ShowRewardedVideo("", "", "special_offer", "AdsOffer", false);
    ASSERT_TRUE(AdNetwork::IsVideoShowing());
    EXPECT_TRUE(wheel->AdPlaying().Value());
    ASSERT_TRUE(AdNetwork::WatchVideo());
    Frames(16.0);
    EXPECT_EQ(wheel->RotationState().Value(), States::Stay) << "a foreign video's close does not start it";
    EXPECT_EQ(Timeouts(), 0) << "and no time-out follows";
    EXPECT_TRUE(UiTestDriver::IsShown(Control("ads", "SpinButton")));

    // Its own spin: the prize comes while the video plays and waits for the close.
    wheel->SetStopEffectsWeights({{Effects::PushBack, 1}});
    Server().Control("POST", "wheel-draw", {{"wheel", "ads"}, {"lotIds", {85}}});
    AdNetwork::SetRewardedVideoAvailable(true);
    ASSERT_TRUE(driver.Click(Control("ads", "SpinButton"))) << driver.LastFailure();
    ASSERT_TRUE(AdNetwork::IsVideoShowing());
    AdCallback("6f1c2d3e-0000-4000-8000-00000000a001");
    ASSERT_TRUE(Until([&] { return _roulettes->RouletteControllers().Find("ads")->get()->CurrentReward().Value() != nullptr; },
                      5.0, "the prize"));
    Frames(2.0);
    EXPECT_EQ(wheel->RotationState().Value(), States::StartSpin) << "held while the video is on screen";
    ASSERT_TRUE(AdNetwork::WatchVideo());
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::RewardStay; }, 30.0, "the wheel to rest"));
    EXPECT_EQ(wheel->Items()[static_cast<std::size_t>(wheel->WinnerIndex())]->LotId(), 85);
    EXPECT_NEAR(Offset(*wheel, wheel->WinnerIndex()), 0.f, 0.05f);
    ASSERT_TRUE(driver.Click(Control("ads", "CollectButton"))) << driver.LastFailure();
    ASSERT_TRUE(Until([&] { return UiTestDriver::LabelText(kTickets) == "2"; }, 10.0, "the prize to land"));

    // A video closed without the server's prize: the wheel gives up after 15 s of turning.
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::Stay; }, 5.0, "the wheel to stand"));
    AdNetwork::SetRewardedVideoAvailable(true);
    ASSERT_TRUE(driver.Click(Control("ads", "SpinButton"))) << driver.LastFailure();
    ASSERT_TRUE(AdNetwork::SkipVideo());
    engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    EXPECT_EQ(wheel->RotationState().Value(), States::Acceleration);
    Frames(14.5);
    EXPECT_EQ(Timeouts(), 0);
    ASSERT_TRUE(Until([&] { return Timeouts() == 1; }, 1.0, "the time-out"));
    EXPECT_EQ(wheel->RotationState().Value(), States::Stay) << "it stands where it stopped";
    EXPECT_NE(wheel->Angle(), 0.f);
}

TEST_F(WheelSpinTest, WithTheTimerOverACutTimerPrizeIsAnArrowAndAStopBehindItStepsOnToTheWinner)
{
    using engine::platform::AdNetwork;
    Server().Control("POST", "timer", {{"playerId", _playerId}, {"type", "ticket"}, {"inSeconds", -60}, {"push", false}});
    Server().Control("POST", "fail", {{"mode", "http500"}, {"match", "collectTimer"}, {"count", 20}});
    Json lots = Json::array({Lot(81, "ticket", "ticket", 1), Lot(82, "spin", "spin", 1), Lot(83, "training", "training_ticket", 1),
                             Lot(84, "timer", "CutTimer", 1), Lot(85, "ticket", "ticket", 2), Lot(86, "spin", "spin", 2)});
    Open("ads", {{"ticket", 0}}, lots, true);
    auto* wheel = Wheel<FreeRouletteWheel>("ads");
    ASSERT_NE(wheel, nullptr);
    const int arrow = IndexOfLot(*wheel, 84);
    ASSERT_GE(arrow, 0);
    RouletteWheelItem* arrowItem = wheel->Items()[static_cast<std::size_t>(arrow)].Get();
    EXPECT_TRUE(arrowItem->IsSkip());
    EXPECT_TRUE(arrowItem->data.skipRoot->ActiveInHierarchy()) << "the arrow look";
    for (const auto& config : arrowItem->data.itemConfigs) {
        EXPECT_FALSE(config.Root->ActiveSelf()) << "and only the arrow look";
    }
    const int winner = (arrow + 1) % wheel->LotsCount();
    const int winnerLot = wheel->Items()[static_cast<std::size_t>(winner)]->LotId();
    EXPECT_TRUE(wheel->CanPlayArrowStopEffect(winner));
    EXPECT_FALSE(wheel->CanPlayArrowStopEffect(arrow));

    wheel->SetStopEffectsWeights({});
    wheel->freeData.arrowEffectChance = 1.f;
    bool arrowLitAtTheStop = false;
    wheel->RotationState()
        .Subscribe([&](States s) {
            if (s == States::StopEffect) arrowLitAtTheStop = arrowItem->State() == RouletteWheelItem::VisualStates::Highlight;
        })
        .AddTo(_lifetime);
    Server().Control("POST", "wheel-draw", {{"wheel", "ads"}, {"lotIds", {winnerLot}}});
    ASSERT_TRUE(driver.Click(Control("ads", "SpinButton"))) << driver.LastFailure();
    ASSERT_TRUE(AdNetwork::WatchVideo());
    AdCallback("6f1c2d3e-0000-4000-8000-00000000a002");
    ASSERT_TRUE(Until([&] { return wheel->RotationState().Value() == States::RewardStay; }, 30.0, "the wheel to rest"));
    EXPECT_EQ(wheel->StopEffectType(), Effects::MoveByArrow);
    EXPECT_TRUE(arrowLitAtTheStop) << "it rested on the arrow first";
    EXPECT_EQ(wheel->WinnerIndex(), winner);
    EXPECT_NEAR(Offset(*wheel, winner), 0.f, 0.05f);
    EXPECT_EQ(wheel->Items()[static_cast<std::size_t>(winner)]->State(), RouletteWheelItem::VisualStates::Highlight);
    EXPECT_EQ(arrowItem->State(), RouletteWheelItem::VisualStates::Visible);
}

TEST_F(WheelSpinTest, ThePremiumWheelAfterASpinOnScreen)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    Open("premium", {{"spin", 3}, {"ticket", 5}, {"trainingTicket", 2}}, PremiumLots());
    auto* wheel = Wheel<PremiumRouletteWheel>("premium");
    ASSERT_NE(wheel, nullptr);
    wheel->SetStopEffectsWeights({{Effects::PushBack, 1}});
    Server().Control("POST", "wheel-draw", {{"wheel", "premium"}, {"lotIds", {74}}});
    ASSERT_TRUE(SpinToRest("premium", *wheel));
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    backend->RenderFrame();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("premium-wheel-" + std::to_string(_playerId) + ".png");
    if (const char* keep = std::getenv("WNX_WHEEL_SCREENSHOT")) {
        EXPECT_TRUE(backend->SaveScreenshot(keep));
    }
    ASSERT_TRUE(backend->SaveScreenshot(file));
    SDL_Surface* loaded = engine::ImageFile::Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

} // namespace
} // namespace Lobby::Screens::test
