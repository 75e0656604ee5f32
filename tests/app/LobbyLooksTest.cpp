// The minigames launched from the lobby and played by their bots, as a player sees them at 2, 10
// and 30 s of play: the game's objects fill the screen, not the clear colour.

#include "tests/app/LobbyRunKit.h"

#include "engine/render/RenderBackend.h"
#include "minigames/citysmash/CitySmashBot.h"
#include "minigames/dropdown/DropDownBot.h"
#include "minigames/dunkmaster/DunkMasterBot.h"
#include "minigames/rolljump/RollJumpBot.h"
#include "minigames/targethit/TargetHitBot.h"
#include "minigames/trommel/TrommelControls.h"
#include "minigames/trommel/TrommelBot.h"
#include "tests/support/PlayShots.h"

#include <string>

namespace {

using wnx::test::GameRow;
using wnx::test::LobbyRunTest;
using wnx::test::Player;
using Minigames::Framework::MinigameStates;

class LobbyLooksTest : public LobbyRunTest, public ::testing::WithParamInterface<GameRow> {};

TEST_P(LobbyLooksTest, TheBotsRunFillsTheScreenAtTwoTenAndThirtySecondsOfPlay)
{
    auto backend = engine::RenderBackend::CreateOffscreen(540, 960);
    ASSERT_NE(backend, nullptr);
    const GameRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenLobby(row.key));
    ASSERT_NO_FATAL_FAILURE(LaunchFromLobby(row.key));
    // Invulnerable, as under the booster, so that the bot's run lasts the thirty seconds.
    manager->OnInvulnerabilityToggle(true, 3.f);
    Player player = row.bot(*container);
    const auto source = engine::Input::AddSource(player.source);
    std::string name = row.key;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    wnx::test::ShootPlayAtTwoTenAndThirtySeconds(*backend, *manager, name + "-lobby");
    engine::Input::RemoveSource(source);
    QuitThroughThePause();
}

Player TrommelLooksPlayer(MinigameCommons::DependancyContainer& container)
{
    return {std::make_shared<TrommelGame::bots::TrommelBot>(container.GetService<TrommelGame::GameManager>(),
                                                            engine::Object::FindObjectOfType<TrommelGame::TrommelUIFreeJoystickControl>()),
            nullptr};
}

Player RollJumpLooksPlayer(MinigameCommons::DependancyContainer&) { return {std::make_shared<RollJumpGame::bots::RollJumpBot>(), nullptr}; }
Player TargetHitLooksPlayer(MinigameCommons::DependancyContainer&) { return {std::make_shared<TargetHit::bots::TargetHitBot>(), nullptr}; }
Player CitySmashLooksPlayer(MinigameCommons::DependancyContainer&) { return {std::make_shared<CitySmash::bots::CitySmashBot>(), nullptr}; }
Player DropDownLooksPlayer(MinigameCommons::DependancyContainer&) { return {std::make_shared<DropDownGame::bots::DropDownBot>(), nullptr}; }
Player DunkMasterLooksPlayer(MinigameCommons::DependancyContainer&)
{
    return {std::make_shared<DunkMaster::bots::DunkMasterBot>(DunkMaster::bots::FindLoadedScene()), nullptr};
}

INSTANTIATE_TEST_SUITE_P(Minigames, LobbyLooksTest,
                         ::testing::Values(wnx::test::kTray, GameRow{"TrommelGame", TrommelLooksPlayer},
                                           GameRow{"RollJump", RollJumpLooksPlayer}, GameRow{"TargetHit", TargetHitLooksPlayer},
                                           GameRow{"CitySmash", CitySmashLooksPlayer}, GameRow{"DropDown", DropDownLooksPlayer},
                                           GameRow{"DunkMaster", DunkMasterLooksPlayer}),
                         [](const ::testing::TestParamInfo<GameRow>& info) { return std::string(info.param.key); });

} // namespace
