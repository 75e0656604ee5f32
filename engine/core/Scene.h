#pragma once
// A loaded scene: a name and its root objects in order. Scenes are made and owned by SceneManager.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
namespace detail {
struct CoreAccess;
}

class Scene {
public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    // Unique for the run; a scene loaded twice under one name has two handles.
    int Handle() const { return _handle; }
    bool IsLoaded() const { return _loaded; }
    // False for the holder of prefab templates, whose objects get no lifecycle calls.
    bool IsLive() const { return _live; }

    int RootCount() const { return static_cast<int>(_roots.size()); }
    // Null when out of range.
    GameObject* GetRoot(int index) const
    {
        return index >= 0 && index < RootCount() ? _roots[static_cast<std::size_t>(index)].get() : nullptr;
    }
    std::vector<GameObject*> GetRootGameObjects() const;
    void GetRootGameObjects(std::vector<GameObject*>& out) const;

private:
    friend struct detail::CoreAccess;

    Scene(std::string name, int handle, bool live);

    std::string _name;
    int _handle;
    // Objects of a live scene get lifecycle calls; prefab templates sit in one that is not.
    bool _live;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

} // namespace engine
