#pragma once
// The lobby scene ("MainScene"): the main screen's object template (five parts side by side with
// the part switcher and the swipe detector, the top bar's counters and player name, the sticky
// bar and the tab bar) and the scene built from it under a root container.

#include <string_view>

namespace engine {
class Scene;
}

namespace Lobby::Shell {

class LobbyScene {
public:
    static constexpr std::string_view MainScreenPath = "Prefabs/Lobby/MainScreen";
    // The tab bar's animator default: the lobby opens on the Game part.
    static constexpr int DefaultPart = 2;

    // Registers the templates that are not registered yet.
    static void RegisterPrefabs();
    // Builds the scene: camera, root container, the main screen from its template; the
    // container's lists are filled, so a scene load binds its parameters and starts it.
    static void Build(engine::Scene& scene);
};

} // namespace Lobby::Shell
