#pragma once
// Bus events that travel between subsystems which cannot see each other's headers: the
// connection posts them, the message boxes, the minigame run and the gifting list listen. They
// live here, below all of them.

#include "frame/MessageEvent.h"

// Posted with false while the subscription socket is closed (possibly every frame while it stays
// closed) and with true when it opens.
class NetworkConnectionEvent : public IMainEvent {
public:
    NetworkConnectionEvent() = default;
    explicit NetworkConnectionEvent(bool isConnected) : connected(isConnected) {}
    bool connected = false;
};

// The friend list may have changed.
class GetFriendEvent : public IMainEvent {};
