#include "lobby/logic/InboxController.h"

#include "engine/core/Log.h"
#include "lobby/logic/RewardController.h"
#include "server/protocol/ServerProtocol.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace Lobby::Logic {

InboxController::InboxController(Server::ServerProtocol& protocol, const Model::Generated::Configuration& configuration,
                                 std::vector<InboxMessage> inboxMessages, RewardController& rewardController)
    : BaseController(protocol, configuration), _rewardController(&rewardController)
{
    ProcessReceivedMessages(inboxMessages);
}

InboxController::~InboxController() = default;

bool InboxController::Holds(int id) const
{
    return std::any_of(_inboxMessages.begin(), _inboxMessages.end(),
                       [id](const InboxMessage& held) { return held.Id == id; });
}

void InboxController::ProcessReceivedMessages(const std::vector<InboxMessage>& messages)
{
    // Holding ids 1 and 2 and receiving 2 and 3 leaves 1, 2, 3. A repeat within one batch is
    // skipped too, since Holds sees the messages just added.
    for (const InboxMessage& message : messages) {
        // A message whose collect failed comes back with the next processing.
        if (Holds(message.Id)) {
            engine::Log::Info("InboxController: inbox message " + std::to_string(message.Id)
                              + " is held already; not added again");
            continue;
        }
        _inboxMessages.push_back(message);
    }
    // Fires once per batch, even when the batch was empty or added nothing.
    _onInboxUpdated.OnNext(rx::Unit{});
}

void InboxController::ProcessInboxMessages() { Process().Forget(); }

engine::Task<> InboxController::Process()
{
    const engine::LifeToken::Watcher life = _life.Watch();
    engine::Task<std::optional<Model::Generated::ProcessInboxResponse>> request = Protocol().ProcessInboxMessages();
    const std::optional<Model::Generated::ProcessInboxResponse> reply = co_await request;
    if (!reply || life.Expired()) co_return;
    _rewardController->AddInboxRewards(*reply);
    ProcessReceivedMessages(reply->InboxMessages().value_or(std::vector<InboxMessage>{}));
}

std::vector<InboxController::InboxMessage> InboxController::GetMessages(std::string_view messageType) const
{
    std::vector<InboxMessage> found;
    for (const InboxMessage& message : _inboxMessages) {
        // Messages with no data, a non-object, or a missing or non-string type are skipped;
        // get_ref is reached only for a string.
        if (!message.Data)
            continue;
        const Model::Generated::JsonTree& data = message.Data->Tree();
        if (!data.is_object())
            continue;
        const auto type = data.find("type");
        if (type != data.end() && type->is_string() && type->get_ref<const std::string&>() == messageType)
            found.push_back(message);
    }
    return found;
}

void InboxController::CollectInboxMessages(std::vector<InboxMessage> messages) { Collect(std::move(messages)).Forget(); }

engine::Task<bool> InboxController::Collect(std::vector<InboxMessage> messages)
{
    const engine::LifeToken::Watcher life = _life.Watch();
    std::vector<std::optional<std::int32_t>> ids;
    ids.reserve(messages.size());
    for (const InboxMessage& message : messages)
        ids.emplace_back(message.Id);
    engine::Task<bool> request = Protocol().CollectInboxMessages(std::move(ids));
    const bool failed = co_await request;
    if (failed || life.Expired()) {
        if (failed)
            engine::Log::Warning("InboxController: collecting " + std::to_string(messages.size())
                                 + " inbox messages failed; they stay in the inbox");
        co_return failed;
    }
    for (const InboxMessage& message : messages) {
        const auto held = std::find_if(_inboxMessages.begin(), _inboxMessages.end(),
                                       [&](const InboxMessage& m) { return m.Id == message.Id; });
        if (held != _inboxMessages.end())
            _inboxMessages.erase(held);
    }
    co_return false;
}

void InboxController::Dispose(bool disposing)
{
    if (disposing && !_life.Ended()) {
        _life.End();
        _onInboxUpdated.Dispose();
    }
    BaseController::Dispose(disposing);
}

} // namespace Lobby::Logic
