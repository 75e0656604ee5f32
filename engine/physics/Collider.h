#pragma once
// Collision shapes as components: sphere, box, capsule and triangle mesh (or its convex hull).
// A collider under a Rigidbody (on its object or a child) moves with that body, several of them
// making one compound body; a collider without a body is static and follows its transform every
// step. A trigger reports overlaps (enter, stay, exit) and never pushes.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btStridingMeshInterface;

namespace engine {

class ICollisionHandler;
class PhysicsWorld;
class Rigidbody;

namespace detail {
struct PhysicsAccess;

// Engine bookkeeping of a collider or body: never copied with the component.
struct ColliderRuntime {
    // Out of line, where the Bullet types are complete.
    ColliderRuntime();
    // Belongs to one registered component: its owner holds it as Fresh, so a copy starts unregistered.
    ColliderRuntime(const ColliderRuntime&) = delete;
    ColliderRuntime& operator=(const ColliderRuntime&) = delete;
    ~ColliderRuntime();

    PhysicsWorld* world = nullptr;
    Rigidbody* body = nullptr;                    // the body it belongs to, while registered
    std::unique_ptr<btCollisionObject> object;    // its own object when it has no body or is a trigger
    std::unique_ptr<btCollisionShape> shape;      // the shape, scaled by the object's scale
    std::unique_ptr<btStridingMeshInterface> mesh; // triangles of a mesh shape
    std::int32_t index = -1;                      // in the world's collider list
    std::int32_t childIndex = -1;                 // in its body's compound
    int layer = 0;
    bool registered = false;
    bool awaitingShape = false;                   // the shape changed; rebuilt before the next step or query
    glm::vec3 syncedPosition{0.f};
    glm::quat syncedRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 syncedScale{1.f};

    struct Handler {
        Ref<Component> owner;
        ICollisionHandler* handler;
    };
    std::vector<Handler> handlers;
    std::size_t handlersOfObject = 0; // component counts the cache was built from
    std::size_t handlersOfBody = 0;
    GameObject* handlersBodyObject = nullptr;
    bool handlersBuilt = false;
};
} // namespace detail

class Collider : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Triggers report overlaps and never push; switchable at run time (the object's contacts
    // of the other kind end).
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // The body it moves with (null for a static collider or while it is not in a world).
    Rigidbody* AttachedRigidbody() const { return _runtime.body; }
    // World-space bounds of the shape as the world last placed it (empty while not in a world).
    Bounds GetBounds() const;
    // Closest point of the shape's bounds to `position` (the point itself when inside).
    glm::vec3 ClosestPointOnBounds(const glm::vec3& position) const;

protected:
    Collider() = default;
    Collider(const Collider&) = default;
    // The shape in the collider's own frame, scaled by `scale` (the object's lossy scale); null
    // when it has nothing to collide with (an empty mesh); `dynamic` when it will move with a
    // dynamic body. `mesh` may receive triangle data the
    // shape points into.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool dynamic,
                                                          std::unique_ptr<btStridingMeshInterface>& mesh) const = 0;
    // Offset of the shape from the object's origin, in the object's frame (unscaled).
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.f); }
    // Rebuilds the shape after a size change.
    void ShapeChanged();

private:
    friend struct detail::PhysicsAccess;
    bool _isTrigger = false;
    Fresh<detail::ColliderRuntime> _runtime;
};

class SphereCollider : public Collider {
public:
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool dynamic,
                                                  std::unique_ptr<btStridingMeshInterface>& mesh) const override;
    glm::vec3 ShapeCenter() const override { return _center; }

private:
    glm::vec3 _center{0.f};
    float _radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    // Full size along the object's axes.
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool dynamic,
                                                  std::unique_ptr<btStridingMeshInterface>& mesh) const override;
    glm::vec3 ShapeCenter() const override { return _center; }

private:
    glm::vec3 _center{0.f};
    glm::vec3 _size{1.f};
};

class CapsuleCollider : public Collider {
public:
    // The axis the capsule runs along: 0 x, 1 y (the default), 2 z.
    enum Axis { X = 0, Y = 1, Z = 2 };

    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Total height, caps included (at least twice the radius).
    float Height() const { return _height; }
    void SetHeight(float height);
    int Direction() const { return _direction; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool dynamic,
                                                  std::unique_ptr<btStridingMeshInterface>& mesh) const override;
    glm::vec3 ShapeCenter() const override { return _center; }

private:
    glm::vec3 _center{0.f};
    float _radius = 0.5f;
    float _height = 2.f;
    int _direction = Y;
};

// A triangle mesh: a static or kinematic collider as it is, or its convex hull when Convex is
// set (the only form a dynamic body may use; a concave mesh under a dynamic body is made convex,
// logged). The mesh is read when the shape is built: after editing it call SetSharedMesh again.
class MeshCollider : public Collider {
public:
    Mesh* SharedMesh() const { return _sharedMesh.Get(); }
    void SetSharedMesh(Mesh* mesh);
    bool Convex() const { return _convex; }
    void SetConvex(bool convex);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale, bool dynamic,
                                                  std::unique_ptr<btStridingMeshInterface>& mesh) const override;

private:
    Ref<Mesh> _sharedMesh;
    bool _convex = false;
};

} // namespace engine
