// The boxes themselves: the manager's fixed texts, button labels, the reward and gift boxes'
// layouts and actions, and the loading box's spinner.

#include "tests/ui/MessageBoxTestKit.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "server/connection/ServerInfo.h"
#include "services/ErrorCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using wnx::test::FramesIn;
using wnx::test::MessageBoxTest;
using wnx::test::RunUntil;
using Codes = WNX::Errors::ErrorCode::ErrorCodes;

// Adapts the translation lookup to the callback Init takes: the found flag and out parameter
// become one optional. An unknown key gives nullopt, which a caller can tell from a term whose
// text is empty.
std::optional<std::string> Term(std::string_view key)
{
    std::string text;
    if (!Localization::LocalizationManager::TryGetTranslation(key, text)) return std::nullopt;
    return text;
}

TEST_F(MessageBoxTest, TheFixedBoxesShowTheirTranslatedTexts)
{
    // One row per box the manager opens. The call is wrapped in a function so that it runs inside
    // the loop, when the box before it has closed. `cancel` is compared just for the two-button
    // box; the simple box's rows leave it empty.
    struct Case {
        const char* what;
        std::function<engine::Task<bool>(MessageBoxManager&)> show;
        std::string_view box;
        std::string text, ok, cancel;
    };
    Lobby::Server::ServerDisabledReason maintenance;
    maintenance.MessageType = "Maintenance";
    maintenance.ButtonLocKey = "Button_Update";
    maintenance.Init(&Term);
    // Copied after Init, and the key is swapped on the copy without a second Init. The box is
    // still expected to show "Quit", so the button term has to be looked up from ButtonLocKey when
    // the box is shown.
    Lobby::Server::ServerDisabledReason noButtonTerm = maintenance;
    noButtonTerm.ButtonLocKey = "Button_Missing";

    // In the error row the code's own term goes into {0} of Error_QuitGame: "sign-in cancelled"
    // gives "Something went wrong: sign-in cancelled. Bye." NoError and ErrorHandled carry nothing
    // to report and get the plain question instead.
    const Case cases[] = {
        {"rate us", [](MessageBoxManager& m) { return m.ShowRateUsPopupAsync(); }, kTwoButtons, "Rate us?", "Rate",
         "Later"},
        {"local conflict", [](MessageBoxManager& m) { return m.ShowRemoteUserConflict(true); }, kTwoButtons,
         "This device has a game", "Keep this device's", "Start anew here"},
        {"remote conflict", [](MessageBoxManager& m) { return m.ShowRemoteUserConflict(false); }, kTwoButtons,
         "Your account has a game", "Keep the account's", "Start anew there"},
        {"quit without error", [](MessageBoxManager& m) { return m.ShowQuitGamePopup(Codes::NoError); }, kSimple,
         "Quit the game?", "OK", ""},
        {"quit, error handled", [](MessageBoxManager& m) { return m.ShowQuitGamePopup(Codes::ErrorHandled); }, kSimple,
         "Quit the game?", "OK", ""},
        {"quit with error", [](MessageBoxManager& m) { return m.ShowQuitGamePopup(Codes::SocialConnectCancelled); },
         kSimple, "Something went wrong: sign-in cancelled. Bye.", "OK", ""},
        {"pause", [](MessageBoxManager& m) { return m.ShowPausePopup(); }, kSimple, "Game paused", "", ""},
        {"server disabled", [&](MessageBoxManager& m) { return m.ShowServerDisabledPopup(maintenance); }, kSimple,
         "Back soon", "Update now", ""},
        {"server disabled, unknown button term",
         [&](MessageBoxManager& m) { return m.ShowServerDisabledPopup(noButtonTerm); }, kSimple, "Back soon", "Quit",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Task<bool> answer = c.show(*manager);
        ASSERT_TRUE(UntilUp(c.box));
        EXPECT_EQ(Label(c.box, "Text"), c.text);
        EXPECT_EQ(Label(c.box, "OkButton"), c.ok);
        if (c.box == kTwoButtons) {
            EXPECT_EQ(Label(c.box, "CancelButton"), c.cancel);
        }
        ASSERT_TRUE(Press(c.box, "OkButton"));
        // Checked before the wait for the fade-out: the answer has to be there once the press
        // returns, not when the box has gone.
        ASSERT_TRUE(answer.IsCompletedSuccessfully());
        EXPECT_TRUE(answer.Result()) << "OK (the old user's button) answers true";
        // Several rows use the same box, so each must be hidden again before the next row opens
        // it. Otherwise UntilUp could be satisfied by the box of the row before.
        EXPECT_TRUE(UntilNoBoxIsOpen());
    }
}

TEST_F(MessageBoxTest, ButtonLabelsPreferTheRichTextLabelAndFallBackToThePlainOne)
{
    // A button as the engine's factory makes it: its only label is a plain one.
    engine::Transform* window =
        engine::UiTestDriver::Find(std::string(kSimple).substr(0, kSimple.size() - 1))->GetTransform();
    engine::Button* plain = engine::UiFactory::CreateButton(window, "PlainButton", "before");
    plain->GetRectTransform()->SetAnchoredPosition({0.f, -170.f});
    engine::Object::DestroyImmediate(manager->data.simplePopup->data.okButton->GetGameObject());
    manager->data.simplePopup->data.okButton = plain;

    engine::Task<bool> answer = manager->ShowSimplePopupAsync("Notice", "Understood");
    EXPECT_EQ(Label(kSimple, "PlainButton"), "Understood");
    ASSERT_TRUE(Press(kSimple, "PlainButton"));
    EXPECT_TRUE(answer.Result());

    // With both kinds below it, the rich-text label takes the text.
    engine::Button* both = engine::UiFactory::CreateButton(window, "BothButton", "plain");
    auto* rich =
        engine::UiFactory::CreateRect(both->GetTransform(), "Rich")->GetGameObject()->AddComponent<CustomText>();
    MessageBoxPopup::SetButtonLabel(both, "Go");
    EXPECT_EQ(rich->GetText(), "Go");
    EXPECT_EQ(both->GetComponentInChildren<engine::Text>()->GetText(), "plain");
}

TEST_F(MessageBoxTest, BoxesOpenAndCloseWhileTheGameIsPaused)
{
    engine::Time::SetTimeScale(0.f);
    engine::Task<bool> answer = manager->ShowPausePopup();
    EXPECT_TRUE(UntilUp(kSimple));
    EXPECT_EQ(manager->data.simplePopup->State().Value(), PopupState::Appeared);
    ASSERT_TRUE(Press(kSimple, "OkButton"));
    EXPECT_TRUE(UntilNoBoxIsOpen());
    EXPECT_TRUE(NoBoxIsOpen());
    EXPECT_TRUE(answer.Result());
}

TEST_F(MessageBoxTest, TheRewardBoxShowsWhatItsEventHolds)
{
    struct Case {
        const char* what;
        std::string text, bottom;
        std::vector<std::string> labels;
        bool textShown, bottomShown, okShown, cancelShown;
    };
    const Case cases[] = {
        {"one label", "You won", "Collect it now", {"Collect"}, true, true, true, false},
        {"two labels, no bottom text", "Double it?", "", {"Watch", "No thanks"}, true, false, true, true},
        // Without labels the box keeps its OK button ("Button_OK"): it could not be closed otherwise.
        {"no text, no labels", "", "Only this", {}, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto reward = std::make_shared<RewardInboxMessageEvent>();
        reward->text = c.text;
        reward->bottom_text = c.bottom;
        reward->buttonLabels = c.labels;
        engine::Task<bool> answer = manager->data.rewardPopup->ShowPopup(manager, reward);
        ASSERT_TRUE(UntilUp(kReward));
        EXPECT_EQ(Shown(kReward, "Text"), c.textShown);
        EXPECT_EQ(Shown(kReward, "BottomText"), c.bottomShown);
        EXPECT_EQ(Shown(kReward, "OkButton"), c.okShown);
        EXPECT_EQ(Shown(kReward, "CancelButton"), c.cancelShown);
        if (c.okShown) {
            EXPECT_EQ(Label(kReward, "OkButton"), c.labels.empty() ? std::string("OK") : c.labels[0]);
        }
        if (c.cancelShown) {
            EXPECT_EQ(Label(kReward, "CancelButton"), c.labels[1]);
        }
        EXPECT_TRUE(manager->PopupShowing().Value());
        manager->data.rewardPopup->HidePopup();
        ASSERT_TRUE(answer.IsCompletedSuccessfully()) << "a reward box reports no cancellation";
        EXPECT_FALSE(answer.Result());
        EXPECT_TRUE(UntilNoBoxIsOpen());
    }
}

TEST_F(MessageBoxTest, TheRewardBoxesButtonsRunTheMatchingAction)
{
    struct Case {
        const char* button;
        bool answer;
        std::vector<int> runs;
    };
    for (const Case& c : {Case{"OkButton", true, {1, 0}}, Case{"CancelButton", false, {0, 1}}}) {
        SCOPED_TRACE(c.button);
        std::vector<int> runs{0, 0};
        auto reward = std::make_shared<RewardInboxMessageEvent>();
        reward->text = "Double it?";
        reward->buttonLabels = {"Watch", "No thanks"};
        reward->onComplete = {[&] { ++runs[0]; }, [&] { ++runs[1]; }};
        engine::Task<bool> answer = manager->data.rewardPopup->ShowPopup(manager, reward);
        ASSERT_TRUE(Press(kReward, c.button));
        ASSERT_TRUE(answer.IsCompletedSuccessfully());
        EXPECT_EQ(answer.Result(), c.answer);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(UntilNoBoxIsOpen());
    }
}

TEST_F(MessageBoxTest, OpeningAGiftAnswersAndHandsOverToTheRewardItPosts)
{
    int collected = 0;
    auto gift = std::make_shared<SocialGiftMessageEvent>();
    gift->text = "A gift from Ann";
    gift->bottom_text = "Open it!";
    gift->buttonLabels = {"Open"};
    gift->onComplete = {[&] {
        auto reward = std::make_shared<RewardInboxMessageEvent>();
        reward->text = "10 coins";
        reward->buttonLabels = {"Collect"};
        reward->forceShow = true;
        reward->onComplete = {[&] { ++collected; }};
        MainEventHandler::AddToEventStream(reward);
    }};
    EXPECT_EQ(gift->MessageType(), MessageBoxType::SocialGift);
    Post(gift);
    ASSERT_TRUE(UntilUp(kGift));
    EXPECT_TRUE(Shown(kGift));
    EXPECT_EQ(Label(kGift, "Text"), "A gift from Ann");
    EXPECT_EQ(Label(kGift, "BottomText"), "Open it!");
    EXPECT_FALSE(Shown(kGift, "OkButton"));
    EXPECT_FALSE(Shown(kGift, "CancelButton"));
    EXPECT_TRUE(manager->HasPendingAnswer());

    ASSERT_TRUE(Press(kGift, "GiftBox"));
    EXPECT_TRUE(RunUntil([] { return StateOf(kGift) == PopupState::Hided && IsUp(kReward); }, FadeFrames(),
                         "the reward to take the gift's place"));
    EXPECT_FALSE(Shown(kGift));
    EXPECT_TRUE(Shown(kReward));
    EXPECT_TRUE(manager->PopupShowing().Value()) << "the gift's close leaves the reward's blocker up";
    ASSERT_TRUE(Press(kReward, "OkButton"));
    EXPECT_EQ(collected, 1);
    EXPECT_FALSE(manager->PopupShowing().Value());
}

TEST_F(MessageBoxTest, TheLoadingBoxTurnsItsSpinnerWhileItShows)
{
    LoadingMessageBoxPopup* loading = manager->data.loadingPopup.Get();
    auto message = std::make_shared<LoadingMessageEvent>();
    message->text = "Please wait";
    loading->ShowPopup(nullptr, message);
    EXPECT_EQ(loading->State().Value(), PopupState::Hided) << "no manager, no box";

    loading->ShowPopup(manager, message);
    ASSERT_TRUE(loading->IsSpinning());
    engine::Transform* spinner = loading->data.spinnerImage->GetTransform();
    const float start = spinner->LocalEulerAngles().z;
    constexpr double kSpinSeconds = 0.5;
    Frames(FramesIn(kSpinSeconds));
    float turned = spinner->LocalEulerAngles().z - start;
    turned = std::fmod(turned - 360.f, 360.f); // clockwise: negative degrees
    EXPECT_NEAR(turned, -25.f * kSpinSeconds, 0.05f);

    loading->HidePopup();
    EXPECT_FALSE(loading->IsSpinning());
    const float stopped = spinner->LocalEulerAngles().z;
    Frames(FramesIn(kSpinSeconds));
    EXPECT_FLOAT_EQ(spinner->LocalEulerAngles().z, stopped);
    EXPECT_EQ(Label(kLoading, "Text"), "");
}

} // namespace
