#include "lobby/shell/LobbyScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/CanvasRoot.h"
#include "frame/DependancyContainer.h"
#include "frame/ScenePhysicsSettings.h"
#include "ui/PartsGestureSwitcher.h"
#include "ui/UIManager.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "lobby/shell/MainViewGamePart.h"
#include "lobby/shell/MainViewPipScroll.h"
#include "lobby/shell/MainViewSpinPart.h"
#include "lobby/shell/ResourceSpendViewController.h"
#include "lobby/shell/StartMinigameButton.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"
#include "services/TextProvider.h"

#include "engine/anim/AnimatorController.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "frame/ScrollList.h"

#include <array>
#include <memory>
#include <string>

namespace Lobby::Shell {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::UiFactory;

constexpr std::string_view SceneName = "MainScene";

// The order of the rows sets the order of the tabs from left to right and the order in which the
// part panels are created. Links between tabs, parts and the layout go by type and not by row
// number, so rows can be moved without breaking them.
struct PartLook {
    PartTypes type;
    const char* name;
    const char* title;
    Color colour;
};
const std::array<PartLook, 5> Parts = {{
    {PartTypes::Shop, "ShopPart", "SHOP", Color(0.35f, 0.16f, 0.42f, 1.f)},
    {PartTypes::Spin, "SpinPart", "WHEELS", Color(0.12f, 0.30f, 0.52f, 1.f)},
    {PartTypes::Game, "GamePart", "GAMES", Color(0.16f, 0.10f, 0.32f, 1.f)},
    {PartTypes::Leaders, "LeadersPart", "LEADERS", Color(0.10f, 0.36f, 0.30f, 1.f)},
    {PartTypes::Social, "SocialPart", "FRIENDS", Color(0.45f, 0.22f, 0.14f, 1.f)},
}};

engine::Text* Label(engine::Transform* parent, std::string name, std::string text, int size, glm::vec2 box,
                    glm::vec2 position, const Color& colour)
{
    engine::Text* label = UiFactory::CreateText(parent, std::move(name), std::move(text), size, box);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetColor(colour);
    label->GetRectTransform()->SetAnchoredPosition(position);
    return label;
}

// A rect anchored at the middle of its parent's top (anchorY 1) or bottom (0) edge.
RectTransform* EdgeAnchored(engine::Transform* parent, std::string name, glm::vec2 size, float anchorY, glm::vec2 position)
{
    // Both anchors are the same point, so the rect keeps its size when the parent is resized and
    // the position is measured from that edge. With a centred pivot, the top bar's height of 200
    // at y -100 puts its upper side exactly on the screen's edge.
    RectTransform* rect = UiFactory::CreateRect(parent, std::move(name), size);
    rect->SetAnchorMin({0.5f, anchorY});
    rect->SetAnchorMax({0.5f, anchorY});
    rect->SetAnchoredPosition(position);
    return rect;
}
RectTransform* TopAnchored(engine::Transform* parent, std::string name, glm::vec2 size, glm::vec2 position)
{
    return EdgeAnchored(parent, std::move(name), size, 1.f, position);
}
RectTransform* BottomAnchored(engine::Transform* parent, std::string name, glm::vec2 size, glm::vec2 position)
{
    return EdgeAnchored(parent, std::move(name), size, 0.f, position);
}

// The minigames the schedule names, by key; each gets a challenge and a training template.
constexpr std::array<std::string_view, 7> MinigameKeys = {"TrayGame", "TrommelGame", "RollJump", "TargetHit",
                                                          "DropDown", "CitySmash",   "DunkMaster"};

// One start-button template: the press, the focus animator, the name, day, best score, the
// booster badge template and, on challenge buttons, the time left with its alarm.
GameObject* StartButtonTemplate(engine::Transform* parent, std::string_view key, bool challenge,
                                engine::ScrollRect* list, MainViewGamePart* gamePart)
{
    const Color colour = challenge ? Color(0.55f, 0.20f, 0.65f, 1.f) : Color(0.15f, 0.35f, 0.60f, 1.f);
    engine::Button* press = UiFactory::CreateButton(parent, std::string(key) + (challenge ? "Challenge" : "Training"), "",
                                                    {900.f, 260.f});
    GameObject* go = press->GetGameObject();
    // The press area is a faint frame: the body's background is the card, and it shrinks while unfocused.
    if (auto* image = go->GetComponent<engine::Image>()) image->SetColor(Color(0.f, 0.f, 0.f, 0.2f));
    auto* button = go->AddComponent<StartMinigameButton>();
    button->data.isChallenge = challenge;
    press->OnClick().AddListener(button, &StartMinigameButton::OnClick);
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddBool(std::string(StartMinigameButton::FocusParameter), false);
    controller->AddState("Idle");
    button->data.buttonAnimator = go->AddComponent<engine::Animator>(std::move(controller));
    RectTransform* body = UiFactory::CreateRect(press->GetTransform(), "Body", {0.f, 0.f});
    body->StretchToParent();
    button->data.viewRectTransform = body;
    engine::Image* background = UiFactory::CreatePanel(body, challenge ? "ChallengeBackground" : "ArcadeBackground", colour);
    background->SetRaycastTarget(false);
    (challenge ? button->data.backgroundChallenges : button->data.backgroundArcades)
        .emplace_back(background->GetGameObject());
    button->data.nameFirstLabel = Label(body, "NameFirst", "", 56, {600.f, 70.f}, {-120.f, 60.f}, Color::White());
    button->data.nameSecondLabel =
        Label(body, "NameSecond", "", 56, {600.f, 70.f}, {-120.f, -5.f}, Color(1.f, 0.85f, 0.25f, 1.f));
    button->data.dateLabel = Label(body, "Date", "", 32, {300.f, 50.f}, {210.f, 90.f}, Color::White());
    button->data.bestScoreLabel = Label(body, "BestScore", "", 30, {600.f, 44.f}, {-120.f, -80.f}, Color::White());
    if (challenge) {
        button->data.challengeTimeText = Label(body, "Time", "", 32, {300.f, 50.f}, {210.f, 35.f}, Color::White());
        engine::Image* alarm = UiFactory::CreateImage(body, "Alarm", {50.f, 50.f}, Color(1.f, 0.2f, 0.2f, 1.f));
        alarm->SetRaycastTarget(false);
        alarm->GetRectTransform()->SetAnchoredPosition({-390.f, 60.f});
        button->data.alarmObjects.emplace_back(alarm->GetGameObject());
    }
    RectTransform* boosters = UiFactory::CreateRect(body, "Boosters", {300.f, 70.f});
    boosters->SetAnchoredPosition({280.f, -70.f});
    engine::Image* badge = UiFactory::CreateImage(boosters, "Booster", {64.f, 64.f}, Color(1.f, 1.f, 1.f, 0.8f));
    auto* badgeView = badge->GetGameObject()->AddComponent<MinigameButtonBoosterView>();
    badgeView->data.icon = badge;
    badgeView->data.count = Label(badge->GetTransform(), "Count", "0", 28, {64.f, 32.f}, {0.f, -40.f}, Color::White());
    button->data.boosterPrototype = badge->GetGameObject();
    button->data.scrollRect = list;
    button->data.buttonHighlightAction.AddListener(gamePart, &MainViewGamePart::HighlightGameButton);
    return go;
}

// The Game part's list of start buttons, its pip column and the templates.
void BuildGamePart(engine::Transform* part, MainViewGamePart* gamePart)
{
    // From under the part's title down to the strip above the banner: almost three buttons show.
    engine::ScrollRect* list = UiFactory::CreateScrollView(part, "GamesList", {900.f, 760.f});
    list->GetRectTransform()->SetAnchoredPosition({-40.f, 180.f});
    list->GetGameObject()->AddComponent<ScrollDragHandler>();
    if (auto* back = list->GetGameObject()->GetComponent<engine::Image>()) back->SetColor(Color(0.f, 0.f, 0.f, 0.f));
    // Each button can come to the list's middle, where the pips say the focus is: the first at the
    // top of the scroll, the last at its bottom, however few there are.
    if (auto* rows = list->Content()->GetGameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
        rows->SetSpacing(24.f);
        rows->SetPadding({0, 0, 250, 250});
    }
    gamePart->data.minigamesListContent = list->Content();

    // Wide and spaced enough for the focused pip, which grows.
    RectTransform* column = UiFactory::CreateRect(part, "Pips", {100.f, 760.f});
    column->SetAnchoredPosition({480.f, 180.f});
    auto* layout = column->GetGameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->SetChildForceExpandHeight(false);
    layout->SetChildControlHeight(false);
    layout->SetChildControlWidth(false);
    layout->SetChildForceExpandWidth(false);
    layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
    layout->SetSpacing(16.f);
    layout->SetPadding({0, 0, 12, 12});
    auto* pips = column->GetGameObject()->AddComponent<MainViewPipScroll>();
    pips->data.scrollRect = list;
    list->OnValueChanged().AddListener(pips, &MainViewPipScroll::UpdateScrollVal);
    list->GetGameObject()->GetComponent<ScrollDragHandler>()->OnEndDragEvent.AddListener(pips, &MainViewPipScroll::DragEnd);
    gamePart->data.pipScroll = pips;

    RectTransform* templates = UiFactory::CreateRect(part, "Templates", {900.f, 260.f});
    engine::Button* pipPress = UiFactory::CreateButton(templates, "Pip", "", {40.f, 40.f});
    auto* pip = pipPress->GetGameObject()->AddComponent<PipButton>();
    pipPress->OnClick().AddListener(pip, &PipButton::OnPressed);
    pips->data.pipButton = pip;
    for (std::string_view key : MinigameKeys)
        for (const bool challenge : {true, false})
            gamePart->data.prototypes.push_back(
                {std::string(key), !challenge, StartButtonTemplate(templates, key, challenge, list, gamePart)});
    // The templates are kept hidden; copies are activated when made.
    pipPress->GetGameObject()->SetActive(false);
}

// The Spin part's wheel tabs and the button that offers the finished training game again.
void BuildSpinPart(engine::Transform* part, MainViewSpinPart* spinPart)
{
    RectTransform* tabs = UiFactory::CreateRect(part, "WheelTabs", {800.f, 80.f});
    tabs->SetAnchoredPosition({0.f, 380.f});
    auto* group = tabs->GetGameObject()->AddComponent<engine::ToggleGroup>();
    // A wheel name that matches no tab turns every tab off.
    group->SetAllowSwitchOff(true);
    float x = -200.f;
    for (std::string_view wheel : {MainViewSpinPart::AdsWheel, MainViewSpinPart::PremiumWheel}) {
        engine::Toggle* toggle = UiFactory::CreateToggle(tabs, std::string("Tab_") + std::string(wheel),
                                                         TextProvider::Translate("WheelTab_" + std::string(wheel)));
        toggle->GetRectTransform()->SetAnchoredPosition({x, 0.f});
        if (engine::Transform* caption = toggle->GetTransform()->Find("Label"))
            if (auto* text = caption->GetGameObject()->GetComponent<engine::Text>()) {
                text->SetColor(Color::White());
                text->SetFontSize(34);
            }
        toggle->SetGroup(group);
        x += 400.f;
        // Tall enough for the wheel's title above its rim.
        RectTransform* root = UiFactory::CreateRect(part, std::string("Wheel_") + std::string(wheel), {700.f, 800.f});
        root->SetAnchoredPosition({0.f, -60.f});
        Label(root, "Title", std::string(wheel) == "ads" ? "FREE WHEEL" : "PREMIUM WHEEL", 56, {700.f, 80.f}, {0.f, 0.f},
              Color::White());
        spinPart->data.toggles.push_back({std::string(wheel), toggle, root->GetGameObject()});
    }
    engine::Button* back = UiFactory::CreateButton(part, "ReturnToMinigameButton", "PLAY AGAIN", {420.f, 110.f});
    static_cast<RectTransform*>(back->GetTransform())->SetAnchoredPosition({0.f, -480.f});
    spinPart->data.returnToMinigameButton = back;
}

template <class TCounter>
void AddCounter(engine::Transform* bar, std::string name, std::string caption, float x, const Color& colour)
{
    RectTransform* rect = TopAnchored(bar, std::move(name), {300.f, 120.f}, {x, -75.f});
    UiFactory::CreatePanel(rect, "Background", Color(0.f, 0.f, 0.f, 0.35f));
    Label(rect, "Caption", std::move(caption), 30, {300.f, 44.f}, {0.f, 30.f}, colour);
    auto* counter = rect->GetGameObject()->AddComponent<TCounter>();
    counter->data._countLabel = Label(rect, "Count", "0", 52, {300.f, 64.f}, {0.f, -22.f}, Color::White());
}

} // namespace

LobbyLayout LobbyScene::BuildMainScreen(GameObject& root)
{
    LobbyLayout layout;
    // The spend-and-launch road of the lobby's start buttons.
    root.AddComponent<ResourceSpendViewController>();
    engine::Canvas* canvas = UiFactory::CreateCanvas("LobbyCanvas");
    canvas->GetTransform()->SetParent(root.GetTransform(), false);
    canvas->GetGameObject()->AddComponent<CanvasRoot>();
    engine::Transform* screen = canvas->GetTransform();
    layout.canvas = screen;

    // The parts rest at the main view's centre; parked ones sit far away.
    engine::Image* viewBack = UiFactory::CreatePanel(screen, "MainUIView", Color(0.f, 0.f, 0.f, 0.f));
    viewBack->SetRaycastTarget(false);
    GameObject* viewObject = viewBack->GetGameObject();
    viewObject->AddComponent<MainUIView>();
    auto* switcher = viewObject->AddComponent<MainUIViewPartsSwitcher>();
    switcher->data.canvasTransform = viewBack->GetRectTransform();
    viewObject->AddComponent<PartsGestureSwitcher>();

    const int blockingLayer = ScenePhysicsSettings::NameToLayer(SceneName, PartsGestureSwitcher::LockingLayerName);
    for (const PartLook& look : Parts) {
        engine::Image* back = UiFactory::CreatePanel(viewBack->GetTransform(), look.name, look.colour);
        MainUIViewPart* part = nullptr;
        if (look.type == PartTypes::Game) part = back->GetGameObject()->AddComponent<MainViewGamePart>();
        else if (look.type == PartTypes::Spin) part = back->GetGameObject()->AddComponent<MainViewSpinPart>();
        else part = back->GetGameObject()->AddComponent<MainUIViewPart>();
        part->partData.partType = look.type;
        layout.parts[static_cast<std::size_t>(look.type)] = back->GetTransform();
        // Just under the top bar, above everything the part holds.
        // Narrow, so that the free ticket on its left and the settings and chest on its right fit beside it.
        Label(back->GetTransform(), "Title", look.title, 72, {400.f, 100.f}, {0.f, 680.f}, Color(1.f, 0.85f, 0.25f, 1.f));
        if (look.type == PartTypes::Game) {
            // A strip that scrolls sideways on its own: touches that start on it never swipe.
            // It draws nothing: it only keeps the space above the banner from starting swipes.
            engine::Image* strip = UiFactory::CreateImage(back->GetTransform(), "GamesStrip", {1000.f, 80.f},
                                                          Color(1.f, 1.f, 1.f, 0.f));
            strip->GetRectTransform()->SetAnchoredPosition({0.f, -250.f});
            if (blockingLayer >= 0) strip->GetGameObject()->SetLayer(blockingLayer);
            BuildGamePart(back->GetTransform(), static_cast<MainViewGamePart*>(part));
        }
        if (look.type == PartTypes::Spin) BuildSpinPart(back->GetTransform(), static_cast<MainViewSpinPart*>(part));
        if (look.type == PartTypes::Social) {
            engine::Button* soon = UiFactory::CreateButton(back->GetTransform(), "ComingSoonButton", "INVITE", {420.f, 110.f});
            auto* placeholder = soon->GetGameObject()->AddComponent<MainViewButton>();
            soon->OnClick().AddListener(placeholder, &MainViewButton::OnClick);
        }
    }

    // Shared by the Game and Leaders parts: still between them, riding along otherwise.
    // Laid out like a part, so that riding with one moves it the same way.
    engine::Image* stickyFrame = UiFactory::CreatePanel(screen, "StickyBar", Color(0.f, 0.f, 0.f, 0.f));
    stickyFrame->SetRaycastTarget(false);
    RectTransform* sticky = stickyFrame->GetRectTransform();
    auto* stickyBar = sticky->GetGameObject()->AddComponent<StickyBar>();
    RectTransform* stickyRect = BottomAnchored(sticky, "ControlRoot", {1080.f, 110.f}, {0.f, 250.f});
    engine::Image* stickyRoot = UiFactory::CreatePanel(stickyRect, "Background", Color(0.f, 0.f, 0.f, 0.4f));
    stickyRoot->SetRaycastTarget(false);
    Label(stickyRect, "Label", "DAILY TOURNAMENT", 40, {1000.f, 100.f}, {0.f, 0.f}, Color::White());
    stickyBar->data.controlRoot = stickyRect->GetGameObject();
    stickyBar->data.validParts = {PartTypes::Game, PartTypes::Leaders};

    // The counters and the player's name, then a row for the free ticket, settings and chest.
    RectTransform* top = TopAnchored(screen, "TopBar", {1080.f, 300.f}, {0.f, -150.f});
    layout.topBar = top;
    AddCounter<TicketsCountBehaviour>(top, "Tickets", "TICKETS", -360.f, Color(1.f, 0.85f, 0.25f, 1.f));
    AddCounter<TrainingTicketsCountBehaviour>(top, "TrainingTickets", "TRAINING", 0.f, Color(0.55f, 0.9f, 1.f, 1.f));
    AddCounter<SpinsCountBehaviour>(top, "Spins", "SPINS", 360.f, Color(1.f, 0.55f, 0.8f, 1.f));
    // The spins counter leads to the wheels.
    GameObject* spins = top->GetChild(2)->GetGameObject();
    auto* spinsButton = spins->AddComponent<engine::Button>();
    auto* toWheels = spins->AddComponent<SetMainViewUIStateBehaviour>();
    toWheels->data.button = spinsButton;
    toWheels->data.partType = PartTypes::Spin;
    auto* name = top->GetGameObject()->AddComponent<PlayerNameBehaviour>();
    name->data.name = Label(top, "PlayerName", "", 36, {1000.f, 50.f}, {0.f, -25.f}, Color::White());

    RectTransform* tabs = BottomAnchored(screen, "TabBar", {1080.f, 180.f}, {0.f, 90.f});
    UiFactory::CreatePanel(tabs, "Background", Color(0.05f, 0.03f, 0.10f, 0.9f));
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddInt(std::string(SwitchMainViewStatesBar::ActiveParameter), LobbyScene::DefaultPart);
    controller->AddState("Tabs");
    auto* bar = tabs->GetGameObject()->AddComponent<SwitchMainViewStatesBar>();
    bar->data.animator = tabs->GetGameObject()->AddComponent<engine::Animator>(std::move(controller));
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        engine::Button* button = UiFactory::CreateButton(tabs, std::string("Tab_") + Parts[i].name, Parts[i].title, {200.f, 140.f});
        static_cast<RectTransform*>(button->GetTransform())->SetAnchoredPosition({-432.f + 216.f * static_cast<float>(i), 0.f});
        auto* tab = button->GetGameObject()->AddComponent<StatesBarTabButton>();
        tab->data.button = button;
        tab->data.partIndex = static_cast<int>(Parts[i].type);
    }

    RectTransform* stack = UiFactory::CreateRect(screen, "PopupStack");
    stack->StretchToParent();
    auto* popups = stack->GetGameObject()->AddComponent<UIManager>();
    popups->data = {.templatesFolder = "Prefabs/Popups",
                    .backgroundFadePrototype = UIManager::BuildBackgroundFadePrototype(stack),
                    .canvasTransform = stack};
    layout.popupStack = popups;
    return layout;
}

// Repeated calls change nothing, and a prefab registered earlier under the same path is kept. The
// builder runs on the root it is given, and the layout it returns is dropped.
void LobbyScene::RegisterPrefabs()
{
    if (!engine::Resources::IsRegistered(MainScreenPath))
        engine::Resources::RegisterPrefab(std::string(MainScreenPath), [](GameObject& root) { BuildMainScreen(root); });
}

void LobbyScene::Build(engine::Scene&)
{
    // Has to come before the load below, which would otherwise have no prefab to find under the
    // path.
    RegisterPrefabs();
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->GetGameObject()->SetTag("MainCamera");
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    // The same colour as the Game part's panel, so any area the screen leaves uncovered blends in
    // with it.
    camera->SetBackgroundColor(Color(0.16f, 0.10f, 0.32f, 1.f));

    auto* container = GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
    const GameObject* screenTemplate = engine::Resources::Load<GameObject>(MainScreenPath);
    GameObject* screen = screenTemplate ? engine::Object::Instantiate(screenTemplate) : nullptr;
    // If the prefab can't be loaded or copied, the scene is left with just the camera and a
    // container that has gathered nothing.
    if (!screen) return;
    screen->SetName("LobbyScreen");
    GameObject* roots[] = {screen};
    // Runs once the whole screen exists, so components that depend on each other are all there
    // when the container goes through them. The screen is the only root passed in.
    container->RebuildDependancies(roots);
}

} // namespace Lobby::Shell
