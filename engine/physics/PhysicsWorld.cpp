/*
 * Runs one Bullet world per scene and ties it to the engine's objects. A fixed step calls the step
 * hooks, then for each world pushes settings and transforms into Bullet, simulates, writes dynamic
 * bodies back to their transforms, turns contact manifolds into sorted pair records and delivers
 * enter, stay and exit events from them. Ray and overlap queries first bring the world up to date,
 * then map Bullet's hits back to colliders. Worlds and hooks live in a registry in the engine
 * context; a world is created on first use and dropped at a frame end after its scene has
 * unloaded.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

using detail::kBodyObject;
using detail::kColliderObject;
using detail::kDynamicFlag;
using detail::kHasBodyFlag;
using detail::kTriggerFlag;
using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace {

// A hook removed while hooks are running is only marked, since erasing it would shift the list
// under the loop in RunStepHooks. Marked entries are erased when the outermost run ends.
struct StepHook {
    Physics::StepHookId id;
    std::function<void()> call;
    bool removed = false;
};

// The worlds and step hooks of this run; an engine reset destroys them with the engine context
// (after the scenes, so no body is left in a world), and the next use installs the hooks again.
struct Registry {
    // Held by pointer so that a PhysicsWorld keeps its address when the list grows; Of and Find
    // hand out raw pointers to the entries.
    std::vector<std::unique_ptr<PhysicsWorld>> worlds;
    std::vector<StepHook> hooks;
    Physics::StepHookId nextHook = 0;
    // A depth, not a flag: if a hook leads to another run of the hooks, the inner run must not
    // erase entries while the outer loop still indexes the list.
    int runningHooks = 0;
    bool installed = false;
    bool queriesHitTriggers = true;
};

Registry& R()
{
    return EngineContext::Get<Registry>();
}

void RunStepHooks()
{
    Registry& r = R();
    if (r.hooks.empty()) return;
    ++r.runningHooks;
    // Hooks added while running are appended and run in this pass too: creation order holds.
    for (std::size_t i = 0; i < r.hooks.size(); ++i) {
        if (r.hooks[i].removed) continue;
        std::function<void()> call = r.hooks[i].call; // the list may grow under it
        call();
    }
    if (--r.runningHooks == 0) std::erase_if(r.hooks, [](const StepHook& h) { return h.removed; });
}

// Hooks run before the worlds, so a transform or setting they change is picked up by the sync at
// the start of this same step. The loop goes by index because an event handler may cause a world
// to be added, which would invalidate iterators.
void FixedStep()
{
    RunStepHooks();
    Registry& r = R();
    const float dt = Time::FixedDeltaTime();
    for (std::size_t i = 0; i < r.worlds.size(); ++i) r.worlds[i]->Step(dt);
}

// Works from the handle alone, because a world can outlast its Scene object and must not follow
// the old pointer.
bool SceneIsLoaded(int handle)
{
    if (Scene* p = SceneManager::PersistentScene(); p && p->Handle() == handle) return true;
    for (int i = 0; i < SceneManager::SceneCount(); ++i)
        if (Scene* s = SceneManager::GetSceneAt(i); s && s->Handle() == handle) return true;
    return false;
}

// Reached from both PhysicsWorld::Of and Physics::AddStepHook, so hooks run even if no world
// exists yet. The flag keeps a second call from registering the callbacks twice, which would step
// the worlds twice per fixed step.
void Install()
{
    Registry& r = R();
    if (r.installed) return;
    r.installed = true;
    Engine::AddHook(FramePhase::FixedStep, [] { FixedStep(); });
    // Worlds of unloaded scenes go once the frame has destroyed the scenes' objects.
    Engine::AddHook(FramePhase::FrameEnd, [] { PhysicsAccess::DropUnloadedWorlds(); });
    SceneManager::SceneUnloaded().Add([](Scene* s) { PhysicsAccess::MarkUnloaded(s); });
}

// The layer must lie within 0..31. Layer 31 gives a negative int, which does no harm because
// groups and masks are only combined bit by bit, never compared by size.
int Group(int layer) { return static_cast<int>(1u << layer); }

// Bullet asks this before it pairs two objects: the layer matrix (through the proxies' groups and
// masks), never two colliders of one body, and only pairs that something reports on: a dynamic
// body with anything, a trigger with a body of any kind.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        // An installed filter replaces Bullet's own group and mask test, so that test has to be
        // made here. Both directions must agree before the pair is considered further.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return Allowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                       static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    // A collider filed as its own Bullet object can still belong to a body. It then answers with
    // that body, which lets Allowed recognise two parts of one body; null means there is no body
    // at all.
    static const Rigidbody* BodyOf(const btCollisionObject* o)
    {
        if (o->getUserIndex() == kBodyObject) return static_cast<const Rigidbody*>(o->getUserPointer());
        if (o->getUserIndex() == kColliderObject)
            return static_cast<const Collider*>(o->getUserPointer())->AttachedRigidbody();
        return nullptr;
    }
    static bool Allowed(const btCollisionObject* a, const btCollisionObject* b)
    {
        const Rigidbody* ba = BodyOf(a);
        const Rigidbody* bb = BodyOf(b);
        // The null test matters: without it two objects that both lack a body would count as parts
        // of the same one.
        if (ba && ba == bb) return false;
        const int flags = a->getUserIndex2() | b->getUserIndex2();
        if (flags & kDynamicFlag) return true;
        // With no dynamic body in the pair, a kinematic body against a bare wall is refused, a
        // trigger against a kinematic body is kept, and a trigger against a bare wall is refused.
        return (flags & kTriggerFlag) && (ba || bb);
    }
};

// Drops the pairs the filter no longer allows (a layer pair ignored at run time).
struct DropRefused : btOverlapCallback {
    bool processOverlap(btBroadphasePair& pair) override
    {
        const btBroadphaseProxy* p0 = pair.m_pProxy0;
        const btBroadphaseProxy* p1 = pair.m_pProxy1;
        return !(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
               !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask) ||
               !PairFilter::Allowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                    static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

// Maps a Bullet hit to the collider that made it. For a compound body the child index is used
// directly as an index into rt.colliders, so the two must stay in the same order: child 2 is the
// third collider. Without a compound the index is ignored, as it may be a triangle number, and an
// index out of range falls back to the first collider. Null comes back for untagged objects and
// bodies with no colliders.
Collider* ColliderOf(const btCollisionObject* o, int childIndex)
{
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<Rigidbody*>(o->getUserPointer());
    const auto& rt = PhysicsAccess::Of(*body);
    if (rt.colliders.empty()) return nullptr;
    if (rt.compound && childIndex >= 0 && childIndex < static_cast<int>(rt.colliders.size()))
        return rt.colliders[std::size_t(childIndex)];
    return rt.colliders.front();
}

bool HitsTriggers(QueryTriggerInteraction q)
{
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && R().queriesHitTriggers);
}

bool Receptive(const Collider* c)
{
    return c && c->IsActiveAndEnabled() && !c->IsDestroyRequested();
}

// The centre is scaled first, then rotated and moved by the right-hand multiplication. With centre
// (1, 0, 0), scale (2, 1, 1), a quarter turn about z and position (5, 0, 0), the offset (2, 0, 0)
// turns to (0, 2, 0) and the shape lands at (5, 2, 0).
btTransform ColliderWorldTransform(const Collider& c, const glm::vec3& position, const glm::quat& rotation,
                                   const glm::vec3& scale)
{
    btTransform t = ToBt(position, rotation);
    const glm::vec3 center = PhysicsAccess::ShapeCenter(c);
    if (center != glm::vec3(0.f)) t = t * btTransform(btQuaternion::getIdentity(), ToBt(center * scale));
    return t;
}

// Rigid bodies have to go in through addRigidBody, or the dynamics world would not simulate them.
// RemoveFromBullet makes the same distinction so that adding and removing stay matched.
void AddToBullet(PhysicsWorld& w, btCollisionObject* o, int layer, std::uint32_t mask)
{
    if (auto* rb = btRigidBody::upcast(o))
        w.Bullet().addRigidBody(rb, Group(layer), static_cast<int>(mask));
    else
        w.Bullet().addCollisionObject(o, Group(layer), static_cast<int>(mask));
}

void RemoveFromBullet(PhysicsWorld& w, btCollisionObject* o)
{
    if (auto* rb = btRigidBody::upcast(o))
        w.Bullet().removeRigidBody(rb);
    else
        w.Bullet().removeCollisionObject(o);
}

// Files the object again under its (new) layer: Bullet pairs it afresh by the current masks.
void Refile(PhysicsWorld& w, btCollisionObject* o, int layer, std::uint32_t mask)
{
    // Group and mask are given to Bullet when an object is added. Removal also discards its
    // overlapping pairs and their cached contacts, so it should happen only on a real change.
    RemoveFromBullet(w, o);
    AddToBullet(w, o, layer, mask);
}

} // namespace

// World ------------------------------------------------------------------------------------------

void detail::PhysicsAccess::MarkUnloaded(Scene* scene)
{
    for (const auto& w : R().worlds)
        if (scene && w->_sceneHandle == scene->Handle()) w->_sceneUnloaded = true;
}

void detail::PhysicsAccess::DropUnloadedWorlds()
{
    auto& worlds = R().worlds;
    std::erase_if(worlds, [](const std::unique_ptr<PhysicsWorld>& w) {
        // Both conditions are needed: the mark says that an unload was announced, the lookup that
        // the scene has really left the manager. Otherwise the world waits for a later frame end.
        if (!w->_sceneUnloaded || SceneIsLoaded(w->_sceneHandle)) return false;
        if (!w->_colliders.empty() || !w->_bodies.empty())
            Log::Warning("PhysicsWorld: objects outlived their scene's world and left the simulation.");
        return true;
    });
}

// Member order matters. Bullet's world keeps pointers to the configuration, dispatcher, broadphase
// and solver without owning them, so they are declared before it, which builds them first and
// destroys them after it.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    Impl()
    {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Static objects are moved (and their bounds refreshed) only when their transform moved.
        world.setForceUpdateAllAabbs(false);
    }
};

// One touching pair of colliders in one step. It outlives that step as an entry of _previous, so
// the colliders are held as Ref, which reads null once they are destroyed, while the ids are
// copied to keep sorting and matching possible afterwards. idA is the smaller id.
struct PhysicsWorld::PairRecord {
    int idA = 0, idB = 0;
    bool trigger = false;
    bool isNew = false;
    bool ended = false;
    Ref<Collider> a, b;
    glm::vec3 velocityA{0.f}, velocityB{0.f};
    int count = 0;
    struct Point {
        glm::vec3 onA, onB, normalOnB; // normalOnB points from b towards a
        float distance;
    };
    std::array<Point, Collision::kMaxContacts> points{};

    // CollectPairs walks two lists in step by this order, so it must cover exactly the fields that
    // SameKey compares. It also sets the order of events within a phase.
    bool operator<(const PairRecord& o) const
    {
        if (trigger != o.trigger) return trigger; // triggers first
        if (idA != o.idA) return idA < o.idA;
        return idB < o.idB;
    }
    bool SameKey(const PairRecord& o) const { return trigger == o.trigger && idA == o.idA && idB == o.idB; }
};

PhysicsWorld::PhysicsWorld(Scene* scene)
    : _scene(scene), _sceneHandle(scene ? scene->Handle() : 0), _impl(std::make_unique<Impl>())
{
    ApplySettings();
}

// The loops end only because Unregister takes the entry out of its list. They run before _impl is
// destroyed, while the Bullet world can still release the objects.
PhysicsWorld::~PhysicsWorld()
{
    // Anything still filed here (objects that outlived their scene) is let go, not left dangling.
    while (!_colliders.empty()) PhysicsAccess::Unregister(*_colliders.back());
    while (!_bodies.empty()) PhysicsAccess::Unregister(*_bodies.back());
}

// Step swaps the finished list into _previous, so this is the count of the last completed step,
// trigger pairs included. Asked from an event handler, it still gives the step before.
int PhysicsWorld::TouchingPairCount() const
{
    return static_cast<int>(_previous.size());
}

btDiscreteDynamicsWorld& PhysicsWorld::Bullet()
{
    return _impl->world;
}

// Creates the world on first use, but never for a null or unloaded scene. A world already marked
// as unloaded is not reused, since Find skips it.
PhysicsWorld* PhysicsWorld::Of(Scene* scene)
{
    if (!scene || !scene->IsLoaded()) return nullptr;
    if (PhysicsWorld* w = Find(scene)) return w;
    Install();
    R().worlds.push_back(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(scene)));
    return R().worlds.back().get();
}

PhysicsWorld* PhysicsWorld::Find(const Scene* scene)
{
    if (!scene) return nullptr;
    for (const auto& w : R().worlds)
        if (w->_sceneHandle == scene->Handle() && !w->_sceneUnloaded) return w.get();
    return nullptr;
}

const std::vector<std::unique_ptr<PhysicsWorld>>& PhysicsWorld::All()
{
    return R().worlds;
}

// Cheap to call on each sync, because it returns at once while the revision stands still.
void PhysicsWorld::ApplySettings()
{
    const std::uint64_t revision = PhysicsSettings::Revision();
    if (revision == _settingsRevision) return;
    _settingsRevision = revision;
    const glm::vec3 gravity = PhysicsSettings::Gravity();
    if (gravity != _gravity) {
        _gravity = gravity;
        _impl->world.setGravity(ToBt(gravity));
        // Bullet's setGravity also writes the new value into active bodies, so those that do not
        // use gravity are set back to zero afterwards.
        for (Rigidbody* b : _bodies)
            if (auto& rt = PhysicsAccess::Of(*b); rt.body && !b->UseGravity()) rt.body->setGravity(btVector3(0, 0, 0));
        for (Rigidbody* b : _bodies) b->WakeUp();
    }
    // A revision can rise for gravity alone, or for a value that was already in force. Comparing
    // the masks avoids filing all objects again, which would throw away their cached contacts.
    bool masksChanged = false;
    for (int layer = 0; layer < 32; ++layer) {
        const std::uint32_t mask = PhysicsSettings::CollisionMask(layer);
        masksChanged |= mask != _masks[layer];
        _masks[layer] = mask;
    }
    if (!masksChanged) return;
    // New masks on every proxy; pairs now refused go at once, and objects are filed again so that
    // pairs now allowed between objects already overlapping are found.
    for (Rigidbody* b : _bodies) {
        auto& rt = PhysicsAccess::Of(*b);
        Refile(*this, rt.body.get(), rt.layer, _masks[rt.layer]);
    }
    // Colliders without their own object are part of a body's shape and were filed again with that
    // body.
    for (Collider* c : _colliders)
        if (auto& rt = PhysicsAccess::Of(*c); rt.object) Refile(*this, rt.object.get(), rt.layer, _masks[rt.layer]);
}

// Syncs at most once for the same frame, fixed time and in-step state, so many queries in a row
// share one pass. A transform moved after that pass is not seen by later queries with the same
// stamp unless Physics::SyncTransforms is called.
void PhysicsWorld::SyncIfStale()
{
    if (_syncFrame == Time::FrameCount() && _syncFixedTime == Time::FixedTime() && _syncInFixed == Time::InFixedStep())
        return;
    SyncTransforms();
}

// Pushes the engine's state into Bullet in a set order: settings, departures, bodies, then
// colliders with their own object. Settings come first because filing an object again uses the
// fresh _masks.
void PhysicsWorld::SyncTransforms()
{
    _syncFrame = Time::FrameCount();
    _syncFixedTime = Time::FixedTime();
    _syncInFixed = Time::InFixedStep();
    ApplySettings();
    // Objects whose destroy fell due leave the simulation now, not at the end of the frame: the
    // frame's later steps must not collide with them. Backwards, as leaving swaps in the last.
    for (std::size_t i = _bodies.size(); i-- > 0;)
        if (i < _bodies.size() && _bodies[i]->IsDestroyRequested()) PhysicsAccess::Unregister(*_bodies[i]);
    for (std::size_t i = _colliders.size(); i-- > 0;)
        if (i < _colliders.size() && _colliders[i]->IsDestroyRequested()) PhysicsAccess::Unregister(*_colliders[i]);
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        Rigidbody& b = *_bodies[i];
        auto& rt = PhysicsAccess::Of(b);
        // The flag lets several collider changes share one rebuild. It is done before the pose is
        // pushed, so that the bounds updated below are those of the new shape.
        if (rt.shapeDirty) PhysicsAccess::RebuildShape(b);
        GameObject* go = b.GetGameObject();
        if (go->Layer() != rt.layer) {
            rt.layer = go->Layer();
            Refile(*this, rt.body.get(), rt.layer, _masks[rt.layer]);
        }
        Transform* t = go->GetTransform();
        const glm::vec3 p = t->Position();
        const glm::quat q = t->Rotation();
        switch (b.BodyType()) {
        case RigidbodyType::Kinematic:
            // Bullet moves it there during the step and gives it the velocity of the move.
            rt.motion->target = ToBt(p, q);
            break;
        case RigidbodyType::Dynamic:
        case RigidbodyType::Static:
            // The written pose is what the last step or sync left in the transform. Equality means
            // that nobody moved the object since, and Bullet's own pose, which may differ by
            // rounding, is left alone.
            if (p != rt.writtenPosition || q != rt.writtenRotation) {
                const btTransform tf = ToBt(p, q);
                rt.body->setWorldTransform(tf);
                rt.body->setInterpolationWorldTransform(tf);
                rt.motion->target = tf;
                rt.writtenPosition = p;
                rt.writtenRotation = q;
                // The bounds are refreshed by hand because the world does not update those of
                // inactive objects, and queries may come before the next step.
                _impl->world.updateSingleAabb(rt.body.get());
                // A sleeping body is not simulated, so one placed in mid-air would hang there if
                // it were not woken.
                if (b.BodyType() == RigidbodyType::Dynamic) rt.body->activate(true);
            }
            break;
        }
    }
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        Collider& c = *_colliders[i];
        auto& rt = PhysicsAccess::Of(c);
        if (!rt.object) continue;
        GameObject* go = c.GetGameObject();
        if (go->Layer() != rt.layer) {
            rt.layer = go->Layer();
            Refile(*this, rt.object.get(), rt.layer, _masks[rt.layer]);
        }
        Transform* t = go->GetTransform();
        const glm::vec3 p = t->Position();
        const glm::quat q = t->Rotation();
        // Skips colliders that stayed put, which spares their bounds update. Scale is not compared
        // here; the transform is built with the stored rt.syncedScale.
        if (p == rt.syncedPosition && q == rt.syncedRotation) continue;
        rt.syncedPosition = p;
        rt.syncedRotation = q;
        const btTransform tf = ColliderWorldTransform(c, p, q, rt.syncedScale);
        rt.object->setWorldTransform(tf);
        rt.object->setInterpolationWorldTransform(tf);
        _impl->world.updateSingleAabb(rt.object.get());
    }
}

// Advances the world once: sync, simulate, write back, then report. Handlers run last, when all
// transforms already hold the results of the step. A zero or negative dt, or an unloaded scene,
// leaves everything unchanged, including the pair lists.
void PhysicsWorld::Step(float dt)
{
    if (dt <= 0.f || _sceneUnloaded) return;
    SyncTransforms();
    for (Rigidbody* b : _bodies) {
        auto& rt = PhysicsAccess::Of(*b);
        if (rt.dampingStep != dt) PhysicsAccess::ApplyBodySettings(*b);
        // Kept from before the solver runs, because contact impulses change the velocity and
        // events should report the speed of approach.
        rt.stepStartVelocity = ToGlm(rt.body->getLinearVelocity());
    }
    // Zero substeps makes Bullet take exactly one step of dt, with no time accumulator of its own
    // and no interpolation between steps.
    _impl->world.stepSimulation(dt, 0, dt);
    ++_stepCount;
    for (Rigidbody* b : _bodies) {
        // Kinematic and static bodies follow their transforms, so only dynamic ones are written
        // back.
        if (b->BodyType() != RigidbodyType::Dynamic) continue;
        auto& rt = PhysicsAccess::Of(*b);
        btRigidBody* rb = rt.body.get();
        // A sleeping body has not moved, so its transform needs no write.
        if (!rb->isActive()) continue;
        const float maxW = b->MaxAngularVelocity();
        const btVector3 w = rb->getAngularVelocity();
        // Shortens the spin and keeps its axis: a limit of 7 with a spin of 14 scales by 0.5. A
        // zero spin never passes the test, so there is no division by zero. The limit takes effect
        // on the next step, as this one has already turned the body.
        if (w.length2() > maxW * maxW) rb->setAngularVelocity(w * (maxW / w.length()));
        const btTransform& tf = rb->getWorldTransform();
        Transform* t = b->GetTransform();
        t->SetPositionAndRotation(ToGlm(tf.getOrigin()), ToGlm(tf.getRotation()));
        // Read back, so that the next step does not take rounding for a move by game code.
        rt.writtenPosition = t->Position();
        rt.writtenRotation = t->Rotation();
    }
    // Colliders of a moved body moved with their transforms; the next sync must not count that.
    CollectPairs();
    DeliverEvents();
    // This step's pairs become the ones the next step compares with, and the old list's storage is
    // used again.
    std::swap(_current, _previous);
}

// Builds this step's list in four passes: read the manifolds, sort, merge records of the same
// pair, then compare with the previous step to mark pairs that began or ended.
void PhysicsWorld::CollectPairs()
{
    _current.clear();
    btCollisionDispatcher& dispatcher = _impl->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        // Bullet keeps a manifold while the bounds overlap, even when the shapes do not touch;
        // without contacts it is no touching pair.
        if (n == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = ColliderOf(m->getBody0(), first.m_index0);
        Collider* c1 = ColliderOf(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        // Bullet may list the two objects in either order. Sorting by id gives a pair the same key
        // in each step: ids 12 and 7 become a = 7 and b = 12, with the contact points exchanged
        // and the normal turned round below.
        const bool swap = c1->InstanceId() < c0->InstanceId();
        PairRecord& r = _current.emplace_back();
        r.a = swap ? c1 : c0;
        r.b = swap ? c0 : c1;
        r.idA = r.a.Get()->InstanceId();
        r.idB = r.b.Get()->InstanceId();
        r.trigger = ((m->getBody0()->getUserIndex2() | m->getBody1()->getUserIndex2()) & kTriggerFlag) != 0;
        const Rigidbody* bodyA = r.a.Get()->AttachedRigidbody();
        const Rigidbody* bodyB = r.b.Get()->AttachedRigidbody();
        // This is the linear velocity of the attached body; a collider without one counts as
        // standing still.
        r.velocityA = bodyA ? PhysicsAccess::Of(*bodyA).stepStartVelocity : glm::vec3(0.f);
        r.velocityB = bodyB ? PhysicsAccess::Of(*bodyB).stepStartVelocity : glm::vec3(0.f);
        r.count = std::min(n, Collision::kMaxContacts);
        for (int k = 0; k < r.count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const glm::vec3 on0 = ToGlm(p.getPositionWorldOnA()), on1 = ToGlm(p.getPositionWorldOnB());
            const glm::vec3 normal = ToGlm(p.m_normalWorldOnB); // from body1 towards body0
            r.points[std::size_t(k)] = swap ? PairRecord::Point{on1, on0, -normal, p.getDistance()}
                                            : PairRecord::Point{on0, on1, normal, p.getDistance()};
        }
    }
    std::sort(_current.begin(), _current.end());
    // One record per collider pair (a compound touches through one manifold per child pair).
    std::size_t w = 0;
    // Compacts in place, with w as the number of records kept. For keys P, P, Q the second P adds
    // its points to the first, Q moves to slot 1 and w ends at 2. Points beyond kMaxContacts are
    // dropped.
    for (std::size_t i = 0; i < _current.size(); ++i) {
        if (w > 0 && _current[w - 1].SameKey(_current[i])) {
            PairRecord& into = _current[w - 1];
            const PairRecord& from = _current[i];
            for (int k = 0; k < from.count && into.count < Collision::kMaxContacts; ++k)
                into.points[std::size_t(into.count++)] = from.points[std::size_t(k)];
            continue;
        }
        if (w != i) _current[w] = std::move(_current[i]);
        ++w;
    }
    _current.resize(w);
    // Which pairs began and which ended (both lists are sorted).
    std::size_t i = 0, j = 0;
    // With current P, R and previous P, Q in that order, P matches and is not new, Q is smaller
    // than R and has ended, and R is left over as new. When one list runs out, the rest of the
    // other is marked without comparing.
    while (i < _current.size() || j < _previous.size()) {
        if (j == _previous.size() || (i < _current.size() && _current[i] < _previous[j])) {
            _current[i++].isNew = true;
        } else if (i == _current.size() || _previous[j] < _current[i]) {
            _previous[j++].ended = true;
        } else {
            _current[i++].isNew = false;
            _previous[j++].ended = false;
        }
    }
}

namespace {

enum class Phase { Enter, Stay, Exit };

// Returns the handlers on the collider's own object followed by those on its body's object, so a
// body hears about contacts of its child colliders. The list is cached per collider, as building
// it means a dynamic_cast of each component.
const std::vector<detail::ColliderRuntime::Handler>& HandlersOf(Collider& c)
{
    auto& rt = PhysicsAccess::Of(c);
    GameObject* go = c.GetGameObject();
    GameObject* bodyObject = rt.body ? rt.body->GetGameObject() : nullptr;
    // When collider and body share an object, it is scanned once, or its handlers would be called
    // twice per event.
    if (bodyObject == go) bodyObject = nullptr;
    bool stale = !rt.handlersBuilt || rt.handlersOfObject != go->ComponentCount() ||
                 rt.handlersBodyObject != bodyObject ||
                 (bodyObject && rt.handlersOfBody != bodyObject->ComponentCount());
    // Counts alone miss the case where one component was destroyed and another added, so a
    // vanished owner also forces a rebuild.
    for (std::size_t i = 0; !stale && i < rt.handlers.size(); ++i) stale = !rt.handlers[i].owner;
    if (!stale) return rt.handlers;
    rt.handlers.clear();
    for (GameObject* holder : {go, bodyObject}) {
        if (!holder) continue;
        for (std::size_t i = 0; i < holder->ComponentCount(); ++i) {
            Component* component = holder->GetComponentAt(i);
            if (auto* h = dynamic_cast<ICollisionHandler*>(component)) rt.handlers.push_back({component, h});
        }
    }
    rt.handlersBuilt = true;
    rt.handlersOfObject = go->ComponentCount();
    rt.handlersBodyObject = bodyObject;
    rt.handlersOfBody = bodyObject ? bodyObject->ComponentCount() : 0;
    return rt.handlers;
}

} // namespace

// Sends the pairs found by CollectPairs to both sides, the collider with the lower id first. All
// enters go out before all stays, and those before all exits; within a phase the lists' sort order
// holds.
void PhysicsWorld::DeliverEvents()
{
    _delivering = true;
    auto deliverSide = [](const PairRecord& r, bool receiverIsA, Phase phase) {
        const Ref<Collider>& receiverRef = receiverIsA ? r.a : r.b;
        const Ref<Collider>& otherRef = receiverIsA ? r.b : r.a;
        // Checked again before every handler: one may have destroyed (even at once) or switched
        // off the receiver, the other or the next handler.
        auto live = [&] {
            // For an exit the other collider need only exist, because being switched off may be
            // the very reason the contact ended. The receiver must be active in all phases.
            return Receptive(receiverRef.Get()) && (phase == Phase::Exit ? otherRef.Get() != nullptr : Receptive(otherRef.Get()));
        };
        if (!live()) return;
        Collider* receiver = receiverRef.Get();
        Collider* other = otherRef.Get();
        // This call also refreshes the cache that the loop below reads directly.
        if (HandlersOf(*receiver).empty()) return;
        Collision collision;
        if (!r.trigger) {
            collision.collider = other;
            collision.rigidbody = other->AttachedRigidbody();
            collision.gameObject = other->GetGameObject();
            collision.transform = other->GetTransform();
            // The other side's velocity as seen by the receiver: if the receiver moved at (2, 0,
            // 0) and the other stood still, this is (-2, 0, 0).
            collision.relativeVelocity = receiverIsA ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
            // The points of an ended pair date from an earlier step, so an exit reports none.
            collision.contactCount = phase == Phase::Exit ? 0 : r.count;
            for (int k = 0; k < collision.contactCount; ++k) {
                const auto& p = r.points[std::size_t(k)];
                ContactPoint& cp = collision.contacts[std::size_t(k)];
                cp.point = (p.onA + p.onB) * 0.5f;
                // The stored normal points from b to a. Turned round for b, it points from the
                // other collider towards the receiver on both sides.
                cp.normal = receiverIsA ? p.normalOnB : -p.normalOnB;
                cp.separation = p.distance;
                cp.thisCollider = receiver;
                cp.otherCollider = other;
            }
        }
        // Fixed before the first call, so the loop never makes more calls than there were handlers
        // at the start.
        const std::size_t count = PhysicsAccess::Of(*receiver).handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!live()) return;
            // By index into the cache as it is now: a handler may add components to the object.
            const auto& handlers = PhysicsAccess::Of(*receiver).handlers;
            if (i >= handlers.size()) return;
            Component* owner = handlers[i].owner.Get();
            // A handler that is off is passed over and the rest still get the event, whereas a
            // dead receiver or other collider ends the delivery.
            if (!owner || !owner->IsActiveAndEnabled() || owner->IsDestroyRequested()) continue;
            ICollisionHandler* h = handlers[i].handler;
            if (r.trigger) {
                switch (phase) {
                case Phase::Enter: h->OnTriggerEnter(other); break;
                case Phase::Stay: h->OnTriggerStay(other); break;
                case Phase::Exit: h->OnTriggerExit(other); break;
                }
            } else {
                switch (phase) {
                case Phase::Enter: h->OnCollisionEnter(collision); break;
                case Phase::Stay: h->OnCollisionStay(collision); break;
                case Phase::Exit: h->OnCollisionExit(collision); break;
                }
            }
        }
    };
    auto deliver = [&](const PairRecord& r, Phase phase) {
        deliverSide(r, true, phase);
        deliverSide(r, false, phase);
    };
    for (const PairRecord& r : _current)
        if (r.isNew) deliver(r, Phase::Enter);
    for (const PairRecord& r : _current)
        if (!r.isNew) deliver(r, Phase::Stay);
    // Ended pairs are found only in the previous list, which still holds them because Step swaps
    // the lists after this.
    for (const PairRecord& r : _previous)
        if (r.ended) deliver(r, Phase::Exit);
    _delivering = false;
}

// Queries ----------------------------------------------------------------------------------------

namespace {

// Finds the closest hit among the chosen layers. Its needsCollision replaces Bullet's group and
// mask test, so the layer collision matrix plays no part in ray queries.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    int layerMask;
    bool hitTriggers;
    int hitChild = -1;
    RayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers)
    {
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!(proxy->m_collisionFilterGroup & layerMask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || !(o->getUserIndex2() & kTriggerFlag);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        const btScalar fraction = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        // The base class keeps the object but not the child index, which ColliderOf needs for
        // compound bodies. Bullet reports only hits nearer than the best so far, so the last index
        // written belongs to the closest hit.
        hitChild = child;
        return fraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    int layerMask;
    bool hitTriggers;
    std::vector<Collider*>* out;
    // Size of the output before the query. Only entries from here on are searched for duplicates,
    // so the caller's earlier results stay untouched.
    std::size_t first;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!(proxy->m_collisionFilterGroup & layerMask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || !(o->getUserIndex2() & kTriggerFlag);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        // A positive distance means that there is still a gap between the shapes, so it is no
        // overlap.
        if (cp.getDistance() > 0.f) return 0;
        // Bullet may pass the probe on either side, so the collider is looked up on the side that
        // is not the probe.
        const bool otherIs0 = w0->getCollisionObject() != probe;
        Collider* c = ColliderOf(otherIs0 ? w0->getCollisionObject() : w1->getCollisionObject(),
                                 otherIs0 ? index0 : index1);
        if (c && std::find(out->begin() + std::ptrdiff_t(first), out->end(), c) == out->end()) out->push_back(c);
        return 0;
    }
};

} // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers)
{
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    // hit is left as it was whenever false is returned.
    if (!(length > 0.f) || !(maxDistance > 0.f)) return false;
    SyncIfStale();
    // Bullet needs a finite ray.
    const float reach = std::min(maxDistance, 1.0e5f);
    const glm::vec3 to = origin + direction / length * reach;
    RayCallback cb(ToBt(origin), ToBt(to), layerMask, HitsTriggers(triggers));
    _impl->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    Collider* c = ColliderOf(cb.m_collisionObject, cb.hitChild);
    if (!c) return false;
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The fraction refers to the ray really cast, so it is multiplied by reach: 0.25 of a reach of
    // 50 is 12.5.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = c;
    hit.rigidbody = c->AttachedRigidbody();
    hit.transform = c->GetTransform();
    return true;
}

namespace {

// Tests a temporary object against the world without adding it, so nothing collides with it later.
// Results are appended to out, and the return value counts only those added by this call.
int Overlap(PhysicsWorld& world, btCollisionShape& shape, const btTransform& placement, std::vector<Collider*>& out,
            int layerMask, QueryTriggerInteraction triggers)
{
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(placement);
    OverlapCallback cb;
    cb.probe = &probe;
    cb.layerMask = layerMask;
    cb.hitTriggers = HitsTriggers(triggers);
    cb.out = &out;
    cb.first = out.size();
    world.Bullet().contactTest(&probe, cb);
    return static_cast<int>(out.size() - cb.first);
}

} // namespace

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                                QueryTriggerInteraction triggers)
{
    if (!(radius > 0.f)) return 0;
    SyncIfStale();
    btSphereShape shape(radius);
    return Overlap(*this, shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), out, layerMask, triggers);
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                             std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers)
{
    if (!(halfExtents.x > 0.f && halfExtents.y > 0.f && halfExtents.z > 0.f)) return 0;
    SyncIfStale();
    btBoxShape shape(ToBt(halfExtents));
    return Overlap(*this, shape, ToBt(center, rotation), out, layerMask, triggers);
}

// Physics facade ---------------------------------------------------------------------------------

namespace {
// Looks up but never creates, so a query in a scene without physics finds nothing and costs
// little. Objects in the worlds of other loaded scenes are not searched.
PhysicsWorld* ActiveWorld()
{
    return PhysicsWorld::Find(SceneManager::GetActiveScene());
}
} // namespace

glm::vec3 Physics::Gravity() { return PhysicsSettings::Gravity(); }
void Physics::SetGravity(const glm::vec3& gravity) { PhysicsSettings::SetGravity(gravity); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsSettings::IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return PhysicsSettings::GetIgnoreLayerCollision(a, b); }
bool Physics::QueriesHitTriggers() { return R().queriesHitTriggers; }
// Affects only queries made with UseGlobal. The flag lives in the registry, so an engine reset
// turns it on again.
void Physics::SetQueriesHitTriggers(bool on) { R().queriesHitTriggers = on; }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsWorld* w = ActiveWorld();
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                           QueryTriggerInteraction triggers)
{
    PhysicsWorld* w = ActiveWorld();
    return w ? w->OverlapSphere(center, radius, out, layerMask, triggers) : 0;
}

int Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                        std::vector<Collider*>& out, int layerMask, QueryTriggerInteraction triggers)
{
    PhysicsWorld* w = ActiveWorld();
    return w ? w->OverlapBox(center, halfExtents, rotation, out, layerMask, triggers) : 0;
}

// Syncs unconditionally and in all worlds, unlike the check made by queries. Call it when a query
// must see transforms changed since the last sync of the same frame.
void Physics::SyncTransforms()
{
    for (const auto& w : R().worlds) w->SyncTransforms();
}

Physics::StepHookId Physics::AddStepHook(std::function<void()> hook)
{
    // Ids start at 1, so 0 can stand for a refused empty function.
    if (!hook) return 0;
    Install();
    Registry& r = R();
    r.hooks.push_back({++r.nextHook, std::move(hook)});
    return r.nextHook;
}

bool Physics::RemoveStepHook(StepHookId id)
{
    Registry& r = R();
    for (auto& h : r.hooks) {
        if (h.id != id || h.removed) continue;
        h.removed = true;
        // If hook 1 of three removed itself and were erased at once, hook 2 would slide to index 0
        // and the running loop would go on with hook 3. Returning right after the erase also
        // matters, as the loop's iterators are no longer valid.
        if (r.runningHooks == 0) std::erase_if(r.hooks, [](const StepHook& x) { return x.removed; });
        return true;
    }
    return false;
}

} // namespace engine
