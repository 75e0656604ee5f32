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
    if (engine::Button* accept = data.acceptButton.Get())
        accept->OnClick().AddListener(this, &InviteFriendsLineItem::OnAcceptButtonPressed);
    const engine::Ref<InviteFriendsLineItem> self(this);
    // The property replays its value: a channel set before waking is set up at once.
    run_.providerSubscription = run_.provider.AsObservable().Subscribe([self](const std::string& provider) {
        InviteFriendsLineItem* line = self.Get();
        if (line && !provider.empty()) line->Setup(provider);
    });
}

void InviteFriendsLineItem::OnDestroy()
{
    if (engine::Button* accept = data.acceptButton.Get())
        accept->OnClick().RemoveListener(this, &InviteFriendsLineItem::OnAcceptButtonPressed);
    run_.providerSubscription.Dispose();
}

void InviteFriendsLineItem::SetProviderType(std::string provider, InviteFriendsPopup* parent,
                                            Analytics::AnalyticsAggregator* analytics)
{
    run_.parent = parent;
    run_.analytics = analytics;
    GetGameObject()->SetName(std::string(NamePrefix) + provider);
    run_.provider.SetValue(std::move(provider));
    if (run_.providerSubscription.IsEmpty() && !run_.provider.Value().empty()) Setup(run_.provider.Value());
}

void InviteFriendsLineItem::Setup(const std::string& provider)
{
    InviteFriendsPopup* parent = run_.parent.Get();
    if (engine::Image* logo = data.providerLogoImage.Get())
        logo->SetSprite(parent ? parent->GetSpriteByProvider(provider) : nullptr);
    if (engine::Text* label = data.providerLabel.Get())
        label->SetText(TextProvider::GetInviteFriendsProviderName(provider));
    SetAction();
    EnableBasedOnSettings();
}

void InviteFriendsLineItem::EnableBasedOnSettings()
{
    const std::string& provider = run_.provider.Value();
    const InviteFriendsPopup* parent = run_.parent.Get();
    const engine::Text* label = data.providerLabel.Get();
    const bool configured = !provider.empty() && parent && parent->GetSpriteByProvider(provider) &&
                            run_.inviteFriendsAction && label && !label->GetText().empty();
    GetGameObject()->SetActive(false);
    if (!configured) return;
    // The SDK answers on a later frame; until then the line stays hidden.
    const int question = ++run_.availabilityQuestion;
    const engine::Ref<InviteFriendsLineItem> self(this);
    engine::platform::SocialSdk::IsInviteChannelAvailable(provider, [self, question](bool available) {
        InviteFriendsLineItem* line = self.Get();
        if (!line || question != line->run_.availabilityQuestion) return;
        line->run_.available = available;
        line->GetGameObject()->SetActive(available);
    });
}

SocialSdkManager::LinkParams InviteFriendsLineItem::LinkParams() const
{
    const InviteFriendsPopup* parent = run_.parent.Get();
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
    run_.inviteFriendsAction = [self] {
        InviteFriendsLineItem* line = self.Get();
        if (!line) return;
        const std::string channel = line->run_.provider.Value();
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
    if (run_.inviteFriendsAction) run_.inviteFriendsAction();
}

void InviteFriendsLineItem::InviteCompleted()
{
    const std::string& channel = run_.provider.Value();
    engine::Log::Info("Customized invitation via " + channel + " was sent");
    if (!run_.analytics) return;
    run_.analytics->GetEvent(AnalyticsConsts::INVITE_SENT)
        .AddParam(AnalyticsConsts::INVITE_SOURCE, channel)
        .AddParam(AnalyticsConsts::SENDER_ID, engine::platform::SocialSdk::CurrentUserId())
        .AddParam(AnalyticsConsts::IS_DEEPLINK, false)
        .Send();
}

// ---- InviteFriendsPopup

void InviteFriendsPopup::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable*)
{
    inviteRun_.soundManager = container ? container->GetService<Audio::SoundManager>() : nullptr;
    inviteRun_.userController = container ? container->GetService<Lobby::Logic::UserController>() : nullptr;
    inviteRun_.analytics = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
    if (engine::Button* close = inviteData.closebutton.Get())
        close->OnClick().AddListener(this, &InviteFriendsPopup::OnCloseButtonPressed);
    AddInviteFriendLineItems();
    ValidateSpriteLookup();
}

void InviteFriendsPopup::Dispose()
{
    if (engine::Button* close = inviteData.closebutton.Get())
        close->OnClick().RemoveListener(this, &InviteFriendsPopup::OnCloseButtonPressed);
}

void InviteFriendsPopup::ShowPopup()
{
    if (inviteRun_.soundManager) inviteRun_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::WindowOpen);
    GUIPopup::ShowPopup();
}

void InviteFriendsPopup::HidePopup()
{
    if (inviteRun_.soundManager) inviteRun_.soundManager->PlaySound(Audio::AudioConfig::SoundTypes::WindowClose);
    GUIPopup::HidePopup();
}

void InviteFriendsPopup::OnCloseButtonPressed() { HidePopup(); }

void InviteFriendsPopup::AddInviteFriendLineItems()
{
    InviteFriendsLineItem* prototype = inviteData.inviteFriendsLineTemplate.Get();
    if (!prototype) return;
    engine::Transform* group = inviteData.inviteFriendsLineItemlayoutGroup
                                   ? inviteData.inviteFriendsLineItemlayoutGroup.Get()
                                   : GetTransform();
    for (std::string_view channel : SocialSdkManager::IncludedSmartInviteProviders) {
        engine::GameObject* copy = engine::Object::Instantiate(prototype->GetGameObject(), group, false);
        auto* line = copy ? copy->GetComponent<InviteFriendsLineItem>() : nullptr;
        if (!line) break;
        copy->SetActive(true);
        line->SetProviderType(std::string(channel), this, inviteRun_.analytics);
        inviteRun_.lines.push_back(line);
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
    for (const SpriteLookup& lookup : inviteData.providerSpriteLookup)
        if (lookup.name == provider) return lookup.sprite.Get();
    return nullptr;
}

int InviteFriendsPopup::GetUserId() const
{
    if (!inviteRun_.userController) return -1;
    const int id = inviteRun_.userController->User.Id().Value();
    return id > 0 ? id : -1;
}

// ---- SmartLinkPopupViewController

void SmartLinkPopupViewController::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                        rx::CompositeDisposable* lifetime)
{
    run_.lifetime = MinigameCommons::ContainerHandle(container, lifetime);
    run_.socialSdkManager = container ? container->GetService<SocialSdkManager>() : nullptr;
    SetupReferralSubscription();
    if (run_.socialSdkManager) run_.socialSdkManager->CheckSocialSdkReferrals();
    run_.userController = container ? container->GetService<Lobby::Logic::UserController>() : nullptr;
    run_.rewardController = container ? container->GetService<Lobby::Logic::RewardController>() : nullptr;
    run_.messageBoxManager = container ? container->GetService<MessageBoxManager>() : nullptr;
    run_.analytics = container ? container->GetService<Analytics::AnalyticsAggregator>() : nullptr;
}

void SmartLinkPopupViewController::SetupReferralSubscription()
{
    run_.processReferralSubscription.Dispose();
    if (!run_.socialSdkManager) return;
    const engine::Ref<SmartLinkPopupViewController> self(this);
    run_.processReferralSubscription =
        run_.socialSdkManager->ActiveReferral().Subscribe([self](const std::optional<ReferralData>& data) {
            if (SmartLinkPopupViewController* controller = self.Get()) {
                engine::Task<> process = controller->ProcessReferral(data);
                process.Forget();
            }
        });
    if (run_.lifetime) run_.processReferralSubscription.AddTo(run_.lifetime.Subscriptions());
}

void SmartLinkPopupViewController::OnApplicationFocus(bool hasFocus)
{
    if (!hasFocus || !run_.socialSdkManager) return;
    SetupReferralSubscription();
    run_.socialSdkManager->CheckSocialSdkReferrals();
}

engine::Task<> SmartLinkPopupViewController::ProcessReferral(std::optional<ReferralData> data)
{
    if (!data || !run_.socialSdkManager) co_return;
    const engine::Ref<SmartLinkPopupViewController> self(this);
    engine::Task<ReferralResult> processing = run_.socialSdkManager->ProcessReferral(data);
    const ReferralResult result = co_await std::move(processing);
    if (!self) co_return;
    if (result != ReferralResult::NewFriend && result != ReferralResult::Friend) co_return;
    if (run_.analytics) {
        const auto inviter = data->ReferralLinkParams.find(std::string(SocialSdkManager::SmartLink_ReferralParamKey_UserID));
        const int recipient = run_.userController ? run_.userController->User.Id().Value() : 0;
        run_.analytics->GetEvent(AnalyticsConsts::INVITE_ACCEPTED)
            .AddParam(AnalyticsConsts::SENDER_ID,
                      inviter == data->ReferralLinkParams.end() ? std::string() : inviter->second)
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
