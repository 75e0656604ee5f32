#pragma once
// The player's-eye tour: the game driven as a new player goes through it (the terms, the start-up
// reward box, the lobby's five parts and the popups they open, then each minigame launched from
// its start button and played by its bot through continue and results back to the lobby), or one
// minigame scene opened alone. At each stop it writes a PNG of the frame and a text dump of every
// visible label, image and button with the screen checks' findings into one folder, and rewrites
// the folder's index.md, which shows the pictures in order. The game runs it on the clock
// (`game --tour DIR`); tests run the same stops on fixed frames and judge their findings.

#include "engine/ui/ScreenChecks.h"

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class RenderBackend;
}

namespace wnx::tour {

struct TourOptions {
    std::filesystem::path folder;
    // A minigame scene opened alone (as `--scene` does); empty: the whole tour from start-up.
    std::string scene;
    // Paced by the clock, one frame per 1/60 s; otherwise frames run as fast as they can.
    bool realtime = true;
    // Seconds of game time each bot plays before it lets the run end.
    double playSeconds = 20.0;
    // The lobby's parts and popups are visited.
    bool lobby = true;
    // The minigames played from the lobby (scene names); empty: all seven.
    std::vector<std::string> games;
    bool playGames = true;
    // The local test server, whose control API makes each game the day's game in turn; empty:
    // $WNX_SERVER_URL.
    std::string serverUrl;
    // Set by the process's stop-signal handler: the tour ends at the next frame, as on a quit.
    const volatile std::sig_atomic_t* stopSignal = nullptr;
};

// One stop: what was checked and what each check found.
struct TourStop {
    std::string name;    // "lobby-gamepart", "settings", "traygame-play", ...
    std::string title;
    std::vector<std::string> subtrees; // the popup or parts the layout checks looked at
    engine::ScreenChecks::Violations layout;
    bool dimChecked = false;
    engine::ScreenChecks::Violations dim;
    bool frameChecked = false;
    engine::ScreenChecks::Violations frame;
};

struct TourResult {
    std::vector<TourStop> stops;
    // What the tour could not do (a button it could not press, a screen that never came).
    std::vector<std::string> failures;
};

// Runs the tour on the loaded first scene, drawing into `backend`.
TourResult RunTour(const TourOptions& options, engine::RenderBackend& backend);
// The executable's form: an offscreen surface of width x height; the exit code (0: every stop
// was reached).
// WNX_TOUR_GAMES (a comma list of scenes, or "none") and WNX_TOUR_LOBBY=0 shorten it.
int RunTour(TourOptions options, int width, int height);

} // namespace wnx::tour
