#pragma once
// The loading box: a message with a turning spinner. It gives no answer and never touches the
// message-box manager's pending answer or its input blocker.

#include "engine/core/Fresh.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Image.h"
#include "frame/MessageEvent.h"
#include "server/model/JsonValue.h"
#include "services/CustomText.h"
#include "ui/GUIPopup.h"

#include <memory>

class MessageBoxManager;

class LoadingMessageBoxPopup : public GUIPopup {
public:
    struct Data {
        engine::Ref<CustomText> text;
        // Optional.
        engine::Ref<engine::Image> spinnerImage;
        // Degrees per second.
        float spinnerRotationSpeed = 25.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("spinnerRotationSpeed", &Data::spinnerRotationSpeed));
        }
    };
    Data data;

    LoadingMessageBoxPopup() = default;
    LoadingMessageBoxPopup(const LoadingMessageBoxPopup& other) = default;

    // Nothing without a manager, or when the message's text is the one already shown (so
    // repeated requests keep one box); otherwise shows the text and starts the spinner.
    virtual void ShowPopup(MessageBoxManager* manager, std::shared_ptr<MessageEvent> message);
    using GUIPopup::ShowPopup;
    // Stops the spinner, clears the text and hides.
    void HidePopup() override;

    bool IsSpinning() const { return !run_.spinnerStream.IsEmpty(); }

protected:
    void OnOnDestroy() override;

private:
    void StopSpinner();

    struct Run {
        engine::Ref<MessageBoxManager> manager;
        rx::Disposable spinnerStream;
    };
    engine::Fresh<Run> run_;
};
