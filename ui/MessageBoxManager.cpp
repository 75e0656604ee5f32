#include "ui/MessageBoxManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "frame/MainEventHandler.h"
#include "frame/ScenePhysicsSettings.h"
#include "ui/GUIPopup.h"
#include "ui/LoadingMessageBoxPopup.h"
#include "ui/MessageBoxPopup.h"
#include "ui/RewardMessageBoxPopup.h"
#include "ui/SocialGiftMessageBoxPopup.h"
#include "server/connection/ServerInfo.h"
#include "services/LocalizationKeys.h"
#include "services/LocalizationManager.h"
#include "services/StringHelper.h"
#include "services/TextProvider.h"

namespace {

// The term store's look-up as the endpoint file's records take it: none for a term without text.
std::optional<std::string> LookUpTerm(std::string_view key)
{
    std::string translation;
    if (!Localization::LocalizationManager::TryGetTranslation(key, translation) || translation.empty())
        return std::nullopt;
    return translation;
}

} // namespace

// Creation ---------------------------------------------------------------------------------------

void MessageBoxManager::Awake()
{
    if (engine::GameObject* blocker = data.inputBlocker.Get()) blocker->SetActive(false);
    run_.popupShowing
        .Subscribe([this](bool showing) {
            if (engine::GameObject* blocker = data.inputBlocker.Get()) blocker->SetActive(showing);
        })
        .AddTo(run_.lifetime);

    if (data._messageBoxCamera) {
        auto& changed = engine::SceneManager::ActiveSceneChanged();
        if (run_.sceneChangedListener) changed.Remove(run_.sceneChangedListener);
        run_.sceneChangedListener =
            changed.Add([this](engine::Scene* previous, engine::Scene* next) { OnSceneChanged(previous, next); });
    }

    if (MainEventHandler::Initialize() && MainEventHandler::Instance()) {
        MainEventHandler::EventStream<MessageEvent>()
            .Subscribe([this](const std::shared_ptr<MessageEvent>& event) { HandleNewMessageEvent(event); })
            .AddTo(run_.lifetime);
        MainEventHandler::EventStream<NetworkConnectionEvent>()
            .Subscribe(
                [this](const std::shared_ptr<NetworkConnectionEvent>& event) { HandleNetworkConnectionEvent(event); })
            .AddTo(run_.lifetime);
    }

    _instance = this;
    run_.currentTaskCompletionSource.reset();
    run_.pendingAnswerHolder = nullptr;
    engine::Object::DontDestroyOnLoad(GetGameObject());
}

void MessageBoxManager::OnDestroy()
{
    run_.lifetime.Dispose();
    if (run_.sceneChangedListener) {
        engine::SceneManager::ActiveSceneChanged().Remove(run_.sceneChangedListener);
        run_.sceneChangedListener = 0;
    }
    // Whoever still waits for an answer learns now, while this object is still whole.
    if (auto earlier = TakePendingAnswer()) earlier->TrySetCanceled();
    if (_instance == this) _instance = nullptr;
}

// The pending answer -----------------------------------------------------------------------------

MessageBoxPopup* MessageBoxManager::PendingAnswerHolder() const
{
    return run_.currentTaskCompletionSource ? run_.pendingAnswerHolder.Get() : nullptr;
}

std::optional<engine::TaskCompletionSource<bool>> MessageBoxManager::TakePendingAnswer()
{
    std::optional<engine::TaskCompletionSource<bool>> taken = std::move(run_.currentTaskCompletionSource);
    run_.currentTaskCompletionSource.reset();
    run_.pendingAnswerHolder = nullptr;
    return taken;
}

std::optional<engine::TaskCompletionSource<bool>> MessageBoxManager::ReleasePendingAnswer(const MessageBoxPopup* holder)
{
    if (!run_.currentTaskCompletionSource || !holder || run_.pendingAnswerHolder.Get() != holder) return std::nullopt;
    return TakePendingAnswer();
}

engine::Task<bool> MessageBoxManager::CreatePendingAnswer(MessageBoxPopup* holder)
{
    run_.currentTaskCompletionSource.emplace();
    run_.pendingAnswerHolder = holder;
    return run_.currentTaskCompletionSource->Task();
}

engine::Task<bool> MessageBoxManager::WaitForMessagesToBeComplete()
{
    // The manager can be destroyed during a delay, so it is looked up again on each round through
    // the Ref; once it is gone the wait ends with true as well.
    engine::Ref<MessageBoxManager> self(this);
    for (;;) {
        MessageBoxManager* manager = self.Get();
        if (!manager || !manager->HasPendingAnswer()) co_return true;
        // Real time keeps the polling alive while the game's time scale is 0. There is no queue:
        // each waiter polls for itself, and the one whose delay ends first after the answer goes
        // ahead.
        engine::Task<void> second = engine::Delay(AnswerPollSeconds, engine::DelayClock::Realtime);
        co_await second;
    }
}

// Boxes ------------------------------------------------------------------------------------------

engine::Task<bool> MessageBoxManager::ShowSimplePopupAsync(std::string text, std::string buttonText)
{
    MessageBoxPopup* popup = data.simplePopup.Get();
    if (!popup) return engine::FromCanceled<bool>();
    return popup->ShowPopup(this, std::move(text), std::move(buttonText), std::string());
}

void MessageBoxManager::ShowSimplePopup(std::string text, std::string buttonText)
{
    ShowSimplePopupAsync(std::move(text), std::move(buttonText)).Forget();
}

engine::Task<bool> MessageBoxManager::ShowTwoButtonsPopupAsync(std::string text, std::string okButtonText,
                                                               std::string cancelButtonText, bool force)
{
    MessageBoxPopup* popup = data.twoButtonsPopup.Get();
    if (!popup) return engine::FromCanceled<bool>();
    return popup->ShowPopup(this, std::move(text), std::move(okButtonText), std::move(cancelButtonText), force);
}

void MessageBoxManager::ShowTwoButtonsPopup(std::string text, std::string okButtonText, std::string cancelButtonText)
{
    ShowTwoButtonsPopupAsync(std::move(text), std::move(okButtonText), std::move(cancelButtonText), false).Forget();
}

engine::Task<bool> MessageBoxManager::ShowRateUsPopupAsync()
{
    return ShowTwoButtonsPopupAsync(TextProvider::Translate(LocalizationKeys::Android_RateUsText),
                                    TextProvider::Translate(LocalizationKeys::Android_RateUsButton),
                                    TextProvider::Translate(LocalizationKeys::Android_LaterButton), false);
}

engine::Task<bool> MessageBoxManager::ShowRemoteUserConflict(bool isLocalConflict)
{
    using Keys = LocalizationKeys;
    // The old user is on the OK button and the new user on the cancel button in both variants, so
    // the answer reads the same way for a local and a remote conflict.
    return ShowTwoButtonsPopupAsync(
        TextProvider::Translate(isLocalConflict ? Keys::Local_User_Profile_Conflict_Message
                                                : Keys::Remote_User_Profile_Conflict_Message),
        TextProvider::Translate(isLocalConflict ? Keys::Local_User_Profile_Conflict_Old_User
                                                : Keys::Remote_User_Profile_Conflict_Old_User),
        TextProvider::Translate(isLocalConflict ? Keys::Local_User_Profile_Conflict_New_User
                                                : Keys::Remote_User_Profile_Conflict_New_User),
        false);
}

engine::Task<bool> MessageBoxManager::ShowServerDisabledPopup(const Lobby::Server::ServerDisabledReason& reason)
{
    // The reason brings its message already translated; only the button text is still looked up,
    // through LookUpTerm.
    return ShowSimplePopupAsync(reason.translatedMessage, reason.GetButtonText(&LookUpTerm));
}

engine::Task<bool> MessageBoxManager::ShowQuitGamePopup(WNX::Errors::ErrorCode::ErrorCodes errorCode)
{
    using WNX::Errors::ErrorCode;
    std::string text;
    // NoError and ErrorHandled get the plain quit text. Any other code is turned into its
    // localized text and put into the error message.
    if (errorCode != ErrorCode::ErrorCodes::NoError && errorCode != ErrorCode::ErrorCodes::ErrorHandled)
        text = StringHelper::Format(TextProvider::Translate(LocalizationKeys::Error_QuitGame),
                                    {ErrorCode::ToLocalizedString(errorCode)});
    else
        text = TextProvider::Translate(LocalizationKeys::QuitGame);
    return ShowSimplePopupAsync(std::move(text), TextProvider::Translate(LocalizationKeys::Button_OK));
}

engine::Task<bool> MessageBoxManager::ShowPausePopup()
{
    return ShowSimplePopupAsync(TextProvider::Translate(LocalizationKeys::PauseDialog_Message), std::string());
}

void MessageBoxManager::ShowRewardPopup(std::shared_ptr<RewardInboxMessageEvent> event)
{
    if (!event) return;
    const bool waitForAnswer = !event->forceShow;
    ShowWhenFreeAsync(waitForAnswer, [event = std::move(event)](MessageBoxManager& manager) {
        RewardMessageBoxPopup* popup = manager.data.rewardPopup.Get();
        return popup ? popup->ShowPopup(&manager, event) : engine::FromResult(false);
    }).Forget();
}

void MessageBoxManager::ShowSocialGiftPopup(std::shared_ptr<SocialGiftMessageEvent> event)
{
    if (!event) return;
    ShowWhenFreeAsync(true, [event = std::move(event)](MessageBoxManager& manager) {
        SocialGiftMessageBoxPopup* popup = manager.data.socialGiftPopup.Get();
        return popup ? popup->ShowPopup(&manager, event) : engine::FromResult(false);
    }).Forget();
}

void MessageBoxManager::ShowLoadingPopup(std::shared_ptr<LoadingMessageEvent> event)
{
    if (!event) return;
    ShowWhenFreeAsync(true, [event = std::move(event)](MessageBoxManager& manager) {
        // The loading box gives no answer: it stays until closed.
        if (LoadingMessageBoxPopup* popup = manager.data.loadingPopup.Get()) popup->ShowPopup(&manager, event);
        return engine::FromResult(true);
    }).Forget();
}

engine::Task<void> MessageBoxManager::ShowWhenFreeAsync(bool waitForAnswer, ShowBox show)
{
    // The wait can outlast the manager, so only the Ref is used after it. The show function is a
    // by-value parameter and therefore lives in the coroutine for the whole wait.
    engine::Ref<MessageBoxManager> self(this);
    try {
        if (waitForAnswer) {
            engine::Task<bool> waited = WaitForMessagesToBeComplete();
            co_await waited;
        }
        MessageBoxManager* manager = self.Get();
        if (!manager) co_return;
        // Awaited tasks are named: g++ 12 gets the lifetime of co_await temporaries wrong.
        engine::Task<bool> answer = show(*manager);
        // The answer's value is not used. It is awaited so that a cancelled or failed box ends in
        // the catch below.
        co_await answer;
    } catch (...) {
        // Runs on its own: nobody is there to hear of a failure but the log.
        WNX_LOG_SWALLOWED();
    }
}

void MessageBoxManager::ShowReconnectingPopup()
{
    LoadingMessageBoxPopup* popup = data.loadingPopup.Get();
    if (!popup) return;
    auto event = std::make_shared<LoadingMessageEvent>();
    event->text = TextProvider::Translate(LocalizationKeys::Error_Reconnecting);
    popup->ShowPopup(this, std::move(event));
}

void MessageBoxManager::CloseLoadingPopup()
{
    if (LoadingMessageBoxPopup* popup = data.loadingPopup.Get()) popup->HidePopup();
}

// Bus handlers -----------------------------------------------------------------------------------

void MessageBoxManager::HandleNewMessageEvent(std::shared_ptr<MessageEvent> event)
{
    HandleNewMessageEventAsync(std::move(event)).Forget();
}

engine::Task<void> MessageBoxManager::HandleNewMessageEventAsync(std::shared_ptr<MessageEvent> event)
{
    try {
        // Incomplete requests are dropped without a box and without onComplete. After this check
        // the first label is known to exist.
        if (!event || event->text.empty() || event->buttonLabels.empty()) co_return;
        switch (event->MessageType()) {
        case MessageBoxType::Simple: {
            engine::Task<bool> answered = ShowSimplePopupAsync(event->text, event->buttonLabels[0]);
            co_await answered;
            // Either button counts as an answer; a cancelled answer has left by the catch.
            if (event->onComplete) event->onComplete();
            break;
        }
        case MessageBoxType::TwoButton: {
            // With a single label there is nothing to put on the second button, so no box opens.
            if (event->buttonLabels.size() < 2) break;
            engine::Task<bool> answered =
                ShowTwoButtonsPopupAsync(event->text, event->buttonLabels[0], event->buttonLabels[1], false);
            const bool answer = co_await answered;
            // Only a true answer runs onComplete here, while the simple box runs it for either
            // answer.
            if (answer && event->onComplete) event->onComplete();
            break;
        }
        case MessageBoxType::Reward:
            // The cast confirms that the object really is of the class its type value promises;
            // otherwise the request is dropped. Reward, gift and loading boxes are started and
            // left to run on their own, and this handler does not call onComplete for them.
            if (auto reward = std::dynamic_pointer_cast<RewardInboxMessageEvent>(event)) ShowRewardPopup(reward);
            break;
        case MessageBoxType::SocialGift:
            if (auto gift = std::dynamic_pointer_cast<SocialGiftMessageEvent>(event)) ShowSocialGiftPopup(gift);
            break;
        case MessageBoxType::Loading:
            if (auto loading = std::dynamic_pointer_cast<LoadingMessageEvent>(event)) ShowLoadingPopup(loading);
            break;
        // These types open no box from the bus.
        case MessageBoxType::Inbox:
        case MessageBoxType::Reconnecting:
        case MessageBoxType::FinishGame:
        default:
            break;
        }
    } catch (...) {
        // A box replaced by a newer one ends its caller's wait here: no answer, no onComplete.
        WNX_LOG_SWALLOWED();
    }
}

void MessageBoxManager::HandleNetworkConnectionEvent(std::shared_ptr<NetworkConnectionEvent> event)
{
    try {
        if (!event) return;
        if (event->connected)
            CloseLoadingPopup();
        else
            ShowReconnectingPopup();
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
}

// Layers -----------------------------------------------------------------------------------------

void MessageBoxManager::OnSceneChanged(engine::Scene* previous, engine::Scene* next)
{
    if (!data._messageBoxCamera || !next) return;
    if (next->Name() == EmptySceneName) return;
    if (previous && previous->Name() == next->Name()) return;
    UpdateChildrenLayers(next->Name());
}

void MessageBoxManager::UpdateChildrenLayers(std::string_view sceneName)
{
    // The number behind the layer name is looked up for the given scene, so it has to be asked for
    // again after each change.
    const int layer = ScenePhysicsSettings::NameToLayer(sceneName, MessageBoxLayerName);
    // A scene that names no such layer, with no global one either: the boxes keep theirs.
    if (layer < 0) return;
    for (GUIPopup* popup : GetComponentsInChildren<GUIPopup>()) popup->GetGameObject()->SetLayer(layer);
}
