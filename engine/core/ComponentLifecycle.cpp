// The engine's bookkeeping of objects and components: per-phase lists, the enable and disable
// transitions, tree walks, the hierarchy and destruction.

#include "engine/core/Assert.h"
#include "engine/core/CoreInternal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <string>

namespace engine {

namespace detail {

CoreState& State()
{
    // Never destroyed: objects outliving main would otherwise run their lifecycle during static
    // destruction, against already destroyed globals.
    static CoreState* state = new CoreState();
    return *state;
}

// Per-phase lists ---------------------------------------------------------------------------------

void CoreAccess::ListAdd(int list, Component* c)
{
    if (c->_listSlot[list] >= 0) return;
    ComponentList& l = State().lists[list];
    c->_listSlot[list] = static_cast<std::int32_t>(l.items.size());
    l.items.push_back(c);
}

void CoreAccess::ListRemove(int list, Component* c)
{
    const std::int32_t slot = c->_listSlot[list];
    if (slot < 0) return;
    ComponentList& l = State().lists[list];
    l.items[static_cast<std::size_t>(slot)] = nullptr;
    c->_listSlot[list] = -1;
    // Compacted before or after the next pass, never here: removing many would be quadratic.
    l.dirty = true;
}

void CoreAccess::Compact(int list)
{
    ComponentList& l = State().lists[list];
    std::size_t w = 0;
    for (Component* c : l.items) {
        if (!c) continue;
        c->_listSlot[list] = static_cast<std::int32_t>(w);
        l.items[w++] = c;
    }
    l.items.resize(w);
    l.dirty = false;
}

void CoreAccess::RunStartPass()
{
    ComponentList& l = State().lists[kStartList];
    ++l.running;
    // Components enabled by a Start get theirs in the same pass.
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        Component* c = l.items[i];
        if (!c) continue;
        ListRemove(kStartList, c);
        c->_started = true;
        const std::uint8_t phases = c->_type->phases;
        if (phases & kUpdateBit) ListAdd(kUpdateList, c);
        if (phases & kLateUpdateBit) ListAdd(kLateUpdateList, c);
        if (phases & kFixedUpdateBit) ListAdd(kFixedUpdateList, c);
        c->Start();
    }
    --l.running;
    Compact(kStartList);
}

void CoreAccess::ClearLists()
{
    for (int i = 0; i < kPhaseListCount; ++i) {
        for (Component* c : State().lists[i].items)
            if (c) c->_listSlot[i] = -1;
        State().lists[i] = {};
    }
}

// Lifecycle ---------------------------------------------------------------------------------------

bool CoreAccess::IsRunning(const GameObject* go)
{
    return go->_activeInHierarchy && !go->_building && !go->_destroying && go->_scene && go->_scene->_live;
}

namespace {

constexpr int kSettleTransitions = 16;

// Hooks that keep undoing each other (OnEnable disabling the component, OnDisable enabling it)
// never settle: the component is left in the state it has, which stops every enclosing refresh.
void GiveUpSettling(Component* c, bool& enabled, bool enabledState)
{
    const std::string message = "the enable and disable hooks of a component on \"" + c->Name() +
                                "\" keep changing its state; left as it is after " +
                                std::to_string(kSettleTransitions) + " transitions";
    WNX_ASSERT(false, message);
    Log::Error(message);
    enabled = enabledState;
}

} // namespace

void CoreAccess::RefreshComponent(Component* c)
{
    const std::uint32_t slot = c->_slot, generation = c->_generation;
    if (c->_refreshDepth == kSettleTransitions) {
        GiveUpSettling(c, c->_enabled, c->_enabledState);
        return;
    }
    // Hooks refresh the same component again from inside (SetEnabled), so nested refreshes count.
    struct Depth {
        Component* c;
        std::uint32_t slot, generation;
        ~Depth()
        {
            if (IsLive(slot, generation)) --c->_refreshDepth;
        }
    } depth{c, slot, generation};
    ++c->_refreshDepth;
    // One transition per round; a hook may change the state again (disable itself, deactivate
    // its object, destroy it), so every round starts by re-reading it.
    for (int round = 0;; ++round) {
        if (!IsLive(slot, generation)) return;
        if (round == kSettleTransitions) {
            GiveUpSettling(c, c->_enabled, c->_enabledState);
            return;
        }
        GameObject* go = c->_gameObject;
        const bool running = !c->_destroying && IsRunning(go);
        if (!running) {
            if (!c->_enabledState) return;
            c->_enabledState = false;
            for (int list = 0; list < kPhaseListCount; ++list) ListRemove(list, c);
            c->OnDisable();
            continue;
        }
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
            continue;
        }
        if (c->_enabled && !c->_enabledState) {
            c->_enabledState = true;
            const std::uint8_t phases = c->_type->phases;
            if (!c->_started && (phases & kStartBit)) {
                ListAdd(kStartList, c);
            } else {
                c->_started = true;
                if (phases & kUpdateBit) ListAdd(kUpdateList, c);
                if (phases & kLateUpdateBit) ListAdd(kLateUpdateList, c);
                if (phases & kFixedUpdateBit) ListAdd(kFixedUpdateList, c);
            }
            c->OnEnable();
            continue;
        }
        if (!c->_enabled && c->_enabledState) {
            c->_enabledState = false;
            for (int list = 0; list < kPhaseListCount; ++list) ListRemove(list, c);
            c->OnDisable();
            continue;
        }
        return;
    }
}

std::vector<Node>& CoreAccess::AcquireScratch()
{
    CoreState& s = State();
    if (s.scratch.size() <= s.scratchDepth) s.scratch.resize(s.scratchDepth + 1);
    auto& v = s.scratch[s.scratchDepth++];
    v.clear();
    return v;
}

void CoreAccess::ReleaseScratch()
{
    --State().scratchDepth;
}

namespace {
// A scratch list for one tree walk; walks nest when hooks change other trees.
struct Scratch {
    std::vector<Node>& nodes = CoreAccess::AcquireScratch();
    ~Scratch() { CoreAccess::ReleaseScratch(); }
};
} // namespace

void CoreAccess::CollectTree(GameObject* root, std::vector<Node>& out)
{
    out.push_back(NodeOf(root));
    for (const auto& child : root->_children) CollectTree(child.get(), out);
}

void CoreAccess::RefreshTree(GameObject* root)
{
    Scratch scratch;
    CollectTree(root, scratch.nodes);
    // Index loop: a hook may start a nested walk, which takes another scratch list.
    for (std::size_t n = 0; n < scratch.nodes.size(); ++n) {
        const Node node = scratch.nodes[n];
        if (!node.Live()) continue;
        GameObject* go = node.object;
        for (std::size_t i = 0; node.Live() && i < go->_components.size(); ++i)
            RefreshComponent(go->_components[i].get());
        // Finish callbacks of the stopped routines may change the tree again.
        if (node.Live() && !go->_activeInHierarchy)
            for (std::size_t i = 0; node.Live() && i < go->_components.size(); ++i)
                StopRoutinesOf(go->_components[i].get());
    }
}

void CoreAccess::RecomputeActive(GameObject* go)
{
    go->_activeInHierarchy = go->_activeSelf && (!go->_parent || go->_parent->_activeInHierarchy);
    for (const auto& child : go->_children) RecomputeActive(child.get());
}

void CoreAccess::BeginBuild()
{
    ++State().buildDepth;
}

void CoreAccess::EndBuild()
{
    CoreState& s = State();
    if (--s.buildDepth > 0) return;
    std::vector<Node> built;
    built.swap(s.pendingBuild);
    for (const Node& node : built)
        if (node.Live()) node.object->_building = false;
    // Creation order is parents before children, as a pre-order walk would give.
    for (const Node& node : built) {
        if (!node.Live()) continue;
        GameObject* go = node.object;
        for (std::size_t i = 0; node.Live() && i < go->_components.size(); ++i)
            RefreshComponent(go->_components[i].get());
    }
}

void CoreAccess::MarkBuilt(GameObject* go)
{
    CoreState& s = State();
    if (s.buildDepth == 0) return;
    go->_building = true;
    s.pendingBuild.push_back(NodeOf(go));
}

// Hierarchy ---------------------------------------------------------------------------------------

std::vector<std::unique_ptr<GameObject>>& CoreAccess::Siblings(GameObject* go)
{
    return go->_parent ? go->_parent->_children : go->_scene->_roots;
}

std::unique_ptr<GameObject> CoreAccess::Detach(GameObject* go)
{
    auto& siblings = Siblings(go);
    // From the back: teardowns remove the last object first.
    auto rit = std::find_if(siblings.rbegin(), siblings.rend(), [go](const auto& p) { return p.get() == go; });
    auto it = std::prev(rit.base());
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    go->_parent = nullptr;
    return owned;
}

void CoreAccess::Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene, int index)
{
    GameObject* raw = go.get();
    raw->_parent = parent;
    auto& siblings = parent ? parent->_children : scene->_roots;
    if (index < 0 || index > static_cast<int>(siblings.size()))
        siblings.push_back(std::move(go));
    else
        siblings.insert(siblings.begin() + index, std::move(go));
    SetSceneRecursive(raw, parent ? parent->_scene : scene);
}

void CoreAccess::SetSceneRecursive(GameObject* go, Scene* scene)
{
    go->_scene = scene;
    for (const auto& child : go->_children) SetSceneRecursive(child.get(), scene);
}

Scene* CoreAccess::CreationScene()
{
    CoreState& s = State();
    if (!s.creationStack.empty()) return s.creationStack.back();
    if (!s.active) {
        Scene* scene = NewScene("Untitled", true);
        s.scenes.emplace_back(scene);
        SetActive(scene);
    }
    return s.active;
}

void CoreAccess::NotifyParentChanged(GameObject* go)
{
    Scratch scratch;
    CollectTree(go, scratch.nodes);
    for (const Node& node : scratch.nodes) {
        if (!node.Live() || !IsRunning(node.object)) continue;
        for (std::size_t i = 0; node.Live() && i < node.object->_components.size(); ++i) {
            Component* c = node.object->_components[i].get();
            if (c->_enabledState) c->OnTransformParentChanged();
        }
    }
}

void CoreAccess::NotifyChildrenChanged(GameObject* go)
{
    if (!go || !IsRunning(go)) return;
    const Node node = NodeOf(go);
    for (std::size_t i = 0; node.Live() && i < go->_components.size(); ++i) {
        Component* c = go->_components[i].get();
        if (c->_enabledState) c->OnTransformChildrenChanged();
    }
}

void CoreAccess::MarkTransformsDirty(GameObject* go)
{
    // Forced: a re-parented subtree may be clean while its new parent chain differs.
    go->_transform->_worldDirty = true;
    for (const auto& child : go->_children) MarkTransformsDirty(child.get());
}

// Destruction -------------------------------------------------------------------------------------

void CoreAccess::DestroyNow(GameObject* go)
{
    if (!go || go->_destroying) return;
    const Node self = NodeOf(go);
    Scratch scratch;
    CollectTree(go, scratch.nodes);
    for (const Node& node : scratch.nodes) node.object->_destroying = true;
    // OnDisable of the whole tree, then routines stop, then OnDestroy, as a deactivation would.
    for (const Node& node : scratch.nodes) {
        for (std::size_t i = 0; node.Live() && i < node.object->_components.size(); ++i)
            RefreshComponent(node.object->_components[i].get());
    }
    for (const Node& node : scratch.nodes) {
        for (std::size_t i = 0; node.Live() && i < node.object->_components.size(); ++i)
            StopRoutinesOf(node.object->_components[i].get());
    }
    for (const Node& node : scratch.nodes) {
        for (std::size_t i = 0; node.Live() && i < node.object->_components.size(); ++i) {
            Component* c = node.object->_components[i].get();
            if (c->_destroying) continue;
            c->_destroying = true;
            if (c->_awoken) c->OnDestroy();
        }
    }
    // A hook may have destroyed an ancestor (and this tree with it) at once.
    if (!self.Live()) return;
    // Objects added to the tree by the hooks above go with it, without hooks.
    scratch.nodes.clear();
    CollectTree(go, scratch.nodes);
    for (const Node& node : scratch.nodes) {
        if (!node.Live()) continue;
        GameObject* object = node.object;
        for (std::size_t i = 0; node.Live() && i < object->_components.size(); ++i) {
            Component* c = object->_components[i].get();
            StopRoutinesOf(c);
            for (int list = 0; list < kPhaseListCount; ++list) ListRemove(list, c);
            c->ReleaseSlot();
        }
        if (node.Live() && object != go) object->ReleaseSlot();
    }
    // Finish callbacks may have torn down an ancestor, and this tree with it.
    if (!self.Live()) return;
    go->ReleaseSlot();
    GameObject* parent = go->_parent;
    const Node parentNode = parent ? NodeOf(parent) : Node{};
    std::unique_ptr<GameObject> owned = Detach(go);
    owned.reset();
    if (parent && parentNode.Live() && !parent->_destroying) NotifyChildrenChanged(parent);
}

void CoreAccess::DestroyNow(Component* c)
{
    if (!c || c->_destroying) return;
    GameObject* go = c->_gameObject;
    if (c == go->_transform) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its GameObject instead.");
        return;
    }
    const std::uint32_t slot = c->_slot, generation = c->_generation;
    c->_destroying = true;
    RefreshComponent(c); // OnDisable
    if (!IsLive(slot, generation)) return;
    StopRoutinesOf(c);
    if (c->_awoken) c->OnDestroy();
    if (!IsLive(slot, generation)) return;
    StopRoutinesOf(c);
    for (int list = 0; list < kPhaseListCount; ++list) ListRemove(list, c);
    c->ReleaseSlot();
    auto& comps = go->_components;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

void CoreAccess::TeardownScene(Scene* scene)
{
    // Last root first; roots made by OnDestroy hooks during the teardown are torn down too.
    for (;;) {
        auto& roots = scene->_roots;
        auto it = std::find_if(roots.rbegin(), roots.rend(), [](const auto& p) { return !p->_destroying; });
        if (it == roots.rend()) break;
        DestroyNow(it->get());
    }
}

void CoreAccess::Schedule(Object* o, double due)
{
    State().destroys.push_back({o, o->_slot, o->_generation, due});
    if (due > Time::TimeSinceStart()) return;
    if (auto* go = dynamic_cast<GameObject*>(o))
        go->_destroyRequested = true;
    else if (auto* c = dynamic_cast<Component*>(o))
        c->_destroyRequested = true;
}

void CoreAccess::RunDeferredDestroys()
{
    CoreState& s = State();
    const double now = Time::TimeSinceStart();
    // Destroys requested by OnDestroy hooks (due now) run in the same pass.
    std::size_t w = 0;
    for (std::size_t i = 0; i < s.destroys.size(); ++i) {
        const PendingDestroy d = s.destroys[i];
        if (!IsLive(d.slot, d.generation)) continue;
        if (d.due > now) {
            s.destroys[w++] = d;
            continue;
        }
        if (auto* go = dynamic_cast<GameObject*>(d.object))
            DestroyNow(go);
        else if (auto* c = dynamic_cast<Component*>(d.object))
            DestroyNow(c);
    }
    s.destroys.resize(w);
}

} // namespace detail

} // namespace engine
