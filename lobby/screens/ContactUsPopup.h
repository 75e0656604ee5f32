#pragma once
// The lobby's support form: an e-mail address and a message sent as a support request, kept in
// the preference store while unsent (also when the request fails); the developer access codes
// typed into the two fields switch the developer menu on or off instead.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/screens/ContactUsProcessor.h"
#include "ui/GUIQueuePopup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

namespace Analytics {
class AnalyticsAggregator;
}
namespace Lobby::Logic {
class UserController;
}

namespace Lobby::Screens {

class ContactUsPopup : public GUIQueuePopup {
public:
    static constexpr std::string_view PreferenceSaveKeyEmail = "InTypingEmailFiledText";
    static constexpr std::string_view PreferenceSaveKeyMsg = "InTypingMsgFiledText";
    // The message box of a request the help desk did not take.
    static constexpr std::string_view SendFailedTerm = "ContactUs_SendFailed";

    struct Data {
        engine::Ref<engine::InputField> emailField;
        engine::Ref<engine::InputField> messageField;
        engine::Ref<engine::GameObject> mailSuccessIndicator;
        engine::Ref<engine::GameObject> mailFailIndicator;
        engine::Ref<engine::Button> sendActiveButton;
        engine::Ref<engine::GameObject> sendInactiveButton;
        engine::Ref<engine::Button> closeButton;
        engine::Ref<engine::Text> playerId;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data contactData;

    ContactUsPopup() = default;
    // Copies the controls; services, handlers and flags are the copy's own.
    ContactUsPopup(const ContactUsPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                              rx::CompositeDisposable* lifetime) override;
    using GUIQueuePopup::ShowPopup;
    void ShowPopup() override;
    void HidePopup() override;
    bool IsAllowBackgroundClickClose() override { return false; }
    // No close road (the back button either) takes the popup away while its request runs.
    void CalculateIsCanClose(std::string_view closeSource) override
    {
        GUIQueuePopup::CalculateIsCanClose(closeSource);
        if (contactRun_.isSendInProgress) RefuseClose();
    }

    void ValidateInput();
    void OnSendButtonClick();
    void OnCloseButtonClick();

    bool IsEmailValid() const { return contactRun_.isEmailValid; }
    bool IsSendInProgress() const { return contactRun_.isSendInProgress; }

private:
    bool IsChangeDebugMenuStateCredentials() const;
    void ChangeDebugMenuState();
    void DeleteSavedTexts();
    void SaveTexts();
    void Close();
    engine::Task<> SendRequest();
    std::int64_t PlayerId() const;
    std::string EmailText() const;
    std::string MessageText() const;
    void Disconnect();

    struct Run {
        ContactUsProcessor contactUsProcessor{};
        bool isEmailValid{};
        bool isSendInProgress{};
        Logic::UserController* userController{};
        Analytics::AnalyticsAggregator* analyticsAdapter{};
        engine::UIEvent<const std::string&>::Id emailEndEdit{};
        engine::UIEvent<const std::string&>::Id emailChanged{};
        engine::UIEvent<const std::string&>::Id messageEndEdit{};
        engine::UIEvent<>::Id sendClick{};
        engine::UIEvent<>::Id closeClick{};
    };
    engine::Fresh<Run> contactRun_;
};

} // namespace Lobby::Screens
