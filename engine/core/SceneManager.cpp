/*
 * Keeps the loaded scenes in one shared core state and takes each through building, activation and
 * unloading. An immediate load goes straight to BuildScene; an asynchronous one queues an
 * operation that ProgressLoads advances frame by frame until it calls the same BuildScene.
 * Unloading moves a scene from the loaded list to a waiting list, which DeleteUnloadedScenes
 * empties, at once when no frame is running. Within a frame, but outside its load phase, objects
 * are scheduled for destruction instead of being torn down on the spot.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/CoreInternal.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

using detail::CoreAccess;
using detail::State;

// Scene -------------------------------------------------------------------------------------------

Scene::Scene(std::string name, int handle, bool live) : _name(std::move(name)), _handle(handle), _live(live) {}

Scene::~Scene()
{
    // Objects left here are deleted without lifecycle calls (teardown ran before, if wanted).
    while (!_roots.empty()) {
        GameObject* root = _roots.back().get();
        // Detach has to take the root out of _roots, because the loop ends only when that vector
        // is empty.
        detail::CoreAccess::Detach(root).reset();
    }
}

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    std::vector<GameObject*> out;
    GetRootGameObjects(out);
    return out;
}

void Scene::GetRootGameObjects(std::vector<GameObject*>& out) const
{
    // Appends without clearing, so a caller reusing a vector must empty it first.
    for (const auto& root : _roots) out.push_back(root.get());
}

// Internals ---------------------------------------------------------------------------------------

namespace detail {

Scene* CoreAccess::NewScene(std::string name, bool live)
{
    CoreState& s = State();
    // The caller must take ownership of the returned pointer. Handles count up and are not reused,
    // so a stored handle cannot match a later scene.
    auto* scene = new Scene(std::move(name), s.nextSceneHandle++, live);
    return scene;
}

void CoreAccess::SetActive(Scene* scene)
{
    CoreState& s = State();
    if (s.active == scene) return;
    Scene* previous = s.active;
    // Stored before the event is raised, so a listener asking for the active scene already gets
    // the new one.
    s.active = scene;
    s.activeSceneChanged.Invoke(previous, scene);
}

void CoreAccess::UnloadNow(Scene* scene, bool deferDestroy)
{
    CoreState& s = State();
    // Serves only as a membership test: listeners may change the vector, so the scene is searched
    // again before it is moved.
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    if (it == s.scenes.end()) return;
    // Cleared first, so listeners see the scene marked as not loaded while its objects still
    // exist.
    scene->_loaded = false;
    s.sceneUnloaded.Invoke(scene);
    if (deferDestroy) {
        for (auto& root : scene->_roots) Schedule(root.get(), -1.0);
    } else {
        TeardownScene(scene);
    }
    // The scene object stays until the end of the frame, so pointers handed to listeners hold.
    it = std::find_if(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    s.unloaded.push_back(std::move(*it));
    s.scenes.erase(it);
    // The scene has left the list by now, so it cannot be picked again. With A, B and C loaded and
    // A active, unloading A activates B; unloading the last scene leaves null.
    if (s.active == scene) SetActive(s.scenes.empty() ? nullptr : s.scenes.front().get());
}

// The name is looked up before anything is unloaded, so an unknown name leaves the current scenes
// untouched.
Scene* CoreAccess::BuildScene(std::string_view name, LoadSceneMode mode)
{
    CoreState& s = State();
    auto builder = s.builders.find(name);
    if (builder == s.builders.end()) {
        Log::Error("SceneManager: no scene named '" + std::string(name) + "' is registered.");
        return nullptr;
    }
    // Copy: the builder may re-register scenes while it runs.
    const SceneManager::Builder build = builder->second;
    if (mode == LoadSceneMode::Single) {
        // Inside a frame the caller may be one of the objects going away: destroy them at its end.
        const bool defer = s.inFrame && !s.inLoadPhase;
        // Iterates over a copy because UnloadNow erases from s.scenes.
        std::vector<Scene*> old;
        for (const auto& scene : s.scenes) old.push_back(scene.get());
        for (Scene* scene : old) UnloadNow(scene, defer);
    }
    Scene* scene = NewScene(std::string(name), true);
    s.scenes.emplace_back(scene);
    // A stack, because a builder may load another scene: the inner one is on top until its build
    // ends, then the outer one is again.
    s.creationStack.push_back(scene);
    BeginBuild();
    if (build) build(*scene);
    EndBuild(); // Awake and OnEnable of the new objects
    s.creationStack.pop_back();
    if (mode == LoadSceneMode::Single || !s.active) SetActive(scene);
    s.sceneLoaded.Invoke(scene, mode);
    // During a frame the old scenes wait in the unloaded list; outside one they are deleted here,
    // after the sceneLoaded listeners have run.
    if (!s.inFrame) DeleteUnloadedScenes();
    return scene;
}

// Advances only the front operation, by one frame per call. With 3 frames it reports 1/3, then
// 2/3, and the third call builds the scene; a second queued load starts counting on the call after
// that.
void CoreAccess::ProgressLoads()
{
    CoreState& s = State();
    if (s.loads.empty()) return;
    std::shared_ptr<AsyncOperation> op = s.loads.front();
    ++op->_framesDone;
    if (op->_framesDone < op->_frames) {
        op->_progress = static_cast<float>(op->_framesDone) / static_cast<float>(op->_frames);
        return;
    }
    s.loads.pop_front();
    // Makes BuildScene and UnloadScene tear objects down directly, even though a frame may be
    // running.
    s.inLoadPhase = true;
    Scene* scene = BuildScene(op->_sceneName, op->_mode);
    s.inLoadPhase = false;
    op->_sceneHandle = scene ? scene->Handle() : 0;
    op->_progress = 1.f;
    op->_done = true;
    std::vector<std::function<void()>> callbacks;
    // _done is already set, so a callback registered from inside this loop runs at once and leaves
    // the vector being iterated alone.
    callbacks.swap(op->_completed);
    for (auto& callback : callbacks) callback();
}

void CoreAccess::DeleteUnloadedScenes()
{
    CoreState& s = State();
    while (!s.unloaded.empty()) {
        // Taken off the list before teardown, so scenes added meanwhile do not disturb the loop
        // and are handled by it too. The scene itself is deleted at the end of each pass.
        std::unique_ptr<Scene> scene = std::move(s.unloaded.back());
        s.unloaded.pop_back();
        TeardownScene(scene.get());
    }
}

// Returns scene state to its starting point but keeps the registered builders, so the same names
// can be loaded again.
void CoreAccess::ResetScenes()
{
    CoreState& s = State();
    // Listeners first: they may belong to whatever is being torn down.
    s.activeSceneChanged.Clear();
    s.sceneLoaded.Clear();
    s.sceneUnloaded.Clear();
    s.loads.clear();
    s.destroys.clear();
    std::vector<Scene*> old;
    for (const auto& scene : s.scenes) old.push_back(scene.get());
    for (Scene* scene : old) UnloadNow(scene, false);
    // Persistent objects go after those of the ordinary scenes.
    if (s.persistent) {
        TeardownScene(s.persistent.get());
        s.persistent.reset();
    }
    DeleteUnloadedScenes();
    s.active = nullptr;
    s.creationStack.clear();
    s.pendingBuild.clear();
    s.buildDepth = 0;
    s.loadFrames = 3;
}

} // namespace detail

// AsyncOperation ----------------------------------------------------------------------------------

Scene* AsyncOperation::GetScene() const
{
    // The operation keeps a handle, not a pointer, so a scene deleted since then yields null.
    if (!_done) return nullptr;
    for (const auto& scene : State().scenes)
        if (scene->Handle() == _sceneHandle) return scene.get();
    return nullptr;
}

void AsyncOperation::OnCompleted(std::function<void()> callback)
{
    if (!callback) return;
    if (_done)
        callback();
    else
        _completed.push_back(std::move(callback));
}

void AsyncOperation::Awaiter::await_suspend(Routine::Handle h) const noexcept
{
    // The condition reads the operation through a raw pointer, so something must keep it alive
    // until the routine resumes.
    detail::SuspendUntil(
        h, [](const void* op) { return static_cast<const AsyncOperation*>(op)->IsDone(); }, operation);
}

// SceneManager ------------------------------------------------------------------------------------

void SceneManager::RegisterScene(std::string name, Builder builder)
{
    State().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsSceneRegistered(std::string_view name)
{
    return State().builders.find(name) != State().builders.end();
}

Scene* SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    return CoreAccess::BuildScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    if (!IsSceneRegistered(name)) {
        Log::Error("SceneManager: no scene named '" + std::string(name) + "' is registered.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->_sceneName = std::string(name);
    op->_mode = mode;
    // Fixed when queued: a later SetLoadFrames affects only operations created after it.
    op->_frames = State().loadFrames;
    State().loads.push_back(op);
    return op;
}

void SceneManager::SetLoadFrames(int frames)
{
    // Zero and negative values become 1, which builds the scene on the operation's first turn.
    State().loadFrames = std::max(1, frames);
}

int SceneManager::LoadFrames()
{
    return State().loadFrames;
}

bool SceneManager::UnloadScene(Scene* scene)
{
    // Returns false for null, for a scene already unloaded, for the persistent scene and for one
    // that is not in the list.
    if (!scene || !scene->IsLoaded()) return false;
    detail::CoreState& s = State();
    if (scene == s.persistent.get()) return false;
    const bool loaded =
        std::any_of(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    if (!loaded) return false;
    CoreAccess::UnloadNow(scene, s.inFrame && !s.inLoadPhase);
    if (!s.inFrame) CoreAccess::DeleteUnloadedScenes();
    return true;
}

Scene* SceneManager::GetActiveScene()
{
    return State().active;
}

bool SceneManager::SetActiveScene(Scene* scene)
{
    detail::CoreState& s = State();
    // The persistent scene is kept outside s.scenes, so it is refused here as well.
    const bool loaded =
        scene && std::any_of(s.scenes.begin(), s.scenes.end(), [scene](const auto& p) { return p.get() == scene; });
    if (!loaded) return false;
    CoreAccess::SetActive(scene);
    return true;
}

int SceneManager::SceneCount()
{
    return static_cast<int>(State().scenes.size());
}

Scene* SceneManager::GetSceneAt(int index)
{
    auto& scenes = State().scenes;
    if (index < 0 || index >= static_cast<int>(scenes.size())) return nullptr;
    return scenes[static_cast<std::size_t>(index)].get();
}

Scene* SceneManager::GetSceneByName(std::string_view name)
{
    // Loading a name additively twice gives two scenes of that name; the one earlier in the list
    // is returned.
    for (const auto& scene : State().scenes)
        if (scene->Name() == name) return scene.get();
    return nullptr;
}

Scene* SceneManager::PersistentScene()
{
    detail::CoreState& s = State();
    // Created on first use and held apart from s.scenes, so SceneCount does not include it and
    // Single loads leave it alone.
    if (!s.persistent) s.persistent.reset(CoreAccess::NewScene("DontDestroyOnLoad", true));
    return s.persistent.get();
}

Event<Scene*, Scene*>& SceneManager::ActiveSceneChanged()
{
    return State().activeSceneChanged;
}

Event<Scene*, LoadSceneMode>& SceneManager::SceneLoaded()
{
    return State().sceneLoaded;
}

Event<Scene*>& SceneManager::SceneUnloaded()
{
    return State().sceneUnloaded;
}

} // namespace engine
