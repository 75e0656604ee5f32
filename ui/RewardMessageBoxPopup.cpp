#include "ui/RewardMessageBoxPopup.h"

#include "engine/core/GameObject.h"
#include "ui/MessageBoxManager.h"

engine::Task<bool> RewardMessageBoxPopup::ShowPopup(MessageBoxManager* manager,
                                                    std::shared_ptr<RewardInboxMessageEvent> reward)
{
    if (!manager || !reward) return engine::FromResult(false);
    _reward = std::move(reward);
    // The earlier answer is cancelled, not left pending: its caller would otherwise wait for good.
    Takeover takeover = TakeOverPendingAnswer(manager);
    ShowTextOrHide(text.Get(), _reward->text);
    ShowTextOrHide(bottom_text.Get(), _reward->bottom_text);
    const std::vector<std::string>& labels = _reward->buttonLabels;
    if (engine::Button* ok = okButton.Get()) {
        ok->GetGameObject()->SetActive(!labels.empty());
        if (!labels.empty()) SetButtonLabel(ok, labels[0]);
    }
    if (engine::Button* cancel = cancelButton.Get()) {
        cancel->GetGameObject()->SetActive(labels.size() >= 2);
        if (labels.size() >= 2) SetButtonLabel(cancel, labels[1]);
    }
    AddClickListeners();
    MessageBoxPopup::ShowPopup();
    takeover.CancelEarlier();
    return AnswerOrFalse(std::move(takeover.answer));
}

void RewardMessageBoxPopup::OnOkClick()
{
    // The event is kept: the action may show the next reward in this very box.
    std::shared_ptr<RewardInboxMessageEvent> reward = _reward;
    MessageBoxPopup::OnOkClick();
    if (reward && !reward->onComplete.empty() && reward->onComplete[0]) reward->onComplete[0]();
}

void RewardMessageBoxPopup::OnCancelClick()
{
    std::shared_ptr<RewardInboxMessageEvent> reward = _reward;
    MessageBoxPopup::OnCancelClick();
    if (reward && reward->onComplete.size() > 1 && reward->onComplete[1]) reward->onComplete[1]();
}
