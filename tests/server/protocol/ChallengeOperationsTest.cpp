/*
 * Covers sending a score, reading a leaderboard and listing scheduled games. A score goes through
 * several steps: a spent ticket yields a hash and a period key, the points are encrypted with the
 * key from WNX_SCORE_KEY, and updateRecord carries the result and answers with the leaderboard.
 * That key lives in the process environment, which the tests share, so they set or clear it
 * themselves. Received requests are checked for their exact argument names, so an extra or missing
 * argument fails a test.
 */
#include "tests/server/protocol/ProtocolTestSupport.h"

#include "frame/Base64.h"

#include <climits>
#include <cstdlib>

namespace Lobby::Server {
namespace {

using namespace Lobby::Server::test;

// Puts a usable score key in place and makes the initial request, from which it learns the id of
// the daily challenge.
class ChallengeOperationsTest : public ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        UseServerScoreKey();
        auto start = _protocol->PerformInitialRequest();
        const auto initial = Await(start);
        ASSERT_TRUE(initial && initial->Challenges);
        for (const auto& c : *initial->Challenges)
            if (c.Type == "daily")
                _dailyId = c.Id;
        // Zero stands for not found. A fatal failure in SetUp keeps the test body from running, so
        // tests can rely on a real id.
        ASSERT_NE(_dailyId, 0);
    }

    // Asks for the places around the current user, 25 up and 25 down, which is why a test can look
    // for the player's own row in the answer.
    static std::vector<Model::Sector> CurrentSector()
    {
        Model::Sector sector;
        sector.Type = Model::SectorTypes::Current;
        sector.Label = "current-user";
        sector.Up = 25;
        sector.Down = 25;
        sector.ValueType = Model::ValueTypes::Position;
        return {sector};
    }
    // Plays the score at the current time and returns the leaderboard, or an empty optional if the
    // score could not be sent.
    std::optional<std::vector<Model::LeaderboardUser>> Submit(std::int32_t points, const std::string& hash,
                                                               const std::string& periodKey)
    {
        auto task = _protocol->UpdateScore("TrayGame", Model::DateTime::FromUnixSeconds(std::time(nullptr)), points,
                                           "single", periodKey, CurrentSector(), hash, std::nullopt);
        return Await(task);
    }

    int _dailyId = 0;
};

TEST_F(ChallengeOperationsTest, AScoreIsDecryptedByTheServerAndRanked)
{
    struct Case {
        std::int32_t points;
        std::int64_t total; // the player's period total after it
    };
    // Zero, a negative score and the largest one: texts of one to eleven characters.
    const std::vector<Case> cases = {{0, 0}, {-17, -17}, {INT_MAX, std::int64_t(INT_MAX) - 17}};
    // The order of the cases matters, because the total runs on: 0, then 0 - 17 = -17, then
    // 2147483647 - 17 = 2147483630. The reset inside the loop must therefore leave the totals
    // alone.
    for (const Case& c : cases) {
        // Each score gets a hash of its own. The ticket is spent before the reset, so its traffic
        // stays out of the requests checked below.
        const auto [hash, periodKey] = SpendTicket();
        ASSERT_FALSE(hash.empty());
        Server().Control("POST", "reset", {});
        const auto board = Submit(c.points, hash, periodKey);
        ASSERT_TRUE(board) << c.points;
        bool found = false;
        for (const auto& row : *board)
            if (row.Id == _playerId) {
                found = true;
                EXPECT_EQ(row.TotalPoints, c.total);
            }
        EXPECT_TRUE(found) << "the player's row is on the leaderboard";

        const ReceivedRequest request = ReceivedOnce("updateRecord");
        EXPECT_EQ(ArgumentNames(request.Root()),
                  (std::vector<std::string>{"hash", "initializationVector", "minigameKey", "playedAt", "points"}));
        const std::string points = ArgumentText(request.Root(), "points");
        const std::string iv = ArgumentText(request.Root(), "initializationVector");
        // Sixteen bytes make 24 Base64 characters: six groups of four, the last one padded. Even
        // the ten digits of INT_MAX fit into 16 bytes, so the length is the same for all three
        // scores.
        EXPECT_EQ(points.size(), 24u);
        EXPECT_EQ(iv.size(), 24u);
        ASSERT_TRUE(Base64::Decode(iv));
        EXPECT_EQ(Base64::Decode(iv)->size(), 16u);
        const GraphQlSyntax::Field* leaderboard = request.Root().Selection("leaderboard");
        ASSERT_NE(leaderboard, nullptr);
        EXPECT_EQ(ArgumentNames(*leaderboard), (std::vector<std::string>{"minigameKey", "periodKey", "sectors"}))
            << "no previousPeriodAt when none, no sections";
    }
}

// Needs no server and so no fixture, which means it has to supply the key itself.
TEST(ScoreEncryption, TwoEncryptionsOfOneScoreDiffer)
{
    ::setenv("WNX_SCORE_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 1);
    const auto a = ServerProtocol::EncryptPoints(1000);
    const auto b = ServerProtocol::EncryptPoints(1000);
    ::unsetenv("WNX_SCORE_KEY");
    // The variable is cleared before this line because a failing ASSERT returns at once and would
    // leave the key set for later tests.
    ASSERT_TRUE(a && b);
    // Each call must take a new initialization vector, so that one score under one key gives
    // different ciphertexts and equal scores cannot be recognised.
    EXPECT_NE(a->InitializationVector, b->InitializationVector);
    EXPECT_NE(a->Points, b->Points);
}

TEST_F(ChallengeOperationsTest, WithoutAUsableKeyNoScoreIsSent)
{
    // One hash serves both rounds, since neither submission should get far enough to use it up.
    const auto [hash, periodKey] = SpendTicket();
    // No key at all, and a key of the wrong length: the cipher cannot run.
    for (const char* key : {"", "c2hvcnQ="}) {
        if (*key)
            ::setenv("WNX_SCORE_KEY", key, 1);
        else
            ::unsetenv("WNX_SCORE_KEY");
        EXPECT_FALSE(ServerProtocol::EncryptPoints(5));
        EXPECT_FALSE(Submit(5, hash, periodKey)) << key;
    }
    // A request that should not come cannot be waited for, so the loop runs for 200 ms to let a
    // stray one arrive before the check.
    wnx::test::PumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(Received("updateRecord").empty());
    EXPECT_FALSE(PlayerState()["hashes"][0]["usedForScore"].get<bool>()) << "the hash stays unspent";
}

TEST_F(ChallengeOperationsTest, TheLeaderboardIsTheSeededStandingWithTheAskedArguments)
{
    // The rows are seeded without a position. The 1 and 2 expected below follow from the standing,
    // 900 points ahead of 500.
    Server().Control("POST", "leaderboard",
                     {{"challengeId", _dailyId},
                      {"rows", Json::array({{{"id", 7001}, {"nickname", "Top"}, {"totalPoints", 900}},
                                            {{"id", 7002}, {"nickname", "Next"}, {"totalPoints", 500}}})}});
    const auto previous = Model::DateTime::FromUnixSeconds(1700000000);
    auto task = _protocol->GetLeaderboard(_dailyId, std::string("some-period"), CurrentSector(), std::string("TrayGame"),
                                          previous);
    const auto board = Await(task);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->size(), 2u);
    EXPECT_EQ((*board)[0].Nickname, "Top");
    EXPECT_EQ((*board)[0].Position, 1);
    EXPECT_EQ((*board)[1].Position, 2);
    const ReceivedRequest request = ReceivedOnce("challenge");
    EXPECT_EQ(ArgumentText(request.Root(), "id"), std::to_string(_dailyId));
    const GraphQlSyntax::Field* leaderboard = request.Root().Selection("leaderboard");
    ASSERT_NE(leaderboard, nullptr);
    EXPECT_EQ(ArgumentNames(*leaderboard),
              (std::vector<std::string>{"minigameKey", "periodKey", "previousPeriodAt", "sectors"}));
    // A fixed time is used, so the argument can be compared as exact text with the same value's
    // ToString.
    EXPECT_EQ(ArgumentText(*leaderboard, "previousPeriodAt"), previous.ToString());
    const GraphQlSyntax::Value* sectors = leaderboard->Argument("sectors");
    ASSERT_NE(sectors, nullptr);
    ASSERT_EQ(sectors->list.size(), 1u);
    EXPECT_EQ(sectors->list[0].Member("type")->text, "CURRENT");

    // An unknown challenge: a null member, so no leaderboard.
    auto missing = _protocol->GetLeaderboard(999, std::string("k"), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(Await(missing));
}

TEST_F(ChallengeOperationsTest, TheScheduleAsksForItsLimitAndNoTime)
{
    // Two different limits, so a fixed number in the request or the answer would fail at least one
    // round.
    for (int limit : {7, 3}) {
        Server().Control("POST", "reset", {});
        auto task = _protocol->GetScheduledGames(limit);
        const auto games = Await(task);
        ASSERT_TRUE(games);
        EXPECT_EQ(games->size(), std::size_t(limit));
        EXPECT_TRUE(games->front().Minigame);
        const ReceivedRequest request = ReceivedOnce("scheduledGames");
        EXPECT_EQ(ArgumentNames(request.Root()), std::vector<std::string>{"limit"});
        EXPECT_EQ(ArgumentText(request.Root(), "limit"), std::to_string(limit));
    }
}

} // namespace
} // namespace Lobby::Server
