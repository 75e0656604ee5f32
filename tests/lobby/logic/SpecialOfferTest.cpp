/*
 * Checks how offers are read from JSON, matched to places, written back with their start and end,
 * and tested against a player's balances. The parsers answer unusable text with an empty result,
 * and a condition that fails to evaluate, or gives something other than a Boolean, counts as not
 * met. Conditions are evaluated two ways and compared, so the compiled path may change only as
 * long as it agrees with plain substitution.
 */
#include "lobby/logic/SpecialOffer.h"

#include "evaluator/Expression.h"
#include "evaluator/Value.h"

#include <gtest/gtest.h>

#include <string>

namespace Lobby::Logic {
namespace {

using Model::Generated::DateTime;

TEST(SpecialOfferTest, ReadsMembersIgnoringCaseAndSkipsWhatIsNoOffer)
{
    const auto offer = SpecialOffer::FromJson(
        R"({"priority":5,"NAME":"tickets_big","Condition":"Tickets < 1","timeout":86400,"Duration":3600,
            "Uid":"so-1","DiscountSize":0.5,"OneTimeOffer":true,"triggerplace":"MainScene MinigameButton"})");
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->Priority, 5);
    EXPECT_EQ(offer->Name, "tickets_big");
    EXPECT_EQ(offer->Timeout, 86400);
    EXPECT_EQ(offer->Duration, 3600);
    EXPECT_FLOAT_EQ(offer->DiscountSize, 0.5f);
    EXPECT_TRUE(offer->CheckPlace("MinigameButton"));
    EXPECT_FALSE(offer->CheckPlace("minigamebutton")) << "places compare exactly";

    // One unusable member rejects the whole offer rather than leaving a default in place. A
    // priority of 1.5 is not rounded, and 99999999999 is beyond the 2147483647 a 32-bit integer
    // can hold.
    for (const char* bad : {"", "null", "[]", "not json", R"({"Priority":"high"})", R"({"Priority":1.5})",
                            R"({"Name":3})", R"({"Timeout":99999999999})"})
        EXPECT_FALSE(SpecialOffer::FromJson(bad)) << bad;
}

TEST(SpecialOfferTest, TriggerPlacesSplitAtEverySingleSpace)
{
    SpecialOffer offer;
    // Two spaces in a row give three parts: "MainScene", an empty one and "MinigameButton". A
    // default offer has no parts at all, so even the empty place fails to match there.
    offer._triggerPlace = "MainScene  MinigameButton";
    EXPECT_TRUE(offer.CheckPlace("MainScene"));
    EXPECT_TRUE(offer.CheckPlace("MinigameButton"));
    EXPECT_TRUE(offer.CheckPlace("")) << "the empty part between the spaces";
    EXPECT_FALSE(offer.CheckPlace("MiniGameEnd"));
    EXPECT_FALSE(SpecialOffer().CheckPlace("")) << "no places: no match";
}

TEST(SpecialOfferTest, AnActiveOfferReadsBackTheSameInstants)
{
    SpecialOffer offer;
    offer.Name = "spins_pack";
    offer.Duration = 90;
    offer._triggerPlace = "MainScene";
    // The quarter second must survive the trip through text. The 90 seconds also carry the end
    // past noon, from 11:59:30.25 to 12:01:00.25, so both the hour and the fraction are put to the
    // test.
    const DateTime start = *DateTime::FromParts(2026, 12, 28, 11, 59, 30, 250000);
    const ActiveSpecialOffer active(offer, start, "MiniGameEnd");
    EXPECT_EQ(active.EndTime, start + std::chrono::seconds(90));

    const auto read = ActiveSpecialOffer::FromJson(active.ToJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->StartTime, active.StartTime);
    EXPECT_EQ(read->EndTime, active.EndTime);
    EXPECT_EQ(read->TriggerPlace, "MiniGameEnd");
    EXPECT_EQ(read->Offer.Name, "spins_pack");
    EXPECT_TRUE(read->Offer.CheckPlace("MainScene"));
    for (const char* bad : {"", "{}", R"({"Offer":{},"StartTime":"yesterday","EndTime":"2026-12-28"})"})
        EXPECT_FALSE(ActiveSpecialOffer::FromJson(bad)) << bad;
}

TEST(SpecialOfferTest, CoolDownTimesUseTheGeneralForm)
{
    const DateTime time = *DateTime::FromParts(2024, 5, 10, 14, 3, 59);
    EXPECT_EQ(FormatGeneralDateTime(time), "05/10/2024 14:03:59");
    EXPECT_EQ(ParseGeneralDateTime("05/10/2024 14:03:59"), time);
    // The month comes first, so 13 is out of range and not taken for a day. Seconds are required,
    // and a stray character after valid digits spoils the whole text.
    for (const char* bad : {"", "2024-05-10T14:03:59Z", "13/10/2024 14:03:59", "05/10/2024 14:03", "05/10/2024 14:03:5x"})
        EXPECT_FALSE(ParseGeneralDateTime(bad)) << bad;
}

// Each case checked both ways: the text with the numbers written in, evaluated anew (the
// definition), and the compiled condition replayed over a run of balances.
TEST(OfferConditionTest, ReplayGivesWhatTheWrittenInTextGives)
{
    struct Case {
        const char* condition;
        // The order is TrainingTickets, Tickets, Spins. With {9, 1, 3} the fifth case becomes
        // (1+3)*2 > 9, that is 8 > 9, which is false.
        OfferBalances balances;
        bool met;
    } cases[] = {
        {"Tickets < 1 && TrainingTickets < 1", {3, 0, 0}, false},
        {"Tickets < 1 && TrainingTickets < 1", {0, 0, 0}, true},
        {"Spins + 1", {0, 0, 4}, false},  // an integer, not a Boolean
        {"Spins >= 2 || Tickets == 7", {0, 7, 0}, true},
        {"(Tickets+Spins)*2 > TrainingTickets", {9, 1, 3}, false},
        {"10 / Tickets > 1", {0, 0, 0}, false},  // division by zero
        {"Tickets < 1 &&", {0, 0, 0}, false},    // a parse error
        {"", {0, 0, 0}, false},
        {"Tickets5 < 1", {0, 0, 0}, false},      // not compiled: read as the text "05<1"
        {"Tic kets < 1", {0, 0, 0}, false},      // an unknown name once the space goes
        {"Tickets > -1", {0, -2, 0}, false},     // a negative balance is written in
        {"(Tickets = 5) == 5", {0, 0, 0}, false}, // no assignment to a number written in
    };
    for (const Case& c : cases) {
        OfferCondition condition(c.condition);
        OfferCondition fresh(c.condition);
        // Stays false when evaluation throws, so a parse error or a division by zero ends up the
        // same as an unmet condition.
        bool textual = false;
        try {
            const auto value = evaluator::Expression().Evaluate(OfferCondition::Substituted(c.condition, c.balances));
            textual = value.Is<bool>() && value.Get<bool>();
        } catch (...) {
        }
        // Replayed after a first run with other balances, and run first with these.
        condition.IsMet({1, 2, 3});
        EXPECT_EQ(condition.IsMet(c.balances), textual) << c.condition;
        EXPECT_EQ(fresh.IsMet(c.balances), textual) << c.condition;
        EXPECT_EQ(textual, c.met) << c.condition;
    }
    EXPECT_TRUE(OfferCondition("Tickets < 1 && TrainingTickets < 1").IsReplayable());
    EXPECT_FALSE(OfferCondition("Tickets5 < 1").IsReplayable());
    EXPECT_FALSE(OfferCondition("(Tickets = 5) == 5").IsReplayable());
    EXPECT_TRUE(OfferCondition("Tickets >= 1 && Spins != 2 && Spins <= 3").IsReplayable());

    // Conditions sharing their variables read the balances of their own check.
    auto variables = std::make_shared<OfferVariables>();
    // Both conditions write to one set of variables, so each check has to load its own balances
    // first. With {0, 2, 2}, 2 < 1 fails while 2 + 2 > 3 holds.
    OfferCondition low("Tickets < 1", variables);
    OfferCondition many("Tickets + Spins > 3", variables);
    EXPECT_TRUE(low.IsMet({0, 0, 0}));
    EXPECT_FALSE(many.IsMet({0, 0, 0}));
    EXPECT_FALSE(low.IsMet({0, 2, 2}));
    EXPECT_TRUE(many.IsMet({0, 2, 2}));
    // Spaces are dropped and the longer name is kept whole: replacing the Tickets inside
    // TrainingTickets would leave "Training0<1" instead of "3<1".
    EXPECT_EQ(OfferCondition::Substituted("Tickets < 1 && TrainingTickets < 1", {3, 0, 0}), "0<1&&3<1");
}

} // namespace
} // namespace Lobby::Logic
