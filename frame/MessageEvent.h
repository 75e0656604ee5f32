#pragma once
// The bus's event marker and the message-box requests that code without a message box posts.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Model::Generated {
struct Reward;
class User;
} // namespace Lobby::Model::Generated

// Every event of the bus implements it.
class IMainEvent {
public:
    virtual ~IMainEvent() = default;
};

// The message-box kinds (no kind has the value 1). The message-box manager re-exports it as
// MessageBoxManager::MessageBoxType; it lives here because the events carry it.
enum class MessageBoxType : std::int32_t {
    Simple = 0,
    TwoButton = 2,
    Inbox = 3,
    Reward = 4,
    SocialGift = 5,
    Loading = 6,
    Reconnecting = 7,
    FinishGame = 8,
};

// A request for a message box; `text` is already translated, `buttonLabels` holds the OK label
// and then the Cancel label.
class MessageEvent : public IMainEvent {
public:
    MessageEvent() : MessageEvent(MessageBoxType::Simple) {}

    MessageBoxType MessageType() const { return _messageType; }

    std::string text;
    std::vector<std::string> buttonLabels;
    std::function<void()> onComplete;

protected:
    explicit MessageEvent(MessageBoxType type) : _messageType(type) {}

private:
    MessageBoxType _messageType;
};

class TwoButtonMessageEvent : public MessageEvent {
public:
    TwoButtonMessageEvent() : MessageEvent(MessageBoxType::TwoButton) {}
};

class InboxMessageEvent : public MessageEvent {
public:
    InboxMessageEvent() : MessageEvent(MessageBoxType::Inbox) {}

protected:
    explicit InboxMessageEvent(MessageBoxType type) : MessageEvent(type) {}
};

// A reward box request. Its own `onComplete` list stands beside the base class's single action
// (reach that one as MessageEvent::onComplete).
class RewardInboxMessageEvent : public InboxMessageEvent {
public:
    RewardInboxMessageEvent() : InboxMessageEvent(MessageBoxType::Reward) {}

    std::string bottom_text;
    std::shared_ptr<const Lobby::Model::Generated::Reward> reward;
    // The lobby's RewardController::AggregateReward; the bus only carries it to the box.
    std::any aggregateReward;
    std::vector<std::function<void()>> onComplete;
    // The friend who sent it ("friend" is taken by the language).
    std::shared_ptr<const Lobby::Model::Generated::User> friend_;
    // Show without waiting for the box on screen.
    bool forceShow = false;

protected:
    explicit RewardInboxMessageEvent(MessageBoxType type) : InboxMessageEvent(type) {}
};

// The end-of-run notice; shown by the simple box, so its kind is Simple, not FinishGame.
class FinishMessageEvent : public MessageEvent {
public:
    FinishMessageEvent() : MessageEvent(MessageBoxType::Simple) {}
};
