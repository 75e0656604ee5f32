/*
 * Shows a text with a spinner that a per-frame stream turns. The stream runs from ShowPopup until
 * the box is hidden, destroyed or given another text.
 */
#include "ui/LoadingMessageBoxPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"
#include "ui/MessageBoxManager.h"

#include <glm/glm.hpp>

void LoadingMessageBoxPopup::ShowPopup(MessageBoxManager* manager, std::shared_ptr<MessageEvent> message)
{
    if (!manager || !message) return;
    CustomText* label = text.Get();
    if (label && label->GetText() == message->text) return;
    _manager = manager;
    if (label) label->SetText(message->text);
    // A second stream beside the old one would turn the spinner at double speed.
    StopSpinner();
    if (spinnerImage) {
        engine::Ref<LoadingMessageBoxPopup> self(this);
        _spinnerStream = rx::EveryUpdate().Subscribe([self](std::int64_t) {
            LoadingMessageBoxPopup* popup = self.Get();
            engine::Image* spinner = popup ? popup->spinnerImage.Get() : nullptr;
            if (!spinner) return;
            // Scaled by the frame time: at 25 degrees per second a frame of 0.02 s turns it by
            // -0.5 degrees.
            const float degrees = -(engine::Time::DeltaTime() * popup->spinnerRotationSpeed);
            spinner->GetTransform()->Rotate(glm::vec3(0.f, 0.f, degrees));
        });
    }
    GUIPopup::ShowPopup();
}

void LoadingMessageBoxPopup::HidePopup()
{
    StopSpinner();
    // The empty label lets the same message open the box again, as ShowPopup returns early on
    // equal text.
    if (CustomText* label = text.Get()) label->SetText(std::string());
    const PopupState current = state.Value();
    if (current != PopupState::Hided && current != PopupState::Hiding) GUIPopup::HidePopup();
}

void LoadingMessageBoxPopup::OnOnDestroy()
{
    StopSpinner();
    GUIPopup::OnOnDestroy();
}

void LoadingMessageBoxPopup::StopSpinner()
{
    if (!_spinnerStream.IsEmpty()) _spinnerStream.Dispose();
}
