#pragma once
// The lobby with its wheels against the local test server: the wheel prizes seeded on the server,
// the controllers the server context builds (user, timers, rewards, schedule, roulettes) bound in
// the lobby's container, the ad network's stand-in, and frames of a fixed step that leave the
// network a moment to answer.

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/platform/AdNetwork.h"
#include "engine/rx/Subject.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/MainEventHandler.h"
#include "frame/MessageEvent.h"
#include "frame/PauseManager.h"
#include "frame/SceneParameter.h"
#include "ui/AdNetworkManager.h"
#include "ui/RateUsPrompt.h"
#include "lobby/logic/RewardController.h"
#include "lobby/logic/RouletteController.h"
#include "lobby/logic/ScheduledGamesController.h"
#include "lobby/logic/TimersController.h"
#include "lobby/logic/UserController.h"
#include "lobby/screens/FreeTicketButton.h"
#include "lobby/screens/WheelScreens.h"
#include "lobby/screens/RouletteWheels.h"
#include "lobby/shell/LobbyScene.h"
#include "lobby/shell/MainViewSpinPart.h"
#include "server/model/RecordsConfiguration.h"
#include "server/protocol/ServerTimeController.h"
#include "services/SoundManager.h"

#include "tests/lobby/shell/LobbyTestKit.h"
#include "tests/server/protocol/ProtocolTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Lobby::Screens::test {

namespace Model = Lobby::Model::Generated;
using States = RouletteWheel::RotationStates;
using Effects = RouletteWheel::StopEffectTypes;
using wnx::test::Json;

// Object paths from the lobby's root, as UiTestDriver looks them up by name. Renaming an object in
// the hierarchy breaks the lookup at run time and not at compile time. kSpinPart is also the
// prefix from which Control and Wheel build their paths.
inline constexpr std::string_view kSpinPart = "LobbyScreen/LobbyCanvas/MainUIView/SpinPart";
inline constexpr std::string_view kTickets = "LobbyScreen/LobbyCanvas/TopBar/Tickets/Count";
inline constexpr std::string_view kSpins = "LobbyScreen/LobbyCanvas/TopBar/Spins/Count";
inline constexpr std::string_view kFreeTicket = "LobbyScreen/LobbyCanvas/TopBar/FreeTicket/Button";
inline constexpr std::string_view kFreeTicketTime = "LobbyScreen/LobbyCanvas/TopBar/FreeTicket/Button/TimerState/TimeLeft";

// Terms merged into the first localization source in Open. The test for the ads wheel counts
// time-outs by the translated text of Error_Roulette_Timeout, and the time labels are compared
// with formatted time. The header row must stay first and the columns separated by commas, as the
// import is told.
inline constexpr std::string_view kWheelTerms = R"(Key,Type,Desc,English
d_time_span,Text,,d
h_time_span,Text,,h
m_time_span,Text,,m
s_time_span,Text,,s
Error_Roulette_Timeout,Text,,The wheel did not answer
Button_OK,Text,,OK
)";

// A path below a wheel's controls: Control("premium", "SpinButton").
inline std::string Control(std::string_view wheel, std::string_view name)
{
    // The result here is
    // "LobbyScreen/LobbyCanvas/MainUIView/SpinPart/Wheel_premium/Roulette/Controls/SpinButton".
    // The views are turned into strings first because a string_view cannot be joined with +.
    return std::string(kSpinPart) + "/Wheel_" + std::string(wheel) + "/Roulette/Controls/" + std::string(name);
}

// A prize as the control API seeds it.
inline Json Lot(int id, const char* category, const char* material, int count)
{
    // The id ties the prize together across a test: it is what a wheel-draw names, what a granted
    // reward's source data refers to and what the wheel item returns from LotId.
    return {{"id", id}, {"category", category}, {"material", material}, {"count", count}};
}

class WheelScreensTest : public Lobby::Server::test::ProtocolTest, public Lobby::Shell::test::LobbyTestBase {
protected:
    // Prepares what needs no start-up reply; the controllers wait for Open.
    void SetUp() override
    {
        ProtocolTest::SetUp();
        // A skip or a fatal failure in the base returns from the base's SetUp only, so it has to
        // be checked here. TearDown still runs afterwards, with the controllers and the analytics
        // null.
        if (IsSkipped() || HasFatalFailure()) return;
        engine::UiFactory::CreateEventSystem();
        // A fixed seed makes the draws from engine::Random repeat from run to run.
        engine::Random::InitState(11);
        PauseManager::RegisterDefaultPrefab();
        _analytics = std::make_shared<Analytics::AnalyticsAggregator>();
        // Collects the text of each message box in order of arrival. The callback captures this,
        // so the subscription is held by _lifetime and ended in TearDown.
        MainEventHandler::EventStream<MessageEvent>()
            .Subscribe([this](const std::shared_ptr<MessageEvent>& message) { messages.push_back(message->text); })
            .AddTo(_lifetime);
    }
    // The lobby closes first, while the controllers bound in its container still exist. The
    // roulettes follow, as they were built on the other controllers.
    void TearDown() override
    {
        Close();
        _roulettes.reset();
        // Disposed in reverse of their construction: schedule, rewards, timers, user. The pointers
        // are null when the test ended before Open had built them. The objects themselves stay
        // alive until ProtocolTest::TearDown has returned, and are freed below.
        for (rx::IDisposable* controller :
             std::initializer_list<rx::IDisposable*>{_schedule.get(), _rewards.get(), _timers.get(), _user.get()})
            if (controller) controller->Dispose();
        _lifetime.Dispose();
        ProtocolTest::TearDown();
        _schedule.reset();
        _rewards.reset();
        _timers.reset();
        _user.reset();
        // Last, because the controllers were given the analytics; null after a skipped SetUp.
        if (_analytics) _analytics->Dispose();
    }

    // The player's balance and the wheel's prizes on the server, then the lobby on a fresh
    // start-up reply, opened on the Spin part at that wheel's tab. `withAds` runs the ad network.
    void Open(const std::string& wheel, Json balance, const Json& lots, bool withAds = false)
    {
        if (!lots.is_null()) Server().Control("POST", "wheel-lots", {{"wheel", wheel}, {"lots", lots}});
        Server().Control("POST", "player", {{"playerId", _playerId}, {"balance", balance}});
        if (withAds) {
            _ads = Ads::AdNetworkManager::Create();
            _ads->Init(_userIds.AsObservable(), Audio::SoundManager::Create(), "app-key", _analytics);
            _ads->SetCallbackUrl(Server().Origin() + "/ads");
            _userIds.OnNext(_playerId);
            engine::platform::AdNetwork::SetRewardedVideoAvailable(true);
        }
        auto initial = _protocol->PerformInitialRequest();
        _reply = Await(initial);
        ASSERT_TRUE(_reply && _reply->User && _reply->CurrentTime && _reply->Configuration && _reply->AdsLots
                    && _reply->PremiumLots)
            << "no start-up reply";
        _configuration = *_reply->Configuration;
        _time = std::make_unique<Lobby::Server::ServerTimeController>(*_reply->CurrentTime);
        _user = std::make_unique<Logic::UserController>(
            *_protocol, _configuration, *_reply->User, *_time,
            _reply->ActionTransactions.value_or(std::vector<Model::ActionTransaction>()), _analytics);
        _timers = std::make_unique<Logic::TimersController>(*_protocol, _configuration,
                                                           _reply->Timers.value_or(std::vector<Model::Timer>()),
                                                           *_connection, *_time, *_analytics);
        _rewards = std::make_unique<Logic::RewardController>(*_protocol, *_connection, _configuration, *_user, *_timers,
                                                             _reply->Rewards.value_or(std::vector<Model::Reward>()),
                                                             *_analytics, nullptr);
        _schedule = std::make_unique<Logic::ScheduledGamesController>(
            *_protocol, _configuration, _reply->ScheduledGames.value_or(std::vector<Model::ScheduledGame>()), *_time,
            rx::Never<std::string>(), std::nullopt);
        _roulettes = std::make_unique<Logic::RoulettesController>(*_protocol, _configuration, *_user, *_timers, *_rewards,
                                                                  _ads, *_reply->AdsLots, *_reply->PremiumLots, *_schedule,
                                                                  *_analytics);
        // The shell's main screen with the wheels, whatever an earlier test registered.
        engine::Resources::RegisterPrefab(std::string(Lobby::Shell::LobbyScene::MainScreenPath), [](engine::GameObject& root) {
            WheelScreens::Build(Lobby::Shell::LobbyScene::BuildMainScreen(root));
        });
        BuildLobby();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kWheelTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        container->Bind(_user.get());
        container->Bind(_timers.get());
        container->Bind(_rewards.get());
        container->Bind(_time.get());
        container->Bind(_roulettes.get());
        if (_ads) container->Bind(_ads);
        // As the application root hands it to every scene.
        if (ratePrompt)
            for (const MinigameCommons::ServiceRef& binding : MinigameCommons::SceneParameter::OfUnowned(ratePrompt).Bindings())
                container->Bind(binding);
        LobbyTestBase::Open();
        bar->SetState(Lobby::Shell::PartTypes::Spin, "test");
        ASSERT_TRUE(UntilSettled());
        auto* part = dynamic_cast<Lobby::Shell::MainViewSpinPart*>(Part(Lobby::Shell::PartTypes::Spin));
        ASSERT_NE(part, nullptr);
        part->SetRouletteTab(wheel);
        engine::Engine::RunFrames(1, wnx::test::kFrameTime);
    }

    template <class TWheel>
    TWheel* Wheel(std::string_view name) const
    {
        // Null when there is no such object or when it carries no TWheel, so asking for the wrong
        // wheel type shows up as a null pointer.
        engine::GameObject* body =
            engine::UiTestDriver::Find(std::string(kSpinPart) + "/Wheel_" + std::string(name) + "/Roulette");
        return body ? body->GetComponent<TWheel>() : nullptr;
    }
    FreeTicketButton* Ticket() const
    {
        engine::GameObject* object = engine::UiTestDriver::Find("LobbyScreen/LobbyCanvas/TopBar/FreeTicket");
        return object ? object->GetComponent<FreeTicketButton>() : nullptr;
    }

    // Fixed frames until `done`, each leaving the network a millisecond; at most `seconds` of
    // game time.
    [[nodiscard]] static ::testing::AssertionResult Until(const std::function<bool()>& done, double seconds,
                                                         std::string_view what)
    {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // pause gives the server real time, since simulated seconds may pass much faster than the
        // clock.
        const int frames = wnx::test::FramesIn(seconds);
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) return ::testing::AssertionSuccess();
            engine::Engine::RunFrames(1, wnx::test::kFrameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Catches a condition that the last frame brought about.
        if (done()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "waited " << seconds << " s of frames for " << what << ", in vain";
    }
    // Lets the whole time pass: the condition never holds, and the failure this yields is dropped
    // on purpose.
    static void Frames(double seconds)
    {
        (void)Until([] { return false; }, seconds, "");
    }

    // The ad network's call to the game server for the video on screen (or shown last), as the
    // network makes it once a video was watched.
    void AdCallback(const std::string& eventId)
    {
        // The lot ids come from the parameters the shown video was given, so a video must have
        // been shown before. Without a lot_ids parameter the list is sent empty.
        std::string lotIds;
        for (const auto& [name, value] : engine::platform::AdNetwork::ShownServerParameters())
            if (name == "lot_ids") lotIds = value;
        engine::net::HttpRequest request;
        request.Url = Server().Origin() + "/ads?provider=ad_network&event_id=" + eventId
                      + "&custom_user_id=" + std::to_string(_playerId) + "&custom_lot_ids=" + lotIds;
        const engine::net::HttpResponse reply = Server().Http(std::move(request));
        EXPECT_EQ(reply.Status, 200) << reply.Body;
    }

    // A reward the server grants and pushes, as a wheel's source names it.
    void Grant(const std::string& source, const Json& sourceData, const Json& balance)
    {
        // The type is "roulette" for the free ticket's `free_timer` source too. Source data is
        // {"id": lot} for a wheel and {"type": "ticket"} for the timer.
        Server().Control("POST", "reward", {{"playerId", _playerId}, {"source", source}, {"sourceData", sourceData},
                                             {"balance", balance}, {"type", "roulette"}});
    }
    // The status the server holds for the player's last reward of `source`.
    std::string LastRewardStatus(const std::string& source)
    {
        std::string status = "<none>";
        const Json player = PlayerState();
        for (const Json& reward : player["rewards"])
            if (reward["source"] == source) status = reward.value("status", std::string());
        return status;
    }

    // The ring's angle that brings segment `index` under the pointer is a multiple of 360: this
    // is how far past the pointer (counter-clockwise, in [0, 360)) it rests.
    static float Offset(const RouletteWheel& wheel, int index)
    {
        const float segment = 360.f / static_cast<float>(wheel.LotsCount());
        float a = std::fmod(wheel.Angle() + segment * static_cast<float>(index), 360.f);
        if (a < 0.f) a += 360.f;
        return a > 359.9f ? a - 360.f : a;
    }
    static int IndexOfLot(const RouletteWheel& wheel, int lotId)
    {
        for (std::size_t i = 0; i < wheel.Items().size(); ++i)
            if (const RouletteWheelItem* item = wheel.Items()[i].Get(); item && item->LotId() == lotId)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<std::string> messages;
    Model::Configuration _configuration;
    std::optional<Lobby::Server::ServerProtocol::InitialRequest> _reply;
    std::shared_ptr<Analytics::AnalyticsAggregator> _analytics;
    rx::CompositeDisposable _lifetime;
    rx::Subject<std::int64_t> _userIds;
    Ads::AdNetworkManager* _ads = nullptr;
    // Set before Open: the lobby gets the rate-the-app prompt.
    MinigameCommons::RateUsPrompt* ratePrompt = nullptr;
    // Declared before the controllers, which are built with it, and so destroyed after them.
    std::unique_ptr<Lobby::Server::ServerTimeController> _time;
    std::unique_ptr<Logic::UserController> _user;
    std::unique_ptr<Logic::TimersController> _timers;
    std::unique_ptr<Logic::RewardController> _rewards;
    std::unique_ptr<Logic::ScheduledGamesController> _schedule;
    std::unique_ptr<Logic::RoulettesController> _roulettes;
};

} // namespace Lobby::Screens::test
