// The store in the booted game: the Shop part shows the server's purchasable items with the
// platform store's prices, each in its box, and a card's Buy press goes through the store
// stand-in to the server, whose granted goods fly into the top bar's counters.

#include "tests/app/GameRunKit.h"

#include "engine/core/Resources.h"
#include "engine/platform/Store.h"
#include "engine/ui/RectTransform.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "lobby/logic/StoreController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/StoreView.h"
#include "tests/support/RunUntil.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::string_view kShop = "LobbyScreen/LobbyCanvas/MainUIView/ShopPart/Shop/";

class LobbyStoreTest : public wnx::test::GameRunTest {
protected:
    // The lobby with the welcome rewards collected (their box answered), so that the counters move
    // by the purchase alone; null when it does not open.
    std::shared_ptr<Lobby::Logic::ServerContext> EnterLobby()
    {
        GameFlowController* flow = StartGame();
        if (!flow || !RunUntil([&] { return InLobby(flow); })) return nullptr;
        std::shared_ptr<Lobby::Logic::ServerContext> context = flow->CurrentContext().Value();
        if (!context) return nullptr;
        const int playerId = context->UserController().Value()->User.Id().Value();
        return RunUntil([&] { return WelcomeRewardsCollected(playerId); }) ? context : nullptr;
    }
};

TEST_F(LobbyStoreTest, TheShopPartShowsTheServersItemsWithTheStoresPricesInTheirBoxes)
{
    // Set before the game starts, so the prices are in place whenever the start-up asks for them.
    engine::platform::StoreStandIn::SetCatalogue({{"tickets_small", "5 Tickets", 0.99, "$0.99", "USD", true},
                                                  {"spins_pack", "5 Spins", 1.99, "$1.99", "USD", true},
                                                  {"continue_ticket", "Continue", 0.49, "$0.49", "USD", true}});
    GameFlowController* flow = StartGame();
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby";

    // The start-up's boxes (the new player's inbox reward) block the screen until answered.
    ASSERT_TRUE(RunUntil([&] { return driver.Click("LobbyScreen/LobbyCanvas/TabBar/Tab_ShopPart"); })) << driver.LastFailure();
    const std::string card = std::string(kShop) + "TicketsBox/Content/TicketCard";
    // Once the Buy button shows, the checks below read the shop as it stands, without further
    // waiting.
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(card + "/Buy"); })) << "the tickets card";
    EXPECT_EQ(engine::UiTestDriver::LabelText(card + "/Price"), "$0.99");
    EXPECT_TRUE(engine::UiTestDriver::IsShown(std::string(kShop) + "SpinsBox/Content/SpinCard"));
    // Two kinds of absence: the Packs box exists but is inactive, while the continue ticket has no
    // object at all although the catalogue prices it.
    EXPECT_EQ(engine::UiTestDriver::Find(std::string(kShop) + "Packs")->ActiveSelf(), false) << "an empty box is hidden";
    EXPECT_FALSE(engine::UiTestDriver::Find(std::string(kShop) + "TicketsBox/Content/ContinueTicket")) << "not for sale here";
}

TEST_F(LobbyStoreTest, ABuyPressOnACardIsCreditedByTheServerAndItsGoodsFlyToTheirCounter)
{
    engine::platform::StoreStandIn::SetCatalogue({{"tickets_small", "5 Tickets", 0.99, "$0.99", "USD", true}});
    const auto context = EnterLobby();
    ASSERT_NE(context, nullptr) << "the lobby, its welcome rewards collected";
    Lobby::Logic::UserController& user = *context->UserController().Value();
    const int playerId = user.User.Id().Value();
    ASSERT_TRUE(RunUntil([&] { return driver.Click("LobbyScreen/LobbyCanvas/TabBar/Tab_ShopPart"); })) << driver.LastFailure();
    const std::string buy = std::string(kShop) + "TicketsBox/Content/TicketCard/Buy";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(buy); })) << "the tickets card";
    constexpr std::string_view kTickets = "LobbyScreen/LobbyCanvas/TopBar/Tickets/Count";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::LabelText(kTickets) == std::to_string(user.User.Balance.Ticket().Value()); }));
    const int before = user.User.Balance.Ticket().Value();
    const int serverBefore = ServerPlayer(playerId)["balance"]["ticket"].get<int>();

    // The part slides in from where it was parked; a press before it has arrived lands off the
    // screen and hits nothing.
    ASSERT_TRUE(RunUntil([] { return PartInPlace(Lobby::Shell::PartTypes::Shop); })) << "the Shop part in place";
    ASSERT_TRUE(Press(buy));
    const std::string fade = "LobbyScreen/LobbyCanvas/Proceedings/Content/Fade";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(fade); })) << "the bought tickets at the centre";
    EXPECT_EQ(user.User.Balance.Ticket().Value(), before + 5) << "taken into the balance as presented";
    EXPECT_EQ(engine::UiTestDriver::LabelText(kTickets), std::to_string(before)) << "still at the centre";

    ASSERT_TRUE(Press(fade));
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::LabelText(kTickets) == std::to_string(before + 5); }))
        << "the tickets flew into their counter";
    ASSERT_TRUE(RunUntil([&] { return !engine::UiTestDriver::IsShown(fade); })) << "the overlay hides after the last piece";
    EXPECT_TRUE(context->StoreController()->IsDoneClaimingItems().Value());

    ASSERT_TRUE(RunUntil([] { return engine::platform::StoreStandIn::UnconfirmedTransactions().empty(); }))
        << "confirmed with the store once the server credited it";
    EXPECT_EQ(ServerPlayer(playerId)["purchasesCount"], 1);
    ASSERT_TRUE(RunUntil([&] { return ServerPlayer(playerId)["balance"]["ticket"].get<int>() == serverBefore + 5; }))
        << "the reward collected on the server";
}

TEST_F(LobbyStoreTest, TheShippedGameSellsItsOwnCatalogueTheWholeRoad)
{
    // No catalogue is set: the store offers the game's own, which must agree with the server's items.
    const auto context = EnterLobby();
    ASSERT_NE(context, nullptr) << "the lobby, its welcome rewards collected";
    Lobby::Logic::UserController& user = *context->UserController().Value();
    const int playerId = user.User.Id().Value();

    ASSERT_TRUE(RunUntil([&] { return driver.Click("LobbyScreen/LobbyCanvas/TabBar/Tab_ShopPart"); })) << driver.LastFailure();
    const std::string card = std::string(kShop) + "TicketsBox/Content/TicketCard";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(card + "/Buy"); }, wnx::test::FramesIn(3.0), 3))
        << "the Shop's cards within a few seconds, not an endless loading";
    EXPECT_FALSE(engine::UiTestDriver::IsShown(std::string(kShop) + "Status"));
    ASSERT_TRUE(RunUntil([] { return PartInPlace(Lobby::Shell::PartTypes::Shop); })) << "the Shop part in place";

    const auto* bought = engine::UiTestDriver::Find(card)->GetComponent<Lobby::Screens::StoreItemView>();
    ASSERT_TRUE(bought && bought->Item());
    const Lobby::Logic::StoreController::ShopItem item = bought->Item()->ShopItem;
    ASSERT_TRUE(item.Rewards);
    const auto& rewards = item.Rewards->Tree();
    const int goods = (rewards.is_array() && !rewards.empty() ? rewards[0] : rewards).value("ticket", 0);
    ASSERT_GT(goods, 0);
    const auto shipped = engine::platform::StoreStandIn::ReadCatalogue(
        engine::Resources::LoadText(engine::platform::StoreStandIn::CatalogueAsset).value_or(""));
    ASSERT_EQ(shipped.Error, "");
    const auto product = std::find_if(shipped.Entries.begin(), shipped.Entries.end(),
                                      [&](const auto& entry) { return entry.Id == item.AndroidId.value_or(""); });
    ASSERT_NE(product, shipped.Entries.end());
    EXPECT_EQ(engine::UiTestDriver::LabelText(card + "/Price"), product->PriceString) << "the store's price";
    constexpr std::string_view kTickets = "LobbyScreen/LobbyCanvas/TopBar/Tickets/Count";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::LabelText(kTickets) == std::to_string(user.User.Balance.Ticket().Value()); }));
    const int before = user.User.Balance.Ticket().Value();

    ASSERT_TRUE(Press(card + "/Buy"));
    const std::string fade = "LobbyScreen/LobbyCanvas/Proceedings/Content/Fade";
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::IsShown(fade); })) << "the bought tickets at the centre";
    ASSERT_TRUE(Press(fade));
    ASSERT_TRUE(RunUntil([&] { return engine::UiTestDriver::LabelText(kTickets) == std::to_string(before + goods); }))
        << "the goods reached their counter";
    ASSERT_TRUE(RunUntil([] { return engine::platform::StoreStandIn::UnconfirmedTransactions().empty(); }))
        << "confirmed with the store once the server credited it";
    const wnx::test::Json player = ServerPlayer(playerId);
    EXPECT_EQ(player.value("purchasesCount", 0), 1);
    bool granted = false;
    for (const wnx::test::Json& reward : player.value("rewards", wnx::test::Json::array()))
        if (reward.value("source", std::string()) == "shop_item" && reward.contains("sourceData")
            && reward["sourceData"].value("id", 0) == item.Id)
            granted = true;
    EXPECT_TRUE(granted) << "the server granted the item the receipt named";
}

} // namespace
