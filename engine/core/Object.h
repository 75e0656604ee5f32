#pragma once
// Base of everything the engine owns (game objects, components, assets): a name, an instance id
// and liveness, plus Ref<T>, the weak handle that reads null once its object is destroyed.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class GameObject;
class Component;
class Transform;

namespace detail {

struct CoreAccess;

// One slot per live object; a handle is (slot, generation) and is live while they match.
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 is reserved so that a null handle (0, 0) never matches.
inline std::vector<ObjectSlot> g_objectSlots(1);

inline bool IsLive(std::uint32_t slot, std::uint32_t generation)
{
    return g_objectSlots[slot].generation == generation;
}

inline std::uint64_t HandleKey(std::uint32_t slot, std::uint32_t generation)
{
    return (std::uint64_t(slot) << 32) | generation;
}

// Old object -> its copy, while a tree is being instantiated.
using CloneMap = std::unordered_map<std::uint64_t, Object*>;

// Collects the Refs constructed while a tree is copied so that they can be pointed into the copy.
struct CloneContext {
    struct Entry {
        void* ref;
        void (*remap)(void* ref, const CloneMap& map);
    };
    std::vector<Entry> refs;

    void Track(void* ref, void (*remap)(void*, const CloneMap&)) { refs.push_back({ref, remap}); }
    void Untrack(void* ref)
    {
        for (auto& e : refs)
            if (e.ref == ref) e.ref = nullptr;
    }
};
constinit inline thread_local CloneContext* t_cloneContext = nullptr;

} // namespace detail

class Object {
public:
    virtual ~Object();

    virtual const std::string& Name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    // Unique for the whole run, never reused.
    int InstanceId() const { return _instanceId; }

    // A copy of `original`'s tree named exactly as the original. References (Ref) inside the tree
    // point into the copy; references to objects outside stay. With a parent the copy keeps the
    // original's world placement when worldPositionStays, else its local one under the parent.
    // Null when original is null.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = true);
    // The same, placed at a world position and rotation.
    static GameObject* Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                   Transform* parent = nullptr);
    // Copies the component's object and returns the copy's matching component.
    template <std::derived_from<Component> T>
    static T* Instantiate(const T* original, Transform* parent = nullptr, bool worldPositionStays = true);

    // Destroys a game object (with its children) or a component at the end of the frame, or
    // `delay` scaled seconds later. Safe while the engine iterates (an object may destroy itself).
    static void Destroy(Object* object, float delay = 0.f);
    // Destroys at once; OnDisable and OnDestroy run before it returns.
    static void DestroyImmediate(Object* object);
    // Keeps the object's root across single-mode scene loads.
    static void DontDestroyOnLoad(Object* object);

    // Components of type T (classes or interfaces) in the loaded and persistent scenes.
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

protected:
    Object();
    explicit Object(std::string name);
    // A copy gets its own id and handle; only the name is copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

private:
    template <class>
    friend class Ref;
    friend struct detail::CoreAccess;

    void AcquireSlot();
    void ReleaseSlot();

    std::string _name;
    int _instanceId = 0;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

// Non-owning handle to an object (or to an interface a component implements). Reads null once the
// object is destroyed. Use it for references between objects: it is what Instantiate re-points into
// a copied tree.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Bind(object); }
    template <class U>
        requires std::convertible_to<U*, T*>
    Ref(const Ref<U>& other)
    {
        Bind(other.Get());
        Track();
    }

    Ref(const Ref& other) : _ptr(other._ptr), _slot(other._slot), _generation(other._generation) { Track(); }
    Ref(Ref&& other) noexcept : _ptr(other._ptr), _slot(other._slot), _generation(other._generation) { Track(); }
    Ref& operator=(const Ref& other)
    {
        _ptr = other._ptr;
        _slot = other._slot;
        _generation = other._generation;
        Track();
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept { return *this = static_cast<const Ref&>(other); }
    Ref& operator=(T* object)
    {
        Bind(object);
        return *this;
    }
    ~Ref()
    {
        if (auto* ctx = detail::t_cloneContext) ctx->Untrack(this);
    }

    T* Get() const { return detail::IsLive(_slot, _generation) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    // A template, so that a plain T* matches it exactly: as a non-template taking const T* it
    // ties (under C++20's reversed candidates) with converting the pointer to a Ref.
    template <class U>
        requires std::convertible_to<U*, const T*>
    friend bool operator==(const Ref& a, U* b)
    {
        return a.Get() == static_cast<const T*>(b);
    }

private:
    template <class>
    friend class Ref;

    using Plain = std::remove_const_t<T>;

    static Object* ToObject(T* p)
    {
        Plain* plain = const_cast<Plain*>(p);
        if constexpr (std::derived_from<Plain, Object>) {
            return plain;
        } else {
            static_assert(std::is_polymorphic_v<Plain>, "Ref<T> of an interface needs a polymorphic T");
            return dynamic_cast<Object*>(plain);
        }
    }
    static T* FromObject(Object* o)
    {
        if constexpr (std::derived_from<Plain, Object>)
            return static_cast<Plain*>(o); // the copy has the original's dynamic type
        else
            return dynamic_cast<Plain*>(o);
    }

    void Bind(T* p)
    {
        Object* o = p ? ToObject(p) : nullptr;
        if (o && o->_generation != 0) {
            _ptr = p;
            _slot = o->_slot;
            _generation = o->_generation;
        } else {
            _ptr = nullptr;
            _slot = 0;
            _generation = 0;
        }
    }

    void Track()
    {
        if (auto* ctx = detail::t_cloneContext; ctx && _generation != 0) ctx->Track(this, &Remap);
    }

    static void Remap(void* self, const detail::CloneMap& map)
    {
        auto* ref = static_cast<Ref*>(self);
        auto it = map.find(detail::HandleKey(ref->_slot, ref->_generation));
        if (it != map.end()) ref->Bind(FromObject(it->second));
    }

    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

} // namespace engine
