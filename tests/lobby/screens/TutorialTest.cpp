// The first-time tutorial over a logged-in player of the local test server: steps placed in a
// lobby part ask to be shown, the tutorial manager shows each once, the dialog asks the server
// for its tutorial reward and flies it into the counters, pointers lead on to the next step, and
// the first-time analytics events are sent once each, only while tips are on.

#include "tests/lobby/logic/RewardTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/DependancyContainer.h"
#include "frame/MainEventHandler.h"
#include "lobby/screens/CallToActionFtue.h"
#include "lobby/screens/LeadersPart.h"
#include "lobby/screens/FtueManager.h"
#include "lobby/screens/FtuePopup.h"
#include "lobby/screens/TutorialScreens.h"
#include "lobby/shell/BalanceCounters.h"
#include "lobby/shell/LobbyScene.h"
#include "services/LocalizationManager.h"
#include "tests/ui/PopupKit.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <functional>
#include <map>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

namespace Lobby::Screens {
namespace {

using engine::PlayerPrefs;
using engine::UiTestDriver;
using wnx::test::FramesIn;
using wnx::test::Json;
using wnx::test::PumpUntil;
using wnx::test::RunUntil;
using Kind = Ftue::FtueAnalyticsEvent::AnalyticsEvent;
using Gift = Ftue::FtueGift::FTUEKeyType;

// The header has to follow the opening bracket directly, or the text would begin with an empty
// line. The two commas in a row leave Desc empty. Only Welcome has a title term; the steps with
// the keys Second and Gift are given title keys that this table doesn't contain.
constexpr std::string_view kTerms = R"(Key,Type,Desc,English
Welcome,Text,,Welcome to the lobby
Welcome_Title,Text,,Hello
Button_Next,Text,,Next
Gift,Text,,A gift for you
Second,Text,,And one more thing
)";
// These are std::string so that the paths can be joined with +. They are initialised from top to
// bottom, so kPopup must stay above the ones built from it. The first parts of the path are the
// names that Open gives its objects.
const std::string kPopup = "SceneRoot/Canvas/Tutorial/FtuePopup/Content";
const std::string kText = kPopup + "/Text";
const std::string kTitle = kPopup + "/Title";
const std::string kAction = kPopup + "/Action";
const std::string kTurnOff = kPopup + "/TurnOffTips";

class TutorialTest : public Logic::test::RewardControllerFixture {
protected:
    void SetUp() override
    {
        RewardControllerFixture::SetUp();
        // The base may skip or fail when its own setup doesn't succeed, and nothing below makes
        // sense then. GoogleTest still calls TearDown in that case, which is why TearDown checks
        // _container for null.
        if (IsSkipped() || HasFatalFailure()) return;
        // The setting is static and also stored in the preferences, so it would carry over from
        // one test to the next. It is reset here and again in TearDown.
        Ftue::FtueManager::SetFtueDisabledByUser(false);
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { _log.emplace_back(line); });
        engine::UiFactory::CreateEventSystem();
    }
    void TearDown() override
    {
        // The container goes first, while the controllers bound to it as raw pointers are still
        // alive; the base's TearDown comes last.
        if (_container) _container->Dispose();
        engine::Log::SetSink({});
        Ftue::FtueManager::SetFtueDisabledByUser(false);
        RewardControllerFixture::TearDown();
    }

    // The scene: the controllers in its container, the counters, one lobby part, the tutorial.
    void Open()
    {
        if (Localization::LocalizationManager::Sources().empty()) Localization::LocalizationManager::UpdateSources();
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        ASSERT_TRUE(BuildRewards());
        auto* root = engine::GameObject::Create("SceneRoot");
        _container = root->AddComponent<MinigameCommons::DependancyContainer>();
        _container->Bind<Logic::RewardController>(_rewards.get());
        _container->Bind<Logic::UserController>(_user.get());
        _container->Bind<Analytics::AnalyticsAggregator>(_analytics.get());
        engine::Canvas* canvas = engine::UiFactory::CreateCanvas("Canvas");
        canvas->GetTransform()->SetParent(root->GetTransform(), false);
        auto counter = [&](auto* receptacle, const char* name, glm::vec2 at) {
            auto* rect = engine::UiFactory::CreateRect(canvas->GetTransform(), name, {100.f, 60.f});
            rect->SetAnchoredPosition(at);
            auto* component = rect->GetGameObject()->template AddComponent<std::remove_pointer_t<decltype(receptacle)>>();
            component->data._countLabel = wnx::test::PassLabel(rect, "Count");
            return component;
        };
        _tickets = counter(_tickets, "Tickets", {-300.f, 900.f});
        _spins = counter(_spins, "Spins", {0.f, 900.f});
        _training = counter(_training, "TrainingTickets", {300.f, 900.f});
        _part = engine::UiFactory::CreateRect(canvas->GetTransform(), "Part", {1080.f, 1600.f});
        Shell::LobbyLayout layout;
        layout.canvas = canvas->GetTransform();
        _manager = TutorialScreens::BuildTutorial(layout);
        _popup = _manager->managerData.ftuePopup.Get();
        _container->Load();
        _container->Appropriate(root);
        _container->DependancyStart();
        Frames(1);
    }
    static void Frames(int n) { engine::Engine::RunFrames(n, wnx::test::kFrameTime); }

    // A dialog step of the part; `opensOnItsOwn` steps show when their host checks them.
    Ftue::DialogFtueEvent* Dialog(const std::string& key, bool opensOnItsOwn = true, Gift gift = Gift::None)
    {
        auto* go = engine::UiFactory::CreateRect(_part, key + "Dialog")->GetGameObject();
        auto* step = go->AddComponent<Ftue::DialogFtueEvent>();
        step->data.key = key;
        step->dialogData.titleTextKey = key + "_Title";
        step->dialogData.buttonTextKey = "Button_Next";
        step->data.opensOnSelfActive = opensOnItsOwn;
        step->dialogData.optionalFtueGift.ftueKey = gift;
        return step;
    }
    [[nodiscard]] ::testing::AssertionResult DialogShows(bool shown = true)
    {
        return RunUntil([&] { return UiTestDriver::IsShown(kText) == shown; }, FramesIn(2.0),
                        shown ? "the dialog to show" : "the dialog to close");
    }
    // Shows `step` as its host would and waits for the dialog.
    [[nodiscard]] ::testing::AssertionResult Offer(Ftue::DialogFtueEvent* step)
    {
        step->OnDisplayCheck();
        return DialogShows();
    }
    int Sent(std::string_view name) const
    {
        int n = 0;
        for (const auto& e : _events) n += e.first == name ? 1 : 0;
        return n;
    }
    const std::map<std::string, std::string>* Last(std::string_view name) const
    {
        for (auto it = _events.rbegin(); it != _events.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }
    bool Logged(std::string_view part) const
    {
        for (const std::string& line : _log)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    static void Post(std::shared_ptr<IMainEvent> event) { MainEventHandler::AddToEventStream(std::move(event)); }
    static std::string Count(IntMovingPointsReceptacle* counter) { return counter->data._countLabel->GetText(); }
    int Balance(const char* member)
    {
        const auto players = Server().Control("GET", "players")["players"];
        return players.empty() ? -1 : players.back()["balance"].value(member, 0);
    }

    // These point to objects of the scene and are null until Open has run; the fixture doesn't
    // delete them.
    MinigameCommons::DependancyContainer* _container = nullptr;
    FtueManager* _manager = nullptr;
    FtuePopup* _popup = nullptr;
    engine::RectTransform* _part = nullptr;
    Shell::TicketsCountBehaviour* _tickets = nullptr;
    Shell::SpinsCountBehaviour* _spins = nullptr;
    Shell::TrainingTicketsCountBehaviour* _training = nullptr;
    std::vector<std::string> _log;
    UiTestDriver _driver;
};

TEST_F(TutorialTest, ADialogShowsItsTextsOnceAndAMarkedStepNeverAgain)
{
    Open();
    Ftue::DialogFtueEvent* step = Dialog("Welcome");
    ASSERT_TRUE(Offer(step));
    EXPECT_EQ(UiTestDriver::LabelText(kTitle), "Hello");
    EXPECT_EQ(UiTestDriver::LabelText(kText), "Welcome to the lobby");
    EXPECT_EQ(UiTestDriver::LabelText(kAction), "Next");
    // The mark is "FTUE" followed by the step's key. It is set on opening, so a player who leaves
    // without closing the dialog doesn't see it again.
    EXPECT_EQ(PlayerPrefs::GetInt("FTUEWelcome"), 1) << "marked when it opens";
    EXPECT_TRUE(_popup->IsOpening());
    ASSERT_TRUE(_driver.Click(kAction)) << _driver.LastFailure();
    ASSERT_TRUE(DialogShows(false));

    // This is the same step object as before, so its own record of having asked is enough to stop
    // it. The later step below is a new object and can be stopped only by the stored mark.
    step->OnDisplayCheck();
    Frames(FramesIn(1.0));
    EXPECT_FALSE(UiTestDriver::IsShown(kText)) << "shown once in this scene";
    // A step of the same key in a later scene: the manager finds it marked.
    Ftue::DialogFtueEvent* later = Dialog("Welcome");
    later->OnDisplayCheck();
    Frames(FramesIn(1.0));
    EXPECT_FALSE(UiTestDriver::IsShown(kText));
    // AlreadyCreated tells that the step made its request, not that anything was shown. With tips
    // off a step doesn't get this far, and so it can ask again later.
    EXPECT_TRUE(later->AlreadyCreated()) << "it asked, the manager refused";
    // IsOpening stays true for a while after the dialog has closed. Two waits of one second have
    // passed since then, which is more than the 1.5 s of the timer.
    EXPECT_FALSE(_popup->IsOpening()) << "the pointers came back 1.5 s after the close";
}

TEST_F(TutorialTest, TheTurnOffButtonSwitchesTipsOffOnceAndTurningThemOnReoffersTheWaitingSteps)
{
    Open();
    auto* target = engine::UiFactory::CreateRect(_part, "Target");
    auto* pointerGo = engine::UiFactory::CreateRect(_part, "Look")->GetGameObject();
    pointerGo->SetActive(false);
    auto* pointer = pointerGo->AddComponent<CallToActionHighlightOnlyFtueEvent>();
    pointer->data.key = "Look";
    pointer->pointerData.highlightedItem = target;
    pointer->data.opensOnSelfActive = true;
    pointerGo->SetActive(true);
    ASSERT_TRUE(RunUntil([&] { return pointer->GetTransform()->Find("HighlightPointer") != nullptr; }, FramesIn(1.0),
                         "the highlight pointer"));
    engine::GameObject* view = pointer->GetTransform()->Find("HighlightPointer")->GetGameObject();
    ASSERT_NE(view->GetComponent<CallToActionHighlightOnlyView>(), nullptr);
    EXPECT_TRUE(view->ActiveSelf());

    ASSERT_TRUE(Offer(Dialog("Welcome")));
    EXPECT_FALSE(view->ActiveSelf()) << "pointers hide while a dialog is open";
    ASSERT_TRUE(_driver.Click(kTurnOff)) << _driver.LastFailure();
    ASSERT_TRUE(DialogShows(false));
    EXPECT_EQ(Sent("tips_turned_off"), 1);
    ASSERT_NE(Last("tips_turned_off"), nullptr);
    EXPECT_EQ(Last("tips_turned_off")->at("triggered_screen"), "unknown") << "no main screen in this scene";
    EXPECT_EQ(PlayerPrefs::GetInt("IsFtuesActivePlayerPref"), 1);
    EXPECT_TRUE(FtueManager::IsFtueDisabledByUser());
    Frames(FramesIn(2.0));
    EXPECT_TRUE(_popup->IsOpening()) << "no re-enable timer after the turn-off button";
    EXPECT_FALSE(view->ActiveSelf());

    Ftue::DialogFtueEvent* waiting = Dialog("Second");
    waiting->OnDisplayCheck();
    Frames(FramesIn(1.0));
    EXPECT_FALSE(UiTestDriver::IsShown(kText)) << "tips are off";
    EXPECT_FALSE(waiting->AlreadyCreated());

    // The settings' switch turns them on again: nothing is sent, every awake step checks again.
    _manager->ToggleFtueDisabled(false, true, true);
    EXPECT_EQ(Sent("tips_turned_off"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("IsFtuesActivePlayerPref"), 0);
    EXPECT_TRUE(view->ActiveSelf());
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(UiTestDriver::LabelText(kText), "And one more thing");
    // Turning them off from the settings sends the event once more.
    _manager->ToggleFtueDisabled(true, true, true);
    EXPECT_EQ(Sent("tips_turned_off"), 2);
}

TEST_F(TutorialTest, WithTipsOffAtStartNothingShowsAndNoFirstTimeEventIsSentOrMarked)
{
    // This has to come after SetUp, which resets the setting, and before Open, so that the manager
    // finds the stored value when the scene starts.
    PlayerPrefs::SetInt("IsFtuesActivePlayerPref", 1);
    Open();
    EXPECT_TRUE(FtueManager::IsFtueDisabledByUser());
    Ftue::DialogFtueEvent* step = Dialog("Welcome");
    step->OnDisplayCheck();
    // Calling Display directly goes round the step's own check, and the dialog still has to stay
    // closed.
    step->Display();
    Frames(FramesIn(1.0));
    EXPECT_FALSE(UiTestDriver::IsShown(kText));
    Post(std::make_shared<Ftue::FtueAnalyticsSpinData>(7, false, Kind::FirstFreeSpin, false));
    // The event is dropped without setting its flag. If the flag were set here, the first spin
    // after tips come back would count as already reported.
    EXPECT_EQ(Sent("first_free_spin"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUEFirstFreeSpinANALYTICSEVENT"), 0) << "the first one after tips come back is sent";
}

TEST_F(TutorialTest, APointerChainedToADialogPassesTheRealClickOnOnlyAfterTheDialog)
{
    Open();
    auto* holder = engine::UiFactory::CreateRect(_part, "PlayHolder", {300.f, 120.f});
    holder->SetAnchoredPosition({200.f, -500.f});
    engine::Button* play = engine::UiFactory::CreateButton(holder, "Play", "Play", {300.f, 120.f});
    int plays = 0;
    play->OnClick().AddListener([&] { ++plays; });
    Ftue::DialogFtueEvent* dialog = Dialog("Welcome", false);
    auto* pointerGo = engine::UiFactory::CreateRect(_part, "PlayCta")->GetGameObject();
    pointerGo->SetActive(false);
    auto* pointer = pointerGo->AddComponent<CallToActionInteractableFtueEvent>();
    pointer->data.key = "PlayCta";
    pointer->interactableData.ctaButton = play;
    pointer->interactableData.nextFtueEventOnClose = dialog;
    pointer->data.opensOnSelfActive = true;
    pointerGo->SetActive(true);
    const std::string catchPath = "SceneRoot/Canvas/Part/PlayCta/InteractablePointer/Catch";
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(catchPath); }, FramesIn(1.0), "the pointer over Play"));
    EXPECT_NEAR(glm::distance(UiTestDriver::ScreenCenter(catchPath), UiTestDriver::ScreenCenter("SceneRoot/Canvas/Part/PlayHolder/Play")),
                0.f, 1.f);

    ASSERT_TRUE(_driver.Click(catchPath)) << _driver.LastFailure();
    EXPECT_EQ(PlayerPrefs::GetInt("FTUEPlayCta"), 1) << "an interactable pointer is marked when clicked";
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(plays, 0) << "the real action waits for the dialog";
    EXPECT_EQ(UiTestDriver::Find(catchPath), nullptr) << "the pointer view is gone";
    ASSERT_TRUE(_driver.Click(kAction));
    ASSERT_TRUE(DialogShows(false));
    Frames(FramesIn(0.5));
    EXPECT_EQ(plays, 0) << "the step's click delay is 1 s";
    Frames(FramesIn(0.6));
    EXPECT_EQ(plays, 1);
}

TEST_F(TutorialTest, ADialogChainedToADialogOpensItAfterClosingAndABadLinkRunsNothing)
{
    Open();
    Ftue::DialogFtueEvent* first = Dialog("Welcome");
    Ftue::DialogFtueEvent* second = Dialog("Second", false);
    first->dialogData.nextFtueEventOnClose = second;
    ASSERT_TRUE(Offer(first));
    ASSERT_TRUE(_driver.Click(kAction));
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::LabelText(kText) == "And one more thing" && UiTestDriver::IsShown(kText); },
                         FramesIn(2.0), "the second dialog"));
    Frames(FramesIn(2.0));
    EXPECT_TRUE(UiTestDriver::IsShown(kText)) << "the close of the first does not close the second";
    EXPECT_TRUE(_popup->IsOpening()) << "the first's re-enable timer was dropped";
    ASSERT_TRUE(_driver.Click(kAction));
    ASSERT_TRUE(DialogShows(false));

    // A pointer may lead only to a dialog or a plain interactable pointer.
    engine::Button* play = engine::UiFactory::CreateButton(_part, "Play", "Play", {300.f, 120.f});
    int plays = 0;
    play->OnClick().AddListener([&] { ++plays; });
    auto* nextGo = engine::UiFactory::CreateRect(_part, "Next")->GetGameObject();
    auto* next = nextGo->AddComponent<CallToActionMinigameButtonInteractableFtueEvent>();
    auto* pointerGo = engine::UiFactory::CreateRect(_part, "Bad")->GetGameObject();
    pointerGo->SetActive(false);
    auto* pointer = pointerGo->AddComponent<CallToActionInteractableFtueEvent>();
    pointer->data.key = "Bad";
    pointer->interactableData.ctaButton = play;
    pointer->interactableData.nextFtueEventOnClose = next;
    pointer->data.opensOnSelfActive = true;
    pointerGo->SetActive(true);
    const std::string catchPath = "SceneRoot/Canvas/Part/Bad/InteractablePointer/Catch";
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(catchPath); }, FramesIn(1.0), "the pointer"))
        << "a pointer made after a dialog starts shown";
    ASSERT_TRUE(_driver.Click(catchPath)) << _driver.LastFailure();
    EXPECT_TRUE(Logged(CallToActionInteractableView::InvalidType));
    Frames(FramesIn(1.5));
    EXPECT_EQ(plays, 0);
}

TEST_F(TutorialTest, TheDialogWaitsForItsRewardAndFliesItIntoTheCounterBeforeClosing)
{
    // The delay keeps the request open long enough for the test to see the dialog in its waiting
    // state. It must be set before the dialog opens, as opening sends the request.
    Server().Control("POST", "delay", {{"ms", 800}, {"match", "giveFtueReward"}});
    Open();
    const std::string before = Count(_tickets);
    ASSERT_TRUE(Offer(Dialog("Gift", true, Gift::Premium_Game)));
    // A failed click is the expected result here: the action can't be pressed until the server has
    // answered.
    EXPECT_FALSE(_driver.Click(kAction)) << "the action waits for the server's answer";
    ASSERT_TRUE(PumpUntil([&] { return _popup->IsPieceWaiting(); })) << "the reward arrived and waits at the centre";
    // The reward has arrived, yet the counter still shows the old number, since it rises only with
    // the landing piece.
    EXPECT_EQ(Count(_tickets), before) << "the piece is still to fly";
    // The action becomes clickable some time after the piece appears, so the click is tried again
    // until it succeeds, and then not repeated.
    ASSERT_TRUE(PumpUntil([&] { return _driver.Click(kAction); }));
    ASSERT_TRUE(PumpUntil([&] { return !UiTestDriver::IsShown(kText); })) << "it closes once the piece has landed";
    EXPECT_EQ(Count(_tickets), std::to_string(std::stoi(before) + 1));
    const auto players = Server().Control("GET", "players")["players"];
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(players.back()["ftueKeys"], Json::array({"Premium_Game"}));
    // This counts the tutorial rewards not yet collected; one without a status counts as
    // uncollected. It asks the server anew each time and needs at least one player, which is
    // asserted above.
    const auto uncollectedFtue = [&] {
        int n = 0;
        const Json players = Server().Control("GET", "players")["players"];
        for (const auto& reward : players.back()["rewards"])
            n += reward.value("source", "") == "ftue" && reward.value("status", "") != "collected" ? 1 : 0;
        return n;
    };
    // The counter is right before the server has recorded the collection, so this has to be polled
    // and not read once.
    EXPECT_TRUE(PumpUntil([&] { return uncollectedFtue() == 0; }))
        << "collected on the server: " << Server().Control("GET", "players")["players"].back()["rewards"].dump();
}

TEST_F(TutorialTest, ARewardOfSeveralCountersFliesWholeAndTheDialogStillCloses)
{
    // The answer to the dialog's own request is held back for 1.5 s, so that the reward pushed
    // below reaches the client first.
    Server().Control("POST", "delay", {{"ms", 1500}, {"match", "giveFtueReward"}});
    Open();
    const int tickets = std::stoi(Count(_tickets));
    const int spins = std::stoi(Count(_spins));
    // The dialog has to be waiting already when the reward is pushed, or there would be nothing to
    // claim it.
    ASSERT_TRUE(Offer(Dialog("Gift", true, Gift::Arcade_Game)));
    // Pushed while the request waits: the first tutorial reward to arrive is the dialog's.
    Server().Control("POST", "reward", {{"source", "ftue"}, {"balance", {{"spin", 2}, {"ticket", 3}}}});
    ASSERT_TRUE(PumpUntil([&] { return _popup->IsPieceWaiting(); }));
    ASSERT_TRUE(PumpUntil([&] { return _driver.Click(kAction); }));
    // Two counters mean two flights, and the dialog closes only if it doesn't wait for a landing
    // that has already been counted or never comes.
    ASSERT_TRUE(PumpUntil([&] { return !UiTestDriver::IsShown(kText); })) << "the later counter does not stall the close";
    // Both parts of the reward have to arrive in full: with 5 spins before, the label must read 7,
    // and the tickets must rise by 3 in the same way.
    EXPECT_EQ(Count(_spins), std::to_string(spins + 2));
    EXPECT_EQ(Count(_tickets), std::to_string(tickets + 3));
}

TEST_F(TutorialTest, ARefusedRewardWarnsAndLetsThePlayerCloseAtOnce)
{
    Open();
    // The failure is set up before the dialog opens, because opening it sends the request that
    // should be refused.
    Server().Control("POST", "fail", {{"mode", "graphqlErrors"}, {"code", 409}, {"match", "giveFtueReward"}});
    ASSERT_TRUE(Offer(Dialog("Gift", true, Gift::Ad_Wheel)));
    ASSERT_TRUE(PumpUntil([&] { return Logged(FtuePopup::RewardFailedWarning); }));
    // With no reward to come there is no piece to wait for, so the dialog must be free to close as
    // soon as the warning is logged.
    EXPECT_TRUE(_popup->CanClose());
    ASSERT_TRUE(_driver.Click(kAction)) << _driver.LastFailure();
    ASSERT_TRUE(DialogShows(false));
}

// The event is stored as a function, so each post gets a new object. Of the parameters only those
// listed are compared; others may be sent too. The flag is the middle part of the preference key.
struct FirstTimeCase {
    const char* what;
    std::function<std::shared_ptr<Ftue::FtueAnalyticsEvent>()> make;
    const char* event;
    std::map<std::string, std::string> parameters;
    const char* flag;
};

TEST_F(TutorialTest, FirstTimeEventsFollowTheirTableAndAreSentOnce)
{
    Open();
    using GameData = Ftue::FtueAnalyticsGameData;
    // In the game rows the first number tells a challenge game (1) from a training game (0). The
    // space at the end of "reward_received " belongs to the parameter's name and must be kept for
    // the comparison to match.
    const std::vector<FirstTimeCase> cases = {
        {"challenge game", [] { return std::make_shared<GameData>(1, "TrayGame", 120, 45, Kind::FirstPremiumGame); },
         "first_premium_game", {{"minigamename", "TrayGame"}, {"minigame_score", "120"}, {"minigame_time", "45"}},
         "FirstPremiumGame"},
        {"training game", [] { return std::make_shared<GameData>(0, "DropDown", 30, 12, Kind::FirstArcadeGame); },
         "first_arcade_game", {{"minigamename", "DropDown"}, {"minigame_score", "30"}}, "FirstArcadeGame"},
        {"ticket to continue", [] { return std::make_shared<GameData>(1, 75, Kind::FirstTicketToContinue); },
         "first_ticket_to_continue_used", {{"challenge_type", "Challenge"}, {"minigame_score", "75"}},
         "FirstTicketToContinue"},
        {"free spin", [] { return std::make_shared<Ftue::FtueAnalyticsSpinData>(11, false, Kind::FirstFreeSpin, true); },
         "first_free_spin", {{"reward_received ", "11"}}, "FirstFreeSpin"},
        {"premium spin",
         [] { return std::make_shared<Ftue::FtueAnalyticsSpinData>(12, true, Kind::FirstPremiumSpin, false); },
         "first_premium_spin", {{"reward_received ", "12"}}, "FirstPremiumSpin"},
        {"daily tab", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::First24HTabOpen); },
         "first_24h_tab_open", {}, "First24HTabOpen"},
        {"weekly tab", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::First7DTabOpen); },
         "first_7d_tab_open", {}, "First7DTabOpen"},
        {"monthly tab", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::First28DTabOpen); },
         "first_28d_tab_open", {}, "First28DTabOpen"},
        {"social tab", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::FirstSocialTabOpen); },
         "first_social_tab_open", {}, "FirstSocialTabOpen"},
        {"invite screen", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::FirstInviteFriendsOpen); },
         "first_invite_friends_open", {}, "FirstInviteFriendsOpen"},
        {"invite", [] { return std::make_shared<Ftue::FtueAnalyticsFriendInviteData>("sms", Kind::FirstFriendInvite); },
         "first_friend_invited", {{"invite_method", "sms"}}, "FirstFriendInvite"},
        {"gift screen", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::FirstSendGiftOpen); },
         "first_send_gift_open", {}, "FirstSendGiftOpen"},
        {"tips off", [] { return std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::TipsTurnedOff); }, "tips_turned_off",
         {{"triggered_screen", "unknown"}}, "TipsTurnedOff"},
    };
    // All cases share one scene and its flags, which works because each has a flag of its own.
    // Posting twice and finding one event shows that the flag set by the first post stops the
    // second.
    for (const FirstTimeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Post(c.make());
        Post(c.make());
        EXPECT_EQ(Sent(c.event), 1);
        // If nothing was sent, the count above has already failed and there are no parameters to
        // look at.
        if (const auto* sent = Last(c.event)) {
            for (const auto& [name, value] : c.parameters) {
                EXPECT_EQ(sent->count(name) ? sent->at(name) : "<none>", value) << name;
            }
        }
        EXPECT_EQ(PlayerPrefs::GetInt(std::string("FTUE") + c.flag + "ANALYTICSEVENT"), 1);
    }
}

TEST_F(TutorialTest, ATrainingFirstGameSendsTheArcadeEventUnderThePremiumFlag)
{
    Open();
    // The 0 makes this a training game although the kind says premium. The event's name follows
    // the game, the flag follows the kind, so the arcade event's own flag stays free.
    Post(std::make_shared<Ftue::FtueAnalyticsGameData>(0, "TrayGame", 40, 20, Kind::FirstPremiumGame));
    EXPECT_EQ(Sent("first_arcade_game"), 1);
    EXPECT_EQ(Sent("first_premium_game"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUEFirstPremiumGameANALYTICSEVENT"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUEFirstArcadeGameANALYTICSEVENT"), 0);
    // The spins are flagged apart.
    Post(std::make_shared<Ftue::FtueAnalyticsSpinData>(1, false, Kind::FirstFreeSpin, false));
    // The premium spin must not be held back by the free one just sent, as each kind has its own
    // flag.
    Post(std::make_shared<Ftue::FtueAnalyticsSpinData>(2, true, Kind::FirstPremiumSpin, false));
    EXPECT_EQ(Sent("first_free_spin"), 1);
    EXPECT_EQ(Sent("first_premium_spin"), 1);
}

TEST_F(TutorialTest, AnUnlistedTypeWarnsSendsNothingAndSetsItsFlag)
{
    Open();
    const std::size_t before = _events.size();
    Post(std::make_shared<Ftue::FtueAnalyticsEvent>(Kind::None));
    // The cast makes a value the enumeration has no name for. Its flag is then built from the
    // number, giving "FTUE99ANALYTICSEVENT", while None uses its name.
    Post(std::make_shared<Ftue::FtueAnalyticsEvent>(static_cast<Kind>(99)));
    EXPECT_TRUE(Logged(FtueManager::NotListedWarning));
    // The flags below are set even though no event went out, so the total number of events, not
    // the flags, shows that nothing was sent.
    EXPECT_EQ(_events.size(), before);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUENoneANALYTICSEVENT"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FTUE99ANALYTICSEVENT"), 1);
}

TEST_F(TutorialTest, ChallengeTabsGiveTheirStepsTheirKeys)
{
    Open();
    struct Case {
        const char* type;
        Kind analytics;
        const char* dialogKey;
        const char* pointerKey;
    };
    for (const Case& c : {Case{"daily", Kind::First24HTabOpen, "Editor", "EditorCta"},
                          Case{"weekly", Kind::First7DTabOpen, "FTUE_Weekly_Challenge", "FTUE_Weekly_Challenge_CTA"},
                          Case{"monthly", Kind::First28DTabOpen, "FTUE_Monthly_Challenge", "FTUE_Monthly_Challenge_CTA"},
                          Case{"yearly", Kind::None, "Editor", "EditorCta"}}) {
        SCOPED_TRACE(c.type);
        auto* tab = engine::UiFactory::CreateRect(_part, std::string("Tab_") + c.type)->GetGameObject();
        auto* container = tab->AddComponent<ChallengeTabFtueEventContainer>();
        Ftue::DialogFtueEvent* dialog = Dialog("Editor", false);
        auto* pointer = engine::UiFactory::CreateRect(tab->GetTransform(), "Cta")->GetGameObject()->AddComponent<CallToActionInteractableFtueEvent>();
        pointer->data.key = "EditorCta";
        container->data.challengeTabDialogEvent = dialog;
        container->data.challengeTabCtaEvent = pointer;
        container->InitChallengeTabFtueInfo(c.type);
        EXPECT_EQ(dialog->data.ftueAnalyticsEvent, c.analytics);
        EXPECT_EQ(dialog->data.key, c.dialogKey);
        EXPECT_EQ(pointer->data.key, c.pointerKey);
        EXPECT_EQ(pointer->AlreadyCreated(), std::string(c.type) == "weekly" || std::string(c.type) == "monthly");
        if (std::string(c.type) == "weekly") {
            EXPECT_EQ(dialog->dialogData.titleTextKey, "FTUE_Weekly_Challenge_Title");
        }
    }
}

TEST_F(TutorialTest, AChallengeTabSetsUpItsStepsForItsType)
{
    Open();
    struct Case {
        const char* type;
        const char* dialogKey;
        Kind analytics;
    };
    for (const Case& c : {Case{"Weekly", "FTUE_Weekly_Challenge", Kind::First7DTabOpen},
                          Case{"MONTHLY", "FTUE_Monthly_Challenge", Kind::First28DTabOpen},
                          Case{"daily", "Editor", Kind::First24HTabOpen}}) {
        SCOPED_TRACE(c.type);
        auto* tabObject = engine::UiFactory::CreateRect(_part, std::string("Tab_") + c.type)->GetGameObject();
        auto* tab = tabObject->AddComponent<ChallengeTab>();
        auto* container = tabObject->AddComponent<ChallengeTabFtueEventContainer>();
        Ftue::DialogFtueEvent* dialog = Dialog("Editor", false);
        container->data.challengeTabDialogEvent = dialog;
        tab->data.challengeFtueEventContainer = container;
        tab->Init(c.type, {}, nullptr);
        EXPECT_EQ(dialog->data.key, c.dialogKey);
        EXPECT_EQ(dialog->data.ftueAnalyticsEvent, c.analytics);
    }
}

} // namespace
} // namespace Lobby::Screens
