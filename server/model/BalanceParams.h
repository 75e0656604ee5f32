#pragma once
// An amount of each of the player's 32 balance counters, any of them unset: the change that a
// spend takes from the balance, or the reward that a smart invite link carries.

#include "server/model/GraphQlQueryBuilder.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Lobby::Model::Generated {

class BalanceParams final : public GraphQlMutationInput
{
public:
    // Property names (as SetCounter takes them) and JSON names of the counters, in order.
    struct CounterName
    {
        std::string_view Property;
        std::string_view Json;
    };
    static const std::array<CounterName, 32> CounterNames;

    std::optional<std::int32_t> CitySmashNukeBlast0;
    std::optional<std::int32_t> CitySmashNukeBlast1;
    std::optional<std::int32_t> CitySmashPierce0;
    std::optional<std::int32_t> CitySmashPierce1;
    std::optional<std::int32_t> CitySmashSplit0;
    std::optional<std::int32_t> CitySmashSplit1;
    std::optional<std::int32_t> CitySmashStoneSkin0;
    std::optional<std::int32_t> CitySmashStoneSkin1;
    std::optional<std::int32_t> CutTimer;
    std::optional<std::int32_t> FriendGift;
    std::optional<std::int32_t> Spin;
    std::optional<std::int32_t> Ticket;
    std::optional<std::int32_t> TrainingTicket;
    std::optional<std::int32_t> TrayGameGoldenGift0;
    std::optional<std::int32_t> TrayGameGoldenGift1;
    std::optional<std::int32_t> TrayGameInvulnerability0;
    std::optional<std::int32_t> TrayGameInvulnerability1;
    std::optional<std::int32_t> TrayGameLongTale0;
    std::optional<std::int32_t> TrayGameLongTale1;
    std::optional<std::int32_t> TrayGamePowerWave0;
    std::optional<std::int32_t> TrayGamePowerWave1;
    std::optional<std::int32_t> TrommelGameDoubleScore0;
    std::optional<std::int32_t> TrommelGameDoubleScore1;
    std::optional<std::int32_t> TrommelGameDoubleStream0;
    std::optional<std::int32_t> TrommelGameDoubleStream1;
    std::optional<std::int32_t> TrommelGameForceWave0;
    std::optional<std::int32_t> TrommelGameForceWave1;
    std::optional<std::int32_t> TrommelGameTimeSlow0;
    std::optional<std::int32_t> TrommelGameTimeSlow1;
    std::optional<std::int32_t> UniversalDoubleScore;
    std::optional<std::int32_t> UniversalInvulnerability;
    std::optional<std::int32_t> UniversalTimeSlow;

    std::size_t PropertyCount() const override { return CounterNames.size(); }
    InputPropertyInfo GetProperty(std::size_t index) const override;

    // The counter at a position of CounterNames (none beyond the last).
    std::optional<std::int32_t>* Counter(std::size_t index);
    const std::optional<std::int32_t>* Counter(std::size_t index) const;

    // Sets the counter whose property name is exactly `name` ("TrayGameLongTale0"); any other
    // name, JSON names included, changes nothing.
    void SetCounter(std::string_view name, std::int32_t value);

    // The JSON form: an object of the set counters under their JSON names.
    nlohmann::json ToJsonValue() const;
    std::string ToJson() const;

    struct JsonReadResult;
    // Reads the JSON form: a member holding an integer sets its counter, a null or missing
    // member leaves it unset, a member naming no counter is ignored. Malformed JSON, a
    // document that is not an object, and a counter holding anything but a 32-bit integer
    // are errors.
    static JsonReadResult FromJson(std::string_view text);
    static JsonReadResult FromJsonValue(const nlohmann::json& value);
};

struct BalanceParams::JsonReadResult
{
    std::optional<BalanceParams> Value;  // absent when the text could not be read
    std::string Error;
};

namespace BalanceParamsExtensions {

// Sets the booster counter named Capitalize(game) + Capitalize(name) (the tier digit ends
// `name`): a game "trayGame" and a name "longTale0" set TrayGameLongTale0.
void SetBoosterCount(BalanceParams& params, std::string_view game, std::string_view name, std::int32_t value);

}  // namespace BalanceParamsExtensions

}  // namespace Lobby::Model::Generated
