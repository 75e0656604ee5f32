#pragma once
// Friend invites and incoming referrals: the invite popup with one line per invite channel of the
// social SDK (each sends a smart invite carrying the inviter's user id and a ticket for the
// invitee), and the lobby's referral controller, which hands each new referral to the social SDK
// manager and reports an accepted invite to analytics and to the friend list.

#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ContainerHandle.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "lobby/logic/SocialSdkManager.h"
#include "ui/GUIPopup.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MessageBoxManager;
namespace Analytics {
class AnalyticsAggregator;
}
namespace Audio {
class SoundManager;
}
namespace Lobby::Logic {
class RewardController;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class InviteFriendsPopup;

class InviteFriendsLineItem : public ExtendedComponent {
public:
    static constexpr std::string_view NamePrefix = "InviteFriendsLineItem_";

    engine::Ref<engine::Button> _acceptButton;
    engine::Ref<engine::Text> providerLabel;
    engine::Ref<engine::Image> providerLogoImage;

    InviteFriendsLineItem() = default;
    // The editor data; the channel and its action are set on the copy.
    InviteFriendsLineItem(const InviteFriendsLineItem& other) = default;

    void Awake() override;
    void OnDestroy() override;

    void SetProviderType(std::string provider, InviteFriendsPopup* parent, Analytics::AnalyticsAggregator* analytics);
    void Setup(const std::string& provider);
    void EnableBasedOnSettings();
    void SetAction();
    void OnAcceptButtonPressed();
    void InviteCompleted();

    const std::string& Provider() const { return _provider.Value(); }
    // The link parameters of this line's invite, as the action sends them.
    Lobby::Logic::SocialSdkManager::LinkParams LinkParams() const;

private:
    engine::Fresh<rx::ReactiveProperty<std::string>> _provider;
    std::function<void()> inviteFriendsAction;
    engine::Fresh<engine::Ref<InviteFriendsPopup>> _parent;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analytics;
    engine::Fresh<rx::Disposable> _providerSubscription;
    engine::Fresh<bool> _available;
    // Each availability question is numbered; an answer overtaken by a later question is dropped.
    engine::Fresh<int> _availabilityQuestion;
};

class InviteFriendsPopup : public GUIPopup, public MinigameCommons::IDependency {
public:
    struct SpriteLookup {
        std::string name;
        engine::Ref<engine::Sprite> sprite;
    };

    engine::Ref<engine::Button> _closebutton;
    engine::Ref<InviteFriendsLineItem> inviteFriendsLineTemplate;
    engine::Ref<engine::Transform> inviteFriendsLineItemlayoutGroup;
    std::vector<SpriteLookup> providerSpriteLookup;

    InviteFriendsPopup() = default;
    InviteFriendsPopup(const InviteFriendsPopup& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;
    void ShowPopup() override;
    using GUIPopup::ShowPopup;
    void HidePopup() override;
    void OnCloseButtonPressed();

    void AddInviteFriendLineItems();
    void ValidateSpriteLookup() const;
    engine::Sprite* GetSpriteByProvider(std::string_view provider) const;
    int GetUserId() const;

    const std::vector<engine::Ref<InviteFriendsLineItem>>& Lines() const { return _lines; }

private:
    engine::Fresh<Audio::SoundManager*> SoundManager;
    engine::Fresh<Lobby::Logic::UserController*> _userController;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analytics;
    engine::Fresh<std::vector<engine::Ref<InviteFriendsLineItem>>> _lines;
};

class SmartLinkPopupViewController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using ReferralData = Lobby::Logic::SocialSdkManager::ReferralData;
    using ReferralResult = Lobby::Logic::SocialSdkManager::ReferralResult;

    std::string _displayName;
    engine::Ref<engine::Transform> _displayRoot;
    std::string _triggerPlace;

    SmartLinkPopupViewController() = default;
    // The editor data; the subscriptions stay with the original.
    SmartLinkPopupViewController(const SmartLinkPopupViewController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { _activeDisplayDisposable->Clear(); }
    void OnApplicationFocus(bool hasFocus) override;

    void SetupReferralSubscription();
    engine::Task<> ProcessReferral(std::optional<ReferralData> data);
    virtual void OnViewShown() {}
    virtual void OnViewHidden() {}

private:
    engine::Fresh<rx::CompositeDisposable> _activeDisplayDisposable;
    engine::Fresh<Analytics::AnalyticsAggregator*> _analytics;
    engine::Fresh<Lobby::Logic::UserController*> _userController;
    engine::Fresh<Lobby::Logic::SocialSdkManager*> _socialSdkManager;
    engine::Fresh<Lobby::Logic::RewardController*> _rewardController;
    engine::Fresh<MessageBoxManager*> _messageBoxManager;
    engine::Fresh<rx::Disposable> _processReferralSubscription;
    engine::Fresh<MinigameCommons::ContainerHandle> _lifetime;
};

} // namespace Lobby::Screens
