#pragma once
// The player's resource counters, as one record: a holding, a reward, a milestone prize or a
// wheel result. Also the walks over the counters that are not zero.

#include <array>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "server/model/JsonValue.h"

namespace Lobby::Model::Generated {

class BalancePairs;

// 32 counters; the JSON names of the per-minigame boosters are minigame key, booster name and
// tier digit ("trayGamePowerWave1"), which the name look-ups of the balance mirror rely on.
struct Balance {
    int CitySmashNukeBlast0 = 0;
    int CitySmashNukeBlast1 = 0;
    int CitySmashPierce0 = 0;
    int CitySmashPierce1 = 0;
    int CitySmashSplit0 = 0;
    int CitySmashSplit1 = 0;
    int CitySmashStoneSkin0 = 0;
    int CitySmashStoneSkin1 = 0;
    int CutTimer = 0;
    int FriendGift = 0;
    int Spin = 0;
    int Ticket = 0;
    int TrainingTicket = 0;
    int TrayGameGoldenGift0 = 0;
    int TrayGameGoldenGift1 = 0;
    int TrayGameInvulnerability0 = 0;
    int TrayGameInvulnerability1 = 0;
    int TrayGameLongTale0 = 0;
    int TrayGameLongTale1 = 0;
    int TrayGamePowerWave0 = 0;
    int TrayGamePowerWave1 = 0;
    int TrommelGameDoubleScore0 = 0;
    int TrommelGameDoubleScore1 = 0;
    int TrommelGameDoubleStream0 = 0;
    int TrommelGameDoubleStream1 = 0;
    int TrommelGameForceWave0 = 0;
    int TrommelGameForceWave1 = 0;
    int TrommelGameTimeSlow0 = 0;
    int TrommelGameTimeSlow1 = 0;
    int UniversalDoubleScore = 0;
    int UniversalInvulnerability = 0;
    int UniversalTimeSlow = 0;

    // One counter: its JSON name and the member that holds it.
    struct Counter {
        std::string_view Name;
        int Balance::*Pointer;
    };
    static constexpr std::size_t CounterCount = 32;

    // Every counter in member order, which is the alphabetical order of the JSON names; the
    // walks below and the mirror's look-ups go through this table.
    static constexpr std::array<Counter, CounterCount> Fields()
    {
        return {{
            {"citySmashNukeBlast0", &Balance::CitySmashNukeBlast0},
            {"citySmashNukeBlast1", &Balance::CitySmashNukeBlast1},
            {"citySmashPierce0", &Balance::CitySmashPierce0},
            {"citySmashPierce1", &Balance::CitySmashPierce1},
            {"citySmashSplit0", &Balance::CitySmashSplit0},
            {"citySmashSplit1", &Balance::CitySmashSplit1},
            {"citySmashStoneSkin0", &Balance::CitySmashStoneSkin0},
            {"citySmashStoneSkin1", &Balance::CitySmashStoneSkin1},
            {"cutTimer", &Balance::CutTimer},
            {"friendGift", &Balance::FriendGift},
            {"spin", &Balance::Spin},
            {"ticket", &Balance::Ticket},
            {"trainingTicket", &Balance::TrainingTicket},
            {"trayGameGoldenGift0", &Balance::TrayGameGoldenGift0},
            {"trayGameGoldenGift1", &Balance::TrayGameGoldenGift1},
            {"trayGameInvulnerability0", &Balance::TrayGameInvulnerability0},
            {"trayGameInvulnerability1", &Balance::TrayGameInvulnerability1},
            {"trayGameLongTale0", &Balance::TrayGameLongTale0},
            {"trayGameLongTale1", &Balance::TrayGameLongTale1},
            {"trayGamePowerWave0", &Balance::TrayGamePowerWave0},
            {"trayGamePowerWave1", &Balance::TrayGamePowerWave1},
            {"trommelGameDoubleScore0", &Balance::TrommelGameDoubleScore0},
            {"trommelGameDoubleScore1", &Balance::TrommelGameDoubleScore1},
            {"trommelGameDoubleStream0", &Balance::TrommelGameDoubleStream0},
            {"trommelGameDoubleStream1", &Balance::TrommelGameDoubleStream1},
            {"trommelGameForceWave0", &Balance::TrommelGameForceWave0},
            {"trommelGameForceWave1", &Balance::TrommelGameForceWave1},
            {"trommelGameTimeSlow0", &Balance::TrommelGameTimeSlow0},
            {"trommelGameTimeSlow1", &Balance::TrommelGameTimeSlow1},
            {"universalDoubleScore", &Balance::UniversalDoubleScore},
            {"universalInvulnerability", &Balance::UniversalInvulnerability},
            {"universalTimeSlow", &Balance::UniversalTimeSlow},
        }};
    }

    // The counter with this JSON name, or nullptr.
    static int Balance::*FindCounter(std::string_view jsonName);

    // (JSON name, value) for each counter that is not 0, negative ones included, in table order.
    // Lazy: a counter is read when the walk reaches it.
    BalancePairs GetNotEmptyPairs() const;

    // One record per counter that is not 0, in table order, holding only that counter.
    std::vector<Balance> ConvertToList() const;

    static constexpr auto JsonFields()
    {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            constexpr auto fields = Fields();
            return std::tuple{JsonMember(fields[I].Name, fields[I].Pointer)...};
        }(std::make_index_sequence<CounterCount>{});
    }
};

// The counter table as one object, for walks that index it at run time.
inline constexpr std::array<Balance::Counter, Balance::CounterCount> BalanceCounters = Balance::Fields();

// The lazy walk of Balance::GetNotEmptyPairs; the balance must outlive it.
class BalancePairs {
public:
    using value_type = std::pair<std::string_view, int>;

    class Iterator {
    public:
        using value_type = BalancePairs::value_type;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const Balance* balance, std::size_t index) : _balance(balance), _index(index) { Skip(); }
        value_type operator*() const
        {
            const auto& counter = BalanceCounters[_index];
            return {counter.Name, _balance->*counter.Pointer};
        }
        Iterator& operator++()
        {
            ++_index;
            Skip();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return _index == other._index; }

    private:
        void Skip()
        {
            while (_index < Balance::CounterCount && _balance->*BalanceCounters[_index].Pointer == 0) ++_index;
        }
        const Balance* _balance = nullptr;
        std::size_t _index = Balance::CounterCount;
    };

    explicit BalancePairs(const Balance& balance) : _balance(&balance) {}
    Iterator begin() const { return Iterator(_balance, 0); }
    Iterator end() const { return Iterator(_balance, Balance::CounterCount); }

private:
    const Balance* _balance;
};

inline BalancePairs Balance::GetNotEmptyPairs() const { return BalancePairs(*this); }

// Rewards summed per counter by the lobby's reward handling; not read from the server.
struct AggregateBalance {
    // Counter JSON name to amount; empty at first.
    std::map<std::string, int, std::less<>> dictionaryBalance;
};

} // namespace Lobby::Model::Generated
