#include "lobby/screens/TutorialScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "ui/MovingPointKinds.h"
#include "ui/PopupBuilders.h"
#include "lobby/screens/CallToActionFtue.h"
#include "lobby/screens/FtueManager.h"
#include "lobby/screens/FtuePopup.h"
#include "lobby/screens/OnlineNotificationsView.h"
#include "lobby/shell/LobbyScene.h"

#include <string>

namespace Lobby::Screens {
namespace {

using MinigameCommons::PassLabel;
using MinigameCommons::RealTimeFade;

// The tutorial's fades run on real time, so it also answers while the game is paused.
constexpr float kFadeSeconds = 0.2f;

// The whole view travels onto its control, so its pointer and click-catcher show, hide and go
// together.
template <class View>
View* PointerTemplate(engine::Transform* parent, const char* name)
{
    auto* rect = engine::UiFactory::CreateRect(parent, name, {160.f, 160.f});
    auto* view = rect->GetGameObject()->AddComponent<View>();
    view->data.containerTransform = rect;
    engine::Image* pointer = engine::UiFactory::CreateImage(rect, "Pointer", {80.f, 80.f});
    pointer->SetRaycastTarget(false);
    pointer->GetRectTransform()->SetAnchoredPosition({0.f, 100.f});
    view->data.pointerTransform = pointer->GetRectTransform();
    return view;
}

// Only the two pressable kinds of pointer get a catcher; the highlight-only view is left without
// one. The caption is empty, so the button adds no words of its own.
engine::Button* CatchButton(CallToActionBaseView* view)
{
    return engine::UiFactory::CreateButton(view->RectTransform(), "Catch", "", {160.f, 160.f});
}

// The reward piece the dialog flies into the counters, with a look per counter it knows.
engine::GameObject* RewardPiece(engine::Transform* parent)
{
    return MinigameCommons::BuildRewardPiece(parent, "RewardPiece", {"spin", "ticket", "trainingTicket"});
}

} // namespace

FtueManager* TutorialScreens::BuildTutorial(const Shell::LobbyLayout& layout)
{
    auto* root = engine::UiFactory::CreateRect(layout.canvas, "Tutorial", {1080.f, 1920.f});
    auto* manager = root->GetGameObject()->AddComponent<FtueManager>();

    // Off before the views are added: a template that woke would follow the bus like a pointer,
    // and its copies would start out hidden.
    auto* templates = engine::UiFactory::CreateRect(root, "Templates");
    templates->GetGameObject()->SetActive(false);
    manager->managerData.ctaViewTemplate =
        PointerTemplate<CallToActionHighlightOnlyView>(templates, "HighlightPointer");
    auto* interactable = PointerTemplate<CallToActionInteractableView>(templates, "InteractablePointer");
    interactable->interactableData.ctaButton = CatchButton(interactable);
    manager->managerData.ctaInteractableViewTemplate = interactable;
    auto* minigame = PointerTemplate<CallToActionMinigameButtonInteractableView>(templates, "MinigamePointer");
    minigame->interactableData.ctaButton = CatchButton(minigame);
    minigame->minigameButtonData.overlayCtaButton =
        engine::UiFactory::CreateButton(minigame->RectTransform(), "Overlay", "", {160.f, 160.f});
    manager->managerData.ctaInteractableMinigameButtonViewTemplate = minigame;

    auto* popupRect = engine::UiFactory::CreateRect(root, "FtuePopup", {1080.f, 1920.f});
    auto* content = engine::UiFactory::CreateRect(popupRect, "Content", {1080.f, 1920.f});
    MBTweenAnimation* fade = RealTimeFade(popupRect->GetGameObject(), kFadeSeconds, content->GetGameObject());
    auto* popup = popupRect->GetGameObject()->AddComponent<FtuePopup>();
    popup->popupData.showHideAnimation = fade;
    popup->ftueData.raycastBlocker =
        engine::UiFactory::CreateButton(content, "Blocker", "", {1080.f, 1920.f})->GetGameObject();
    popup->ftueData.titleText = PassLabel(content, "Title");
    popup->ftueData.titleText->GetRectTransform()->SetAnchoredPosition({0.f, 300.f});
    popup->ftueData.dialogText = PassLabel(content, "Text");
    popup->ftueData.dialogText->GetRectTransform()->SetAnchoredPosition({0.f, 100.f});
    engine::Button* action = engine::UiFactory::CreateButton(content, "Action", "", {320.f, 90.f});
    action->GetRectTransform()->SetAnchoredPosition({0.f, -300.f});
    popup->ftueData.actionButton = action;
    popup->ftueData.actionButtonText = action->GetGameObject()->GetComponentInChildren<engine::Text>(true);
    popup->ftueData.turnOffTipsButton = engine::UiFactory::CreateButton(content, "TurnOffTips", "", {320.f, 90.f});
    popup->ftueData.turnOffTipsButton->GetRectTransform()->SetAnchoredPosition({0.f, -450.f});
    popup->ftueData.callToActionHighlightTemplate = manager->managerData.ctaViewTemplate;
    popup->ftueData.callToActionParentContainer = engine::UiFactory::CreateRect(content, "Pointers", {1080.f, 1920.f});
    auto* gift = engine::UiFactory::CreateRect(content, "Gift", {1080.f, 1920.f});
    auto* giftContent = engine::UiFactory::CreateRect(gift, "Content", {1080.f, 1920.f});
    popup->ftueData.showHideAnim = RealTimeFade(gift->GetGameObject(), kFadeSeconds, giftContent->GetGameObject());
    auto* centre = engine::UiFactory::CreateRect(content, "Centre");
    popup->ftueData.moveToCenterSettings.CenterPoint = centre;
    popup->ftueData.showInCenterSettings.CenterPoint = centre;
    popup->ftueData.movingPointsPrototype = RewardPiece(content);
    manager->managerData.ftuePopup = popup;
    return manager;
}

OnlineNotificationsView* TutorialScreens::BuildOnlineNotifications(const Shell::LobbyLayout& layout)
{
    auto* banner = engine::UiFactory::CreateRect(layout.canvas, "OnlineNotifications", {1000.f, 160.f});
    banner->SetAnchoredPosition({0.f, 700.f});
    auto* content = engine::UiFactory::CreateRect(banner, "Content", {1000.f, 160.f});
    auto* view = banner->GetGameObject()->AddComponent<OnlineNotificationsView>();
    MBTweenAnimation* normal = RealTimeFade(banner->GetGameObject(), 0.3f, content->GetGameObject());
    view->data.showHideAnim = normal;
    // One fade serves both hides here; a scene may give the quick hide its own.
    view->data.fashShowHideAnim = normal;
    view->data.messageButton = engine::UiFactory::CreateButton(content, "Banner", "", {1000.f, 160.f});
    view->data.messageLabel = PassLabel(content, "Message");
    for (int i = 0; i < 3; ++i) {
        engine::Image* mascot = engine::UiFactory::CreateImage(content, "Mascot" + std::to_string(i), {120.f, 120.f});
        mascot->SetRaycastTarget(false);
        mascot->GetRectTransform()->SetAnchoredPosition({-420.f, 0.f});
        view->data.characterImages.emplace_back(mascot->GetGameObject());
    }
    return view;
}

void TutorialScreens::Build(const Shell::LobbyLayout& layout)
{
    BuildOnlineNotifications(layout);
    // Last: the pointers and the dialog draw above the other lobby views.
    BuildTutorial(layout);
}

} // namespace Lobby::Screens
