/*
 * Binds the pause query and the event stream to the frame's global services, posting each event as
 * a shared copy; CloseLoadingPopup stays empty, so CloseLoading does nothing.
 */
#include "server/connection/ConnectionServices.h"

#include "frame/MainEventHandler.h"
#include "frame/PauseManager.h"

#include <memory>

namespace Lobby::Server {

ConnectionServices ConnectionServices::FromFrame()
{
    ConnectionServices services;
    services.IsPaused = [] { return PauseManager::IsPaused(); };
    services.AddToEventStream = [](const NetworkConnectionEvent& event) {
        MainEventHandler::AddToEventStream(std::make_shared<NetworkConnectionEvent>(event));
    };
    return services;
}

} // namespace Lobby::Server
