#include "app/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "frame/ApplicationInitializer.h"
#include "frame/DependancyContainer.h"
#include "frame/PointerInputModule.h"
#include "ui/LoadingManager.h"
#include "lobby/logic/GameFlowController.h"
#include "lobby/screens/LobbyScreens.h"
#include "minigames/lobbyservices/LobbyMinigameServices.h"
#include "minigames/citysmash/CitySmashScene.h"
#include "minigames/dropdown/DropDownScene.h"
#include "minigames/dunkmaster/DunkMasterScene.h"
#include "minigames/rolljump/RollJumpScene.h"
#include "minigames/targethit/TargetHitScene.h"
#include "minigames/tray/TrayScene.h"
#include "minigames/trommel/TrommelScene.h"

#include <string>

namespace {

using engine::Color;
using engine::GameObject;
using MinigameCommons::LoadingManager;

// Both callers pass an alpha of 1, so the frame is cleared to an opaque colour before anything is
// drawn.
void AddCamera(const Color& background)
{
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->GetGameObject()->SetTag("MainCamera");
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(background);
}

void BuildInitialScene(engine::Scene&)
{
    AddCamera(Color(0.04f, 0.04f, 0.08f, 1.f));
    EnsureEventSystem();
    GameObject::Create("ApplicationInitializer")->AddComponent<MinigameCommons::ApplicationInitializer>();
}

void BuildEmptyScene(engine::Scene&) { AddCamera(Color(0.f, 0.f, 0.f, 1.f)); }

} // namespace

void EnsureEventSystem()
{
    // One event system for the whole run: the persistent screens take touches in every scene.
    if (engine::EventSystem::Current()) return;
    engine::EventSystem* events = engine::UiFactory::CreateEventSystem();
    events->GetGameObject()->AddComponent<MinigameCommons::PointerInputModule>();
    engine::Object::DontDestroyOnLoad(events->GetGameObject());
}

void RegisterGameScenes()
{
    using engine::SceneManager;
    SceneManager::RegisterScene(std::string(LoadingManager::InitialSceneName), BuildInitialScene);
    SceneManager::RegisterScene(std::string(LoadingManager::EmptySceneName), BuildEmptyScene);
    SceneManager::RegisterScene(std::string(LoadingManager::DefaultSceneName), Lobby::Screens::LobbyScreens::Build);
    // The minigames: the loader binds the launch arguments and the lobby's services into their
    // root containers.
    TrayGame::RegisterTrayGameScene();
    RollJumpGame::RollJumpScene::Register();
    TrommelGame::TrommelScene::Register();
    CitySmash::CitySmashScene::Register();
    TargetHit::TargetHitScene::Register();
    DropDownGame::DropDownScene::Register();
    DunkMaster::DunkMasterScene::Register();
    // Only the function's address is passed here; the game flow itself does not start during
    // registration.
    MinigameCommons::ApplicationInitializer::SetGameFlowInitialize(&MinigameCommons::GameFlowController::Initialize);
    // Minigame scenes take the lobby's controllers through the framework's narrow services.
    Minigames::LobbyServices::Register();
}
