#include "lobby/screens/OnlineNotificationsView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "lobby/logic/ChallengeController.h"
#include "lobby/logic/ChallengesController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/UserController.h"
#include "lobby/shell/MainUIView.h"
#include "server/protocol/ServerTimeController.h"
#include "services/LocalizationKeys.h"
#include "services/SessionTracker.h"
#include "services/TextProvider.h"

#include <chrono>

namespace Lobby::Screens {
namespace {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // An empty `from` is found at every position, so without this return the loop would never end.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a value that contains the placeholder itself
    // is not expanded again: replacing "{a}" by "{a}b" ends after one step.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The end state of these animations is the shown one and the begin state the hidden one.
// DependencyInitialize puts the banner in its begin state, so it starts out hidden.
void SetState(const engine::Ref<MBTweenAnimationAbstract>& animation, bool shown)
{
    if (MBTweenAnimationAbstract* a = animation.Get()) {
        if (shown) a->SetEndState(0.f);
        else a->SetBeginState(0.f);
    }
}

} // namespace

AddFriendsOnlineNotification::AddFriendsOnlineNotification()
{
    // The record is filled while it is still mutable and then kept through a pointer to const, so
    // whoever receives it from ChooseMessage shares it and cannot change it.
    auto record = std::make_shared<Lobby::Model::OnlineNotification>();
    record->MessageType = std::string(LocalizationKeys::OnlineMessage_notifications_invite_friend_reminder);
    Notification = std::move(record);
}

void OnlineNotificationsView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable* /*lifetime*/)
{
    run_.mainUiView = container->GetService<Lobby::Shell::MainUIView>();
    if (auto* challenges = container->GetService<Lobby::Logic::ChallengesController>()) {
        run_.dailyChallengeController = challenges->GetChallengeController(std::string_view("daily"));
        run_.weeklyChallengeController = challenges->GetChallengeController(std::string_view("weekly"));
    }
    run_.scheduledGamesController = container->GetService<Lobby::Logic::ScheduledGamesController>();
    run_.userController = container->GetService<Lobby::Logic::UserController>();
    run_.serverTimeController = container->GetService<Lobby::Server::ServerTimeController>();
    if (engine::Button* banner = data.messageButton.Get())
        run_.clickListener = banner->OnClick().AddListener(this, &OnlineNotificationsView::OnMessageClick);
    if (MBTweenAnimationAbstract* animation = data.showHideAnim.Get()) animation->SetBeginStateImmediately();
    ShowMaskotImage(-1);
    StartCoroutine(MainRoutine());
}

void OnlineNotificationsView::Dispose()
{
    if (engine::Button* banner = data.messageButton.Get()) banner->OnClick().RemoveListener(run_.clickListener);
    run_.clickListener = 0;
}

void OnlineNotificationsView::ShowMaskotImage(int index)
{
    for (std::size_t i = 0; i < data.characterImages.size(); ++i)
        if (engine::GameObject* image = data.characterImages[i].Get()) image->SetActive(static_cast<int>(i) == index);
}

std::string OnlineNotificationsView::PreProcessMessageType(const std::string& messageType) const
{
    if (messageType.find(CurrentMinigamePlaceholder) == std::string::npos) return messageType;
    std::string name;
    if (run_.scheduledGamesController && !run_.scheduledGamesController->ScheduledGames().IsEmpty())
        if (const auto& game = run_.scheduledGamesController->ScheduledGames()[0])
            name = game->Minigame.Name().Value().value_or("");
    std::string key = messageType;
    ReplaceAll(key, CurrentMinigamePlaceholder, name);
    return key;
}

std::string OnlineNotificationsView::GetMessageText(const Notification* notification) const
{
    if (!notification) return {};
    std::string text = TextProvider::GetOnlineMessage(PreProcessMessageType(notification->MessageType));
    // Arguments go into the text after the lookup, and their names are stored without braces: an
    // argument place = 3 turns "{place}" into "3".
    for (const auto& [placeholder, value] : notification->Args) ReplaceAll(text, "{" + placeholder + "}", value);
    return text;
}

bool OnlineNotificationsView::IsShopActive() const
{
    const Lobby::Shell::MainUIViewPart* part = run_.mainUiView ? run_.mainUiView->GetActivePart() : nullptr;
    return part && part->PartType() == Lobby::Shell::PartTypes::Shop;
}

bool OnlineNotificationsView::IsEndingWithPlayerAtTop(const Lobby::Logic::ChallengeController* challenge, int hours,
                                                      int place) const
{
    if (!challenge || !run_.serverTimeController) return false;
    // The period's end against the server's clock: both are server time.
    const auto left = challenge->EndTime().Value() - run_.serverTimeController->Now();
    if (left <= std::chrono::microseconds::zero() || left > std::chrono::hours(hours)) return false;
    const auto& record = challenge->CurrentUserRecord().Value();
    return record && record->Position <= place;
}

bool OnlineNotificationsView::IsInviteReminderDue() const
{
    if (!run_.userController) return false;
    const std::optional<Lobby::Model::Generated::DateTime> created = run_.userController->User.InsertedAt().Value();
    if (!created) return false;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto age = std::chrono::microseconds(now.count() - created->UnixMicroseconds());
    return age >= std::chrono::hours(24 * InviteReminderAccountDays) &&
           run_.userController->User.Friendships().IsEmpty();
}

OnlineNotificationsView::NotificationPointer OnlineNotificationsView::ChooseMessage()
{
    for (Lobby::Logic::ChallengeController* challenge :
         {run_.dailyChallengeController, run_.weeklyChallengeController}) {
        if (!challenge || !challenge->LastOnlineNotification()) continue;
        NotificationPointer taken = challenge->LastOnlineNotification();
        challenge->ResetOnlineNotification();
        return taken;
    }
    auto ending = [](const Lobby::Logic::ChallengeController& challenge, std::string_view key) {
        auto record = std::make_shared<Notification>();
        record->MessageType = std::string(key);
        if (const auto& type = challenge.Challenge()) record->ChallengeType = type->Type().Value().value_or("");
        return NotificationPointer(std::move(record));
    };
    if (IsEndingWithPlayerAtTop(run_.dailyChallengeController, DAILY_HOURS_LEFT_TO_NOTIFY,
                                DAILY_LEADERBOARD_PLACE_TO_NOTIFY))
        return ending(*run_.dailyChallengeController,
                      LocalizationKeys::OnlineMessage_notifications_daily_tournament_ending_top_position);
    if (IsEndingWithPlayerAtTop(run_.weeklyChallengeController, WEEKLY_HOURS_LEFT_TO_NOTIFY,
                                WEEKLY_LEADERBOARD_PLACE_TO_NOTIFY))
        return ending(*run_.weeklyChallengeController,
                      LocalizationKeys::OnlineMessage_notifications_weekly_tournament_ending_top_position);
    if (IsInviteReminderDue()) return run_.addFriendsNotification.Notification;
    return nullptr;
}

engine::Routine OnlineNotificationsView::MainRoutine()
{
    co_await engine::WaitForSecondsRealtime(data.startDelay);
    bool afterShop = false;
    for (;;) {
        if (IsShopActive()) {
            afterShop = true;
            co_await engine::WaitForNextFrame{};
            continue;
        }
        if (afterShop) {
            afterShop = false;
            co_await engine::WaitForSecondsRealtime(data.delayAfterAllowMessages);
            continue;
        }
        engine::Routine message = ShowMessageRoutine();
        co_await message;
        co_await engine::WaitForSecondsRealtime(
            engine::Random::Range(data.minDelayBetweenMessages, data.maxDelayBetweenMessages));
        ShowMaskotImage(-1);
    }
}

engine::Routine OnlineNotificationsView::ShowMessageRoutine()
{
    const NotificationPointer record = ChooseMessage();
    if (!record) co_return;
    if (engine::Text* label = data.messageLabel.Get()) label->SetText(GetMessageText(record.get()));
    SetState(data.showHideAnim, true);
    if (!data.characterImages.empty())
        ShowMaskotImage(engine::Random::Range(0, static_cast<int>(data.characterImages.size())));
    if (engine::ParticleSystem* confetti = data.confettiDrop.Get()) confetti->Play();
    // The session's end reports how many messages the ticker showed.
    Analytics::SessionTracker::CountOnlineNotification();
    float shown = 0.f;
    while (shown < data.displayMessageTime) {
        if (IsShopActive() || run_.isMessageClicked) {
            run_.isMessageClicked = false;
            SetState(data.fashShowHideAnim, false);
            co_return;
        }
        co_await engine::WaitForNextFrame{};
        shown += engine::Time::DeltaTime();
    }
    SetState(data.showHideAnim, false);
}

} // namespace Lobby::Screens
