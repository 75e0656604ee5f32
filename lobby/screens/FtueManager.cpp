#include "lobby/screens/FtueManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/MainEventHandler.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/CallToActionFtue.h"
#include "lobby/screens/FtuePopup.h"
#include "lobby/shell/MainUIView.h"
#include "services/AnalyticsAggregator.h"

#include <memory>

namespace Lobby::Screens {
namespace {

using Event = Ftue::FtueAnalyticsEvent::AnalyticsEvent;

// Training 0, Challenge 1 (the run's mode as the records carry it).
constexpr std::int32_t TrainingMode = 0;
constexpr std::int32_t ChallengeMode = 1;

// The member's name; a value the enumeration lacks reads as its number.
std::string MemberName(Event type)
{
    const std::string_view name = Ftue::FtueAnalyticsEvent::ToString(type);
    return name.empty() ? std::to_string(static_cast<std::int32_t>(type)) : std::string(name);
}

// Returns null when the scene has no such template, and the callers then show nothing for that
// step.
template <class T>
T* Copy(const engine::Ref<T>& templateRef, engine::Transform* parent)
{
    const T* original = templateRef.Get();
    return original ? engine::Object::Instantiate(original, parent, false) : nullptr;
}

} // namespace

std::vector<MinigameCommons::ServiceRef> FtueManager::GetTypes()
{
    // The cast gives the second entry the interface type, since the nested switch class is private
    // and other code cannot name it.
    return {MinigameCommons::ServiceRef::Of(this),
            MinigameCommons::ServiceRef::Of(static_cast<IFtueTipsSwitch*>(&_tipsSwitch))};
}

void FtueManager::DependencyInitialize(MinigameCommons::IDependencyContainer* container, rx::CompositeDisposable* lifetime)
{
    managerRun_.mainUiView = container->GetService<Shell::MainUIView>();
    managerRun_.analyticsAdapter = container->GetService<Analytics::AnalyticsAggregator>();
    managerRun_.userController = container->GetService<Lobby::Logic::UserController>();
    managerRun_.rewardController = container->GetService<Lobby::Logic::RewardController>();
    managerRun_.lifetime = MinigameCommons::ContainerHandle(container, lifetime);
}

void FtueManager::Start()
{
    ToggleFtueDisabled(engine::PlayerPrefs::GetInt(FTUE_TUTORIAL_ACTIVE, 0) == 1, false, false);
    engine::Ref<FtueManager> self(this);
    MainEventHandler::EventStream<Ftue::FtueEvent>()
        .Subscribe([self](const std::shared_ptr<Ftue::FtueEvent>& step) {
            if (FtueManager* manager = self.Get()) manager->HandleFtueMessageEvent(step.get());
        })
        .AddTo(managerRun_.busSubscriptions);
    MainEventHandler::EventStream<Ftue::FtueAnalyticsEvent>()
        .Subscribe([self](const std::shared_ptr<Ftue::FtueAnalyticsEvent>& record) {
            if (FtueManager* manager = self.Get()) manager->HandleFtueAnalyticsEvent(record.get());
        })
        .AddTo(managerRun_.busSubscriptions);
}

void FtueManager::OnDestroy()
{
    managerRun_.busSubscriptions.Dispose();
}

// The static switch and the stored value are both set before the toggle is posted, so a listener
// that asks FtueEventsDisabled gets the new state.
void FtueManager::ToggleFtueDisabled(bool isDisabled, bool sendEventInGameMessage, bool sendForAnalytics)
{
    SetFtueDisabledByUser(isDisabled);
    engine::PlayerPrefs::SetInt(FTUE_TUTORIAL_ACTIVE, isDisabled ? 1 : 0);
    // The shared pointer is built on an empty owner: it points at the manager but owns nothing, so
    // releasing it never deletes the component. It keeps nothing alive either, and is valid only
    // while the manager exists.
    if (sendEventInGameMessage)
        MainEventHandler::AddToEventStream(
            std::shared_ptr<IMainEvent>(std::shared_ptr<void>(), static_cast<Ftue::IToggleAllFtueEvent*>(this)));
    if (isDisabled && sendForAnalytics) AnalyticsFtueTurnedOff();
}

bool FtueManager::IsFtueDisplayable(std::string_view key)
{
    return !IsFtueDisabledByUser()
        && engine::PlayerPrefs::GetInt(std::string(FTUE_KEY_PREFIX) + std::string(key), 0) == 0;
}

void FtueManager::HandleFtueMessageEvent(Ftue::FtueEvent* event1)
{
    if (!event1 || event1->data.key.empty() || !IsFtueDisplayable(event1->data.key)) return;
    try {
        ShowStep(event1);
    } catch (...) {
        WNX_LOG_SWALLOWED();
    }
    // The pointers and the popup draw above the other lobby views.
    if (engine::Transform* own = GetTransform()) own->SetAsLastSibling();
}

void FtueManager::ShowStep(Ftue::FtueEvent* step)
{
    engine::Transform* own = GetTransform();
    if (auto* minigame = dynamic_cast<CallToActionMinigameButtonInteractableFtueEvent*>(step)) {
        if (auto* view = Copy(managerData.ctaInteractableMinigameButtonViewTemplate, own)) view->PopulateView(minigame);
    } else if (auto* interactable = dynamic_cast<CallToActionInteractableFtueEvent*>(step)) {
        if (auto* view = Copy(managerData.ctaInteractableViewTemplate, own)) view->PopulateView(interactable);
    } else if (auto* pointer = dynamic_cast<CallToActionFtueEvent*>(step)) {
        if (auto* view = Copy(managerData.ctaViewTemplate, own)) view->PopulateView(pointer);
    } else if (auto* dialog = dynamic_cast<Ftue::DialogFtueEvent*>(step)) {
        if (FtuePopup* popup = managerData.ftuePopup.Get()) popup->PopulateView(dialog);
    }
}

engine::Task<bool> FtueManager::SendFTUEReward(std::string key)
{
    if (!managerRun_.userController || managerRun_.lifetime.LifetimeEnded()) co_return false;
    FtuePopup* popup = managerData.ftuePopup.Get();
    const float timeout = popup ? popup->TimeUntilTimeoutFromServerReward() : DefaultRewardTimeoutSeconds;
    engine::Ref<FtueManager> self(this);
    rx::Disposable timer = rx::Timer(timeout)
                               .Subscribe([self](std::int64_t) {
                                   FtueManager* manager = self.Get();
                                   if (FtuePopup* p = manager ? manager->managerData.ftuePopup.Get() : nullptr)
                                       p->SetCanClose(true);
                               })
                               .AddTo(managerRun_.lifetime.Subscriptions());
    rx::Disposable observation;
    if (managerRun_.rewardController) {
        // Set up before the request: the reward comes on the reward feed, never in the reply.
        auto taken = std::make_shared<bool>(false);
        auto handle = std::make_shared<rx::Disposable>();
        observation = managerRun_.rewardController->Rewards()
                          .ObserveAdd()
                          .Subscribe([self, timer, taken, handle](const rx::CollectionAddEvent<Reward>& added) mutable {
                              if (*taken || added.Value.Source.value_or("") != RewardSource) return;
                              *taken = true;
                              timer.Dispose();
                              handle->Dispose();
                              if (FtueManager* manager = self.Get()) manager->CollectReward(added.Value);
                          })
                          .AddTo(managerRun_.lifetime.Subscriptions());
        *handle = observation;
        if (*taken) observation.Dispose();
    }
    engine::Task<bool> request = managerRun_.userController->SendFTUEReward(std::move(key));
    const bool result = co_await request;
    if (!result) observation.Dispose();
    co_return result;
}

void FtueManager::CollectReward(const Reward& reward)
{
    if (FtuePopup* popup = managerData.ftuePopup.Get()) popup->OnRewardToProcess(&reward);
}

void FtueManager::HandleFtueAnalyticsEvent(const Ftue::FtueAnalyticsEvent* event1)
{
    if (!event1) return;
    const std::string flagKey = MemberName(event1->analyticsEvent) + std::string(FTUE_ANALYTICS_KEY_SUFFIX);
    // Handled before, or tips are off: then nothing is marked either, so the first occurrence
    // after tips come back on is sent.
    if (!IsFtueDisplayable(flagKey)) return;
    SendAnalytics(*event1);
    // This must build the same key that IsFtueDisplayable reads: prefix, member name, suffix.
    // Types that SendAnalytics does not list are marked too, so their warning is logged once
    // rather than at each occurrence.
    engine::PlayerPrefs::SetInt(std::string(FTUE_KEY_PREFIX) + flagKey, 1);
}

void FtueManager::SendAnalytics(const Ftue::FtueAnalyticsEvent& record)
{
    // Records with a payload are cast to their data type; a record of another type gives null, and
    // the method called then returns without sending.
    switch (record.analyticsEvent) {
    case Event::TipsTurnedOff: AnalyticsFtueTurnedOff(); break;
    case Event::FirstPremiumGame:
    case Event::FirstArcadeGame: AnalyticsFirstGame(dynamic_cast<const GameData*>(&record)); break;
    case Event::FirstTicketToContinue: AnalyticsFirstTicketToContinue(dynamic_cast<const GameData*>(&record)); break;
    case Event::FirstFreeSpin:
    case Event::FirstPremiumSpin: AnalyticsFirstSpin(dynamic_cast<const SpinData*>(&record)); break;
    case Event::First24HTabOpen: AnalyticsFirstTabOpen("first_24h_tab_open"); break;
    case Event::First7DTabOpen: AnalyticsFirstTabOpen("first_7d_tab_open"); break;
    case Event::First28DTabOpen: AnalyticsFirstTabOpen("first_28d_tab_open"); break;
    case Event::FirstSocialTabOpen: AnalyticsFirstTabOpen("first_social_tab_open"); break;
    case Event::FirstInviteFriendsOpen: AnalyticsFirstTabOpen("first_invite_friends_open"); break;
    case Event::FirstFriendInvite: AnalyticsFirstFriendInvite(dynamic_cast<const FriendInviteData*>(&record)); break;
    case Event::FirstSendGiftOpen: AnalyticsFirstTabOpen("first_send_gift_open"); break;
    default: engine::Log::Warning(NotListedWarning); break;
    }
}

void FtueManager::AnalyticsFtueTurnedOff()
{
    if (!managerRun_.analyticsAdapter) return;
    std::string screen = "unknown";
    if (const Shell::MainUIViewPart* part = managerRun_.mainUiView ? managerRun_.mainUiView->GetActivePart() : nullptr)
        screen = std::string(Shell::PartTypeName(part->PartType()));
    managerRun_.analyticsAdapter->GetEvent("tips_turned_off").AddParam("triggered_screen", screen).Send();
}

void FtueManager::AnalyticsFirstGame(const GameData* data)
{
    if (!data || !managerRun_.analyticsAdapter) return;
    std::string_view name;
    if (data->mode == ChallengeMode) name = "first_premium_game";
    else if (data->mode == TrainingMode) name = "first_arcade_game";
    else return;
    managerRun_.analyticsAdapter->GetEvent(name)
        .AddParam("minigamename", data->name)
        .AddParam("minigame_score", data->score)
        .AddParam("minigame_time", data->time)
        .Send();
}

void FtueManager::AnalyticsFirstTicketToContinue(const GameData* data)
{
    if (!data || !managerRun_.analyticsAdapter) return;
    const std::string_view mode = data->mode == ChallengeMode ? "Challenge"
                                : data->mode == TrainingMode ? "Training"
                                                             : "";
    managerRun_.analyticsAdapter->GetEvent("first_ticket_to_continue_used")
        .AddParam("challenge_type", mode.empty() ? std::to_string(data->mode) : std::string(mode))
        .AddParam("minigame_score", data->score)
        .Send();
}

void FtueManager::AnalyticsFirstSpin(const SpinData* data)
{
    if (!data || !managerRun_.analyticsAdapter) return;
    // The trailing blank of the first parameter's name is what the dashboards know.
    managerRun_.analyticsAdapter->GetEvent(data->isPremiumSpin ? "first_premium_spin" : "first_free_spin")
        .AddParam("reward_received ", data->id)
        .AddParam("x2_button", data->isBoosted)
        .Send();
}

void FtueManager::AnalyticsFirstFriendInvite(const FriendInviteData* data)
{
    if (!data || !managerRun_.analyticsAdapter) return;
    managerRun_.analyticsAdapter->GetEvent("first_friend_invited").AddParam("invite_method", data->provider).Send();
}

void FtueManager::AnalyticsFirstTabOpen(std::string_view eventName)
{
    if (managerRun_.analyticsAdapter) managerRun_.analyticsAdapter->GetEvent(eventName).Send();
}

} // namespace Lobby::Screens
