#pragma once
// What the first-time tutorial shares with the rest of the game before the tutorial itself: the
// player's tips switch and the shown flags in the preference store, the base of every tutorial
// step with the display check that lobby parts and popups call on the dialog steps they hold,
// and the tutorial's bus messages (first-time analytics records, the switch's change).

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/UIEvent.h"
#include "frame/MessageEvent.h"
#include "server/model/JsonValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Ftue {

// The switch and the flags; the tutorial manager adds its scene side to this class.
class FtueManager {
public:
    // 1 while the player has tips turned off, 0 while on (whatever the key says).
    static constexpr std::string_view FTUE_TUTORIAL_ACTIVE = "IsFtuesActivePlayerPref";
    static constexpr std::string_view FTUE_KEY_PREFIX = "FTUE";
    static constexpr std::string_view FTUE_ANALYTICS_KEY_SUFFIX = "ANALYTICSEVENT";

    // The switch as the lobby read it in this run; an engine reset (a restart) reads it anew.
    static bool IsFtueDisabledByUser();
    static void SetFtueDisabledByUser(bool disabled);
    // "FTUE" + key = 0 when displayable, else 1 (the step was shown).
    static void SaveFtueData(std::string_view key, bool isDisplayable);
    static bool IsFtueShown(std::string_view key);
    static std::string AnalyticsEventKey(std::string_view eventName);
};

// Posted whenever the tips switch changes; steps listen to it.
class IToggleAllFtueEvent : public IMainEvent {
public:
    virtual bool FtueEventsDisabled() const = 0;
};

// A one-time server reward a dialog step carries.
class FtueGift {
public:
    enum class FTUEKeyType : std::int32_t {
        None = 0,
        Premium_Game = 1,
        Arcade_Game = 2,
        Premium_Wheel = 3,
        Ad_Wheel = 4,
        Ticket_To_Continue_Premium = 5,
        Ticket_To_Continue = 6,
    };
    // Declared by the original and used nowhere: the reward is requested when the dialog opens.
    enum class GiveGiftState : std::int32_t { OnOpeningDialog = 0, OnClosingDialog = 1 };

    FTUEKeyType ftueKey = FTUEKeyType::None;

    // The key as the server takes it: the member's name; empty for None and unknown values.
    static std::string_view ToString(FTUEKeyType key);
};

class FtueAnalyticsEvent : public IMainEvent {
public:
    enum class AnalyticsEvent : std::int32_t {
        None = 0,
        TipsTurnedOff = 1,
        FirstPremiumGame = 2,
        FirstArcadeGame = 3,
        FirstTicketToContinue = 4,
        FirstFreeSpin = 5,
        FirstPremiumSpin = 6,
        First24HTabOpen = 7,
        First7DTabOpen = 8,
        First28DTabOpen = 9,
        FirstSocialTabOpen = 10,
        FirstInviteFriendsOpen = 11,
        FirstFriendInvite = 12,
        FirstSendGiftOpen = 13,
    };

    explicit FtueAnalyticsEvent(AnalyticsEvent type) : analyticsEvent(type) {}

    AnalyticsEvent analyticsEvent;

    // The member's name ("FirstFreeSpin"); empty for unknown values.
    static std::string_view ToString(AnalyticsEvent type);
};

class FtueAnalyticsSpinData : public FtueAnalyticsEvent {
public:
    FtueAnalyticsSpinData(int lotId, bool premiumSpin, AnalyticsEvent type, bool boosted)
        : FtueAnalyticsEvent(type), id(lotId), isPremiumSpin(premiumSpin), isBoosted(boosted)
    {
    }
    int id;
    bool isPremiumSpin;
    bool isBoosted;
};

class FtueAnalyticsFriendInviteData : public FtueAnalyticsEvent {
public:
    FtueAnalyticsFriendInviteData(std::string channel, AnalyticsEvent type)
        : FtueAnalyticsEvent(type), provider(std::move(channel))
    {
    }
    std::string provider;
};

// A minigame run's first-time facts. `mode` is the run's mode as its integer value (Training 0,
// Challenge 1): the frame lies below the minigames that define it.
class FtueAnalyticsGameData : public FtueAnalyticsEvent {
public:
    FtueAnalyticsGameData(std::int32_t runMode, int runScore, AnalyticsEvent type)
        : FtueAnalyticsEvent(type), mode(runMode), score(runScore)
    {
    }
    FtueAnalyticsGameData(std::int32_t runMode, std::string minigameName, int runScore, AnalyticsEvent type)
        : FtueAnalyticsEvent(type), mode(runMode), name(std::move(minigameName)), score(runScore)
    {
    }
    FtueAnalyticsGameData(std::int32_t runMode, std::string minigameName, int runScore, int seconds, AnalyticsEvent type)
        : FtueAnalyticsEvent(type), mode(runMode), name(std::move(minigameName)), score(runScore), time(seconds)
    {
    }
    std::int32_t mode;
    std::string name;
    int score;
    int time = 0;
};

// Base of every tutorial step. A step that opens by itself asks to be shown when its host
// checks it; the tutorial manager, which hears it on the bus, decides what shows.
class FtueEvent : public engine::Component, public IMainEvent {
public:
    // A copy is a new step of its own, with the defaults, rather than a second showing of this
    // one under the same key.
    static constexpr bool CopyStartsFresh = true;
    FtueEvent() = default;
    FtueEvent(const FtueEvent&) = delete;
    FtueEvent& operator=(const FtueEvent&) = delete;

    // The step's own events: whoever runs it hangs its reactions on them.
    engine::UIEvent<> onViewClickAdditionalEvents;
    engine::UIEvent<> onDisplayEvents;

    struct Data {
        std::string optionalNotesForDevs;
        std::string key;
        bool opensOnSelfActive = false;
        float delayDisplayView = 0.2f;
        float delayClickActionButtonDelay = 1.f;
        float delayOnDisplayEvents = 0.f;
        FtueAnalyticsEvent::AnalyticsEvent ftueAnalyticsEvent = FtueAnalyticsEvent::AnalyticsEvent::None;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("optionalNotesForDevs", &Data::optionalNotesForDevs),
                                   JsonMember("key", &Data::key),
                                   JsonMember("opensOnSelfActive", &Data::opensOnSelfActive),
                                   JsonMember("delayDisplayView", &Data::delayDisplayView),
                                   JsonMember("delayClickActionButtonDelay", &Data::delayClickActionButtonDelay),
                                   JsonMember("delayOnDisplayEvents", &Data::delayOnDisplayEvents));
        }
    };
    Data data;

    bool AlreadyCreated() const { return run_.alreadyCreated; }

    void Awake() override;
    void OnDestroy() override;

    virtual void OnDisplayCheck();
    virtual void OnHideFtue();
    void Display();
    void AdditionalCustomOpeningEvents();
    void AddAnalyticsCallToSendOnActionClick();

protected:
    void PostAnalyticsEvent();

    struct Run {
        bool isInit{false};
        bool alreadyCreated{false};
        // Timers and bus subscriptions die with the step's object.
        rx::CompositeDisposable lifetime{};
    };
    engine::Fresh<Run> run_;
};

// A tutorial dialog placed in a lobby part or a popup.
class DialogFtueEvent : public FtueEvent {
public:
    struct Data {
        std::string titleTextKey;
        std::string buttonTextKey;
        FtueGift optionalFtueGift;
        // The call-to-action steps shown inside the dialog's popup.
        std::vector<engine::Ref<FtueEvent>> callToActionData;
        engine::Ref<FtueEvent> nextFtueEventOnClose;

        static constexpr auto JsonFields()
        {
            using Lobby::Model::Generated::JsonMember;
            return std::make_tuple(JsonMember("titleTextKey", &Data::titleTextKey),
                                   JsonMember("buttonTextKey", &Data::buttonTextKey));
        }
    };
    Data dialogData;
    engine::UIEvent<> clickEvent;

    FtueEvent* GetObject() { return this; }
    FtueEvent* GetChainedObjectEvent() const { return dialogData.nextFtueEventOnClose.Get(); }
};

} // namespace Ftue
