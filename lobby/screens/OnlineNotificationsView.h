#pragma once
// The lobby's ticker: every 10 to 25 seconds one short message in a banner, with a confetti
// burst and one of the mascot pictures: what just changed in the daily or weekly leaderboard,
// that the player is near the top of a challenge that ends soon, or, for an older account
// without friends, a reminder to invite some. Nothing shows while the Shop part is active.

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/Dependency.h"
#include "frame/ExtendedComponent.h"
#include "frame/MBTweenAnimation.h"
#include "server/model/JsonValue.h"
#include "server/model/RecordsOnlineNotification.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Lobby::Logic {
class ChallengeController;
class ScheduledGamesController;
class UserController;
} // namespace Lobby::Logic
namespace Lobby::Server {
class ServerTimeController;
}
namespace Lobby::Shell {
class MainUIView;
}

namespace Lobby::Screens {

// The invite reminder, the same record every time it is due.
class AddFriendsOnlineNotification {
public:
    AddFriendsOnlineNotification();
    std::shared_ptr<const Lobby::Model::OnlineNotification> Notification;
};

class OnlineNotificationsView : public ExtendedComponent, public MinigameCommons::IDependency {
public:
    using Notification = Lobby::Model::OnlineNotification;
    using NotificationPointer = std::shared_ptr<const Notification>;

    static constexpr int DAILY_HOURS_LEFT_TO_NOTIFY = 2;
    static constexpr int WEEKLY_HOURS_LEFT_TO_NOTIFY = 24;
    static constexpr int DAILY_LEADERBOARD_PLACE_TO_NOTIFY = 3;
    static constexpr int WEEKLY_LEADERBOARD_PLACE_TO_NOTIFY = 100;
    // An account this many whole days old without friends is reminded to invite some.
    static constexpr int InviteReminderAccountDays = 4;
    static constexpr std::string_view CurrentMinigamePlaceholder = "{CurrentMinigame}";

    struct Data {
        engine::Ref<engine::Text> messageLabel;
        float startDelay = 5.f;
        float minDelayBetweenMessages = 10.f;
        float maxDelayBetweenMessages = 25.f;
        float displayMessageTime = 2.f;
        float delayAfterAllowMessages = 1.f;
        engine::Ref<engine::Button> messageButton;
        engine::Ref<MBTweenAnimationAbstract> showHideAnim;
        engine::Ref<MBTweenAnimationAbstract> fashShowHideAnim;
        engine::Ref<engine::ParticleSystem> confettiDrop;
        std::vector<engine::Ref<engine::GameObject>> characterImages;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("startDelay", &Data::startDelay),
                                   JsonMember("minDelayBetweenMessages", &Data::minDelayBetweenMessages),
                                   JsonMember("maxDelayBetweenMessages", &Data::maxDelayBetweenMessages),
                                   JsonMember("displayMessageTime", &Data::displayMessageTime),
                                   JsonMember("delayAfterAllowMessages", &Data::delayAfterAllowMessages));
        }
    };
    Data data;

    static constexpr bool CopyStartsFresh = true;

    void DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime) override;
    void StopAllRoutines() override { StopAllCoroutines(); }
    void Dispose() override;

    void OnMessageClick() { run_.isMessageClicked = true; }
    // Shows the mascot at `index` alone; -1 hides them all.
    void ShowMaskotImage(int index);
    std::string GetMessageText(const Notification* notification) const;
    std::string PreProcessMessageType(const std::string& messageType) const;

    // The message due now, first match wins; none when nothing is due. A leaderboard change is
    // taken (cleared from its controller) by the call.
    NotificationPointer ChooseMessage();
    bool IsShopActive() const;

private:
    engine::Routine MainRoutine();
    engine::Routine ShowMessageRoutine();
    // The challenge's period ends within `hours` by the server clock, and the player stands at
    // `place` or better in its leaderboard.
    bool IsEndingWithPlayerAtTop(const Lobby::Logic::ChallengeController* challenge, int hours, int place) const;
    bool IsInviteReminderDue() const;

    struct Run {
        Lobby::Shell::MainUIView* mainUiView{nullptr};
        Lobby::Logic::ChallengeController* dailyChallengeController{nullptr};
        Lobby::Logic::ChallengeController* weeklyChallengeController{nullptr};
        Lobby::Logic::ScheduledGamesController* scheduledGamesController{nullptr};
        Lobby::Logic::UserController* userController{nullptr};
        const Lobby::Server::ServerTimeController* serverTimeController{nullptr};
        AddFriendsOnlineNotification addFriendsNotification{};
        bool isMessageClicked{false};
        engine::UIEvent<>::Id clickListener{0};
    };
    engine::Fresh<Run> run_;
};

} // namespace Lobby::Screens
