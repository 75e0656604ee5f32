#pragma once
// The gift box of a friend's gift: the event's text and bottom text with no buttons; opening
// the gift answers true, runs the event's first completion action and closes the box.

#include "engine/core/Fresh.h"
#include "ui/MessageBoxEvents.h"
#include "ui/MessageBoxPopup.h"

#include <memory>

class SocialGiftMessageBoxPopup : public MessageBoxPopup {
public:
    struct Data {
        engine::Ref<CustomText> bottom_text;
        // The gift itself; pressing it opens the gift.
        engine::Ref<engine::Button> giftButton;
    };
    Data data;

    SocialGiftMessageBoxPopup() = default;
    SocialGiftMessageBoxPopup(const SocialGiftMessageBoxPopup& other) = default;

    // Opens at once, taking the pending answer over; ends with the answer, false when it is
    // cancelled.
    virtual engine::Task<bool> ShowPopup(MessageBoxManager* manager, std::shared_ptr<SocialGiftMessageEvent> reward);
    using MessageBoxPopup::ShowPopup;
    virtual void GiftBoxOpened();

    // Removes its click listeners, lets go of its pending answer and hides as a message box.
    void HidePopup() override;

    const std::shared_ptr<SocialGiftMessageEvent>& Reward() const { return run_.reward; }

private:
    struct Run {
        std::shared_ptr<SocialGiftMessageEvent> reward;
    };
    engine::Fresh<Run> run_;
};
