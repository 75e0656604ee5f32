#pragma once
// The observable copy of the player's balance: 32 counters that the balance views and the
// minigames watch, the look-ups that find a booster's counter by name, and the local credits
// and debits that keep the counters in step between server replies.

#include "engine/rx/Observable.h"
#include "server/model/BalanceParams.h"
#include "server/model/ReactiveMirror.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsConfiguration.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace Lobby::Model::Generated {

// A text that may be absent, as the look-ups take names (absent contributes nothing).
using NullableText = std::optional<std::string_view>;

class BalanceReactive final : public ReactiveMirror<BalanceReactive, Generated::Balance> {
public:
    BalanceReactive();
    ~BalanceReactive() override;

    // One counter: the property name the look-ups match ("TrayGameLongTale0"), the JSON name
    // ReduceBalance matches ("trayGameLongTale0") and the member that holds it.
    struct CounterName {
        std::string_view Property;
        std::string_view Json;
        rx::ReactiveProperty<int> BalanceReactive::*Pointer;
    };
    static constexpr std::size_t CounterCount = 32;

    // Every counter in member order, which is the order of the balance record.
    static constexpr std::array<CounterName, CounterCount> Counters()
    {
        return {{
            {"CitySmashNukeBlast0", "citySmashNukeBlast0", &BalanceReactive::_citySmashNukeBlast0},
            {"CitySmashNukeBlast1", "citySmashNukeBlast1", &BalanceReactive::_citySmashNukeBlast1},
            {"CitySmashPierce0", "citySmashPierce0", &BalanceReactive::_citySmashPierce0},
            {"CitySmashPierce1", "citySmashPierce1", &BalanceReactive::_citySmashPierce1},
            {"CitySmashSplit0", "citySmashSplit0", &BalanceReactive::_citySmashSplit0},
            {"CitySmashSplit1", "citySmashSplit1", &BalanceReactive::_citySmashSplit1},
            {"CitySmashStoneSkin0", "citySmashStoneSkin0", &BalanceReactive::_citySmashStoneSkin0},
            {"CitySmashStoneSkin1", "citySmashStoneSkin1", &BalanceReactive::_citySmashStoneSkin1},
            {"CutTimer", "cutTimer", &BalanceReactive::_cutTimer},
            {"FriendGift", "friendGift", &BalanceReactive::_friendGift},
            {"Spin", "spin", &BalanceReactive::_spin},
            {"Ticket", "ticket", &BalanceReactive::_ticket},
            {"TrainingTicket", "trainingTicket", &BalanceReactive::_trainingTicket},
            {"TrayGameGoldenGift0", "trayGameGoldenGift0", &BalanceReactive::_trayGameGoldenGift0},
            {"TrayGameGoldenGift1", "trayGameGoldenGift1", &BalanceReactive::_trayGameGoldenGift1},
            {"TrayGameInvulnerability0", "trayGameInvulnerability0", &BalanceReactive::_trayGameInvulnerability0},
            {"TrayGameInvulnerability1", "trayGameInvulnerability1", &BalanceReactive::_trayGameInvulnerability1},
            {"TrayGameLongTale0", "trayGameLongTale0", &BalanceReactive::_trayGameLongTale0},
            {"TrayGameLongTale1", "trayGameLongTale1", &BalanceReactive::_trayGameLongTale1},
            {"TrayGamePowerWave0", "trayGamePowerWave0", &BalanceReactive::_trayGamePowerWave0},
            {"TrayGamePowerWave1", "trayGamePowerWave1", &BalanceReactive::_trayGamePowerWave1},
            {"TrommelGameDoubleScore0", "trommelGameDoubleScore0", &BalanceReactive::_trommelGameDoubleScore0},
            {"TrommelGameDoubleScore1", "trommelGameDoubleScore1", &BalanceReactive::_trommelGameDoubleScore1},
            {"TrommelGameDoubleStream0", "trommelGameDoubleStream0", &BalanceReactive::_trommelGameDoubleStream0},
            {"TrommelGameDoubleStream1", "trommelGameDoubleStream1", &BalanceReactive::_trommelGameDoubleStream1},
            {"TrommelGameForceWave0", "trommelGameForceWave0", &BalanceReactive::_trommelGameForceWave0},
            {"TrommelGameForceWave1", "trommelGameForceWave1", &BalanceReactive::_trommelGameForceWave1},
            {"TrommelGameTimeSlow0", "trommelGameTimeSlow0", &BalanceReactive::_trommelGameTimeSlow0},
            {"TrommelGameTimeSlow1", "trommelGameTimeSlow1", &BalanceReactive::_trommelGameTimeSlow1},
            {"UniversalDoubleScore", "universalDoubleScore", &BalanceReactive::_universalDoubleScore},
            {"UniversalInvulnerability", "universalInvulnerability", &BalanceReactive::_universalInvulnerability},
            {"UniversalTimeSlow", "universalTimeSlow", &BalanceReactive::_universalTimeSlow},
        }};
    }

    rx::IReadOnlyReactiveProperty<int> CitySmashNukeBlast0() const { return _citySmashNukeBlast0; }
    rx::IReadOnlyReactiveProperty<int> CitySmashNukeBlast1() const { return _citySmashNukeBlast1; }
    rx::IReadOnlyReactiveProperty<int> CitySmashPierce0() const { return _citySmashPierce0; }
    rx::IReadOnlyReactiveProperty<int> CitySmashPierce1() const { return _citySmashPierce1; }
    rx::IReadOnlyReactiveProperty<int> CitySmashSplit0() const { return _citySmashSplit0; }
    rx::IReadOnlyReactiveProperty<int> CitySmashSplit1() const { return _citySmashSplit1; }
    rx::IReadOnlyReactiveProperty<int> CitySmashStoneSkin0() const { return _citySmashStoneSkin0; }
    rx::IReadOnlyReactiveProperty<int> CitySmashStoneSkin1() const { return _citySmashStoneSkin1; }
    rx::IReadOnlyReactiveProperty<int> CutTimer() const { return _cutTimer; }
    rx::IReadOnlyReactiveProperty<int> FriendGift() const { return _friendGift; }
    rx::IReadOnlyReactiveProperty<int> Spin() const { return _spin; }
    rx::IReadOnlyReactiveProperty<int> Ticket() const { return _ticket; }
    rx::IReadOnlyReactiveProperty<int> TrainingTicket() const { return _trainingTicket; }
    rx::IReadOnlyReactiveProperty<int> TrayGameGoldenGift0() const { return _trayGameGoldenGift0; }
    rx::IReadOnlyReactiveProperty<int> TrayGameGoldenGift1() const { return _trayGameGoldenGift1; }
    rx::IReadOnlyReactiveProperty<int> TrayGameInvulnerability0() const { return _trayGameInvulnerability0; }
    rx::IReadOnlyReactiveProperty<int> TrayGameInvulnerability1() const { return _trayGameInvulnerability1; }
    rx::IReadOnlyReactiveProperty<int> TrayGameLongTale0() const { return _trayGameLongTale0; }
    rx::IReadOnlyReactiveProperty<int> TrayGameLongTale1() const { return _trayGameLongTale1; }
    rx::IReadOnlyReactiveProperty<int> TrayGamePowerWave0() const { return _trayGamePowerWave0; }
    rx::IReadOnlyReactiveProperty<int> TrayGamePowerWave1() const { return _trayGamePowerWave1; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameDoubleScore0() const { return _trommelGameDoubleScore0; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameDoubleScore1() const { return _trommelGameDoubleScore1; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameDoubleStream0() const { return _trommelGameDoubleStream0; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameDoubleStream1() const { return _trommelGameDoubleStream1; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameForceWave0() const { return _trommelGameForceWave0; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameForceWave1() const { return _trommelGameForceWave1; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameTimeSlow0() const { return _trommelGameTimeSlow0; }
    rx::IReadOnlyReactiveProperty<int> TrommelGameTimeSlow1() const { return _trommelGameTimeSlow1; }
    rx::IReadOnlyReactiveProperty<int> UniversalDoubleScore() const { return _universalDoubleScore; }
    rx::IReadOnlyReactiveProperty<int> UniversalInvulnerability() const { return _universalInvulnerability; }
    rx::IReadOnlyReactiveProperty<int> UniversalTimeSlow() const { return _universalTimeSlow; }

    // Upper-cases the first character: null stays null, "x" gives "X", "longTale0" gives
    // "LongTale0". Only ASCII letters change case, whatever the device's language.
    static std::optional<std::string> Capitalize(NullableText name);
    // The property name of a booster's counter: Capitalize(game) + Capitalize(name).
    static std::string FormatBoosterName(NullableText game, NullableText name);
    // The same name; the tier digit, if any, ends `name`.
    static std::string FormatBoosterNameTier(NullableText game, NullableText name);
    // Splits a PascalCase name before every capital but the first, dropping digits: the first
    // word is the game ("TrayGameLongTale0" gives "Tray" and "GameLongTale"). Always true.
    static bool ParseBoosterName(NullableText boosterName, std::string& gameName, std::string& matName);

    // Resolving a name once, for code that reads a counter every frame: the position of the
    // counter in Counters(), or none. These build no text.
    static std::optional<std::size_t> FindCounter(std::string_view propertyName);
    static std::optional<std::size_t> FindCounterByJsonName(std::string_view jsonName);
    // The counter named FormatBoosterName(game, name), exactly and with case.
    static std::optional<std::size_t> FindBoosterCounter(NullableText game, NullableText name);
    // `index` must be below CounterCount.
    rx::ReactiveProperty<int>& Counter(std::size_t index)
    {
        static constexpr auto counters = Counters();
        return this->*counters[index].Pointer;
    }
    const rx::ReactiveProperty<int>& Counter(std::size_t index) const
    {
        static constexpr auto counters = Counters();
        return this->*counters[index].Pointer;
    }

    // The counter named FormatBoosterName(game, name), or null.
    rx::ReactiveProperty<int>* GetBoosterCount(NullableText game, NullableText name);
    // The sum of every counter whose property name contains FormatBoosterName(game, name) (both
    // tiers of a booster given without its digit), the counter itself when only one matches,
    // or a null observable when none does. Answers are kept per name, so asking again gives
    // the very same observable.
    rx::Observable<int> GetBoostersCount(NullableText game, NullableText name);
    // The sum of the counters of these boosters (by minigame key and booster name), skipping
    // those without a counter; a null observable when none has one. Built anew on every call.
    rx::Observable<int> GetSumBoostersCount(std::span<const Booster> boosters);
    rx::Observable<int> GetSumBoostersCount(const std::vector<Booster>& boosters)
    {
        return GetSumBoostersCount(std::span<const Booster>(boosters));
    }
    // The configuration's list; absent gives a null observable.
    rx::Observable<int> GetSumBoostersCount(const std::optional<std::vector<Booster>>& boosters);

    // Credits a collected reward or a bought item: friend gifts, spins, tickets, training
    // tickets and the three universal boosters; the cut-timer counter and the minigames' own
    // boosters are left as they are. A null balance changes nothing.
    void Add(const Generated::Balance* from);
    void Add(const Generated::Balance& from) { Add(&from); }
    void Add(const std::optional<Generated::Balance>& from) { Add(from ? &*from : nullptr); }
    // Undoes Add: the same counters, debited by the same amounts (a credit that saturated is
    // not restored exactly). A null balance changes nothing.
    void TakeBack(const Generated::Balance* from);
    // Debits a spend the server accepted: every set counter of `param` is subtracted from the
    // counter of the same JSON name. Counters may go below zero.
    void ReduceBalance(const BalanceParams& param);

    static constexpr auto MirrorFields()
    {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            constexpr auto counters = Counters();
            return std::tuple{MirrorMember(counters[I].Json, counters[I].Pointer)...};
        }(std::make_index_sequence<CounterCount>{});
    }

private:
    void Credit(rx::ReactiveProperty<int>& counter, int amount);
    // The counters Add credits, in one place for Add and TakeBack.
    template <class Apply>
    void ForEachCredited(const Generated::Balance& from, Apply apply);
    rx::Observable<int> SumOfMatches(std::string_view key) const;

    rx::ReactiveProperty<int> _citySmashNukeBlast0;
    rx::ReactiveProperty<int> _citySmashNukeBlast1;
    rx::ReactiveProperty<int> _citySmashPierce0;
    rx::ReactiveProperty<int> _citySmashPierce1;
    rx::ReactiveProperty<int> _citySmashSplit0;
    rx::ReactiveProperty<int> _citySmashSplit1;
    rx::ReactiveProperty<int> _citySmashStoneSkin0;
    rx::ReactiveProperty<int> _citySmashStoneSkin1;
    rx::ReactiveProperty<int> _cutTimer;
    rx::ReactiveProperty<int> _friendGift;
    rx::ReactiveProperty<int> _spin;
    rx::ReactiveProperty<int> _ticket;
    rx::ReactiveProperty<int> _trainingTicket;
    rx::ReactiveProperty<int> _trayGameGoldenGift0;
    rx::ReactiveProperty<int> _trayGameGoldenGift1;
    rx::ReactiveProperty<int> _trayGameInvulnerability0;
    rx::ReactiveProperty<int> _trayGameInvulnerability1;
    rx::ReactiveProperty<int> _trayGameLongTale0;
    rx::ReactiveProperty<int> _trayGameLongTale1;
    rx::ReactiveProperty<int> _trayGamePowerWave0;
    rx::ReactiveProperty<int> _trayGamePowerWave1;
    rx::ReactiveProperty<int> _trommelGameDoubleScore0;
    rx::ReactiveProperty<int> _trommelGameDoubleScore1;
    rx::ReactiveProperty<int> _trommelGameDoubleStream0;
    rx::ReactiveProperty<int> _trommelGameDoubleStream1;
    rx::ReactiveProperty<int> _trommelGameForceWave0;
    rx::ReactiveProperty<int> _trommelGameForceWave1;
    rx::ReactiveProperty<int> _trommelGameTimeSlow0;
    rx::ReactiveProperty<int> _trommelGameTimeSlow1;
    rx::ReactiveProperty<int> _universalDoubleScore;
    rx::ReactiveProperty<int> _universalInvulnerability;
    rx::ReactiveProperty<int> _universalTimeSlow;

    // GetBoostersCount's answers by name, absent ones included; never cleared, as the counters
    // are never replaced.
    std::map<std::string, rx::Observable<int>, std::less<>> _boostersCountCache;
    // Where the look-up name is built, so that asking again allocates nothing.
    std::string _keyScratch;
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<BalanceReactive, Balance>;

} // namespace Lobby::Model::Generated
