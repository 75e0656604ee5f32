#include "ui/SocialGiftMessageBoxPopup.h"

#include "engine/core/GameObject.h"
#include "ui/MessageBoxManager.h"

engine::Task<bool> SocialGiftMessageBoxPopup::ShowPopup(MessageBoxManager* manager,
                                                        std::shared_ptr<SocialGiftMessageEvent> reward)
{
    if (!manager || !reward) return engine::FromResult(false);
    run_.reward = std::move(reward);
    Takeover takeover = TakeOverPendingAnswer(manager);
    ShowTextOrHide(MessageBoxPopup::data.text.Get(), run_.reward->text);
    ShowTextOrHide(data.bottom_text.Get(), run_.reward->bottom_text);
    // The gift is opened by pressing it, not by a button.
    if (engine::Button* ok = MessageBoxPopup::data.okButton.Get()) ok->GetGameObject()->SetActive(false);
    if (engine::Button* cancel = MessageBoxPopup::data.cancelButton.Get()) cancel->GetGameObject()->SetActive(false);
    if (engine::Button* gift = data.giftButton.Get()) {
        gift->OnClick().RemoveListener(this, &SocialGiftMessageBoxPopup::GiftBoxOpened);
        gift->OnClick().AddListener(this, &SocialGiftMessageBoxPopup::GiftBoxOpened);
    }
    MessageBoxPopup::ShowPopup();
    takeover.CancelEarlier();
    return AnswerOrFalse(std::move(takeover.answer));
}

void SocialGiftMessageBoxPopup::GiftBoxOpened()
{
    std::shared_ptr<SocialGiftMessageEvent> gift = run_.reward;
    // Answered and closed first: the action usually shows the reward box that follows.
    MessageBoxPopup::OnOkClick();
    if (gift && !gift->onComplete.empty() && gift->onComplete[0]) gift->onComplete[0]();
}

void SocialGiftMessageBoxPopup::HidePopup()
{
    if (engine::Button* gift = data.giftButton.Get())
        gift->OnClick().RemoveListener(this, &SocialGiftMessageBoxPopup::GiftBoxOpened);
    MessageBoxPopup::HidePopup();
}
