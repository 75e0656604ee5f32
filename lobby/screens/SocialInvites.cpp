#include "lobby/screens/SocialInvites.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SocialSdk.h"
#include "frame/BusEvents.h"
#include "frame/MainEventHandler.h"
#include "ui/MessageBoxManager.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/UserController.h"
#include "server/model/BalanceParams.h"
#include "services/AnalyticsAggregator.h"
#include "services/AnalyticsConsts.h"
#include "services/AudioConfig.h"
#include "services/SoundManager.h"
#include "services/TextProvider.h"

namespace Lobby::Screens {

using Analytics::AnalyticsConsts;
using Lobby::Logic::SocialSdkManager;

// ---- InviteFriendsLineItem

void InviteFriendsLineItem::Awake()
{
    if (engine::Button* accept = _acceptButton.Get())
        accept->OnClick().AddListener(this, &InviteFriendsLineItem::OnAcceptButtonPressed);
    const engine::Ref<InviteFriendsLineItem> self(this);
    // The property replays its value: a channel set before waking is set up at once.
    _providerSubscription = _provider.AsObservable().Subscribe([self](const std::string& provider) {
        InviteFriendsLineItem* line = self.Get();
        if (line && !provider.empty()) line->Setup(provider);
    });
}

void InviteFriendsLineItem::OnDestroy()
{
    if (engine::Button* accept = _acceptButton.Get())
        accept->OnClick().RemoveListener(this, &InviteFriendsLineItem::OnAcceptButtonPressed);
    _providerSubscription.Dispose();
}

void InviteFriendsLineItem::SetProviderType(std::string provider, InviteFriendsPopup* parent,
                                            Analytics::AnalyticsAggregator* analytics)
{
    _parent = parent;
    _analytics = analytics;
    GetGameObject()->SetName(std::string(NamePrefix) + provider);
    _provider.SetValue(std::move(provider));
    if (_providerSubscription.IsEmpty() && !_provider.Value().empty()) Setup(_provider.Value());
}

void InviteFriendsLineItem::Setup(const std::string& provider)
{
    InviteFriendsPopup* parent = _parent.Get();
    if (engine::Image* logo = providerLogoImage.Get()) logo->SetSprite(parent ? parent->GetSpriteByProvider(provider) : nullptr);
    if (engine::Text* label = providerLabel.Get()) label->SetText(TextProvider::GetInviteFriendsProviderName(provider));
    SetAction();
    EnableBasedOnSettings();
}

void InviteFriendsLineItem::EnableBasedOnSettings()
{
    const std::string& provider = _provider.Value();
    const InviteFriendsPopup* parent = _parent.Get();
    const engine::Text* label = providerLabel.Get();
    const bool configured = !provider.empty() && parent && parent->GetSpriteByProvider(provider) && inviteFriendsAction
                            && label && !label->GetText().empty();
    GetGameObject()->SetActive(false);
    if (!configured) return;
    // The SDK answers on a later frame; until then the line stays hidden.
    const int question = ++_availabilityQuestion;
    const engine::Ref<InviteFriendsLineItem> self(this);
    engine::platform::SocialSdk::IsInviteChannelAvailable(provider, [self, question](bool available) {
        InviteFriendsLineItem* line = self.Get();
        if (!line || question != line->_availabilityQuestion) return;
        line->_available = available;
        line->GetGameObject()->SetActive(available);
    });
}

SocialSdkManager::LinkParams InviteFriendsLineItem::LinkParams() const
{
    const InviteFriendsPopup* parent = _parent.Get();
    Model::Generated::BalanceParams reward;
    reward.Ticket = 1;
    return {
        {std::string(SocialSdkManager::SmartLink_ReferralParamKey_ExiprationDateTime),
         Model::Generated::DateTime::MaxValue().ToString()},
        {std::string(SocialSdkManager::SmartLink_ReferralParamKey_MaxUses), "-1"},
        {std::string(SocialSdkManager::SmartLink_ReferralParamKey_UserID), std::to_string(parent ? parent->GetUserId() : -1)},
        {std::string(SocialSdkManager::SmartLink_ReferralParamKey_Reward), reward.ToJson()},
    };
}

void InviteFriendsLineItem::SetAction()
{
    const engine::Ref<InviteFriendsLineItem> self(this);
    inviteFriendsAction = [self] {
        InviteFriendsLineItem* line = self.Get();
        if (!line) return;
        const std::string channel = line->_provider.Value();
        SocialSdkManager::SendInvite(
            channel, SocialSdkManager::GetSmartInviteDefaultContent(), line->LinkParams(),
            [self] {
                if (InviteFriendsLineItem* sent = self.Get()) sent->InviteCompleted();
            },
            [channel] { engine::Log::Warning("Customized invitation via " + channel + " was cancelled"); },
            [channel](const std::string& error) {
                engine::Log::Error("Customized invitation via " + channel + " failed, error: " + error);
            });
    };
}

void InviteFriendsLineItem::OnAcceptButtonPressed()
{
    if (inviteFriendsAction) inviteFriendsAction();
}

void InviteFriendsLineItem::InviteCompleted()
{
    const std::string& channel = _provider.Value();
    engine::Log::Info("Customized invitation via " + channel + " was sent");
    if (!_analytics) return;
    _analytics->GetEvent(AnalyticsConsts::INVITE_SENT)
        .AddParam(AnalyticsConsts::INVITE_SOURCE, channel)
        .AddParam(AnalyticsConsts::SENDER_ID, engine::platform::SocialSdk::CurrentUserId())
        .AddParam(AnalyticsConsts::IS_DEEPLINK, false)
        .Send();
}

// ---- InviteFriendsPopup

void InviteFriendsPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    SoundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
    _userController = container ? container->GetService<Lobby::Logic::UserController>() : nullptr;
    _analytics = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    if (engine::Button* close = _closebutton.Get())
        close->OnClick().AddListener(this, &InviteFriendsPopup::OnCloseButtonPressed);
    AddInviteFriendLineItems();
    ValidateSpriteLookup();
}

void InviteFriendsPopup::Dispose()
{
    if (engine::Button* close = _closebutton.Get())
        close->OnClick().RemoveListener(this, &InviteFriendsPopup::OnCloseButtonPressed);
}

void InviteFriendsPopup::ShowPopup()
{
    if (SoundManager) SoundManager->PlaySound(Audio::AudioConfig::SoundTypes::WindowOpen);
    GUIPopup::ShowPopup();
}

void InviteFriendsPopup::HidePopup()
{
    if (SoundManager) SoundManager->PlaySound(Audio::AudioConfig::SoundTypes::WindowClose);
    GUIPopup::HidePopup();
}

void InviteFriendsPopup::OnCloseButtonPressed() { HidePopup(); }

void InviteFriendsPopup::AddInviteFriendLineItems()
{
    InviteFriendsLineItem* prototype = inviteFriendsLineTemplate.Get();
    if (!prototype) return;
    engine::Transform* group = inviteFriendsLineItemlayoutGroup ? inviteFriendsLineItemlayoutGroup.Get() : GetTransform();
    for (std::string_view channel : SocialSdkManager::IncludedSmartInviteProviders) {
        engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), group, false);
        auto* line = copy ? copy->GetComponent<InviteFriendsLineItem>() : nullptr;
        if (!line) break;
        copy->SetActive(true);
        line->SetProviderType(std::string(channel), this, _analytics);
        _lines.push_back(line);
    }
    prototype->GetGameObject()->SetActive(false);
}

void InviteFriendsPopup::ValidateSpriteLookup() const
{
    for (std::string_view channel : SocialSdkManager::IncludedSmartInviteProviders)
        if (!GetSpriteByProvider(channel))
            engine::Log::Error("InviteFriendsPopup.ValidateSpriteLookup is missing sprites for " + std::string(channel));
}

engine::Sprite* InviteFriendsPopup::GetSpriteByProvider(std::string_view provider) const
{
    for (const SpriteLookup& lookup : providerSpriteLookup)
        if (lookup.name == provider) return lookup.sprite.Get();
    return nullptr;
}

int InviteFriendsPopup::GetUserId() const
{
    if (!_userController) return -1;
    const int id = _userController->User.Id().Value();
    return id > 0 ? id : -1;
}

// ---- SmartLinkPopupViewController

void SmartLinkPopupViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                        rx::CompositeDisposable* lifetime)
{
    _lifetime = MinigameCommons::ContainerHandle(container, lifetime);
    _socialSdkManager = container ? container->GetService<SocialSdkManager>() : nullptr;
    SetupReferralSubscription();
    if (_socialSdkManager) _socialSdkManager->CheckSocialSdkReferrals();
    _userController = container ? container->GetService<Lobby::Logic::UserController>() : nullptr;
    _rewardController = container ? container->GetService<Lobby::Logic::RewardController>() : nullptr;
    _messageBoxManager = container ? container->GetService<MessageBoxManager>() : nullptr;
    _analytics = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
}

void SmartLinkPopupViewController::SetupReferralSubscription()
{
    _processReferralSubscription.Dispose();
    if (!_socialSdkManager) return;
    const engine::Ref<SmartLinkPopupViewController> self(this);
    _processReferralSubscription =
        _socialSdkManager->ActiveReferral().Subscribe([self](const std::optional<ReferralData>& data) {
            if (SmartLinkPopupViewController* controller = self.Get()) {
                engine::Task<> process = controller->ProcessReferral(data);
                process.Forget();
            }
        });
    if (_lifetime) _processReferralSubscription.AddTo(_lifetime.Subscriptions());
}

void SmartLinkPopupViewController::OnApplicationFocus(bool hasFocus)
{
    if (!hasFocus || !_socialSdkManager) return;
    SetupReferralSubscription();
    _socialSdkManager->CheckSocialSdkReferrals();
}

engine::Task<> SmartLinkPopupViewController::ProcessReferral(std::optional<ReferralData> data)
{
    if (!data || !_socialSdkManager) co_return;
    const engine::Ref<SmartLinkPopupViewController> self(this);
    engine::Task<ReferralResult> processing = _socialSdkManager->ProcessReferral(data);
    const ReferralResult result = co_await std::move(processing);
    if (!self) co_return;
    if (result != ReferralResult::NewFriend && result != ReferralResult::Friend) co_return;
    if (_analytics) {
        const auto inviter = data->ReferralLinkParams.find(std::string(SocialSdkManager::SmartLink_ReferralParamKey_UserID));
        const int recipient = _userController ? _userController->User.Id().Value() : 0;
        _analytics->GetEvent(AnalyticsConsts::INVITE_ACCEPTED)
            .AddParam(AnalyticsConsts::SENDER_ID, inviter == data->ReferralLinkParams.end() ? std::string() : inviter->second)
            .AddParam(AnalyticsConsts::RECIPIENT_ID, std::to_string(recipient))
            .AddParam(AnalyticsConsts::SOCIAL_SDK_SENDER_ID, data->ReferrerUserId)
            .AddParam(AnalyticsConsts::SOCIAL_SDK_RECIPIENT_ID, engine::platform::SocialSdk::CurrentUserId())
            .AddParam(AnalyticsConsts::INVITE_SOURCE, data->ReferrerChannelId)
            .AddParam(AnalyticsConsts::ALREADY_FRIENDS, result == ReferralResult::Friend)
            .Send();
    }
    MainEventHandler::AddToEventStream(std::make_shared<GetFriendEvent>());
}

} // namespace Lobby::Screens
