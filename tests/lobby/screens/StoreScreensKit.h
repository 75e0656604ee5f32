#pragma once
// The store's screens as a scene holds them, built in code: store cards (price, old price,
// title, comment, one reward display), the four category boxes with the Shop part's view, the
// purchase overlay with its flying piece, and the counters the pieces fly to. Every fade runs on
// real time, so the screens work under a frozen run as well.

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/DependancyContainer.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/BoostersCollectBar.h"
#include "ui/MovingPointKinds.h"
#include "lobby/screens/StoreProceedingsView.h"
#include "lobby/screens/StoreView.h"
#include "lobby/shell/BalanceCounters.h"

#include "tests/ui/PopupKit.h"

#include <string>

namespace Lobby::Screens::test {

using wnx::test::PassLabel;
using wnx::test::RealTimeFade;

// A store card named `name` under `parent`: Price, OldPrice, Title, Comment, Display/Count, Buy.
inline StoreItemView* MakeStoreCard(engine::Transform* parent, const std::string& name)
{
    auto* rect = engine::UiFactory::CreateRect(parent, name, {400.f, 300.f});
    auto* card = rect->GetGameObject()->AddComponent<StoreItemView>();
    card->_price = PassLabel(rect, "Price");
    card->_oldPrice = PassLabel(rect, "OldPrice");
    card->_title = PassLabel(rect, "Title");
    card->_comment = PassLabel(rect, "Comment");
    auto* display = engine::UiFactory::CreateRect(rect, "Display", {80.f, 80.f});
    auto* displayView = display->GetGameObject()->AddComponent<StoreItemIndividualDisplayView>();
    displayView->_count = PassLabel(display, "Count");
    card->_individualItemDisplayTemplate = displayView;
    card->_buy = engine::UiFactory::CreateButton(rect, "Buy", "Buy", {200.f, 80.f});
    return card;
}

// The one flying piece the overlay copies, with a look for every counter of the store.
inline engine::GameObject* MakeClaimPiece(engine::Transform* parent)
{
    auto* rect = engine::UiFactory::CreateRect(parent, "ClaimPiece");
    auto* point = rect->GetGameObject()->AddComponent<MilestoneRewardMovingPoint>();
    point->_piecesSpawnPeriod = 0.1f;
    for (const char* material : {"spin", "ticket", "trainingTicket", "boosters"}) {
        auto* spawn = engine::UiFactory::CreateRect(rect, std::string(material) + "Spawn");
        auto* visual = engine::UiFactory::CreateRect(spawn, std::string(material) + "Visual");
        visual->GetGameObject()->AddComponent<MilestoneRewardMovingPointPiece>();
        MilestoneRewardMovingPoint::MaterialConfig config;
        config.Name = material;
        config.VisualRoot = visual;
        config.SpawnRoot = spawn;
        config.PieceSpawnPoint = visual;
        point->_configs.push_back(config);
    }
    return rect->GetGameObject();
}

// The screens of a scene that sells, under `canvas`; the caller adopts `root` into its container.
struct StoreScreens {
    engine::RectTransform* root = nullptr;
    StoreView* store = nullptr;
    StoreProceedingsView* proceedings = nullptr;
    Lobby::Shell::TicketsCountBehaviour* tickets = nullptr;
    Lobby::Shell::TrainingTicketsCountBehaviour* training = nullptr;
    Lobby::Shell::SpinsCountBehaviour* spins = nullptr;
    BoostersCollectBar* boosters = nullptr;

    // `withStoreView`: the Shop part's card view too (a minigame scene holds only the overlay).
    void Build(engine::Transform* canvas, bool withStoreView = true)
    {
        root = engine::UiFactory::CreateRect(canvas, "StoreScreens", {1080.f, 1920.f});
        auto counter = [&](auto* receptacle, const char* name) {
            auto* rect = engine::UiFactory::CreateRect(root, name, {100.f, 60.f});
            auto* component = rect->GetGameObject()->template AddComponent<std::remove_pointer_t<decltype(receptacle)>>();
            component->_countLabel = PassLabel(rect, "Count");
            return component;
        };
        tickets = counter(tickets, "Tickets");
        training = counter(training, "TrainingTickets");
        spins = counter(spins, "Spins");
        boosters = engine::UiFactory::CreateRect(root, "Boosters")->GetGameObject()->AddComponent<BoostersCollectBar>();

        if (withStoreView) {
            auto* shop = engine::UiFactory::CreateRect(root, "Shop", {1080.f, 1600.f});
            store = shop->GetGameObject()->AddComponent<StoreView>();
            store->_storeStatus = PassLabel(shop, "Status");
            store->_storeBottomCornersBGBorderImage = engine::UiFactory::CreateImage(shop, "Border", {1080.f, 20.f});
            auto box = [&](const char* name, StoreCategoryView::Catergory category, float y) {
                auto* rect = engine::UiFactory::CreateRect(shop, name, {1080.f, 300.f});
                rect->SetAnchoredPosition({0.f, y});
                auto* view = rect->GetGameObject()->AddComponent<StoreCategoryView>();
                view->_category = category;
                auto* content = engine::UiFactory::CreateRect(rect, "Content", {1080.f, 300.f});
                engine::UiFactory::CreateRect(content, "Header", {1080.f, 10.f});
                view->_itemContentGroup = content;
                view->_title = PassLabel(rect, "Title", name);
                return view;
            };
            store->_packCat = box("Packs", StoreCategoryView::Catergory::Packs, 600.f);
            store->_ticketsCat = box("TicketsBox", StoreCategoryView::Catergory::Tickets, 200.f);
            store->_spinsCat = box("SpinsBox", StoreCategoryView::Catergory::Spins, -200.f);
            store->_boosterCat = box("BoostersBox", StoreCategoryView::Catergory::Boosters, -600.f);
            auto* templates = engine::UiFactory::CreateRect(shop, "Templates");
            store->_packShopItemViewTemplate = MakeStoreCard(templates, "PackCard");
            store->_ticketShopItemViewTemplate = MakeStoreCard(templates, "TicketCard");
            store->_spinShopItemViewTemplate = MakeStoreCard(templates, "SpinCard");
            store->_boosterShopItemViewTemplate = MakeStoreCard(templates, "BoosterCard");
            store->_genericShopItemViewTemplate = MakeStoreCard(templates, "GenericCard");
            templates->GetGameObject()->SetActive(false);
        }

        // Its content is off while it is hidden, so the screens beneath take the presses.
        auto* overlay = engine::UiFactory::CreateRect(root, "Proceedings", {1080.f, 1920.f});
        auto* content = engine::UiFactory::CreateRect(overlay, "Content", {1080.f, 1920.f});
        MBTweenAnimation* animation = RealTimeFade(overlay->GetGameObject(), 0.1f, content->GetGameObject());
        proceedings = overlay->GetGameObject()->AddComponent<StoreProceedingsView>();
        proceedings->_showHideAnim = animation;
        proceedings->_loading = engine::UiFactory::CreateRect(overlay, "Loading")->GetGameObject();
        proceedings->_fadeButton = engine::UiFactory::CreateButton(content, "Fade", "", {1080.f, 1920.f});
        proceedings->_rewardName = PassLabel(content, "RewardName");
        auto* center = engine::UiFactory::CreateRect(content, "Center");
        proceedings->_showInCenterSettings.CenterPoint = center;
        proceedings->_moveToCenterSettings.CenterPoint = center;
        proceedings->_movingPointsPrototype = MakeClaimPiece(content);
    }
};

} // namespace Lobby::Screens::test
