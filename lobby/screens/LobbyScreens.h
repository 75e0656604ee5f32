#pragma once
// The lobby scene ("MainScene") with its feature screens: the shell's main screen, then each
// screen of this folder hung on the parts, the top bar and the canvas. The game registers this
// builder; the shell's own stays for tests of the shell alone.

namespace engine {
class Scene;
}

namespace Lobby::Screens {

class LobbyScreens {
public:
    // Registers the main screen's template with the screens, unless a template is registered.
    static void RegisterPrefabs();
    static void Build(engine::Scene& scene);
};

} // namespace Lobby::Screens
