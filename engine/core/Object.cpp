/*
 * Gives each object a slot and generation that weak handles are checked against, and implements
 * destroying, keeping and copying objects. Construction takes a slot and destruction returns it
 * with a new generation, which makes old handles read null. Instantiate copies a whole tree first,
 * then re-points its references, attaches and places it, and starts its lifecycle last. Slots, ids
 * and the free list are shared without a lock.
 */
#include "engine/core/Object.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

std::vector<std::uint32_t>& FreeSlots()
{
    // Allocated once and never freed, so the list outlives the destructors of static objects.
    static auto* slots = new std::vector<std::uint32_t>();
    return *slots;
}

int g_nextInstanceId = 1;

} // namespace

Object::Object() { AcquireSlot(); }
Object::Object(std::string name) : _name(std::move(name)) { AcquireSlot(); }
Object::Object(const Object& other) : _name(other._name) { AcquireSlot(); }
Object::~Object() { ReleaseSlot(); }

void Object::AcquireSlot()
{
    // Ids only count up while slots are reused, so two objects that held the same slot in turn
    // still have different ids.
    _instanceId = g_nextInstanceId++;
    auto& free = FreeSlots();
    auto& slots = detail::g_objectSlots;
    if (free.empty()) {
        _slot = static_cast<std::uint32_t>(slots.size());
        slots.push_back({this, 1});
    } else {
        _slot = free.back();
        free.pop_back();
        slots[_slot].object = this;
    }
    _generation = slots[_slot].generation;
}

void Object::ReleaseSlot()
{
    // Generation 0 marks a slot already given back; without this check a second call would put the
    // slot on the free list twice and two objects could share it.
    if (_generation == 0) return;
    detail::ObjectSlot& slot = detail::g_objectSlots[_slot];
    slot.object = nullptr;
    // The bump is what expires handles: after slot 5 goes from generation 1 to 2, a Ref holding
    // (5, 1) reads null even when a new object occupies slot 5. On wrap-around 0 is skipped,
    // because it means no handle.
    if (++slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(_slot);
    _generation = 0;
}

using detail::CoreAccess;
using detail::State;

void Object::Destroy(Object* object, float delay)
{
    if (!object) return;
    if (!dynamic_cast<GameObject*>(object) && !dynamic_cast<Component*>(object)) {
        Log::Error("Object::Destroy: only game objects and components can be destroyed; '" + object->Name() +
                   "' is an asset.");
        return;
    }
    // A negative delay counts as zero. With 10 seconds on the clock, a delay of 2 schedules the
    // object for 12.
    CoreAccess::Schedule(object, Time::TimeSinceStart() + (delay > 0.f ? delay : 0.f));
}

void Object::DestroyImmediate(Object* object)
{
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        CoreAccess::DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        CoreAccess::DestroyNow(c);
    else
        Log::Error("Object::DestroyImmediate: '" + object->Name() + "' is an asset.");
}

void Object::DontDestroyOnLoad(Object* object)
{
    GameObject* go = dynamic_cast<GameObject*>(object);
    // A component stands for its game object. Either way the whole tree moves, since only the root
    // is re-attached below.
    if (auto* c = dynamic_cast<Component*>(object)) go = c->GetGameObject();
    if (!go) return;
    Transform* root = go->GetTransform()->Root();
    GameObject* rootObject = root->GetGameObject();
    Scene* scene = rootObject->GetScene();
    detail::CoreState& s = State();
    // The persistent scene is made the first time something needs it, so other code has to expect
    // it to be null.
    if (!s.persistent) s.persistent.reset(CoreAccess::NewScene("DontDestroyOnLoad", true));
    if (scene == s.persistent.get()) return;
    if (scene == s.assets.get()) {
        Log::Error("Object::DontDestroyOnLoad: '" + rootObject->Name() + "' is a prefab template.");
        return;
    }
    CoreAccess::Attach(CoreAccess::Detach(rootObject), nullptr, s.persistent.get());
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays)
{
    return CoreAccess::InstantiateTree(original, parent, worldPositionStays, nullptr, nullptr, nullptr);
}

GameObject* Object::Instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent)
{
    return CoreAccess::InstantiateTree(original, parent, true, &position, &rotation, nullptr);
}

namespace detail {

// The asset scene is left out, so prefab templates are not among the roots.
void CollectSceneRoots(std::vector<GameObject*>& out)
{
    CoreState& s = State();
    for (const auto& scene : s.scenes) scene->GetRootGameObjects(out);
    if (s.persistent) s.persistent->GetRootGameObjects(out);
}

GameObject* InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays, CloneMap* map)
{
    return CoreAccess::InstantiateTree(original, parent, worldPositionStays, nullptr, nullptr, map);
}

GameObject* CoreAccess::InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                                        const glm::vec3* position, const glm::quat* rotation, CloneMap* mapOut)
{
    if (!original) {
        Log::Error("Object::Instantiate: the original is null.");
        return nullptr;
    }
    // An original already being destroyed yields null without a log entry, unlike a null original.
    if (original->_destroying) return nullptr;
    CloneMap localMap;
    // A caller that passes a map can afterwards find the copy of each object or component by the
    // original's handle key.
    CloneMap& map = mapOut ? *mapOut : localMap;

    // Copy the tree. Every Ref copied meanwhile is recorded, to be pointed into the copy.
    CloneContext context;
    // The outer context is put back after copying, so a copy made while another is in progress
    // does not lose the outer one's records.
    CloneContext* previous = t_cloneContext;
    t_cloneContext = &context;
    std::vector<GameObject*> copies;
    struct Copier {
        static std::unique_ptr<GameObject> Copy(const GameObject* source, CloneMap& map,
                                                std::vector<GameObject*>& copies)
        {
            auto copy = std::unique_ptr<GameObject>(new GameObject(source->_name, false));
            copy->_tag = source->_tag;
            copy->_layer = source->_layer;
            copy->_activeSelf = source->_activeSelf;
            copy->_building = true;
            map[HandleKey(source->_slot, source->_generation)] = copy.get();
            // Parents are recorded before their children, and the lifecycle step at the end goes
            // through the copies in that order.
            copies.push_back(copy.get());
            for (const auto& component : source->_components) {
                const ComponentType* type = component->_type;
                std::unique_ptr<Component> c = type->clone(*component);
                // The clone is not yet tied to its new object, so owner and type are set here.
                c->_gameObject = copy.get();
                c->_type = type;
                // The transform is cloned like the other components; the copy must point at its
                // own clone, which the placement below moves.
                if (component.get() == source->_transform) copy->_transform = static_cast<Transform*>(c.get());
                map[HandleKey(component->_slot, component->_generation)] = c.get();
                copy->_components.push_back(std::move(c));
            }
            for (const auto& child : source->_children) {
                auto childCopy = Copy(child.get(), map, copies);
                childCopy->_parent = copy.get();
                copy->_children.push_back(std::move(childCopy));
            }
            return copy;
        }
    };
    std::unique_ptr<GameObject> owned = Copier::Copy(original, map, copies);
    t_cloneContext = previous;
    // Waits until the whole tree exists, because a Ref may name an object copied later than
    // itself. Entries are null for Refs destroyed during copying. A Ref recorded twice does no
    // harm: after the first remap it names a copy, which the map has no key for.
    for (const auto& entry : context.refs)
        if (entry.ref) entry.remap(entry.ref, map);

    // Place it.
    GameObject* copy = owned.get();
    Transform* source = original->_transform;
    Transform* t = copy->_transform;
    const glm::vec3 worldPosition = source->Position();
    const glm::quat worldRotation = source->Rotation();
    const glm::vec3 worldScale = source->LossyScale();
    GameObject* parentObject = parent ? parent->GetGameObject() : nullptr;
    Attach(std::move(owned), parentObject, parentObject ? nullptr : CreationScene());
    RecomputeActive(copy);
    MarkTransformsDirty(copy);
    // An explicit placement leaves the cloned local scale alone. With a parent and
    // worldPositionStays false, no branch applies and the cloned local values stand.
    if (position || rotation) {
        t->SetPositionAndRotation(position ? *position : worldPosition, rotation ? *rotation : worldRotation);
    } else if (worldPositionStays && parentObject) {
        t->SetPositionAndRotation(worldPosition, worldRotation);
        const glm::vec3 parentScale = parent->LossyScale();
        // Undoes the parent's scale per axis: a world scale of 6 under a parent scale of 2 becomes
        // a local 3. A parent scale of 0 cannot be undone, so the value stays 6.
        auto divide = [](float a, float b) { return b != 0.f ? a / b : a; };
        t->SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                          divide(worldScale.z, parentScale.z)});
    } else if (!parentObject) {
        // Without a parent the world values become the local ones: a source with local scale 3
        // under a parent of scale 2 gives a root of scale 6.
        t->SetPositionAndRotation(worldPosition, worldRotation);
        t->SetLocalScale(worldScale);
    }

    // Lifecycle: at once, or with the tree being built around it.
    CoreState& s = State();
    // Inside an outer build the copies stay marked as building and wait in pendingBuild. Otherwise
    // the mark is cleared on the whole tree before RefreshTree runs on its root.
    if (s.buildDepth > 0) {
        for (GameObject* go : copies) s.pendingBuild.push_back(NodeOf(go));
    } else {
        for (GameObject* go : copies) go->_building = false;
        RefreshTree(copy);
    }
    return copy;
}

} // namespace detail

} // namespace engine
