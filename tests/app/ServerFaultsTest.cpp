// The whole game booted against the local test server under server faults: a wheel spin stuck
// past the connection's limit, and typed text reaching the rename field through the game's own
// input road (the input script's text verb and SDL's text events).

#include "tests/app/GameRunKit.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/InputField.h"
#include "lobby/logic/RouletteController.h"
#include "services/TextProvider.h"
#include "tests/support/SdlEvents.h"

#include <memory>
#include <string>

namespace {

using engine::UiTestDriver;
using wnx::test::GameRunTest;
using wnx::test::Json;
using wnx::test::kFrameTime;

constexpr const char* kTwoButtonBox = "MessageBoxManager/TwoButtonsPopup/Window";
constexpr const char* kSimpleBox = "MessageBoxManager/SimplePopup/Window";
constexpr std::string_view kCanvas = "LobbyScreen/LobbyCanvas/";

// A wheel view that only records what the controller told it.
class RecordingWheel final : public Lobby::Logic::IRouletteWheel {
public:
    void SpinRequestSucceeded() override { ++succeeded; }
    void SpinFailed() override { ++failed; }
    engine::LifeToken::Watcher Life() const override { return _life.Watch(); }
    int succeeded = 0;
    int failed = 0;

private:
    engine::LifeToken _life;
};

class ServerFaultsTest : public GameRunTest {
protected:
    // The lobby open with the new player's welcome boxes answered.
    void OpenLobby(std::function<double()> clock = {})
    {
        flow = StartGame(std::move(clock));
        ASSERT_NE(flow, nullptr);
        ASSERT_TRUE(RunUntil([&] { return InLobby(flow); })) << "the lobby";
        context = flow->CurrentContext().Value();
        ASSERT_NE(context, nullptr);
        playerId = context->UserController().Value()->User.Id().Value();
        ASSERT_TRUE(RunUntil([&] { return WelcomeRewardsCollected(playerId); })) << "the welcome reward";
        ASSERT_TRUE(RunUntil([&] { return !UiTestDriver::IsShown(RewardBox); }));
    }

    GameFlowController* flow = nullptr;
    std::shared_ptr<Lobby::Logic::ServerContext> context;
    int playerId = 0;
    // Played from the next frame; the engine's reset removes it.
    std::shared_ptr<engine::ScriptedInputSource> _script;
};

// The spin's spend is held past the connection's limit: the network error (Quit or Retry) and the
// spin's own failure come together. The spin's box takes the answer over first, and the game
// still waits for the player's choice: it quits on Quit alone, and Retry reconnects.
TEST_F(ServerFaultsTest, ASpinStuckPastTheLimitLeavesTheGameRunningWithQuitOrRetry)
{
    // Shared with the connection, which may outlive this body.
    const auto now = std::make_shared<double>(0.0);
    ASSERT_NO_FATAL_FAILURE(OpenLobby([now] { return *now; }));
    server->Control("POST", "player", {{"playerId", playerId}, {"balance", {{"spin", 2}}}});
    const auto* found = context->RoulettesController()->RouletteControllers().Find(Lobby::Logic::PremiumRouletteController::Name);
    ASSERT_TRUE(found && *found);
    Lobby::Logic::RouletteController& premium = **found;

    server->Control("POST", "delay", {{"ms", 35000}, {"match", "reduceBalance"}, {"afterExecute", true}});
    RecordingWheel wheel;
    premium.RequestReward(wheel);
    // Charged at once, answered 35 s later.
    ASSERT_TRUE(RunUntil([&] { return ServerPlayer(playerId)["balance"]["spin"] == 1; })) << "the spend went out";
    // 35 s on the connection's clock, a few frames apart.
    for (int i = 0; i < 35; ++i) {
        *now += 1.0;
        engine::Engine::Step(kFrameTime);
    }
    ASSERT_TRUE(RunUntil([&] { return wheel.failed == 1; })) << "the spin gives up";
    ASSERT_TRUE(RunUntil([&] {
        return UiTestDriver::IsShown(kSimpleBox) &&
               UiTestDriver::LabelText(std::string(kSimpleBox) + "/Text") == TextProvider::Translate("Error_Roulette_SpinFailed");
    })) << "the spin's own failure";
    // Pressed once the box has come in far enough to take the press.
    ASSERT_TRUE(RunUntil([&] { return driver.Click(std::string(kSimpleBox) + "/OkButton"); })) << driver.LastFailure();

    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(kTwoButtonBox); })) << "the network error is asked again";
    EXPECT_EQ(UiTestDriver::LabelText(std::string(kTwoButtonBox) + "/Text"), TextProvider::Translate("NetworkError_HttpRequestError"));
    EXPECT_FALSE(engine::Application::IsQuitRequested()) << "no answer is no Quit";
    wnx::test::PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(UiTestDriver::IsShown(kTwoButtonBox)) << "it waits for the player";
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    ASSERT_TRUE(Press(std::string(kTwoButtonBox) + "/CancelButton")) << "Retry";
    ASSERT_TRUE(RunUntil([&] { return InLobby(flow) && !context->CancellationTokenSource().IsCancellationRequested(); }));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

// The server no longer knows the access key (a restart that lost its sessions, a revoked key):
// every socket upgrade is refused with 403. Within a bounded time the player is told (Quit or
// Retry) instead of "Reconnecting..." for good, and Retry once the server takes the socket again
// brings the lobby back.
TEST_F(ServerFaultsTest, ASocketRefusedForItsKeyEndsInTheNetworkErrorWithinABoundedTime)
{
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    server->Control("POST", "refuse-sockets", {{"status", 403}, {"count", 1000}, {"ttlMs", 600000}});
    server->Control("POST", "close-sockets", {});
    // Three refusals 1 s and 2 s apart (plus hundredths): about 4 s of game time.
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(kTwoButtonBox); }, 60 * 30, 30))
        << "the network error";
    EXPECT_EQ(UiTestDriver::LabelText(std::string(kTwoButtonBox) + "/Text"), TextProvider::Translate("NetworkError_HttpRequestError"));
    EXPECT_FALSE(engine::Application::IsQuitRequested());

    server->Control("DELETE", "faults");
    ASSERT_TRUE(RunUntil([&] { return driver.Click(std::string(kTwoButtonBox) + "/CancelButton"); })) << "Retry: " << driver.LastFailure();
    ASSERT_TRUE(RunUntil([&] {
        const std::shared_ptr<Lobby::Logic::ServerContext> now = flow->CurrentContext().Value();
        return InLobby(flow) && now && now->Connection() && now->Connection()->IsWebsocketConnected();
    }, 2000, 30)) << "back with a socket";
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

// The rename field of the Settings popup takes the focus by a press, which turns the window's
// text input on; the text typed then (the input script's text verb, and SDL's text and key
// events) reaches it through the event system, and Send renames the player on the server.
TEST_F(ServerFaultsTest, TextTypedThroughTheInputScriptRenamesThePlayerOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
    const std::string popup = std::string(kCanvas) + "PopupStack/SettingsPopup/Content/";
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(std::string(kCanvas) + "TopBar/SettingsButton"); }));
    ASSERT_TRUE(Press(std::string(kCanvas) + "TopBar/SettingsButton"));
    ASSERT_TRUE(RunUntil([&] { return UiTestDriver::IsShown(popup + "NicknameField"); })) << "the Settings popup";
    ASSERT_TRUE(Press(popup + "NicknameField"));

    engine::InputScriptParse parsed = engine::InputScript::Parse("0 text Typist42\n2 press Backspace\n4 text 7\n");
    ASSERT_TRUE(parsed.Ok());
    _script = engine::Input::PlayScript(std::move(parsed.script));
    engine::Engine::RunFrames(8, kFrameTime);
    engine::GameObject* fieldObject = UiTestDriver::Find(popup + "NicknameField");
    auto* field = fieldObject ? fieldObject->GetComponent<engine::InputField>() : nullptr;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetText(), "Typist47") << "typed, one character taken back, one more typed";
    EXPECT_TRUE(engine::Input::TextEntryWanted()) << "the window's text input is on while the field has the focus";

    // SDL's own events, as the window's pump hands them over, take the same road.
    const engine::SdlViewport viewport;
    engine::SdlInput::Feed(wnx::test::SdlTextEvent("8"), viewport);
    engine::Engine::RunFrames(2, kFrameTime);
    EXPECT_EQ(field->GetText(), "Typist478");
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP})
        engine::SdlInput::Feed(wnx::test::SdlKeyEvent(type, SDLK_BACKSPACE), viewport);
    engine::Engine::RunFrames(3, kFrameTime);
    EXPECT_EQ(field->GetText(), "Typist47");

    ASSERT_TRUE(Press(popup + "SendNicknameButton"));
    const auto nickname = [&] {
        const Json player = ServerPlayer(playerId);
        return player.contains("nickname") && player["nickname"].is_string() ? player["nickname"].get<std::string>() : std::string();
    };
    ASSERT_TRUE(RunUntil([&] { return nickname() == "Typist47"; })) << "the server's nickname is " << nickname();
    EXPECT_TRUE(RunUntil([&] { return context->UserController().Value()->User.Nickname().Value() == "Typist47"; }))
        << "the player's own record follows the server's answer";
    EXPECT_TRUE(RunUntil([&] { return !engine::Input::TextEntryWanted(); })) << "off once no field has the focus";
}

} // namespace
