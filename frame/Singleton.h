#pragma once
// Lazily created persistent component singletons, and the cached look-up of a settings asset.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "frame/TypeName.h"

#include <mutex>
#include <string>

namespace MinigameCommons {

// T derives from Singleton<T>. An override of OnDestroy in T must call Singleton<T>::OnDestroy.
template <class T>
class Singleton : public engine::Component {
public:
    // The instance, created on first use: an existing T of the loaded scenes, or else a new object
    // named "(singleton) " + T's full name carrying a T. It survives scene changes.
    static T* instance()
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_instance) {
            T* found = engine::Object::FindObjectOfType<T>();
            if (!found) {
                auto* go = engine::GameObject::Create("(singleton) " + TypeFullName<T>());
                found = go->template AddComponent<T>();
            }
            _instance = found;
            static_cast<Singleton*>(found)->Init();
            engine::Object::DontDestroyOnLoad(found->GetGameObject());
        }
        return _instance;
    }
    static bool IsInstanceExist() { return _instance != nullptr; }

    void OnDestroy() override
    {
        if (_instance != static_cast<T*>(this)) return;
        DeInit();
        _instance = nullptr;
    }

protected:
    virtual void Init() {}
    virtual void DeInit() {}

private:
    static inline T* _instance = nullptr;
    static inline std::mutex _lock;
};

// T derives from engine::Object and is registered as a resource asset.
template <class T>
class SingletonSettingsAsset {
public:
    // The first loaded asset of class T among the loaded resources, or null; cached while it lives.
    static T* Instance()
    {
        if (!_instance) _instance = engine::Resources::FindFirstLoaded<T>();
        return _instance.Get();
    }

private:
    static inline engine::Ref<T> _instance;
};

} // namespace MinigameCommons
