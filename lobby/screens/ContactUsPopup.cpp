#include "lobby/screens/ContactUsPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "ui/DebugMenu.h"
#include "ui/UIManager.h"
#include "lobby/logic/NetworkConnectionFactory.h"
#include "lobby/logic/UserController.h"
#include "services/AnalyticsAggregator.h"
#include "services/LocalizationKeys.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

#include <memory>

namespace Lobby::Screens {
namespace {

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown)
{
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

std::string TextOf(const engine::Ref<engine::InputField>& field)
{
    const engine::InputField* f = field.Get();
    return f ? f->GetText() : std::string();
}

} // namespace

void ContactUsPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                          rx::CompositeDisposable* lifetime)
{
    GUIQueuePopup::DependencyInitialize(container, lifetime);
    if (!container) return;
    contactRun_.userController = container->GetService<Logic::UserController>();
    contactRun_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
}

std::int64_t ContactUsPopup::PlayerId() const
{
    return contactRun_.userController ? contactRun_.userController->User.Id().Value() : 0;
}
std::string ContactUsPopup::EmailText() const
{
    return TextOf(contactData.emailField);
}
std::string ContactUsPopup::MessageText() const
{
    return TextOf(contactData.messageField);
}

void ContactUsPopup::ShowPopup()
{
    GUIQueuePopup::ShowPopup();
    if (engine::Text* id = contactData.playerId.Get()) id->SetText(std::to_string(PlayerId()));
    if (contactRun_.analyticsAdapter) contactRun_.analyticsAdapter->GetEvent("contact_us_open").Send();
    if (engine::InputField* email = contactData.emailField.Get())
        email->SetTextWithoutNotify(engine::PlayerPrefs::GetString(PreferenceSaveKeyEmail));
    if (engine::InputField* message = contactData.messageField.Get())
        message->SetTextWithoutNotify(engine::PlayerPrefs::GetString(PreferenceSaveKeyMsg));

    Disconnect();
    const engine::Ref<ContactUsPopup> self(this);
    if (engine::InputField* email = contactData.emailField.Get()) {
        contactRun_.emailEndEdit = email->OnEndEdit().AddListener([self](const std::string& text) {
            if (ContactUsPopup* popup = self.Get()) {
                engine::PlayerPrefs::SetString(PreferenceSaveKeyEmail, text);
                popup->ValidateInput();
            }
        });
        contactRun_.emailChanged = email->OnValueChanged().AddListener([self](const std::string&) {
            if (ContactUsPopup* popup = self.Get()) popup->ValidateInput();
        });
    }
    if (engine::InputField* message = contactData.messageField.Get()) {
        contactRun_.messageEndEdit = message->OnEndEdit().AddListener([self](const std::string& text) {
            if (ContactUsPopup* popup = self.Get()) {
                engine::PlayerPrefs::SetString(PreferenceSaveKeyMsg, text);
                popup->ValidateInput();
            }
        });
    }
    if (engine::Button* send = contactData.sendActiveButton.Get()) {
        contactRun_.sendClick = send->OnClick().AddListener([self] {
            if (ContactUsPopup* popup = self.Get()) popup->OnSendButtonClick();
        });
    }
    if (engine::Button* close = contactData.closeButton.Get()) {
        contactRun_.closeClick = close->OnClick().AddListener([self] {
            if (ContactUsPopup* popup = self.Get()) popup->OnCloseButtonClick();
        });
    }
    ValidateInput();
}

void ContactUsPopup::Disconnect()
{
    if (engine::InputField* email = contactData.emailField.Get()) {
        email->OnEndEdit().RemoveListener(contactRun_.emailEndEdit);
        email->OnValueChanged().RemoveListener(contactRun_.emailChanged);
    }
    if (engine::InputField* message = contactData.messageField.Get())
        message->OnEndEdit().RemoveListener(contactRun_.messageEndEdit);
    if (engine::Button* send = contactData.sendActiveButton.Get())
        send->OnClick().RemoveListener(contactRun_.sendClick);
    if (engine::Button* close = contactData.closeButton.Get()) close->OnClick().RemoveListener(contactRun_.closeClick);
    contactRun_.emailEndEdit = contactRun_.emailChanged = contactRun_.messageEndEdit = 0;
    contactRun_.sendClick = contactRun_.closeClick = 0;
}

void ContactUsPopup::HidePopup()
{
    Disconnect();
    GUIQueuePopup::HidePopup();
}

void ContactUsPopup::ValidateInput()
{
    const std::string email = EmailText();
    const bool valid = StringHelper::IsValidEmail(email);
    SetShown(contactData.mailSuccessIndicator, valid);
    SetShown(contactData.mailFailIndicator, !valid && !email.empty());
    contactRun_.isEmailValid = (!email.empty() && valid) || IsChangeDebugMenuStateCredentials();
    if (engine::Button* send = contactData.sendActiveButton.Get())
        send->GetGameObject()->SetActive(contactRun_.isEmailValid);
    SetShown(contactData.sendInactiveButton, !contactRun_.isEmailValid);
}

bool ContactUsPopup::IsChangeDebugMenuStateCredentials() const
{
    return MinigameCommons::DebugMenu::MatchesAccessCodes(EmailText(), MessageText(), PlayerId());
}

void ContactUsPopup::ChangeDebugMenuState()
{
    const std::string email = EmailText();
    const std::string message = MessageText();
    if (engine::InputField* f = contactData.emailField.Get()) f->SetTextWithoutNotify({});
    if (engine::InputField* f = contactData.messageField.Get()) f->SetTextWithoutNotify({});
    DeleteSavedTexts();
    MinigameCommons::DebugMenu::instance()->ToggleByAccessCodes(email, message, PlayerId());
    ValidateInput();
}

void ContactUsPopup::DeleteSavedTexts()
{
    engine::PlayerPrefs::DeleteKey(PreferenceSaveKeyEmail);
    engine::PlayerPrefs::DeleteKey(PreferenceSaveKeyMsg);
}

void ContactUsPopup::SaveTexts()
{
    engine::PlayerPrefs::SetString(PreferenceSaveKeyEmail, EmailText());
    engine::PlayerPrefs::SetString(PreferenceSaveKeyMsg, MessageText());
}

void ContactUsPopup::Close()
{
    if (UIManager* manager = GetUIManager()) manager->Back({}, UIManager::ProceduralCloseSource);
}

void ContactUsPopup::OnSendButtonClick()
{
    if (contactRun_.isSendInProgress) return;
    if (IsChangeDebugMenuStateCredentials()) {
        ChangeDebugMenuState();
        return;
    }
    if (MessageText().empty() || !contactRun_.isEmailValid) return;
    engine::Task<> send = SendRequest();
    send.Forget();
}

engine::Task<> ContactUsPopup::SendRequest()
{
    const engine::Ref<ContactUsPopup> self(this);
    if (contactRun_.analyticsAdapter) contactRun_.analyticsAdapter->GetEvent("contact_us_send").Send();
    contactRun_.isSendInProgress = true;
    // What the player typed outlives a failed request and a closed game.
    SaveTexts();
    const std::int64_t id = PlayerId();
    const std::string nickname = contactRun_.userController
                                     ? contactRun_.userController->User.Nickname().Value().value_or(std::string())
                                     : std::string();
    const std::string name = TextProvider::GetNickname(nickname, static_cast<std::int32_t>(id));
    bool sent = false;
    try {
        engine::Task<bool> request = contactRun_.contactUsProcessor.StartContactRequestProcess(
            EmailText(), name, MessageText(), id, Logic::NetworkConnectionFactory::GetDeviceId());
        sent = co_await request;
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
    ContactUsPopup* popup = self.Get();
    if (!popup) co_return;
    popup->contactRun_.isSendInProgress = false;
    if (!sent) {
        auto failed = std::make_shared<MessageEvent>();
        failed->text = TextProvider::Translate(SendFailedTerm);
        failed->buttonLabels = {TextProvider::Translate(LocalizationKeys::Button_OK)};
        MainEventHandler::AddToEventStream(std::move(failed));
        co_return;
    }
    popup->DeleteSavedTexts();
    popup->Close();
}

void ContactUsPopup::OnCloseButtonClick()
{
    if (contactRun_.isSendInProgress) return;
    if (contactRun_.analyticsAdapter) contactRun_.analyticsAdapter->GetEvent("contact_us_closed").Send();
    Close();
}

} // namespace Lobby::Screens
