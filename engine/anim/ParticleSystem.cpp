#include "engine/anim/ParticleSystem.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// Simulate splits long spans into steps of this size so bursts and deaths land in order.
constexpr float kSimulateStep = 1.f / 30.f;
constexpr float kPi = 3.14159265358979f;

// Enabled systems of this run; an engine reset drops the list with the context.
struct ParticleSystemsRegistry {
    std::vector<ParticleSystem*> items;
};

std::vector<ParticleSystem*>& Systems()
{
    return EngineContext::Get<ParticleSystemsRegistry>().items;
}

float Age01(const Particle& p)
{
    if (!(p.startLifetime > 0.f)) return 1.f;
    return std::clamp(1.f - p.remainingLifetime / p.startLifetime, 0.f, 1.f);
}

} // namespace

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other), detail::AnimTickable(other), _main(other._main), _emission(other._emission), _shape(other._shape),
      _colorOverLifetime(other._colorOverLifetime), _sizeOverLifetime(other._sizeOverLifetime), _seed(other._seed), _rng(other._seed)
{
}

// Runs the action on this system first, then on those found through its object. The found list can
// contain this system again, hence the test that keeps it from being handled twice.
template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& action)
{
    action(*this);
    if (!withChildren) return;
    GameObject* object = GetGameObject();
    if (!object) return;
    // Copied out first: an action may add or remove systems.
    std::vector<ParticleSystem*> systems;
    object->GetComponentsInChildren(systems, true);
    for (ParticleSystem* system : systems)
        if (system != this) action(*system);
}

float ParticleSystem::Random01()
{
    // xorshift32: small, fast and the same on every platform.
    std::uint32_t x = _rng ? _rng : 0x9E3779B9u;
    // Zero would stay zero under these shifts, which is why a zero state is replaced above.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    _rng = x;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1; the
    // largest is 16777215 / 16777216.
    return static_cast<float>(x >> 8) * (1.f / 16777216.f);
}

float ParticleSystem::Pick(const MinMax& range)
{
    // A range with equal ends draws no random number, so widening one shifts all later draws of
    // the sequence.
    if (range.min == range.max) return range.min;
    return range.min + (range.max - range.min) * Random01();
}

// Rewinds the clock, delay and generator but leaves living particles alone; Simulate clears them
// itself beforehand. Reserving up to the limit avoids reallocation during play.
void ParticleSystem::Restart()
{
    _time = 0.0;
    _delayLeft = _main.startDelay;
    _emitAccumulator = 0.0;
    _rng = _seed;
    _emitting = true;
    const auto capacity = static_cast<std::size_t>(std::max(_main.maxParticles, 0));
    if (_particles.capacity() < capacity) _particles.reserve(capacity);
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) {
        s._autoPlayPending = false;
        if (s._state == State::Playing) return;
        // Only a stopped system starts over; a paused one continues from where it was.
        if (s._state == State::Stopped) s.Restart();
        s._state = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior)
{
    ForEach(withChildren, [behavior](ParticleSystem& s) {
        s._autoPlayPending = false;
        // Particles that aren't cleared live on: Step keeps ageing and moving them while stopped,
        // and only the emission ends.
        s._state = State::Stopped;
        s._emitting = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s._particles.clear();
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) {
        s._autoPlayPending = false;
        if (s._state == State::Playing) s._state = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart)
{
    ForEach(withChildren, [seconds, restart](ParticleSystem& s) {
        s._autoPlayPending = false;
        if (restart || s._state == State::Stopped) {
            s._particles.clear();
            s.Restart();
        }
        s._state = State::Playing;
        double left = std::max(seconds, 0.f);
        // Works through the span in short steps: 0.05 s becomes one of 1/30 s and one of about
        // 0.0167 s. The small limit ends the loop when only a rounding remainder is left.
        while (left > 1e-7) {
            const double step = std::min<double>(left, kSimulateStep);
            s.Step(static_cast<float>(step));
            left -= step;
        }
        // Set even if the system ran out on the way, so that frame ticks leave the result as it is
        // until Play continues from it.
        s._state = State::Paused;
    });
}

void ParticleSystem::Emit(int count)
{
    const auto capacity = static_cast<std::size_t>(std::max(_main.maxParticles, 0));
    if (_particles.capacity() < capacity) _particles.reserve(capacity);
    // Works in any state and ignores the emission settings. EmitOne drops whatever exceeds
    // maxParticles.
    for (int i = 0; i < count; ++i) EmitOne();
}

bool ParticleSystem::IsEmitting() const
{
    return _state != State::Stopped && _emitting;
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (IsEmitting() || !_particles.empty()) return true;
    if (!withChildren) return false;
    GameObject* object = GetGameObject();
    if (!object) return false;
    // Asked every frame by effects that wait for their end: the list's storage is reused.
    static std::vector<ParticleSystem*> systems;
    systems.clear();
    object->GetComponentsInChildren(systems, true);
    for (const ParticleSystem* system : systems)
        if (system != this && (system->IsEmitting() || system->ParticleCount() > 0)) return true;
    return false;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const
{
    // A buffer that is too small receives the first particles in list order, and the return value
    // tells how many.
    const std::size_t n = std::min(out.size(), _particles.size());
    std::copy_n(_particles.begin(), n, out.begin());
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> in)
{
    const std::size_t n = std::min(in.size(), static_cast<std::size_t>(std::max(_main.maxParticles, 0)));
    _particles.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::EmitOne()
{
    if (static_cast<int>(_particles.size()) >= _main.maxParticles) return;
    Particle p;
    glm::vec3 direction{0.f, 0.f, 1.f};
    glm::vec3 offset{0.f};
    if (_shape.enabled) {
        switch (_shape.shapeType) {
        case ParticleSystemShapeType::Point:
            break;
        case ParticleSystemShapeType::Sphere: {
            // A uniform direction; the start point on the sphere's surface.
            const float z = 2.f * Random01() - 1.f;
            const float a = 2.f * kPi * Random01();
            // Even z and even angle together cover the sphere evenly. r is the circle's radius at
            // height z, so z = 0.6 gives 0.8; the max keeps rounding from putting a negative
            // number under the root.
            const float r = std::sqrt(std::max(0.f, 1.f - z * z));
            direction = {r * std::cos(a), r * std::sin(a), z};
            offset = direction * _shape.radius;
            break;
        }
        case ParticleSystemShapeType::Cone: {
            const float spread = glm::radians(std::clamp(_shape.angle, 0.f, 90.f)) * Random01();
            const float a = 2.f * kPi * Random01();
            direction = {std::sin(spread) * std::cos(a), std::sin(spread) * std::sin(a), std::cos(spread)};
            // The root spreads start points evenly over the disc's area: a draw of 0.25 lands at
            // half the radius. Reusing the angle a makes each particle lean outwards from where it
            // starts.
            const float rr = _shape.radius * std::sqrt(Random01());
            offset = {rr * std::cos(a), rr * std::sin(a), 0.f};
            break;
        }
        }
    }
    p.startLifetime = std::max(Pick(_main.startLifetime), 0.f);
    p.remainingLifetime = p.startLifetime;
    const float speed = Pick(_main.startSpeed);
    p.startSize = Pick(_main.startSize);
    p.rotation = Pick(_main.startRotation);
    p.startColor = _main.startColor;
    p.randomSeed = static_cast<std::uint32_t>(Random01() * 16777216.f);
    // In world space the object's pose is applied once, at birth, so moving the object later
    // doesn't drag its particles along. Otherwise position and velocity stay relative to the
    // object.
    if (_main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = GetTransform();
        const glm::quat rotation = t ? t->Rotation() : glm::quat(1.f, 0.f, 0.f, 0.f);
        const glm::vec3 origin = t ? t->Position() : glm::vec3(0.f);
        p.position = origin + rotation * offset;
        p.velocity = rotation * direction * speed;
    } else {
        p.position = offset;
        p.velocity = direction * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Step(float seconds)
{
    if (_state == State::Paused || seconds <= 0.f) return;
    const float dt = seconds * _main.simulationSpeed;

    // Age and move the particles alive before this step.
    const glm::vec3 gravity{0.f, -kGravity * _main.gravityModifier, 0.f};
    std::size_t kept = 0;
    // Survivors are moved down over the dead in the same array, which keeps their order and
    // allocates nothing. Velocity is updated before position, so gravity already acts on this
    // step's movement.
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle p = _particles[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0.f) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        _particles[kept++] = p;
    }
    _particles.resize(kept);

    if (_state != State::Playing) return;
    if (!_emitting) {
        // A finished system with nothing left stops by itself.
        if (_particles.empty()) _state = State::Stopped;
        return;
    }
    double left = dt;
    // The delay uses up time from the step first: with 0.5 s left and a step of 0.6 s, 0.1 s
    // remains for emission.
    if (_delayLeft > 0.f) {
        const double wait = std::min<double>(_delayLeft, left);
        _delayLeft -= static_cast<float>(wait);
        left -= wait;
        if (left <= 0.0) return;
    }
    // Emission over the step, cycle by cycle so the bursts of every cycle fire. Times are kept
    // in double so that float frame steps add up to whole cycles.
    const double duration = std::max(_main.duration, 1e-4f);
    constexpr double kEpsilon = 1e-6;
    while (left > 0.0 && _emitting) {
        // A span never crosses the end of a cycle. With duration 1, clock 0.9 and 0.3 left, this
        // pass covers 0.1 and, when looping, the next covers 0.2 from zero.
        const double span = std::min(left, duration - _time);
        const double from = _time, to = _time + span;
        if (_emission.enabled) {
            for (const ParticleBurst& burst : _emission.bursts) {
                // Bursts fire when their time lies after from and up to to, so neighbouring spans
                // don't fire one twice. A burst at 0 would never lie after from, so it fires at
                // the start of the cycle instead.
                const bool starts = from <= 0.0 && burst.time <= 0.f;
                if (starts || (burst.time > from + kEpsilon && burst.time <= to + kEpsilon))
                    for (int i = 0; i < burst.count; ++i) EmitOne();
            }
            _emitAccumulator += static_cast<double>(_emission.rateOverTime) * span;
            // Fractions carry over between steps: at rate 10 and spans of 0.04 s the sum runs 0.4,
            // 0.8, 1.2, so the third span emits one particle and keeps 0.2.
            const auto whole = static_cast<int>(std::floor(_emitAccumulator + kEpsilon));
            for (int i = 0; i < whole; ++i) EmitOne();
            _emitAccumulator -= whole;
        }
        _time = to;
        left -= span;
        if (_time + kEpsilon < duration) break;
        if (_main.loop) {
            _time = 0.0;
        } else {
            _time = duration;
            // Emission is over but the state stays Playing until the last particle has died.
            _emitting = false;
        }
        if (left <= kEpsilon) break;
    }
    // A finished system with nothing left stops by itself.
    if (!_emitting && _particles.empty()) _state = State::Stopped;
}

void ParticleSystem::AnimTick(float scaledDelta, float unscaledDelta)
{
    // The start waits for the first tick, so a Play, Stop, Pause or Simulate call made after
    // enabling takes precedence by clearing the flag.
    if (_autoPlayPending) {
        _autoPlayPending = false;
        if (_main.playOnAwake && _state == State::Stopped) Play(false);
    }
    Step(_main.useUnscaledTime ? unscaledDelta : scaledDelta);
}

void ParticleSystem::OnEnable()
{
    _autoPlayPending = _main.playOnAwake;
    detail::RegisterAnimTickable(this);
    Systems().push_back(this);
}

void ParticleSystem::OnDisable()
{
    detail::UnregisterAnimTickable(this);
    std::erase(Systems(), this);
}

const std::vector<ParticleSystem*>& ParticleSystem::AllSystems() { return Systems(); }

glm::vec4 ParticleSystem::ParticleColor(const Particle& p) const
{
    if (!_colorOverLifetime.enabled) return p.startColor;
    return p.startColor * _colorOverLifetime.color.Evaluate(Age01(p));
}

float ParticleSystem::ParticleSize(const Particle& p) const
{
    if (!_sizeOverLifetime.enabled || _sizeOverLifetime.size.Length() == 0) return p.startSize;
    return p.startSize * _sizeOverLifetime.size.Evaluate(Age01(p));
}

} // namespace engine
