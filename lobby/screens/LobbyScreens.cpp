#include "lobby/screens/LobbyScreens.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "lobby/screens/LeadersScreens.h"
#include "lobby/screens/SettingsScreens.h"
#include "lobby/screens/SocialScreens.h"
#include "lobby/screens/StoreScreens.h"
#include "lobby/screens/TutorialScreens.h"
#include "lobby/screens/WheelScreens.h"
#include "lobby/shell/LobbyScene.h"

#include <string>

namespace Lobby::Screens {
namespace {

void BuildMainScreen(engine::GameObject& root)
{
    const Shell::LobbyLayout layout = Shell::LobbyScene::BuildMainScreen(root);
    // Each screen hangs itself on the layout; later ones draw above earlier ones.
    WheelScreens::Build(layout);
    LeadersScreens::Build(layout);
    BuildSettingsScreens(layout);
    HangStoreScreens(layout);
    TutorialScreens::Build(layout);
    SocialScreens::Hang(layout);
}

} // namespace

namespace {
// Whether this run has put the screens' template in place. The registry outlives an engine
// reset, so a template found there may be the shell's plain one an earlier run left.
struct MainScreenTemplate {
    bool registered = false;
};
} // namespace

void LobbyScreens::RegisterPrefabs()
{
    bool& registered = engine::EngineContext::Get<MainScreenTemplate>().registered;
    if (registered) return;
    engine::Resources::RegisterPrefab(std::string(Shell::LobbyScene::MainScreenPath), BuildMainScreen);
    registered = true;
}

void LobbyScreens::Build(engine::Scene& scene)
{
    RegisterPrefabs();
    Shell::LobbyScene::Build(scene);
}

} // namespace Lobby::Screens
