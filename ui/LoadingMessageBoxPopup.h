#pragma once
// The loading box: a message with a turning spinner. It gives no answer and never touches the
// message-box manager's pending answer or its input blocker.

#include "engine/core/Fresh.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "frame/MessageEvent.h"
#include "ui/GUIPopup.h"
#include "services/CustomText.h"

#include <memory>

class MessageBoxManager;

class LoadingMessageBoxPopup : public GUIPopup {
public:
    engine::Ref<CustomText> text;
    // Optional.
    engine::Ref<engine::Image> spinnerImage;
    // Degrees per second.
    float spinnerRotationSpeed = 25.f;

    LoadingMessageBoxPopup() = default;
    LoadingMessageBoxPopup(const LoadingMessageBoxPopup& other) = default;

    // Nothing without a manager, or when the message's text is the one already shown (so
    // repeated requests keep one box); otherwise shows the text and starts the spinner.
    virtual void ShowPopup(MessageBoxManager* manager, std::shared_ptr<MessageEvent> message);
    using GUIPopup::ShowPopup;
    // Stops the spinner, clears the text and hides.
    void HidePopup() override;

    bool IsSpinning() const { return !_spinnerStream.IsEmpty(); }

protected:
    void OnOnDestroy() override;

    engine::Fresh<engine::Ref<MessageBoxManager>> _manager;

private:
    void StopSpinner();

    engine::Fresh<rx::Disposable> _spinnerStream;
};
