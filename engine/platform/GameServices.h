#pragma once
// Stand-in for the platform's game-services client: who the local player is. The engine's
// local-player queries answer from it; tests and the developer tools script it. Reset by the
// engine's reset to a signed-out player without a name.

#include <string>

namespace engine::platform {

class GameServices {
public:
    struct LocalPlayer {
        bool Authenticated = false;
        std::string Id;
        std::string UserName;
    };

    static const LocalPlayer& Local();
    static void SetLocal(LocalPlayer player);
};

} // namespace engine::platform
