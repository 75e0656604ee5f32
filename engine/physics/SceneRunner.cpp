/*
 * Drives a scene frame by frame and folds its state into a 64-bit hash that two runs can be
 * compared by. Start resets, seeds, loads and sets up input; Advance then steps the engine and
 * stores a hash after each requested frame; Run chains the two and returns the stored pairs. Start
 * has to come before Advance, since it loads the scene and zeroes the frame counter.
 */
#include "engine/physics/SceneRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cstring>

namespace engine {

void StateHash::Bytes(const void* data, std::size_t size)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        // Xor first, then multiply: the other order would give different hashes for the same
        // bytes. The product wraps modulo 2^64.
        _value ^= p[i];
        _value *= 1099511628211ull;
    }
}

void StateHash::Add(std::uint64_t value) { Bytes(&value, sizeof value); }

void StateHash::Add(float value)
{
    if (value == 0.f) value = 0.f; // -0 and +0 alike
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(&bits, sizeof bits);
}

void StateHash::Add(double value)
{
    if (value == 0.0) value = 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes(&bits, sizeof bits);
}

void StateHash::Add(const glm::vec3& v)
{
    Add(v.x);
    Add(v.y);
    Add(v.z);
}

void StateHash::Add(const glm::quat& q)
{
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
}

void StateHash::Add(std::string_view text)
{
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c" feeds
    // 2, ab, 1, c, while "a" then "bc" feeds 1, a, 2, bc.
    Add(static_cast<std::uint64_t>(text.size()));
    Bytes(text.data(), text.size());
}

SceneRunner::SceneRunner(SceneRunSettings settings) : _settings(std::move(settings)) {}

bool SceneRunner::Start(std::string* error)
{
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (_settings.resetEngine) Engine::Reset();
    _frame = 0;
    _hashes.clear();
    if (!SceneManager::IsSceneRegistered(_settings.scene)) return fail("no scene named '" + _settings.scene + "'");
    InputScriptParse script;
    if (!_settings.inputScript.empty()) {
        // Parsed before the scene loads, so a bad script fails without loading anything; only its
        // first error is reported.
        script = InputScript::Parse(_settings.inputScript);
        if (!script.Ok()) return fail("input script: " + script.errors.front().ToString());
    }
    // Seeded before loading, so random draws made while the scene loads already come from this
    // seed.
    Random::InitState(_settings.seed);
    if (!SceneManager::LoadScene(_settings.scene)) return fail("scene '" + _settings.scene + "' did not load");
    if (!script.script.Empty()) Input::PlayScript(std::move(script.script));
    return true;
}

void SceneRunner::Advance(int frames)
{
    for (int i = 0; i < frames; ++i) {
        ++_frame;
        if (_settings.beforeFrame) _settings.beforeFrame(_frame);
        Engine::Step(_settings.frameTime);
        // Tested after the step, in frame order: hashFrames {20, 10, 10} gives one entry for 10,
        // then one for 20.
        if (std::find(_settings.hashFrames.begin(), _settings.hashFrames.end(), _frame) != _settings.hashFrames.end())
            _hashes.emplace_back(_frame, Hash());
    }
}

std::uint64_t SceneRunner::Hash() const
{
    StateHash hash;
    HashWorlds(hash);
    if (_settings.extraState) _settings.extraState(hash);
    return hash.Value();
}

void SceneRunner::HashWorlds(StateHash& hash)
{
    for (const auto& world : PhysicsWorld::All()) {
        hash.Add(world->StepCount());
        hash.Add(world->BodyCount());
        for (int i = 0; i < world->BodyCount(); ++i) {
            const Rigidbody* b = world->GetBody(i);
            hash.Add(b->Position());
            hash.Add(b->Rotation());
            hash.Add(b->Velocity());
            hash.Add(b->AngularVelocity());
        }
    }
}

SceneRunResult SceneRunner::Run(SceneRunSettings settings)
{
    const bool reset = settings.resetEngine;
    SceneRunner runner(std::move(settings));
    SceneRunResult result;
    result.ok = runner.Start(&result.error);
    if (result.ok) {
        runner.Advance(runner._settings.frames);
        result.hashes = runner._hashes;
    }
    // Also runs after a failed Start; the hashes have been copied into the result by now.
    if (reset) Engine::Reset();
    return result;
}

} // namespace engine
