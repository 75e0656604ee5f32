/*
 * Turns collider components into Bullet shapes and keeps them in the physics world of their scene.
 * Enabling a collider registers it; disabling or destroying it unregisters it. A solid collider
 * under a registered body joins that body's compound, while a trigger or a collider without a body
 * gets a collision object of its own. Setters store the new value and then refresh, which takes a
 * registered collider out and puts it back, so registering is where scale, layer and body are
 * read.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <algorithm>
#include <cmath>

namespace engine {

using detail::PhysicsAccess;
using detail::ToBt;
using detail::ToGlm;

namespace detail {

ColliderRuntime::ColliderRuntime() = default;

ColliderRuntime::~ColliderRuntime()
{
    // Normally the collider left its world in OnDisable; this only guards the world's pointers.
    if (object && world && object->getBroadphaseHandle()) world->Bullet().removeCollisionObject(object.get());
}

} // namespace detail

namespace {

glm::vec3 AbsScale(const glm::vec3& s) { return glm::abs(s); }
float MaxComponent(const glm::vec3& s) { return std::max(s.x, std::max(s.y, s.z)); }

} // namespace

void Collider::OnEnable() { PhysicsAccess::Register(*this); }
void Collider::OnDisable() { PhysicsAccess::Unregister(*this); }
void Collider::OnDestroy() { PhysicsAccess::Unregister(*this); }

void Collider::SetIsTrigger(bool trigger)
{
    if (trigger == _isTrigger) return;
    // Set before the refresh because Register reads the flag to choose between a compound part and
    // an own object. Unregister goes by what the runtime holds, so it takes apart the old form
    // even though the flag has changed.
    _isTrigger = trigger;
    PhysicsAccess::Refresh(*this);
}

void Collider::ShapeChanged()
{
    PhysicsAccess::Refresh(*this);
}

Bounds Collider::GetBounds() const
{
    Bounds bounds;
    const auto& rt = _runtime;
    // A solid collider on a body gets no shape in Register, only when the body's compound is
    // built, so bounds asked for in between are the default ones.
    if (!rt.registered || !rt.shape) return bounds;
    btTransform placement;
    if (rt.object) {
        placement = rt.object->getWorldTransform();
    } else if (rt.body && PhysicsAccess::Of(*rt.body).body) {
        const auto& body = PhysicsAccess::Of(*rt.body);
        placement = body.body->getWorldTransform();
        if (body.compound && rt.childIndex >= 0 && rt.childIndex < body.compound->getNumChildShapes())
            placement = placement * body.compound->getChildTransform(rt.childIndex);
    } else {
        return bounds;
    }
    btVector3 min, max;
    rt.shape->getAabb(placement, min, max);
    // Bullet pads bounds by the collision margin; report the shape's own extent.
    const btScalar margin = rt.shape->getMargin();
    if (rt.shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE && max.x() - min.x() > 2 * margin) {
        min += btVector3(margin, margin, margin);
        max -= btVector3(margin, margin, margin);
    }
    bounds.SetMinMax(ToGlm(min), ToGlm(max));
    return bounds;
}

glm::vec3 Collider::ClosestPointOnBounds(const glm::vec3& position) const
{
    const Bounds b = GetBounds();
    return glm::clamp(position, b.Min(), b.Max());
}

// Shapes -----------------------------------------------------------------------------------------

void SphereCollider::SetCenter(const glm::vec3& center)
{
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius)
{
    _radius = std::max(radius, 0.f);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale, bool,
                                                              std::unique_ptr<btStridingMeshInterface>&) const
{
    // A sphere cannot stretch, so the largest axis scale counts: radius 0.5 under scale (1, -3, 2)
    // gives 1.5. The floor of 1e-4 keeps a zero radius or scale from making a shape of no size.
    return std::make_unique<btSphereShape>(std::max(_radius * MaxComponent(AbsScale(scale)), 1e-4f));
}

void BoxCollider::SetCenter(const glm::vec3& center)
{
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size)
{
    _size = glm::max(size, glm::vec3(0.f));
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale, bool,
                                                           std::unique_ptr<btStridingMeshInterface>&) const
{
    const glm::vec3 half = glm::max(_size * AbsScale(scale) * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // A box's margin lies inside its extents; keep it below the smallest half-size.
    shape->setMargin(std::min(shape->getMargin(), std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return shape;
}

void CapsuleCollider::SetCenter(const glm::vec3& center)
{
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius)
{
    _radius = std::max(radius, 0.f);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    _height = std::max(height, 0.f);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis)
{
    // CreateShape uses the axis as an index into the scale vector, so a value outside 0..2 must
    // not be stored; the old axis stays.
    if (axis < X || axis > Z) {
        Log::Error("CapsuleCollider::SetDirection: the axis must be 0, 1 or 2 (got " + std::to_string(axis) + ").");
        return;
    }
    _direction = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale, bool,
                                                               std::unique_ptr<btStridingMeshInterface>&) const
{
    const glm::vec3 s = AbsScale(scale);
    const float along = s[_direction];
    // The caps stay round, so the radius takes the larger of the two cross scales, and Bullet
    // wants the length between the cap centres. Radius 0.5 and height 2 along y under scale (1, 3,
    // 2) give radius 1 and cylinder 6 - 2 = 4. A height below twice the radius gives 0, which is a
    // sphere.
    const float across = std::max(s[(_direction + 1) % 3], s[(_direction + 2) % 3]);
    const float radius = std::max(_radius * across, 1e-4f);
    const float cylinder = std::max(_height * along - 2.f * radius, 0.f);
    switch (_direction) {
    case X: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Z: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

void MeshCollider::SetSharedMesh(Mesh* mesh)
{
    _sharedMesh = mesh;
    ShapeChanged();
}

void MeshCollider::SetConvex(bool convex)
{
    _convex = convex;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale, bool dynamic,
                                                            std::unique_ptr<btStridingMeshInterface>& meshData) const
{
    const Mesh* mesh = _sharedMesh.Get();
    if (!mesh || mesh->vertices.empty() || mesh->triangles.size() < 3) return std::make_unique<btEmptyShape>();
    if (_convex || dynamic) {
        if (!_convex)
            Log::Warning("MeshCollider '" + Name() + "': a dynamic body cannot use a concave mesh; its convex hull is used.");
        auto hull = std::make_unique<btConvexHullShape>();
        for (const glm::vec3& v : mesh->vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto triangles = std::make_unique<btTriangleMesh>();
    const auto& idx = mesh->triangles;
    const int vertexCount = mesh->VertexCount();
    int skipped = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const int a = idx[i], b = idx[i + 1], c = idx[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) {
            ++skipped;
            continue;
        }
        triangles->addTriangle(ToBt(mesh->vertices[std::size_t(a)] * scale), ToBt(mesh->vertices[std::size_t(b)] * scale),
                               ToBt(mesh->vertices[std::size_t(c)] * scale), true);
    }
    if (skipped > 0)
        Log::Error("MeshCollider '" + Name() + "': " + std::to_string(skipped) +
                   " triangles index vertices the mesh does not have; they were left out.");
    if (triangles->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
    auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles.get(), true);
    // The shape keeps a raw pointer to the triangles, so ownership goes to the caller, who must
    // keep them alive as long as the shape.
    meshData = std::move(triangles);
    return shape;
}

// Registration -----------------------------------------------------------------------------------

namespace {

GameObject* ParentObject(const GameObject* go)
{
    Transform* parent = go->GetTransform()->Parent();
    return parent ? parent->GetGameObject() : nullptr;
}

// The search stops at the first Rigidbody going up, even an unregistered one, so a collider below
// such a body counts as having none instead of joining a body further up.
Rigidbody* NearestRegisteredBody(GameObject* go)
{
    for (GameObject* g = go; g; g = ParentObject(g))
        if (auto* rb = g->GetComponent<Rigidbody>()) return PhysicsAccess::Of(*rb).registered ? rb : nullptr;
    return nullptr;
}

} // namespace

void detail::PhysicsAccess::Register(Collider& c)
{
    auto& rt = c._runtime;
    if (rt.registered) return;
    GameObject* go = c.GetGameObject();
    PhysicsWorld* world = PhysicsWorld::Of(go->GetScene());
    if (!world) return;
    rt.world = world;
    rt.registered = true;
    rt.index = static_cast<std::int32_t>(world->_colliders.size());
    world->_colliders.push_back(&c);
    rt.layer = go->Layer();
    Rigidbody* body = NearestRegisteredBody(go);
    if (body && PhysicsAccess::Of(*body).world != world) body = nullptr;
    rt.body = body;
    Transform* t = c.GetTransform();
    rt.syncedScale = t->LossyScale();
    if (body && !c.IsTrigger()) {
        // Part of the body's compound, built before the next step or query.
        PhysicsAccess::Of(*body).colliders.push_back(&c);
        MarkShapeDirty(*body);
        return;
    }
    // False for dynamic: this object is static or kinematic, so a concave mesh keeps its triangles
    // even when the trigger's body is dynamic.
    rt.shape = c.CreateShape(rt.syncedScale, false, rt.mesh);
    rt.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = rt.object.get();
    o->setCollisionShape(rt.shape.get());
    rt.syncedPosition = t->Position();
    rt.syncedRotation = t->Rotation();
    // The centre is scaled first, then turned and moved with the object: centre (0, 1, 0) at scale
    // 2, turned 90 degrees about z at position (10, 0, 0), ends at (8, 0, 0).
    const btTransform tf = btTransform(ToBt(rt.syncedRotation), ToBt(rt.syncedPosition)) *
                           btTransform(btQuaternion::getIdentity(), ToBt(c.ShapeCenter() * rt.syncedScale));
    o->setWorldTransform(tf);
    o->setInterpolationWorldTransform(tf);
    int flags = 0;
    if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body) {
        // A trigger riding on a body: moved to its transform before every step.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet skips a pair when both objects are inactive. Staying active lets a riding trigger
        // meet sleeping bodies, while a static object may sleep.
        o->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setActivationState(ISLAND_SLEEPING);
    }
    o->setCollisionFlags(flags);
    o->setUserPointer(&c);
    o->setUserIndex(kColliderObject);
    o->setUserIndex2((c.IsTrigger() ? kTriggerFlag : 0) | (body ? kHasBodyFlag : 0));
    // The layer becomes one group bit, so layer 5 gives 32, and the mask holds the layers it may
    // meet. The shift is unsigned because bit 31 does not fit a signed 1.
    world->Bullet().addCollisionObject(o, int(1u << rt.layer), int(world->_masks[rt.layer]));
}

void detail::PhysicsAccess::Unregister(Collider& c)
{
    auto& rt = c._runtime;
    if (!rt.registered) return;
    PhysicsWorld* world = rt.world;
    if (rt.object) {
        world->Bullet().removeCollisionObject(rt.object.get());
        rt.object.reset();
    }
    if (Rigidbody* body = rt.body) {
        auto& list = PhysicsAccess::Of(*body).colliders;
        // A trigger is not in this list, so it leaves the body's compound alone.
        if (auto it = std::find(list.begin(), list.end(), &c); it != list.end()) {
            list.erase(it);
            // The compound points into this collider's shape: rebuild it before the shape goes.
            if (PhysicsAccess::Of(*body).registered) RebuildShape(*body);
        }
    }
    // The shape is freed before the triangles it points into.
    rt.shape.reset();
    rt.mesh.reset();
    auto& colliders = world->_colliders;
    const std::size_t i = std::size_t(rt.index);
    // The last entry fills the gap: removing B from A, B, C, D gives A, D, C with D's index now 1.
    // When the removed collider is itself last it is written onto itself, and its index is cleared
    // below.
    if (i < colliders.size() && colliders[i] == &c) {
        colliders[i] = colliders.back();
        PhysicsAccess::Of(*colliders[i]).index = static_cast<std::int32_t>(i);
        colliders.pop_back();
    }
    rt.world = nullptr;
    rt.body = nullptr;
    rt.index = -1;
    rt.childIndex = -1;
    rt.registered = false;
}

// A collider that is not registered is left alone, since its next Register reads the new settings
// anyway. Registering again also picks up a changed layer, parent body or scale, and moves the
// collider to the end of the world's list.
void detail::PhysicsAccess::Refresh(Collider& c)
{
    if (!c._runtime.registered) return;
    Unregister(c);
    Register(c);
}

} // namespace engine
