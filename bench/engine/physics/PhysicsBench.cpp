// The physics layer's cost: 36 bodies tumbling in a shaking box, stepped through our layer and
// through bare Bullet in the same run, and the demo scene's whole headless frame.

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDemo.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SceneRunner.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
// The start grid has 16 places per layer, so 36 bodies make two full layers and four bodies in a
// third.
constexpr int kBodies = 36;
constexpr float kHalf = 2.5f;   // inner half-size of the box
constexpr float kWall = 0.25f;  // half-thickness of its walls
// Balls are 0.8 wide on a grid of spacing 1, so neighbours start 0.2 apart and none overlap.
constexpr float kRadius = 0.4f;

// Centres are relative to the box, and sizes are half-extents as Bullet takes them. The floor's
// half-width is 2.5 + 2 * 0.25 = 3, which reaches the outer faces of the side walls, and its top
// lies at -2.75 + 0.25 = -2.5.
struct Wall {
    glm::vec3 center, half;
};
// Floor and four walls, open at the top.
const Wall kWalls[] = {
    {{0, -kHalf - kWall, 0}, {kHalf + 2 * kWall, kWall, kHalf + 2 * kWall}},
    {{-kHalf - kWall, 0, 0}, {kWall, kHalf, kHalf}},
    {{kHalf + kWall, 0, 0}, {kWall, kHalf, kHalf}},
    {{0, 0, -kHalf - kWall}, {kHalf, kHalf, kWall}},
    {{0, 0, kHalf + kWall}, {kHalf, kHalf, kWall}},
};

glm::vec3 StartOf(int i)
{
    return {-1.5f + 1.f * float(i % 4), -1.5f + 1.f * float(i / 16), -1.5f + 1.f * float((i / 4) % 4)};
}

// The box shakes sideways so that the bodies never fall asleep.
glm::vec3 BoxAt(double t)
{
    return {0.4f * float(std::sin(t * 7.0)), 0.f, 0.2f * float(std::cos(t * 5.0))};
}

// Builds the box as one kinematic body with its walls as child objects, so moving the parent moves
// all five. Shapes, start places and motion come from the same helpers as in the bare Bullet
// version; a change to one scene must be made in the other too, or the two figures can no longer
// be compared.
void BM_Step36Bodies_OurLayer(benchmark::State& state)
{
    Engine::Reset();
    PhysicsSettings::SetGravity({0, -9.81f, 0});
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<Rigidbody>()->SetIsKinematic(true);
    for (const Wall& w : kWalls) {
        GameObject* wall = GameObject::Create("Wall", box->GetTransform());
        wall->GetTransform()->SetLocalPosition(w.center);
        // The collider takes full edge lengths, hence the doubling: a half-thickness of 0.25
        // becomes 0.5.
        wall->AddComponent<BoxCollider>()->SetSize(w.half * 2.f);
    }
    for (int i = 0; i < kBodies; ++i) {
        GameObject* ball = GameObject::Create("Ball");
        ball->GetTransform()->SetPosition(StartOf(i));
        ball->AddComponent<SphereCollider>()->SetRadius(kRadius);
        ball->AddComponent<Rigidbody>();
    }
    double t = 0;
    // The hook refers to the locals t and box, so no physics step may call it after this function
    // returns.
    Physics::AddStepHook([&] {
        t += kStep;
        box->GetTransform()->SetPosition(BoxAt(t));
    });
    for (int i = 0; i < 100; ++i) Engine::Step(kStep); // settle, grow every buffer
    const auto before = wnx::bench::Allocations();
    for (auto _ : state) Engine::Step(kStep);
    wnx::bench::CountAllocations(state, before, "allocs/step");
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Engine::Reset();
}
BENCHMARK(BM_Step36Bodies_OurLayer)->Unit(benchmark::kMicrosecond);

// Bullet asks a kinematic body's motion state for its place in every step and works out the body's
// velocity from the change, so writing the transform here is what moves the box. The setter is
// empty because the position comes from the benchmark alone.
struct BoxMotion : btMotionState {
    btTransform at = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = at; }
    void setWorldTransform(const btTransform&) override {}
};

// The same scene written against Bullet directly, with the settings our layer gives Bullet.
void BM_Step36Bodies_BareBullet(benchmark::State& state)
{
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);

    btCompoundShape boxShape(true, 5);
    // The compound shape keeps plain pointers and does not own its children. Each wall shape has
    // its own heap allocation, so its address stays good while the vector grows.
    std::vector<std::unique_ptr<btBoxShape>> wallShapes;
    for (const Wall& w : kWalls) {
        wallShapes.push_back(std::make_unique<btBoxShape>(btVector3(w.half.x, w.half.y, w.half.z)));
        boxShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(w.center.x, w.center.y, w.center.z)),
                               wallShapes.back().get());
    }
    BoxMotion boxMotion;
    // Zero mass gives the box infinite inertia: balls bounce off it without pushing it.
    btRigidBody boxBody(btRigidBody::btRigidBodyConstructionInfo(0, &boxMotion, &boxShape));
    boxBody.setCollisionFlags(boxBody.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A sleeping kinematic body would stop passing its movement on to the balls.
    boxBody.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&boxBody);

    btSphereShape ballShape(kRadius);
    btVector3 inertia;
    // For a solid sphere this is 2/5 * m * r * r = 0.4 * 1 * 0.16 = 0.064 on each axis. All balls
    // share the one shape and this value.
    ballShape.calculateLocalInertia(1.f, inertia);
    // Angular drag 0.05 as our bodies have by default, in Bullet's form.
    const btScalar angularDamping = btScalar(1.0 - std::pow(1.0 - 0.05 * kStep, 1.0 / kStep));
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> balls;
    for (int i = 0; i < kBodies; ++i) {
        const glm::vec3 p = StartOf(i);
        motions.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
        balls.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1.f, motions.back().get(), &ballShape, inertia)));
        // Bullet scales spin by (1 - d) to the power of the step length. Here d = 1 - 0.999^50,
        // about 0.0488, so a step of 0.02 s gives back the factor 0.999 = 1 - 0.05 * 0.02. Linear
        // motion is not damped.
        balls.back()->setDamping(0, angularDamping);
        world.addRigidBody(balls.back().get());
    }
    double t = 0;
    auto step = [&] {
        t += kStep;
        const glm::vec3 at = BoxAt(t);
        // The new place must be set before the step, because Bullet reads the motion state while
        // stepping.
        boxMotion.at.setOrigin(btVector3(at.x, at.y, at.z));
        // With zero substeps allowed, Bullet does not split or interpolate the time: each call is
        // exactly one step of kStep.
        world.stepSimulation(kStep, 0, kStep);
    };
    // The same 100 steps, 2 s of simulated time, as the other version runs before its measurement.
    for (int i = 0; i < 100; ++i) step();
    const auto before = wnx::bench::Allocations();
    for (auto _ : state) step();
    wnx::bench::CountAllocations(state, before, "allocs/step");
    state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The world holds plain pointers to the bodies, and the locals declared after it are destroyed
    // first, so the bodies must be taken out while they still exist.
    for (auto& b : balls) world.removeRigidBody(b.get());
    world.removeRigidBody(&boxBody);
}
BENCHMARK(BM_Step36Bodies_BareBullet)->Unit(benchmark::kMicrosecond);

// One whole headless frame (1/60 s) of the demo scene once all 36 balls are in the drum.
void BM_PhysicsDemoFrame(benchmark::State& state)
{
    RegisterPhysicsDemoScene();
    SceneRunSettings settings;
    settings.scene = std::string(kPhysicsDemoScene);
    // A fixed seed makes every run start from the same random state, so results can be compared
    // between runs.
    settings.seed = 7;
    SceneRunner runner(settings);
    if (!runner.Start()) {
        state.SkipWithError("the demo scene did not start");
        return;
    }
    // Runs before the allocation count is read, so filling the drum is not charged to the measured
    // frames.
    runner.Advance(600);
    const auto before = wnx::bench::Allocations();
    for (auto _ : state) Engine::Step(1.f / 60.f);
    wnx::bench::CountAllocations(state, before, "allocs/frame");
    Engine::Reset();
}
BENCHMARK(BM_PhysicsDemoFrame)->Unit(benchmark::kMicrosecond);

} // namespace
