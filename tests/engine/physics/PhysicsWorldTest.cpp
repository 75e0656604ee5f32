/*
 * Runs small scenes for a counted number of fixed steps and compares velocities, positions, events
 * and query results with values worked out by hand. The fixture makes balls and boxes and advances
 * the engine, while a Recorder on an object keeps the callbacks it gets, in order, with the step
 * count of its world. A test sets gravity and builds its objects, steps, then reads the results;
 * changes made between steps are judged by what the next steps report. Engine state is global, so
 * tests that build a new scene for each case reset the engine first.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// Length of one fixed step in seconds. The expected numbers below are worked out from it, so
// changing it means working them out again.
constexpr float kStep = 0.02f;

// Records what a handler hears, with the step it heard it in.
struct Recorder : Component, ICollisionHandler {
    // One callback as it was heard. `collision` stays default for trigger events, which carry only
    // the other collider.
    struct Entry {
        std::string what;
        std::string other;
        std::int64_t step;
        Collision collision;
    };
    std::vector<Entry> log;
    // Stores the step count as it is during the callback, so tests can tell in which step an event
    // came. Without a world the step is -1, and without another collider the name is "?".
    void Note(const char* what, Collider* other, const Collision& c = {})
    {
        const auto* w = PhysicsWorld::Find(GetGameObject()->GetScene());
        log.push_back({what, other ? other->Name() : "?", w ? w->StepCount() : -1, c});
    }
    void OnTriggerEnter(Collider* o) override { Note("trigger-enter", o); }
    void OnTriggerStay(Collider* o) override { Note("trigger-stay", o); }
    void OnTriggerExit(Collider* o) override { Note("trigger-exit", o); }
    void OnCollisionEnter(const Collision& c) override { Note("enter", c.collider, c); }
    void OnCollisionStay(const Collision& c) override { Note("stay", c.collider, c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c.collider, c); }
    // Compares whole words, so Count("enter") leaves out "trigger-enter".
    int Count(std::string_view what) const
    {
        int n = 0;
        for (const auto& e : log) n += e.what == what;
        return n;
    }
};

// Helpers to build objects and to advance time by whole steps. They are static, so scene builder
// lambdas can call them without a fixture object.
class PhysicsWorldTest : public wnx::test::EngineTest {
protected:
    // One frame of exactly one fixed step.
    static void Steps(int n) { Frames(n, kStep); }

    // Makes a dynamic sphere that falls unless the test turns gravity off. Returns the body; the
    // tests reach the object and its transform through it.
    static Rigidbody* Ball(const std::string& name, const glm::vec3& at, float radius = 0.5f, float mass = 1.f)
    {
        GameObject* go = GameObject::Create(name);
        go->GetTransform()->SetPosition(at);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* body = go->AddComponent<Rigidbody>();
        body->SetMass(mass);
        return body;
    }

    // Makes a box without a Rigidbody, so it is static. `size` is the full edge length: a ground
    // of height 1 at y = -0.5 has its top at y = 0.
    static BoxCollider* Box(const std::string& name, const glm::vec3& at, const glm::vec3& size, int layer = 0)
    {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }

    // Needs a world in the active scene, because the pointer is dereferenced; call it after a body
    // or collider has been made there.
    static PhysicsWorld& World() { return *PhysicsWorld::Find(SceneManager::GetActiveScene()); }
};

// Each mode as its formula says, on a body of mass 2 without gravity or drag: force and
// acceleration act over the next step (dt = 0.02), impulse and velocity change at once.
TEST_F(PhysicsWorldTest, ForceModesChangeVelocityByTheirFormulas)
{
    struct Case {
        ForceMode mode;
        float mass;
        float push;
        float atOnce; // velocity right after the call
        float afterStep;
    };
    const Case cases[] = {
        {ForceMode::Force, 2.f, 10.f, 0.f, 0.1f},          // F / m * dt
        {ForceMode::Force, 4.f, 10.f, 0.f, 0.05f},
        {ForceMode::Acceleration, 2.f, 10.f, 0.f, 0.2f},   // a * dt
        {ForceMode::Acceleration, 4.f, 10.f, 0.f, 0.2f},
        {ForceMode::Impulse, 2.f, 10.f, 5.f, 5.f},         // J / m
        {ForceMode::Impulse, 4.f, 10.f, 2.5f, 2.5f},
        {ForceMode::VelocityChange, 2.f, 10.f, 10.f, 10.f}, // dv
        {ForceMode::VelocityChange, 4.f, 10.f, 10.f, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << ", mass " << c.mass);
        // Each row starts from a reset engine, so no body, pending force or setting of the row
        // before can reach it.
        Engine::Reset();
        Rigidbody* body = Ball("b", {0, 0, 0}, 0.5f, c.mass);
        body->SetUseGravity(false);
        body->SetAngularDrag(0.f);
        body->AddForce({c.push, 0.f, 0.f}, c.mode);
        // Read before any step runs: this is where the two modes that act at once differ from the
        // two that wait for the step.
        EXPECT_NEAR(body->Velocity().x, c.atOnce, 1e-4f);
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.afterStep, 1e-4f);
        // Forces do not carry over into the step after.
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, c.afterStep, 1e-4f);
        // The new velocity already moves the body in the step that changes it. For 0.1 that is two
        // steps of 0.002, so 0.004; moving by the old velocity first would give 0.002.
        EXPECT_NEAR(body->GetTransform()->Position().x, c.afterStep * 2 * kStep, 1e-4f);
    }
}

TEST_F(PhysicsWorldTest, ImpulseOffCentreSpinsTheBodyUpToItsAngularLimit)
{
    // A solid sphere of radius 0.5 and mass 1 has inertia 2/5 m r^2 = 0.1: an impulse of J along x
    // 0.5 above the centre gives w = r x J / I = (0, 0, -5 J).
    struct Case {
        float impulse;
        float maxAngular;
        float expectedZ;
    };
    // The second case is cut from -10 to its limit of -7; the third has the same impulse under a
    // limit of 20 and keeps -10.
    for (const Case& c : {Case{1.f, 7.f, -5.f}, Case{2.f, 7.f, -7.f}, Case{2.f, 20.f, -10.f}}) {
        Engine::Reset();
        Rigidbody* body = Ball("b", {0, 0, 0});
        body->SetUseGravity(false);
        body->SetAngularDrag(0.f);
        body->SetMaxAngularVelocity(c.maxAngular);
        // The ball is at the origin, so the point is given in world space 0.5 above its centre.
        // The offset adds spin but takes nothing from the linear push: with mass 1, x velocity
        // still equals the impulse.
        body->AddForceAtPosition({c.impulse, 0, 0}, {0, 0.5f, 0}, ForceMode::Impulse);
        Steps(1);
        EXPECT_NEAR(body->AngularVelocity().z, c.expectedZ, 1e-3f) << c.impulse << " " << c.maxAngular;
        EXPECT_NEAR(body->Velocity().x, c.impulse, 1e-4f);
    }
}

TEST_F(PhysicsWorldTest, ExplosionFallsOffLinearlyToItsRadius)
{
    struct Case {
        float distance, radius, expected;
    };
    // The push is 10 * (1 - distance / radius): 2 of 4 gives 5, 1 of 4 gives 7.5, and at the edge
    // nothing is left. Radius 0 means no falloff, so the full 10 arrives at distance 9.
    for (const Case& c : {Case{2.f, 4.f, 5.f}, Case{1.f, 4.f, 7.5f}, Case{4.f, 4.f, 0.f}, Case{9.f, 0.f, 10.f}}) {
        Engine::Reset();
        Rigidbody* body = Ball("b", {c.distance, 0, 0});
        body->SetUseGravity(false);
        body->AddExplosionForce(10.f, {0, 0, 0}, c.radius, 0.f, ForceMode::Impulse);
        EXPECT_NEAR(body->Velocity().x, c.expected, 1e-4f) << c.distance << " " << c.radius;
        EXPECT_NEAR(body->Velocity().y, 0.f, 1e-5f);
    }
    // The upward modifier lowers the apparent centre, so the push gains an upward part.
    Engine::Reset();
    Rigidbody* body = Ball("b", {2, 0, 0});
    body->SetUseGravity(false);
    // With a modifier of 2 the push seems to come from (0, -2, 0). From there to the ball at (2,
    // 0, 0) is (2, 2, 0), so x and y get equal shares.
    body->AddExplosionForce(10.f, {0, 0, 0}, 0.f, 2.f, ForceMode::Impulse);
    EXPECT_NEAR(body->Velocity().x, body->Velocity().y, 1e-4f);
}

TEST_F(PhysicsWorldTest, DragFollowsItsFormulaEachStep)
{
    // v *= max(0, 1 - drag * dt): 10 -> 9 -> 8.1 with drag 5, and stopped dead with drag 60.
    for (auto [drag, once, twice] : {std::tuple{5.f, 9.f, 8.1f}, std::tuple{60.f, 0.f, 0.f}, std::tuple{0.f, 10.f, 10.f}}) {
        Engine::Reset();
        Rigidbody* body = Ball("b", {0, 0, 0});
        body->SetUseGravity(false);
        // With drag 60 the factor would be 1 - 1.2 = -0.2 and would turn the body round; the lower
        // bound of 0 stops it instead.
        body->SetDrag(drag);
        body->SetVelocity({10, 0, 0});
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, once, 1e-3f) << drag;
        Steps(1);
        EXPECT_NEAR(body->Velocity().x, twice, 1e-3f) << drag;
    }
}

TEST_F(PhysicsWorldTest, GravityFreezesAndKinematicSwitchesAtRunTime)
{
    PhysicsSettings::SetGravity({0, -10, 0});
    Rigidbody* falling = Ball("falling", {0, 10, 0});
    Rigidbody* frozen = Ball("frozen", {5, 10, 0});
    frozen->SetConstraints(RigidbodyConstraints::FreezePositionY);
    frozen->SetVelocity({1, 3, 0});
    Rigidbody* held = Ball("held", {10, 10, 0});
    held->SetIsKinematic(true);
    Rigidbody* weightless = Ball("weightless", {15, 10, 0});
    weightless->SetUseGravity(false);
    Steps(10);
    // Ten steps are 0.2 s, and 0.2 s at -10 gives -2.
    EXPECT_NEAR(falling->Velocity().y, -2.f, 1e-3f);
    EXPECT_LT(falling->GetTransform()->Position().y, 10.f);
    EXPECT_FLOAT_EQ(frozen->GetTransform()->Position().y, 10.f);
    // Only y is frozen: the x velocity of 1 carries the body 0.2 further in 0.2 s, while the y
    // velocity of 3 moves nothing.
    EXPECT_NEAR(frozen->GetTransform()->Position().x, 5.2f, 1e-3f);
    EXPECT_FLOAT_EQ(held->GetTransform()->Position().y, 10.f);
    EXPECT_FLOAT_EQ(weightless->GetTransform()->Position().y, 10.f);
    held->SetIsKinematic(false);
    weightless->SetUseGravity(true);
    Steps(10);
    // Both bodies start from zero velocity when released, so ten more steps give -2. Had gravity
    // added up while they were held or weightless, they would be at -4.
    EXPECT_NEAR(held->Velocity().y, -2.f, 1e-3f);
    EXPECT_NEAR(weightless->Velocity().y, -2.f, 1e-3f);
    // A kinematic body follows its transform and ignores velocities set on it.
    held->SetIsKinematic(true);
    held->SetVelocity({0, 50, 0});
    held->GetTransform()->SetPosition({10, 3, 0});
    // If the velocity of 50 acted, this step would add 50 * 0.02 = 1 and the body would end at y =
    // 4.
    Steps(1);
    EXPECT_FLOAT_EQ(held->Position().y, 3.f);
}

TEST_F(PhysicsWorldTest, TriggerSeesEnterEveryStepStayAndExit)
{
    BoxCollider* gate = Box("Gate", {0, 0, 0}, {1, 1, 1});
    gate->SetIsTrigger(true);
    auto* gateLog = gate->GetGameObject()->AddComponent<Recorder>();
    Rigidbody* ball = Ball("Ball", {-2, 0, 0}, 0.25f);
    ball->SetUseGravity(false);
    ball->SetVelocity({5, 0, 0}); // 0.1 per step: inside from about x = -0.75 to 0.75
    auto* ballLog = ball->GetGameObject()->AddComponent<Recorder>();
    // Fifty steps carry the ball 5 units, from x = -2 to 3, well past the gate, so the exit is in
    // the log too.
    Steps(50);
    for (const Recorder* r : {gateLog, ballLog}) {
        ASSERT_FALSE(r->log.empty());
        EXPECT_EQ(r->log.front().what, "trigger-enter");
        EXPECT_EQ(r->log.back().what, "trigger-exit");
        EXPECT_EQ(r->Count("trigger-enter"), 1);
        EXPECT_EQ(r->Count("trigger-exit"), 1);
        // The way through is about 1.5 long, 15 steps at 0.1 each. Asking for 12 stays leaves room
        // for the enter, the exit and rounding at the edges.
        EXPECT_GE(r->Count("trigger-stay"), 12);
        // One stay in every step between the enter and the exit.
        for (std::size_t i = 1; i < r->log.size(); ++i) EXPECT_EQ(r->log[i].step, r->log[i - 1].step + 1);
        EXPECT_EQ(r->Count("enter"), 0); // a trigger never makes contacts
    }
    // Each side hears the name of the other, not its own.
    EXPECT_EQ(gateLog->log.front().other, "Ball");
    EXPECT_EQ(ballLog->log.front().other, "Gate");
    // The ball passed straight through.
    EXPECT_NEAR(ball->Velocity().x, 5.f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ContactReportsPointNormalAndRelativeVelocityToBothSides)
{
    PhysicsSettings::SetGravity({0, -10, 0});
    BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* groundLog = ground->GetGameObject()->AddComponent<Recorder>();
    Rigidbody* ball = Ball("Ball", {0, 2, 0});
    auto* ballLog = ball->GetGameObject()->AddComponent<Recorder>();
    Steps(60);
    ASSERT_GE(ballLog->Count("enter"), 1);
    // These are references into the recorders' logs. A further step could add an entry and move
    // the storage, so none may run while they are in use.
    const Collision& seenByBall = ballLog->log.front().collision;
    EXPECT_EQ(seenByBall.collider, ground);
    // The ground has no Rigidbody, so the collider is the only thing that names the other side.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    ASSERT_GE(seenByBall.contactCount, 1);
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1.f, 1e-3f); // from the ground towards the ball
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0.f, 0.05f);
    // The ball falls 1.5 before it touches, which gives about sqrt(2 * 10 * 1.5) = 5.5. The value
    // is the other side's velocity minus one's own, 0 - (-5.5), hence positive here and negative
    // for the ground.
    EXPECT_GT(seenByBall.relativeVelocity.y, 3.f); // the ground, seen from the falling ball, rises
    const Collision& seenByGround = groundLog->log.front().collision;
    EXPECT_EQ(seenByGround.rigidbody, ball);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1.f, 1e-3f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByBall.relativeVelocity.y, 1e-4f);
    EXPECT_GE(ballLog->Count("stay"), 10);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.05f);
}

// Ignoring the pair at run time, or moving the ball onto an ignored layer, ends a contact that is
// already touching in the very next step.
TEST_F(PhysicsWorldTest, ContactStopsAtOnceWhenItsLayersStopColliding)
{
    for (bool byLayerChange : {false, true}) {
        SCOPED_TRACE(byLayerChange ? "layer change" : "ignored pair");
        Engine::Reset();
        PhysicsSettings::SetGravity({0, -10, 0});
        // The ground is on layer 9 and the ball on layer 8, so ignoring this one pair is enough to
        // part them.
        Box("Ground", {0, -0.5f, 0}, {10, 1, 10}, 9);
        Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
        ball->GetGameObject()->SetLayer(8);
        auto* log = ball->GetGameObject()->AddComponent<Recorder>();
        Steps(20);
        ASSERT_EQ(log->Count("enter"), 1);
        ASSERT_EQ(log->Count("exit"), 0);
        EXPECT_EQ(World().TouchingPairCount(), 1);
        if (byLayerChange) {
            // Ignoring 10 with 9 changes nothing while the ball is still on 8. The layer change on
            // the next line is what ends the contact.
            PhysicsSettings::IgnoreLayerCollision(10, 9);
            ball->GetGameObject()->SetLayer(10);
        } else {
            PhysicsSettings::IgnoreLayerCollision(8, 9);
        }
        const std::int64_t changedAt = World().StepCount();
        Steps(1);
        ASSERT_EQ(log->log.back().what, "exit");
        // The count has already gone up when callbacks run, so an event of the very next step
        // carries `changedAt` + 1.
        EXPECT_EQ(log->log.back().step, changedAt + 1);
        EXPECT_EQ(World().TouchingPairCount(), 0);
        Steps(20);
        EXPECT_LT(ball->GetTransform()->Position().y, 0.f); // it falls through
        // Still one enter: after the exit the pair may not start again while the ball sinks
        // through the ground.
        EXPECT_EQ(log->Count("enter"), 1);
    }
}

// A ball that destroys its own object on its first contact hears nothing more, even from the
// further fixed steps of the same frame, and the ground hears no stay with it.
TEST_F(PhysicsWorldTest, BodyDestroyedInItsOwnContactCallbackHearsNoMore)
{
    // Counts through a pointer to a variable of the test, because the component dies with its
    // object and a counter inside it could not be read afterwards.
    struct SelfDestroyer : Component, ICollisionHandler {
        bool immediate = false;
        int* heard = nullptr;
        void OnCollisionEnter(const Collision&) override { Heard(); }
        void OnCollisionStay(const Collision&) override { ++*heard; }
        void OnCollisionExit(const Collision&) override { ++*heard; }
        // Counts first and destroys last, so nothing of this component is used once its object has
        // been destroyed.
        void Heard()
        {
            ++*heard;
            if (immediate)
                Object::DestroyImmediate(GetGameObject());
            else
                Object::Destroy(GetGameObject());
        }
    };
    // A second handler on the ball, after the one that destroys it.
    struct Bystander : Component, ICollisionHandler {
        int* heard = nullptr;
        void OnCollisionEnter(const Collision&) override { ++*heard; }
        void OnCollisionStay(const Collision&) override { ++*heard; }
    };
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        Engine::Reset();
        PhysicsSettings::SetGravity({0, -10, 0});
        BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
        auto* groundLog = ground->GetGameObject()->AddComponent<Recorder>();
        Rigidbody* ball = Ball("Ball", {0, 0.6f, 0});
        auto* self = ball->GetGameObject()->AddComponent<SelfDestroyer>();
        self->immediate = immediate;
        int selfEvents = 0;
        self->heard = &selfEvents;
        int bystanderEvents = 0;
        ball->GetGameObject()->AddComponent<Bystander>()->heard = &bystanderEvents;
        // A Ref turns false when its object is destroyed; the raw pointer `self` could not show
        // that.
        Ref<SelfDestroyer> alive = self;
        // The gap of 0.1 closes after about seven steps. That is inside the second frame, so steps
        // of the same frame are still to come after the contact.
        Frames(10, 5 * kStep); // five fixed steps per frame
        EXPECT_EQ(selfEvents, 1);
        // The bystander comes after the destroyer on the same object, so even the enter that is
        // being delivered must not reach it.
        EXPECT_EQ(bystanderEvents, 0);
        EXPECT_FALSE(alive);
        EXPECT_EQ(groundLog->Count("enter"), 1);
        EXPECT_EQ(groundLog->Count("stay"), 0);
        EXPECT_EQ(World().BodyCount(), 0);
    }
}

TEST_F(PhysicsWorldTest, TimeScaleSetsHowManyStepsRun)
{
    struct Case {
        float scale;
        int frames;
        std::int64_t steps;
    };
    // Steps are scaled time divided by the step length: 100 frames of 0.02 s at scale 0.5 make 1
    // s, so 50 steps; 10 frames at scale 2 make 0.4 s, so 20.
    for (const Case& c : {Case{1.f, 100, 100}, Case{0.5f, 100, 50}, Case{0.f, 100, 0}, Case{2.f, 10, 20}}) {
        Engine::Reset();
        Ball("b", {0, 0, 0});
        Time::SetTimeScale(c.scale);
        Frames(c.frames, kStep);
        EXPECT_EQ(World().StepCount(), c.steps) << c.scale;
    }
    // A long frame runs at most MaximumFixedStepsPerFrame steps.
    Engine::Reset();
    Ball("b", {0, 0, 0});
    Time::SetMaximumFixedStepsPerFrame(4);
    // 0.3 s would be 15 steps, but the limit is 4.
    Frames(1, 0.3f);
    EXPECT_EQ(World().StepCount(), 4);
    Frames(1, kStep);
    // The normal frame adds just one step: the time cut off by the limit is dropped, not caught up
    // later.
    EXPECT_EQ(World().StepCount(), 5);
}

TEST_F(PhysicsWorldTest, RayCastTakesTheClosestHitOnTheMaskedLayers)
{
    Box("Near", {0, 0, 5}, {2, 2, 1}, 3);
    Box("Far", {0, 0, 10}, {2, 2, 1}, 4);
    BoxCollider* veil = Box("Veil", {0, 0, 2}, {2, 2, 0.2f}, 4);
    veil->SetIsTrigger(true);
    Box("Hidden", {0, 0, 7}, {2, 2, 1}, 2); // "Ignore Raycast"
    Steps(1);
    struct Case {
        int mask;
        float maxDistance;
        QueryTriggerInteraction triggers;
        const char* expected; // null: no hit
        float distance;
    };
    // Distances are to the front faces: Near 5 - 0.5 = 4.5, Veil 2 - 0.1 = 1.9, Far 9.5, Hidden
    // 6.5. Near is missed when the ray ends at 4, and layer 5 holds nothing.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, 100.f, QueryTriggerInteraction::Ignore, "Near", 4.5f},
        {Physics::DefaultRaycastLayers, 100.f, QueryTriggerInteraction::UseGlobal, "Veil", 1.9f},
        {1 << 4, 100.f, QueryTriggerInteraction::Ignore, "Far", 9.5f},
        {1 << 2, 100.f, QueryTriggerInteraction::Ignore, "Hidden", 6.5f},
        {1 << 3, 4.f, QueryTriggerInteraction::Ignore, nullptr, 0.f},
        {1 << 5, 100.f, QueryTriggerInteraction::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 3 on purpose. Distances still come back in world units, 4.5 and
        // not 1.5, and since the ray starts at the origin along z, point.z equals the distance.
        const bool got = Physics::Raycast({0, 0, 0}, {0, 0, 3}, hit, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(got, c.expected != nullptr) << c.mask;
        if (!got) continue;
        EXPECT_EQ(hit.collider->Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, ChildCollidersMakeOneBodyAndReportToTheBodyObject)
{
    PhysicsSettings::SetGravity({0, -10, 0});
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* dumbbell = GameObject::Create("Dumbbell");
    dumbbell->GetTransform()->SetPosition({0, 3, 0});
    auto* body = dumbbell->AddComponent<Rigidbody>();
    auto* log = dumbbell->AddComponent<Recorder>();
    for (float x : {-1.f, 1.f}) {
        // The colliders sit on child objects, while the Rigidbody and the Recorder are on the
        // parent.
        GameObject* end = GameObject::Create(x < 0 ? "Left" : "Right", dumbbell->GetTransform());
        end->GetTransform()->SetLocalPosition({x, 0, 0});
        end->AddComponent<SphereCollider>()->SetRadius(0.5f);
    }
    Steps(1);
    EXPECT_EQ(World().BodyCount(), 1);
    // Colliders are numbered in the order they were made: 0 is the ground, 1 and 2 are the two
    // ends.
    EXPECT_EQ(World().GetCollider(1)->AttachedRigidbody(), body);
    EXPECT_EQ(World().GetCollider(2)->AttachedRigidbody(), body);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 10, 0}, {0, -1, 0}, hit));
    // A hit names the child that was struck as collider and the parent's body as rigidbody.
    EXPECT_EQ(hit.collider->Name(), "Right");
    EXPECT_EQ(hit.rigidbody, body);
    Steps(100);
    // Both ends landed and the body's object heard of it; the ends moved with the body.
    EXPECT_GE(log->Count("enter"), 2);
    EXPECT_NEAR(dumbbell->GetTransform()->Position().y, 0.5f, 0.05f);
    std::vector<Collider*> found;
    // The left end began at y = 3, so finding it at 0.5 shows that the collider moved with its
    // body. The query sphere reaches down only to y = 0.3 and so does not touch the ground.
    EXPECT_EQ(Physics::OverlapSphere({-1, 0.5f, 0}, 0.2f, found), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->Name(), "Left");
    // Without its body the colliders stay where they are, static.
    Object::DestroyImmediate(body);
    Steps(1);
    EXPECT_EQ(World().BodyCount(), 0);
    // All three colliders are still there, the ground and both ends; only the body is gone.
    EXPECT_EQ(World().ColliderCount(), 3);
    EXPECT_EQ(World().GetCollider(1)->AttachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({1, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Name(), "Right");
}

TEST_F(PhysicsWorldTest, TriggerFlagAndDeactivationSwitchAtRunTime)
{
    PhysicsSettings::SetGravity({0, -10, 0});
    BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
    auto* log = ball->GetGameObject()->AddComponent<Recorder>();
    Steps(5);
    EXPECT_EQ(log->Count("enter"), 1);
    // The ball is resting on the floor when the flag changes, so the contact has to end with an
    // exit and the same pair has to start again as a trigger.
    floor->SetIsTrigger(true);
    Steps(2);
    EXPECT_EQ(log->Count("exit"), 1);
    EXPECT_EQ(log->Count("trigger-enter"), 1);
    Steps(40);
    // The floor's underside is at y = -1, so a ball of radius 0.5 is clear of it only below -1.5.
    // The trigger exit expected next depends on that.
    EXPECT_LT(ball->GetTransform()->Position().y, -1.5f); // fell through the trigger
    EXPECT_EQ(log->Count("trigger-exit"), 1);
    // Switched off, a collider is out of the world; back on, it is in again.
    floor->SetIsTrigger(false);
    floor->GetGameObject()->SetActive(false);
    RaycastHit hit;
    // No step runs between the switch and the query, so the query itself must see the change. The
    // ray ends at y = -1, above the fallen ball, which AllLayers would otherwise let it hit.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 6.f, Physics::AllLayers));
    floor->GetGameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 6.f, Physics::AllLayers));
    // A static collider moved by code is where its transform is at the next query.
    floor->GetTransform()->SetPosition({0, 2, 0});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.f, Physics::AllLayers));
    // Centre 2 plus half the height of 1 puts the top at 2.5.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
}

// Every shape comes to rest on the ground at its own height (rotation frozen, so none topples).
TEST_F(PhysicsWorldTest, ShapesComeToRestAtTheirOwnHeight)
{
    // `make` is a plain function pointer, so the lambdas in the table cannot capture; all they
    // need comes from the object passed in.
    struct Case {
        const char* name;
        void (*make)(GameObject*);
        float restY; // of the object's origin
    };
    // The rest height is how far the origin lies above the shape's lowest point. The offset sphere
    // has its centre 1 above the origin and its lowest point at +0.5, so the origin rests at -0.5.
    // The cube scaled by 2 has half a height of 1, and the upper of the two boxes does not change
    // where the lower one stands.
    const Case cases[] = {
        {"sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetRadius(0.5f); }, 0.5f},
        {"offset sphere", [](GameObject* go) { go->AddComponent<SphereCollider>()->SetCenter({0, 1, 0}); }, -0.5f},
        {"box", [](GameObject* go) { go->AddComponent<BoxCollider>()->SetSize({1, 2, 1}); }, 1.f},
        {"capsule", [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetRadius(0.5f);
             c->SetHeight(3.f);
         }, 1.5f},
        {"lying capsule", [](GameObject* go) {
             auto* c = go->AddComponent<CapsuleCollider>();
             c->SetHeight(3.f);
             c->SetDirection(CapsuleCollider::X);
         }, 0.5f},
        {"scaled convex cube", [](GameObject* go) {
             go->GetTransform()->SetLocalScale(glm::vec3(2.f));
             auto* m = go->AddComponent<MeshCollider>();
             m->SetSharedMesh(Mesh::GetPrimitive(PrimitiveType::Cube));
             m->SetConvex(true);
         }, 1.f},
        {"two boxes", [](GameObject* go) {
             go->AddComponent<BoxCollider>();
             GameObject* top = GameObject::Create("Top", go->GetTransform());
             top->GetTransform()->SetLocalPosition({0, 1, 0});
             top->AddComponent<BoxCollider>();
         }, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        PhysicsSettings::SetGravity({0, -10, 0});
        Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
        GameObject* go = GameObject::Create(c.name);
        go->GetTransform()->SetPosition({0, 4, 0});
        c.make(go);
        go->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        // Three seconds: the fall from y = 4 takes less than one, and the rest is for settling.
        Steps(150);
        EXPECT_NEAR(go->GetTransform()->Position().y, c.restY, 0.06f);
    }
}

TEST_F(PhysicsWorldTest, TriangleMeshIsSolidForBodiesAndRays)
{
    PhysicsSettings::SetGravity({0, -10, 0});
    GameObject* ground = GameObject::Create("MeshGround");
    ground->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::GetPrimitive(PrimitiveType::Plane));
    Rigidbody* ball = Ball("Ball", {1, 3, 1});
    Steps(150);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.5f, 0.06f);
    RaycastHit hit;
    // The ray goes down at (-3, -3), away from the ball at (1, 1), so only the mesh can be hit.
    ASSERT_TRUE(Physics::Raycast({-3, 5, -3}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->GetGameObject(), ground);
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);
    // A mesh with indices beyond its vertices loses those triangles, not the program.
    int errors = 0;
    Log::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    Mesh broken;
    broken.vertices = {{0, 0.5f, 0}, {1, 0.5f, 0}, {0, 0.5f, 1}};
    // The second triangle uses index 7 with only three vertices present. It is dropped with a
    // single error, and the first one stays usable.
    broken.triangles = {0, 1, 2, 0, 1, 7};
    GameObject::Create("Broken")->AddComponent<MeshCollider>()->SetSharedMesh(&broken);
    Steps(1);
    EXPECT_EQ(errors, 1);
    // The point (0.2, 0.2) lies inside the good triangle, whose height of 0.5 is above the mesh
    // ground, so the ray meets it first, 0.5 below its start.
    ASSERT_TRUE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Name(), "Broken");
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
}

// Within one step: enters, then stays, then exits, whatever order the objects were made in.
TEST_F(PhysicsWorldTest, OneStepDeliversEntersThenStaysThenExits)
{
    std::vector<std::string> heard;
    struct Log : Component, ICollisionHandler {
        std::vector<std::string>* out = nullptr;
        void OnTriggerEnter(Collider* o) override { out->push_back("enter " + o->Name()); }
        void OnTriggerStay(Collider* o) override { out->push_back("stay " + o->Name()); }
        void OnTriggerExit(Collider* o) override { out->push_back("exit " + o->Name()); }
    };
    // The gate spans -1 to 1, so Leaving and Staying begin inside and Entering outside. In the
    // order they were made Leaving comes first, so delivery by age would put its exit at the
    // front.
    Rigidbody* leaving = Ball("Leaving", {0, 0, 0}, 0.2f);
    Rigidbody* entering = Ball("Entering", {10, 0, 0}, 0.2f);
    Rigidbody* staying = Ball("Staying", {0.3f, 0, 0}, 0.2f);
    for (Rigidbody* b : {leaving, entering, staying}) b->SetUseGravity(false);
    BoxCollider* gate = Box("Gate", {0, 0, 0}, {2, 2, 2});
    gate->SetIsTrigger(true);
    gate->GetGameObject()->AddComponent<Log>()->out = &heard;
    Steps(2);
    // Drops the enters and stays of the first two steps, so only the events of the next step are
    // compared.
    heard.clear();
    leaving->SetPosition({-10, 0, 0});
    entering->SetPosition({-0.3f, 0, 0});
    Steps(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"enter Entering", "stay Staying", "exit Leaving"}));
}

// A pool takes a ball back inside the trigger's own callback and later sends it again.
TEST_F(PhysicsWorldTest, ObjectPooledInsideACallbackComesBackCleanly)
{
    struct Catcher : Recorder {
        // Records the enter before switching the ball off, so the log keeps the order enter, then
        // exit.
        void OnTriggerEnter(Collider* o) override
        {
            Recorder::OnTriggerEnter(o);
            o->GetGameObject()->SetActive(false);
        }
    };
    BoxCollider* net = Box("Net", {0, 0, 0}, {1, 4, 4});
    net->SetIsTrigger(true);
    auto* catcher = net->GetGameObject()->AddComponent<Catcher>();
    Rigidbody* ball = Ball("Ball", {-3, 0, 0}, 0.25f);
    ball->SetUseGravity(false);
    ball->SetVelocity({10, 0, 0});
    // The ball moves 0.2 per step and has 2.25 to go until it touches the net at x = -0.75. That
    // is about 12 steps, so 30 are enough for the catch.
    Steps(30);
    EXPECT_FALSE(ball->GetGameObject()->ActiveSelf());
    EXPECT_EQ(catcher->Count("trigger-enter"), 1);
    EXPECT_EQ(catcher->Count("trigger-stay"), 0);
    EXPECT_EQ(catcher->Count("trigger-exit"), 1); // the ball left the world: the pair ended
    // The ball is moved while it is still switched off. Activated first, it would come back inside
    // the net.
    ball->GetTransform()->SetPosition({-3, 0, 0});
    ball->GetGameObject()->SetActive(true);
    EXPECT_NEAR(ball->Velocity().x, 10.f, 1e-3f); // kept while pooled
    Steps(30);
    EXPECT_EQ(catcher->Count("trigger-enter"), 2);
    EXPECT_FALSE(ball->GetGameObject()->ActiveSelf()); // caught again
    // The ball was caught and switched off again, and an inactive body is not counted in the
    // world.
    EXPECT_EQ(World().BodyCount(), 0);
}

TEST_F(PhysicsWorldTest, StepHooksRunInOrderBeforeTheSimulation)
{
    std::vector<std::string> order;
    Rigidbody* ball = Ball("b", {0, 0, 0});
    ball->SetUseGravity(false);
    Physics::AddStepHook([&] { order.push_back("first"); });
    // Only this hook's handle is kept, as it is the one removed later.
    const auto second = Physics::AddStepHook([&] {
        order.push_back("second");
        ball->AddForce({0, 0, 100}); // still acts in this step
    });
    Steps(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    // 100 / 1 * 0.02 = 2: the force added in the hook acted in the step that was about to run.
    EXPECT_NEAR(ball->Velocity().z, 2.f, 1e-4f);
    EXPECT_TRUE(Physics::RemoveStepHook(second));
    Steps(1);
    // Two entries from the first step and one from the second, where only the first hook is left.
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(PhysicsWorldTest, EachSceneHasItsOwnWorld)
{
    SceneManager::RegisterScene("A", [](Scene&) { PhysicsWorldTest::Ball("InA", {0, 0, 0}); });
    SceneManager::RegisterScene("B", [](Scene&) { PhysicsWorldTest::Ball("InB", {0, 0, 0}); });
    Scene* a = SceneManager::LoadScene("A");
    // Additive keeps scene A loaded beside B, so both worlds exist at once.
    Scene* b = SceneManager::LoadScene("B", LoadSceneMode::Additive);
    Steps(1);
    ASSERT_NE(PhysicsWorld::Find(a), nullptr);
    ASSERT_NE(PhysicsWorld::Find(b), nullptr);
    EXPECT_NE(PhysicsWorld::Find(a), PhysicsWorld::Find(b));
    EXPECT_EQ(PhysicsWorld::Find(a)->BodyCount(), 1);
    // Two balls at one spot in different worlds do not touch.
    EXPECT_EQ(PhysicsWorld::Find(a)->TouchingPairCount(), 0);
    SceneManager::UnloadScene(b);
    Steps(1);
    // A world goes with its scene: after B is unloaded only the world of A is left.
    EXPECT_EQ(PhysicsWorld::All().size(), 1u);
}

} // namespace
