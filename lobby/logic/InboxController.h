#pragma once
// The player's inbox on the client: the start-up messages and those of each inbox processing
// (whose rewards go to the reward controller), read by kind, and marked collected on the server
// once the player has seen them. A message leaves the client only when the server accepted its
// collect, and a message already held is not added again.

#include "lobby/logic/BaseController.h"

#include "engine/core/LifeToken.h"
#include "engine/core/Task.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "server/model/RecordsInbox.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Lobby::Logic {

class RewardController;

class InboxController : public BaseController {
public:
    using InboxMessage = Model::Generated::InboxMessage;

    // The collaborators belong to the server context and outlive the controller.
    InboxController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                    std::vector<InboxMessage> inboxMessages, RewardController& rewardController);
    ~InboxController() override;
    using BaseController::Dispose;

    // Fired after messages were added.
    rx::Observable<rx::Unit> OnInboxUpdated() const { return _onInboxUpdated.AsObservable(); }
    const std::vector<InboxMessage>& InboxMessages() const { return _inboxMessages; }

    // Asks the server to process the inbox; fire and forget.
    void ProcessInboxMessages();
    void RequestInbox() { ProcessInboxMessages(); }
    // A copy: the held messages whose data "type" is the text messageType, in order.
    std::vector<InboxMessage> GetMessages(std::string_view messageType) const;
    // Sends every given id (held or not); the messages leave the client once the server
    // accepted; fire and forget.
    void CollectInboxMessages(std::vector<InboxMessage> messages);
    void CollectInbox(std::vector<InboxMessage> messages) { CollectInboxMessages(std::move(messages)); }

    // The same, for callers that wait: true when the server call failed (nothing changed).
    engine::Task<> Process();
    engine::Task<bool> Collect(std::vector<InboxMessage> messages);

protected:
    void Dispose(bool disposing) override;

private:
    void ProcessReceivedMessages(const std::vector<InboxMessage>& messages);
    bool Holds(int id) const;

    RewardController* _rewardController;
    rx::Subject<rx::Unit> _onInboxUpdated;
    std::vector<InboxMessage> _inboxMessages;
    // The controller's coroutines watch it across each wait; it ends once the controller is disposed.
    engine::LifeToken _life;
};

} // namespace Lobby::Logic
