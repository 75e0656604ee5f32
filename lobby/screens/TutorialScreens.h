#pragma once
// The tutorial and the ticker as the lobby scene holds them, hung on the shell's main screen:
// the tutorial manager with its pointer templates and its dialog popup above every part, and the
// ticker banner under the top bar.

namespace Lobby::Shell {
struct LobbyLayout;
}

namespace Lobby::Screens {

class FtueManager;
class OnlineNotificationsView;

class TutorialScreens {
public:
    // The manager's object is named "Tutorial" and its popup "Tutorial/FtuePopup".
    static FtueManager* BuildTutorial(const Shell::LobbyLayout& layout);
    // The banner is "OnlineNotifications" on the canvas.
    static OnlineNotificationsView* BuildOnlineNotifications(const Shell::LobbyLayout& layout);
    static void Build(const Shell::LobbyLayout& layout);
};

} // namespace Lobby::Screens
