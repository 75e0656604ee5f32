#pragma once
// Pictures of a game in play: the frame drawn offscreen at given seconds of play, checked for how
// much of it is still the camera's clear colour (an empty look leaves the screen that colour), and
// kept as a PNG under $WNX_GAME_SCREENSHOTS when that folder is set.

#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/RenderBackend.h"
#include "minigames/framework/MinigameManager.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace wnx::test {

// The share of the frame's pixels that are the clear colour (within one step per channel).
inline double ClearShare(const engine::RenderBackend& backend, const engine::Color& clear)
{
    const engine::Color32 c(clear);
    const auto pixels = backend.ReadPixels();
    if (pixels.empty()) return 1.0;
    const auto near = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    std::size_t same = 0;
    for (const engine::Color32& p : pixels)
        if (near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b)) ++same;
    return double(same) / double(pixels.size());
}

// Draws the frame, expects the clear colour on less than `maxClear` of it and keeps it as
// "<name>.png" when $WNX_GAME_SCREENSHOTS names a folder.
inline void ExpectPlayShot(engine::RenderBackend& backend, const std::string& name, double maxClear = 0.6)
{
    backend.RenderFrame();
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr) << name;
    const double share = ClearShare(backend, camera->BackgroundColor());
    EXPECT_LT(share, maxClear) << name << ": the clear colour fills " << share * 100.0 << "% of the frame";
    if (const char* folder = std::getenv("WNX_GAME_SCREENSHOTS")) {
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(backend.SaveScreenshot(std::filesystem::path(folder) / (name + ".png"))) << name;
    }
}

// Plays on to 2, 10 and 30 s of play and takes "<name>-<s>s" at each. A lost run is continued, as
// a player who buys the continue would, so that play goes on.
inline void ShootPlayAtTwoTenAndThirtySeconds(engine::RenderBackend& backend, Minigames::Framework::MinigameManager& manager,
                                              const std::string& name, double maxClear = 0.6)
{
    using Minigames::Framework::MinigameStates;
    for (int seconds : {2, 10, 30}) {
        ASSERT_TRUE(RunUntil(
            [&] {
                if (manager.MinigameState().Value() == MinigameStates::PlayerDeath) manager.OnContinueGameAccepted();
                if (manager.MinigameState().Value() == MinigameStates::Countdown) manager.GameCountDownClosed();
                return manager.MinigameState().Value() == MinigameStates::Active && manager.GameTimeSecondsElapsed().Value() >= seconds;
            },
            FramesIn(seconds + 20.0), "the play time"))
            << name << ": state " << int(manager.MinigameState().Value()) << " at " << manager.GameTimeSecondsElapsed().Value() << " s";
        ExpectPlayShot(backend, name + "-" + std::to_string(seconds) + "s", maxClear);
    }
}

} // namespace wnx::test
