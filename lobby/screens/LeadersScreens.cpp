#include "lobby/screens/LeadersScreens.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/MBTweenAnimation.h"
#include "frame/MBTweens.h"
#include "frame/ScenePhysicsSettings.h"
#include "ui/PartsGestureSwitcher.h"
#include "ui/UIManager.h"
#include "lobby/screens/ChallengeInbox.h"
#include "lobby/screens/ChallengeWidgets.h"
#include "lobby/screens/GamePartTournamentBanner.h"
#include "lobby/screens/LeaderboardScrollController.h"
#include "lobby/screens/LeadersPart.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainUIView.h"
#include "services/TextProvider.h"

#include <string>

namespace Lobby::Screens {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::UiFactory;

constexpr float FadeSeconds = 0.2f;
// Above the lobby's canvas and its popups.
constexpr int RealGoldSortingOrder = 50;

engine::Text* Label(engine::Transform* parent, std::string name, glm::vec2 box, glm::vec2 position, int size = 34,
                    std::string text = {})
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), std::move(text), size, box);
    // Labels often lie on top of buttons; as raycast targets they would be hit in place of what is
    // under them.
    label->SetRaycastTarget(false);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(Color::White());
    label->GetRectTransform()->SetAnchoredPosition(position);
    return label;
}

RectTransform* Rect(engine::Transform* parent, std::string name, glm::vec2 size, glm::vec2 position = {0.f, 0.f})
{
    RectTransform* rect = UiFactory::CreateRect(parent, std::move(name), size);
    rect->SetAnchoredPosition(position);
    return rect;
}

engine::Button* Press(engine::Transform* parent, std::string name, std::string text, glm::vec2 size, glm::vec2 position)
{
    engine::Button* button = UiFactory::CreateButton(parent, std::move(name), std::move(text), size);
    // The cast is unchecked and relies on the factory giving a button a RectTransform.
    static_cast<RectTransform*>(button->GetTransform())->SetAnchoredPosition(position);
    return button;
}

// A fade of `go` that switches `content` off while hidden.
MBTweenAnimation* HiddenFade(GameObject* go, GameObject* content)
{
    // The fade sits on the popup's root while the callers pass a child as content. Switching the
    // child off therefore leaves the root, with its popup and animation components, active.
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, FadeSeconds);
    // Popups fade on real time: the popup stack may pause the game beneath them.
    tween->ignoreTimeScale = true;
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    // The popup puts it at its begin state when it wakes.
    animation->rootToDeactivate = content;
    return animation;
}

MBTweenAnimation* BlockFade(GameObject* go)
{
    // Unlike HiddenFade, this leaves the tween's time-scale setting at its default and names no
    // object to switch off, so a faded-out block is still active.
    MBTweenCanvasGroup* tween = MBTweenCanvasGroup::AddFade(go, FadeSeconds);
    auto* animation = go->AddComponent<MBTweenAnimation>();
    animation->tweens = {{tween, 0.f, false}};
    return animation;
}

RectTransform* FullScreen(engine::Transform* parent, std::string name)
{
    RectTransform* rect = UiFactory::CreateRect(parent, std::move(name));
    rect->StretchToParent();
    return rect;
}

GameObject* Views(engine::Transform* parent, const char* name, const Color& colour)
{
    engine::Image* view = UiFactory::CreatePanel(parent, name, colour);
    // The view covers the button it belongs to and would otherwise be hit first by a press.
    view->SetRaycastTarget(false);
    return view->GetGameObject();
}

void BuildLeadersPart(engine::Transform* panel)
{
    GameObject* go = panel->GetGameObject();
    // The shell's plain part gives way to the Leaders part of these screens.
    if (auto* plain = go->GetComponent<Shell::MainUIViewPart>()) engine::Object::DestroyImmediate(plain);
    auto* part = go->AddComponent<MainViewLeadersPart>();
    part->partData.partType = Shell::PartTypes::Leaders;

    // Under the part's title: the tabs, then the timer row, the leader's panel and the list.
    RectTransform* header = Rect(panel, "Header", {1080.f, 120.f}, {0.f, 540.f});
    auto* switcher = header->GetGameObject()->AddComponent<LeadersPartLeaderboardTabSwitcher>();
    part->leadersData.tabSwitcher = switcher;
    RectTransform* tabs = Rect(header, "Tabs", {720.f, 90.f}, {-150.f, 0.f});
    auto* group = tabs->GetGameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    group->SetChildForceExpandWidth(false);
    group->SetChildControlWidth(false);
    switcher->data.tabGroup = tabs;

    engine::Button* tabPress = Press(header, "TabTemplate", "", {230.f, 90.f}, {0.f, 0.f});
    auto* tab = tabPress->GetGameObject()->AddComponent<ChallengeTab>();
    tab->data.button = tabPress;
    GameObject* active = Views(tabPress->GetTransform(), "ActiveView", Color(1.f, 0.85f, 0.25f, 0.9f));
    GameObject* inactive = Views(tabPress->GetTransform(), "InactiveView", Color(0.f, 0.f, 0.f, 0.4f));
    tab->data.activeView = active;
    tab->data.inactiveView = inactive;
    tab->data.activeText = Label(active->GetTransform(), "Text", {230.f, 90.f}, {0.f, 0.f}, 30);
    tab->data.inactiveText = Label(inactive->GetTransform(), "Text", {230.f, 90.f}, {0.f, 0.f}, 30);
    switcher->data.challengeTabTemplate = tab;

    engine::Button* friends = Press(header, "FriendsButton", "", {250.f, 90.f}, {390.f, 0.f});
    switcher->data.friendsButton = friends;
    switcher->data.friendsActiveView = Views(friends->GetTransform(), "ActiveView", Color(0.3f, 0.8f, 0.4f, 0.9f));
    switcher->data.friendsInactiveView = Views(friends->GetTransform(), "InactiveView", Color(0.f, 0.f, 0.f, 0.4f));
    Label(friends->GetTransform(), "Text", {250.f, 90.f}, {0.f, 0.f}, 30, "FRIENDS");
    engine::Button* winners = Press(header, "WinnersButton", "WINNERS", {250.f, 90.f}, {390.f, -100.f});
    switcher->data.winnersButton = winners;
    switcher->data.winnersActiveView = Views(winners->GetTransform(), "ActiveView", Color(1.f, 0.85f, 0.25f, 0.9f));
    switcher->data.winnersInactiveView = Views(winners->GetTransform(), "InactiveView", Color(0.f, 0.f, 0.f, 0.4f));

    // Left of the winners button, which shows under the friends filter.
    RectTransform* timerRect = Rect(panel, "Timer", {700.f, 48.f}, {-150.f, 440.f});
    auto* timer = timerRect->GetGameObject()->AddComponent<LeaderboardTimer>();
    for (std::size_t i = 0; i < std::size(LeadersScreens::TimerThresholds); ++i) {
        RectTransform* look = Rect(timerRect, "Look" + std::to_string(i), {700.f, 48.f});
        LeaderboardTimer::ChallengeTimer entry;
        entry._timerContainer = look->GetGameObject();
        entry._timeDescription = Label(look, "Description", {340.f, 48.f}, {-180.f, 0.f}, 32);
        entry._timeDescription->SetAlignment(engine::TextAnchor::MiddleRight);
        entry._timeCounter = Label(look, "Counter", {340.f, 48.f}, {180.f, 0.f}, 32);
        entry._timeCounter->SetAlignment(engine::TextAnchor::MiddleLeft);
        entry._thresholdPercentage = LeadersScreens::TimerThresholds[i];
        timer->data.challengeTimers.push_back(entry);
    }
    switcher->data.leaderboardTimer = timer;

    LeaderboardScrollController* list = LeaderboardScrollController::Build(panel, LeadersScreens::LeaderboardName, {1000.f, 800.f},
                                                                           {"3", "5", "10"});
    list->RectTransform()->SetAnchoredPosition({0.f, -120.f});
    switcher->data.leaderboardScrollController = list;
}

RealGoldPopup* BuildRealGoldPopup(engine::Transform* templates)
{
    RectTransform* rect = FullScreen(templates, "RealGoldPopup");
    RectTransform* content = FullScreen(rect, "Content");
    // The popup is placed a little below the canvas's centre: its dim reaches past both edges.
    engine::Image* dim = UiFactory::CreatePanel(content, "Background", Color(0.f, 0.f, 0.f, 0.8f));
    dim->GetRectTransform()->SetSizeDelta({0.f, 600.f});
    auto* popup = rect->GetGameObject()->AddComponent<RealGoldPopup>();
    popup->popupData.showHideAnimation = HiddenFade(rect->GetGameObject(), content->GetGameObject());
    RectTransform* ui = Rect(content, "Ui", {1000.f, 600.f});
    popup->goldData.showUiAnim = BlockFade(ui->GetGameObject());
    popup->goldData.goldCountLabel = Label(ui, "GoldCount", {900.f, 100.f}, {0.f, 230.f}, 56);
    Label(ui, "Description", {900.f, 120.f}, {0.f, -80.f}, 34, TextProvider::Translate("RealGold_Description"));
    engine::Button* close = Press(ui, "Close", "OK", {300.f, 100.f}, {0.f, -200.f});
    close->OnClick().AddListener(static_cast<GUIPopup*>(popup), &GUIPopup::HidePopup);

    // Made without a parent, the prize is a screen of its own, drawn over the popup.
    engine::Canvas* environmentCanvas = UiFactory::CreateCanvas("RealGoldEnvironment");
    environmentCanvas->SetSortingOrder(RealGoldSortingOrder);
    environmentCanvas->GetTransform()->SetParent(templates, false);
    if (auto* raycaster = environmentCanvas->GetGameObject()->GetComponent<engine::GraphicRaycaster>())
        engine::Object::DestroyImmediate(raycaster);
    engine::Transform* environment = environmentCanvas->GetTransform();
    auto* gold = environment->GetGameObject()->AddComponent<RealGoldEnvironment>();
    // A gold bar that grows with the challenge's length.
    auto prize = [&](const char* name, float side) {
        RectTransform* rect = Rect(environment, name, {side, side * 0.5f}, {0.f, 0.f});
        UiFactory::CreatePanel(rect, "Gold", Color(1.f, 0.78f, 0.2f, 1.f))->SetRaycastTarget(false);
        return rect->GetGameObject();
    };
    gold->data.dailyPrize = prize("DailyPrize", 160.f);
    gold->data.weeklyPrize = prize("WeeklyPrize", 220.f);
    gold->data.monthlyPrize = prize("MonthlyPrize", 280.f);
    popup->goldData.environmentTemplate = environment->GetGameObject();
    return popup;
}

void BuildBanner(engine::Transform* gamePart, RealGoldPopup* goldTemplate)
{
    engine::Image* area = UiFactory::CreateImage(gamePart, LeadersScreens::BannerName, {1000.f, 220.f}, Color(1.f, 1.f, 1.f, 0.1f));
    area->GetRectTransform()->SetAnchoredPosition({0.f, -420.f});
    // A drag on the banner moves the banner, never the parts.
    if (const int layer = ScenePhysicsSettings::NameToLayer("MainScene", PartsGestureSwitcher::LockingLayerName); layer >= 0)
        area->GetGameObject()->SetLayer(layer);
    auto* banner = area->GetGameObject()->AddComponent<GamePartTournamentBanner>();
    banner->data.activeIndicatorColor = Color(1.f, 0.85f, 0.25f, 1.f);
    banner->data.inactiveIndicatorColor = Color(1.f, 1.f, 1.f, 0.4f);
    RectTransform* dots = Rect(area->GetTransform(), "Dots", {200.f, 30.f}, {0.f, -95.f});
    int index = 0;
    for (const char* type : {"daily", "weekly", "store"}) {
        RectTransform* page = Rect(area->GetTransform(), std::string("Bar_") + type, {1000.f, 220.f});
        auto* bar = page->GetGameObject()->AddComponent<ChallengeInfoBar>();
        bar->data.challengeType = type;
        Label(page, "Title", {700.f, 60.f}, {-100.f, 50.f}, 40, std::string(type) == "store" ? "SHOP" : type);
        bar->data.timerText = Label(page, "Time", {700.f, 50.f}, {-100.f, -20.f}, 30);
        if (std::string(type) != "store") bar->data.realGoldPopupTemplate = goldTemplate;
        engine::Button* info = Press(page, "InfoButton", "i", {80.f, 80.f}, {430.f, 40.f});
        info->OnClick().AddListener(bar, &ChallengeInfoBar::OnInfoButtonClick);
        banner->data.banners.emplace_back(page);
        engine::Image* dot = UiFactory::CreateImage(dots, "Dot" + std::to_string(index++), {24.f, 24.f}, Color::White());
        dot->SetRaycastTarget(false);
        dot->GetRectTransform()->SetAnchoredPosition({-60.f + 60.f * static_cast<float>(index - 1), 0.f});
        banner->data.indicators.emplace_back(dot);
    }
}

void BuildTermsPopup(engine::Transform* canvas)
{
    RectTransform* rect = FullScreen(canvas, "ChallengeTermsPopup");
    RectTransform* content = FullScreen(rect, "Content");
    UiFactory::CreatePanel(content, "Background", Color(0.f, 0.f, 0.f, 0.85f));
    auto* popup = rect->GetGameObject()->AddComponent<ChallengeTermsPopup>();
    popup->popupData.showHideAnimation = HiddenFade(rect->GetGameObject(), content->GetGameObject());
    popup->termsData.termsAndConditionsText = Label(content, "Text", {1000.f, 1200.f}, {0.f, 100.f}, 30);
    engine::Button* close = Press(content, "Close", "CLOSE", {300.f, 100.f}, {0.f, -650.f});
    close->OnClick().AddListener(static_cast<GUIPopup*>(popup), &GUIPopup::HidePopup);
}

void BuildWinnerPopup(UIManager* manager)
{
    RectTransform* rect = FullScreen(manager->GetTransform(), "ChallengeWinnerRewardPopup");
    RectTransform* content = FullScreen(rect, "Content");
    auto* popup = rect->GetGameObject()->AddComponent<ChallengeWinnerRewardPopup>();
    popup->popupData.showHideAnimation = HiddenFade(rect->GetGameObject(), content->GetGameObject());
    RectTransform* box = Rect(content, "Box", {1000.f, 900.f});
    UiFactory::CreatePanel(box, "Background", Color(0.12f, 0.08f, 0.3f, 1.f));
    popup->winnerData.winnerText = Label(box, "WinnerText", {900.f, 160.f}, {0.f, 330.f}, 40);
    popup->winnerData.mailField = UiFactory::CreateInputField(box, "MailField", "e-mail", {700.f, 100.f});
    static_cast<RectTransform*>(popup->winnerData.mailField->GetTransform())->SetAnchoredPosition({-50.f, 130.f});
    popup->winnerData.confirmMailField =
        UiFactory::CreateInputField(box, "ConfirmMailField", "e-mail again", {700.f, 100.f});
    static_cast<RectTransform*>(popup->winnerData.confirmMailField->GetTransform())
        ->SetAnchoredPosition({-50.f, -20.f});
    auto marker = [&](const char* name, glm::vec2 at, const Color& colour) {
        engine::Image* image = UiFactory::CreateImage(box, name, {60.f, 60.f}, colour);
        image->SetRaycastTarget(false);
        image->GetRectTransform()->SetAnchoredPosition(at);
        return image->GetGameObject();
    };
    const Color good(0.2f, 0.9f, 0.3f, 1.f), bad(0.95f, 0.2f, 0.2f, 1.f);
    popup->winnerData.mailSuccessIndicator = marker("MailOk", {380.f, 130.f}, good);
    popup->winnerData.mailFailIndicator = marker("MailWrong", {380.f, 130.f}, bad);
    popup->winnerData.confirmSuccessIndicator = marker("ConfirmOk", {380.f, -20.f}, good);
    popup->winnerData.confirmFailIndicator = marker("ConfirmWrong", {380.f, -20.f}, bad);
    popup->winnerData.sendButton = Press(box, "SendButton", "SEND", {400.f, 110.f}, {0.f, -250.f});
    engine::Image* fake = UiFactory::CreateImage(box, "FakeSendButton", {400.f, 110.f}, Color(0.5f, 0.5f, 0.5f, 1.f));
    fake->GetRectTransform()->SetAnchoredPosition({0.f, -250.f});
    popup->winnerData.fakeSendButton = fake->GetGameObject();
}

void BuildInbox(engine::Transform* canvas)
{
    RectTransform* rect = Rect(canvas, LeadersScreens::InboxName, {0.f, 0.f});
    auto* controller = rect->GetGameObject()->AddComponent<ChallengeInboxViewController>();
    RectTransform* templates = Rect(rect, "Templates", {0.f, 0.f});
    RectTransform* viewRect = Rect(templates, "ChallengeInboxView", {1080.f, 1920.f});
    auto* view = viewRect->GetGameObject()->AddComponent<ChallengeInboxView>();
    UiFactory::CreatePanel(viewRect, "Background", Color(0.f, 0.f, 0.f, 0.85f));
    view->data.showHideAnim = BlockFade(viewRect->GetGameObject());
    auto block = [&](const char* name, float y) {
        RectTransform* b = Rect(viewRect, name, {1000.f, 200.f}, {0.f, y});
        return std::pair{b, BlockFade(b->GetGameObject())};
    };
    auto [daily, dailyAnim] = block("Daily", 450.f);
    view->data.dailyRootAnim = dailyAnim;
    view->data.dailyPositionLabel = Label(daily, "Position", {300.f, 80.f}, {-250.f, 0.f}, 48);
    view->data.dailyScoreLabel = Label(daily, "Score", {300.f, 80.f}, {250.f, 0.f}, 48);
    auto [weekly, weeklyAnim] = block("Weekly", 200.f);
    view->data.weeklyRootAnim = weeklyAnim;
    view->data.weeklyPositionLabel = Label(weekly, "Position", {300.f, 80.f}, {-250.f, 0.f}, 48);
    view->data.weeklyScoreLabel = Label(weekly, "Score", {300.f, 80.f}, {250.f, 0.f}, 48);
    auto [milestone, milestoneAnim] = block("Milestone", -50.f);
    view->data.milestoneRewardAnim = milestoneAnim;
    Label(milestone, "Text", {900.f, 80.f}, {0.f, 0.f}, 40, "MILESTONE REACHED");
    auto [none, noneAnim] = block("NoMilestone", -50.f);
    view->data.textWithoutMilestoneAnim = noneAnim;
    Label(none, "Text", {900.f, 80.f}, {0.f, 0.f}, 40, "KEEP PLAYING");
    auto [ok, okAnim] = block("Ok", -400.f);
    view->data.okButtonAnim = okAnim;
    view->data.okButton = Press(ok, "OkButton", "OK", {400.f, 120.f}, {0.f, 0.f});
    view->data.animationDelays = {0.1f, 0.2f, 0.3f, 0.4f};
    templates->GetGameObject()->SetActive(false);
    controller->data.viewTemplate = viewRect->GetGameObject();
}

} // namespace

void LeadersScreens::Build(const Shell::LobbyLayout& layout)
{
    engine::Transform* canvas = layout.canvas;
    // Without a canvas nothing at all is built. A missing Leaders part, Game part or popup stack
    // only drops the piece that would go into it.
    if (!canvas) return;
    if (engine::Transform* leaders = layout.parts[static_cast<std::size_t>(Shell::PartTypes::Leaders)]) BuildLeadersPart(leaders);

    RectTransform* templates = Rect(canvas, "TournamentTemplates", {0.f, 0.f});
    // Has to come before the banner, whose daily and weekly bars keep this pointer as their popup
    // template.
    RealGoldPopup* gold = BuildRealGoldPopup(templates);
    // Switched off at the holder once its contents are built, which hides the popup and its
    // environment together and leaves their own active flags alone.
    templates->GetGameObject()->SetActive(false);
    if (engine::Transform* game = layout.parts[static_cast<std::size_t>(Shell::PartTypes::Game)]) BuildBanner(game, gold);
    BuildTermsPopup(canvas);

    // A bare object of no size that only carries the component.
    Rect(canvas, "ChallengeView", {0.f, 0.f})->GetGameObject()->AddComponent<ChallengeView>();
    if (layout.popupStack) BuildWinnerPopup(layout.popupStack);
    BuildInbox(canvas);
}

} // namespace Lobby::Screens
