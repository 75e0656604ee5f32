#pragma once
// The message-box requests of the lobby shell and the lobby screens: the loading box and a
// friend's gift. They travel on the event bus like every other MessageEvent.

#include "frame/MessageEvent.h"

// Shows the loading box with `text`; it carries no answer and no buttons of its own, but like
// every bus request it needs a text and a button label to be shown at all.
class LoadingMessageEvent : public MessageEvent {
public:
    LoadingMessageEvent() : MessageEvent(MessageBoxType::Loading) {}
};

// A friend's gift, shown as the gift box once no other box waits for an answer.
class SocialGiftMessageEvent : public RewardInboxMessageEvent {
public:
    SocialGiftMessageEvent() : RewardInboxMessageEvent(MessageBoxType::SocialGift) {}
};
