#pragma once

// The common base of the lobby's server-backed controllers: the typed server API and the game
// configuration shared with the server context, plus a cancellation source and a subscription
// container of the controller's own, both released by one disposal path.

#include "engine/core/Cancellation.h"
#include "engine/rx/Disposable.h"

namespace Lobby::Model::Generated {
class Configuration;
}
namespace Lobby::Server {
class ServerProtocol;
}

namespace Lobby::Logic {

class BaseController : public rx::IDisposable {
public:
    // Both are owned by the server context, which outlives every controller it builds.
    BaseController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration);
    ~BaseController() override;
    BaseController(const BaseController&) = delete;
    BaseController& operator=(const BaseController&) = delete;

    void Dispose() final { Dispose(true); }

    Server::ServerProtocol& Protocol() const noexcept { return *_protocol; }
    const Model::Generated::Configuration& Configuration() const noexcept { return *_configuration; }
    const engine::CancellationTokenSource& CancellationTokenSource() const noexcept { return _cancellationTokenSource; }
    engine::CancellationToken Token() const { return _cancellationTokenSource.Token(); }

protected:
    // An override releases its own state first and calls this last, so the subscriptions in
    // the lifetime end after the state they feed is gone.
    virtual void Dispose(bool disposing);

    rx::CompositeDisposable& Lifetime() noexcept { return _lifetime; }

private:
    Server::ServerProtocol* _protocol;
    engine::CancellationTokenSource _cancellationTokenSource;
    rx::CompositeDisposable _lifetime;
    const Model::Generated::Configuration* _configuration;
};

} // namespace Lobby::Logic
