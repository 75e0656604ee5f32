#include "engine/render/RenderBackend.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "ui/MovingPointKinds.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/BalanceCounters.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"

#include "tests/lobby/shell/LobbyTestKit.h"
#include "tests/server/protocol/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include "engine/render/ImageFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Lobby::Shell::test {
namespace {

namespace Model = Lobby::Model::Generated;
using Lobby::Logic::UserController;

// Scene paths by which the test driver finds the labels; they have to follow the object names of
// the lobby template.
constexpr std::string_view kTickets = "LobbyScreen/LobbyCanvas/TopBar/Tickets/Count";
constexpr std::string_view kTraining = "LobbyScreen/LobbyCanvas/TopBar/TrainingTickets/Count";
constexpr std::string_view kSpins = "LobbyScreen/LobbyCanvas/TopBar/Spins/Count";
constexpr std::string_view kName = "LobbyScreen/LobbyCanvas/TopBar/PlayerName";

// The lobby with a user controller built from the local test server's start-up reply, as the
// server context will bind it.
class LobbyCountersTest : public Lobby::Server::test::ProtocolTest, public LobbyTestBase {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // The base may skip or fail the test, and TearDown still runs after that. _analytics and
        // _user are then null, hence the checks there.
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
    }
    void TearDown() override
    {
        // The lobby closes first because its container was given the raw _user pointer. The
        // controller is disposed before the protocol it was built on is torn down.
        Close();
        if (_user) _user->Dispose();
        ProtocolTest::TearDown();
        _user.reset();
        if (_analytics) _analytics->Dispose();
    }

    // The player's balance on the server, then the lobby opened on a fresh start-up reply.
    void OpenWith(int tickets, int training, int spins, const std::string& nickname = "Ada")
    {
        // Set before the initial request, so that the reply already carries this balance and
        // nickname.
        Server().Control("POST", "player", {{"playerId", _playerId},
                                            {"nickname", nickname},
                                            {"balance", {{"ticket", tickets}, {"trainingTicket", training}, {"spin", spins}}}});
        auto initial = _protocol->PerformInitialRequest();
        std::optional<Lobby::Server::ServerProtocol::InitialRequest> reply = Await(initial);
        ASSERT_TRUE(reply && reply->User && reply->CurrentTime) << "no start-up reply";
        // Made before the controller, which takes it as an argument.
        _time = std::make_unique<Lobby::Server::ServerTimeController>(*reply->CurrentTime);
        _user = std::make_unique<UserController>(*_protocol, _configuration, *reply->User, *_time,
                                                 reply->ActionTransactions.value_or(std::vector<Model::ActionTransaction>()),
                                                 _analytics);
        BuildLobby();
        // Has to sit between BuildLobby, which finds the container, and Open, which starts it.
        container->Bind(_user.get());
        Open();
    }

    // A reward piece of `count` tickets in `count` pieces, as the wheels fly them.
    RouletteItemMovingPoint* TicketReward(int count)
    {
        auto* rect = engine::UiFactory::CreateRect(engine::UiTestDriver::Find("LobbyScreen/LobbyCanvas")->GetTransform(), "Reward");
        auto* point = rect->GetGameObject()->AddComponent<RouletteItemMovingPoint>();
        auto* spawn = engine::UiFactory::CreateRect(rect, "ticketSpawn");
        auto* visual = engine::UiFactory::CreateRect(spawn, "ticketVisual");
        visual->GetGameObject()->AddComponent<MovingPointPiece>();
        point->data._configs.push_back({"ticket", visual, spawn, {}, {}});
        container->Appropriate(rect->GetGameObject());
        EXPECT_TRUE(point->Configure("ticket", "ticket", count, count));
        return point;
    }

    Model::Configuration _configuration;
    // Hides the private member of the same name in LobbyTestBase. The controller gets this
    // aggregator, which has no recording adapter, so what it sends here does not reach `events`.
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    std::unique_ptr<Lobby::Server::ServerTimeController> _time;
    std::unique_ptr<UserController> _user;
};

TEST_F(LobbyCountersTest, TheCountersShowTheServersBalanceInTheScreenshot)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    OpenWith(13, 4, 2);
    engine::Engine::RunFrames(2, wnx::test::kFrameTime);
    EXPECT_EQ(engine::UiTestDriver::LabelText(kTickets), "13");
    EXPECT_EQ(engine::UiTestDriver::LabelText(kTraining), "4");
    EXPECT_EQ(engine::UiTestDriver::LabelText(kSpins), "2");
    EXPECT_EQ(engine::UiTestDriver::LabelText(kName), "Ada");
    for (std::string_view label : {kTickets, kTraining, kSpins}) EXPECT_TRUE(engine::UiTestDriver::IsShown(label)) << label;

    backend->RenderFrame();
    // The ticket count is drawn: white glyph pixels inside its label.
    const std::vector<engine::Color32> pixels = backend->ReadPixels();
    auto* count = engine::UiTestDriver::Find(kTickets)->GetComponent<engine::RectTransform>();
    const engine::Rect area = engine::RectTransformUtility::ScreenRect(*count);
    int white = 0;
    // Screen pixels of this surface, rows from the bottom as the screen counts them.
    for (int y = int(area.y); y < int(area.YMax()); ++y)
        for (int x = int(area.x); x < int(area.XMax()); ++x) {
            const engine::Color32 p = pixels[static_cast<std::size_t>(y * 540 + x)];
            if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
        }
    EXPECT_GT(white, 20) << "the count is not drawn";

    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("lobby-" + std::to_string(_playerId) + ".png");
    if (const char* keep = std::getenv("WNX_KEEP_SCREENSHOT")) backend->SaveScreenshot(keep);
    ASSERT_TRUE(backend->SaveScreenshot(file));
    SDL_Surface* loaded = engine::ImageFile::Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

TEST_F(LobbyCountersTest, ACounterShowsTheBalanceLessWhatIsStillFlyingAndClimbsAsItLands)
{
    OpenWith(13, 0, 0);
    auto* counter = container->GetService<TicketsCountBehaviour>();
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(engine::UiTestDriver::LabelText(kTickets), "13");
    // The server's balance stays 13 while three tickets fly, so the label drops to 13 - 3 = 10.
    counter->Submit(TicketReward(3));
    // Taken before a frame runs: the drop to 10 has to come with Submit itself.
    std::vector<std::string> seen{engine::UiTestDriver::LabelText(kTickets)};
    // At most 600 frames, so a piece that never lands ends in a failed comparison instead of an
    // endless loop.
    for (int i = 0; i < 600 && !counter->MovingPoints().IsEmpty(); ++i) {
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
        // Only changes are kept, so a value shown for many frames counts once. Two pieces landing
        // in the same frame would leave a gap in the list.
        if (engine::UiTestDriver::LabelText(kTickets) != seen.back()) seen.push_back(engine::UiTestDriver::LabelText(kTickets));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"10", "11", "12", "13"}));

    // A spend the server accepts lowers the label at once, nothing being in flight.
    auto spend = _user->SpentTicket();
    Await(spend);
    EXPECT_EQ(engine::UiTestDriver::LabelText(kTickets), "12");
}

TEST_F(LobbyCountersTest, AnEmptyNicknameFallsBackToTheDefaultWithTheIdAndARenameShowsAtOnce)
{
    OpenWith(1, 1, 1, "");
    // The text comes from the default_nickname term that BuildLobby imports, with the id in place
    // of {0}: id 42 gives "Player 42".
    EXPECT_EQ(engine::UiTestDriver::LabelText(kName), "Player " + std::to_string(_playerId));
    auto rename = _user->Rename("Grace");
    ASSERT_TRUE(Await(rename));
    EXPECT_EQ(engine::UiTestDriver::LabelText(kName), "Grace");
}

} // namespace
} // namespace Lobby::Shell::test
