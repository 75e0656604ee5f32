#include "ui/MessageBoxPopup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "ui/MessageBoxManager.h"

MessageBoxManager* MessageBoxPopup::Manager() const
{
    return run_.manager.Get();
}

engine::Task<bool> MessageBoxPopup::WaitForMessagesToBeComplete()
{
    // Only the local handle is read after a wait: the box may be gone by then.
    engine::Ref<MessageBoxManager> manager = run_.manager;
    for (;;) {
        MessageBoxManager* current = manager.Get();
        if (!current || !current->HasPendingAnswer()) co_return true;
        engine::Task<void> second = engine::Delay(MessageBoxManager::AnswerPollSeconds, engine::DelayClock::Realtime);
        co_await second;
    }
}

engine::Task<bool> MessageBoxPopup::ShowPopup(MessageBoxManager* manager, std::string t, std::string okButtonText,
                                              std::string cancelButtonText, bool force)
{
    if (!force) return ShowPopup(manager, std::move(t), std::move(okButtonText), std::move(cancelButtonText));
    return ShowWhenNoAnswerIsPending(manager, std::move(t), std::move(okButtonText), std::move(cancelButtonText));
}

engine::Task<bool> MessageBoxPopup::ShowWhenNoAnswerIsPending(MessageBoxManager* manager, std::string t,
                                                              std::string okButtonText, std::string cancelButtonText)
{
    engine::Ref<MessageBoxPopup> self(this);
    engine::Ref<MessageBoxManager> owner(manager);
    // The box's own wait looks at the manager it is about to be shown for.
    if (manager) run_.manager = manager;
    engine::Task<bool> waited = WaitForMessagesToBeComplete();
    co_await waited;
    MessageBoxPopup* box = self.Get();
    if (!box) throw engine::OperationCanceledException();
    // Named, not a temporary of the co_await: g++ 12 gets those lifetimes wrong.
    engine::Task<bool> answer = box->ShowPopup(owner.Get(), std::move(t), std::move(okButtonText), std::move(cancelButtonText));
    co_return co_await answer;
}

engine::Task<bool> MessageBoxPopup::ShowPopup(MessageBoxManager* manager, std::string t, std::string okButtonText,
                                              std::string cancelButtonText)
{
    if (!manager) return engine::FromCanceled<bool>();
    Takeover takeover = TakeOverPendingAnswer(manager);
    if (CustomText* label = data.text.Get()) label->SetText(std::move(t));
    AddClickListeners();
    SetButtonLabel(data.okButton.Get(), okButtonText);
    SetButtonLabel(data.cancelButton.Get(), cancelButtonText);
    ShowPopup();
    takeover.CancelEarlier();
    return std::move(takeover.answer);
}

MessageBoxPopup::Takeover MessageBoxPopup::TakeOverPendingAnswer(MessageBoxManager* manager)
{
    run_.manager = manager;
    manager->PopupShowing().SetValue(true);
    MessageBoxPopup* previous = manager->PendingAnswerHolder();
    Takeover takeover;
    takeover.earlier = manager->TakePendingAnswer();
    takeover.answer = manager->CreatePendingAnswer(this);
    // The box whose question was withdrawn leaves the screen: pressing it could only answer
    // this box's question.
    if (previous && previous != this) previous->HidePopup();
    return takeover;
}

void MessageBoxPopup::Takeover::CancelEarlier()
{
    if (earlier) earlier->TrySetCanceled();
    earlier.reset();
}

void MessageBoxPopup::OnOkClick()
{
    MessageBoxManager* manager = run_.manager.Get();
    std::optional<engine::TaskCompletionSource<bool>> answer =
        manager ? manager->ReleasePendingAnswer(this) : std::nullopt;
    HidePopup();
    // The caller resumes once the box is on its way out, so a box it opens next stays open.
    if (answer) answer->TrySetResult(true);
}

void MessageBoxPopup::OnCancelClick()
{
    MessageBoxManager* manager = run_.manager.Get();
    std::optional<engine::TaskCompletionSource<bool>> answer =
        manager ? manager->ReleasePendingAnswer(this) : std::nullopt;
    HidePopup();
    if (answer) answer->TrySetResult(false);
}

void MessageBoxPopup::HidePopup()
{
    RemoveClickListeners();
    MessageBoxManager* manager = run_.manager.Get();
    // Held until the end: an unanswered caller sees its cancelled task after the box has gone.
    std::optional<engine::TaskCompletionSource<bool>> own =
        manager ? manager->ReleasePendingAnswer(this) : std::nullopt;
    if (!IsHiddenOrHiding()) GUIPopup::HidePopup();
    // Another box may hold the answer now (it took this one's over); it is still open.
    if (manager) manager->PopupShowing().SetValue(manager->HasPendingAnswer());
    if (own) own->TrySetCanceled();
}

void MessageBoxPopup::ShowPopup()
{
    if (MessageBoxManager* manager = run_.manager.Get()) manager->PopupShowing().SetValue(true);
    GUIPopup::ShowPopup();
}

bool MessageBoxPopup::IsHiddenOrHiding() const
{
    const PopupState current = CurrentState();
    return current == PopupState::Hided || current == PopupState::Hiding;
}

void MessageBoxPopup::AddClickListeners()
{
    // One listener each, however often the box is shown without being hidden in between.
    RemoveClickListeners();
    if (engine::Button* ok = data.okButton.Get()) ok->OnClick().AddListener(this, &MessageBoxPopup::OnOkClick);
    if (engine::Button* cancel = data.cancelButton.Get())
        cancel->OnClick().AddListener(this, &MessageBoxPopup::OnCancelClick);
}

void MessageBoxPopup::RemoveClickListeners()
{
    if (engine::Button* ok = data.okButton.Get()) ok->OnClick().RemoveListener(this, &MessageBoxPopup::OnOkClick);
    if (engine::Button* cancel = data.cancelButton.Get())
        cancel->OnClick().RemoveListener(this, &MessageBoxPopup::OnCancelClick);
}

void MessageBoxPopup::SetButtonLabel(engine::Button* button, const std::string& label)
{
    if (!button) return;
    if (CustomText* rich = button->GetComponentInChildren<CustomText>(true)) {
        rich->SetText(label);
        return;
    }
    if (engine::Text* plain = button->GetComponentInChildren<engine::Text>(true)) plain->SetText(label);
}

void MessageBoxPopup::ShowTextOrHide(CustomText* label, const std::string& value)
{
    if (!label) return;
    label->SetText(value);
    label->GetGameObject()->SetActive(!value.empty());
}

engine::Task<bool> MessageBoxPopup::AnswerOrFalse(engine::Task<bool> answer)
{
    bool result = false;
    try {
        result = co_await std::move(answer);
    } catch (const engine::OperationCanceledException&) {
        result = false;
    }
    co_return result;
}
