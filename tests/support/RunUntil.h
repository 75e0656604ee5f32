#pragma once
// Waiting in tests for what a test means rather than for a count of frames: RunUntil steps frames
// until a condition holds, within a bound, and says what it waited for when the bound runs out.
// FramesIn turns a duration the test checks into its frames.

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>

namespace wnx::test {

inline constexpr float kFrameTime = 1.f / 60.f;

// The frames of `dt` that cover `seconds`.
inline int FramesIn(double seconds, float dt = kFrameTime)
{
    // The small slack keeps 1.0 s at 60 frames a second 60 frames, not 61.
    return static_cast<int>(std::ceil(seconds / dt - 1e-6));
}

// Steps frames of `dt` until `done` holds, at most `maxFrames`; true at once when it already does.
// On running out the result fails with `what` and the bound, so wrap it in ASSERT_TRUE/EXPECT_TRUE.
[[nodiscard]] inline ::testing::AssertionResult RunUntil(const std::function<bool()>& done, int maxFrames,
                                                         std::string_view what = "the condition", float dt = kFrameTime)
{
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return ::testing::AssertionSuccess();
        engine::Engine::RunFrames(1, dt);
    }
    if (done()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << maxFrames << " frames (" << maxFrames * dt << " s) for "
                                         << what << ", in vain";
}

} // namespace wnx::test
