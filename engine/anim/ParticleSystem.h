#pragma once
// A particle system simulated on the CPU, deterministically (a seeded generator per system):
// main settings (duration, looping, start delay, lifetime, speed, size, rotation, colour,
// gravity, capacity), emission (rate over time, bursts), a simple emitter shape, and the
// particles themselves for code that reads or moves them. Play, Stop, Pause, Clear, Simulate,
// IsAlive act on the system and, when asked, on the systems of its children. The colour and size
// over lifetime modules only change how a particle is drawn (a back end reads them with the
// particles), never the simulation; ParticleSystemRenderer carries the sorting a renderer needs.
//
// Timing: advanced by the frame loop after the Update pass, in scaled time unless the main
// settings ask for unscaled time. The particle buffer is sized to the capacity at Play, so
// steady frames do not allocate.

#include "engine/anim/AnimRuntime.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/anim/NameHash.h"
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A constant (min == max) or a uniform random pick between two values.
struct MinMax {
    float min = 0.f;
    float max = 0.f;

    constexpr MinMax() = default;
    constexpr MinMax(float constant) : min(constant), max(constant) {}
    constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
};

struct Particle {
    glm::vec3 position{0.f};
    glm::vec3 velocity{0.f};
    // Degrees about the view axis.
    float rotation = 0.f;
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
    float startSize = 1.f;
    glm::vec4 startColor{1.f};
    std::uint32_t randomSeed = 0;
};

enum class ParticleSystemSimulationSpace : std::uint8_t { Local, World };
enum class ParticleSystemStopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemShapeType : std::uint8_t { Point, Sphere, Cone };

struct ParticleBurst {
    float time = 0.f;
    int count = 1;
};

class ParticleSystem : public Component, private detail::AnimTickable {
public:
    struct MainModule {
        float duration = 5.f;
        bool loop = true;
        float startDelay = 0.f;
        MinMax startLifetime = 5.f;
        MinMax startSpeed = 5.f;
        MinMax startSize = 1.f;
        MinMax startRotation = 0.f;
        glm::vec4 startColor{1.f};
        float gravityModifier = 0.f;
        int maxParticles = 1000;
        bool playOnAwake = true;
        float simulationSpeed = 1.f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        bool useUnscaledTime = false;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.f;
        std::vector<ParticleBurst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        // Cone: half-angle in degrees around the local +z axis.
        float angle = 25.f;
        float radius = 1.f;
    };

    struct ColorOverLifetimeModule {
        bool enabled = false;
        // Multiplies the start colour, over the particle's age 0 .. 1.
        Gradient color;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        // Multiplies the start size, over the particle's age 0 .. 1; no keys: 1.
        AnimationCurve size;
    };

    ParticleSystem() = default;
    // Same settings and seed; the copy starts without particles, not playing, its random stream
    // restarted from the seed (so written out).
    ParticleSystem(const ParticleSystem& other);

    MainModule& Main() { return _main; }
    const MainModule& Main() const { return _main; }
    EmissionModule& Emission() { return _emission; }
    const EmissionModule& Emission() const { return _emission; }
    ShapeModule& Shape() { return _shape; }
    const ShapeModule& Shape() const { return _shape; }
    ColorOverLifetimeModule& ColorOverLifetime() { return _colorOverLifetime; }
    const ColorOverLifetimeModule& ColorOverLifetime() const { return _colorOverLifetime; }
    SizeOverLifetimeModule& SizeOverLifetime() { return _sizeOverLifetime; }
    const SizeOverLifetimeModule& SizeOverLifetime() const { return _sizeOverLifetime; }

    // A particle's colour and size as drawn: start values times the lifetime modules.
    glm::vec4 ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;
    // Enabled systems on active objects, in the order they were enabled (for a back end).
    static const std::vector<ParticleSystem*>& AllSystems();

    // The seed the generator restarts from at each Play from a stopped state.
    std::uint32_t RandomSeed() const { return _seed; }
    void SetRandomSeed(std::uint32_t seed) { _seed = seed; }

    // Starts (from a stopped state: time 0, fresh generator) or resumes (paused). No-op while
    // playing.
    void Play(bool withChildren = true);
    // Stops emitting; existing particles live on unless the behaviour clears them.
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances by `seconds` at once (in steps) and leaves the system paused; with `restart` it
    // starts from time 0 first.
    void Simulate(float seconds, bool withChildren = true, bool restart = true);
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    bool IsStopped() const { return _state == State::Stopped; }
    // Playing and still within its duration (or looping).
    bool IsEmitting() const;
    // Emitting or still holding particles (this system, and its children when asked).
    bool IsAlive(bool withChildren = true) const;
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float Time() const { return static_cast<float>(_time); }

    // Copies up to out.size() particles; returns how many.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the particles with the first `count` of `in` (clamped to the capacity).
    void SetParticles(std::span<const Particle> in);
    std::span<const Particle> Particles() const { return _particles; }

    // Advances the simulation by `seconds` of its own time (the frame loop's step).
    void Step(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };

    void AnimTick(float scaledDelta, float unscaledDelta) override;
    template <class F>
    void ForEach(bool withChildren, F&& action);
    void EmitOne();
    float Random01();
    float Pick(const MinMax& range);
    void Restart();

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    ColorOverLifetimeModule _colorOverLifetime;
    SizeOverLifetimeModule _sizeOverLifetime;
    std::vector<Particle> _particles;
    State _state = State::Stopped;
    double _time = 0.0;
    float _delayLeft = 0.f;
    double _emitAccumulator = 0.0;
    bool _emitting = false;
    bool _autoPlayPending = false;
    std::uint32_t _seed = 0x9E3779B9u;
    std::uint32_t _rng = 0x9E3779B9u;
};

// Where a particle system draws: the renderer's sorting, which UI canvases shift so effects
// stay above the lifted UI.
class ParticleSystemRenderer : public Component {
public:
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
};

} // namespace engine
