#pragma once
// Records of rewards, timers, the inbox, the schedule and subscription events.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "server/model/JsonValue.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsUser.h"
#include "server/model/Scalars.h"

namespace Lobby::Model::Generated {

// A pending server transaction of the start-up reply (a spend whose hash awaits use).
struct ActionTransaction {
    std::optional<JsonValue> Extra;
    std::optional<SharedText> Hash;
    std::optional<SharedText> Resource;
    std::optional<SharedText> Status;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("extra", &ActionTransaction::Extra),
            JsonMember("hash", &ActionTransaction::Hash),
            JsonMember("resource", &ActionTransaction::Resource),
            JsonMember("status", &ActionTransaction::Status),
        };
    }
};

// A server timer (the free ticket, friend gifts); "finishAt" is server time.
struct Timer {
    std::optional<DateTime> FinishAt;
    int Id = 0;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("finishAt", &Timer::FinishAt),
            JsonMember("id", &Timer::Id),
            JsonMember("type", &Timer::Type),
        };
    }
};

// A reward waiting for the player; "sourceData" names the prize or shop item under "id".
struct Reward {
    std::optional<Generated::Balance> Balance;
    int Id = 0;
    std::optional<SharedText> Source;
    std::optional<JsonValue> SourceData;
    std::optional<SharedText> Status;
    std::optional<SharedText> Type;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("balance", &Reward::Balance),
            JsonMember("id", &Reward::Id),
            JsonMember("source", &Reward::Source),
            JsonMember("sourceData", &Reward::SourceData),
            JsonMember("status", &Reward::Status),
            JsonMember("type", &Reward::Type),
        };
    }
};

// A message of the player's inbox; "data" carries its kind under "type".
struct InboxMessage {
    std::optional<JsonValue> Data;
    int Id = 0;
    std::optional<SharedText> Name;
    std::optional<SharedText> Status;
    std::optional<SharedText> UniqKey;
    int UserId = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("data", &InboxMessage::Data),
            JsonMember("id", &InboxMessage::Id),
            JsonMember("name", &InboxMessage::Name),
            JsonMember("status", &InboxMessage::Status),
            JsonMember("uniqKey", &InboxMessage::UniqKey),
            JsonMember("userId", &InboxMessage::UserId),
        };
    }
};

// A server rule that fills inboxes.
struct InboxRule {
    std::optional<JsonValue> Conditions;
    std::optional<JsonValue> Data;
    bool Enabled = false;
    int Id = 0;
    std::optional<SharedText> Name;
    std::optional<JsonValue> Rewards;
    std::optional<SharedText> Type;
    std::optional<JsonValue> UniqKey;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("conditions", &InboxRule::Conditions),
            JsonMember("data", &InboxRule::Data),
            JsonMember("enabled", &InboxRule::Enabled),
            JsonMember("id", &InboxRule::Id),
            JsonMember("name", &InboxRule::Name),
            JsonMember("rewards", &InboxRule::Rewards),
            JsonMember("type", &InboxRule::Type),
            JsonMember("uniqKey", &InboxRule::UniqKey),
        };
    }
};

// The outcome of processing the inbox: the messages left and the rewards made.
class ProcessInboxResponse {
public:

    // Absent, not empty, when the reply lacks the list.
    const std::optional<std::vector<Generated::InboxMessage>>& InboxMessages() const { return _inboxMessages; }
    const std::optional<std::vector<Generated::Reward>>& Rewards() const { return _rewards; }

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("inboxMessages", &ProcessInboxResponse::_inboxMessages),
            JsonMember("rewards", &ProcessInboxResponse::_rewards),
        };
    }

private:
    std::optional<std::vector<Generated::InboxMessage>> _inboxMessages;
    std::optional<std::vector<Generated::Reward>> _rewards;
};

// The minigame scheduled for one day.
struct ScheduledGame {
    int Id = 0;
    std::optional<Generated::Minigame> Minigame;
    std::optional<DateTime> ScheduledDate;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("id", &ScheduledGame::Id),
            JsonMember("minigame", &ScheduledGame::Minigame),
            JsonMember("scheduledDate", &ScheduledGame::ScheduledDate),
        };
    }
};

// The record of every subscription event; "eventUuid" is what the socket acknowledges.
struct SocketEvent {
    std::optional<JsonValue> Data;
    std::optional<SharedText> EventUuid;
    std::optional<Generated::Reward> Reward;
    std::optional<Generated::Timer> Timer;

    static constexpr auto JsonFields()
    {
        return std::tuple{
            JsonMember("data", &SocketEvent::Data),
            JsonMember("eventUuid", &SocketEvent::EventUuid),
            JsonMember("reward", &SocketEvent::Reward),
            JsonMember("timer", &SocketEvent::Timer),
        };
    }
};

} // namespace Lobby::Model::Generated
