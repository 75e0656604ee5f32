#pragma once
// The reward box of the lobby screens: the event's text and bottom text, one or two buttons
// labelled by the event, and the pending answer like every message box. OK runs the event's
// first completion action, Cancel its second.

#include "frame/MessageEvent.h"
#include "ui/MessageBoxPopup.h"

#include <memory>

class RewardMessageBoxPopup : public MessageBoxPopup {
public:
    engine::Ref<CustomText> bottom_text;

    RewardMessageBoxPopup() = default;
    RewardMessageBoxPopup(const RewardMessageBoxPopup& other) : MessageBoxPopup(other), bottom_text(other.bottom_text) {}

    // Opens at once, taking the pending answer over (the earlier caller sees a cancelled task).
    // Ends with the answer: true for OK, false for Cancel or when the answer is cancelled.
    virtual engine::Task<bool> ShowPopup(MessageBoxManager* manager, std::shared_ptr<RewardInboxMessageEvent> reward);
    using MessageBoxPopup::ShowPopup;

    void OnOkClick() override;
    void OnCancelClick() override;

    const std::shared_ptr<RewardInboxMessageEvent>& Reward() const { return _reward; }

protected:
    std::shared_ptr<RewardInboxMessageEvent> _reward;
};
