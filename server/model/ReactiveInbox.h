/*
 * Gives client code observable views of server records, each with a table of keys and members that
 * lets ReactiveMirror treat them alike. Single values and collections are private and read through
 * accessors, while nested mirrors are public members listed in the same table. SocketEventReactive
 * embeds a whole reward and a whole timer beside its loose JSON, so both classes must be defined
 * before it. TimerReactive alone declares methods that write: one replaces the finish time, the
 * other shifts it.
 */
#pragma once
// Mirrors of rewards, timers, the inbox, the schedule and subscription events.

#include "server/model/ReactiveBalance.h"
#include "server/model/ReactiveMirror.h"
#include "server/model/ReactiveUser.h"
#include "server/model/RecordsInbox.h"
#include "server/model/Scalars.h"

#include <optional>
#include <string>
#include <tuple>

namespace Lobby::Model::Generated {

// A pending server transaction of the start-up reply (a spend whose hash awaits use).
class ActionTransactionReactive final
    : public ReactiveMirror<ActionTransactionReactive, Generated::ActionTransaction> {
public:
    ActionTransactionReactive();
    ~ActionTransactionReactive() override;

    // Generic JSON with no fixed shape in the type, so a reader has to check what it holds before
    // taking a value out.
    rx::IReadOnlyReactiveProperty<JsonToken> Extra() const { return _extra; }
    // May be absent even when the transaction itself is present, so test it before passing it on.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Hash() const { return _hash; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Resource() const { return _resource; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Status() const { return _status; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("extra", &ActionTransactionReactive::_extra),
            MirrorMember("hash", &ActionTransactionReactive::_hash),
            MirrorMember("resource", &ActionTransactionReactive::_resource),
            MirrorMember("status", &ActionTransactionReactive::_status),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _extra;
    rx::ReactiveProperty<std::optional<std::string>> _hash;
    rx::ReactiveProperty<std::optional<std::string>> _resource;
    rx::ReactiveProperty<std::optional<std::string>> _status;
};

// A server timer (the free ticket, friend gifts); "finishAt" is server time. The timers
// controller makes one per timer record it receives and ends it early with SetFinishAt.
class TimerReactive final : public ReactiveMirror<TimerReactive, Generated::Timer> {
public:
    TimerReactive();
    ~TimerReactive() override;

    // An instant, not a remaining span, and nothing in this class counts down. With a finish of
    // 12:05:00 and a server time of 12:03:30, the caller works out 90 seconds left. No value means
    // that no finish is known, which differs from one already past.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> FinishAt() const { return _finishAt; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    // Overwrites whatever was there, including an absent value, and accepts a time in the past. It
    // takes a plain DateTime, so it cannot clear the finish time. After this call AddTime has a
    // value to shift.
    void SetFinishAt(DateTime time) { _finishAt.SetValue(time); }
    // Moves the finish time by a signed number of seconds. Nothing changes without a finish
    // time, or when the result would leave the representable dates (before the year 1 or
    // after the year 9999).
    void AddTime(int seconds);

    static constexpr auto MirrorFields()
    {
        // The "finishAt" entry points to the same property that SetFinishAt and AddTime write, so
        // a value stored through the table replaces theirs and the reverse; the last write wins.
        return std::tuple{
            MirrorMember("finishAt", &TimerReactive::_finishAt),
            MirrorMember("id", &TimerReactive::_id),
            MirrorMember("type", &TimerReactive::_type),
        };
    }

private:
    rx::ReactiveProperty<std::optional<DateTime>> _finishAt;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// A reward waiting for the player; "sourceData" names the prize or shop item under "id".
class RewardReactive final : public ReactiveMirror<RewardReactive, Generated::Reward> {
public:
    RewardReactive();
    ~RewardReactive() override;

    // The reward's own id, stored apart from the "id" inside SourceData, which belongs to the
    // prize or shop item. Do not use one to look up the other.
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Source() const { return _source; }
    rx::IReadOnlyReactiveProperty<JsonToken> SourceData() const { return _sourceData; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Status() const { return _status; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }

    // Held by value, so it exists as long as the reward does and is never null. Its presence
    // therefore does not show that the server sent a balance. It is public so that callers can
    // reach the nested mirror's own accessors directly.
    BalanceReactive Balance;

    static constexpr auto MirrorFields()
    {
        // The "balance" entry points to a whole mirror, while the others point to single
        // properties, so code that walks the table needs a separate case for nested mirrors.
        return std::tuple{
            MirrorMember("balance", &RewardReactive::Balance),
            MirrorMember("id", &RewardReactive::_id),
            MirrorMember("source", &RewardReactive::_source),
            MirrorMember("sourceData", &RewardReactive::_sourceData),
            MirrorMember("status", &RewardReactive::_status),
            MirrorMember("type", &RewardReactive::_type),
        };
    }

private:
    // Balance is declared above these fields, so it is built before them and destroyed after them.
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _source;
    rx::ReactiveProperty<JsonToken> _sourceData;
    rx::ReactiveProperty<std::optional<std::string>> _status;
    rx::ReactiveProperty<std::optional<std::string>> _type;
};

// A message of the player's inbox; "data" carries its kind under "type".
class InboxMessageReactive final : public ReactiveMirror<InboxMessageReactive, Generated::InboxMessage> {
public:
    InboxMessageReactive();
    ~InboxMessageReactive() override;

    // The type does not guarantee an object or a "type" key, so check for both before choosing how
    // to handle the message.
    rx::IReadOnlyReactiveProperty<JsonToken> Data() const { return _data; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Status() const { return _status; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> UniqKey() const { return _uniqKey; }
    rx::IReadOnlyReactiveProperty<int> UserId() const { return _userId; }

    static constexpr auto MirrorFields()
    {
        // The keys run in alphabetical order, as in the other tables here, which makes a missing
        // entry easier to spot when comparing with the fields below.
        return std::tuple{
            MirrorMember("data", &InboxMessageReactive::_data),
            MirrorMember("id", &InboxMessageReactive::_id),
            MirrorMember("name", &InboxMessageReactive::_name),
            MirrorMember("status", &InboxMessageReactive::_status),
            MirrorMember("uniqKey", &InboxMessageReactive::_uniqKey),
            MirrorMember("userId", &InboxMessageReactive::_userId),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _data;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<std::optional<std::string>> _status;
    rx::ReactiveProperty<std::optional<std::string>> _uniqKey;
    rx::ReactiveProperty<int> _userId;
};

// A server rule that fills inboxes.
class InboxRuleReactive final : public ReactiveMirror<InboxRuleReactive, Generated::InboxRule> {
public:
    InboxRuleReactive();
    ~InboxRuleReactive() override;

    // Only stored: this class evaluates no conditions, and the JSON type leaves their structure
    // open.
    rx::IReadOnlyReactiveProperty<JsonToken> Conditions() const { return _conditions; }
    rx::IReadOnlyReactiveProperty<JsonToken> Data() const { return _data; }
    // Reports the flag and nothing more; the other accessors still return their values for a
    // disabled rule, so callers must test it themselves.
    rx::IReadOnlyReactiveProperty<bool> Enabled() const { return _enabled; }
    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Name() const { return _name; }
    // JSON here, unlike the Rewards of ProcessInboxResponseReactive, which is a collection of
    // Reward records; code written for one does not fit the other.
    rx::IReadOnlyReactiveProperty<JsonToken> Rewards() const { return _rewards; }
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> Type() const { return _type; }
    // Also JSON, although InboxMessageReactive keeps its UniqKey as an optional string, so
    // comparing the two needs a conversion first.
    rx::IReadOnlyReactiveProperty<JsonToken> UniqKey() const { return _uniqKey; }

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("conditions", &InboxRuleReactive::_conditions),
            MirrorMember("data", &InboxRuleReactive::_data),
            MirrorMember("enabled", &InboxRuleReactive::_enabled),
            MirrorMember("id", &InboxRuleReactive::_id),
            MirrorMember("name", &InboxRuleReactive::_name),
            MirrorMember("rewards", &InboxRuleReactive::_rewards),
            MirrorMember("type", &InboxRuleReactive::_type),
            MirrorMember("uniqKey", &InboxRuleReactive::_uniqKey),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _conditions;
    rx::ReactiveProperty<JsonToken> _data;
    rx::ReactiveProperty<bool> _enabled;
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<std::string>> _name;
    rx::ReactiveProperty<JsonToken> _rewards;
    rx::ReactiveProperty<std::optional<std::string>> _type;
    rx::ReactiveProperty<JsonToken> _uniqKey;
};

// The outcome of processing the inbox: the messages left and the rewards made.
class ProcessInboxResponseReactive final
    : public ReactiveMirror<ProcessInboxResponseReactive, Generated::ProcessInboxResponse> {
public:
    ProcessInboxResponseReactive();
    ~ProcessInboxResponseReactive() override;

    // Holds message records rather than InboxMessageReactive objects; use that mirror where one
    // message has to be observed by itself.
    rx::IReadOnlyReactiveCollection<Generated::InboxMessage>& InboxMessages() const { return _inboxMessages; }
    rx::IReadOnlyReactiveCollection<Generated::Reward>& Rewards() const { return _rewards; }

    static constexpr auto MirrorFields()
    {
        // Both entries are collections, so this mirror has no single value, such as an id or a
        // status, to tell one response from another.
        return std::tuple{
            MirrorMember("inboxMessages", &ProcessInboxResponseReactive::_inboxMessages),
            MirrorMember("rewards", &ProcessInboxResponseReactive::_rewards),
        };
    }

private:
    rx::ReactiveCollection<Generated::InboxMessage> _inboxMessages;
    rx::ReactiveCollection<Generated::Reward> _rewards;
};

// The minigame scheduled for one day.
class ScheduledGameReactive final : public ReactiveMirror<ScheduledGameReactive, Generated::ScheduledGame> {
public:
    ScheduledGameReactive();
    ~ScheduledGameReactive() override;

    rx::IReadOnlyReactiveProperty<int> Id() const { return _id; }
    // The type carries a time of day as well, so matching a calendar day takes more than comparing
    // for equality. The date may also be absent.
    rx::IReadOnlyReactiveProperty<std::optional<DateTime>> ScheduledDate() const { return _scheduledDate; }

    // Part of the object, not a pointer, so it is there even before any game data has been stored
    // in it.
    MinigameReactive Minigame;

    static constexpr auto MirrorFields()
    {
        return std::tuple{
            MirrorMember("id", &ScheduledGameReactive::_id),
            MirrorMember("minigame", &ScheduledGameReactive::Minigame),
            MirrorMember("scheduledDate", &ScheduledGameReactive::_scheduledDate),
        };
    }

private:
    rx::ReactiveProperty<int> _id;
    rx::ReactiveProperty<std::optional<DateTime>> _scheduledDate;
};

// The record of every subscription event; "eventUuid" is what the socket acknowledges.
class SocketEventReactive final : public ReactiveMirror<SocketEventReactive, Generated::SocketEvent> {
public:
    SocketEventReactive();
    ~SocketEventReactive() override;

    rx::IReadOnlyReactiveProperty<JsonToken> Data() const { return _data; }
    // Can be absent, so code that sends an acknowledgement has to check for a value first.
    rx::IReadOnlyReactiveProperty<std::optional<std::string>> EventUuid() const { return _eventUuid; }

    // This mirror and Timer exist in every event, whichever of them was filled. Test a value that
    // can be absent, such as Timer.FinishAt(), instead of looking for null. Both names hide the
    // record types inside this class, so those need the Generated:: prefix here.
    RewardReactive Reward;
    TimerReactive Timer;

    static constexpr auto MirrorFields()
    {
        // Nesting goes more than one level deep: the "reward" entry leads to a RewardReactive,
        // whose own table leads on to its Balance. Code that walks the tables has to recurse to
        // reach those values.
        return std::tuple{
            MirrorMember("data", &SocketEventReactive::_data),
            MirrorMember("eventUuid", &SocketEventReactive::_eventUuid),
            MirrorMember("reward", &SocketEventReactive::Reward),
            MirrorMember("timer", &SocketEventReactive::Timer),
        };
    }

private:
    rx::ReactiveProperty<JsonToken> _data;
    rx::ReactiveProperty<std::optional<std::string>> _eventUuid;
};

// Copying and releasing are compiled once, in the model library.
extern template class ReactiveMirror<ActionTransactionReactive, ActionTransaction>;
// These lines follow the class definitions because instantiating the base members may need the
// complete derived class and its table.
extern template class ReactiveMirror<TimerReactive, Timer>;
extern template class ReactiveMirror<RewardReactive, Reward>;
extern template class ReactiveMirror<InboxMessageReactive, InboxMessage>;
extern template class ReactiveMirror<InboxRuleReactive, InboxRule>;
extern template class ReactiveMirror<ProcessInboxResponseReactive, ProcessInboxResponse>;
extern template class ReactiveMirror<ScheduledGameReactive, ScheduledGame>;
extern template class ReactiveMirror<SocketEventReactive, SocketEvent>;

} // namespace Lobby::Model::Generated
