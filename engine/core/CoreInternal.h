#pragma once
// Internal to engine/core: the shared state of objects, scenes and per-phase component lists, and
// the lifecycle machinery behind GameObject, Component, SceneManager and Engine. Not for game code.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

// Dense list of the components that take one per-frame call. Removal leaves a hole (null) that is
// compacted after the pass, so removing during a pass is safe and order stays stable; entries
// added during a pass are first called in the next one.
struct ComponentList {
    std::vector<Component*> items;
    int running = 0;
    bool dirty = false;
};

struct PendingDestroy {
    Object* object;
    std::uint32_t slot, generation;
    double due; // scaled time
};

struct Node {
    GameObject* object;
    std::uint32_t slot, generation;
    bool Live() const { return IsLive(slot, generation); }
};

struct CoreState {
    // Scenes
    std::vector<std::unique_ptr<Scene>> scenes; // loaded, in load order
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> assets;
    std::vector<std::unique_ptr<Scene>> unloaded; // deleted at the end of the frame
    Scene* active = nullptr;
    int nextSceneHandle = 1;
    std::vector<Scene*> creationStack;
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::deque<std::shared_ptr<AsyncOperation>> loads;
    int loadFrames = 3;
    bool inLoadPhase = false;
    Event<Scene*, Scene*> activeSceneChanged;
    Event<Scene*, LoadSceneMode> sceneLoaded;
    Event<Scene*> sceneUnloaded;

    // Lifecycle
    int buildDepth = 0;
    std::vector<Node> pendingBuild; // objects made while a tree was being built
    ComponentList lists[kPhaseListCount];
    std::vector<PendingDestroy> destroys;
    std::vector<std::vector<Node>> scratch;
    std::size_t scratchDepth = 0;
    bool inFrame = false;
};

CoreState& State();

// Routines (Routine.cpp)
void StopRoutinesOf(Component* c);
void ResumeRoutines();
void ResumeEndOfFrameRoutines();
void ResetRoutines();

struct CoreAccess {
    // Handles
    static Node NodeOf(GameObject* go) { return {go, go->_slot, go->_generation}; }
    static std::uint32_t SlotOf(const Object* o) { return o->_slot; }
    static std::uint32_t GenerationOf(const Object* o) { return o->_generation; }
    static bool Live(const Object* o, std::uint32_t generation) { return IsLive(o->_slot, generation); }
    static void Release(Object* o) { o->ReleaseSlot(); }

    // Per-phase lists
    static void ListAdd(int list, Component* c);
    static void ListRemove(int list, Component* c);
    static void Compact(int list);
    template <class F>
    static void RunPass(int list, F&& call)
    {
        ComponentList& l = State().lists[list];
        if (l.dirty && l.running == 0) Compact(list);
        ++l.running;
        const std::size_t n = l.items.size();
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = l.items[i]) call(c);
        if (--l.running == 0 && l.dirty) Compact(list);
    }
    static void RunStartPass();
    static void ClearLists();

    // Lifecycle
    static bool IsRunning(const GameObject* go);
    static void RefreshComponent(Component* c);
    static void RefreshTree(GameObject* root);
    static void RecomputeActive(GameObject* go);
    static void BeginBuild();
    static void EndBuild();
    static void MarkBuilt(GameObject* go); // registers a new object with the current build (if any)
    static void CollectTree(GameObject* root, std::vector<Node>& out);
    static std::vector<Node>& AcquireScratch();
    static void ReleaseScratch();

    // Hierarchy
    static std::unique_ptr<GameObject> Detach(GameObject* go);
    static void Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene, int index = -1);
    static void SetSceneRecursive(GameObject* go, Scene* scene);
    static Scene* CreationScene();
    static std::vector<std::unique_ptr<GameObject>>& Siblings(GameObject* go);
    static void NotifyParentChanged(GameObject* go);
    static void NotifyChildrenChanged(GameObject* go);
    static void MarkTransformsDirty(GameObject* go);

    // Destruction
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);
    static void TeardownScene(Scene* scene);
    static void RunDeferredDestroys();
    static void Schedule(Object* o, double due);

    // Copies
    static GameObject* InstantiateTree(const GameObject* original, Transform* parent, bool worldPositionStays,
                                       const glm::vec3* position, const glm::quat* rotation, CloneMap* mapOut);

    // Scenes
    static Scene* NewScene(std::string name, bool live);
    static Scene* BuildScene(std::string_view name, LoadSceneMode mode);
    static void UnloadNow(Scene* scene, bool deferDestroy);
    static void SetActive(Scene* scene);
    static void ProgressLoads();
    static void DeleteUnloadedScenes();
    static void ResetScenes();
    static std::vector<std::unique_ptr<GameObject>>& Roots(Scene* s) { return s->_roots; }
    static bool SceneLive(const Scene* s) { return s->_live; }

    // Components
    static GameObject*& OwnerOf(Component* c) { return c->_gameObject; }
    static std::int32_t& FirstRoutine(Component* c) { return c->_firstRoutine; }
    static bool IsDestroying(const Component* c) { return c->_destroying || c->_gameObject->_destroying; }
};

} // namespace engine::detail
