/*
 * Keeps one event bus alive across scene loads: Awake claims the static pointer, OnDestroy gives
 * it up, and Initialize makes an object only while the pointer is null.
 */
#include "frame/MainEventHandler.h"

#include "engine/core/GameObject.h"

bool MainEventHandler::Initialize()
{
    if (_instance) return true;
    auto* go = engine::GameObject::Create("MainEventHandler");
    go->AddComponent<MainEventHandler>();
    // Relies on Awake having run inside AddComponent.
    return _instance != nullptr;
}

bool MainEventHandler::AddToEventStream(std::shared_ptr<IMainEvent> event)
{
    if (!_instance) return false;
    _instance->_EventStream.OnNext(event);
    return true;
}

void MainEventHandler::Awake()
{
    if (_instance && _instance != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    engine::Object::DontDestroyOnLoad(GetGameObject());
}

void MainEventHandler::OnDestroy()
{
    // A duplicate destroyed by Awake must not close the live bus.
    if (_instance != this) return;
    // Subscribers are let go of; later posts find no bus.
    _EventStream.Dispose();
    _instance = nullptr;
}
