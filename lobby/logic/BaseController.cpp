#include "lobby/logic/BaseController.h"

namespace Lobby::Logic {

BaseController::BaseController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration)
    : _protocol(&protocol), _configuration(&configuration)
{
}

BaseController::~BaseController() = default;

void BaseController::Dispose(bool disposing)
{
    if (!disposing)
        return;
    _lifetime.Dispose();
    // Cancelled, not disposed: tasks still holding the token must see the cancellation.
    _cancellationTokenSource.Cancel();
}

} // namespace Lobby::Logic
