// The balance change input: its 32 counters, setting them by name, and its JSON form.

#include "server/model/BalanceParams.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Lobby::Model::Generated;

namespace {

// Level 1 and indent 2 leave no trace in the unformatted output; they are there because Build asks
// for them.
std::string None(const BalanceParams& params)
{
    return params.Build(Formatting::None, 1, 2);
}

// Gives the indexes in rising order, whatever order the counters were set in. A counter holding 0
// is included, since what counts is having a value.
std::vector<std::size_t> SetCounters(const BalanceParams& params)
{
    std::vector<std::size_t> set;
    for (std::size_t i = 0; i < BalanceParams::CounterNames.size(); ++i)
        if (params.Counter(i)->has_value())
            set.push_back(i);
    return set;
}

}  // namespace

TEST(BalanceParams, CountersInOrder)
{
    BalanceParams params;
    std::size_t index = 0;
    // Walks the property list and the name table in step, so a counter out of place in either one
    // fails at its index.
    for (const auto& pair : params.GetPropertyValues())
    {
        ASSERT_LT(index, BalanceParams::CounterNames.size());
        const auto& names = BalanceParams::CounterNames[index];
        EXPECT_EQ(pair.Name, names.Json);
        EXPECT_TRUE(pair.Value.IsAbsent());
        // The property name is the JSON name with its first letter in upper case.
        ASSERT_FALSE(names.Json.empty());
        EXPECT_EQ(names.Property.substr(1), names.Json.substr(1));
        // Shifts a lower-case ASCII letter to upper case: for "ticket", 't' is 116, and 116 - 97 +
        // 65 gives 84, 'T'.
        EXPECT_EQ(names.Property[0], names.Json[0] - 'a' + 'A');
        if (index > 0)
        {
            // Strictly rising names also rule out duplicates in the table.
            EXPECT_LT(BalanceParams::CounterNames[index - 1].Json, names.Json);
        }
        ++index;
    }
    // The check inside the loop catches a list that is too long; this one catches a list that ends
    // early.
    EXPECT_EQ(index, 32u);
    EXPECT_EQ(BalanceParams::CounterNames.front().Json, "citySmashNukeBlast0");
    EXPECT_EQ(BalanceParams::CounterNames[11].Json, "ticket");
    EXPECT_EQ(BalanceParams::CounterNames.back().Json, "universalTimeSlow");
    // The addresses are equal, so Counter(11) is the member itself and not a copy: a write through
    // one is seen through the other.
    EXPECT_EQ(&params.Ticket, params.Counter(11));
    EXPECT_EQ(&params.UniversalTimeSlow, params.Counter(31));
    // One past the last valid index, 31, answers null instead of failing.
    EXPECT_EQ(params.Counter(32), nullptr);
}

TEST(BalanceParams, Rendering)
{
    BalanceParams params;
    EXPECT_EQ(None(params), "{}");
    // Zero is a value like any other and is rendered; only an unset counter is left out.
    params.Ticket = 0;
    EXPECT_EQ(None(params), "{ticket:0}");
    params.Ticket = 1;
    EXPECT_EQ(None(params), "{ticket:1}");
    // Set after Ticket yet rendered before it: the output follows the table's order, not the order
    // of assignment.
    params.CitySmashPierce1 = -2;
    params.UniversalDoubleScore = 3;
    EXPECT_EQ(None(params), "{citySmashPierce1:-2,ticket:1,universalDoubleScore:3}");
    // Level 3 times indent 2 puts the fields at six spaces, and the closing brace sits one level
    // back at four. Line breaks take the place of commas.
    EXPECT_EQ(params.Build(Formatting::Indented, 3, 2),
              "{\n      citySmashPierce1: -2\n      ticket: 1\n      universalDoubleScore: 3\n    }");
}

TEST(BalanceParams, SetCounterTakesPropertyNamesOnly)
{
    struct Case
    {
        const char* name;
        std::vector<std::size_t> set;
    };
    // A name has to match exactly, including case. The JSON spelling, an incomplete name and the
    // empty text change nothing and raise no error.
    const Case cases[] = {
        {"UniversalTimeSlow", {31}},
        {"Ticket", {11}},
        {"CitySmashNukeBlast0", {0}},
        {"universalTimeSlow", {}},
        {"TrayGameLongTale", {}},
        {"ticket", {}},
        {"", {}},
        {"TICKET", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        BalanceParams params;
        params.SetCounter(c.name, 1);
        EXPECT_EQ(SetCounters(params), c.set);
    }
}

TEST(BalanceParams, SetBoosterCount)
{
    struct Case
    {
        const char* game;
        const char* name;
        std::vector<std::size_t> set;
    };
    // Game and booster are joined with their first letters raised: "trayGame" and "longTale0" give
    // TrayGameLongTale0, index 17. An empty game adds nothing, so "ticket" alone still finds
    // Ticket, while "longTale" without its number finds no counter.
    const Case cases[] = {
        {"trayGame", "longTale0", {17}},  {"TrayGame", "LongTale0", {17}},
        {"citySmash", "stoneSkin1", {7}}, {"trayGame", "longTale", {}},
        {"tray", "longTale0", {}},        {"", "ticket", {11}},
        {"universal", "timeSlow", {31}},  {"", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.game) + "/" + c.name);
        BalanceParams params;
        BalanceParamsExtensions::SetBoosterCount(params, c.game, c.name, 5);
        EXPECT_EQ(SetCounters(params), c.set);
        for (const auto index : c.set)
            EXPECT_EQ(*params.Counter(index), 5);
    }
}

TEST(BalanceParams, ReadsItsJsonForm)
{
    struct Case
    {
        const char* json;
        std::vector<std::size_t> set;
    };
    // A null reads as unset, and members outside the table, including the capitalized "Ticket",
    // are skipped whatever their type. The expected indexes are sorted, so spin's 10 comes before
    // 31 although the JSON lists it second.
    const Case cases[] = {
        {R"({"ticket":1})", {11}},
        {R"({"ticket":null})", {}},
        {R"({})", {}},
        {R"({"ticket":1,"Ticket":4,"gold":7,"extra":{"a":[1]}})", {11}},
        {R"({"universalTimeSlow":-2147483648,"spin":2147483647})", {10, 31}},
        {R"( { "cutTimer" : 0 } )", {8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        const auto result = BalanceParams::FromJson(c.json);
        ASSERT_TRUE(result.Value) << result.Error;
        EXPECT_TRUE(result.Error.empty());
        EXPECT_EQ(SetCounters(*result.Value), c.set);
    }
    EXPECT_EQ(BalanceParams::FromJson(R"({"ticket":1})").Value->Ticket, 1);
    EXPECT_EQ(BalanceParams::FromJson(R"({"cutTimer":0})").Value->CutTimer, 0);
}

TEST(BalanceParams, RejectsWhatIsNotItsJsonForm)
{
    // The large numbers lie just outside the int range: 2147483648 is one too high and -2147483649
    // one too low. 18446744073709551615 would turn into -1 if it were narrowed before the check.
    // Fractions, digits in quotes and booleans are not converted.
    const char* bad[] = {
        "",
        "{",
        R"({"ticket":1,})",
        "[1]",
        "1",
        "null",
        R"({"ticket":1.5})",
        R"({"ticket":"1"})",
        R"({"ticket":true})",
        R"({"ticket":2147483648})",
        R"({"ticket":-2147483649})",
        R"({"ticket":18446744073709551615})",
        R"({"ticket":[1]})",
    };
    for (const char* json : bad)
    {
        SCOPED_TRACE(json);
        const auto result = BalanceParams::FromJson(json);
        // Failure leaves no value and gives a reason; success, tested above, gives a value and an
        // empty error.
        EXPECT_FALSE(result.Value);
        EXPECT_FALSE(result.Error.empty());
    }
}

TEST(BalanceParams, JsonRoundTrip)
{
    BalanceParams params;
    EXPECT_EQ(params.ToJson(), "{}");
    params.Ticket = 1;
    EXPECT_EQ(params.ToJson(), R"({"ticket":1})");
    params.CutTimer = 0;
    params.TrommelGameForceWave1 = -3;
    params.UniversalInvulnerability = 2147483647;
    const auto back = BalanceParams::FromJson(params.ToJson());
    ASSERT_TRUE(back.Value) << back.Error;
    // Compares the optionals themselves, so a counter left unset has to come back unset and not as
    // 0.
    for (std::size_t i = 0; i < BalanceParams::CounterNames.size(); ++i)
        EXPECT_EQ(*back.Value->Counter(i), *params.Counter(i)) << BalanceParams::CounterNames[i].Json;
    EXPECT_EQ(None(*back.Value), None(params));

    // Inside a larger document (the invite link's parameters) the same form is read.
    const auto link = nlohmann::json::parse(R"({"Reward":{"ticket":1},"channel":"x"})");
    // Takes a value that is already parsed, so the reward is read in place without being written
    // out and parsed again.
    const auto reward = BalanceParams::FromJsonValue(link["Reward"]);
    ASSERT_TRUE(reward.Value);
    EXPECT_EQ(reward.Value->Ticket, 1);
    EXPECT_EQ(SetCounters(*reward.Value), std::vector<std::size_t>{11});
}
