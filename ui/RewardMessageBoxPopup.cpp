#include "ui/RewardMessageBoxPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "server/model/RecordsBalance.h"
#include "server/model/RecordsInbox.h"
#include "services/SpritesProvider.h"
#include "services/TextProvider.h"
#include "ui/MessageBoxManager.h"

#include <strings.h>

void RewardImageBox::SetReward(Pair value)
{
    pair = std::move(value);
    if (CustomText* label = countText.Get()) {
        // A count below 2 shows the icon alone; 2 or more shows the number as well.
        label->GetGameObject()->SetActive(pair.second >= 2);
        if (pair.second >= 2) label->SetText(std::to_string(pair.second));
    }
    if (engine::Image* image = rewardImage.Get()) {
        engine::Sprite* sprite = SpritesProvider::GetUIIcon(IconName(pair.first));
        image->SetSprite(sprite);
        // A name without a sprite hides the image object instead of leaving an empty graphic.
        image->GetGameObject()->SetActive(sprite != nullptr);
    }
}

std::string RewardImageBox::IconName(std::string_view key)
{
    const auto equalsIgnoringCase = [](std::string_view a, std::string_view b) {
        // The lengths are compared first, since strncasecmp over `a.size()` characters alone would
        // also accept a longer `b` with the same beginning. Names that match neither special case
        // pass through with their own casing.
        return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
    };
    std::string name(key);
    if (equalsIgnoringCase(name, "friendGift")) name = "icon_gift";
    if (equalsIgnoringCase(name, "trainingTicket")) name = "Training_Ticket_2";
    return name;
}

void RewardImageBox::Clear()
{
    if (CustomText* label = countText.Get()) label->SetText("");
    if (engine::Image* image = rewardImage.Get()) {
        image->SetSprite(nullptr);
        image->GetGameObject()->SetActive(false);
    }
    // Destroys this component only; HidePopup destroys the object that carries it.
    engine::Object::Destroy(this);
}

engine::Task<bool> RewardMessageBoxPopup::ShowPopup(MessageBoxManager* manager,
                                                    std::shared_ptr<RewardInboxMessageEvent> reward)
{
    if (!manager || !reward) return engine::FromResult(false);
    run_.reward = std::move(reward);
    // The earlier answer is cancelled, not left pending: its caller would otherwise wait for good.
    Takeover takeover = TakeOverPendingAnswer(manager);
    ShowTextOrHide(MessageBoxPopup::data.text.Get(), run_.reward->text);
    ShowTextOrHide(data.bottom_text.Get(), run_.reward->bottom_text);
    const std::vector<std::string>& labels = run_.reward->buttonLabels;
    if (engine::Button* ok = MessageBoxPopup::data.okButton.Get()) {
        // A box without labels would have no way to close; it gets the plain OK.
        ok->GetGameObject()->SetActive(true);
        SetButtonLabel(ok, labels.empty() ? TextProvider::Translate(FallbackButtonLabel) : labels[0]);
    }
    engine::Button* cancel = MessageBoxPopup::data.cancelButton.Get();
    if (cancel) {
        cancel->GetGameObject()->SetActive(labels.size() >= 2);
        if (labels.size() >= 2) SetButtonLabel(cancel, labels[1]);
    }
    if (engine::Button* ok = MessageBoxPopup::data.okButton.Get())
        if (auto* rect = dynamic_cast<engine::RectTransform*>(ok->GetTransform())) {
            glm::vec2 at = rect->AnchoredPosition();
            if (!run_.okBesideCancelX) run_.okBesideCancelX = at.x;
            at.x = cancel && cancel->GetGameObject()->ActiveSelf() ? *run_.okBesideCancelX : 0.f;
            rect->SetAnchoredPosition(at);
        }
    AddClickListeners();
    ShowRewardImages();
    MessageBoxPopup::ShowPopup();
    takeover.CancelEarlier();
    return AnswerOrFalse(std::move(takeover.answer));
}

void RewardMessageBoxPopup::OnOkClick()
{
    // The event is kept: the action may show the next reward in this very box.
    std::shared_ptr<RewardInboxMessageEvent> reward = run_.reward;
    MessageBoxPopup::OnOkClick();
    if (reward && !reward->onComplete.empty() && reward->onComplete[0]) reward->onComplete[0]();
}

void RewardMessageBoxPopup::OnCancelClick()
{
    std::shared_ptr<RewardInboxMessageEvent> reward = run_.reward;
    MessageBoxPopup::OnCancelClick();
    if (reward && reward->onComplete.size() > 1 && reward->onComplete[1]) reward->onComplete[1]();
}

void RewardMessageBoxPopup::HidePopup()
{
    if (engine::Transform* lines = data.layoutGroup.Get()) {
        // Emptied lines are removed with their objects, so showings do not pile them up.
        for (RewardImageBox* line : lines->GetGameObject()->GetComponentsInChildren<RewardImageBox>(true)) {
            engine::GameObject* go = line->GetGameObject();
            // The template may be kept among the lines, switched off.
            if (go == data.rewardImageTemplate.Get()) continue;
            line->Clear();
            engine::Object::Destroy(go);
        }
    }
    MessageBoxPopup::HidePopup();
}

void RewardMessageBoxPopup::ShowRewardImages()
{
    if (!data.layoutGroup || !data.rewardImageTemplate || !run_.reward) return;
    const Lobby::Model::Generated::AggregateBalance* aggregate =
        run_.reward->aggregateReward.has_value() && AggregateBalanceOf
            ? AggregateBalanceOf(run_.reward->aggregateReward)
            : nullptr;
    if (aggregate) {
        for (const auto& [name, count] : aggregate->dictionaryBalance) CreateRewardImage({name, count});
        return;
    }
    if (run_.reward->reward && run_.reward->reward->Balance) ShowRewardImages(*run_.reward->reward->Balance);
}

void RewardMessageBoxPopup::ShowRewardImages(const Lobby::Model::Generated::Balance& balance)
{
    for (const auto& [name, count] : balance.GetNotEmptyPairs()) CreateRewardImage({std::string(name), count});
}

void RewardMessageBoxPopup::CreateRewardImage(RewardImageBox::Pair pair)
{
    engine::GameObject* original = data.rewardImageTemplate.Get();
    engine::Transform* parent = data.layoutGroup.Get();
    if (!original || !parent) return;
    engine::GameObject* copy = engine::Object::Instantiate(original, parent, false);
    copy->SetActive(true);
    if (auto* line = copy->GetComponent<RewardImageBox>()) line->SetReward(std::move(pair));
}
