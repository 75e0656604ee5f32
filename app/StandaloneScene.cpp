#include "app/StandaloneScene.h"

#include "app/GameScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "frame/DependancyContainer.h"
#include "frame/SceneParameter.h"
#include "lobby/logic/ChallengesController.h"
#include "minigames/framework/MinigameContract.h"
#include "minigames/popups/LobbyRoads.h"
#include "services/LocalizationLoader.h"
#include "ui/LoadingManager.h"

#include <array>
#include <memory>
#include <string>

namespace StandaloneScene {
namespace {

using MinigameCommons::LoadingManager;
using MinigameCommons::SceneParameter;
using MinigameCommons::ServiceRef;
namespace Framework = Minigames::Framework;

constexpr std::array<std::string_view, 7> kMinigames{
    LoadingManager::TrayGameSceneName,  LoadingManager::TrommelGameSceneName, LoadingManager::RollJumpSceneName,
    LoadingManager::TargetHitSceneName, LoadingManager::DropDownSceneName,    LoadingManager::CitySmashSceneName,
    LoadingManager::DunkMasterSceneName};

// No challenge: the run has no clock and sends no score; the best stays on the device.
class DeviceChallenges final : public Framework::IMinigameChallenges, public MinigameCommons::ITypeProvider {
public:
    std::optional<Lobby::Model::Generated::DateTime> EndTime(std::string_view) const override { return std::nullopt; }
    std::optional<Framework::ChallengeUserRecord> CurrentUserRecord(std::string_view) const override
    {
        return std::nullopt;
    }
    int GetLocalScore(const std::string& minigameName) const override
    {
        return Lobby::Logic::ChallengesController::GetLocalScore(minigameName);
    }
    void SubmitLocalScore(const std::string& minigameName, int points) override
    {
        Lobby::Logic::ChallengesController::SubmitLocalScore(minigameName, points);
    }
    void SubmitScore(const Framework::IMinigameLaunchArgs&, const std::string&, int) override {}
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<Framework::IMinigameChallenges>(this)}; }
};

// The rules show at every start, as they do for a new player.
class RulesShown final : public Framework::IMinigamePlayerSettings, public MinigameCommons::ITypeProvider {
public:
    bool IsMinigameTutorialEnabled() const override { return true; }
    std::vector<ServiceRef> GetTypes() override { return {ServiceRef::Of<Framework::IMinigamePlayerSettings>(this)}; }
};

// With no lobby, every road out of the run leads into a fresh run of the same minigame.
class AgainRoads final : public Minigames::Popups::IMinigameLobbyRoad,
                         public Minigames::Popups::IMinigamePlayAgainRoad,
                         public MinigameCommons::ITypeProvider {
public:
    void ReturnToLobby(std::vector<SceneParameter>) override { Again(); }
    void SpentTicketAndPlayMinigame(int, std::string_view, FailAction, std::string_view) override { Again(); }
    void SpentTrainingTicketAndPlayMinigame(int, std::string_view, FailAction, std::string_view) override { Again(); }
    std::vector<ServiceRef> GetTypes() override
    {
        return {ServiceRef::Of<Minigames::Popups::IMinigameLobbyRoad>(this),
                ServiceRef::Of<Minigames::Popups::IMinigamePlayAgainRoad>(this)};
    }

    std::string scene;
    Framework::MinigameMode mode = Framework::MinigameMode::Training;

private:
    void Again();
};

engine::Ref<LoadingManager>& Loader()
{
    static engine::Ref<LoadingManager> loader;
    return loader;
}

LoadingManager* EnsureLoader()
{
    if (LoadingManager* loader = Loader().Get()) return loader;
    engine::GameObject* go = engine::GameObject::Create("StandaloneLoader");
    engine::Object::DontDestroyOnLoad(go);
    Loader() = go->AddComponent<LoadingManager>();
    return Loader().Get();
}

void Load(const std::string& name, Framework::MinigameMode mode)
{
    LoadingManager* loader = EnsureLoader();
    // Each run gets its own services: the container keeps them for the scene's life.
    auto args = std::make_shared<Framework::MinigameLaunchArgs>();
    args->SetMode(mode);
    auto roads = std::make_shared<AgainRoads>();
    roads->scene = name;
    roads->mode = mode;
    std::vector<SceneParameter> parameters{
        SceneParameter::Of(args), SceneParameter::Of(std::make_shared<DeviceChallenges>()),
        SceneParameter::Of(std::make_shared<RulesShown>()), SceneParameter::Of(roads)};
    loader->LoadScene(name, MinigameCommons::LoadingViewData{}, std::move(parameters)).Forget();
}

void AgainRoads::Again()
{
    Load(scene, mode);
}

} // namespace

bool IsMinigame(std::string_view name)
{
    for (std::string_view minigame : kMinigames)
        if (minigame == name) return true;
    return false;
}

bool Open(std::string_view name, Framework::MinigameMode mode)
{
    if (!IsMinigame(name) || !engine::SceneManager::IsSceneRegistered(std::string(name))) return false;
    // The texts a run shows, without the server's file, and the touches the game takes.
    LocalizationLoader::InitFromResources();
    EnsureEventSystem();
    Load(std::string(name), mode);
    return true;
}

MinigameCommons::DependancyContainer* Container()
{
    LoadingManager* loader = Loader().Get();
    return loader && !loader->IsLoading() ? loader->LastRootContainer() : nullptr;
}

} // namespace StandaloneScene
