// The members added by hand to the challenge, timer and user mirrors.

#include "server/model/JsonReader.h"
#include "server/model/Reactive.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
namespace {

// A failed parse is reported together with the JSON that caused it, and the test then goes on with
// a default record. EXPECT is used because the fatal ASSERT macros work only in functions that
// return void.
template <class Record>
Record Read(std::string_view json)
{
    auto result = ParseJson<Record>(json);
    EXPECT_TRUE(result.Ok()) << json;
    return result.Ok() ? std::move(result).Value() : Record{};
}

// Records what a property tells one subscriber. Skip(1) drops the first value delivered, the one
// the property already holds when the subscription starts, so values lists changes only. The
// callbacks capture this, so the object has to stay where it was built.
template <class T>
struct Heard {
    template <class Source>
    explicit Heard(const Source& source)
    {
        source.Skip(1)
            .Subscribe([this](const T& v) { values.push_back(v); }, [this] { ++completed; })
            .AddTo(lifetime);
    }
    std::vector<T> values;
    int completed = 0;
    // Declared last so that it is destroyed first: the subscription ends before the members its
    // callbacks write to are gone.
    rx::CompositeDisposable lifetime;
};

// --- Challenge ---------------------------------------------------------------------------

TEST(ChallengeScoredType, DefaultsFromTheChallengeType)
{
    // An empty scoredType counts as missing and takes the default: max_points for daily,
    // total_points for anything else. Both comparisons are case-sensitive, so "Daily" falls to
    // total_points, and "MAX_POINTS" is kept as it came but does not make a max score challenge.
    const struct {
        const char* json;
        const char* scoredType;
        bool maxScore;
    } cases[] = {
        {R"({"type":"daily"})", "max_points", true},
        {R"({"type":"weekly"})", "total_points", false},
        {R"({"type":"monthly"})", "total_points", false},
        {R"({})", "total_points", false},
        {R"({"type":"Daily"})", "total_points", false},
        {R"({"type":"daily","scoredType":""})", "max_points", true},
        {R"({"type":"daily","scoredType":"total_points"})", "total_points", false},
        {R"({"type":"weekly","scoredType":"max_points"})", "max_points", true},
        {R"({"type":"weekly","scoredType":"MAX_POINTS"})", "MAX_POINTS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto record = Read<Challenge>(c.json);
        ChallengeReactive mirror;
        // The full copy brings the type and the partial copy then settles scoredType from it, so
        // both calls are needed, in this order.
        mirror.CopyFrom(record);
        mirror.CopyFromPartial(record);
        EXPECT_EQ(mirror.ScoredType().Value(), c.scoredType);
        EXPECT_EQ(mirror.IsMaxScoreChallenge(), c.maxScore);
    }
}

TEST(ChallengeScoredType, IsNullUntilCopiedAndOutsideTheFamily)
{
    ChallengeReactive mirror;
    Heard<std::optional<std::string>> heard(mirror.ScoredType());
    // The record carries a scoredType, yet the full copy leaves the member null, and a null
    // scoredType is not a max score challenge.
    mirror.CopyFrom(Read<Challenge>(R"({"type":"daily","scoredType":"total_points"})"));
    EXPECT_EQ(mirror.ScoredType().Value(), std::nullopt);
    EXPECT_FALSE(mirror.IsMaxScoreChallenge());
    mirror.CopyFromPartial(nullptr);
    EXPECT_EQ(mirror.ScoredType().Value(), std::nullopt);

    // The record's value is taken first and the default after it, so a subscriber at that
    // moment hears both.
    mirror.CopyFromPartial(Read<Challenge>(R"({"type":"daily"})"));
    EXPECT_TRUE(mirror.IsMaxScoreChallenge());
    // The missing scoredType arrives as an empty string, which differs from the initial null and
    // is therefore heard before the default replaces it.
    EXPECT_EQ(heard.values, (std::vector<std::optional<std::string>>{"", "max_points"}));
    // Dispose leaves it working.
    mirror.Dispose();
    mirror.CopyFromPartial(Read<Challenge>(R"({"type":"daily","scoredType":"total_points"})"));
    // Only one value is added this time: the record brings its own scoredType, so no default
    // follows it.
    EXPECT_EQ(heard.values, (std::vector<std::optional<std::string>>{"", "max_points", "total_points"}));
    EXPECT_EQ(heard.completed, 0);
}

// The default is decided by the mirror's own type, so the order is copy, then partial copy.
TEST(ChallengeScoredType, ReadsTheTypeAlreadyCopied)
{
    // Without a CopyFrom first the mirror has no type yet. The "daily" in the record is not
    // consulted, and the result is the default for any other type.
    ChallengeReactive mirror;
    mirror.CopyFromPartial(Read<Challenge>(R"({"type":"daily"})"));
    EXPECT_EQ(mirror.ScoredType().Value(), "total_points");
}

// --- Timer -------------------------------------------------------------------------------

DateTime At(const char* text) { return *DateTime::Parse(text); }

TEST(TimerFinish, SetFinishAtNotifiesWithTheNewTime)
{
    TimerReactive timer;
    Heard<std::optional<DateTime>> heard(timer.FinishAt());
    timer.SetFinishAt(At("2024-05-01T12:00:00Z"));
    // Setting the same time again is silent, so one value is heard for two calls.
    timer.SetFinishAt(At("2024-05-01T12:00:00Z"));
    EXPECT_EQ(heard.values, (std::vector<std::optional<DateTime>>{At("2024-05-01T12:00:00Z")}));
}

TEST(TimerFinish, AddTimeMovesTheFinishWithinTheCalendar)
{
    // A move that would leave the calendar is dropped whole, not clamped: 00:00:30 on the first
    // day minus 60 seconds stays at 00:00:30, while 00:01:00 minus 60 lands exactly on the
    // earliest time and is accepted. The case with the smallest int checks that a huge step back
    // is refused in the same way.
    const struct {
        const char* name;
        std::optional<DateTime> finish;
        int seconds;
        std::optional<DateTime> expected;
        bool told;
    } cases[] = {
        {"back a minute", At("2024-05-01T12:00:00Z"), -60, At("2024-05-01T11:59:00Z"), true},
        {"forward an hour", At("2024-05-01T12:00:00Z"), 3600, At("2024-05-01T13:00:00Z"), true},
        {"no finish time", std::nullopt, 60, std::nullopt, false},
        {"zero", At("2024-05-01T12:00:00Z"), 0, At("2024-05-01T12:00:00Z"), false},
        {"down to the earliest time", At("0001-01-01T00:01:00Z"), -60, DateTime::MinValue(), true},
        {"before the earliest time", At("0001-01-01T00:00:30Z"), -60, At("0001-01-01T00:00:30Z"), false},
        {"from the earliest time", DateTime::MinValue(), std::numeric_limits<int>::min(), DateTime::MinValue(),
         false},
        {"past the latest time", At("9999-12-31T23:59:30Z"), 60, At("9999-12-31T23:59:30Z"), false},
        {"up to the latest second", At("9999-12-31T23:58:59Z"), 60, At("9999-12-31T23:59:59Z"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Timer record;
        record.FinishAt = c.finish;
        TimerReactive timer;
        timer.CopyFrom(record);
        // Listening starts after the copy, so that only AddTime can be heard.
        Heard<std::optional<DateTime>> heard(timer.FinishAt());
        timer.AddTime(c.seconds);
        EXPECT_EQ(timer.FinishAt().Value(), c.expected);
        // The count tells a move that happened from one that was refused, and also shows that a
        // move notifies once.
        EXPECT_EQ(heard.values.size(), c.told ? 1u : 0u);
    }
}

// --- User --------------------------------------------------------------------------------

TEST(UserChanges, PurchaseCompletedCountsOneMore)
{
    UserReactive user;
    user.CopyFrom(Read<User>(R"({"purchasesCount":3})"));
    Heard<int> heard(user.PurchasesCount());
    user.PurchaseCompleted();
    EXPECT_EQ(heard.values, std::vector<int>{4});

    // A count at the top of the range stays there rather than turning negative.
    user.CopyFrom(Read<User>(R"({"purchasesCount":2147483647})"));
    user.PurchaseCompleted();
    EXPECT_EQ(user.PurchasesCount().Value(), std::numeric_limits<int>::max());
}

// Names are compared exactly: "Bob" again is silent, "bob" differs in case and is heard, and
// clearing the name to null is a change as well.
TEST(UserChanges, ChangeNicknameNotifiesOnlyANewName)
{
    UserReactive user;
    user.CopyFrom(Read<User>(R"({"nickname":"Bob"})"));
    Heard<std::optional<std::string>> heard(user.Nickname());
    user.ChangeNickname("Bob");
    user.ChangeNickname("bob");
    user.ChangeNickname(std::nullopt);
    EXPECT_EQ(heard.values, (std::vector<std::optional<std::string>>{"bob", std::nullopt}));
}

} // namespace
} // namespace Lobby::Model::Generated
