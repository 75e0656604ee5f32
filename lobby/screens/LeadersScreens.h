#pragma once
// The tournament screens of the lobby's main screen, built in code: the Leaders part (tabs,
// friends filter, timer looks, the leaderboard list), the Game part's banner of info bars with
// the terms popup and the real-gold prize, the winner's e-mail claim on the popup stack, and the
// challenge result screen.

namespace Lobby::Shell {
struct LobbyLayout;
}

namespace Lobby::Screens {

class LeadersScreens {
public:
    // Names the objects the tests press and read.
    static constexpr const char* LeaderboardName = "Leaderboard";
    static constexpr const char* BannerName = "TournamentBanner";
    static constexpr const char* InboxName = "ChallengeInbox";

    // The timer looks' thresholds: the fraction of the period left below which a look gives way.
    static constexpr float TimerThresholds[] = {0.5f, 0.1f, 0.f};

    static void Build(const Shell::LobbyLayout& layout);
};

} // namespace Lobby::Screens
