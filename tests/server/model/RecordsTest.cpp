/*
 * Checks how JSON replies become record objects and how records are written back. The first tests
 * look only at the member tables behind JsonFieldNames and JsonFieldCount. StartupReply parses a
 * fixture file afresh for each of its tests, and the values expected there are tied to that file,
 * so the two have to change together. The hook, event and mutation tests parse short JSON texts in
 * place, and the last test writes the fixture's records out and reads them again.
 */
#include "server/model/JsonReader.h"
#include "server/model/JsonWriter.h"
#include "server/model/Records.h"
#include "server/model/RecordsRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace Lobby::Model::Generated {
namespace {

// Looks below WNX_SOURCE_DIR, or below the working directory when that is unset. A file that
// cannot be opened gives an empty string and no error here, which is why SetUp tests for emptiness
// before it parses.
std::string ReadFixture(const std::string& name)
{
    const char* root = std::getenv("WNX_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/tests/server/model/fixtures/" + name;
    // Binary mode keeps the bytes as stored, without line-ending translation on Windows.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// --- Member tables ----------------------------------------------------------------------

template <typename T>
class RecordMemberTable : public ::testing::Test {};

using SchemaRecords =
    ::testing::Types<ActionTransaction, Admin, AuthSystem, Balance, Booster, Challenge, ConfigVersion, Configuration,
                     Friendship, GiftHistory, InboxMessage, InboxMilestone, InboxRule, LeaderboardRecord,
                     LeaderboardUser, Miner, MinerMilestone, Minigame, Nickname, PlanningMinerW, ProcessInboxResponse,
                     RarityCategory, RealBalance, Reward, Role, RouletteBoost, RouletteRule, ScheduledGame,
                     ServerSettings, Settings, ShopItem, ShopTransaction, SocketEvent, Timer, User, UserGeo,
                     UserStorage, WheelsCategory, WheelsLot, Winner>;
// The typed test below runs once per record in this list, so a new record has its names checked
// only after it is added here.
TYPED_TEST_SUITE(RecordMemberTable, SchemaRecords);

// Members stand in ordinal order of their JSON names (Challenge's hand-added "scoredType"
// comes first), so no name is listed twice and a misplaced entry shows.
TYPED_TEST(RecordMemberTable, NamesStandInOrdinalOrder)
{
    const auto names = JsonFieldNames<TypeParam>();
    std::size_t start = 0;
    if constexpr (std::is_same_v<TypeParam, Challenge>) {
        ASSERT_EQ(names[0], "scoredType");
        start = 1;
    }
    // Strictly rising neighbours prove order and uniqueness in one pass. Starting at start + 1
    // keeps entry i - 1 inside the sorted part: for Challenge the first comparison is entry 1 with
    // entry 2, and the hand-added entry 0 is left out.
    for (std::size_t i = start + 1; i < names.size(); ++i) {
        EXPECT_LT(names[i - 1], names[i]) << "entry " << i;
    }
    // The emptiness check must come first and end the test, because name[0] is read right after
    // it.
    for (const auto name : names) {
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(name[0] >= 'a' && name[0] <= 'z') << name;
    }
}

TEST(RecordMemberTable, HoldsEveryFieldOfTheSchema)
{
    // The expected counts are written by hand, so a member lost from a table or added to it is
    // noticed, which the order test cannot do. A change to one of these records means changing its
    // number here too.
    const struct {
        const char* Record;
        std::size_t Actual;
        std::size_t Expected;
    } cases[] = {
        {"ActionTransaction", JsonFieldCount<ActionTransaction>(), 4},
        {"Admin", JsonFieldCount<Admin>(), 4},
        {"AuthSystem", JsonFieldCount<AuthSystem>(), 7},
        {"Balance", JsonFieldCount<Balance>(), 32},
        {"Booster", JsonFieldCount<Booster>(), 6},
        {"Challenge", JsonFieldCount<Challenge>(), 11},
        {"Configuration", JsonFieldCount<Configuration>(), 10},
        {"InboxMilestone", JsonFieldCount<InboxMilestone>(), 5},
        {"LeaderboardUser", JsonFieldCount<LeaderboardUser>(), 10},
        {"ShopItem", JsonFieldCount<ShopItem>(), 13},
        {"User", JsonFieldCount<User>(), 22},
        {"WheelsLot", JsonFieldCount<WheelsLot>(), 8},
        {"SocketEvent", JsonFieldCount<SocketEvent>(), 4},
        {"RootQueryType", JsonFieldCount<RootQueryType>(), 47},
        {"RootMutationType", JsonFieldCount<RootMutationType>(), 62},
        {"RootSubscriptionType", JsonFieldCount<RootSubscriptionType>(), 8},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Record;

    // Root records follow the catalogue, not the alphabet, but still name each operation once.
    const auto check = [](auto names) {
        // A set keeps one copy of equal names, so its size falls short of the list's when an
        // operation is listed twice.
        std::set<std::string_view> unique(names.begin(), names.end());
        EXPECT_EQ(unique.size(), names.size());
    };
    check(JsonFieldNames<RootQueryType>());
    check(JsonFieldNames<RootMutationType>());
    check(JsonFieldNames<RootSubscriptionType>());
    // The first and last names pin both ends of the catalogue order, which the uniqueness check
    // alone would not notice.
    EXPECT_EQ(JsonFieldNames<RootQueryType>().front(), "friendships");
    EXPECT_EQ(JsonFieldNames<RootMutationType>().back(), "collectTimer");
}

// --- The start-up reply -------------------------------------------------------------------

class StartupReply : public ::testing::Test {
protected:
    // Goes from text to document, to the "data" object inside the reply, to the typed root. A
    // failed ASSERT in SetUp keeps the test body from running, so the tests can use _root and
    // _document without checking them again.
    void SetUp() override
    {
        _text = ReadFixture("startup_reply.json");
        ASSERT_FALSE(_text.empty()) << "fixture missing";
        auto document = JsonDocument::Parse(_text);
        ASSERT_TRUE(document.Ok()) << document.Error().Message();
        // The optional is filled only here, after a parse that can fail. The document is kept
        // beside the root record because one test looks up a member that arrives under an alias.
        _document.emplace(std::move(document).Value());
        const auto data = _document->Root().Member("data");
        ASSERT_TRUE(data);
        auto root = ReadJson<RootQueryType>(*data);
        ASSERT_TRUE(root.Ok()) << root.Error().Message();
        _root = std::move(root).Value();
    }

    std::string _text;
    std::optional<JsonDocument> _document;
    RootQueryType _root;
};

TEST_F(StartupReply, ReadsTheUserWithEveryMember)
{
    // Ends the test when there is no user, since the reference below dereferences the optional.
    ASSERT_TRUE(_root.User);
    const User& user = *_root.User;
    EXPECT_EQ(user.AccessKey, "ak-123");
    EXPECT_EQ(user.Avatar, "https://cdn.example/avatars/7.png");
    EXPECT_EQ(user.BalanceId, 70);
    EXPECT_EQ(user.ConfigurationId, 3);
    EXPECT_EQ(user.Email, "player@example.com");
    EXPECT_EQ(user.Id, 7);
    EXPECT_EQ(user.InsertedAt->ToString(), "2023-11-05T08:30:00Z");
    EXPECT_EQ(user.LastVisitAt->ToString(), "2024-05-01T21:15:30.250000Z");
    EXPECT_EQ(user.Locale, "en");
    EXPECT_EQ(user.NextTimerAt, "2024-05-02T00:00:00Z"); // a text in the schema, kept as written
    EXPECT_EQ(user.Nickname, "Nugget Hunter");
    EXPECT_TRUE(user.Online);
    EXPECT_EQ(user.PurchasesCount, 4);
    EXPECT_EQ(user.TimezoneOffset, *Decimal::Parse("-3.5"));
    EXPECT_EQ(user.UpdatedAt->ToString(), "2024-05-01T21:15:31Z");
    // Extra stays free-form JSON, so it is indexed by key and position; this is the second entry
    // of "flags".
    EXPECT_EQ((*user.Extra)["flags"][1], 2);
    EXPECT_EQ(user.Geo->CountryCode, "DE");

    // Every balance counter reached its own member: the fixture numbers them 1..32 in order.
    ASSERT_TRUE(user.Balance);
    // Each entry of BalanceCounters carries a pointer to member, which lets the loop reach the
    // fields without naming them. If the table had two counters swapped, both would show a wrong
    // number, such as 5 where 4 is expected.
    int expected = 1;
    for (const auto& counter : BalanceCounters) EXPECT_EQ((*user.Balance).*counter.Pointer, expected++) << counter.Name;

    ASSERT_TRUE(user.AuthSystems());
    const AuthSystem& auth = user.AuthSystems()->front();
    EXPECT_EQ(auth.ExternalId, "g-998");
    EXPECT_FALSE(auth.FirebaseId);
    EXPECT_EQ(auth.Type, "GOOGLE_PLAY");
    EXPECT_EQ(auth.UserId, 7);
    EXPECT_EQ((*auth.Extra)["scope"], "games");
    EXPECT_EQ(auth.User->AccessKey, "ak-123");
    EXPECT_FALSE(auth.User->AuthSystems()); // the nested user was read without the list

    const LeaderboardRecord& record = user.ChallengeInfo()->front();
    EXPECT_EQ(record.PeriodKey, "2024-W18");
    EXPECT_EQ(record.Points, 1200);
    EXPECT_EQ(record.Minigame->Key, "trayGame");

    // The second friendship has neither a friend nor a gift time, so the list covers both the
    // filled and the absent case.
    ASSERT_EQ(user.Friendships()->size(), 2u);
    EXPECT_EQ((*user.Friendships())[0].Friend->Nickname, "Pal");
    EXPECT_EQ((*user.Friendships())[0].NextGiftTime->ToString(), "2024-05-02T10:00:00Z");
    EXPECT_FALSE((*user.Friendships())[1].Friend);
    EXPECT_FALSE((*user.Friendships())[1].NextGiftTime);

    const ShopTransaction& purchase = user.ShopTransactions()->front();
    EXPECT_TRUE(purchase.HasBonus);
    EXPECT_EQ(purchase.Platform, "ANDROID");
    EXPECT_EQ(purchase.ShopItem->Name, "ticket_pack"); // shop item names are not converted
}

TEST_F(StartupReply, ReadsTheOtherOperations)
{
    // One reward is complete and the other lacks balance and source data, which must read as
    // absent and not as default objects.
    ASSERT_EQ(_root.Rewards()->size(), 2u);
    const Reward& reward = _root.Rewards()->front();
    EXPECT_EQ(reward.Source, "roulette");
    EXPECT_EQ((*reward.SourceData)["id"], 44);
    EXPECT_EQ(reward.Balance->Ticket, 2);
    EXPECT_EQ(reward.Balance->TrayGameLongTale0, 1);
    EXPECT_FALSE((*_root.Rewards())[1].Balance);
    EXPECT_FALSE((*_root.Rewards())[1].SourceData);

    const Configuration& config = *_root.Configuration;
    EXPECT_EQ(config.Name, "live");
    EXPECT_FALSE(config.ConfigVersions()); // not requested
    EXPECT_EQ(config.UsersCount, 0);
    EXPECT_EQ(config.RarityCategories()->front().Name, "rare");
    EXPECT_EQ(config.RouletteBoosts()->front().Weight, 3);
    EXPECT_EQ(config.WheelsCategories()->front().Count, 8);
    EXPECT_EQ(config.WheelsLots()->front().Material, "LongTale0");
    EXPECT_EQ(config.WheelsLots()->front().Category, "booster"); // only the material is converted

    ASSERT_EQ(_root.Timers()->size(), 2u);
    EXPECT_EQ(_root.Timers()->front().FinishAt->ToString(), "2024-05-01T22:00:00Z");
    EXPECT_FALSE((*_root.Timers())[1].FinishAt);

    const Challenge& challenge = _root.Challenges()->front();
    // ScoredType is a plain text and can only be empty, while ScoredField is able to be absent.
    EXPECT_EQ(challenge.ScoredType, "");
    EXPECT_FALSE(challenge.ScoredField);
    EXPECT_EQ(challenge.Duration, 1440);
    EXPECT_EQ(challenge.StartPoint->ToString(), "2024-05-01T00:00:00Z");
    EXPECT_EQ(challenge.UtcOffset, 3);
    EXPECT_EQ(challenge.WinRateLimit, 10);
    const InboxMilestone& milestone = challenge.InboxMilestones()->front();
    EXPECT_EQ(milestone.Bounds(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((*milestone.Rewards())[0].Ticket, 5);
    EXPECT_EQ((*milestone.Rewards())[1].Spin, 1);
    // The rule type is cut from the milestone's name, so this holds only while the name in the
    // fixture has 3 as its last part.
    EXPECT_EQ(milestone.GetMilestoneRuleType(), "3");
    const LeaderboardUser& leader = challenge.Leaderboard()->front();
    EXPECT_FALSE(leader.Avatar);
    EXPECT_EQ(leader.MaxPoints, 1200);
    EXPECT_FALSE(leader.Shift);
    EXPECT_EQ(leader.TotalPoints, 5000);
    EXPECT_EQ(leader.Position, 1);

    EXPECT_EQ(_root.CurrentTime->ToString(), "2024-05-01T21:15:31.123456Z");
    EXPECT_EQ(_root.ScheduledGames()->front().Minigame->Name, "Trommel");
    const ShopItem& item = _root.ShopItems()->front();
    EXPECT_EQ(item.Cost.ToString(), "4.99");
    EXPECT_EQ(item.AndroidId, "com.example.tickets10");
    EXPECT_EQ((*item.VisualStyling)["badge"], "best");
    EXPECT_EQ(_root.Nicknames()->front().Value, "Golden Trommel");
    EXPECT_EQ((*_root.InboxMessages()->front().Data)["type"], "reward");
    EXPECT_EQ(_root.ActionTransactions()->front().Hash, "spend-1");
    EXPECT_FALSE(_root.RouletteLots()); // the wheels arrive under their aliases

    // An aliased wheel has no member of its own in the root record, so it is read by its alias
    // straight from the data object. The material is expected in camel case, the form the
    // WheelsLot hook leaves.
    const auto data = *_document->Root().Member("data");
    const auto premium = ReadJsonMember<std::vector<WheelsLot>>(data, "premiumLots");
    ASSERT_TRUE(premium.Ok());
    EXPECT_EQ((*premium)->front().Material, "TimeSlow");
}

// --- Hooks and hand-added members -----------------------------------------------------------

TEST(RecordHooks, ConvertBoosterAndPrizeNamesRightAfterReading)
{
    // The three names are converted independently; BoosterName is not put together from the other
    // two.
    const auto booster = ParseJson<Booster>(
        R"({"minigameKey":"tray_game","name":"power_wave","boosterName":"tray_game_power_wave","tier":1})");
    ASSERT_TRUE(booster.Ok());
    EXPECT_EQ(booster->MinigameKey, "TrayGame");
    EXPECT_EQ(booster->Name, "PowerWave");
    EXPECT_EQ(booster->BoosterName, "TrayGamePowerWave");

    // Conversion has to pass over what is not there: an empty name stays empty, while null and a
    // missing key both leave the member absent and do not turn it into an empty text.
    const auto bare = ParseJson<Booster>(R"({"name":"","boosterName":null})");
    ASSERT_TRUE(bare.Ok());
    EXPECT_EQ(bare->Name, "");
    EXPECT_FALSE(bare->BoosterName);
    EXPECT_FALSE(bare->MinigameKey);

    // Only the material changes. The type keeps its underscore, so comparisons with it have to use
    // the server's spelling.
    const auto lot = ParseJson<WheelsLot>(R"({"material":"nuke_blast_1","type":"premium_wheel"})");
    ASSERT_TRUE(lot.Ok());
    EXPECT_EQ(lot->Material, "NukeBlast1");
    EXPECT_EQ(lot->Type, "premium_wheel");
}

TEST(RecordHooks, UnderscoreToCamelCase)
{
    // Without an underscore only the first letter is raised, so TrayGame stays as it is and
    // converting twice changes nothing. With one, each part gets a capital and the rest is
    // lowered: TRAY_GAME gives TrayGame, but TrayGame_x gives TraygameX. Empty parts vanish, as in
    // a__b or a lone underscore.
    const struct {
        const char* Name;
        const char* Converted;
    } cases[] = {
        {"", ""},
        {"tray", "Tray"},
        {"trayGame", "TrayGame"},
        {"TrayGame", "TrayGame"},
        {"tray_game", "TrayGame"},
        {"TRAY_GAME", "TrayGame"},
        {"nuke_blast_1", "NukeBlast1"},
        {"a__b", "AB"},
        {"TrayGame_x", "TraygameX"},
        {"_lead", "Lead"},
        {"trail_", "Trail"},
        {"_", ""},
        {"x", "X"},
        {"1st_place", "1stPlace"},
        {"\xc3\xa9t\xc3\xa9_x", "\xc3\xa9t\xc3\xa9X"}, // bytes beyond ASCII are left alone
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigurationFix::UnderscoreToCamelCase(c.Name), c.Converted) << c.Name;
}

TEST(RecordHooks, MilestoneRuleTypeIsTheLastPartOfTheNameAndIsKept)
{
    // The rule type is the text after the last underscore, so weekly_top_3 gives 3. Without an
    // underscore it is the whole name; with a trailing one, or without a name, it is empty.
    const struct {
        const char* Json;
        const char* RuleType;
    } cases[] = {
        {R"({"name":"weekly_top_3"})", "3"},
        {R"({"name":"bound"})", "bound"},
        {R"({"name":"ends_with_"})", ""},
        {R"({})", ""},
    };
    for (const auto& c : cases) {
        const auto milestone = ParseJson<InboxMilestone>(c.Json);
        ASSERT_TRUE(milestone.Ok());
        EXPECT_EQ(milestone->GetMilestoneRuleType(), c.RuleType) << c.Json;
    }

    // Once the rule type has been asked for, a later change of Name does not reach it: the answer
    // stays 10 and does not become bound.
    auto milestone = ParseJson<InboxMilestone>(R"({"name":"daily_top_10"})");
    ASSERT_TRUE(milestone.Ok());
    EXPECT_EQ(milestone->GetMilestoneRuleType(), "10");
    milestone->Name = "daily_bound";
    EXPECT_EQ(milestone->GetMilestoneRuleType(), "10");
}

TEST(RecordHooks, ListsStayAbsentUnlessTheReplyHasThem)
{
    // A list missing from the reply and a list sent empty are different results, so callers must
    // test for presence before they look at the entries.
    const auto without = ParseJson<User>(R"({"id":1})");
    ASSERT_TRUE(without.Ok());
    EXPECT_FALSE(without->Friendships().has_value());
    EXPECT_FALSE(without->AuthSystems().has_value());
    EXPECT_FALSE(without->Balance.has_value());

    const auto with = ParseJson<User>(R"({"friendships":[]})");
    ASSERT_TRUE(with.Ok());
    ASSERT_TRUE(with->Friendships().has_value());
    EXPECT_TRUE(with->Friendships()->empty());

    // A fresh Challenge starts with an empty ScoredType, and an explicit null in the JSON leaves
    // it empty instead of failing the read.
    EXPECT_EQ(Challenge().ScoredType, "");
    EXPECT_EQ(ParseJson<Challenge>(R"({"scoredType":null})")->ScoredType, "");
    EXPECT_TRUE(AggregateBalance().dictionaryBalance.empty());
}

TEST(SocketEvents, ReadTheFirstMemberOfAPushedResult)
{
    auto document = JsonDocument::Parse(
        R"({"result":{"data":{"newReward":{"data":{"note":1},"eventUuid":"5f0c",
            "reward":{"id":9,"balance":{"spin":3},"type":"gift"},"timer":null}}},"subscriptionId":"s-1"})");
    ASSERT_TRUE(document.Ok());
    // The operation's name is the key under "data" and varies with the event, so the first member
    // is taken: its key tells which operation was pushed and its value is read as the event.
    const auto first = document->Root().Member("result")->Member("data")->FirstMember();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->first, "newReward");
    const auto event = ReadJson<SocketEvent>(first->second);
    ASSERT_TRUE(event.Ok());
    EXPECT_EQ(event->EventUuid, "5f0c");
    EXPECT_EQ(event->Reward->Balance->Spin, 3);
    EXPECT_FALSE(event->Timer);
    EXPECT_EQ((*event->Data)["note"], 1);

    // The same kind of payload can be read through the root record by operation name; an operation
    // that was not pushed stays absent.
    const auto launch = ParseJson<RootSubscriptionType>(R"({"launchTimer":{"timer":{"id":2,"type":"TICKET"}}})");
    ASSERT_TRUE(launch.Ok());
    EXPECT_EQ(launch->LaunchTimer->Timer->Type, "TICKET");
    EXPECT_FALSE(launch->NewReward);
}

TEST(RootRecords, ReadMutationResultsOfEveryKind)
{
    // One reply covers the different shapes a mutation can return: a record, a boolean, a
    // date-time, a plain text, free-form JSON, a list, and a record that holds lists.
    const auto root = ParseJson<RootMutationType>(
        R"({"collectTimer":{"id":1},"giveFtueReward":true,"giveGift":"2024-05-02T00:00:00Z","addFriends":"ok",
            "reduceBalance":{"ticket":1},"buyShopItem":[{"id":4}],"processInboxMessages":{"rewards":[]}})");
    ASSERT_TRUE(root.Ok()) << root.Error().Message();
    EXPECT_EQ(root->CollectTimer->Id, 1);
    EXPECT_TRUE(root->GiveFtueReward);
    // The result arrives as text, but its member is a date-time, so the day can be asked for
    // directly.
    EXPECT_EQ(root->GiveGift->Day(), 2);
    EXPECT_EQ(root->AddFriends, "ok");
    EXPECT_EQ((*root->ReduceBalance)["ticket"], 1);
    EXPECT_EQ(root->BuyShopItem()->front().Id, 4);
    EXPECT_TRUE(root->ProcessInboxMessages->Rewards()->empty());
    // Only "rewards" was sent, so the other list is absent while the sent one is present and
    // empty.
    EXPECT_FALSE(root->ProcessInboxMessages->InboxMessages());
    EXPECT_FALSE(root->CollectInboxMessages());
}

// --- Writing records back ------------------------------------------------------------------

TEST(RecordWriting, WritesMembersInTableOrderAndReadsBack)
{
    // The input is incomplete and out of table order. On writing, absent optional members become
    // null, the missing plain integers appear as 0, and the cost, which was read from a text, is
    // written as a JSON number.
    const auto item = ParseJson<ShopItem>(
        R"({"visualStyling":{"badge":"best"},"name":"ticket_pack","cost":"4.99","id":3,"enabled":true})");
    ASSERT_TRUE(item.Ok());
    EXPECT_EQ(WriteJson(*item).dump(),
              R"({"androidId":null,"category":null,"cost":4.99,"enabled":true,"id":3,"imagePath":null,)"
              R"("iosId":null,"name":"ticket_pack","priority":0,"rewards":null,"sorting":0,"type":null,)"
              R"("visualStyling":{"badge":"best"}})");

    // Everything of the start-up fixture survives a write and a second read.
    const std::string text = ReadFixture("startup_reply.json");
    // The root record matches only the "data" object, so that is taken out of the surrounding
    // reply first.
    const auto first = ParseJson<RootQueryType>(JsonValue::parse(text)["data"].dump());
    ASSERT_TRUE(first.Ok());
    const std::string written = WriteJson(*first).dump();
    const auto second = ParseJson<RootQueryType>(written);
    ASSERT_TRUE(second.Ok()) << second.Error().Message();
    // Two writings are compared, not a writing with the fixture, because the first read fills in
    // defaults and lets hooks change names. From then on the text has to stay the same.
    EXPECT_EQ(WriteJson(*second).dump(), written);
    // The counters are numbered from 1 to 32, so this checks that the last one came through both
    // passes.
    EXPECT_EQ(second->User->Balance->UniversalTimeSlow, 32);
    EXPECT_EQ(second->CurrentTime, first->CurrentTime);
    EXPECT_EQ(second->Configuration->Boosters()->front().BoosterName, "TrayGamePowerWave"); // hooks are idempotent

    // An enumeration is written as its schema name and a decimal as a JSON number, which is why
    // the next line can compare with an integer.
    EXPECT_EQ(WriteJson(std::optional<TimerType>(TimerType::FriendGift)), "FRIEND_GIFT");
    EXPECT_EQ(WriteJson(*Decimal::Parse("-12")), -12);
}

} // namespace
} // namespace Lobby::Model::Generated
