#pragma once
// A minigame run against the local test server: the challenges as the lobby's controller will
// give them (the score goes to the server through the protocol) and a fixture with a logged-in
// player, the server's score key and the start-up reply read.

#include "tests/server/protocol/ProtocolTestSupport.h"

#include "engine/core/Application.h"
#include "tests/minigames/framework/MinigameTestKit.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace Minigames::Framework::test {

namespace Model = Lobby::Model::Generated;

// The lobby's challenges controller as far as this run needs it: the score goes to the server
// through the protocol and the reply (the new leaderboard) is kept.
class ServerChallenges : public IMinigameChallenges {
public:
    ServerChallenges(Lobby::Server::ServerProtocol& protocol, std::string periodKey, DateTime end)
        : _protocol(protocol), _periodKey(std::move(periodKey)), _end(end)
    {
    }
    std::optional<DateTime> EndTime(std::string_view type) const override
    {
        return type == Daily ? std::optional<DateTime>(_end) : std::nullopt;
    }
    std::optional<ChallengeUserRecord> CurrentUserRecord(std::string_view) const override { return std::nullopt; }
    int GetLocalScore(const std::string&) const override { return 0; }
    void SubmitLocalScore(const std::string&, int) override {}
    void SubmitScore(const IMinigameLaunchArgs& args, const std::string& name, int points) override
    {
        Model::Sector sector;
        sector.Type = Model::SectorTypes::Current;
        sector.Label = "current-user";
        sector.Up = 25;
        sector.Down = 25;
        sector.ValueType = Model::ValueTypes::Position;
        submissions.push_back(_protocol.UpdateScore(name, Model::DateTime::FromUnixSeconds(std::time(nullptr)), points,
                                                    "single", _periodKey, std::vector<Model::Sector>{sector},
                                                    args.TicketHash().value_or(std::string()), std::nullopt));
    }

    std::vector<engine::Task<std::optional<std::vector<Model::LeaderboardUser>>>> submissions;

private:
    Lobby::Server::ServerProtocol& _protocol;
    std::string _periodKey;
    DateTime _end;
};

class MinigameServerTest : public Lobby::Server::test::ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-test-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data())) _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
        const auto key = Server().Control("GET", "score-key");
        ::setenv("WNX_SCORE_KEY", key["scoreKey"].get<std::string>().c_str(), 1);
        ::setenv("WNX_BUILD_SETTINGS", "/nonexistent/build-settings.json", 1);
        auto start = _protocol->PerformInitialRequest();
        ASSERT_TRUE(Await(start));
    }
    void TearDown() override
    {
        ::unsetenv("WNX_SCORE_KEY");
        ::unsetenv("WNX_BUILD_SETTINGS");
        ProtocolTest::TearDown();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }

    std::filesystem::path _dataDir;
};

} // namespace Minigames::Framework::test
