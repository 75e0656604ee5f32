#pragma once
// The lobby's Social part: the invite button opening the invite popup, the friend-gift counter
// following the player's gift balance, and, each time the part comes into view, a fresh friends
// leaderboard of the daily challenge and the first-visit tutorial record. Its developer
// add-friend panel stays hidden.

#include "engine/core/Fresh.h"
#include "engine/rx/ReactiveProperty.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "lobby/screens/SocialGifting.h"
#include "lobby/shell/MainUIView.h"
#include "ui/GUIPopup.h"

namespace Lobby::Logic {
class SocialSdkManager;
class UserController;
} // namespace Lobby::Logic

namespace Lobby::Screens {

class MainViewSocialPart : public Shell::MainUIViewPart {
public:
    struct Data {
        engine::Ref<engine::Button> inviteFriendsButton;
        engine::Ref<GUIPopup> inviteFriendsPopup;
        engine::Ref<FriendGiftCounter> friendGiftCounter;
        engine::Ref<engine::GameObject> debugAddFriend;
        engine::Ref<engine::InputField> debugAddFriendInput;
        engine::Ref<engine::Button> debugAddFriendButton;

        static constexpr auto JsonFields() { return std::make_tuple(); }
    };
    Data socialData;

    MainViewSocialPart() { partData.partType = Shell::PartTypes::Social; }
    MainViewSocialPart(const MainViewSocialPart& other) = default;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void Dispose() override;
    void OnAppeared() override;

    void OnInviteFriendsButtonPressed();
    // Hides the developer panel whatever the value: it is never shown.
    void SetupDebugAddFriend(bool value);
    // Adds the id typed in the developer panel as a friend through the social SDK's provider.
    engine::Task<> OnClickAddFriend();
    // The panel button's handler: starts OnClickAddFriend without waiting; a failure is logged.
    void OnAddFriendButton();
    // The developer switch of the add-friend panel; false unless set.
    rx::ReactiveProperty<bool>& ShowDebugFriend() { return socialRun_.showDebugFriend; }

private:
    struct Run {
        rx::ReactiveProperty<bool> showDebugFriend{false};
        Logic::SocialSdkManager* socialSdkManager{};
        Logic::UserController* userController{};
    };
    engine::Fresh<Run> socialRun_;
};

} // namespace Lobby::Screens
