#include "ui/FtueEvent.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/rx/FrameScheduler.h"
#include "frame/MainEventHandler.h"

#include <array>
#include <memory>

namespace Ftue {

namespace {
struct TipsSwitch {
    bool disabledByUser = false;
};
} // namespace

bool FtueManager::IsFtueDisabledByUser()
{
    return engine::EngineContext::Get<TipsSwitch>().disabledByUser;
}
void FtueManager::SetFtueDisabledByUser(bool disabled)
{
    engine::EngineContext::Get<TipsSwitch>().disabledByUser = disabled;
}

void FtueManager::SaveFtueData(std::string_view key, bool isDisplayable)
{
    engine::PlayerPrefs::SetInt(std::string(FTUE_KEY_PREFIX) + std::string(key), isDisplayable ? 0 : 1);
}

bool FtueManager::IsFtueShown(std::string_view key)
{
    // A key that was never saved reads as 0, the same as displayable, so an unknown step counts as
    // not shown.
    return engine::PlayerPrefs::GetInt(std::string(FTUE_KEY_PREFIX) + std::string(key), 0) == 1;
}

std::string FtueManager::AnalyticsEventKey(std::string_view eventName)
{
    // "FirstFreeSpin" becomes "FTUEFirstFreeSpinANALYTICSEVENT"; the suffix keeps it apart from a
    // step's shown flag.
    return std::string(FTUE_KEY_PREFIX) + std::string(eventName) + std::string(FTUE_ANALYTICS_KEY_SUFFIX);
}

std::string_view FtueGift::ToString(FTUEKeyType key)
{
    static constexpr std::array<std::string_view, 7> names = {
        "", "Premium_Game", "Arcade_Game", "Premium_Wheel", "Ad_Wheel", "Ticket_To_Continue_Premium", "Ticket_To_Continue"};
    // The names are indexed by enum value, so their order must follow the enum. A negative value
    // turns into a huge index here and fails the range check too.
    const auto i = static_cast<std::size_t>(key);
    return i < names.size() ? names[i] : std::string_view();
}

std::string_view FtueAnalyticsEvent::ToString(AnalyticsEvent type)
{
    // Unlike the gift keys, None has a name here and does not come back empty.
    static constexpr std::array<std::string_view, 14> names = {
        "None",           "TipsTurnedOff",   "FirstPremiumGame",   "FirstArcadeGame",    "FirstTicketToContinue",
        "FirstFreeSpin",  "FirstPremiumSpin", "First24HTabOpen",   "First7DTabOpen",     "First28DTabOpen",
        "FirstSocialTabOpen", "FirstInviteFriendsOpen", "FirstFriendInvite", "FirstSendGiftOpen"};
    const auto i = static_cast<std::size_t>(type);
    return i < names.size() ? names[i] : std::string_view();
}

void FtueEvent::Awake()
{
    AddAnalyticsCallToSendOnActionClick();
    engine::Ref<FtueEvent> self(this);
    MainEventHandler::EventStream<IToggleAllFtueEvent>()
        .Subscribe([self](const std::shared_ptr<IToggleAllFtueEvent>& toggle) {
            if (!toggle || toggle->FtueEventsDisabled()) return;
            if (FtueEvent* step = self.Get()) step->OnDisplayCheck();
        })
        .AddTo(run_.lifetime);
}

void FtueEvent::OnDestroy()
{
    run_.lifetime.Dispose();
}

void FtueEvent::OnDisplayCheck()
{
    if (!data.opensOnSelfActive || FtueManager::IsFtueDisabledByUser()) return;
    engine::Ref<FtueEvent> self(this);
    rx::Timer(data.delayDisplayView)
        .Subscribe([self](std::int64_t) {
            if (FtueEvent* step = self.Get()) step->Display();
        })
        .AddTo(run_.lifetime);
}

void FtueEvent::OnHideFtue()
{
    if (engine::GameObject* go = GetGameObject()) go->SetActive(false);
}

void FtueEvent::Display()
{
    if (FtueManager::IsFtueDisabledByUser() || run_.alreadyCreated) return;
    run_.alreadyCreated = true;
    if (engine::GameObject* go = GetGameObject()) go->SetActive(true);
    // The step lives in its scene; the bus only passes it on, it never owns it.
    MainEventHandler::AddToEventStream(std::shared_ptr<IMainEvent>(std::shared_ptr<void>(), static_cast<IMainEvent*>(this)));
}

void FtueEvent::AdditionalCustomOpeningEvents()
{
    if (onDisplayEvents.ListenerCount() == 0) return;
    engine::Ref<FtueEvent> self(this);
    rx::Timer(data.delayOnDisplayEvents)
        .Subscribe([self](std::int64_t) {
            if (FtueEvent* step = self.Get()) step->onDisplayEvents.Invoke();
        })
        .AddTo(run_.lifetime);
}

void FtueEvent::AddAnalyticsCallToSendOnActionClick()
{
    if (data.ftueAnalyticsEvent == FtueAnalyticsEvent::AnalyticsEvent::None) return;
    // The value is read at the click: a step may change its event after waking.
    onViewClickAdditionalEvents.AddListener(this, &FtueEvent::PostAnalyticsEvent);
}

void FtueEvent::PostAnalyticsEvent()
{
    MainEventHandler::AddToEventStream(std::make_shared<FtueAnalyticsEvent>(data.ftueAnalyticsEvent));
}

} // namespace Ftue
