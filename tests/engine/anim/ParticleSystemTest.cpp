/*
 * Drives particle systems through whole frames and checks how many particles live, which state the
 * system reports and what the particles hold. Nearly every test builds its system with Make,
 * changes a few settings, starts it and steps time, so the expected counts follow from rate times
 * elapsed time. The state queries differ: emitting ends with the duration, while alive lasts until
 * the last particle has died. The engine state shared between tests is handled by the fixture's
 * base class.
 */
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

class ParticleSystemTest : public wnx::test::EngineTest {
protected:
    // At 10 particles per second a frame of 0.1 s emits exactly one, and a lifetime of 10 s
    // outlasts these short runs, so counts only fall when a test makes them. Starting by itself is
    // off so that each test chooses the moment.
    static ParticleSystem* Make(const char* name = "fx", Transform* parent = nullptr)
    {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->Main().playOnAwake = false;
        ps->Main().startLifetime = 10.f;
        ps->Emission().rateOverTime = 10.f;
        return ps;
    }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndStopsAfterItsDuration)
{
    ParticleSystem* ps = Make();
    ps->Main().loop = false;
    ps->Main().duration = 1.f;
    // Half a second is longer than the first five frames, so nothing has died at the first count,
    // yet short enough for the last particle to be gone 0.6 s after emission ends.
    ps->Main().startLifetime = 0.5f;
    ps->Play();
    Frames(5, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    EXPECT_TRUE(ps->IsEmitting());
    Frames(5, 0.1f);
    EXPECT_FALSE(ps->IsEmitting()) << "the duration is over";
    EXPECT_TRUE(ps->IsAlive()) << "particles still live";
    EXPECT_TRUE(ps->IsPlaying());
    Frames(6, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_TRUE(ps->IsStopped()) << "a finished system stops by itself";
}

TEST_F(ParticleSystemTest, LoopingBurstsFireEveryCycle)
{
    ParticleSystem* ps = Make();
    ps->Main().duration = 0.5f;
    ps->Emission().rateOverTime = 0.f;
    // Each burst is a time within the cycle and a count. The one at 0.25 s falls inside the third
    // frame, which spans 0.2 to 0.3 s.
    ps->Emission().bursts = {{0.f, 3}, {0.25f, 2}};
    ps->Play();
    Frames(1, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 3);
    Frames(2, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 5);
    Frames(7, 0.1f); // 1.0 s: two whole cycles
    // Two cycles of 3 + 2 make 10. The burst due at exactly 1.0 s belongs to the third cycle and
    // waits for the next frame.
    EXPECT_EQ(ps->ParticleCount(), 10);
    Frames(1, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 13) << "the third cycle's burst at 0";
}

TEST_F(ParticleSystemTest, StopClearPauseAndTimeScale)
{
    ParticleSystem* ps = Make();
    ps->Play();
    Frames(3, 0.1f);
    ASSERT_EQ(ps->ParticleCount(), 3);
    ps->Pause();
    Frames(3, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 3);
    // The first particle was born in the first frame and aged through the two after it: 10 - 0.2 =
    // 9.8.
    EXPECT_NEAR(ps->Particles()[0].remainingLifetime, 9.8f, 1e-5f) << "paused particles do not age";
    ps->Play();
    Time::SetTimeScale(0.f);
    Frames(3, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 3) << "time scale 0 freezes the system";
    // The time scale is still 0 here, so the one new particle can only come from unscaled time.
    ps->Main().useUnscaledTime = true;
    Frames(1, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Stop();
    Frames(2, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 4) << "stopping keeps what was emitted";
    EXPECT_TRUE(ps->IsAlive());
    ps->Clear();
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    Frames(1, 0.1f);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameParticles)
{
    auto run = [](std::uint32_t seed) {
        // Each run starts from a fresh engine, so the seed is the only thing that differs between
        // them.
        Engine::Reset();
        ParticleSystem* ps = Make();
        ps->Main().startSpeed = MinMax(1.f, 5.f);
        ps->Main().startLifetime = MinMax(2.f, 4.f);
        ps->Main().gravityModifier = 1.f;
        ps->Shape().shapeType = ParticleSystemShapeType::Sphere;
        ps->SetRandomSeed(seed);
        ps->Play();
        Frames(30);
        // GetParticles fills the storage it is given, so the vector is sized from the live count
        // first.
        std::vector<Particle> out(static_cast<std::size_t>(ps->ParticleCount()));
        ps->GetParticles(out);
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].remainingLifetime, b[i].remainingLifetime);
    }
    EXPECT_NE(a[0].position, c[0].position);
    for (const Particle& p : a) {
        EXPECT_GE(p.startLifetime, 2.f);
        EXPECT_LE(p.startLifetime, 4.f);
    }
}

TEST_F(ParticleSystemTest, ChildrenFollowAndCountForIsAlive)
{
    ParticleSystem* parent = Make("parent");
    ParticleSystem* child = Make("child", parent->GetTransform());
    parent->Emission().rateOverTime = 0.f;
    parent->Play();
    // Playing the parent started the child too, though nothing called Play on it.
    EXPECT_TRUE(child->IsPlaying());
    Frames(2, 0.1f);
    EXPECT_EQ(child->ParticleCount(), 2);
    parent->Stop();
    // Without children the parent counts as dead, since its own rate is 0 and it never emitted.
    EXPECT_FALSE(parent->IsAlive(false));
    EXPECT_TRUE(parent->IsAlive(true)) << "the child's particles keep the effect alive";
    parent->Clear(true);
    EXPECT_FALSE(parent->IsAlive(true));
    parent->Play(false);
    EXPECT_FALSE(child->IsPlaying());
}

TEST_F(ParticleSystemTest, SimulateAdvancesAndPauses)
{
    ParticleSystem* ps = Make();
    // One call stands for a whole second of emission and leaves the system paused. Play then
    // carries on from the 10 particles instead of starting over.
    ps->Simulate(1.f);
    EXPECT_EQ(ps->ParticleCount(), 10);
    EXPECT_TRUE(ps->IsPaused());
    ps->Play();
    Frames(1, 0.1f);
    EXPECT_EQ(ps->ParticleCount(), 11);
}

TEST_F(ParticleSystemTest, CapacityPlayOnAwakeAndParticleAccess)
{
    auto* ps = GameObject::Create("auto")->AddComponent<ParticleSystem>();
    ps->Main().maxParticles = 4;
    ps->Emission().rateOverTime = 100.f;
    Frames(1, 0.1f);
    EXPECT_TRUE(ps->IsPlaying()) << "plays on awake";
    // A frame of 0.1 s at 100 per second asks for 10 particles, but the maximum holds the count at
    // 4.
    EXPECT_EQ(ps->ParticleCount(), 4);

    std::vector<Particle> particles(8);
    EXPECT_EQ(ps->GetParticles(particles), 4);
    particles[0].position = {1, 2, 3};
    particles.resize(2);
    // The given particles replace the whole set, so two entries bring the count from 4 down to 2.
    ps->SetParticles(particles);
    EXPECT_EQ(ps->ParticleCount(), 2);
    EXPECT_EQ(ps->Particles()[0].position, glm::vec3(1, 2, 3));
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStartAtTheEmitter)
{
    ParticleSystem* ps = Make();
    ps->GetTransform()->SetPosition({10, 0, 0});
    ps->Main().simulationSpace = ParticleSystemSimulationSpace::World;
    // Without speed and with a point shape nothing shifts the particle, so its position is exactly
    // the emitter's. Emit works at once, with no Play and no frame.
    ps->Main().startSpeed = 0.f;
    ps->Shape().shapeType = ParticleSystemShapeType::Point;
    ps->Emit(1);
    EXPECT_EQ(ps->Particles()[0].position, glm::vec3(10, 0, 0));
}

} // namespace
} // namespace engine
