#pragma once
// The Social part's gifting: the friend list with one send button per friend, whose button walks
// send, sending (at least three seconds), sent, waiting and the countdown to the friend's next
// gift; and the counter of gifts the player may still send, with the countdown to its refill.

#include "engine/anim/Animator.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/ObjectPools.h"
#include "server/model/JsonValue.h"
#include "server/model/RecordsUser.h"
#include "server/protocol/ServerProtocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Lobby::Server {
class ServerTimeController;
}
namespace Lobby::Logic {
class RewardController;
class SocialSdkManager;
class TimersController;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class SocialGiftingScrollController;

class SocialGiftingScrollItem : public PoolableObject {
public:
    enum class ButtonState : std::int32_t { Send = 0, Sending = 1, Sent = 2, Waiting = 3, Timer = 4 };
    // The animator's trigger of each state is the state's name.
    static std::string_view Name(ButtonState state);

    static constexpr std::string_view Localization_Send_Button = "SocialTab_Social_Button_Send";
    static constexpr std::string_view Localization_Sent_Button = "SocialTab_Social_Button_Sent";
    static constexpr std::string_view Localization_Sending_Button = "SocialTab_Social_Button_Sending";
    static constexpr std::string_view Localization_Waiting_Button = "SocialTab_Social_Button_Waiting";
    static constexpr std::string_view Localization_Timer_Button = "SocialTab_Social_Button_Timer";
    // The minimum time the sending dots show.
    static constexpr double SendingMinimumSeconds = 3.0;

    struct Data {
        engine::Ref<engine::Text> playerName;
        engine::Ref<engine::Image> playerAvatar;
        engine::Ref<engine::Button> sendButton;
        engine::Ref<engine::Animator> sendButtonAnimator;
        engine::Ref<engine::Image> sendImage;
        engine::Ref<engine::Image> sendIcon;
        engine::Ref<engine::Text> sendText;
        engine::Ref<engine::Text> sentText;
        int sentStayTime = 10;
        float fadeDuration = 0.5f;
        float itemHeight = 100.f;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("sentStayTime", &Data::sentStayTime),
                                   JsonMember("fadeDuration", &Data::fadeDuration),
                                   JsonMember("data.itemHeight", &Data::itemHeight));
        }
    };
    Data data;

    SocialGiftingScrollItem() = default;
    // A copy starts as a fresh row: no friend, no timers, no pending change.
    SocialGiftingScrollItem(const SocialGiftingScrollItem& other) = default;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The row's height, or 0 (and the row hidden) without a friend.
    float SetFriend(SocialGiftingScrollController* controller, const Model::Generated::Friendship& friendship);
    void CheckState();
    void ChangeButtonMode(ButtonState state);
    void ForceChangeButtonMode(ButtonState state);
    void OnSendButtonClicked();
    void ProcessGift(const Server::ServerProtocol::SendFriendGiftResult& giftResult);
    std::string ProcessGiftMessage(const Server::ServerProtocol::SendFriendGiftResult& giftResult);
    void SetTimerText();
    void AnimateText(std::string_view baseStr);
    void SetAvatarFromUrl(const std::string& avatarUrl);
    // Shows the picture's (0, 0)-(100, 100) square; a smaller picture is scaled to fill it.
    void SetAvatar(const engine::Texture2D& texture);
    static constexpr int AvatarSize = 100;

    ButtonState State() const { return run_.buttonState; }
    const std::optional<Model::Generated::Friendship>& Friend() const { return run_.friendship; }
    const std::optional<Model::Generated::DateTime>& NextGiftTime() const { return run_.nextGiftTime; }

private:
    bool IsAnimated(ButtonState state) const;
    void EndSending();
    void RunAfterSentStay();
    void SetButtonInteractable(bool interactable);
    void SetSentLabel(const std::string& text);

    static constexpr std::array<ButtonState, 2> animatedTextStates{ButtonState::Sending, ButtonState::Waiting};

    struct Run {
        std::optional<Model::Generated::DateTime> nextGiftTime{};
        ButtonState buttonState{ButtonState::Send};
        rx::ReactiveProperty<bool> sendingFinished{true};
        rx::Disposable sendingSubscription{};
        rx::Disposable animateSubscription{};
        rx::Disposable sentStaySubscription{};
        // State changes asked for during the sending minimum, run in order once it is over.
        std::vector<ButtonState> deferred{};
        rx::Disposable deferredSubscription{};
        std::optional<Model::Generated::Friendship> friendship{};
        engine::Ref<SocialGiftingScrollController> controller{};
        // The avatar cut from the downloaded picture (scaled up first when it is smaller).
        std::unique_ptr<engine::Texture2D> avatarTexture{};
        std::unique_ptr<engine::Sprite> avatarSprite{};
        int avatarRequest{};
    };
    engine::Fresh<Run> run_;
};

class SocialGiftingScrollController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view SocialTab_Social_No_Gift_Sent = "SocialTab_Social_No_Gift_Sent";

    struct Data {
        int showBannerUntilNumberOfFriends = 5;
        engine::Ref<engine::Transform> contentRoot;
        engine::Ref<SocialGiftingScrollItem> itemsPrototype;
        engine::Ref<engine::GameObject> inviteFriendsBanner;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(
                JsonMember("data.showBannerUntilNumberOfFriends", &Data::showBannerUntilNumberOfFriends));
        }
    };
    Data data;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override {}

    engine::Task<> GetFriends();
    void AddFriendItem(const Model::Generated::Friendship& friendship);
    void UpdateGiftBalance(int count);
    void TurnOnInviteBanner(bool turnOn);
    engine::Task<> SendFriendGift(engine::Ref<SocialGiftingScrollItem> item);
    void ShowGiftNotAvailablePopup(const std::optional<Model::Generated::User>& friendUser, const std::string& message);
    Model::Generated::DateTime GetServerTimeNow() const;

    int GiftBalance() const { return run_.giftBalance; }
    const std::vector<engine::Ref<SocialGiftingScrollItem>>& Rows() const { return run_.scrollEntries; }

private:
    struct Run {
        engine::Ref<engine::ScrollRect> scrollRect{};
        Logic::UserController* userController{nullptr};
        Logic::SocialSdkManager* socialSdkManager{nullptr};
        Server::ServerTimeController* serverTimeController{nullptr};
        std::vector<engine::Ref<SocialGiftingScrollItem>> scrollEntries{};
        int giftBalance{0};
        // Each reload is numbered; an answer overtaken by a later reload is dropped.
        int reload{0};
    };
    engine::Fresh<Run> run_;
};

class FriendGiftCounter : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using TimeSpan = std::chrono::microseconds;
    static constexpr int MaxShownCount = 99;

    struct Data {
        engine::Ref<engine::Text> counterText;
        engine::Ref<engine::Text> labelText;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

    FriendGiftCounter() = default;
    // The editor data; the count and the countdown stay with the original.
    FriendGiftCounter(const FriendGiftCounter& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void UpdateCounter(int count);
    int Count() const { return run_.count; }

private:
    void SetCountText();
    void OnTimerChanged(const Logic::TimersController* timers);
    void TimerFinishAtChanged(const std::optional<Model::Generated::DateTime>& finishAt);
    void UpdateTimerLabel(TimeSpan timeLeft);

    struct Run {
        rx::Disposable timerFinishAtDisposable{};
        rx::Disposable timerDisposable{};
        int count{};
        rx::ReactiveProperty<TimeSpan> timeLeft{};
        Logic::TimersController* timersController{};
        Logic::RewardController* rewardController{};
        Server::ServerTimeController* serverTimeController{};
        bool timerInProgress{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
