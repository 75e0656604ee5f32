/*
 * Holds one table of counter names and one switch from index to field, and builds everything else
 * on that shared index. Row i of CounterNames and case i of Counter describe the same counter, so
 * setting by name, listing properties for a GraphQL input and converting to and from JSON are all
 * loops or look-ups by index. Reading JSON reports failures through the result's Error instead of
 * throwing on malformed text. The booster helper at the end composes a property name and goes
 * through the same look-up by name.
 */
#include "server/model/BalanceParams.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <utility>

namespace Lobby::Model::Generated {

// The order of rows is tied to the case numbers in Counter: a counter added, removed or moved here
// needs the same change there, or values land under another counter's name. constinit has the
// table filled at compile time, so code running during static initialisation can already read it.
constinit const std::array<BalanceParams::CounterName, 32> BalanceParams::CounterNames{{
    {"CitySmashNukeBlast0", "citySmashNukeBlast0"},
    {"CitySmashNukeBlast1", "citySmashNukeBlast1"},
    {"CitySmashPierce0", "citySmashPierce0"},
    {"CitySmashPierce1", "citySmashPierce1"},
    {"CitySmashSplit0", "citySmashSplit0"},
    {"CitySmashSplit1", "citySmashSplit1"},
    {"CitySmashStoneSkin0", "citySmashStoneSkin0"},
    {"CitySmashStoneSkin1", "citySmashStoneSkin1"},
    {"CutTimer", "cutTimer"},
    {"FriendGift", "friendGift"},
    {"Spin", "spin"},
    {"Ticket", "ticket"},
    {"TrainingTicket", "trainingTicket"},
    {"TrayGameGoldenGift0", "trayGameGoldenGift0"},
    {"TrayGameGoldenGift1", "trayGameGoldenGift1"},
    {"TrayGameInvulnerability0", "trayGameInvulnerability0"},
    {"TrayGameInvulnerability1", "trayGameInvulnerability1"},
    {"TrayGameLongTale0", "trayGameLongTale0"},
    {"TrayGameLongTale1", "trayGameLongTale1"},
    {"TrayGamePowerWave0", "trayGamePowerWave0"},
    {"TrayGamePowerWave1", "trayGamePowerWave1"},
    {"TrommelGameDoubleScore0", "trommelGameDoubleScore0"},
    {"TrommelGameDoubleScore1", "trommelGameDoubleScore1"},
    {"TrommelGameDoubleStream0", "trommelGameDoubleStream0"},
    {"TrommelGameDoubleStream1", "trommelGameDoubleStream1"},
    {"TrommelGameForceWave0", "trommelGameForceWave0"},
    {"TrommelGameForceWave1", "trommelGameForceWave1"},
    {"TrommelGameTimeSlow0", "trommelGameTimeSlow0"},
    {"TrommelGameTimeSlow1", "trommelGameTimeSlow1"},
    {"UniversalDoubleScore", "universalDoubleScore"},
    {"UniversalInvulnerability", "universalInvulnerability"},
    {"UniversalTimeSlow", "universalTimeSlow"},
}};

std::optional<std::int32_t>* BalanceParams::Counter(std::size_t index)
{
    // std::as_const selects the const overload; without it this call would pick itself and recurse
    // without end. Removing const from the result is sound because this overload runs on a
    // non-const object.
    return const_cast<std::optional<std::int32_t>*>(std::as_const(*this).Counter(index));
}

const std::optional<std::int32_t>* BalanceParams::Counter(std::size_t index) const
{
    // Each number is a row of CounterNames: row 17 is "TrayGameLongTale0" and case 17 returns that
    // field. The null for a larger index is what GetProperty relies on for its bounds check.
    switch (index)
    {
    case 0: return &CitySmashNukeBlast0;
    case 1: return &CitySmashNukeBlast1;
    case 2: return &CitySmashPierce0;
    case 3: return &CitySmashPierce1;
    case 4: return &CitySmashSplit0;
    case 5: return &CitySmashSplit1;
    case 6: return &CitySmashStoneSkin0;
    case 7: return &CitySmashStoneSkin1;
    case 8: return &CutTimer;
    case 9: return &FriendGift;
    case 10: return &Spin;
    case 11: return &Ticket;
    case 12: return &TrainingTicket;
    case 13: return &TrayGameGoldenGift0;
    case 14: return &TrayGameGoldenGift1;
    case 15: return &TrayGameInvulnerability0;
    case 16: return &TrayGameInvulnerability1;
    case 17: return &TrayGameLongTale0;
    case 18: return &TrayGameLongTale1;
    case 19: return &TrayGamePowerWave0;
    case 20: return &TrayGamePowerWave1;
    case 21: return &TrommelGameDoubleScore0;
    case 22: return &TrommelGameDoubleScore1;
    case 23: return &TrommelGameDoubleStream0;
    case 24: return &TrommelGameDoubleStream1;
    case 25: return &TrommelGameForceWave0;
    case 26: return &TrommelGameForceWave1;
    case 27: return &TrommelGameTimeSlow0;
    case 28: return &TrommelGameTimeSlow1;
    case 29: return &UniversalDoubleScore;
    case 30: return &UniversalInvulnerability;
    case 31: return &UniversalTimeSlow;
    default: return nullptr;
    }
}

InputPropertyInfo BalanceParams::GetProperty(std::size_t index) const
{
    // The null test comes before CounterNames is indexed, so an index of 32 or more gives an empty
    // property instead of a read past the table.
    const auto* counter = Counter(index);
    if (!counter)
        return {};
    return {CounterNames[index].Json, *counter};
}

void BalanceParams::SetCounter(std::string_view name, std::int32_t value)
{
    // Compares names exactly and stops at the first match. The new value replaces whatever the
    // counter held; it is not added to it.
    for (std::size_t i = 0; i < CounterNames.size(); ++i)
        if (CounterNames[i].Property == name)
        {
            *Counter(i) = value;
            return;
        }
}

nlohmann::json BalanceParams::ToJsonValue() const
{
    auto json = nlohmann::json::object();
    // The condition asks whether the optional is set, not whether its number is non-zero, so a
    // counter set to 0 is written as 0. Counter(i) cannot be null here, since i stays below the
    // table size.
    for (std::size_t i = 0; i < CounterNames.size(); ++i)
        if (const auto& counter = *Counter(i))
            json[std::string(CounterNames[i].Json)] = *counter;
    return json;
}

std::string BalanceParams::ToJson() const
{
    return ToJsonValue().dump();
}

BalanceParams::JsonReadResult BalanceParams::FromJson(std::string_view text)
{
    // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
    // before the value is used.
    auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded())
        return {std::nullopt, "malformed JSON"};
    return FromJsonValue(json);
}

BalanceParams::JsonReadResult BalanceParams::FromJsonValue(const nlohmann::json& value)
{
    if (!value.is_object())
        return {std::nullopt, "a balance change must be a JSON object"};
    BalanceParams params;
    // Walks the known counters rather than the members of the document, which is why unknown
    // members go unnoticed.
    for (std::size_t i = 0; i < CounterNames.size(); ++i)
    {
        const auto member = value.find(CounterNames[i].Json);
        if (member == value.end() || member->is_null())
            continue;
        constexpr auto low = std::numeric_limits<std::int32_t>::min();
        constexpr auto high = std::numeric_limits<std::int32_t>::max();
        // True for signed and unsigned integers but not for floating-point numbers, so 2.0 falls
        // through to the error below.
        if (member->is_number_integer())
        {
            // The library stores large positive numbers as unsigned, and reading those as int64
            // could wrap: 18446744073709551615 would become -1 and seem to fit. Each kind is
            // therefore compared in its own type; 2147483647 passes and 2147483648 does not.
            const bool fits = member->is_number_unsigned()
                                  ? member->get<std::uint64_t>() <= std::uint64_t{high}
                                  : member->get<std::int64_t>() >= low && member->get<std::int64_t>() <= high;
            if (fits)
            {
                *params.Counter(i) = static_cast<std::int32_t>(member->get<std::int64_t>());
                continue;
            }
        }
        // The first unsuitable counter ends the reading, and counters already read are dropped
        // with params, so a caller gets either a whole value or an error.
        std::string error = "\"";
        error += CounterNames[i].Json;
        error += "\" is not a 32-bit integer";
        return {std::nullopt, std::move(error)};
    }
    return {std::move(params), {}};
}

namespace {

// The first character upper-cased (a one-character name whole), the rest unchanged.
std::string Capitalize(std::string_view name)
{
    std::string result(name);
    // Testing the ASCII range directly keeps the result independent of the locale; digits,
    // capitals and non-ASCII bytes stay as they are.
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z')
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    return result;
}

}  // namespace

namespace BalanceParamsExtensions {

void SetBoosterCount(BalanceParams& params, std::string_view game, std::string_view name, std::int32_t value)
{
    // A combination that names no counter is ignored by SetCounter, so a misspelt game or booster
    // changes nothing and gives no signal.
    params.SetCounter(Capitalize(game) + Capitalize(name), value);
}

}  // namespace BalanceParamsExtensions

}  // namespace Lobby::Model::Generated
