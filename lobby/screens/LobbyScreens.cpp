/*
 * Puts a builder for the full main screen into the resource registry under the shell's path, then
 * has the shell build the scene. Registration comes first so that the template is in place while
 * the shell works; the builder makes the shell's layout and passes it to each feature screen in
 * turn.
 */
#include "lobby/screens/LobbyScreens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "lobby/screens/WheelScreens.h"
#include "lobby/screens/LeadersScreens.h"
#include "lobby/screens/SettingsScreens.h"
#include "lobby/screens/StoreScreens.h"
#include "lobby/screens/TutorialScreens.h"
#include "lobby/screens/SocialScreens.h"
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

void LobbyScreens::RegisterPrefabs()
{
    // A repeated Build skips this, and a template registered earlier under the same path stays in
    // use.
    if (!engine::Resources::IsRegistered(Shell::LobbyScene::MainScreenPath))
        engine::Resources::RegisterPrefab(std::string(Shell::LobbyScene::MainScreenPath), BuildMainScreen);
}

void LobbyScreens::Build(engine::Scene& scene)
{
    RegisterPrefabs();
    Shell::LobbyScene::Build(scene);
}

} // namespace Lobby::Screens
