/*
 * Finds balance counters by name, builds observable sums of them and applies credits and debits
 * between server replies. The look-ups scan the fixed table from Counters(); an index found there
 * leads to the property through Counter(). Sums are folded together by Combine, and arithmetic on
 * counters goes through the two saturating helpers. GetBoostersCount writes a shared scratch
 * string and a cache without a lock, so calls on one mirror must not overlap.
 */
#include "server/model/ReactiveBalance.h"

#include <cstdint>
#include <limits>

namespace Lobby::Model::Generated {

namespace {

// Plain arithmetic on the character code: 'l' is 108, and 108 - 97 + 65 gives 76, 'L'. Other
// bytes, including those of multi-byte UTF-8 characters, pass through unchanged.
char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigitAscii(char c) { return c >= '0' && c <= '9'; }

// Capitalize(part) appended; an absent part adds nothing.
void AppendCapitalized(std::string& out, NullableText part)
{
    // Comes first because front() on an empty text is undefined.
    if (!part || part->empty())
        return;
    out.push_back(ToUpperAscii(part->front()));
    out.append(part->substr(1));
}

// Whether `text` starts with Capitalize(part); `length` receives the length of that prefix.
bool StartsWithCapitalized(std::string_view text, NullableText part, std::size_t& length)
{
    // Cleared up front, so a failed match and an absent part both report a length of 0.
    length = 0;
    if (!part || part->empty())
        return true;
    // The empty test must stay first: front() on an empty view is undefined and substr(1) would
    // throw. A text shorter than the part simply compares unequal: "Spin" against "spins" compares
    // "pin" with "pins".
    if (text.empty() || text.front() != ToUpperAscii(part->front()) || text.substr(1, part->size() - 1) != part->substr(1))
        return false;
    length = part->size();
    return true;
}

// Counters hold what the server sends and what is credited on top; a sum that leaves the
// 32-bit range stops at its edge instead of wrapping round to the other sign.
int SaturatingAdd(int a, int b)
{
    // Widened before adding, since overflow of int is undefined. 2147483647 + 1 becomes 2147483648
    // here and is then cut to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// Not written as adding -b, because negating the smallest int overflows. 0 - (-2147483648) is
// 2147483648 in 64 bits and stops at 2147483647.
int SaturatingSubtract(int a, int b)
{
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    if (difference > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (difference < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(difference);
}

// One step of a fold that starts from a null observable: the first counter is passed through as it
// is, and each later one wraps the sum so far. Counters of 2 and 3 give 5, and a change of either
// produces a new sum.
rx::Observable<int> Combine(const rx::Observable<int>& sum, const rx::Observable<int>& counter)
{
    if (!sum)
        return counter;
    return sum.CombineLatest(counter, [](int a, int b) { return SaturatingAdd(a, b); });
}

} // namespace

std::optional<std::string> BalanceReactive::Capitalize(NullableText name)
{
    if (!name)
        return std::nullopt;
    std::string result;
    AppendCapitalized(result, name);
    return result;
}

std::string BalanceReactive::FormatBoosterName(NullableText game, NullableText name)
{
    std::string result;
    AppendCapitalized(result, game);
    AppendCapitalized(result, name);
    return result;
}

std::string BalanceReactive::FormatBoosterNameTier(NullableText game, NullableText name)
{
    return FormatBoosterName(game, name);
}

bool BalanceReactive::ParseBoosterName(NullableText boosterName, std::string& gameName, std::string& matName)
{
    // Both outputs are cleared before the input is read, so boosterName must not view into either
    // of them.
    gameName.clear();
    matName.clear();
    const std::string_view text = boosterName.value_or(std::string_view());
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The i > 0 test keeps a leading capital from pushing an empty word ahead of the first
        // real one.
        if (IsUpperAscii(c) && i > 0) {
            // An empty word is kept too: "0Abc" gives an empty game and "Abc".
            words.push_back(std::move(word));
            // After the move the content of word is unspecified; assign gives it a known value
            // again.
            word.assign(1, c);
        } else if (!IsDigitAscii(c)) {
            word.push_back(c);
        }
    }
    // The last word has no capital after it to push it. This also guarantees at least one word, so
    // front() is valid even for an absent or empty name.
    words.push_back(std::move(word));
    gameName = std::move(words.front());
    for (std::size_t i = 1; i < words.size(); ++i)
        matName += words[i];
    return true;
}

// Compares exactly and with case: "Spin" gives 10, while "spin" gives none and belongs to
// FindCounterByJsonName.
std::optional<std::size_t> BalanceReactive::FindCounter(std::string_view propertyName)
{
    constexpr auto counters = Counters();
    for (std::size_t i = 0; i < counters.size(); ++i)
        if (counters[i].Property == propertyName)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> BalanceReactive::FindCounterByJsonName(std::string_view jsonName)
{
    constexpr auto counters = Counters();
    for (std::size_t i = 0; i < counters.size(); ++i)
        if (counters[i].Json == jsonName)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> BalanceReactive::FindBoosterCounter(NullableText game, NullableText name)
{
    constexpr auto counters = Counters();
    for (std::size_t i = 0; i < counters.size(); ++i) {
        const std::string_view property = counters[i].Property;
        std::size_t gameLength = 0;
        std::size_t nameLength = 0;
        // The two prefixes must fill the whole property name. "trayGame" and "longTale0" cover 8 +
        // 9 = 17 characters of "TrayGameLongTale0" and match; "longTale" covers only 16 and does
        // not. An absent game takes no characters, so "cutTimer" alone finds "CutTimer".
        if (StartsWithCapitalized(property, game, gameLength) &&
            StartsWithCapitalized(property.substr(gameLength), name, nameLength) &&
            gameLength + nameLength == property.size())
            return i;
    }
    return std::nullopt;
}

rx::ReactiveProperty<int>* BalanceReactive::GetBoosterCount(NullableText game, NullableText name)
{
    const auto index = FindBoosterCounter(game, name);
    // The pointer leads into this mirror, so it must not be used after the mirror is gone.
    return index ? &Counter(*index) : nullptr;
}

rx::Observable<int> BalanceReactive::SumOfMatches(std::string_view key) const
{
    constexpr auto counters = Counters();
    rx::Observable<int> sum;
    // The key may stand anywhere in the name: "DoubleScore" takes both TrommelGame tiers and
    // UniversalDoubleScore. An empty key is found in every name and so sums all 32 counters.
    for (const auto& counter : counters)
        if (counter.Property.find(key) != std::string_view::npos)
            sum = Combine(sum, (this->*counter.Pointer).AsObservable());
    return sum;
}

rx::Observable<int> BalanceReactive::GetBoostersCount(NullableText game, NullableText name)
{
    _keyScratch.clear();
    AppendCapitalized(_keyScratch, game);
    AppendCapitalized(_keyScratch, name);
    if (const auto cached = _boostersCountCache.find(_keyScratch); cached != _boostersCountCache.end())
        return cached->second;
    rx::Observable<int> result = SumOfMatches(_keyScratch);
    // The map stores its own copy of the key, as the scratch string is overwritten by the next
    // call.
    _boostersCountCache.emplace(_keyScratch, result);
    return result;
}

rx::Observable<int> BalanceReactive::GetSumBoostersCount(std::span<const Booster> boosters)
{
    rx::Observable<int> sum;
    // A booster listed twice is counted twice: with a counter at 2, the sum is 4.
    for (const Booster& booster : boosters)
        if (auto* counter = GetBoosterCount(booster.MinigameKey, booster.BoosterName))
            sum = Combine(sum, counter->AsObservable());
    return sum;
}

rx::Observable<int> BalanceReactive::GetSumBoostersCount(const std::optional<std::vector<Booster>>& boosters)
{
    if (!boosters)
        return {};
    return GetSumBoostersCount(std::span<const Booster>(*boosters));
}

void BalanceReactive::Credit(rx::ReactiveProperty<int>& counter, int amount)
{
    counter.SetValue(SaturatingAdd(counter.Value(), amount));
}

template <class Apply>
void BalanceReactive::ForEachCredited(const Generated::Balance& from, Apply apply)
{
    // Record fields and counters are paired by hand; a line added here takes effect in both Add
    // and TakeBack.
    apply(_friendGift, from.FriendGift);
    apply(_spin, from.Spin);
    apply(_ticket, from.Ticket);
    apply(_trainingTicket, from.TrainingTicket);
    apply(_universalDoubleScore, from.UniversalDoubleScore);
    apply(_universalTimeSlow, from.UniversalTimeSlow);
    apply(_universalInvulnerability, from.UniversalInvulnerability);
}

void BalanceReactive::Add(const Generated::Balance* from)
{
    if (!from)
        return;
    ForEachCredited(*from, [this](rx::ReactiveProperty<int>& counter, int amount) { Credit(counter, amount); });
}

void BalanceReactive::TakeBack(const Generated::Balance* from)
{
    if (!from)
        return;
    // Saturation loses the excess: 2147483640 credited with 10 stops at 2147483647, and taking 10
    // back leaves 2147483637.
    ForEachCredited(*from, [](rx::ReactiveProperty<int>& counter, int amount) {
        counter.SetValue(SaturatingSubtract(counter.Value(), amount));
    });
}

void BalanceReactive::ReduceBalance(const BalanceParams& param)
{
    // Which counter each field of the input object debits, by JSON name, worked out once.
    static const auto targets = [] {
        std::array<std::optional<std::size_t>, std::tuple_size_v<decltype(BalanceParams::CounterNames)>> found{};
        for (std::size_t i = 0; i < found.size(); ++i)
            found[i] = FindCounterByJsonName(BalanceParams::CounterNames[i].Json);
        return found;
    }();
    // One index serves both sides, so BalanceParams::Counter(i) has to follow the order of
    // CounterNames.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::optional<std::int32_t>* amount = param.Counter(i);
        // A field is skipped when it has no amount or when no balance counter bears its JSON name.
        if (!amount || !amount->has_value() || !targets[i])
            continue;
        auto& counter = Counter(*targets[i]);
        // The first star follows the pointer, the second opens the optional. A counter at 3
        // debited by 5 becomes -2.
        counter.SetValue(SaturatingSubtract(counter.Value(), **amount));
    }
}

// Built, copied and torn down here only: a mirror holds many properties and collections.
BalanceReactive::BalanceReactive() = default;
BalanceReactive::~BalanceReactive() = default;

template class ReactiveMirror<BalanceReactive, Balance>;

} // namespace Lobby::Model::Generated
