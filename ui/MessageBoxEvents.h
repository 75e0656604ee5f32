#pragma once
// The message-box requests of the lobby shell and the lobby screens: the loading box and a
// friend's gift. They travel on the event bus like every other MessageEvent.

#include "frame/MessageEvent.h"

// Shows the loading box with `text`; the box has no buttons and gives no answer, yet a request
// posted on the bus still needs a button label, like every other, or it is dropped.
class LoadingMessageEvent : public MessageEvent {
public:
    LoadingMessageEvent() : MessageEvent(MessageBoxType::Loading) {}
};

// A friend's gift, shown as the gift box once no other box waits for an answer.
class SocialGiftMessageEvent : public RewardInboxMessageEvent {
public:
    SocialGiftMessageEvent() : RewardInboxMessageEvent(MessageBoxType::SocialGift) {}
};
