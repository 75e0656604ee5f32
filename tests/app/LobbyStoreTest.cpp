// The store in the booted game: the Shop part shows the server's purchasable items with the
// platform store's prices, each in its box.

#include "tests/app/GameRunKit.h"

#include "engine/platform/Store.h"

#include <string>

namespace {

constexpr std::string_view kShop = "LobbyScreen/LobbyCanvas/MainUIView/ShopPart/Shop/";

using LobbyStoreTest = wnx::test::GameRunTest;

TEST_F(LobbyStoreTest, TheShopPartShowsTheServersItemsWithTheStoresPricesInTheirBoxes)
{
    engine::platform::StoreStandIn::SetCatalogue({{"tickets_small", "5 Tickets", 0.99, "$0.99", "USD", true},
                                                  {"spins_pack", "5 Spins", 1.99, "$1.99", "USD", true},
                                                  {"continue_ticket", "Continue", 0.49, "$0.49", "USD", true}});
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby";

    // The start-up's boxes (the new player's inbox reward) block the screen until answered.
    ASSERT_TRUE(RunUntil([&] { return driver.Click("LobbyScreen/LobbyCanvas/TabBar/Tab_ShopPart"); })) << driver.LastFailure();
    const std::string card = std::string(kShop) + "TicketsBox/Content/TicketCard";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(card + "/Buy"); })) << "the tickets card";
    EXPECT_EQ(engine::UiTestDriver::LabelText(card + "/Price"), "$0.99");
    EXPECT_TRUE(engine::UiTestDriver::IsShown(std::string(kShop) + "SpinsBox/Content/SpinCard"));
    EXPECT_EQ(engine::UiTestDriver::Find(std::string(kShop) + "Packs")->ActiveSelf(), false) << "an empty box is hidden";
    EXPECT_FALSE(engine::UiTestDriver::Find(std::string(kShop) + "TicketsBox/Content/ContinueTicket")) << "not for sale here";
}

} // namespace
