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
#include "services/TextProvider.h"

namespace Lobby::Screens {

using engine::UiFactory;

namespace {

// A label that lets presses through, laid out at `position` in a `box` with `size` text.
engine::Text* CardLabel(engine::Transform* parent, std::string name, int size, glm::vec2 box, glm::vec2 position,
                        const engine::Color& colour = engine::Color::White(), std::string text = {})
{
    engine::Text* label = PassLabel(parent, std::move(name), std::move(text));
    label->SetFontSize(size);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(colour);
    label->GetRectTransform()->SetSizeDelta(box);
    label->GetRectTransform()->SetAnchoredPosition(position);
    return label;
}

engine::Image* Backdrop(engine::Transform* parent, std::string name, const engine::Color& colour)
{
    engine::Image* image = UiFactory::CreatePanel(parent, std::move(name), colour);
    image->SetRaycastTarget(false);
    return image;
}

} // namespace

StoreItemView* BuildStoreCard(engine::Transform* parent, const std::string& name)
{
    auto* rect = UiFactory::CreateRect(parent, name, {400.f, 300.f});
    auto* card = rect->GetGameObject()->AddComponent<StoreItemView>();
    Backdrop(rect, "Background", engine::Color(0.f, 0.f, 0.f, 0.35f));
    card->data.title = CardLabel(rect, "Title", 34, {380.f, 46.f}, {0.f, 115.f});
    card->data.comment =
        CardLabel(rect, "Comment", 28, {380.f, 38.f}, {0.f, 70.f}, engine::Color(0.91f, 0.93f, 0.96f, 1.f));
    auto* display = UiFactory::CreateRect(rect, "Display", {260.f, 70.f});
    display->SetAnchoredPosition({0.f, 8.f});
    auto* displayView = display->GetGameObject()->AddComponent<StoreItemIndividualDisplayView>();
    displayView->data.iconImage = UiFactory::CreateImage(display, "Icon", {64.f, 64.f});
    displayView->data.iconImage->SetRaycastTarget(false);
    displayView->data.iconImage->GetRectTransform()->SetAnchoredPosition({-70.f, 0.f});
    displayView->data.count = CardLabel(display, "Count", 52, {140.f, 70.f}, {50.f, 0.f});
    card->data.individualItemDisplayTemplate = displayView;
    card->data.oldPrice =
        CardLabel(rect, "OldPrice", 28, {180.f, 36.f}, {-95.f, -55.f}, engine::Color(0.8f, 0.8f, 0.85f, 1.f));
    card->data.price =
        CardLabel(rect, "Price", 38, {180.f, 50.f}, {-95.f, -100.f}, engine::Color(1.f, 0.96f, 0.82f, 1.f));
    card->data.buy = UiFactory::CreateButton(rect, "Buy", TextProvider::Translate("Shop_Buy"), {170.f, 80.f});
    card->data.buy->GetRectTransform()->SetAnchoredPosition({100.f, -85.f});
    if (auto* image = card->data.buy->GetGameObject()->GetComponent<engine::Image>())
        image->SetColor(engine::Color(0.24f, 0.75f, 0.35f, 1.f));
    return card;
}

engine::GameObject* BuildClaimPiece(engine::Transform* parent)
{
    return MinigameCommons::BuildRewardPiece(parent, "ClaimPiece", {"spin", "ticket", "trainingTicket", "boosters"},
                                             {160.f, 160.f}, {120.f, 120.f});
}

StoreView* BuildStoreView(engine::Transform* parent)
{
    // Between the part's title and the tab bar; the boxes stack from its top as the store fills them.
    auto* shop = UiFactory::CreateRect(parent, "Shop", {1080.f, 1100.f});
    shop->SetAnchoredPosition({0.f, -210.f});
    auto* store = shop->GetGameObject()->AddComponent<StoreView>();
    store->data.storeStatus = CardLabel(shop, "Status", 40, {1000.f, 60.f}, {0.f, 450.f});
    store->data.storeBottomCornersBGBorderImage = UiFactory::CreateImage(shop, "Border", {1080.f, 12.f});
    store->data.storeBottomCornersBGBorderImage->SetRaycastTarget(false);
    store->data.storeBottomCornersBGBorderImage->GetRectTransform()->SetAnchoredPosition({0.f, -544.f});
    constexpr float Header = 64.f, Row = 300.f;
    auto box = [&](const char* name, const char* titleTerm, StoreCategoryView::Catergory category) {
        auto* rect = UiFactory::CreateRect(shop, name, {1080.f, Header + Row});
        auto* view = rect->GetGameObject()->AddComponent<StoreCategoryView>();
        view->data.category = category;
        view->data.rootBGImage = Backdrop(rect, "Background", engine::Color::White());
        view->data.title = CardLabel(rect, "Title", 40, {1000.f, Header}, {0.f, -Header / 2.f}, engine::Color::White(),
                                     TextProvider::Translate(titleTerm));
        view->data.title->GetRectTransform()->SetAnchorMin({0.5f, 1.f});
        view->data.title->GetRectTransform()->SetAnchorMax({0.5f, 1.f});
        auto* content = UiFactory::CreateRect(rect, "Content", {1040.f, Row});
        content->SetAnchoredPosition({0.f, -Header / 2.f});
        UiFactory::CreateRect(content, "Header", {10.f, 10.f});
        view->data.itemContentGroup = content;
        return view;
    };
    // In screen order, top first.
    store->data.packCat = box("Packs", "Shop_Category_Packs", StoreCategoryView::Catergory::Packs);
    store->data.ticketsCat = box("TicketsBox", "Shop_Category_Tickets", StoreCategoryView::Catergory::Tickets);
    store->data.spinsCat = box("SpinsBox", "Shop_Category_Spins", StoreCategoryView::Catergory::Spins);
    store->data.boosterCat = box("BoostersBox", "Shop_Category_Boosters", StoreCategoryView::Catergory::Boosters);
    auto* templates = UiFactory::CreateRect(shop, "Templates");
    store->data.packShopItemViewTemplate = BuildStoreCard(templates, "PackCard");
    store->data.ticketShopItemViewTemplate = BuildStoreCard(templates, "TicketCard");
    store->data.spinShopItemViewTemplate = BuildStoreCard(templates, "SpinCard");
    store->data.boosterShopItemViewTemplate = BuildStoreCard(templates, "BoosterCard");
    store->data.genericShopItemViewTemplate = BuildStoreCard(templates, "GenericCard");
    templates->GetGameObject()->SetActive(false);
    return store;
}

StoreProceedingsView* BuildStoreProceedings(engine::Transform* parent)
{
    // Its content is off while it is hidden, so the screens beneath take the presses.
    auto* overlay = UiFactory::CreateRect(parent, "Proceedings", {1080.f, 1920.f});
    auto* content = UiFactory::CreateRect(overlay, "Content", {1080.f, 1920.f});
    MBTweenAnimation* animation = RealTimeFade(overlay->GetGameObject(), 0.1f, content->GetGameObject());
    auto* proceedings = overlay->GetGameObject()->AddComponent<StoreProceedingsView>();
    proceedings->data.showHideAnim = animation;
    // The busy line lets presses through; the store's own dialogue stands in front of the game meanwhile.
    auto* loading = UiFactory::CreateRect(overlay, "Loading", {700.f, 110.f});
    Backdrop(loading, "Background", engine::Color(0.f, 0.f, 0.f, 0.75f));
    CardLabel(loading, "Text", 36, {680.f, 100.f}, {0.f, 0.f}, engine::Color::White(), TextProvider::Translate("Shop_Processing"));
    proceedings->data.loading = loading->GetGameObject();
    proceedings->data.fadeButton = MinigameCommons::TapArea(content, "Fade", engine::Color(0.f, 0.f, 0.f, 0.75f));
    proceedings->data.rewardName =
        CardLabel(content, "RewardName", 52, {900.f, 80.f}, {0.f, -170.f}, engine::Color(1.f, 0.85f, 0.25f, 1.f));
    engine::Text* hint = CardLabel(content, "TapToContinue", 32, {900.f, 50.f}, {0.f, -300.f}, engine::Color::White(),
                                   TextProvider::Translate("Shop_TapToContinue"));
    proceedings->data.tapToContinueAnim = RealTimeFade(hint->GetGameObject(), 0.2f);
    auto* center = UiFactory::CreateRect(content, "Center");
    proceedings->data.showInCenterSettings.CenterPoint = center;
    proceedings->data.moveToCenterSettings.CenterPoint = center;
    proceedings->data.movingPointsPrototype = BuildClaimPiece(content);
    return proceedings;
}

StoreCounters BuildStoreCounters(engine::Transform* parent)
{
    auto counter = [&]<class T>(T*, const char* name) {
        auto* rect = UiFactory::CreateRect(parent, name, {100.f, 60.f});
        auto* component = rect->GetGameObject()->template AddComponent<T>();
        component->data._countLabel = PassLabel(rect, "Count");
        return component;
    };
    StoreCounters counters;
    counters.tickets = counter(counters.tickets, "Tickets");
    counters.training = counter(counters.training, "TrainingTickets");
    counters.spins = counter(counters.spins, "Spins");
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
