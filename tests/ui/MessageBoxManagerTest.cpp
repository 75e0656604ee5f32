// The message-box manager: one pending answer, boxes that open at once or wait for it, the bus
// requests, the reconnecting box, the input blocker and the boxes' layer.

#include "tests/ui/MessageBoxTestKit.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Layers.h"
#include "frame/BusEvents.h"
#include "frame/ScenePhysicsSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using wnx::test::FramesIn;
using wnx::test::MessageBoxTest;
using wnx::test::RunUntil;

// A request of any kind, including those that no class of the game carries.
struct KindEvent : MessageEvent {
    // Passes the type straight to the base, so a test can send a kind without the event class that
    // normally goes with it.
    explicit KindEvent(MessageBoxType type) : MessageEvent(type) {}
};

// Text and a label are filled in, so when such a request is not shown, its kind is the reason and
// not missing content.
std::shared_ptr<MessageEvent> Kind(MessageBoxType type)
{
    auto event = std::make_shared<KindEvent>(type);
    event->text = "Text";
    event->buttonLabels = {"OK"};
    return event;
}

// Makes an event of the given class with its default settings, then fills in text and labels. The
// labels go to the buttons by position, the first to the OK button and the second to the cancel
// button. Flags and actions are left to the caller.
template <class T>
std::shared_ptr<T> Event(std::string text, std::vector<std::string> labels)
{
    auto event = std::make_shared<T>();
    event->text = std::move(text);
    event->buttonLabels = std::move(labels);
    return event;
}

TEST_F(MessageBoxTest, TheTemplateMakesTheOneManager)
{
    EXPECT_EQ(MessageBoxManager::GetMessageBoxManager(), manager);
    EXPECT_EQ(manager->GetGameObject()->Tag(), MessageBoxManager::Tag);
    EXPECT_TRUE(NoBoxIsOpen());
    EXPECT_FALSE(Shown(kSimple)) << "a hidden box shows nothing";
    EXPECT_FALSE(engine::UiTestDriver::IsShown(kBlocker));
    EXPECT_NE(MainEventHandler::Instance(), nullptr) << "the manager brings the bus up";
}

TEST_F(MessageBoxTest, TwoOneButtonBoxesInOneFrameLeaveOnlyTheSecond)
{
    engine::Task<bool> first = manager->ShowSimplePopupAsync("First", "OK");
    // No frame separates the two calls. Both use the same box and the manager holds one pending
    // answer, so the second call cancels the first task before its box was ever fully open.
    engine::Task<bool> second = manager->ShowSimplePopupAsync("Second", "Got it");
    EXPECT_TRUE(first.IsCanceled());
    EXPECT_FALSE(second.IsCompleted());
    ASSERT_TRUE(UntilUp(kSimple));
    EXPECT_TRUE(Shown(kSimple));
    EXPECT_EQ(Label(kSimple, "Text"), "Second");
    EXPECT_EQ(Label(kSimple, "OkButton"), "Got it");

    ASSERT_TRUE(Press(kSimple, "OkButton"));
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_TRUE(second.Result());
    // The answer is released by the press itself; the box needs more frames to fade out, which the
    // next wait covers.
    EXPECT_FALSE(manager->HasPendingAnswer());
    EXPECT_TRUE(UntilNoBoxIsOpen());
    EXPECT_TRUE(NoBoxIsOpen());
    EXPECT_FALSE(Shown(kSimple));
    EXPECT_FALSE(driver.Click(At(kSimple, "OkButton"))) << "a closed box cannot be pressed";
}

TEST_F(MessageBoxTest, ABoxThatOpensAtOnceClosesTheBoxWhoseAnswerItTookOver)
{
    engine::Task<bool> first = manager->ShowSimplePopupAsync("Network error", "OK");
    ASSERT_TRUE(UntilUp(kSimple));
    engine::Task<bool> second = manager->ShowTwoButtonsPopupAsync("Retry?", "Yes", "No", false);
    EXPECT_TRUE(first.IsCanceled());
    EXPECT_TRUE(RunUntil([] { return StateOf(kSimple) == PopupState::Hided && IsUp(kTwoButtons); }, FadeFrames(),
                         "the one-button box to close and the two-button one to open"));
    EXPECT_FALSE(Shown(kSimple)) << "its question was withdrawn";
    EXPECT_TRUE(Shown(kTwoButtons));
    EXPECT_TRUE(manager->PopupShowing().Value());
    ASSERT_TRUE(Press(kTwoButtons, "CancelButton"));
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(second.Result());
    EXPECT_FALSE(manager->PopupShowing().Value());
}

TEST_F(MessageBoxTest, AForcedTwoButtonBoxOpensWithinASecondOfTheOpenBoxBeingAnswered)
{
    engine::Task<bool> first = manager->ShowSimplePopupAsync("Notice", "OK");
    engine::Task<bool> forced = manager->ShowTwoButtonsPopupAsync("Connect?", "Yes", "No", true);
    // Two polls and more go by with the first box unanswered.
    Frames(FramesIn(2.5 * MessageBoxManager::AnswerPollSeconds));
    EXPECT_FALSE(first.IsCompleted()) << "a waiting box cancels nothing";
    EXPECT_EQ(manager->data.twoButtonsPopup->State().Value(), PopupState::Hided);

    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_TRUE(first.Result());
    EXPECT_TRUE(RunUntil([this] { return manager->data.twoButtonsPopup->State().Value() != PopupState::Hided; },
                         FramesIn(MessageBoxManager::AnswerPollSeconds) + 2, "the forced box's next poll"))
        << "polled once a second";
    EXPECT_TRUE(manager->HasPendingAnswer());
    ASSERT_TRUE(Press(kTwoButtons, "OkButton"));
    ASSERT_TRUE(forced.IsCompletedSuccessfully());
    EXPECT_TRUE(forced.Result());
}

TEST_F(MessageBoxTest, AForcedBoxWithNothingPendingOpensAtOnce)
{
    engine::Task<bool> forced = manager->ShowTwoButtonsPopupAsync("Connect?", "Yes", "No", true);
    EXPECT_EQ(manager->data.twoButtonsPopup->State().Value(), PopupState::Appearing);
    EXPECT_TRUE(manager->HasPendingAnswer());
}

TEST_F(MessageBoxTest, AForcedRewardOpensOverAPendingBoxAndCancelsItsAnswer)
{
    engine::Task<bool> pending = manager->ShowSimplePopupAsync("Notice", "OK");
    int collected = 0;
    auto reward = Event<RewardInboxMessageEvent>("You won", {"Collect"});
    reward->forceShow = true;
    reward->onComplete = {[&] { ++collected; }};
    Post(reward);
    EXPECT_TRUE(pending.IsCanceled()) << "left pending, its caller would wait for good";
    EXPECT_TRUE(RunUntil([] { return IsUp(kReward) && StateOf(kSimple) == PopupState::Hided; }, FadeFrames(),
                         "the reward to replace the one-button box"));
    EXPECT_TRUE(Shown(kReward));
    EXPECT_FALSE(Shown(kSimple));
    EXPECT_EQ(Label(kReward, "Text"), "You won");

    ASSERT_TRUE(Press(kReward, "OkButton"));
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(manager->HasPendingAnswer());
    EXPECT_FALSE(manager->PopupShowing().Value());
}

TEST_F(MessageBoxTest, ARewardReplacingAPendingAnswerCancelsTheEarlierOne)
{
    engine::Task<bool> first = manager->ShowTwoButtonsPopupAsync("Quit?", "Yes", "No", false);
    engine::Task<bool> rewardAnswer =
        manager->data.rewardPopup->ShowPopup(manager, Event<RewardInboxMessageEvent>("Gift", {"Take"}));
    EXPECT_TRUE(first.IsCanceled());
    EXPECT_FALSE(rewardAnswer.IsCompleted());
    // Pressing the reward answers the reward, nothing else.
    ASSERT_TRUE(Press(kReward, "OkButton"));
    ASSERT_TRUE(rewardAnswer.IsCompletedSuccessfully());
    EXPECT_TRUE(rewardAnswer.Result());
}

TEST_F(MessageBoxTest, AnUnforcedRewardWaitsForThePendingAnswer)
{
    engine::Task<bool> pending = manager->ShowSimplePopupAsync("Notice", "OK");
    Post(Event<RewardInboxMessageEvent>("You won", {"Collect"}));
    Frames(FramesIn(2 * MessageBoxManager::AnswerPollSeconds));
    EXPECT_EQ(manager->data.rewardPopup->State().Value(), PopupState::Hided);
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_TRUE(RunUntil([] { return Shown(kReward); }, PollAndFadeFrames(), "the reward at the next poll"));
    EXPECT_TRUE(Shown(kReward));
    EXPECT_TRUE(pending.Result());
}

TEST_F(MessageBoxTest, ALostConnectionShowsOneReconnectingBoxUntilItReturns)
{
    engine::Task<bool> pending = manager->ShowSimplePopupAsync("Notice", "OK");
    Post(std::make_shared<NetworkConnectionEvent>(false));
    EXPECT_EQ(manager->data.loadingPopup->State().Value(), PopupState::Appearing) << "it does not wait";
    EXPECT_FALSE(pending.IsCompleted()) << "the loading box holds no answer";
    EXPECT_TRUE(UntilUp(kLoading));
    EXPECT_EQ(Label(kLoading, "Text"), "Reconnecting");
    EXPECT_EQ(manager->data.loadingPopup->State().Value(), PopupState::Appeared);

    // The connection reports the loss every frame while it lasts: the box stays as it is.
    for (int i = 0; i < 5; ++i) {
        Post(std::make_shared<NetworkConnectionEvent>(false));
        Frames(1);
        EXPECT_EQ(manager->data.loadingPopup->State().Value(), PopupState::Appeared);
    }
    Post(std::make_shared<NetworkConnectionEvent>(true));
    EXPECT_TRUE(
        RunUntil([] { return StateOf(kLoading) == PopupState::Hided; }, FadeFrames(), "the loading box to close"));
    EXPECT_EQ(manager->data.loadingPopup->State().Value(), PopupState::Hided);
    EXPECT_FALSE(Shown(kLoading));
    EXPECT_EQ(Label(kLoading, "Text"), "");
    EXPECT_FALSE(pending.IsCompleted());
    EXPECT_TRUE(Shown(kSimple)) << "the box under it is still there";

    // A second loss after the return shows the box again.
    Post(std::make_shared<NetworkConnectionEvent>(false));
    EXPECT_TRUE(UntilUp(kLoading));
    EXPECT_TRUE(Shown(kLoading));
}

TEST_F(MessageBoxTest, ABusLoadingRequestWaitsForThePendingAnswer)
{
    engine::Task<bool> pending = manager->ShowSimplePopupAsync("Notice", "OK");
    Post(Event<LoadingMessageEvent>("Loading the shop", {"-"}));
    Frames(FramesIn(2 * MessageBoxManager::AnswerPollSeconds));
    EXPECT_EQ(manager->data.loadingPopup->State().Value(), PopupState::Hided);
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_TRUE(RunUntil([] { return Shown(kLoading); }, PollAndFadeFrames(), "the loading box at the next poll"));
    EXPECT_TRUE(Shown(kLoading));
    EXPECT_EQ(Label(kLoading, "Text"), "Loading the shop");
    EXPECT_FALSE(manager->PopupShowing().Value()) << "the loading box leaves the blocker alone";
    manager->CloseLoadingPopup();
    EXPECT_TRUE(UntilNoBoxIsOpen());
    EXPECT_TRUE(NoBoxIsOpen());
}

TEST_F(MessageBoxTest, AFinishEventIsAOneButtonBoxWhoseActionRunsAfterThePress)
{
    int completed = 0;
    auto finish = Event<FinishMessageEvent>("Run over", {"Continue"});
    finish->onComplete = [&] { ++completed; };
    Post(finish);
    ASSERT_TRUE(UntilUp(kSimple));
    EXPECT_EQ(Label(kSimple, "Text"), "Run over");
    EXPECT_EQ(Label(kSimple, "OkButton"), "Continue");
    // The box is fully up at this point, so opening it must not count as completing the event.
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_EQ(completed, 1);
}

TEST_F(MessageBoxTest, AnActionThatAsksTheNextQuestionKeepsItsBoxOpen)
{
    int secondDone = 0;
    auto first = Event<FinishMessageEvent>("Level done", {"Next"});
    // This action runs while the press on the first box is being handled, and posts a request that
    // uses the same box. Closing the first question must therefore not hide the second one.
    first->onComplete = [&] {
        auto second = Event<MessageEvent>("New record!", {"Great"});
        second->onComplete = [&] { ++secondDone; };
        MainEventHandler::AddToEventStream(second);
    };
    Post(first);
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    // The box is already up with the old text when the wait begins, so the label has to be checked
    // too. The limit allows for two fades.
    EXPECT_TRUE(RunUntil([] { return IsUp(kSimple) && Label(kSimple, "Text") == "New record!"; }, 2 * FadeFrames(),
                         "the next question"));
    EXPECT_TRUE(Shown(kSimple));
    EXPECT_EQ(Label(kSimple, "Text"), "New record!");
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_EQ(secondDone, 1);
}

TEST_F(MessageBoxTest, ATwoButtonEventRunsItsActionOnlyForOk)
{
    struct Case {
        const char* button;
        int completions;
    };
    // Both rows use the same manager and the same box, so each must end with no box open before
    // the next one starts.
    for (const Case& c : {Case{"OkButton", 1}, Case{"CancelButton", 0}}) {
        SCOPED_TRACE(c.button);
        int completed = 0;
        auto event = Event<TwoButtonMessageEvent>("Spend 5 gems?", {"Spend", "Keep"});
        event->onComplete = [&] { ++completed; };
        Post(event);
        EXPECT_EQ(Label(kTwoButtons, "OkButton"), "Spend");
        EXPECT_EQ(Label(kTwoButtons, "CancelButton"), "Keep");
        ASSERT_TRUE(Press(kTwoButtons, c.button));
        // The cancel button also answers the question, but the action belongs to OK: one
        // completion for the first row, none for the second.
        EXPECT_EQ(completed, c.completions);
        EXPECT_TRUE(UntilNoBoxIsOpen());
    }
}

TEST_F(MessageBoxTest, AReplacedBusBoxCallsNothing)
{
    int completed = 0;
    auto first = Event<MessageEvent>("First", {"OK"});
    first->onComplete = [&] { ++completed; };
    Post(first);
    // Takes over the pending answer from the first event. The press below then answers this event,
    // which has no action, so the counter stays at 0.
    Post(Event<MessageEvent>("Second", {"OK"}));
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_EQ(completed, 0);
}

TEST_F(MessageBoxTest, AReplacedBusBoxLeavesATraceOfItsEndedWait)
{
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
    // The sink writes to a local vector, so it is removed again before the vector is read and long
    // before it goes out of scope.
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view line) { logged.emplace_back(level, line); });
    Post(Event<MessageEvent>("First", {"OK"}));
    Post(Event<MessageEvent>("Second", {"OK"}));
    engine::Log::SetSink({});
    // One line for two requests: the replaced wait is logged, the box that is still open is not.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, engine::LogLevel::Info) << "an ended wait is no error";
    // Accepts any line number, so edits to the manager's source do not break the check as long as
    // the file name and the word stay in the message.
    EXPECT_THAT(logged[0].second, testing::ContainsRegex("MessageBoxManager\\.cpp:[0-9]+: .*canceled"));
}

TEST_F(MessageBoxTest, RequestsWithoutTextOrLabelsAndUnshownKindsShowNothing)
{
    struct Case {
        const char* what;
        std::shared_ptr<MessageEvent> event;
    };
    const Case cases[] = {
        {"two-button with one label", Event<TwoButtonMessageEvent>("Sure?", {"Yes"})},
        {"empty text", Event<MessageEvent>("", {"OK"})},
        {"no labels", Event<MessageEvent>("Hello", {})},
        {"inbox", Event<InboxMessageEvent>("Mail", {"OK"})},
        {"reconnecting kind", Kind(MessageBoxType::Reconnecting)},
        {"finish-game kind", Kind(MessageBoxType::FinishGame)},
        {"reward kind without a reward event", Kind(MessageBoxType::Reward)},
        {"gift kind without a gift event", Kind(MessageBoxType::SocialGift)},
        {"unknown kind", Kind(static_cast<MessageBoxType>(1))},
        {"reward without text", Event<RewardInboxMessageEvent>("", {"Collect"})},
        {"loading without labels", Event<LoadingMessageEvent>("Loading", {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<MessageEvent>& event = c.event;
        int completed = 0;
        event->onComplete = [&] { ++completed; };
        Post(event);
        // Long enough for a waiting box to look again and fade in.
        Frames(PollAndFadeFrames() + FadeFrames());
        EXPECT_TRUE(NoBoxIsOpen());
        EXPECT_FALSE(manager->HasPendingAnswer());
        EXPECT_FALSE(manager->PopupShowing().Value());
        EXPECT_EQ(completed, 0);
    }
}

TEST_F(MessageBoxTest, PopupShowingFollowsTheBoxesAndDrivesTheInputBlocker)
{
    std::vector<bool> seen;
    auto subscription = manager->PopupShowing().Subscribe([&](bool showing) { seen.push_back(showing); });
    engine::Task<bool> answer = manager->ShowSimplePopupAsync("Notice", "OK");
    ASSERT_TRUE(UntilUp(kSimple));
    EXPECT_TRUE(engine::UiTestDriver::IsShown(kBlocker));
    EXPECT_TRUE(manager->data.inputBlocker->ActiveSelf());
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_FALSE(manager->data.inputBlocker->ActiveSelf());

    // Taking the answer over from another box keeps it up throughout.
    engine::Task<bool> first = manager->ShowSimplePopupAsync("One", "OK");
    engine::Task<bool> second = manager->ShowTwoButtonsPopupAsync("Two", "Yes", "No", false);
    EXPECT_TRUE(manager->data.inputBlocker->ActiveSelf());
    ASSERT_TRUE(Press(kTwoButtons, "OkButton"));
    EXPECT_FALSE(manager->data.inputBlocker->ActiveSelf());
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false}));
    subscription.Dispose();
}

TEST_F(MessageBoxTest, TheBlockerCatchesTouchesMeantForTheSceneBelow)
{
    auto* canvas = engine::UiFactory::CreateCanvas("SceneCanvas");
    engine::Button* play = engine::UiFactory::CreateButton(canvas->GetTransform(), "Play", "Play");
    int plays = 0;
    play->OnClick().AddListener([&] { ++plays; });
    Frames(2);
    // Proves that the button can be clicked at all, so the failed click below can only be due to
    // the message box.
    ASSERT_TRUE(driver.Click("SceneCanvas/Play")) << driver.LastFailure();
    engine::Task<bool> answer = manager->ShowSimplePopupAsync("Notice", "OK");
    ASSERT_TRUE(UntilUp(kSimple));
    EXPECT_FALSE(driver.Click("SceneCanvas/Play"));
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_TRUE(UntilNoBoxIsOpen());
    EXPECT_TRUE(driver.Click("SceneCanvas/Play")) << driver.LastFailure();
    // One click before the box and one after it; the click made while the box was up reached
    // nothing.
    EXPECT_EQ(plays, 2);
}

TEST_F(MessageBoxTest, BoxesTakeTheScenesMessageBoxLayerExceptInTheEmptyScene)
{
    engine::SceneManager::RegisterScene("EmptyScene", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {});
    // The global table names the layer too, so the passage scene would have one to give.
    engine::Layers::SetLayerName(20, "MessageBox");
    ASSERT_EQ(ScenePhysicsSettings::NameToLayer("EmptyScene", "MessageBox"), 20);
    const int messageBoxLayer = ScenePhysicsSettings::NameToLayer("MainScene", "MessageBox");
    ASSERT_GE(messageBoxLayer, 8);
    const int before = manager->data.simplePopup->GetGameObject()->Layer();
    ASSERT_NE(before, messageBoxLayer);

    engine::SceneManager::LoadScene("EmptyScene");
    Frames(1);
    EXPECT_EQ(manager->data.simplePopup->GetGameObject()->Layer(), before);

    engine::SceneManager::LoadScene("MainScene");
    Frames(1);
    ASSERT_EQ(MessageBoxManager::GetMessageBoxManager(), manager) << "the manager outlives scenes";
    for (GUIPopup* popup : {static_cast<GUIPopup*>(manager->data.simplePopup.Get()),
                            static_cast<GUIPopup*>(manager->data.twoButtonsPopup.Get()),
                            static_cast<GUIPopup*>(manager->data.rewardPopup.Get()),
                            static_cast<GUIPopup*>(manager->data.socialGiftPopup.Get()),
                            static_cast<GUIPopup*>(manager->data.loadingPopup.Get())})
        EXPECT_EQ(popup->GetGameObject()->Layer(), messageBoxLayer) << popup->Name();
    EXPECT_EQ(engine::UiTestDriver::Find(At(kSimple, "OkButton"))->Layer(), before) << "only the box's own object";
    EXPECT_EQ(manager->data.inputBlocker->Layer(), before);
}

TEST_F(MessageBoxTest, WithoutACameraTheBoxesKeepTheirLayers)
{
    engine::Object::DestroyImmediate(manager->GetGameObject());
    engine::Resources::RegisterPrefab("Prefabs/Test/MessageBoxManagerWithoutCamera", [](engine::GameObject& root) {
        MessageBoxPrefab::Build(root);
        root.GetComponent<MessageBoxManager>()->data._messageBoxCamera = nullptr;
    });
    engine::GameObject* copy = engine::Object::Instantiate(
        engine::Resources::Load<engine::GameObject>("Prefabs/Test/MessageBoxManagerWithoutCamera"));
    auto* withoutCamera = copy->GetComponent<MessageBoxManager>();
    const int before = withoutCamera->data.simplePopup->GetGameObject()->Layer();
    engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("MainScene");
    Frames(1);
    EXPECT_EQ(withoutCamera->data.simplePopup->GetGameObject()->Layer(), before);
}

TEST_F(MessageBoxTest, ADestroyedManagerCancelsWhoeverWaits)
{
    engine::Task<bool> open = manager->ShowSimplePopupAsync("Notice", "OK");
    // This box has not opened and holds no pending answer; it is still polling when the manager
    // goes.
    engine::Task<bool> waiting = manager->ShowTwoButtonsPopupAsync("Later?", "Yes", "No", true);
    engine::Object::DestroyImmediate(manager->GetGameObject());
    // The open box's task is canceled during the destruction itself, with no frame in between.
    EXPECT_TRUE(open.IsCanceled());
    EXPECT_EQ(MessageBoxManager::GetMessageBoxManager(), nullptr);
    // The waiting task notices the loss only when it next polls, so it gets one interval and two
    // frames to end.
    EXPECT_TRUE(RunUntil([&] { return waiting.IsCompleted(); }, FramesIn(MessageBoxManager::AnswerPollSeconds) + 2,
                         "the waiting box's next poll"));
    EXPECT_TRUE(waiting.IsCanceled());
    // The bus goes on accepting events after its listener has gone, so senders need not know
    // whether a manager exists.
    EXPECT_TRUE(MainEventHandler::AddToEventStream(Event<MessageEvent>("Nobody listens", {"OK"})));
}

} // namespace
