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
#include "server/model/RecordsUser.h"
#include "server/protocol/ServerProtocol.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    engine::Ref<engine::Text> _playerName;
    engine::Ref<engine::Image> _playerAvatar;
    engine::Ref<engine::Button> _sendButton;
    engine::Ref<engine::Animator> _sendButtonAnimator;
    engine::Ref<engine::Image> _sendImage;
    engine::Ref<engine::Image> _sendIcon;
    engine::Ref<engine::Text> _sendText;
    engine::Ref<engine::Text> _sentText;
    int _sentStayTime = 10;
    float _fadeDuration = 0.5f;
    float itemHeight = 100.f;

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

    ButtonState State() const { return _buttonState; }
    const std::optional<Model::Generated::Friendship>& Friend() const { return _friend; }
    const std::optional<Model::Generated::DateTime>& NextGiftTime() const { return _nextGiftTime; }

private:
    bool IsAnimated(ButtonState state) const;
    void EndSending();
    void RunAfterSentStay();
    void SetButtonInteractable(bool interactable);
    void SetSentLabel(const std::string& text);

    engine::Fresh<std::optional<Model::Generated::DateTime>> _nextGiftTime;
    engine::Fresh<ButtonState, ButtonState::Send> _buttonState;
    engine::Fresh<rx::ReactiveProperty<bool>, true> _sendingFinished;
    engine::Fresh<rx::Disposable> _sendingSubscription;
    engine::Fresh<rx::Disposable> _animateSubscription;
    engine::Fresh<rx::Disposable> _sentStaySubscription;
    // State changes asked for during the sending minimum, run in order once it is over.
    engine::Fresh<std::vector<ButtonState>> _deferred;
    engine::Fresh<rx::Disposable> _deferredSubscription;
    static constexpr std::array<ButtonState, 2> animatedTextStates{ButtonState::Sending, ButtonState::Waiting};
    engine::Fresh<std::optional<Model::Generated::Friendship>> _friend;
    engine::Fresh<engine::Ref<SocialGiftingScrollController>> _controller;
    // The avatar cut from the downloaded picture (scaled up first when it is smaller).
    engine::Fresh<std::unique_ptr<engine::Texture2D>> _avatarTexture;
    engine::Fresh<std::unique_ptr<engine::Sprite>> _avatarSprite;
    engine::Fresh<int> _avatarRequest;
};

class SocialGiftingScrollController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    static constexpr std::string_view SocialTab_Social_No_Gift_Sent = "SocialTab_Social_No_Gift_Sent";
    int showBannerUntilNumberOfFriends = 5;

    engine::Ref<engine::Transform> _contentRoot;
    engine::Ref<SocialGiftingScrollItem> _itemsPrototype;
    engine::Ref<engine::GameObject> _inviteFriendsBanner;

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

    int GiftBalance() const { return _giftBalance; }
    const std::vector<engine::Ref<SocialGiftingScrollItem>>& Rows() const { return _scrollEntries; }

private:
    engine::Ref<engine::ScrollRect> _scrollRect;
    Logic::UserController* _userController = nullptr;
    Logic::SocialSdkManager* _socialSdkManager = nullptr;
    Server::ServerTimeController* _serverTimeController = nullptr;
    std::vector<engine::Ref<SocialGiftingScrollItem>> _scrollEntries;
    int _giftBalance = 0;
    // Each reload is numbered; an answer overtaken by a later reload is dropped.
    int _reload = 0;
};

class FriendGiftCounter : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using TimeSpan = std::chrono::microseconds;
    static constexpr int MaxShownCount = 99;

    engine::Ref<engine::Text> _counterText;
    engine::Ref<engine::Text> _labelText;

    FriendGiftCounter() = default;
    // The editor data; the count and the countdown stay with the original.
    FriendGiftCounter(const FriendGiftCounter& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void UpdateCounter(int count);
    int Count() const { return _count; }

private:
    void SetCountText();
    void OnTimerChanged(const Logic::TimersController* timers);
    void TimerFinishAtChanged(const std::optional<Model::Generated::DateTime>& finishAt);
    void UpdateTimerLabel(TimeSpan timeLeft);

    engine::Fresh<rx::Disposable> _timerFinishAtDisposable;
    engine::Fresh<rx::Disposable> _timerDisposable;
    engine::Fresh<int> _count;
    engine::Fresh<rx::ReactiveProperty<TimeSpan>> _timeLeft;
    engine::Fresh<Logic::TimersController*> _timersController;
    engine::Fresh<Logic::RewardController*> _rewardController;
    engine::Fresh<Server::ServerTimeController*> _serverTimeController;
    engine::Fresh<bool> _timerInProgress;
};

} // namespace Lobby::Screens
