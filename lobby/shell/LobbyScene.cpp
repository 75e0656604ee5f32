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
#include "frame/ui/PartsGestureSwitcher.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/MainUIView.h"
#include "lobby/shell/MainUIViewPartsSwitcher.h"
#include "lobby/shell/SwitchMainViewStatesBar.h"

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

template <class TCounter>
void AddCounter(engine::Transform* bar, std::string name, std::string caption, float x, const Color& colour)
{
    RectTransform* rect = TopAnchored(bar, std::move(name), {300.f, 120.f}, {x, -75.f});
    UiFactory::CreatePanel(rect, "Background", Color(0.f, 0.f, 0.f, 0.35f));
    Label(rect, "Caption", std::move(caption), 30, {300.f, 44.f}, {0.f, 30.f}, colour);
    auto* counter = rect->GetGameObject()->AddComponent<TCounter>();
    counter->_countLabel = Label(rect, "Count", "0", 52, {300.f, 64.f}, {0.f, -22.f}, Color::White());
}

void BuildMainScreen(GameObject& root)
{
    engine::Canvas* canvas = UiFactory::CreateCanvas("LobbyCanvas");
    canvas->GetTransform()->SetParent(root.GetTransform(), false);
    canvas->GetGameObject()->AddComponent<CanvasRoot>();
    engine::Transform* screen = canvas->GetTransform();

    // The parts rest at the main view's centre; parked ones sit far away.
    engine::Image* viewBack = UiFactory::CreatePanel(screen, "MainUIView", Color(0.f, 0.f, 0.f, 0.f));
    viewBack->SetRaycastTarget(false);
    GameObject* viewObject = viewBack->GetGameObject();
    viewObject->AddComponent<MainUIView>();
    auto* switcher = viewObject->AddComponent<MainUIViewPartsSwitcher>();
    switcher->_canvasTransform = viewBack->GetRectTransform();
    viewObject->AddComponent<PartsGestureSwitcher>();

    const int blockingLayer = ScenePhysicsSettings::NameToLayer(SceneName, PartsGestureSwitcher::LockingLayerName);
    for (const PartLook& look : Parts) {
        engine::Image* back = UiFactory::CreatePanel(viewBack->GetTransform(), look.name, look.colour);
        auto* part = back->GetGameObject()->AddComponent<MainUIViewPart>();
        part->_partType = look.type;
        Label(back->GetTransform(), "Title", look.title, 96, {1000.f, 160.f}, {0.f, 500.f}, Color(1.f, 0.85f, 0.25f, 1.f));
        if (look.type == PartTypes::Game) {
            // A strip that scrolls sideways on its own: touches that start on it never swipe.
            engine::Image* strip = UiFactory::CreateImage(back->GetTransform(), "GamesStrip", {1000.f, 360.f},
                                                          Color(1.f, 1.f, 1.f, 0.12f));
            strip->GetRectTransform()->SetAnchoredPosition({0.f, -100.f});
            if (blockingLayer >= 0) strip->GetGameObject()->SetLayer(blockingLayer);
        }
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
    stickyBar->_controlRoot = stickyRect->GetGameObject();
    stickyBar->_validParts = {PartTypes::Game, PartTypes::Leaders};

    RectTransform* top = TopAnchored(screen, "TopBar", {1080.f, 200.f}, {0.f, -100.f});
    AddCounter<TicketsCountBehaviour>(top, "Tickets", "TICKETS", -360.f, Color(1.f, 0.85f, 0.25f, 1.f));
    AddCounter<TrainingTicketsCountBehaviour>(top, "TrainingTickets", "TRAINING", 0.f, Color(0.55f, 0.9f, 1.f, 1.f));
    AddCounter<SpinsCountBehaviour>(top, "Spins", "SPINS", 360.f, Color(1.f, 0.55f, 0.8f, 1.f));
    // The spins counter leads to the wheels.
    GameObject* spins = top->GetChild(2)->GetGameObject();
    auto* spinsButton = spins->AddComponent<engine::Button>();
    auto* toWheels = spins->AddComponent<SetMainViewUIStateBehaviour>();
    toWheels->_button = spinsButton;
    toWheels->_partType = PartTypes::Spin;
    auto* name = top->GetGameObject()->AddComponent<PlayerNameBehaviour>();
    name->_name = Label(top, "PlayerName", "", 36, {1000.f, 50.f}, {0.f, -75.f}, Color::White());

    RectTransform* tabs = BottomAnchored(screen, "TabBar", {1080.f, 180.f}, {0.f, 90.f});
    UiFactory::CreatePanel(tabs, "Background", Color(0.05f, 0.03f, 0.10f, 0.9f));
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddInt(std::string(SwitchMainViewStatesBar::ActiveParameter), LobbyScene::DefaultPart);
    controller->AddState("Tabs");
    auto* bar = tabs->GetGameObject()->AddComponent<SwitchMainViewStatesBar>();
    bar->_animator = tabs->GetGameObject()->AddComponent<engine::Animator>(std::move(controller));
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        engine::Button* button = UiFactory::CreateButton(tabs, std::string("Tab_") + Parts[i].name, Parts[i].title, {200.f, 140.f});
        static_cast<RectTransform*>(button->GetTransform())->SetAnchoredPosition({-432.f + 216.f * static_cast<float>(i), 0.f});
        auto* tab = button->GetGameObject()->AddComponent<StatesBarTabButton>();
        tab->_button = button;
        tab->_partIndex = static_cast<int>(Parts[i].type);
    }
}

} // namespace

void LobbyScene::RegisterPrefabs()
{
    if (!engine::Resources::IsRegistered(MainScreenPath))
        engine::Resources::RegisterPrefab(std::string(MainScreenPath), BuildMainScreen);
}

void LobbyScene::Build(engine::Scene&)
{
    RegisterPrefabs();
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->GetGameObject()->SetTag("MainCamera");
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(Color(0.16f, 0.10f, 0.32f, 1.f));

    auto* container = GameObject::Create("SceneRoot")->AddComponent<MinigameCommons::DependancyContainer>();
    const GameObject* screenTemplate = engine::Resources::Load<GameObject>(MainScreenPath);
    GameObject* screen = screenTemplate ? engine::Object::Instantiate(screenTemplate) : nullptr;
    if (!screen) return;
    screen->SetName("LobbyScreen");
    GameObject* roots[] = {screen};
    container->RebuildDependancies(roots);
}

} // namespace Lobby::Shell
