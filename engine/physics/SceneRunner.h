#pragma once
// Runs a registered scene headless at a fixed frame time for a number of frames, with a seeded
// random stream and scripted or programmatic input, and hashes the state of its physics worlds
// (every body's placement and velocities) plus values the caller adds (scores) at chosen frames.
// The same scene, seed and input give the same hashes on every run: golden-replay tests compare
// them, benchmarks drive frames through it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// FNV-1a over the bytes of the values added, in order; -0.0 hashes as 0.0.
class StateHash {
public:
    void Add(std::uint64_t value);
    void Add(std::int64_t value) { Add(static_cast<std::uint64_t>(value)); }
    void Add(int value) { Add(static_cast<std::int64_t>(value)); }
    void Add(float value);
    void Add(double value);
    void Add(const glm::vec3& v);
    void Add(const glm::quat& q);
    void Add(std::string_view text);
    std::uint64_t Value() const { return _value; }

private:
    void Bytes(const void* data, std::size_t size);
    std::uint64_t _value = 14695981039346656037ull;
};

struct SceneRunSettings {
    std::string scene;
    std::uint32_t seed = 1;
    int frames = 600;
    float frameTime = 1.f / 60.f;
    // Frames (counted from 1) after which the state is hashed.
    std::vector<int> hashFrames;
    // An input script (the text format of InputScript) played from the first frame.
    std::string inputScript;
    // Called before each frame with its number (from 1), for input made in code.
    std::function<void(int frame)> beforeFrame;
    // Adds the caller's own values to each hash.
    std::function<void(StateHash&)> extraState;
    // Engine::Reset before the run (and after it, with Run).
    bool resetEngine = true;
};

struct SceneRunResult {
    bool ok = false;
    std::string error;
    // (frame, hash) for every frame of hashFrames that was reached, in the order given.
    std::vector<std::pair<int, std::uint64_t>> hashes;
};

class SceneRunner {
public:
    explicit SceneRunner(SceneRunSettings settings);

    // Resets the engine (when asked), seeds the random stream, loads the scene and starts the
    // input script. False (with the reason) for an unknown scene or a bad script.
    bool Start(std::string* error = nullptr);
    // Runs frames, calling beforeFrame and recording the hashes due.
    void Advance(int frames);
    int Frame() const { return _frame; }
    // The hash of the state now.
    std::uint64_t Hash() const;
    const std::vector<std::pair<int, std::uint64_t>>& Hashes() const { return _hashes; }

    // Start, all frames, hashes; the engine is reset afterwards when resetEngine is set.
    static SceneRunResult Run(SceneRunSettings settings);
    // Every physics world in creation order: its step count, then each body's position, rotation,
    // velocity and angular velocity in the world's body order.
    static void HashWorlds(StateHash& hash);

private:
    SceneRunSettings _settings;
    int _frame = 0;
    std::vector<std::pair<int, std::uint64_t>> _hashes;
};

} // namespace engine
