// The screen checks on the tour's stops, as a new player sees them: the game booted against the
// local test server, the lobby's parts and popups visited and each minigame played from its start
// button by its bot, through the tour the game runs with --tour, here on fixed frames. At each
// stop, within the popup or part: no visible labels or buttons overlap, each lies inside its
// parent, no text is a missing term, every button takes a press at its centre; a popup's dim
// covers the canvas; a frame of play is not mostly the camera's clear colour and holds more than a
// handful of colours. Screens known to fail a check are listed below until they are mended; a
// listed screen that passes fails the test, so its mender deletes the row.

#include "tests/app/GameRunKit.h"

#include "app/GameScenes.h"
#include "app/StandaloneScene.h"
#include "app/Tour.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderBackend.h"
#include "tests/support/ScreenExpectations.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

using wnx::test::ExpectScreen;
using wnx::test::KnownBrokenScreen;
using wnx::tour::TourOptions;
using wnx::tour::TourResult;
using wnx::tour::TourStop;

// stop, check ("layout", "dim", "frame" or "reached"), what a player sees. Delete a row once its
// screen is mended: the test fails while a listed screen passes.
constexpr KnownBrokenScreen kKnownBroken[] = {
    // The lobby
    {"chest", "layout", "the milestone chest turns the screen white and names its goods >milestone_reward_spin<"},
    {"settings", "dim", "the settings popup has no dim of its own (a quarter-screen shade lies beside it)"},
    {"language", "dim", "the language popup has no dim"},
    {"contact-form", "dim", "the contact form has no dim"},
    {"shop-purchase", "layout", "the purchase overlay's tap-anywhere area is a button under the bought piece's name"},
    // TrayGame
    {"traygame-pause", "dim", "the pause popup has no dim"},
    // TrommelGame
    {"trommelgame-pause", "dim", "the pause popup has no dim"},
    // RollJump
    {"rolljump-pause", "dim", "the pause popup has no dim"},
    // TargetHit
    {"targethit-pause", "dim", "the pause popup has no dim"},
    // DropDown
    {"dropdown-continue", "dim", "the continue offer has no dim"},
    {"dropdown-continue", "layout", "the continue offer piles its labels at the centre, with no window"},
    // CitySmash
    {"citysmash-continue", "dim", "the continue offer has no dim"},
    {"citysmash-continue", "layout", "the continue offer piles its labels at the centre, with no window"},
    // DunkMaster
    {"dunkmaster-continue", "dim", "the continue offer has no dim"},
    {"dunkmaster-continue", "layout", "the continue offer piles its labels at the centre, with no window"},
};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Every stop's findings against the table, and each of `expected` reached ("reached": what
// stood in the way, as the tour says, when it was not).
void Judge(const TourResult& result, const std::set<std::string>& expected)
{
    std::set<std::string> reached;
    for (const TourStop& stop : result.stops) {
        reached.insert(stop.name);
        SCOPED_TRACE(stop.title);
        if (!stop.subtrees.empty()) ExpectScreen(kKnownBroken, stop.name, "layout", stop.layout);
        if (stop.dimChecked) ExpectScreen(kKnownBroken, stop.name, "dim", stop.dim);
        if (stop.frameChecked) ExpectScreen(kKnownBroken, stop.name, "frame", stop.frame);
    }
    for (const std::string& name : expected) {
        engine::ScreenChecks::Violations missed;
        if (!reached.count(name)) {
            missed.push_back("the tour never reached " + name + "; it said:");
            missed.insert(missed.end(), result.failures.begin(), result.failures.end());
        }
        ExpectScreen(kKnownBroken, name, "reached", missed);
    }
}

class ScreenTourTest : public wnx::test::GameRunTest {
protected:
    TourResult Tour(TourOptions options)
    {
        backend = engine::RenderBackend::CreateOffscreen(540, 960);
        if (!backend) {
            ADD_FAILURE() << "no offscreen surface";
            return {};
        }
        if (!StartGame()) {
            ADD_FAILURE() << "the game did not start";
            return {};
        }
        options.folder = DataDir() / "tour";
        options.realtime = false;
        options.serverUrl = server->Origin();
        return wnx::tour::RunTour(options, *backend);
    }

    std::unique_ptr<engine::RenderBackend> backend;
};

TEST_F(ScreenTourTest, TheLobbysPartsAndPopupsPassTheScreenChecks)
{
    TourOptions options;
    options.playGames = false;
    const TourResult result = Tour(options);
    Judge(result, {"reward-box-1", "lobby-gamepart", "settings", "language", "contact-form", "settings-terms", "chest", "banner-info",
                   "free-ticket", "lobby-leaderspart", "friends-filter", "lobby-shoppart", "shop-purchase", "lobby-spinpart",
                   "wheel-spin", "wheel-prize", "wheel-collected", "lobby-socialpart", "invite"});
}

// Opened alone (as `game --scene` opens it), no server: its rules and a frame of play.
class MinigameAloneTest : public wnx::test::EngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MinigameAloneTest, OpenedAloneItsPlayIsDrawn)
{
    const std::string game = GetParam();
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    RegisterGameScenes();
    ASSERT_TRUE(StandaloneScene::Open(game));
    TourOptions options;
    options.folder = DataDir() / "tour";
    options.scene = game;
    options.realtime = false;
    options.playSeconds = 6.0;
    const TourResult result = wnx::tour::RunTour(options, *backend);
    Judge(result, {"alone-" + Lower(game) + "-play"});
}

INSTANTIATE_TEST_SUITE_P(Minigames, MinigameAloneTest,
                         ::testing::Values("TrayGame", "TrommelGame", "RollJump", "TargetHit", "DropDown", "CitySmash", "DunkMaster"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class MinigameTourTest : public ScreenTourTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MinigameTourTest, PlayedFromTheLobbyItsScreensPassTheScreenChecks)
{
    const std::string game = GetParam();
    TourOptions options;
    options.lobby = false;
    options.games = {game};
    options.playSeconds = 10.0;
    const TourResult result = Tour(options);
    const std::string stop = Lower(game);
    Judge(result, {stop + "-play", stop + "-play-late", stop + "-results"});
}

INSTANTIATE_TEST_SUITE_P(Minigames, MinigameTourTest,
                         ::testing::Values("TrayGame", "TrommelGame", "RollJump", "TargetHit", "DropDown", "CitySmash", "DunkMaster"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
