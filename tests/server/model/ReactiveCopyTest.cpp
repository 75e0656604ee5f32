// What the subscribers of a mirror hear when replies are copied in: which values notify, which
// equal values stay quiet, how nested mirrors and lists behave, and the order of members.

#include "server/model/JsonReader.h"
#include "server/model/Reactive.h"
#include "tests/server/model/MirrorSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

// Feeds pairs of replies into reactive mirrors and checks which notifications each copy causes.
// The table cases parse JSON or build records, copy them one after the other into the same mirror,
// and compare the logged lines with two expected lists. Those lists are exact in content and
// order, so they also pin the order in which members are copied. The separate tests after the
// table look at stored records, at what subscribers see in the middle of a copy, and at
// subscriptions that start late or outlast the mirror.
template <class Record>
Record Read(std::string_view json)
{
    // A parse failure is recorded without ending the test: the caller gets a default record and
    // carries on, so mismatches reported after this one may only be its consequences.
    auto result = ParseJson<Record>(json);
    EXPECT_TRUE(result.Ok()) << json << ": " << (result.Ok() ? "" : result.Error().Message());
    return result.Ok() ? std::move(result).Value() : Record{};
}

// Copies `first` into a fresh mirror, then `second`, and answers the lines each copy wrote.
struct Copies {
    std::vector<std::string> first;
    std::vector<std::string> second;
};

// The log watches before the first copy, so that copy is measured against the mirror's starting
// values. Taking the lines between the copies keeps the two lists apart: the second holds only
// what changed relative to the first record.
template <class Mirror>
Copies CopyRecordsTwice(const typename Mirror::RecordType& a, const typename Mirror::RecordType& b)
{
    Mirror mirror;
    MirrorSupport::Log log;
    log.Watch(mirror);
    mirror.CopyFrom(a);
    Copies copies;
    copies.first = log.Take();
    mirror.CopyFrom(b);
    copies.second = log.Take();
    return copies;
}

// The record type comes from the mirror, so a case names only the mirror.
template <class Mirror>
Copies CopyTwice(std::string_view first, std::string_view second)
{
    using Record = typename Mirror::RecordType;
    return CopyRecordsTwice<Mirror>(Read<Record>(first), Read<Record>(second));
}

// Builds the record directly so that the case controls the scale of the decimal: 490 units at
// scale 2 is 4.90, 49 units at scale 1 is 4.9. The result of FromUnits is dereferenced unchecked,
// so pass only pairs it accepts.
ShopItem Costing(std::int64_t units, int scale)
{
    ShopItem item;
    item.Cost = *Decimal::FromUnits(units, scale);
    return item;
}

// The std::function hides the mirror type, which lets cases for different mirrors share one table.
// It also puts off parsing and copying until the test runs, instead of doing them while the table
// is initialised.
struct CopyCase {
    const char* name;
    std::function<Copies()> run;
    std::vector<std::string> first;
    std::vector<std::string> second;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// CopyCase. It makes a failing case show its name.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class MirrorCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(MirrorCopy, NotifiesWhatChanged)
{
    const CopyCase& c = GetParam();
    const Copies copies = c.run();
    EXPECT_EQ(copies.first, c.first);
    EXPECT_EQ(copies.second, c.second);
}

using Lines = std::vector<std::string>;

// A user record lists four collections; an absent one still reports the reset of its refill.
const Lines kUserEmptyLists = {"authSystems:reset", "challengeInfo:reset", "friendships:reset",
                               "shopTransactions:reset"};

// Expected lines follow the order of the mirror's members, not that of the JSON keys. The entries
// copy kUserEmptyLists during initialisation, so that constant must stay defined above this table.
const CopyCase kCopyCases[] = {
    {"timer: every changed field, then nothing for the same record",
     [] {
         const char* json = R"({"finishAt":"2024-05-01T12:00:00Z","id":3,"type":"TICKET"})";
         return CopyTwice<TimerReactive>(json, json);
     },
     {"finishAt=2024-05-01T12:00:00Z", "id=3", "type=\"TICKET\""},
     {}},
    {"timer: values equal to the starting ones notify nobody",
     [] { return CopyTwice<TimerReactive>(R"({"id":0})", R"({"id":0,"finishAt":null})"); },
     {},
     {}},
    {"timer: a missing field overwrites with its starting value",
     [] {
         return CopyTwice<TimerReactive>(R"({"finishAt":"2024-05-01T12:00:00Z","id":3,"type":"TICKET"})", "{}");
     },
     {"finishAt=2024-05-01T12:00:00Z", "id=3", "type=\"TICKET\""},
     {"finishAt=none", "id=0", "type=none"}},
    {"timer: the same instant written with another offset is equal",
     [] {
         // 14:00 at offset +02:00 is 12:00 UTC, the instant already stored, so the second copy is
         // quiet.
         return CopyTwice<TimerReactive>(R"({"finishAt":"2024-05-01T12:00:00Z"})",
                                         R"({"finishAt":"2024-05-01T14:00:00+02:00"})");
     },
     {"finishAt=2024-05-01T12:00:00Z"},
     {}},
    {"minigame: texts compare with case",
     [] {
         return CopyTwice<MinigameReactive>(R"({"key":"TrayGame","name":"Tray"})",
                                            R"({"key":"traygame","name":"Tray"})");
     },
     {"key=\"TrayGame\"", "name=\"Tray\""},
     {"key=\"traygame\""}},
    {"minigame: an empty text differs from no text",
     [] { return CopyTwice<MinigameReactive>(R"({"name":""})", "{}"); },
     {"name=\"\""},
     {"name=none"}},
    {"leaderboard user: no value and 0 differ for optional numbers",
     [] {
         // The null shift equals the starting state and stays quiet in the first copy. In the
         // second, shift goes from no value to 0 and notifies, while maxPoints stays at 0 and does
         // not.
         return CopyTwice<LeaderboardUserReactive>(R"({"maxPoints":0,"shift":null})", R"({"maxPoints":0,"shift":0})");
     },
     {"maxPoints=0"},
     {"shift=0"}},
    {"shop item: decimals compare by value, not by written scale",
     [] { return CopyRecordsTwice<ShopItemReactive>(Costing(490, 2), Costing(49, 1)); },
     {"cost=4.90"},
     {}},
    {"shop item: a different price notifies",
     [] { return CopyTwice<ShopItemReactive>(R"({"cost":4.99})", R"({"cost":5})"); },
     {"cost=4.99"},
     {"cost=5"}},
    {"inbox rule: JSON objects and arrays notify on every copy, plain values by value",
     [] {
         const char* json = R"({"conditions":{"a":1},"data":[1,2],"rewards":5,"uniqKey":"k"})";
         return CopyTwice<InboxRuleReactive>(json, json);
     },
     {"conditions={\"a\":1}", "data=[1,2]", "rewards=5", "uniqKey=\"k\""},
     {"conditions={\"a\":1}", "data=[1,2]"}},
    {"inbox rule: a changed plain JSON value notifies, an absent one twice does not",
     [] { return CopyTwice<InboxRuleReactive>(R"({"rewards":5,"uniqKey":"k"})", R"({"rewards":6,"uniqKey":"k"})"); },
     {"rewards=5", "uniqKey=\"k\""},
     {"rewards=6"}},
    {"scheduled game: the nested mirror copies in member order",
     [] {
         return CopyTwice<ScheduledGameReactive>(
             R"({"id":1,"minigame":{"key":"TrayGame","name":"Tray"},"scheduledDate":"2024-05-01T00:00:00Z"})",
             R"({"id":2,"minigame":{"key":"DropDown","name":"Drop"},"scheduledDate":"2024-05-02T00:00:00Z"})");
     },
     {"id=1", "minigame.key=\"TrayGame\"", "minigame.name=\"Tray\"", "scheduledDate=2024-05-01T00:00:00Z"},
     {"id=2", "minigame.key=\"DropDown\"", "minigame.name=\"Drop\"", "scheduledDate=2024-05-02T00:00:00Z"}},
    {"scheduled game: a missing nested record leaves the nested mirror as it was",
     [] {
         // Unlike a missing plain field, which goes back to its starting value, a missing nested
         // record is skipped, so the key and name from the first copy remain.
         return CopyTwice<ScheduledGameReactive>(R"({"id":1,"minigame":{"key":"TrayGame","name":"Tray"}})",
                                                 R"({"id":1})");
     },
     {"id=1", "minigame.key=\"TrayGame\"", "minigame.name=\"Tray\""},
     {}},
    {"user: a missing balance keeps the counters, missing lists empty their collections",
     [] {
         // The first reset has no count line because the collection was already empty; the second
         // is followed by "count 0" because two elements went away. The balance lines show spin
         // before ticket although the JSON has them the other way round.
         return CopyTwice<UserReactive>(
             R"({"balance":{"ticket":2,"spin":1},"friendships":[{"provider":"x"},{"provider":"y"}],
                 "nickname":"Bob"})",
             R"({"nickname":"Bob"})");
     },
     {"authSystems:reset", "balance.spin=1", "balance.ticket=2", "challengeInfo:reset", "friendships:reset",
      "friendships:add 0", "friendships:count 1", "friendships:add 1", "friendships:count 2", "nickname=\"Bob\"",
      "shopTransactions:reset"},
     {"authSystems:reset", "challengeInfo:reset", "friendships:reset", "friendships:count 0",
      "shopTransactions:reset"}},
    {"user: the same record again refills the lists and renews the JSON object only",
     [] {
         // A refill does not compare elements: the one equal friendship still gives reset, count
         // 0, add 0 and count 1. The id and the ticket balance are compared by value and stay
         // quiet.
         const char* json = R"({"extra":{"a":1},"friendships":[{"provider":"x"}],"id":7,"balance":{"ticket":2}})";
         return CopyTwice<UserReactive>(json, json);
     },
     {"authSystems:reset", "balance.ticket=2", "challengeInfo:reset", "extra={\"a\":1}", "friendships:reset",
      "friendships:add 0", "friendships:count 1", "id=7", "shopTransactions:reset"},
     {"authSystems:reset", "challengeInfo:reset", "extra={\"a\":1}", "friendships:reset", "friendships:count 0",
      "friendships:add 0", "friendships:count 1", "shopTransactions:reset"}},
    {"user: an empty list and a missing one both leave the collection empty",
     [] { return CopyTwice<UserReactive>(R"({"friendships":[]})", R"({"friendships":null})"); },
     kUserEmptyLists,
     kUserEmptyLists},
    {"milestone: a list of numbers is refilled like any other",
     [] { return CopyTwice<InboxMilestoneReactive>(R"({"bounds":[5,10]})", R"({"bounds":[5,10]})"); },
     {"bounds:reset", "bounds:add 0", "bounds:count 1", "bounds:add 1", "bounds:count 2", "rewards:reset"},
     {"bounds:reset", "bounds:count 0", "bounds:add 0", "bounds:count 1", "bounds:add 1", "bounds:count 2",
      "rewards:reset"}},
};

// ValuesIn reads the table during static initialisation, so this line must come after it. Without
// a name generator the tests are numbered by position, so inserting a case renumbers those behind
// it.
INSTANTIATE_TEST_SUITE_P(Cases, MirrorCopy, ::testing::ValuesIn(kCopyCases));

TEST(MirrorCopyDetail, CollectionsHoldTheRecordsOfTheReply)
{
    const auto user = Read<User>(R"({"friendships":[{"provider":"x","friend":{"id":5,"nickname":"Ann"}}],
                                      "challengeInfo":[{"points":40,"minigame":{"key":"TrayGame"}}]})");
    UserReactive mirror;
    mirror.CopyFrom(user);
    // The ASSERT checks here and below end the test before an element or an optional that isn't
    // there would be accessed.
    ASSERT_EQ(mirror.Friendships().Count(), 1);
    EXPECT_EQ(mirror.Friendships()[0].Provider, "x");
    ASSERT_TRUE(mirror.Friendships()[0].Friend);
    EXPECT_EQ(mirror.Friendships()[0].Friend->Nickname, "Ann");
    ASSERT_EQ(mirror.ChallengeInfo().Count(), 1);
    EXPECT_EQ(mirror.ChallengeInfo()[0].Points, 40);
    ASSERT_TRUE(mirror.ChallengeInfo()[0].Minigame);
    EXPECT_EQ(mirror.ChallengeInfo()[0].Minigame->Key, "TrayGame");
}

// Members are copied one by one: a subscriber of an earlier member that looks at a later one
// sees the later one's old value.
TEST(MirrorCopyDetail, EarlierSubscribersSeeLaterMembersUnchanged)
{
    UserReactive mirror;
    // This copy comes before the subscriptions so that Nickname holds a text when the Id
    // subscriber dereferences it.
    mirror.CopyFrom(Read<User>(R"({"id":1,"nickname":"Old","balance":{"ticket":1},"balanceId":10})"));
    std::vector<std::string> seen;
    rx::CompositeDisposable lifetime;
    mirror.Id()
        .Skip(1)
        .Subscribe([&](int id) { seen.push_back(std::to_string(id) + " " + *mirror.Nickname().Value()); })
        .AddTo(lifetime);
    // Skip(1) drops the value delivered on subscribing, here 1, so only the second copy is
    // recorded.
    mirror.Balance.Ticket()
        .Skip(1)
        .Subscribe([&](int t) { seen.push_back(std::to_string(t) + " " + std::to_string(mirror.BalanceId().Value())); })
        .AddTo(lifetime);
    mirror.CopyFrom(Read<User>(R"({"id":2,"nickname":"New","balance":{"ticket":5},"balanceId":11})"));
    // Balance is copied first: its subscriber gets 5 while BalanceId is still 10. Then Id becomes
    // 2 while Nickname is still "Old". Reordering the mirror's members would change this list.
    EXPECT_EQ(seen, (std::vector<std::string>{"5 10", "2 Old"}));
    EXPECT_EQ(mirror.Nickname().Value(), "New");
    EXPECT_EQ(mirror.BalanceId().Value(), 11);
}

// There is no Skip here: the value delivered on subscribing is what is being tested. Both
// subscriptions start after the only copy, so each list must hold exactly one entry.
TEST(MirrorCopyDetail, LateSubscribersReceiveTheCurrentValue)
{
    UserReactive mirror;
    mirror.CopyFrom(Read<User>(R"({"nickname":"Bob","friendships":[{"provider":"x"}]})"));
    std::vector<std::optional<std::string>> names;
    rx::CompositeDisposable lifetime;
    mirror.Nickname().Subscribe([&](const std::optional<std::string>& n) { names.push_back(n); }).AddTo(lifetime);
    EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"Bob"}));
    std::vector<int> counts;
    // Passing true asks for the current count at once, here 1; no later change follows that could
    // supply it.
    mirror.Friendships().ObserveCountChanged(true).Subscribe([&](int n) { counts.push_back(n); }).AddTo(lifetime);
    EXPECT_EQ(counts, std::vector<int>{1});
}

// A view taken from a mirror keeps following it, and keeps its last value once the mirror
// is gone.
TEST(MirrorCopyDetail, ViewsOutliveTheirMirror)
{
    // Declared outside the inner block so that the view and the recorded values are still there
    // after the mirror has been destroyed.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> name;
    std::vector<std::string> seen;
    rx::CompositeDisposable lifetime;
    {
        MinigameReactive mirror;
        name = mirror.Name();
        // Skip(1) drops the initial empty name. Any later empty value would show up as "-", so the
        // single "Tray" expected below also proves that destroying the mirror does not send a
        // cleared name.
        name.Skip(1).Subscribe([&](const auto& n) { seen.push_back(n.value_or("-")); }).AddTo(lifetime);
        mirror.CopyFrom(Read<Minigame>(R"({"name":"Tray"})"));
    }
    EXPECT_EQ(seen, std::vector<std::string>{"Tray"});
    EXPECT_EQ(name.Value(), "Tray");
}

} // namespace
} // namespace Lobby::Model::Generated
