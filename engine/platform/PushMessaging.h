#pragma once
// Stand-in for the push-messaging service of the app-services platform: its token-received
// event. The platform hands a token to the game whenever it issues one; tests deliver one.

#include <functional>
#include <string>

namespace engine::platform {

class PushMessaging {
public:
    using TokenListener = std::function<void(const std::string& token)>;

    // Answers the listener's id for RemoveTokenReceived. Listeners are dropped at engine reset.
    static int AddTokenReceived(TokenListener listener);
    static void RemoveTokenReceived(int id);
    // A token the platform issued: every listener hears it on the main thread, in the order added.
    static void ReceiveToken(const std::string& token);
    static int ListenerCount();
};

} // namespace engine::platform
