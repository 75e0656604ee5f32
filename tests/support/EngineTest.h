#pragma once
// GoogleTest fixture for anything that runs on the engine: a fresh engine per test (Engine::Reset
// before and after) and a persistent data folder of its own in a new temporary directory.

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace wnx::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Engine::Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "wnx-test-XXXXXX").string();
        if (char* dir = ::mkdtemp(pattern.data())) _dataDir = dir;
        engine::Application::SetPersistentDataPath(_dataDir);
    }

    void TearDown() override
    {
        engine::Engine::Reset();
        std::error_code ec;
        if (!_dataDir.empty()) std::filesystem::remove_all(_dataDir, ec);
    }

    // Advances `frames` frames of `dt` seconds.
    static void Frames(int frames, float dt = kFrameTime) { engine::Engine::RunFrames(frames, dt); }

    const std::filesystem::path& DataDir() const { return _dataDir; }

private:
    std::filesystem::path _dataDir;
};

} // namespace wnx::test
