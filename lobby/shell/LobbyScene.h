#pragma once
// The lobby scene ("MainScene"): the main screen's object template (five parts side by side with
// the part switcher and the swipe detector, the top bar's counters and player name, the sticky
// bar and the tab bar) and the scene built from it under a root container.

#include <array>
#include <string_view>

class UIManager;

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

namespace Lobby::Shell {

// What the screens of later folders hang on, once the shell's main screen is built.
struct LobbyLayout {
    engine::Transform* canvas = nullptr;
    // Each part's panel, indexed by `PartTypes`.
    std::array<engine::Transform*, 5> parts{};
    engine::Transform* topBar = nullptr;
    // The one popup stack ("PopupStack"), above everything else on the canvas; popups of every
    // screen go on it, templates under "Prefabs/Popups".
    UIManager* popupStack = nullptr;
};

class LobbyScene {
public:
    static constexpr std::string_view MainScreenPath = "Prefabs/Lobby/MainScreen";
    // The tab bar's animator default: the lobby opens on the Game part.
    static constexpr int DefaultPart = 2;

    // Registers the templates that are not registered yet.
    static void RegisterPrefabs();
    // The shell's part of the main screen's template, under `root`; a later folder that adds
    // screens registers its own template at `MainScreenPath` that calls this first.
    static LobbyLayout BuildMainScreen(engine::GameObject& root);
    // Builds the scene: camera, root container, the main screen from its template; the
    // container's lists are filled, so a scene load binds its parameters and starts it.
    static void Build(engine::Scene& scene);
};

} // namespace Lobby::Shell
