/*
 * Ties each Rigidbody component to one Bullet body. Enabling registers it: the body is created,
 * takes over the colliders beneath it, gets its shape and settings and enters the scene's world;
 * disabling or destroying undoes this. Setters store their value in the component and, where the
 * live body needs it, push it through ApplyBodySettings, or through RebuildShape when the body
 * must be filed anew. Velocities live in the Bullet body while there is one and in the pending
 * fields otherwise, so they survive a disable and enable. Forces act on a live dynamic body and
 * are dropped without one.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace engine {

using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace detail {

BodyRuntime::BodyRuntime() = default;

BodyRuntime::~BodyRuntime()
{
    // Bullet's world keeps a raw pointer to the body, so the body must leave the world before the
    // unique_ptr frees it.
    if (body && world && body->isInWorld()) world->Bullet().removeRigidBody(body.get());
}

} // namespace detail

namespace {

// Bullet scales velocities by (1 - damping)^dt each step; this damping gives max(0, 1 - drag dt).
btScalar DampingFor(float drag, float dt)
{
    // Besides being the no-drag case, this keeps a zero step out of the division 1 / dt below.
    if (drag <= 0.f || dt <= 0.f) return 0;
    // Example: drag 2 at dt 0.02 gives factor 0.96, and 1 - 0.96^50 is about 0.87; Bullet then
    // scales by 0.13^0.02, which is 0.96 again. Once drag * dt reaches 1 the factor is 0 and the
    // damping 1, which stops the body in one step.
    const double factor = std::max(0.0, 1.0 - double(drag) * double(dt));
    return btScalar(std::clamp(1.0 - std::pow(factor, 1.0 / double(dt)), 0.0, 1.0));
}

// Per-axis multiplier, 0 on a frozen axis and 1 on a free one. Bullet applies it to forces, and
// the velocity setters here multiply by it themselves.
btVector3 LinearFactor(RigidbodyConstraints c)
{
    return btVector3(HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                     HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                     HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
}

btVector3 AngularFactor(RigidbodyConstraints c)
{
    return btVector3(HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                     HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                     HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
}

} // namespace

// Settings ---------------------------------------------------------------------------------------

void Rigidbody::OnEnable() { PhysicsAccess::Register(*this); }
void Rigidbody::OnDisable() { PhysicsAccess::Unregister(*this); }
// After OnDisable has already run, this second call returns at once because the body is no longer
// registered.
void Rigidbody::OnDestroy() { PhysicsAccess::Unregister(*this); }

void Rigidbody::SetBodyType(RigidbodyType type)
{
    // An unregistered body needs only the stored type, since Register builds the shape from it
    // later.
    if (type == _bodyType) return;
    _bodyType = type;
    // Kind, mass and (for a dynamic body) convex shapes all change: file the body again.
    if (_runtime.registered) PhysicsAccess::RebuildShape(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    SetBodyType(kinematic ? RigidbodyType::Kinematic : RigidbodyType::Dynamic);
}

void Rigidbody::SetMass(float mass)
{
    // Written as !(mass > 0) so that NaN fails too. On a bad value the old mass stays.
    if (!(mass > 0.f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody::SetMass: '" + Name() + "' needs a positive mass (got " + std::to_string(mass) + ").");
        return;
    }
    _mass = mass;
    PhysicsAccess::ApplyBodySettings(*this);
}

void Rigidbody::SetUseGravity(bool on)
{
    _useGravity = on;
    PhysicsAccess::ApplyBodySettings(*this);
}

void Rigidbody::SetDrag(float drag)
{
    _drag = std::max(drag, 0.f);
    PhysicsAccess::ApplyBodySettings(*this);
}

void Rigidbody::SetAngularDrag(float drag)
{
    _angularDrag = std::max(drag, 0.f);
    PhysicsAccess::ApplyBodySettings(*this);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond)
{
    // Only stores the limit, with a negative value becoming 0; unlike the setters around it, it
    // does not touch the Bullet body.
    _maxAngularVelocity = std::max(radiansPerSecond, 0.f);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints)
{
    _constraints = constraints;
    PhysicsAccess::ApplyBodySettings(*this);
}

// Velocities and placement -----------------------------------------------------------------------

glm::vec3 Rigidbody::Velocity() const
{
    return _runtime.body ? ToGlm(_runtime.body->getLinearVelocity()) : _pendingVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    // Ignored for kinematic and static bodies. Frozen axes are masked out here for a live body; a
    // pending velocity is masked when Register applies it.
    if (_bodyType != RigidbodyType::Dynamic) return;
    if (btRigidBody* rb = _runtime.body.get()) {
        rb->setLinearVelocity(ToBt(velocity) * rb->getLinearFactor());
        // Bullet does not move a sleeping body, so a non-zero velocity has to wake it. Setting
        // zero leaves a sleeper asleep.
        if (velocity != glm::vec3(0.f)) rb->activate(true);
    } else {
        _pendingVelocity = velocity;
    }
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    return _runtime.body ? ToGlm(_runtime.body->getAngularVelocity()) : _pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity)
{
    if (_bodyType != RigidbodyType::Dynamic) return;
    if (btRigidBody* rb = _runtime.body.get()) {
        rb->setAngularVelocity(ToBt(velocity) * rb->getAngularFactor());
        if (velocity != glm::vec3(0.f)) rb->activate(true);
    } else {
        _pendingAngularVelocity = velocity;
    }
}

glm::vec3 Rigidbody::Position() const
{
    // Reads the simulated pose, which may differ from the Transform: after MovePosition on a
    // kinematic body the Transform is already at the target while this still returns the old place
    // until the body is moved.
    return _runtime.body ? ToGlm(_runtime.body->getWorldTransform().getOrigin()) : GetTransform()->Position();
}

glm::quat Rigidbody::Rotation() const
{
    return _runtime.body ? ToGlm(_runtime.body->getWorldTransform().getRotation()) : GetTransform()->Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position)
{
    // The Transform goes first because Teleport copies its pose from there.
    GetTransform()->SetPosition(position);
    PhysicsAccess::Teleport(*this);
}

void Rigidbody::SetRotation(const glm::quat& rotation)
{
    GetTransform()->SetRotation(rotation);
    PhysicsAccess::Teleport(*this);
}

void Rigidbody::MovePosition(const glm::vec3& position)
{
    GetTransform()->SetPosition(position);
    // A kinematic body travels there in the next step (and pushes); any other body jumps.
    if (_bodyType != RigidbodyType::Kinematic) PhysicsAccess::Teleport(*this);
}

void Rigidbody::MoveRotation(const glm::quat& rotation)
{
    GetTransform()->SetRotation(rotation);
    if (_bodyType != RigidbodyType::Kinematic) PhysicsAccess::Teleport(*this);
}

// Forces -----------------------------------------------------------------------------------------

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode)
{
    btRigidBody* rb = _runtime.body.get();
    // Without a live dynamic body the force is lost, not kept for later as a velocity is.
    if (!rb || _bodyType != RigidbodyType::Dynamic) return;
    const btVector3 f = ToBt(force);
    // Force and Acceleration add up until the next step; Impulse and VelocityChange alter the
    // velocity at once. Multiplying by the mass cancels Bullet's division by it: with mass 2 and f
    // = 10, Force accelerates by 5 and Acceleration by 10, Impulse adds 5 to the velocity and
    // VelocityChange adds 10.
    switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * _mass); break;
    }
    rb->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode)
{
    AddForce(Rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode)
{
    btRigidBody* rb = _runtime.body.get();
    if (!rb || _bodyType != RigidbodyType::Dynamic) return;
    // Bullet wants the point relative to the centre of mass, in world axes. A non-zero arm that is
    // not parallel to the force also makes the body spin.
    const btVector3 arm = ToBt(position) - rb->getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: rb->applyForce(f, arm); break;
    case ForceMode::Acceleration: rb->applyForce(f * _mass, arm); break;
    case ForceMode::Impulse: rb->applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * _mass, arm); break;
    }
    rb->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode)
{
    btRigidBody* rb = _runtime.body.get();
    if (!rb || _bodyType != RigidbodyType::Dynamic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    // Inertia does not matter for these two: the spin changes by t * dt or by t, at once.
    case ForceMode::Acceleration:
        rb->setAngularVelocity(rb->getAngularVelocity() + t * Time::FixedDeltaTime() * rb->getAngularFactor());
        break;
    case ForceMode::VelocityChange:
        rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
        break;
    }
    rb->activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& torque, ForceMode mode)
{
    // Turns the torque from the body's axes into world axes, which AddTorque expects.
    AddTorque(Rotation() * torque, mode);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode)
{
    if (!_runtime.body || _bodyType != RigidbodyType::Dynamic) return;
    const glm::vec3 at = Position();
    const float distance = glm::length(at - position);
    // A radius of 0 or less means no limit: the force reaches any distance at full strength.
    if (radius > 0.f && distance >= radius) return;
    // Linear falloff from the true centre: force 100 with radius 10 at distance 4 gives 100 * 0.6
    // = 60.
    const float falloff = radius > 0.f ? 1.f - distance / radius : 1.f;
    // upwardsModifier lowers the centre for the direction only, which tilts the push upwards
    // without changing its strength.
    glm::vec3 away = at - (position - glm::vec3(0.f, upwardsModifier, 0.f));
    const float length = glm::length(away);
    // A body right at the lowered centre has no direction to take, so it is pushed straight up
    // instead of dividing by zero.
    away = length > 1e-6f ? away / length : glm::vec3(0.f, 1.f, 0.f);
    AddForce(away * (force * falloff), mode);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const
{
    const btRigidBody* rb = _runtime.body.get();
    if (!rb) return _pendingVelocity;
    // Linear velocity plus the part the spin adds at that point, so the offset is measured from
    // the centre of mass.
    return ToGlm(rb->getVelocityInLocalPoint(ToBt(worldPoint) - rb->getCenterOfMassPosition()));
}

bool Rigidbody::IsSleeping() const
{
    // False when there is no Bullet body.
    return _runtime.body && !_runtime.body->isActive();
}

void Rigidbody::WakeUp()
{
    if (_runtime.body && _bodyType == RigidbodyType::Dynamic) _runtime.body->activate(true);
}

void Rigidbody::Sleep()
{
    // setActivationState refuses to leave DISABLE_DEACTIVATION; it takes effect here because
    // ApplyBodySettings moves a dynamic body out of that state.
    if (_runtime.body && _bodyType == RigidbodyType::Dynamic) _runtime.body->setActivationState(ISLAND_SLEEPING);
}

// Registration -----------------------------------------------------------------------------------

void detail::PhysicsAccess::Register(Rigidbody& b)
{
    auto& rt = b._runtime;
    if (rt.registered) return;
    GameObject* go = b.GetGameObject();
    PhysicsWorld* world = PhysicsWorld::Of(go->GetScene());
    // Leaves before anything is marked, so a later enable can try again.
    if (!world) return;
    rt.world = world;
    rt.registered = true;
    rt.index = static_cast<std::int32_t>(world->_bodies.size());
    world->_bodies.push_back(&b);
    rt.layer = go->Layer();
    Transform* t = go->GetTransform();
    rt.writtenPosition = t->Position();
    rt.writtenRotation = t->Rotation();
    const btTransform tf = ToBt(rt.writtenPosition, rt.writtenRotation);
    rt.motion = std::make_unique<BodyMotionState>();
    rt.motion->target = tf;
    rt.empty = std::make_unique<btEmptyShape>();
    // Mass 0 and the empty shape are placeholders until RebuildShape below. Bullet keeps raw
    // pointers to the motion state and the shape, so both must outlive the body.
    btRigidBody::btRigidBodyConstructionInfo info(0, rt.motion.get(), rt.empty.get());
    info.m_startWorldTransform = tf;
    rt.body = std::make_unique<btRigidBody>(info);
    // Leads from a Bullet object back to its component; the user index tells that the pointer is a
    // Rigidbody.
    rt.body->setUserPointer(&b);
    rt.body->setUserIndex(kBodyObject);
    // Colliders below that were static (or on an outer body) now move with this one.
    std::vector<Collider*> below;
    go->GetComponentsInChildren(below);
    for (Collider* c : below) {
        const auto& crt = Of(*c);
        if (!crt.registered || crt.body == &b) continue;
        GameObject* owner = c->GetGameObject();
        // A collider belongs to the closest Rigidbody at or above it. If an inner object between
        // this body and the collider has its own Rigidbody, the walk stops there and the collider
        // stays with that one.
        Rigidbody* nearest = nullptr;
        for (GameObject* g = owner; g && !nearest; g = g->GetTransform()->Parent() ? g->GetTransform()->Parent()->GetGameObject() : nullptr)
            nearest = g->GetComponent<Rigidbody>();
        if (nearest == &b) Refresh(*c);
    }
    // Runs after the colliders have been refreshed, and needs registered and body to be set, or it
    // returns early. This is also what puts the body into the Bullet world.
    RebuildShape(b);
    if (b.BodyType() == RigidbodyType::Dynamic) {
        // Has to follow RebuildShape, which sets the factors from the constraints; earlier, frozen
        // axes would not be masked out.
        rt.body->setLinearVelocity(ToBt(b._pendingVelocity) * rt.body->getLinearFactor());
        rt.body->setAngularVelocity(ToBt(b._pendingAngularVelocity) * rt.body->getAngularFactor());
    }
}

void detail::PhysicsAccess::Unregister(Rigidbody& b)
{
    auto& rt = b._runtime;
    if (!rt.registered) return;
    PhysicsWorld* world = rt.world;
    if (rt.body) {
        // Saved before the body is freed, so that Register can give the same motion back when the
        // component is enabled again.
        b._pendingVelocity = ToGlm(rt.body->getLinearVelocity());
        b._pendingAngularVelocity = ToGlm(rt.body->getAngularVelocity());
        if (rt.body->isInWorld()) world->Bullet().removeRigidBody(rt.body.get());
    }
    rt.registered = false;
    // The colliders it carried: those still active become static (or join an outer body).
    std::vector<Collider*> carried = rt.colliders;
    // Also picks up colliders that point to this body but are not in its list, each added once.
    for (Collider* c : world->_colliders)
        if (Of(*c).body == &b && std::find(carried.begin(), carried.end(), c) == carried.end()) carried.push_back(c);
    rt.colliders.clear();
    // Cuts every link to this body before it is freed, so that unregistering the colliders below
    // cannot follow a dangling pointer.
    for (Collider* c : carried) {
        auto& crt = Of(*c);
        crt.body = nullptr;
        crt.childIndex = -1;
    }
    // The body goes first because it points to the compound, the motion state and the empty shape.
    rt.body.reset();
    rt.compound.reset();
    rt.motion.reset();
    rt.empty.reset();
    auto& bodies = world->_bodies;
    const std::size_t i = std::size_t(rt.index);
    if (i < bodies.size() && bodies[i] == &b) {
        // Fills the gap with the last body: removing index 1 of 4 moves the body at 3 to 1 and
        // corrects its index. When b is itself last this assigns it to itself, which is why
        // rt.index is cleared only afterwards.
        bodies[i] = bodies.back();
        Of(*bodies[i]).index = static_cast<std::int32_t>(i);
        bodies.pop_back();
    }
    rt.world = nullptr;
    rt.index = -1;
    for (Collider* c : carried) {
        // Read before the collider is unregistered. Colliders that are disabled, inactive or being
        // destroyed are taken out and not registered again.
        const bool staying = c->IsEnabled() && c->GetGameObject()->ActiveInHierarchy() && !c->IsDestroyRequested();
        Unregister(*c);
        if (staying) Register(*c);
    }
}

void detail::PhysicsAccess::Teleport(Rigidbody& b)
{
    auto& rt = b._runtime;
    btRigidBody* rb = rt.body.get();
    if (!rb) return;
    Transform* t = b.GetTransform();
    rt.writtenPosition = t->Position();
    rt.writtenRotation = t->Rotation();
    const btTransform tf = ToBt(rt.writtenPosition, rt.writtenRotation);
    // Sets the interpolation pose and the motion state's target along with the body, so none of
    // them still holds the old place. The velocity is kept.
    rb->setWorldTransform(tf);
    rb->setInterpolationWorldTransform(tf);
    rt.motion->target = tf;
    // Refreshes the bounds right away, so the body can be found at its new place before the next
    // step.
    if (rb->isInWorld()) rt.world->Bullet().updateSingleAabb(rb);
    if (b.BodyType() == RigidbodyType::Dynamic) rb->activate(true);
}

void detail::PhysicsAccess::MarkShapeDirty(Rigidbody& b)
{
    // Only sets a flag, so several changes can share one rebuild; RebuildShape clears it.
    b._runtime.shapeDirty = true;
}

void detail::PhysicsAccess::RebuildShape(Rigidbody& b)
{
    auto& rt = b._runtime;
    if (!rt.registered || !rt.body) return;
    rt.shapeDirty = false;
    btRigidBody* rb = rt.body.get();
    PhysicsWorld* world = rt.world;
    // The body must be out of the world while shapes are replaced and its kind changes:
    // ApplyBodySettings writes the collision flags only then, and Bullet files a body by its flags
    // on adding.
    if (rb->isInWorld()) world->Bullet().removeRigidBody(rb);
    const bool dynamic = b.BodyType() == RigidbodyType::Dynamic;
    Transform* bodyTransform = b.GetTransform();
    const glm::vec3 bodyPosition = bodyTransform->Position();
    const glm::quat bodyRotation = bodyTransform->Rotation();
    const btTransform bodyInverse = ToBt(bodyPosition, bodyRotation).inverse();
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = rt.empty.get();
    for (std::size_t i = 0; i < rt.colliders.size(); ++i) {
        Collider& c = *rt.colliders[i];
        auto& crt = Of(c);
        Transform* t = c.GetTransform();
        crt.syncedScale = t->LossyScale();
        crt.shape = CreateShape(c, crt.syncedScale, dynamic, crt.mesh);
        crt.childIndex = static_cast<std::int32_t>(i);
        // Bullet transforms carry no scale, so the offset is scaled here, as the shape is by
        // CreateShape.
        const glm::vec3 center = ShapeCenter(c) * crt.syncedScale;
        const bool atOrigin = c.GetGameObject() == b.GetGameObject() && center == glm::vec3(0.f);
        // A lone collider centred on the body's own object needs no offset, so its shape is used
        // directly without a compound.
        if (rt.colliders.size() == 1 && atOrigin) {
            shape = crt.shape.get();
            break;
        }
        if (!compound) compound = std::make_unique<btCompoundShape>(true, int(rt.colliders.size()));
        // Collider pose in the body's space, then the centre offset. Without rotation, a body at
        // (1,0,0) and a collider at (4,0,0) with centre (0,1,0) give (3,1,0).
        const btTransform local = bodyInverse * ToBt(t->Position(), t->Rotation()) *
                                  btTransform(btQuaternion::getIdentity(), ToBt(center));
        compound->addChildShape(local, crt.shape.get());
    }
    if (compound) shape = compound.get();
    rb->setCollisionShape(shape);
    rt.compound = std::move(compound); // the old compound goes only now that the body lets go of it
    rb->setUserIndex2(kHasBodyFlag | (dynamic ? kDynamicFlag : 0));
    // Must come after setCollisionShape, as the inertia is computed from the shape, and before
    // addRigidBody, which reads the flags.
    ApplyBodySettings(b);
    // The group is the layer's single bit (layer 3 gives 8), and the mask holds the layers it may
    // collide with. The layer must be 0 to 31, the size of _masks.
    world->Bullet().addRigidBody(rb, int(1u << rt.layer), int(world->_masks[rt.layer]));
    if (!b.UseGravity() || !dynamic) rb->setGravity(btVector3(0, 0, 0));
}

void detail::PhysicsAccess::ApplyBodySettings(Rigidbody& b)
{
    auto& rt = b._runtime;
    btRigidBody* rb = rt.body.get();
    if (!rb) return;
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    switch (b.BodyType()) {
    case RigidbodyType::Dynamic: {
        // Bullet's empty shape cannot compute an inertia. Left at zero, a body without colliders
        // still falls but torques do not turn it.
        btVector3 inertia(0, 0, 0);
        if (rb->getCollisionShape()->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
            rb->getCollisionShape()->calculateLocalInertia(b._mass, inertia);
        rb->setMassProps(b._mass, inertia);
        // Leftovers of an earlier kinematic or static kind: Bullet puts static bodies to sleep on
        // adding. forceActivationState is needed because setActivationState would not leave
        // DISABLE_DEACTIVATION.
        if (rb->getActivationState() == DISABLE_DEACTIVATION || rb->getActivationState() == ISLAND_SLEEPING)
            rb->forceActivationState(ACTIVE_TAG);
        break;
    }
    case RigidbodyType::Kinematic:
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb->setMassProps(0, btVector3(0, 0, 0));
        // Keeps a kinematic body from falling asleep while it stands still.
        rb->forceActivationState(DISABLE_DEACTIVATION);
        break;
    case RigidbodyType::Static:
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        rb->setMassProps(0, btVector3(0, 0, 0));
        break;
    }
    // Comes after setMassProps, which itself marks a body of mass 0 as static; for a kinematic
    // body this write removes that mark.
    if (!rb->isInWorld()) rb->setCollisionFlags(flags);
    if (b._useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        if (rb->isInWorld() && b.BodyType() == RigidbodyType::Dynamic) rb->setGravity(ToBt(rt.world->_gravity));
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
    rb->setLinearFactor(LinearFactor(b._constraints));
    rb->setAngularFactor(AngularFactor(b._constraints));
    // Drops motion along axes that have just been frozen, which would otherwise carry on.
    rb->setLinearVelocity(rb->getLinearVelocity() * rb->getLinearFactor());
    rb->setAngularVelocity(rb->getAngularVelocity() * rb->getAngularFactor());
    const float dt = Time::FixedDeltaTime();
    rb->setDamping(DampingFor(b._drag, dt), DampingFor(b._angularDrag, dt));
    // The damping is only right for this step length, so the length is kept beside it.
    rt.dampingStep = dt;
    rb->updateInertiaTensor();
    // Without force, activate does nothing for static and kinematic bodies, so this wakes dynamic
    // ones: changing a setting on a sleeping body wakes it.
    rb->activate(b.BodyType() == RigidbodyType::Dynamic);
}

} // namespace engine
