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
#include "server/model/JsonValue.h"
#include "ui/GUIPopup.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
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

    struct Data {
        engine::Ref<engine::Button> acceptButton;
        engine::Ref<engine::Text> providerLabel;
        engine::Ref<engine::Image> providerLogoImage;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data data;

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

    const std::string& Provider() const { return run_.provider.Value(); }
    // The link parameters of this line's invite, as the action sends them.
    Lobby::Logic::SocialSdkManager::LinkParams LinkParams() const;

private:
    struct Run {
        rx::ReactiveProperty<std::string> provider{};
        engine::Ref<InviteFriendsPopup> parent{};
        Analytics::AnalyticsAggregator* analytics{};
        rx::Disposable providerSubscription{};
        bool available{};
        // Each availability question is numbered; an answer overtaken by a later question is dropped.
        int availabilityQuestion{};
        std::function<void()> inviteFriendsAction{};
    };
    engine::Fresh<Run> run_;
};

class InviteFriendsPopup : public GUIPopup, public MinigameCommons::IDependency {
public:
    struct SpriteLookup {
        std::string name;
        engine::Ref<engine::Sprite> sprite;
    };

    struct Data {
        engine::Ref<engine::Button> closebutton;
        engine::Ref<InviteFriendsLineItem> inviteFriendsLineTemplate;
        engine::Ref<engine::Transform> inviteFriendsLineItemlayoutGroup;
        std::vector<SpriteLookup> providerSpriteLookup;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data inviteData;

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

    const std::vector<engine::Ref<InviteFriendsLineItem>>& Lines() const { return inviteRun_.lines; }

private:
    struct Run {
        Audio::SoundManager* soundManager{};
        Lobby::Logic::UserController* userController{};
        Analytics::AnalyticsAggregator* analytics{};
        std::vector<engine::Ref<InviteFriendsLineItem>> lines{};
    };
    engine::Fresh<Run> inviteRun_;
};

class SmartLinkPopupViewController : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using ReferralData = Lobby::Logic::SocialSdkManager::ReferralData;
    using ReferralResult = Lobby::Logic::SocialSdkManager::ReferralResult;

    struct Data {
        std::string displayName;
        engine::Ref<engine::Transform> displayRoot;
        std::string triggerPlace;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("displayName", &Data::displayName),
                                   JsonMember("triggerPlace", &Data::triggerPlace));
        }
    };
    Data data;

    SmartLinkPopupViewController() = default;
    // The editor data; the subscriptions stay with the original.
    SmartLinkPopupViewController(const SmartLinkPopupViewController& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override { run_.activeDisplayDisposable.Clear(); }
    void OnApplicationFocus(bool hasFocus) override;

    void SetupReferralSubscription();
    engine::Task<> ProcessReferral(std::optional<ReferralData> data);
    virtual void OnViewShown() {}
    virtual void OnViewHidden() {}

private:
    struct Run {
        rx::CompositeDisposable activeDisplayDisposable{};
        Analytics::AnalyticsAggregator* analytics{};
        Lobby::Logic::UserController* userController{};
        Lobby::Logic::SocialSdkManager* socialSdkManager{};
        Lobby::Logic::RewardController* rewardController{};
        MessageBoxManager* messageBoxManager{};
        rx::Disposable processReferralSubscription{};
        MinigameCommons::ContainerHandle lifetime{};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
