#pragma once
// The message boxes as players get them: the manager copied from its object template, an event
// system to press buttons with, and a few translated terms.

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/MainEventHandler.h"
#include "ui/LoadingMessageBoxPopup.h"
#include "ui/MessageBoxManager.h"
#include "ui/MessageBoxPopup.h"
#include "ui/MessageBoxPrefab.h"
#include "ui/RewardMessageBoxPopup.h"
#include "ui/SocialGiftMessageBoxPopup.h"
#include "services/LocalizationManager.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

namespace wnx::test {

// Rows are unquoted and split at commas, so a text here must not contain one. The empty third
// field is Desc. Button_Missing has to stay out of the table, as a test uses it as an unknown key.
inline constexpr std::string_view kMessageBoxTerms = R"(Key,Type,Desc,English
Button_OK,Text,,OK
Button_Quit,Text,,Quit
Button_Update,Text,,Update now
QuitGame,Text,,Quit the game?
Error_QuitGame,Text,,Something went wrong: {0}. Bye.
ErrorCode_SocialConnectCancelled,Text,,sign-in cancelled
Error_Reconnecting,Text,,Reconnecting
PauseDialog_Message,Text,,Game paused
Android_RateUsText,Text,,Rate us?
Android_RateUsButton,Text,,Rate
Android_LaterButton,Text,,Later
Local_User_Profile_Conflict_Message,Text,,This device has a game
Remote_User_Profile_Conflict_Message,Text,,Your account has a game
Local_User_Profile_Conflict_Old_User,Text,,Keep this device's
Remote_User_Profile_Conflict_Old_User,Text,,Keep the account's
Local_User_Profile_Conflict_New_User,Text,,Start anew here
Remote_User_Profile_Conflict_New_User,Text,,Start anew there
ServerMessage_Maintenance,Text,,Back soon
)";

class MessageBoxTest : public EngineTest {
protected:
    // The window's path with a trailing slash, so that a part's name can be appended directly. Box
    // relies on the "/Window/" ending and Shown on the final slash.
    static constexpr std::string_view kSimple = "MessageBoxManager/SimplePopup/Window/";
    static constexpr std::string_view kTwoButtons = "MessageBoxManager/TwoButtonsPopup/Window/";
    static constexpr std::string_view kReward = "MessageBoxManager/RewardPopup/Window/";
    static constexpr std::string_view kGift = "MessageBoxManager/SocialGiftPopup/Window/";
    static constexpr std::string_view kLoading = "MessageBoxManager/LoadingPopup/Window/";
    // A complete path without the trailing slash, unlike the prefixes above. Shown would cut off
    // its last letter, and Box would cut it in the wrong place.
    static constexpr std::string_view kBlocker = "MessageBoxManager/InputBlocker";

    void SetUp() override
    {
        EngineTest::SetUp();
        Localization::LocalizationManager::UpdateSources();
        // The import reports problems as text, so an empty string means success. A fatal failure
        // in SetUp keeps gtest from running the test body, which is why tests use `manager`
        // without checking it.
        ASSERT_EQ(Localization::LocalizationManager::Sources().front()->ImportCsv("", kMessageBoxTerms,
                                                                                  Localization::ImportMode::Merge, ','),
                  "");
        Localization::LocalizationManager::LocalizeAll();
        engine::UiFactory::CreateEventSystem();
        manager = MessageBoxPrefab::Instantiate();
        ASSERT_NE(manager, nullptr);
        Frames(1);
    }

    static std::string At(std::string_view box, std::string_view part) { return std::string(box) + std::string(part); }
    static std::string Label(std::string_view box, std::string_view part)
    {
        return engine::UiTestDriver::LabelText(At(box, part));
    }
    // With no part given, it asks about the window itself: "MessageBoxManager/SimplePopup/Window/"
    // loses its last slash. With a part, the name is appended as in At.
    static bool Shown(std::string_view box, std::string_view part = "")
    {
        std::string path(box);
        if (part.empty())
            path.pop_back(); // the window itself
        else
            path += part;
        return engine::UiTestDriver::IsShown(path);
    }
    // Frames for a box to fade in or out, and a few for the tween to start and its end to be heard.
    static int FadeFrames() { return FramesIn(MessageBoxPrefab::FadeDuration) + 3; }
    // Frames until a box waiting for the pending answer looks again, and has faded in.
    static int PollAndFadeFrames() { return FramesIn(MessageBoxManager::AnswerPollSeconds) + FadeFrames(); }

    // The box whose window is at `box`.
    static GUIPopup* Box(std::string_view box)
    {
        // The popup component sits one level above its window:
        // "MessageBoxManager/SimplePopup/Window/" becomes "MessageBoxManager/SimplePopup". A path
        // that finds nothing gives null.
        std::string path(box.substr(0, box.size() - std::string_view("/Window/").size()));
        engine::GameObject* go = engine::UiTestDriver::Find(path);
        return go ? go->GetComponent<GUIPopup>() : nullptr;
    }
    // A path without a popup reads as Hided, the same as a closed box, so it cannot count as up.
    static PopupState StateOf(std::string_view box)
    {
        GUIPopup* popup = Box(box);
        return popup ? popup->State().Value() : PopupState::Hided;
    }
    // Faded in and on screen: its buttons take presses.
    static bool IsUp(std::string_view box) { return StateOf(box) == PopupState::Appeared && Shown(box); }
    // Steps frames until the box is up or the limit is reached. The result carries the failure
    // text and must go into an EXPECT or ASSERT; nodiscard makes the compiler warn when it is
    // dropped.
    [[nodiscard]] static ::testing::AssertionResult UntilUp(std::string_view box, int maxFrames = FadeFrames())
    {
        return RunUntil([box] { return IsUp(box); }, maxFrames, std::string(box) + " to fade in");
    }
    [[nodiscard]] ::testing::AssertionResult UntilNoBoxIsOpen(int maxFrames = FadeFrames()) const
    {
        return RunUntil([this] { return NoBoxIsOpen(); }, maxFrames, "every box to close");
    }

    // Presses the button once its box is up.
    bool Press(std::string_view box, std::string_view button)
    {
        if (::testing::AssertionResult up = UntilUp(box); !up) {
            ADD_FAILURE() << up.message();
            return false;
        }
        const bool pressed = driver.Click(At(box, button));
        EXPECT_TRUE(pressed) << driver.LastFailure();
        return pressed;
    }
    static void Post(std::shared_ptr<IMainEvent> event)
    {
        ASSERT_TRUE(MainEventHandler::AddToEventStream(std::move(event)));
    }
    // True when no box is on screen or on its way.
    bool NoBoxIsOpen() const
    {
        for (GUIPopup* popup : {static_cast<GUIPopup*>(manager->data.simplePopup.Get()),
                                static_cast<GUIPopup*>(manager->data.twoButtonsPopup.Get()),
                                static_cast<GUIPopup*>(manager->data.rewardPopup.Get()),
                                static_cast<GUIPopup*>(manager->data.socialGiftPopup.Get()),
                                static_cast<GUIPopup*>(manager->data.loadingPopup.Get())})
            if (popup->State().Value() != PopupState::Hided) return false;
        return true;
    }

    MessageBoxManager* manager = nullptr;
    engine::UiTestDriver driver;
};

} // namespace wnx::test
