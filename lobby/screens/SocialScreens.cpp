#include "lobby/screens/SocialScreens.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "lobby/screens/FriendsLeaderboard.h"
#include "lobby/screens/MilestoneChests.h"
#include "lobby/screens/SocialGifting.h"
#include "lobby/screens/SocialInvites.h"
#include "lobby/screens/SocialPart.h"
#include "lobby/screens/SpecialOfferViews.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"
#include "services/TextProvider.h"
#include "ui/MovingPointKinds.h"
#include "ui/PopupBuilders.h"

#include <memory>
#include <string>

namespace Lobby::Screens {
namespace {

using engine::Color;
using engine::RectTransform;
using engine::UiFactory;
using Shell::PartTypes;

// Raycasts are off so that a label laid over a button, such as SendText on Send, lets the press
// through to the button.
engine::Text* Label(engine::Transform* parent, std::string name, std::string text, int size, glm::vec2 box,
                    glm::vec2 position)
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), std::move(text), size, box);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(Color::White());
    label->SetRaycastTarget(false);
    label->GetRectTransform()->SetAnchoredPosition(position);
    return label;
}

RectTransform* Rect(engine::Transform* parent, std::string name, glm::vec2 size, glm::vec2 position = {0.f, 0.f})
{
    RectTransform* rect = UiFactory::CreateRect(parent, std::move(name), size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::Button* Button(engine::Transform* parent, std::string name, std::string caption, glm::vec2 size,
                       glm::vec2 position)
{
    engine::Button* button = UiFactory::CreateButton(parent, std::move(name), std::move(caption), size);
    button->GetGameObject()->GetTransform()->SetLocalPosition({position.x, position.y, 0.f});
    return button;
}

// A fade on real time, at its begin state; `content` is off while hidden, so the screens beneath
// take the presses.
MBTweenAnimation* Fade(engine::GameObject* go, engine::GameObject* content)
{
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, 0.2f);
    tween->ignoreTimeScale = true;
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    // The animation sits on `go` and switches off its child `content`, so the object that must run
    // the next fade-in stays active.
    animation->rootToDeactivate = content;
    // Comes last because it applies the tween list and the root set above; the view thus starts
    // hidden.
    animation->SetBeginStateImmediately();
    return animation;
}

// Looks at direct children, not deeper ones, and returns the first with exactly this name; a null
// parent gives null.
engine::Transform* FindChild(engine::Transform* parent, std::string_view name)
{
    for (int i = 0; parent && i < parent->ChildCount(); ++i)
        if (engine::Transform* child = parent->GetChild(i); child->GetGameObject()->Name() == name) return child;
    return nullptr;
}

// The channels' logos: plain tiles until the art exists, kept for the whole run (an engine reset
// ends it).
struct ChannelLogos {
    engine::SpriteAtlas atlas{"InviteChannelLogos"};
};

engine::Sprite* ChannelLogo(std::string_view channel)
{
    engine::SpriteAtlas& logos = engine::EngineContext::Get<ChannelLogos>().atlas;
    if (engine::Sprite* found = logos.GetSprite(channel)) return found;
    return logos.Add(engine::Sprite::Create(engine::Texture2D::WhiteTexture(), std::string(channel)));
}

void BuildGifting(engine::Transform* part, MainViewSocialPart* socialPart)
{
    RectTransform* counterRect = Rect(part, "GiftCounter", {400.f, 120.f}, {-300.f, 330.f});
    auto* counter = counterRect->GetGameObject()->AddComponent<FriendGiftCounter>();
    counter->data.labelText = Label(counterRect, "Label", "", 34, {400.f, 50.f}, {0.f, 30.f});
    counter->data.counterText = Label(counterRect, "Count", "", 44, {400.f, 60.f}, {0.f, -25.f});
    socialPart->socialData.friendGiftCounter = counter;

    engine::ScrollRect* scroll = UiFactory::CreateScrollView(part, "Gifting", {1000.f, 700.f});
    scroll->GetGameObject()->GetComponent<RectTransform>()->SetAnchoredPosition({0.f, -120.f});
    auto* list = scroll->GetGameObject()->AddComponent<SocialGiftingScrollController>();
    RectTransform* content = scroll->Content();
    auto* layout = content->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    list->data.contentRoot = content;
    RectTransform* banner = Rect(part, "InviteBanner", {1000.f, 200.f}, {0.f, 80.f});
    Label(banner, "Text", "Invite your friends and send them gifts", 36, {1000.f, 200.f}, {0.f, 0.f});
    list->data.inviteFriendsBanner = banner->GetGameObject();

    RectTransform* templates = Rect(part, "GiftingTemplates", {1000.f, 100.f});
    RectTransform* row = Rect(templates, "Row", {1000.f, 100.f});
    auto* item = row->GetGameObject()->AddComponent<SocialGiftingScrollItem>();
    item->data.playerAvatar = UiFactory::CreateImage(row, "Avatar", {100.f, 100.f});
    item->data.playerAvatar->GetRectTransform()->SetAnchoredPosition({-440.f, 0.f});
    item->data.playerName = Label(row, "Name", "", 36, {500.f, 80.f}, {-120.f, 0.f});
    item->data.sendButton = Button(row, "Send", "", {240.f, 80.f}, {360.f, 0.f});
    item->data.sendText = Label(item->data.sendButton->GetTransform(), "SendText", "", 32, {240.f, 80.f}, {0.f, 0.f});
    item->data.sentText = Label(row, "SentText", "", 28, {240.f, 40.f}, {180.f, 0.f});
    list->data.itemsPrototype = item;
    templates->GetGameObject()->SetActive(false);

    // The daily challenge among friends, under the gifting list.
    RectTransform* boardRect = Rect(part, "FriendsBoard", {1000.f, 300.f}, {0.f, -620.f});
    auto* board = boardRect->GetGameObject()->AddComponent<FriendsLeaderboardScrollController>();
    RectTransform* boardContent = Rect(boardRect, "Content", {1000.f, 300.f});
    auto* boardLayout = boardContent->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    boardLayout->SetChildForceExpandHeight(false);
    board->data.contentRoot = boardContent;
    RectTransform* boardTemplates = Rect(boardRect, "Templates", {1000.f, 80.f});
    RectTransform* boardRow = Rect(boardTemplates, "Row", {1000.f, 80.f});
    auto* boardItem = boardRow->GetGameObject()->AddComponent<LeaderboardScrollItem>();
    boardItem->data.itemHeight = 80.f;
    boardItem->data.positionLabel = Label(boardRow, "Position", "", 32, {120.f, 80.f}, {-420.f, 0.f});
    boardItem->data.playerName = Label(boardRow, "Name", "", 32, {500.f, 80.f}, {-60.f, 0.f});
    boardItem->data.points = Label(boardRow, "Points", "", 32, {240.f, 80.f}, {360.f, 0.f});
    board->data.itemsPrototype = boardItem;
    boardTemplates->GetGameObject()->SetActive(false);
}

// The developer panel for adding a friend by social-SDK id. The part keeps it hidden.
void BuildDebugAddFriend(engine::Transform* part, MainViewSocialPart* socialPart)
{
    RectTransform* panel = Rect(part, "DebugAddFriend", {900.f, 120.f}, {0.f, 200.f});
    UiFactory::CreatePanel(panel, "Background", Color(0.f, 0.f, 0.f, 0.6f));
    engine::InputField* input = UiFactory::CreateInputField(panel, "Input", "social id", {600.f, 100.f});
    static_cast<RectTransform*>(input->GetTransform())->SetAnchoredPosition({-130.f, 0.f});
    engine::Button* add = Button(panel, "AddButton", "ADD", {240.f, 100.f}, {320.f, 0.f});
    // Bound, not a closure, so that the lobby's copy of the template calls its own part.
    add->OnClick().AddListener(socialPart, &MainViewSocialPart::OnAddFriendButton);
    socialPart->socialData.debugAddFriend = panel->GetGameObject();
    socialPart->socialData.debugAddFriendInput = input;
    socialPart->socialData.debugAddFriendButton = add;
}

} // namespace

InviteFriendsPopup* SocialScreens::BuildInvitePopup(engine::Transform* canvas)
{
    RectTransform* root = Rect(canvas, "InviteFriendsPopup", {1080.f, 1920.f});
    RectTransform* content = Rect(root, "Content", {1080.f, 1920.f});
    UiFactory::CreatePanel(content, "Dim", Color(0.f, 0.f, 0.f, 0.6f));
    RectTransform* window = Rect(content, "Window", {960.f, 1560.f}, {0.f, -60.f});
    UiFactory::CreatePanel(window, "Background", Color(0.12f, 0.08f, 0.25f, 0.97f))->SetRaycastTarget(false);
    auto* popup = root->GetGameObject()->AddComponent<InviteFriendsPopup>();
    popup->popupData.showHideAnimation = Fade(root->GetGameObject(), content->GetGameObject());
    popup->inviteData.closebutton = Button(content, "Close", "CLOSE", {300.f, 100.f}, {0.f, -700.f});
    RectTransform* lines = Rect(content, "Lines", {900.f, 1100.f}, {0.f, 50.f});
    auto* group = lines->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    // The lines keep their own height: a plain rect asks for none, and seven lines of no height
    // would lie on one spot.
    group->SetChildControlHeight(false);
    group->SetSpacing(12.f);
    popup->inviteData.inviteFriendsLineItemlayoutGroup = lines;
    RectTransform* line = Rect(content, "LineTemplate", {900.f, 140.f});
    auto* lineItem = line->GetGameObject()->AddComponent<InviteFriendsLineItem>();
    lineItem->data.providerLogoImage = UiFactory::CreateImage(line, "Logo", {100.f, 100.f});
    lineItem->data.providerLogoImage->GetRectTransform()->SetAnchoredPosition({-380.f, 0.f});
    lineItem->data.providerLabel = Label(line, "Label", "", 36, {500.f, 100.f}, {-50.f, 0.f});
    lineItem->data.acceptButton = Button(line, "Invite", "INVITE", {220.f, 100.f}, {320.f, 0.f});
    popup->inviteData.inviteFriendsLineTemplate = lineItem;
    for (std::string_view channel : Logic::SocialSdkManager::IncludedSmartInviteProviders)
        popup->inviteData.providerSpriteLookup.push_back({std::string(channel), ChannelLogo(channel)});
    return popup;
}

namespace {

void HangSocialPart(const Shell::LobbyLayout& layout)
{
    engine::Transform* part = layout.parts[static_cast<std::size_t>(PartTypes::Social)];
    if (!part) return;
    // The shell's placeholder part and its button make way for the real part.
    if (engine::Transform* soon = FindChild(part, "ComingSoonButton")) engine::Object::DestroyImmediate(soon->GetGameObject());
    engine::GameObject* partObject = part->GetGameObject();
    if (auto* placeholder = partObject->GetComponent<Shell::MainUIViewPart>();
        placeholder && !dynamic_cast<MainViewSocialPart*>(placeholder))
        engine::Object::DestroyImmediate(placeholder);
    auto* socialPart = partObject->AddComponent<MainViewSocialPart>();
    socialPart->socialData.inviteFriendsButton =
        Button(part, "InviteButton", "INVITE FRIENDS", {420.f, 110.f}, {250.f, 330.f});
    BuildGifting(part, socialPart);
    BuildDebugAddFriend(part, socialPart);
    if (layout.canvas) {
        InviteFriendsPopup* popup = SocialScreens::BuildInvitePopup(layout.canvas);
        socialPart->socialData.inviteFriendsPopup = popup;
        Rect(layout.canvas, "Referrals", {10.f, 10.f})->GetGameObject()->AddComponent<SmartLinkPopupViewController>();
    }
}

// The piece the chests' rewards fly as, with a look for each counter a chest can fly into.
engine::GameObject* ChestPiece(engine::Transform* parent)
{
    return MinigameCommons::BuildRewardPiece(parent, "ChestPiece", {"spin", "ticket"}, {120.f, 120.f}, {100.f, 100.f});
}

void HangChests(const Shell::LobbyLayout& layout)
{
    if (!layout.canvas || !layout.topBar) return;
    RectTransform* viewRect = Rect(layout.canvas, "MilestoneChestView", {1080.f, 1920.f});
    RectTransform* content = Rect(viewRect, "Content", {1080.f, 1920.f});
    auto* view = viewRect->GetGameObject()->AddComponent<CollectMilestoneRewardView>();
    view->data.showHideAnim = Fade(viewRect->GetGameObject(), content->GetGameObject());
    view->data.fadeButton = MinigameCommons::TapArea(content, "Fade", Color(0.f, 0.f, 0.f, 0.7f));
    view->data.milestoneTitle = Label(content, "Title", "", 56, {1000.f, 100.f}, {0.f, 500.f});
    view->data.milestoneReward = Label(content, "RewardName", "", 44, {1000.f, 80.f}, {0.f, -250.f});
    RectTransform* center = Rect(content, "Center", {10.f, 10.f});
    view->data.centerPoint = center;
    view->data.moveToCenterSettings.CenterPoint = center;
    view->data.movingPointsPrototype = ChestPiece(content);

    // Beside the settings button, right of the part's title; the count rides on its corner.
    RectTransform* icon = Rect(layout.topBar, "MilestoneChest", {150.f, 90.f}, {450.f, -105.f});
    auto* indicator = icon->GetGameObject()->AddComponent<ChallengeMilestoneRewardIndicator>();
    RectTransform* iconRoot = Rect(icon, "Root", {150.f, 90.f});
    indicator->data.viewRoot = iconRoot->GetGameObject();
    indicator->data.button = Button(iconRoot, "Open", "", {150.f, 90.f}, {0.f, 0.f});
    if (auto* image = indicator->data.button->GetGameObject()->GetComponent<engine::Image>())
        image->SetColor(Color(0.85f, 0.55f, 0.10f, 1.f));
    if (engine::Transform* text = indicator->data.button->GetTransform()->Find("Text"))
        if (auto* caption = text->GetGameObject()->GetComponent<engine::Text>()) {
            caption->SetRaycastTarget(false);
            caption->SetText(TextProvider::Translate("MilestoneChest_Open"));
        }
    RectTransform* many = Rect(indicator->data.button->GetTransform(), "Many", {44.f, 44.f}, {60.f, 30.f});
    indicator->data.manyRewardsIndicator = many->GetGameObject();
    engine::Image* badge = UiFactory::CreatePanel(many, "Badge", Color(0.9f, 0.15f, 0.2f, 1.f));
    badge->SetRaycastTarget(false);
    indicator->data.rewardsCounter = Label(many, "Counter", "0", 28, {44.f, 44.f}, {0.f, 0.f});
    indicator->data.movingPointsStart = iconRoot;
    view->data.indicator = indicator;
}

// The display's goods, price, old price and time left.
void OfferLabels(SpecialOfferView* view, engine::Transform* root)
{
    view->data.ticketsCounter = Label(root, "Tickets", "", 36, {300.f, 50.f}, {-250.f, 60.f});
    view->data.spinsCounter = Label(root, "Spins", "", 36, {300.f, 50.f}, {0.f, 60.f});
    view->data.boostersCounter = Label(root, "Boosters", "", 36, {300.f, 50.f}, {250.f, 60.f});
    view->data.price = Label(root, "Price", "", 40, {300.f, 50.f}, {120.f, 0.f});
    view->data.oldPrice = Label(root, "OldPrice", "", 32, {300.f, 50.f}, {-120.f, 0.f});
    view->data.timer = Label(root, "Timer", "", 30, {400.f, 40.f}, {0.f, -60.f});
}

void RegisterOfferTemplates()
{
    if (!engine::Resources::IsRegistered(SocialScreens::ShopOfferPath))
        engine::Resources::RegisterPrefab(std::string(SocialScreens::ShopOfferPath), [](engine::GameObject& root) {
            RectTransform* rect = Rect(root.GetTransform(), "Card", {1000.f, 260.f});
            auto* view = rect->GetGameObject()->AddComponent<SpecialOfferView>();
            OfferLabels(view, rect);
            view->data.buy = Button(rect, "Buy", "BUY", {220.f, 80.f}, {380.f, -60.f});
        });
    if (!engine::Resources::IsRegistered(SocialScreens::ButtonOfferPath))
        engine::Resources::RegisterPrefab(std::string(SocialScreens::ButtonOfferPath), [](engine::GameObject& root) {
            RectTransform* rect = Rect(root.GetTransform(), "Button", {240.f, 160.f});
            auto* view = rect->GetGameObject()->AddComponent<SpecialOfferButtonView>();
            view->buttonData.showPopupButton = Button(rect, "Open", "OFFER", {240.f, 120.f}, {0.f, 20.f});
            view->data.timer = Label(rect, "Timer", "", 26, {240.f, 40.f}, {0.f, -60.f});
        });
    if (!engine::Resources::IsRegistered(SocialScreens::PopupOfferPath))
        engine::Resources::RegisterPrefab(std::string(SocialScreens::PopupOfferPath), [](engine::GameObject& root) {
            RectTransform* rect = Rect(root.GetTransform(), "Popup", {1080.f, 1920.f});
            RectTransform* content = Rect(rect, "Content", {1080.f, 1920.f});
            UiFactory::CreatePanel(content, "Dim", Color(0.f, 0.f, 0.f, 0.7f));
            auto* view = rect->GetGameObject()->AddComponent<SpecialOfferPopupView>();
            view->data.showHideAnim = Fade(rect->GetGameObject(), content->GetGameObject());
            OfferLabels(view, content);
            view->data.buy = Button(content, "Buy", "BUY", {300.f, 100.f}, {0.f, -250.f});
            view->data.watchAdsButton = Button(content, "WatchAds", "WATCH", {300.f, 100.f}, {0.f, -380.f});
            view->popupData.closeButton = Button(content, "Close", "CLOSE", {300.f, 100.f}, {0.f, -600.f});
        });
}

void HangOffers(const Shell::LobbyLayout& layout)
{
    auto place = [](engine::Transform* parent, std::string name, std::string displayName, std::string triggerPlace,
                    glm::vec2 position, bool popup) -> SpecialOfferViewController* {
        if (!parent) return nullptr;
        RectTransform* rect = Rect(parent, std::move(name), popup ? glm::vec2(1080.f, 1920.f) : glm::vec2(1000.f, 260.f),
                                   position);
        SpecialOfferViewController* controller =
            popup ? rect->GetGameObject()->AddComponent<SpecialOfferPopupViewController>()
                  : rect->GetGameObject()->AddComponent<SpecialOfferViewController>();
        controller->data.displayName = std::move(displayName);
        controller->data.triggerPlace = std::move(triggerPlace);
        controller->data.displayRoot = rect;
        return controller;
    };
    place(layout.parts[static_cast<std::size_t>(PartTypes::Shop)], "SpecialOfferShop", "ShopVisual", "Shop",
          {0.f, 480.f}, false);
    place(layout.parts[static_cast<std::size_t>(PartTypes::Game)], "SpecialOfferButton", "ButtonVisual", "MainScene",
          {-420.f, 380.f}, false);
    place(layout.canvas, "SpecialOfferPopup", "PopupVisual", "MainScene", {0.f, 0.f}, true);
}

} // namespace

void SocialScreens::RegisterPrefabs() { RegisterOfferTemplates(); }

// Call this once for a layout: the templates are guarded against repeats, but the places, views
// and popup are created anew at each call.
void SocialScreens::Hang(const Shell::LobbyLayout& layout)
{
    // Templates come first so that each path can be loaded as soon as a controller receives an
    // offer.
    RegisterPrefabs();
    HangOffers(layout);
    HangChests(layout);
    HangSocialPart(layout);
}

} // namespace Lobby::Screens
