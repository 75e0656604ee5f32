#include "lobby/screens/SocialPart.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/MainEventHandler.h"
#include "ui/FtueEvent.h"
#include "lobby/logic/SocialSdkManager.h"
#include "lobby/logic/UserController.h"

namespace Lobby::Screens {

void MainViewSocialPart::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                              rx::CompositeDisposable* lifetime)
{
    Shell::MainUIViewPart::DependencyInitialize(container, lifetime);
    socialRun_.socialSdkManager = container ? container->GetService<Logic::SocialSdkManager>() : nullptr;
    socialRun_.userController = container ? container->GetService<Logic::UserController>() : nullptr;
    if (engine::Button* invite = socialData.inviteFriendsButton.Get())
        invite->OnClick().AddListener(this, &MainViewSocialPart::OnInviteFriendsButtonPressed);
    const engine::Ref<MainViewSocialPart> self(this);
    if (socialRun_.userController && lifetime) {
        // The property hands its current value over at once.
        socialRun_.userController->User.Balance.FriendGift()
            .Subscribe([self](int count) {
                MainViewSocialPart* part = self.Get();
                if (FriendGiftCounter* counter = part ? part->socialData.friendGiftCounter.Get() : nullptr)
                    counter->UpdateCounter(count);
            })
            .AddTo(*lifetime);
    }
    if (lifetime)
        socialRun_.showDebugFriend.AsObservable()
            .Subscribe([self](bool value) {
                if (MainViewSocialPart* part = self.Get()) part->SetupDebugAddFriend(value);
            })
            .AddTo(*lifetime);
    SetupDebugAddFriend(false);
}

void MainViewSocialPart::OnInviteFriendsButtonPressed()
{
    GUIPopup* popup = socialData.inviteFriendsPopup.Get();
    if (!popup) return;
    popup->GetGameObject()->SetActive(true);
    popup->ShowPopup();
}

void MainViewSocialPart::OnAppeared()
{
    Shell::MainUIViewPart::OnAppeared();
    if (socialRun_.socialSdkManager) socialRun_.socialSdkManager->RefreshLeaderboard("daily");
    MainEventHandler::AddToEventStream(
        std::make_shared<Ftue::FtueAnalyticsEvent>(Ftue::FtueAnalyticsEvent::AnalyticsEvent::FirstSocialTabOpen));
}

void MainViewSocialPart::SetupDebugAddFriend(bool)
{
    if (engine::GameObject* panel = socialData.debugAddFriend.Get()) panel->SetActive(false);
}

engine::Task<> MainViewSocialPart::OnClickAddFriend()
{
    engine::InputField* input = socialData.debugAddFriendInput.Get();
    if (!input || !socialRun_.socialSdkManager) co_return;
    if (input->GetText().empty()) {
        engine::Log::Warning("MainViewSocialPart: no friend id typed, nothing sent");
        co_return;
    }
    // The reply is only the server's count; a refusal ends this task as a failure.
    engine::Task<std::string> adding = socialRun_.socialSdkManager->AddTestFriends({input->GetText()});
    co_await adding;
}

void MainViewSocialPart::OnAddFriendButton()
{
    engine::Task<> adding = OnClickAddFriend();
    adding.Forget();
}

void MainViewSocialPart::Dispose()
{
    if (engine::Button* invite = socialData.inviteFriendsButton.Get())
        invite->OnClick().RemoveListener(this, &MainViewSocialPart::OnInviteFriendsButtonPressed);
    Shell::MainUIViewPart::Dispose();
}

} // namespace Lobby::Screens
