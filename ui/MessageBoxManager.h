#pragma once
// The one persistent message-box service: five boxes above every scene (one and two buttons,
// reward, friend's gift, loading), one pending answer at a time, the reconnecting box while the
// game server is out of reach, an input blocker under an open box, and the scene's "MessageBox"
// layer for its boxes. Code without the manager asks for a box through a bus MessageEvent.

#include "engine/core/Fresh.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Task.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "frame/BusEvents.h"
#include "frame/MessageEvent.h"
#include "ui/MessageBoxEvents.h"
#include "services/ErrorCode.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Camera;
class GameObject;
class Scene;
} // namespace engine

namespace Lobby::Server {
class ServerDisabledReason;
}
namespace MinigameCommons {
class IGameFlow;
}

class MessageBoxPopup;
class RewardMessageBoxPopup;
class SocialGiftMessageBoxPopup;
class LoadingMessageBoxPopup;

class MessageBoxManager : public engine::Component {
public:
    using MessageBoxType = ::MessageBoxType;

    static constexpr std::string_view Tag = "MessageBoxManager";
    // The scene of the loader's passage between two scenes; boxes keep their layer there.
    static constexpr std::string_view EmptySceneName = "EmptyScene";
    static constexpr std::string_view MessageBoxLayerName = "MessageBox";
    // How often a box waiting for the pending answer looks again (real time).
    static constexpr double AnswerPollSeconds = 1.0;

    struct Data {
        engine::Ref<engine::GameObject> inputBlocker;
        engine::Ref<MessageBoxPopup> simplePopup;
        engine::Ref<MessageBoxPopup> twoButtonsPopup;
        engine::Ref<RewardMessageBoxPopup> rewardPopup;
        engine::Ref<SocialGiftMessageBoxPopup> socialGiftPopup;
        engine::Ref<LoadingMessageBoxPopup> loadingPopup;
        // The boxes' camera; without it the boxes keep their layers.
        engine::Ref<engine::Camera> _messageBoxCamera;
    };
    Data data;

    // A box built on MessageBoxPopup is open; the input blocker follows it. The boxes set it.
    rx::ReactiveProperty<bool>& PopupShowing() { return run_.popupShowing; }

    MessageBoxManager() = default;
    // Copies the editor data (the boxes, the blocker, the camera); answers and subscriptions
    // start afresh.
    MessageBoxManager(const MessageBoxManager& other) = default;

    static MessageBoxManager* GetMessageBoxManager() { return _instance; }

    void SetGameFlowController(MinigameCommons::IGameFlow* gameFlowController)
    {
        run_.gameFlowController = gameFlowController;
    }
    MinigameCommons::IGameFlow* GameFlowController() const { return run_.gameFlowController; }

    engine::Task<bool> ShowSimplePopupAsync(std::string text, std::string buttonText);
    void ShowSimplePopup(std::string text, std::string buttonText);
    engine::Task<bool> ShowTwoButtonsPopupAsync(std::string text, std::string okButtonText,
                                                std::string cancelButtonText, bool force);
    void ShowTwoButtonsPopup(std::string text, std::string okButtonText, std::string cancelButtonText);
    engine::Task<bool> ShowRateUsPopupAsync();
    // True for the old user's button (OK).
    engine::Task<bool> ShowRemoteUserConflict(bool isLocalConflict);
    engine::Task<bool> ShowServerDisabledPopup(const Lobby::Server::ServerDisabledReason& reason);
    engine::Task<bool> ShowQuitGamePopup(WNX::Errors::ErrorCode::ErrorCodes errorCode);
    engine::Task<bool> ShowPausePopup();
    void ShowRewardPopup(std::shared_ptr<RewardInboxMessageEvent> event);
    void ShowSocialGiftPopup(std::shared_ptr<SocialGiftMessageEvent> event);
    void ShowLoadingPopup(std::shared_ptr<LoadingMessageEvent> event);
    // Opens at once: it does not wait for a pending answer.
    void ShowReconnectingPopup();
    void CloseLoadingPopup();
    virtual engine::Task<bool> WaitForMessagesToBeComplete();

    void HandleNewMessageEvent(std::shared_ptr<MessageEvent> event);
    void HandleNetworkConnectionEvent(std::shared_ptr<NetworkConnectionEvent> event);

    // The pending answer and the box holding it ----------------------------------------------------
    bool HasPendingAnswer() const { return run_.currentTaskCompletionSource.has_value(); }
    MessageBoxPopup* PendingAnswerHolder() const;
    // Takes the pending answer out, whoever holds it.
    std::optional<engine::TaskCompletionSource<bool>> TakePendingAnswer();
    // Takes the pending answer out when `holder` holds it. Dropping it unanswered cancels it.
    std::optional<engine::TaskCompletionSource<bool>> ReleasePendingAnswer(const MessageBoxPopup* holder);
    // A new pending answer held by `holder`; the caller has taken the earlier one out.
    engine::Task<bool> CreatePendingAnswer(MessageBoxPopup* holder);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task<void> HandleNewMessageEventAsync(std::shared_ptr<MessageEvent> event);
    // Shows a box once no answer is pending (at once when `waitForAnswer` is false) and waits
    // for its answer; `show` picks the box from the manager still alive by then.
    using ShowBox = std::function<engine::Task<bool>(MessageBoxManager&)>;
    engine::Task<void> ShowWhenFreeAsync(bool waitForAnswer, ShowBox show);
    void OnSceneChanged(engine::Scene* previous, engine::Scene* next);
    void UpdateChildrenLayers(std::string_view sceneName);

    static inline MessageBoxManager* _instance = nullptr;

    struct Run {
        // The pending answer of the box on screen; none when no box waits for one.
        std::optional<engine::TaskCompletionSource<bool>> currentTaskCompletionSource;
        rx::ReactiveProperty<bool> popupShowing{false};
        MinigameCommons::IGameFlow* gameFlowController = nullptr;
        engine::Ref<MessageBoxPopup> pendingAnswerHolder;
        rx::CompositeDisposable lifetime;
        engine::Event<engine::Scene*, engine::Scene*>::Id sceneChangedListener{};
    };
    engine::Fresh<Run> run_;
};
