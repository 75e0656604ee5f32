#include "lobby/logic/GameFlowController.h"

#include "engine/core/Application.h"
#include "engine/prefs/ScopedPrefsFolder.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTestDriver.h"
#include "frame/RateUsBehaviour.h"
#include "ui/MessageBoxManager.h"
#include "ui/RateUsPrompt.h"
#include "minigames/framework/MinigameContract.h"
#include "lobby/logic/SocialManager.h"
#include "services/TextProvider.h"

#include "tests/support/EngineTest.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <typeindex>
#include <string>

namespace MinigameCommons {
namespace {

// Root of the window's widgets; the tests append "/Text", "/OkButton" or "/CancelButton" to reach
// a part of it.
constexpr const char* kTwo = "MessageBoxManager/TwoButtonsPopup/Window";

class GameFlowDisplaysTest : public wnx::test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::UiFactory::CreateEventSystem();
        _flow = std::make_unique<GameFlowController>();
        Frames(1);
    }
    void TearDown() override
    {
        // The controller goes while the engine is still up, since the base teardown follows.
        _flow.reset();
        EngineTest::TearDown();
    }
    bool Press(const std::string& path)
    {
        engine::UiTestDriver driver;
        return driver.Click(path);
    }
    // Runs at most 300 frames and is true only for a task that ended successfully. A task that is
    // still pending or has failed gives false, so callers assert on it before they read Result().
    template <class T>
    bool Settle(engine::Task<T>& task)
    {
        for (int i = 0; i < 300 && !task.IsCompleted(); ++i) Frames(1);
        return task.IsCompletedSuccessfully();
    }

    engine::ScopedPrefsFolder _prefs;
    std::unique_ptr<GameFlowController> _flow;
};

TEST_F(GameFlowDisplaysTest, TheConflictQuestionAnswersTrueForTheAccountsPlayer)
{
    struct Case {
        bool isLocal;
        const char* button;
        bool answer;
        const char* term;
    };
    // Ok answers true and Cancel answers false. Each case also checks the text that belongs to its
    // isLocal value.
    for (const Case c : {Case{true, "OkButton", true, "Local_User_Profile_Conflict_Message"},
                         Case{false, "CancelButton", false, "Remote_User_Profile_Conflict_Message"}}) {
        SCOPED_TRACE(c.term);
        engine::Task<bool> answer = _flow->ShowRemoteUserConflict(c.isLocal);
        for (int i = 0; i < 120 && !engine::UiTestDriver::IsShown(kTwo); ++i) Frames(1);
        ASSERT_TRUE(engine::UiTestDriver::IsShown(kTwo));
        EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kTwo) + "/Text"), TextProvider::Translate(c.term));
        ASSERT_TRUE(Press(std::string(kTwo) + "/" + c.button));
        ASSERT_TRUE(Settle(answer));
        EXPECT_EQ(answer.Result(), c.answer);
        // The next case waits for the same path, so a box still closing from this one would be
        // taken for the new one.
        for (int i = 0; i < 120 && engine::UiTestDriver::IsShown(kTwo); ++i) Frames(1);
    }
}

TEST_F(GameFlowDisplaysTest, ThePlatformSignInErrorWaitsForTheOpenBoxAndOffersQuitOrRetry)
{
    const std::string errorText = TextProvider::Translate("NetworkError_GooglePlay");
    for (const auto& [button, quit] : {std::pair{"OkButton", true}, std::pair{"CancelButton", false}}) {
        SCOPED_TRACE(button);
        // This conflict question only occupies the window, so that the sign-in error is raised
        // while another box is open.
        engine::Task<bool> earlier = _flow->ShowRemoteUserConflict(false);
        for (int i = 0; i < 120 && !engine::UiTestDriver::IsShown(kTwo); ++i) Frames(1);
        engine::Task<bool> error = _flow->ShowSocialConnectError();
        // Ten frames give the error time to push the open box aside, if it were going to.
        Frames(10);
        EXPECT_NE(engine::UiTestDriver::LabelText(std::string(kTwo) + "/Text"), errorText) << "the open box stays";
        ASSERT_TRUE(Press(std::string(kTwo) + "/OkButton"));
        ASSERT_TRUE(Settle(earlier));
        // IsShown cannot tell the two boxes apart because they share a path, so the wait is for
        // the text to change.
        for (int i = 0; i < 300 && engine::UiTestDriver::LabelText(std::string(kTwo) + "/Text") != errorText; ++i)
            Frames(1);
        EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kTwo) + "/Text"), errorText);
        EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kTwo) + "/OkButton"),
                  TextProvider::Translate("Button_Quit"));
        EXPECT_EQ(engine::UiTestDriver::LabelText(std::string(kTwo) + "/CancelButton"),
                  TextProvider::Translate("Button_Retry"));
        // The text can be in place before the window counts as shown, and the click needs a shown
        // window.
        for (int i = 0; i < 120 && !engine::UiTestDriver::IsShown(kTwo); ++i) Frames(1);
        ASSERT_TRUE(Press(std::string(kTwo) + "/" + button));
        ASSERT_TRUE(Settle(error));
        // Quit sits on OkButton and gives true; retry sits on CancelButton and gives false.
        EXPECT_EQ(error.Result(), quit);
        for (int i = 0; i < 120 && engine::UiTestDriver::IsShown(kTwo); ++i) Frames(1);
    }
}

TEST_F(GameFlowDisplaysTest, TheControllerHoldsThePlatformSignInAndTheQuitsEndTheApplication)
{
    EXPECT_NE(dynamic_cast<Lobby::Logic::AndroidGameServicesManager*>(_flow->SocialManager()), nullptr);
    // Checked before the call, so that the request seen afterwards can only come from ReStartApp.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    _flow->ReStartApp();
    EXPECT_TRUE(engine::Application::IsQuitRequested()) << "a restart quits; nothing restarts";
}

// Every scene is handed the one rate-the-app prompt, under the prompt's class and its rules', and
// the root's hold on the running minigame.
TEST_F(GameFlowDisplaysTest, TheRootKeepsOneRatePromptWithItsAnalyticsAndHandsItToEveryScene)
{
    RateUsPrompt* prompt = _flow->GetRateUsPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->AnalyticsAggregator(), _flow->AnalyticsAggregator());
    EXPECT_NE(prompt->GetComponent<RateUsBehaviour>(), nullptr);
    std::set<std::type_index> promptTypes;
    std::size_t slots = 0;
    for (const SceneParameter& parameter : _flow->GetDiParameters())
        for (const ServiceRef& binding : parameter.Bindings()) {
            const void* owner = binding.type == typeid(RateUsPrompt)      ? ServiceRef::IdentityOf(prompt)
                                : binding.type == typeid(RateUsBehaviour) ? ServiceRef::IdentityOf(prompt->GetComponent<RateUsBehaviour>())
                                                                          : nullptr;
            if (owner) {
                EXPECT_EQ(binding.identity, owner);
                promptTypes.insert(binding.type);
            }
            if (binding.type == typeid(Minigames::Framework::IMinigameGameFlow)) ++slots;
        }
    EXPECT_EQ(promptTypes, (std::set<std::type_index>{typeid(RateUsPrompt), typeid(RateUsBehaviour)}));
    EXPECT_EQ(slots, 1u);
    EXPECT_EQ(_flow->CurrentMinigameManager(), nullptr) << "no run outside a minigame scene";
}

} // namespace
} // namespace MinigameCommons
