#pragma once
// What the connection uses of the application frame: the pause flag, the event bus and the
// message boxes. Handed in as plain callbacks, so the connection can run (and be tested) with
// or without those services; empty callbacks mean "not paused" and "nobody to tell".

#include "frame/BusEvents.h"

#include <functional>

namespace Lobby::Server {

// The bus event of the connection's state: false whenever a reconnect is requested, true when
// the subscription socket opens, or when a reconnect was requested while it stayed open and the
// connection can serve requests again.
using ::NetworkConnectionEvent;

struct ConnectionServices {
    // PauseManager.IsPaused: true while the application has lost focus.
    std::function<bool()> IsPaused;
    // MainEventHandler.AddToEventStream of a NetworkConnectionEvent.
    std::function<void(const NetworkConnectionEvent& event)> AddToEventStream;
    // MessageBoxManager.CloseLoadingPopup.
    std::function<void()> CloseLoadingPopup;

    // The application's own services: the pause manager and the global event bus. The message
    // boxes join when they exist.
    static ConnectionServices FromFrame();

    bool Paused() const { return IsPaused && IsPaused(); }
    void Post(bool connected) const
    {
        if (AddToEventStream)
            AddToEventStream(NetworkConnectionEvent{connected});
    }
    void CloseLoading() const
    {
        if (CloseLoadingPopup)
            CloseLoadingPopup();
    }
};

} // namespace Lobby::Server
