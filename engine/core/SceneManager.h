#pragma once
// Named scene builders and scene loading (at once, or spread over frames with progress), the
// active scene, and notifications when scenes load, unload or become active.

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
namespace detail {
struct CoreAccess;
}

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load. Progress rises over the frames of the load and reads 1
// once the scene is loaded (IsDone). A routine can `co_await *operation`.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // The loaded scene once done (null before, or when it has been unloaded again).
    Scene* GetScene() const;
    // Runs when the load completes; at once when it already has.
    void OnCompleted(std::function<void()> callback);

    struct Awaiter {
        const AsyncOperation* operation;
        bool await_ready() const noexcept { return operation->_done; }
        void await_suspend(Routine::Handle h) const noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {this}; }

private:
    friend struct detail::CoreAccess;
    friend class SceneManager;

    std::string _sceneName;
    LoadSceneMode _mode = LoadSceneMode::Single;
    int _frames = 1;
    int _framesDone = 0;
    int _sceneHandle = 0;
    float _progress = 0.f;
    bool _done = false;
    std::vector<std::function<void()>> _completed;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // The builder creates the scene's objects (GameObject::Create goes into the scene being built).
    // Registering a name again replaces its builder.
    static void RegisterScene(std::string name, Builder builder);
    static bool IsSceneRegistered(std::string_view name);

    // Loads at once. Single mode unloads every loaded scene (persistent objects stay) and makes the
    // new one active; additive keeps them and the active scene. Unregistered name: null, logged.
    // Called during a frame, the old scenes' objects are destroyed at the end of the frame.
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads over the next LoadFrames() frames (loads queued one after the other). Unregistered
    // name: null, logged.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Frames an asynchronous load takes (at least 1, default 3).
    static void SetLoadFrames(int frames);
    static int LoadFrames();

    static bool UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    // Only a loaded scene can become active.
    static bool SetActiveScene(Scene* scene);
    static int SceneCount();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);
    // Holds the objects kept across loads (Object::DontDestroyOnLoad).
    static Scene* PersistentScene();

    // (previous active scene or null, new active scene)
    static Event<Scene*, Scene*>& ActiveSceneChanged();
    static Event<Scene*, LoadSceneMode>& SceneLoaded();
    // Raised before the scene's objects are destroyed.
    static Event<Scene*>& SceneUnloaded();
};

} // namespace engine
