/*
 * Keeps a single pause manager alive across scenes and turns focus changes into a pause flag.
 * Awake claims the shared instance and subscribes SetTimeScale to the flag, so whoever changes the
 * flag also drives the time scale. OnDestroy drops the subscription and gives the instance up.
 */
#include "frame/PauseManager.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

bool PauseManager::Initialize(std::string_view prefabPath)
{
    if (_instance) return true;
    engine::GameObject* prefab = engine::Resources::Load<engine::GameObject>(prefabPath);
    if (!prefab) {
        engine::Log::Error(std::string(prefabPath) + " is missing");
        return false;
    }
    engine::GameObject* copy = engine::Object::Instantiate(prefab);
    return copy && copy->GetComponent<PauseManager>() != nullptr;
}

void PauseManager::RegisterDefaultPrefab()
{
    if (engine::Resources::IsRegistered(PrefabPath)) return;
    engine::Resources::RegisterPrefab(std::string(PrefabPath),
                                      [](engine::GameObject& root) { root.AddComponent<PauseManager>(); });
}

void PauseManager::Awake()
{
    // A second manager destroys itself before subscribing, so just one drives the time scale.
    if (_instance && _instance != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _controlTime = true;
    _instance = this;
    engine::Object::DontDestroyOnLoad(GetGameObject());
    engine::Application::SetRunInBackground(false);
    // The current value arrives at once, so the time scale starts at 1.
    _isPaused.Subscribe([this](bool paused) { SetTimeScale(paused); }).AddTo(_lifetime);
}

void PauseManager::OnApplicationFocus(bool hasFocus)
{
    if (_instance != this) return;
    _isPaused.SetValue(!hasFocus);
}

void PauseManager::SetTimeScale(bool paused)
{
    // With time control off the flag still changes and its observers still hear of it.
    if (!_controlTime) return;
    engine::Time::SetTimeScale(paused ? 0.f : 1.f);
}

void PauseManager::OnDestroy()
{
    _lifetime.Dispose();
    // A destroyed duplicate must not clear the pointer to the manager in charge.
    if (_instance == this) _instance = nullptr;
}
