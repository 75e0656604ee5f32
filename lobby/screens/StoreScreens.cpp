/*
 * Builds the store's object trees in code and wires each view component to the children just made
 * for it. HangStoreScreens is the lobby's way in: it puts the category boxes and the hidden card
 * templates under the Shop part and the purchase overlay on the canvas. No items are read here;
 * StoreView does that once it receives its container, and then copies the templates made here.
 */
#include "lobby/screens/StoreScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/BoostersCollectBar.h"
#include "ui/MovingPointKinds.h"
#include "lobby/screens/ShopPart.h"
#include "lobby/screens/StoreProceedingsView.h"
#include "lobby/screens/StoreView.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"

namespace Lobby::Screens {

using engine::UiFactory;

// The icon and border images of the display are not made here, so those references stay empty and
// the display view skips them. The card is inert until StoreItemView::Populate fills it.
StoreItemView* BuildStoreCard(engine::Transform* parent, const std::string& name)
{
    auto* rect = UiFactory::CreateRect(parent, name, {400.f, 300.f});
    auto* card = rect->GetGameObject()->AddComponent<StoreItemView>();
    card->_price = PassLabel(rect, "Price");
    card->_oldPrice = PassLabel(rect, "OldPrice");
    card->_title = PassLabel(rect, "Title");
    card->_comment = PassLabel(rect, "Comment");
    auto* display = UiFactory::CreateRect(rect, "Display", {80.f, 80.f});
    auto* displayView = display->GetGameObject()->AddComponent<StoreItemIndividualDisplayView>();
    displayView->_count = PassLabel(display, "Count");
    // One display is enough: the card copies it for each reward and then hides it.
    card->_individualItemDisplayTemplate = displayView;
    card->_buy = UiFactory::CreateButton(rect, "Buy", "Buy", {200.f, 80.f});
    return card;
}

engine::GameObject* BuildClaimPiece(engine::Transform* parent)
{
    // The four names match the four counters that BuildStoreCounters makes.
    return MinigameCommons::BuildRewardPiece(parent, "ClaimPiece", {"spin", "ticket", "trainingTicket", "boosters"});
}

StoreView* BuildStoreView(engine::Transform* parent)
{
    auto* shop = UiFactory::CreateRect(parent, "Shop", {1080.f, 1600.f});
    auto* store = shop->GetGameObject()->AddComponent<StoreView>();
    store->_storeStatus = PassLabel(shop, "Status");
    store->_storeBottomCornersBGBorderImage = UiFactory::CreateImage(shop, "Border", {1080.f, 20.f});
    // Makes one category box. The category has to be set here because
    // StoreCategoryView::InitCategory later picks the colour scheme from it.
    auto box = [&](const char* name, StoreCategoryView::Catergory category, float y) {
        auto* rect = UiFactory::CreateRect(shop, name, {1080.f, 300.f});
        rect->SetAnchoredPosition({0.f, y});
        auto* view = rect->GetGameObject()->AddComponent<StoreCategoryView>();
        view->_category = category;
        auto* content = UiFactory::CreateRect(rect, "Content", {1080.f, 300.f});
        // This fixed child makes the content's starting child count 1, so a box counts as filled
        // from its second child on. It also holds sibling index 0, which is why StoreView places
        // cards from index 1.
        UiFactory::CreateRect(content, "Header", {1080.f, 10.f});
        view->_itemContentGroup = content;
        view->_title = PassLabel(rect, "Title", name);
        return view;
    };
    // The boxes are 300 high and 400 apart, which leaves a gap of 100 between neighbours.
    store->_packCat = box("Packs", StoreCategoryView::Catergory::Packs, 600.f);
    store->_ticketsCat = box("TicketsBox", StoreCategoryView::Catergory::Tickets, 200.f);
    store->_spinsCat = box("SpinsBox", StoreCategoryView::Catergory::Spins, -200.f);
    store->_boosterCat = box("BoostersBox", StoreCategoryView::Catergory::Boosters, -600.f);
    auto* templates = UiFactory::CreateRect(shop, "Templates");
    store->_packShopItemViewTemplate = BuildStoreCard(templates, "PackCard");
    store->_ticketShopItemViewTemplate = BuildStoreCard(templates, "TicketCard");
    store->_spinShopItemViewTemplate = BuildStoreCard(templates, "SpinCard");
    store->_boosterShopItemViewTemplate = BuildStoreCard(templates, "BoosterCard");
    store->_genericShopItemViewTemplate = BuildStoreCard(templates, "GenericCard");
    // Hiding the parent hides all five templates at once while their own active flags stay as they
    // are. Copies are made under another parent, so they are not hidden with them.
    templates->GetGameObject()->SetActive(false);
    return store;
}

StoreProceedingsView* BuildStoreProceedings(engine::Transform* parent)
{
    // Its content is off while it is hidden, so the screens beneath take the presses.
    auto* overlay = UiFactory::CreateRect(parent, "Proceedings", {1080.f, 1920.f});
    auto* content = UiFactory::CreateRect(overlay, "Content", {1080.f, 1920.f});
    // The fade component sits on the overlay but is handed the content, so the object that carries
    // the animation and the view can stay active while the content is off.
    MBTweenAnimation* animation = RealTimeFade(overlay->GetGameObject(), 0.1f, content->GetGameObject());
    auto* proceedings = overlay->GetGameObject()->AddComponent<StoreProceedingsView>();
    proceedings->_showHideAnim = animation;
    // A child of the overlay and not of the content, so it can show while the content is off.
    proceedings->_loading = UiFactory::CreateRect(overlay, "Loading")->GetGameObject();
    proceedings->_fadeButton = UiFactory::CreateButton(content, "Fade", "", {1080.f, 1920.f});
    proceedings->_rewardName = PassLabel(content, "RewardName");
    auto* center = UiFactory::CreateRect(content, "Center");
    // Both settings share one point, so a piece shown in the centre and a piece moved there end up
    // at the same place.
    proceedings->_showInCenterSettings.CenterPoint = center;
    proceedings->_moveToCenterSettings.CenterPoint = center;
    proceedings->_movingPointsPrototype = BuildClaimPiece(content);
    return proceedings;
}

StoreCounters BuildStoreCounters(engine::Transform* parent)
{
    // The unnamed pointer only tells the compiler which component type to add. Its value is never
    // read, so passing the still null field is fine.
    auto counter = [&]<class T>(T*, const char* name) {
        auto* rect = UiFactory::CreateRect(parent, name, {100.f, 60.f});
        auto* component = rect->GetGameObject()->template AddComponent<T>();
        component->_countLabel = PassLabel(rect, "Count");
        return component;
    };
    StoreCounters counters;
    counters.tickets = counter(counters.tickets, "Tickets");
    counters.training = counter(counters.training, "TrainingTickets");
    counters.spins = counter(counters.spins, "Spins");
    // Unlike the other three, this counter gets no Count label here.
    counters.boosters = UiFactory::CreateRect(parent, "Boosters")->GetGameObject()->AddComponent<BoostersCollectBar>();
    return counters;
}

// Call it once per layout: the part component is not added twice, but the view and the overlay are
// built anew on each call. A missing Shop part or canvas just skips its half.
void HangStoreScreens(const Lobby::Shell::LobbyLayout& layout)
{
    if (engine::Transform* shop = layout.parts[static_cast<std::size_t>(Lobby::Shell::PartTypes::Shop)]) {
        // The shell's plain part makes way for the one that freezes the store's layout.
        engine::GameObject* partObject = shop->GetGameObject();
        // The cast spares a part that is already a MainViewShopPart, which this lookup also finds
        // because it derives from MainUIViewPart. Immediate destruction means the plain part is
        // gone before its successor is added.
        if (auto* placeholder = partObject->GetComponent<Lobby::Shell::MainUIViewPart>();
            placeholder && !dynamic_cast<MainViewShopPart*>(placeholder))
            engine::Object::DestroyImmediate(placeholder);
        if (!partObject->GetComponent<MainViewShopPart>()) partObject->AddComponent<MainViewShopPart>();
        BuildStoreView(shop);
    }
    if (layout.canvas) BuildStoreProceedings(layout.canvas);
}

} // namespace Lobby::Screens
