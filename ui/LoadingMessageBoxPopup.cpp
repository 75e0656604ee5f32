#include "ui/LoadingMessageBoxPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/rx/FrameScheduler.h"
#include "ui/MessageBoxManager.h"

#include <glm/glm.hpp>

void LoadingMessageBoxPopup::ShowPopup(MessageBoxManager* manager, std::shared_ptr<MessageEvent> message)
{
    if (!manager || !message) return;
    CustomText* label = data.text.Get();
    if (label && label->GetText() == message->text) return;
    run_.manager = manager;
    if (label) label->SetText(message->text);
    StopSpinner();
    if (data.spinnerImage) {
        engine::Ref<LoadingMessageBoxPopup> self(this);
        run_.spinnerStream = rx::EveryUpdate().Subscribe([self](std::int64_t) {
            LoadingMessageBoxPopup* popup = self.Get();
            engine::Image* spinner = popup ? popup->data.spinnerImage.Get() : nullptr;
            if (!spinner) return;
            const float degrees = -(engine::Time::DeltaTime() * popup->data.spinnerRotationSpeed);
            spinner->GetTransform()->Rotate(glm::vec3(0.f, 0.f, degrees));
        });
    }
    GUIPopup::ShowPopup();
}

void LoadingMessageBoxPopup::HidePopup()
{
    StopSpinner();
    if (CustomText* label = data.text.Get()) label->SetText(std::string());
    const PopupState current = CurrentState();
    if (current != PopupState::Hided && current != PopupState::Hiding) GUIPopup::HidePopup();
}

void LoadingMessageBoxPopup::OnOnDestroy()
{
    StopSpinner();
    GUIPopup::OnOnDestroy();
}

void LoadingMessageBoxPopup::StopSpinner()
{
    if (!run_.spinnerStream.IsEmpty()) run_.spinnerStream.Dispose();
}
