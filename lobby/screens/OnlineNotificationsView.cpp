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
    if (from.empty()) return;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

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
    auto record = std::make_shared<Lobby::Model::OnlineNotification>();
    record->MessageType = std::string(LocalizationKeys::OnlineMessage_notifications_invite_friend_reminder);
    Notification = std::move(record);
}

void OnlineNotificationsView::DependencyInitialize(MinigameCommons::IDependencyContainer* container,
                                                   rx::CompositeDisposable* /*lifetime*/)
{
    _mainUiView = container->GetService<Lobby::Shell::MainUIView>();
    if (auto* challenges = container->GetService<Lobby::Logic::ChallengesController>()) {
        _dailyChallengeController = challenges->GetChallengeController(std::string_view("daily"));
        _weeklyChallengeController = challenges->GetChallengeController(std::string_view("weekly"));
    }
    _scheduledGamesController = container->GetService<Lobby::Logic::ScheduledGamesController>();
    _userController = container->GetService<Lobby::Logic::UserController>();
    _serverTimeController = container->GetService<Lobby::Server::ServerTimeController>();
    if (engine::Button* banner = _messageButton.Get())
        _clickListener = banner->OnClick().AddListener(this, &OnlineNotificationsView::OnMessageClick);
    if (MBTweenAnimationAbstract* animation = _showHideAnim.Get()) animation->SetBeginStateImmediately();
    ShowMaskotImage(-1);
    StartCoroutine(MainRoutine());
}

void OnlineNotificationsView::Dispose()
{
    if (engine::Button* banner = _messageButton.Get()) banner->OnClick().RemoveListener(_clickListener);
    _clickListener = 0;
}

void OnlineNotificationsView::ShowMaskotImage(int index)
{
    for (std::size_t i = 0; i < characterImages.size(); ++i)
        if (engine::GameObject* image = characterImages[i].Get()) image->SetActive(static_cast<int>(i) == index);
}

std::string OnlineNotificationsView::PreProcessMessageType(const std::string& messageType) const
{
    if (messageType.find(CurrentMinigamePlaceholder) == std::string::npos) return messageType;
    std::string name;
    if (_scheduledGamesController && !_scheduledGamesController->ScheduledGames().IsEmpty())
        if (const auto& game = _scheduledGamesController->ScheduledGames()[0])
            name = game->Minigame.Name().Value().value_or("");
    std::string key = messageType;
    ReplaceAll(key, CurrentMinigamePlaceholder, name);
    return key;
}

std::string OnlineNotificationsView::GetMessageText(const Notification* notification) const
{
    if (!notification) return {};
    std::string text = TextProvider::GetOnlineMessage(PreProcessMessageType(notification->MessageType));
    for (const auto& [placeholder, value] : notification->Args) ReplaceAll(text, "{" + placeholder + "}", value);
    return text;
}

bool OnlineNotificationsView::IsShopActive() const
{
    const Lobby::Shell::MainUIViewPart* part = _mainUiView ? _mainUiView->GetActivePart() : nullptr;
    return part && part->PartType() == Lobby::Shell::PartTypes::Shop;
}

bool OnlineNotificationsView::IsEndingWithPlayerAtTop(const Lobby::Logic::ChallengeController* challenge, int hours,
                                                      int place) const
{
    if (!challenge || !_serverTimeController) return false;
    // The period's end against the server's clock: both are server time.
    const auto left = challenge->EndTime().Value() - _serverTimeController->Now();
    if (left <= std::chrono::microseconds::zero() || left > std::chrono::hours(hours)) return false;
    const auto& record = challenge->CurrentUserRecord().Value();
    return record && record->Position <= place;
}

bool OnlineNotificationsView::IsInviteReminderDue() const
{
    if (!_userController) return false;
    const std::optional<Lobby::Model::Generated::DateTime> created = _userController->User.InsertedAt().Value();
    if (!created) return false;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto age = std::chrono::microseconds(now.count() - created->UnixMicroseconds());
    return age >= std::chrono::hours(24 * InviteReminderAccountDays) && _userController->User.Friendships().IsEmpty();
}

OnlineNotificationsView::NotificationPointer OnlineNotificationsView::ChooseMessage()
{
    for (Lobby::Logic::ChallengeController* challenge : {_dailyChallengeController, _weeklyChallengeController}) {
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
    if (IsEndingWithPlayerAtTop(_dailyChallengeController, DAILY_HOURS_LEFT_TO_NOTIFY, DAILY_LEADERBOARD_PLACE_TO_NOTIFY))
        return ending(*_dailyChallengeController,
                      LocalizationKeys::OnlineMessage_notifications_daily_tournament_ending_top_position);
    if (IsEndingWithPlayerAtTop(_weeklyChallengeController, WEEKLY_HOURS_LEFT_TO_NOTIFY, WEEKLY_LEADERBOARD_PLACE_TO_NOTIFY))
        return ending(*_weeklyChallengeController,
                      LocalizationKeys::OnlineMessage_notifications_weekly_tournament_ending_top_position);
    if (IsInviteReminderDue()) return _addFriendsNotification.Notification;
    return nullptr;
}

engine::Routine OnlineNotificationsView::MainRoutine()
{
    co_await engine::WaitForSecondsRealtime(_startDelay);
    bool afterShop = false;
    for (;;) {
        if (IsShopActive()) {
            afterShop = true;
            co_await engine::WaitForNextFrame{};
            continue;
        }
        if (afterShop) {
            afterShop = false;
            co_await engine::WaitForSecondsRealtime(_delayAfterAllowMessages);
            continue;
        }
        engine::Routine message = ShowMessageRoutine();
        co_await message;
        co_await engine::WaitForSecondsRealtime(engine::Random::Range(_minDelayBetweenMessages, _maxDelayBetweenMessages));
        ShowMaskotImage(-1);
    }
}

engine::Routine OnlineNotificationsView::ShowMessageRoutine()
{
    const NotificationPointer record = ChooseMessage();
    if (!record) co_return;
    if (engine::Text* label = _messageLabel.Get()) label->SetText(GetMessageText(record.get()));
    SetState(_showHideAnim, true);
    if (!characterImages.empty()) ShowMaskotImage(engine::Random::Range(0, static_cast<int>(characterImages.size())));
    if (engine::ParticleSystem* confetti = confettiDrop.Get()) confetti->Play();
    // The session's end reports how many messages the ticker showed.
    Analytics::SessionTracker::CountOnlineNotification();
    float shown = 0.f;
    while (shown < _displayMessageTime) {
        if (IsShopActive() || _isMessageClicked) {
            _isMessageClicked = false;
            SetState(_fashShowHideAnim, false);
            co_return;
        }
        co_await engine::WaitForNextFrame{};
        shown += engine::Time::DeltaTime();
    }
    SetState(_showHideAnim, false);
}

} // namespace Lobby::Screens
