#pragma once
// A message box with a text and up to two buttons. Showing it makes it the holder of the
// manager's one pending answer: OK answers true, Cancel false, and a box that takes the answer
// over leaves its caller with a cancelled task.

#include "engine/core/Fresh.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "ui/GUIPopup.h"
#include "services/CustomText.h"

#include <optional>
#include <string>

class MessageBoxManager;

class MessageBoxPopup : public GUIPopup {
public:
    struct Data {
        engine::Ref<CustomText> text;
        // Either may be absent (the one-button box has no Cancel).
        engine::Ref<engine::Button> okButton;
        engine::Ref<engine::Button> cancelButton;
    };
    Data data;

    MessageBoxPopup() = default;
    // Copies the editor data; the copy belongs to no manager until it is shown.
    MessageBoxPopup(const MessageBoxPopup& other) = default;

    // True once the manager has no pending answer, checked at once and then every second of
    // real time (a box must open while the game is paused too).
    virtual engine::Task<bool> WaitForMessagesToBeComplete();
    // With `force`, waits for the pending answer to clear first; otherwise opens at once.
    virtual engine::Task<bool> ShowPopup(MessageBoxManager* manager, std::string t, std::string okButtonText,
                                         std::string cancelButtonText, bool force);
    // Opens at once, cancelling the pending answer of the box before; the task ends with the
    // answer, or cancelled when a later box takes the answer over or the box is hidden unanswered.
    virtual engine::Task<bool> ShowPopup(MessageBoxManager* manager, std::string t, std::string okButtonText,
                                         std::string cancelButtonText);
    virtual void OnOkClick();
    virtual void OnCancelClick();

    void HidePopup() override;
    void ShowPopup() override;
    using GUIPopup::ShowPopup;

    MessageBoxManager* Manager() const;

    // Writes `label` into the button's rich-text label, else into its plain label (hidden
    // children included: a box fills its buttons before it is shown).
    static void SetButtonLabel(engine::Button* button, const std::string& label);

protected:
    // The pending answer a box takes over, and the earlier one it replaces.
    struct Takeover {
        engine::Task<bool> answer;
        std::optional<engine::TaskCompletionSource<bool>> earlier;
        // Cancels the earlier answer; called once the new box is set up, so that an earlier
        // caller that reacts at once finds the new box in place.
        void CancelEarlier();
    };
    // Steps shared by every box that answers: remembers the manager, marks a box as open,
    // installs this box's pending answer and hides the box that held the earlier one.
    Takeover TakeOverPendingAnswer(MessageBoxManager* manager);
    // The answer, with a cancelled one read as false (for boxes that report no cancellation).
    static engine::Task<bool> AnswerOrFalse(engine::Task<bool> answer);
    // Shows `value` in `label`, or hides the label when `value` is empty.
    static void ShowTextOrHide(CustomText* label, const std::string& value);
    void AddClickListeners();
    void RemoveClickListeners();
    bool IsHiddenOrHiding() const;

private:
    struct Run {
        engine::Ref<MessageBoxManager> manager;
    };
    engine::Fresh<Run> run_;

    engine::Task<bool> ShowWhenNoAnswerIsPending(MessageBoxManager* manager, std::string t, std::string okButtonText,
                                                 std::string cancelButtonText);
};
