#pragma once
// The wheels of the Spin part and the free-ticket button of the top bar, hung on the lobby's
// main screen: each wheel under its root ("Wheel_ads", "Wheel_premium") with its pointer, its
// buttons and the templates of its prizes, sectors and flying piece.

#include <string_view>

namespace Lobby::Shell {
struct LobbyLayout;
}

namespace Lobby::Screens {

class WheelScreens {
public:
    // The wheel's part of a path below its root: "Wheel_premium/Roulette/Controls/SpinButton".
    static constexpr std::string_view RouletteName = "Roulette";
    static constexpr std::string_view FreeTicketName = "FreeTicket";

    static void Build(const Shell::LobbyLayout& layout);
};

} // namespace Lobby::Screens
