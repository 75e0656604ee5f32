// The balance mirror beyond its 32 counters: the names of the counters, the booster look-ups
// and their cache, the sums over several counters, and the local credits and debits.

#include "server/model/JsonReader.h"
#include "server/model/Reactive.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

// Every value an observable hands to its subscriber, while the subscription lasts.
struct Seen {
    // The callback captures this, so a Seen has to stay where it was built while it is subscribed.
    // The members are set up before this body runs, so a value handed over during Subscribe
    // already finds a constructed vector.
    explicit Seen(const rx::Observable<int>& source)
    {
        subscription = source.Subscribe([this](int v) { values.push_back(v); });
    }
    // The observables often outlive the Seen, as in loops that build one per case. Without Dispose
    // a later change would call back into a destroyed object.
    ~Seen() { subscription.Dispose(); }
    std::vector<int> values;
    rx::Disposable subscription;
};

// Uses EXPECT_TRUE because the ASSERT macros only work in functions that return void. Text that
// does not parse marks the test as failed and yields a default Balance, so the caller carries on.
Balance ReadBalance(std::string_view json)
{
    auto result = ParseJson<Balance>(json);
    EXPECT_TRUE(result.Ok()) << json;
    return result.Ok() ? std::move(result).Value() : Balance{};
}

// A balance whose counter i holds i + 1.
Balance Numbered()
{
    // Distinct values make a swapped or skipped counter visible, and they let expected sums be
    // written down from positions: the counter at index 17 holds 18.
    Balance balance;
    for (std::size_t i = 0; i < BalanceCounters.size(); ++i)
        balance.*BalanceCounters[i].Pointer = static_cast<int>(i) + 1;
    return balance;
}

TEST(BalanceNames, CountersAreNamedLikeTheRecordAndTheInputObject)
{
    // Three tables are compared index by index: the mirror's, the record's and the input object's.
    // The sizes are asserted first because the loop uses one index for all three and would
    // otherwise read past the shorter one.
    constexpr auto counters = BalanceReactive::Counters();
    ASSERT_EQ(counters.size(), BalanceCounters.size());
    ASSERT_EQ(counters.size(), BalanceParams::CounterNames.size());
    for (std::size_t i = 0; i < counters.size(); ++i) {
        SCOPED_TRACE(counters[i].Property);
        EXPECT_EQ(counters[i].Json, BalanceCounters[i].Name);
        EXPECT_EQ(counters[i].Property, BalanceParams::CounterNames[i].Property);
        EXPECT_EQ(counters[i].Json, BalanceParams::CounterNames[i].Json);
        EXPECT_EQ(BalanceReactive::Capitalize(counters[i].Json), std::string(counters[i].Property));
        EXPECT_EQ(BalanceReactive::FindCounter(counters[i].Property), i);
        EXPECT_EQ(BalanceReactive::FindCounterByJsonName(counters[i].Json), i);
    }
    // Each name reaches its own counter.
    BalanceReactive mirror;
    mirror.CopyFrom(Numbered());
    for (std::size_t i = 0; i < counters.size(); ++i)
        EXPECT_EQ(mirror.Counter(i).Value(), static_cast<int>(i) + 1) << counters[i].Property;
    // Each look-up knows only its own spelling: property names start with a capital, JSON names
    // with a small letter. The wrong spelling gives nullopt, not a match that ignores case.
    EXPECT_EQ(BalanceReactive::FindCounter("ticket"), std::nullopt);
    EXPECT_EQ(BalanceReactive::FindCounterByJsonName("Ticket"), std::nullopt);
}

TEST(BalanceNames, Capitalize)
{
    // Null stays null and is kept apart from the empty text. Only the first character can change,
    // and a leading digit or a name that already has its capital comes back as it was.
    const struct {
        NullableText name;
        std::optional<std::string> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"", ""},
        {"x", "X"},
        {"X", "X"},
        {"longTale0", "LongTale0"},
        {"LongTale0", "LongTale0"},
        {"0abc", "0abc"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, // a first letter outside ASCII stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(BalanceReactive::Capitalize(c.name), c.expected) << c.name.value_or("(null)");
}

TEST(BalanceNames, FormatBoosterName)
{
    // Each part gets its capital before the two are joined, so "trayGame" and "longTale0" give
    // "TrayGameLongTale0". A null part counts as empty, and two null parts give an empty text, not
    // null.
    const struct {
        NullableText game;
        NullableText name;
        const char* expected;
    } cases[] = {
        {"trayGame", "longTale0", "TrayGameLongTale0"},
        {"TrayGame", "LongTale", "TrayGameLongTale"},
        {"Universal", "doubleScore", "UniversalDoubleScore"},
        {std::nullopt, "ticket", "Ticket"},
        {"x", std::nullopt, "X"},
        {std::nullopt, std::nullopt, ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BalanceReactive::FormatBoosterName(c.game, c.name), c.expected) << c.expected;
        EXPECT_EQ(BalanceReactive::FormatBoosterNameTier(c.game, c.name), c.expected) << c.expected;
    }
}

TEST(BalanceNames, ParseBoosterName)
{
    // The split comes at the first word boundary, not at the end of the game's name, and digits
    // are dropped: "TrayGameLongTale0" gives "Tray" and "GameLongTale". Parsing therefore does not
    // undo FormatBoosterName, and the tier is lost. In "Tray1Game" the digit itself parts the two
    // words.
    const struct {
        NullableText name;
        const char* game;
        const char* booster;
    } cases[] = {
        {"TrayGameLongTale0", "Tray", "GameLongTale"},
        {"UniversalDoubleScore", "Universal", "DoubleScore"},
        {"CitySmashPierce1", "City", "SmashPierce"},
        {"", "", ""},
        {std::nullopt, "", ""},
        {"0Abc", "", "Abc"},
        {"ticket", "ticket", ""},
        {"AB", "A", "B"},
        {"Tray1Game", "Tray", "Game"},
    };
    for (const auto& c : cases) {
        // Both outputs start with leftover text, so the null and empty names also prove that the
        // call overwrites them instead of leaving them alone. The call returns true for those
        // names as well.
        std::string game = "stale";
        std::string booster = "stale";
        EXPECT_TRUE(BalanceReactive::ParseBoosterName(c.name, game, booster));
        EXPECT_EQ(game, c.game) << c.name.value_or("(null)");
        EXPECT_EQ(booster, c.booster) << c.name.value_or("(null)");
    }
}

TEST(BalanceLookUp, GetBoosterCountMatchesTheWholeNameWithCase)
{
    // Only the joined name counts, so "Tray" with "GameLongTale0" finds the same counter as
    // "TrayGame" with "LongTale0". The first letter of each part may be small, but any other
    // difference in case, a missing tier or an extra digit finds nothing.
    const struct {
        NullableText game;
        NullableText name;
        const char* expected; // null: no counter
    } cases[] = {
        {"Universal", "DoubleScore", "UniversalDoubleScore"},
        {"TrayGame", "LongTale0", "TrayGameLongTale0"},
        {"trayGame", "longTale0", "TrayGameLongTale0"},
        {"Tray", "GameLongTale0", "TrayGameLongTale0"},
        {std::nullopt, "ticket", "Ticket"},
        {"TrayGame", "LongTale", nullptr},
        {"TRAYGAME", "LongTale0", nullptr},
        {"TrayGame", "LongTale01", nullptr},
        {"", "", nullptr},
        {"Nope", "Thing", nullptr},
    };
    BalanceReactive mirror;
    for (const auto& c : cases) {
        SCOPED_TRACE(BalanceReactive::FormatBoosterName(c.game, c.name));
        rx::ReactiveProperty<int>* counter = mirror.GetBoosterCount(c.game, c.name);
        if (!c.expected) {
            EXPECT_EQ(counter, nullptr);
            continue;
        }
        ASSERT_NE(counter, nullptr);
        // Addresses are compared, not values: all counters of a fresh mirror are equal, so a value
        // could not tell the right one from the wrong one. The expected name must be a real
        // counter, because the optional index is dereferenced unchecked.
        EXPECT_EQ(counter, &mirror.Counter(*BalanceReactive::FindCounter(c.expected)));
    }
}

// The look-up that builds no text agrees with building the name and comparing it, for every
// way of splitting every counter's name into a game part and a booster part.
TEST(BalanceLookUp, ResolvingWithoutBuildingTheNameAgrees)
{
    for (const auto& counter : BalanceReactive::Counters()) {
        const std::string property(counter.Property);
        // The bound includes size(), so both ends are tried: an empty game part and an empty
        // booster part. Splits inside a word must miss in both ways: "tic" and "ket" join to
        // "TicKet", which names no counter.
        for (std::size_t split = 0; split <= property.size(); ++split) {
            std::string game = property.substr(0, split);
            std::string name = property.substr(split);
            // A small first letter gives the capitalising step something to do. The cast to
            // unsigned char is needed because std::tolower is undefined for negative values other
            // than EOF.
            if (!game.empty())
                game[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(game[0])));
            EXPECT_EQ(BalanceReactive::FindBoosterCounter(game, name),
                      BalanceReactive::FindCounter(BalanceReactive::FormatBoosterName(game, name)))
                << game << " + " << name;
        }
    }
}

TEST(BalanceLookUp, TheCounterFoundIsTheOneThatIsWatched)
{
    BalanceReactive mirror;
    Seen seen(mirror.TrayGameLongTale0().AsObservable());
    mirror.GetBoosterCount("TrayGame", "LongTale0")->SetValue(3);
    // The 0 is the current value, handed over on subscribing; the 3 shows that the pointer from
    // the look-up leads to the watched counter and not to a copy.
    EXPECT_EQ(seen.values, (std::vector<int>{0, 3}));
}

TEST(BalanceLookUp, BoostersCountSumsBothTiersAndFollowsEveryChange)
{
    BalanceReactive mirror;
    mirror.CopyFrom(ReadBalance(R"({"trayGameLongTale0":2,"trayGameLongTale1":5,"ticket":9})"));
    const rx::Observable<int> sum = mirror.GetBoostersCount("TrayGame", "LongTale");
    ASSERT_FALSE(sum.IsNull());
    Seen seen(sum);
    EXPECT_EQ(seen.values, std::vector<int>{7});

    mirror.CopyFrom(ReadBalance(R"({"trayGameLongTale0":4,"trayGameLongTale1":5})"));
    mirror.GetBoosterCount("TrayGame", "LongTale1")->SetValue(1);
    BalanceParams spend;
    spend.SetCounter("TrayGameLongTale0", 1);
    mirror.ReduceBalance(spend);
    mirror.Add(ReadBalance(R"({"ticket":1,"trayGameLongTale0":10})")); // boosters are not credited
    // The sum goes 2 + 5 = 7, then 4 + 5 = 9 after the copy, 4 + 1 = 5 after SetValue and 3 + 1 =
    // 4 after the debit. The final Add leaves both boosters alone, so no fifth value arrives.
    EXPECT_EQ(seen.values, (std::vector<int>{7, 9, 5, 4}));

    // Asked again: the very same observable, from the cache.
    EXPECT_EQ(mirror.GetBoostersCount("TrayGame", "LongTale"), sum);
    EXPECT_EQ(mirror.GetBoostersCount("trayGame", "longTale"), sum);
}

TEST(BalanceLookUp, BoostersCountOfASingleMatchIsTheCounterItself)
{
    BalanceReactive mirror;
    // With one matching counter there is nothing to add up, so the counter's own observable is
    // returned and compares equal to it.
    EXPECT_EQ(mirror.GetBoostersCount("Universal", "DoubleScore"), mirror.UniversalDoubleScore().AsObservable());
    EXPECT_EQ(mirror.GetBoostersCount("TrayGame", "LongTale0"), mirror.TrayGameLongTale0().AsObservable());
}

TEST(BalanceLookUp, BoostersCountMatchesPartsOfNames)
{
    // Unlike GetBoosterCount, this look-up accepts every counter whose name contains the joined
    // text, so an empty text matches all of them. Sums over Numbered() are positive, which leaves
    // -1 free to mean that no observable is returned.
    const struct {
        NullableText game;
        NullableText name;
        int expected; // the sum over Numbered(), or -1 for no observable
    } cases[] = {
        {"", "", 528},               // every counter: 1 + 2 + ... + 32
        {std::nullopt, std::nullopt, 528},
        {"City", "SmashPierce", 3 + 4}, // what ParseBoosterName makes of CitySmashPierce1
        {"TrommelGame", "", 22 + 23 + 24 + 25 + 26 + 27 + 28 + 29},
        {std::nullopt, "ticket", 12 + 13}, // Ticket and TrainingTicket both contain it
        {"Nope", "Thing", -1},
        {"trayGameLongTale", "2", -1},
    };
    BalanceReactive mirror;
    mirror.CopyFrom(Numbered());
    for (int round = 0; round < 2; ++round) { // the second round answers from the cache
        for (const auto& c : cases) {
            SCOPED_TRACE(BalanceReactive::FormatBoosterName(c.game, c.name));
            const rx::Observable<int> sum = mirror.GetBoostersCount(c.game, c.name);
            if (c.expected < 0) {
                // No match gives a null observable, not one that reports 0, so callers must check
                // IsNull before subscribing.
                EXPECT_TRUE(sum.IsNull());
                continue;
            }
            ASSERT_FALSE(sum.IsNull());
            Seen seen(sum);
            EXPECT_EQ(seen.values, std::vector<int>{c.expected});
        }
    }
}

TEST(BalanceLookUp, SumsStopAtTheEdgeOfTheRange)
{
    // 2147483647 + 5 does not fit an int, and signed overflow is undefined in C++. The sum has to
    // be held at the maximum instead of wrapping to a negative count.
    BalanceReactive mirror;
    mirror.CopyFrom(ReadBalance(R"({"trayGameLongTale0":2147483647,"trayGameLongTale1":5})"));
    Seen seen(mirror.GetBoostersCount("TrayGame", "LongTale"));
    EXPECT_EQ(seen.values, std::vector<int>{std::numeric_limits<int>::max()});
}

// Only the two name fields are set; whatever else a Booster has keeps its default.
std::vector<Booster> Boosters(std::initializer_list<std::pair<const char*, const char*>> names)
{
    std::vector<Booster> boosters;
    for (const auto& [game, name] : names) {
        Booster booster;
        booster.MinigameKey = game;
        booster.BoosterName = name;
        boosters.push_back(booster);
    }
    return boosters;
}

TEST(BalanceLookUp, SumOfTheConfiguredBoosters)
{
    BalanceReactive mirror;
    mirror.CopyFrom(Numbered());
    // Names are matched whole here: "LongTale" without a tier adds nothing, though
    // GetBoostersCount would accept it as part of a name. The sum is thus 18 + 32 = 50, and 18
    // once the second counter is set to 0. Entries without a counter are skipped and do not spoil
    // the rest.
    const auto boosters = Boosters({{"TrayGame", "LongTale0"}, {"Universal", "TimeSlow"}, {"Nope", "Thing"},
                                    {"TrayGame", "LongTale"}});
    const rx::Observable<int> sum = mirror.GetSumBoostersCount(boosters);
    ASSERT_FALSE(sum.IsNull());
    Seen seen(sum);
    mirror.GetBoosterCount("Universal", "TimeSlow")->SetValue(0);
    EXPECT_EQ(seen.values, (std::vector<int>{18 + 32, 18}));
    // Built anew on every call.
    EXPECT_FALSE(mirror.GetSumBoostersCount(boosters) == sum);

    // A list without a match, an empty list and an absent list all give a null observable.
    EXPECT_TRUE(mirror.GetSumBoostersCount(Boosters({{"Nope", "Thing"}})).IsNull());
    EXPECT_TRUE(mirror.GetSumBoostersCount(std::vector<Booster>{}).IsNull());
    EXPECT_TRUE(mirror.GetSumBoostersCount(std::optional<std::vector<Booster>>()).IsNull());
    // The expected 0 comes from the SetValue above, not from a missing counter; a missing one
    // would have given a null observable.
    Seen one(mirror.GetSumBoostersCount(std::optional<std::vector<Booster>>(Boosters({{"Universal", "TimeSlow"}}))));
    EXPECT_EQ(one.values, std::vector<int>{0});
}

// --- Local credits and debits -------------------------------------------------------------

// The counters that changed, with their new values, in the order they were told.
struct CounterLog {
    // Skip(1) drops the current value that each counter hands over on subscribing, so a log made
    // after the starting balance is copied in holds later changes only. The callbacks capture
    // this, so the log must not be moved; the name is captured by value because the loop variable
    // is gone when they run.
    explicit CounterLog(const BalanceReactive& mirror)
    {
        for (const auto& counter : BalanceReactive::Counters())
            (mirror.*counter.Pointer)
                .Skip(1)
                .Subscribe([this, name = counter.Property](int v) {
                    lines.push_back(std::string(name) + "=" + std::to_string(v));
                })
                .AddTo(lifetime);
    }
    std::vector<std::string> lines;
    rx::CompositeDisposable lifetime;
};

TEST(BalanceChange, AddCreditsTheSevenSharedCounters)
{
    // Lines follow the order in which Add credits, not the order of the JSON: UniversalTimeSlow
    // comes before UniversalInvulnerability although it is read after it. Counters outside the
    // seven stay silent, and so does adding 0. There is no floor at zero, 4 - 6 gives -2, but
    // 2147483646 + 5 is held at 2147483647.
    const struct {
        const char* name;
        const char* start;
        const char* added; // null: no balance at all
        std::vector<std::string> told;
    } cases[] = {
        {"tickets, not minigame boosters", R"({"ticket":1,"trayGameLongTale0":3})",
         R"({"ticket":2,"trayGameLongTale0":1})", {"Ticket=3"}},
        {"the seven, in their order", "{}",
         R"({"friendGift":1,"spin":2,"ticket":3,"trainingTicket":4,"universalDoubleScore":5,
             "universalInvulnerability":6,"universalTimeSlow":7,"cutTimer":8,"citySmashPierce1":9,
             "trommelGameTimeSlow0":10})",
         {"FriendGift=1", "Spin=2", "Ticket=3", "TrainingTicket=4", "UniversalDoubleScore=5", "UniversalTimeSlow=7",
          "UniversalInvulnerability=6"}},
        {"nothing to add", R"({"spin":4})", "{}", {}},
        {"no balance", R"({"spin":4})", nullptr, {}},
        {"negative amounts debit", R"({"spin":4})", R"({"spin":-6})", {"Spin=-2"}},
        {"stops at the largest count", R"({"ticket":2147483646})", R"({"ticket":5})", {"Ticket=2147483647"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceReactive mirror;
        mirror.CopyFrom(ReadBalance(c.start));
        CounterLog log(mirror);
        // The cast gives the null its type, so the call goes to the Add that takes a pointer; a
        // null there credits nothing.
        if (c.added)
            mirror.Add(ReadBalance(c.added));
        else
            mirror.Add(static_cast<const Balance*>(nullptr));
        EXPECT_EQ(log.lines, c.told);
    }
}

TEST(BalanceChange, AddRewardCreditsTheRewardsBalance)
{
    // Every case starts from one ticket, so 1 + 2 = 3 shows the credit, while a missing balance or
    // a null reward leaves 1.
    const struct {
        const char* name;
        const char* reward; // null: no reward
        int tickets;
    } cases[] = {
        {"with a balance", R"({"id":1,"balance":{"ticket":2}})", 3},
        {"without a balance", R"({"id":1})", 1},
        {"no reward", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserReactive user;
        user.Balance.CopyFrom(ReadBalance(R"({"ticket":1})"));
        if (c.reward) {
            auto reward = ParseJson<Reward>(c.reward);
            ASSERT_TRUE(reward.Ok());
            user.AddReward(*reward);
        } else {
            user.AddReward(nullptr);
        }
        EXPECT_EQ(user.Balance.Ticket().Value(), c.tickets);
    }
}

TEST(BalanceChange, TakingARewardBackUndoesItsCreditAndTouchesNothingElse)
{
    // The reward also names cutTimer and a minigame booster, which Add does not credit. Taking it
    // back must skip them too: debiting cutTimer would leave 3 - 5 = -2 in place of 3.
    const char* start = R"({"ticket":1,"spin":2,"cutTimer":3,"trayGameLongTale0":4})";
    auto reward = ParseJson<Reward>(R"({"id":1,"balance":{"ticket":2,"spin":1,"friendGift":1,"cutTimer":5,
                                                           "trayGameLongTale0":6}})");
    ASSERT_TRUE(reward.Ok());
    UserReactive user;
    user.Balance.CopyFrom(ReadBalance(start));
    BalanceReactive before;
    before.CopyFrom(ReadBalance(start));
    user.AddReward(*reward);
    // Checks that the credit really happened, 1 + 2 = 3. Without this, two calls that both did
    // nothing would pass the comparison below.
    ASSERT_EQ(user.Balance.Ticket().Value(), 3);
    user.TakeBackReward(*reward);
    constexpr auto counters = BalanceReactive::Counters();
    for (std::size_t i = 0; i < counters.size(); ++i)
        EXPECT_EQ(user.Balance.Counter(i).Value(), before.Counter(i).Value()) << counters[i].Json;
    auto bare = ParseJson<Reward>(R"({"id":2})");
    ASSERT_TRUE(bare.Ok());
    user.TakeBackReward(*bare);
    EXPECT_EQ(user.Balance.Ticket().Value(), 1) << "a reward without a balance takes nothing back";
}

TEST(BalanceChange, ReduceBalanceDebitsTheSetCounters)
{
    // Debits reach boosters and the cut timer too, which Add leaves out. Lines come in the
    // counters' order whatever the order of the SetCounter calls. A debit may go below zero, but
    // -2147483647 - 5 is held at -2147483648.
    const struct {
        const char* name;
        const char* start;
        std::vector<std::pair<const char*, int>> spend; // property names for SetCounter
        std::vector<std::string> told;
    } cases[] = {
        {"one ticket from none goes below zero", "{}", {{"Ticket", 1}}, {"Ticket=-1"}},
        {"an amount of 0 tells nobody", R"({"ticket":3})", {{"Ticket", 0}}, {}},
        {"nothing set", R"({"ticket":3})", {}, {}},
        {"several counters, in member order", R"({"spin":3,"ticket":3,"trayGameLongTale0":2})",
         {{"TrayGameLongTale0", 1}, {"Ticket", 2}, {"Spin", 1}}, {"Spin=2", "Ticket=1", "TrayGameLongTale0=1"}},
        {"a booster and the cut timer", R"({"cutTimer":1,"citySmashNukeBlast1":4})",
         {{"CutTimer", 1}, {"CitySmashNukeBlast1", 4}}, {"CitySmashNukeBlast1=0", "CutTimer=0"}},
        {"a negative amount credits", R"({"spin":1})", {{"Spin", -2}}, {"Spin=3"}},
        {"stops at the smallest count", R"({"ticket":-2147483647})", {{"Ticket", 5}}, {"Ticket=-2147483648"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceReactive mirror;
        mirror.CopyFrom(ReadBalance(c.start));
        BalanceParams spend;
        for (const auto& [name, amount] : c.spend)
            spend.SetCounter(name, amount);
        CounterLog log(mirror);
        mirror.ReduceBalance(spend);
        EXPECT_EQ(log.lines, c.told);
    }
}

TEST(BalanceChange, TheCacheSurvivesDispose)
{
    BalanceReactive mirror;
    mirror.CopyFrom(ReadBalance(R"({"spin":2})"));
    const auto before = mirror.GetBoostersCount("", "Spin");
    mirror.Dispose();
    // The cache is kept; the counters no longer notify.
    EXPECT_EQ(mirror.GetBoostersCount("", "Spin"), before);
    std::vector<int> values;
    int completed = 0;
    // Subscribing after Dispose completes at once and hands over no value, not even the 2 the
    // counter held. The observable kept from before can still be used, but it has nothing more to
    // report.
    before.Subscribe([&](int v) { values.push_back(v); }, [&] { ++completed; });
    EXPECT_EQ(values, std::vector<int>{});
    EXPECT_EQ(completed, 1);
}

} // namespace
} // namespace Lobby::Model::Generated
