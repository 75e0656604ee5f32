// The login and the start-up with the transport failing at each of their steps in turn: the
// first request to the server fails, then (from a fresh start) the second, and so on until a
// start makes fewer requests than the step tried. Whatever fails, the player is shown a box or
// the log says what failed; none is silent. The faults are the local test server's own (a
// failure that lets the first N matching requests pass), over real HTTP and WebSocket.

#include "tests/app/GameRunKit.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <set>
#include <string>
#include <vector>

namespace {

using engine::UiTestDriver;
using wnx::test::GameRunTest;
using wnx::test::Json;

constexpr const char* kTwoButtonBox = "MessageBoxManager/TwoButtonsPopup/Window";
constexpr const char* kSimpleBox = "MessageBoxManager/SimplePopup/Window";

struct Road {
    const char* target; // the server's fault target: the API, the endpoint file, the texts, the socket
    const char* mode;
};

// The failures the transport meets: a refusal by status, a reply cut short, a socket refused.
const Road kRoads[] = {
    {"api", "http500"},          {"api", "truncated"},  {"endpoint", "http500"},
    {"localization", "http500"}, {"socket", "refused"},
};

// A log line with its numbers (ids, times, counts) blurred, to compare runs.
std::string Blurred(std::string_view line)
{
    std::string out;
    for (const char c : line) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            out += c;
        else if (out.empty() || out.back() != '#')
            out += '#';
    }
    return out;
}

class StartUpFaultsTest : public GameRunTest {
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) lines.emplace_back(line);
        });
    }
    void TearDown() override
    {
        engine::Log::SetSink({});
        GameRunTest::TearDown();
    }
    // A fresh engine, prefs store and server state for the next start.
    void Restart()
    {
        TearDown();
        lines.clear();
        SetUp();
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetInt(MinigameCommons::TermsAndConditionsPopUp::AcceptedPreferenceKey, 1);
    }

    static bool BoxShown() { return UiTestDriver::IsShown(kTwoButtonBox) || UiTestDriver::IsShown(kSimpleBox); }
    static bool FaultPending()
    {
        const Json faults = server->Control("GET", "faults");
        return faults.contains("faults") && !faults["faults"].empty();
    }
    // A warning or error that a start without faults does not log.
    bool Told() const
    {
        for (const std::string& line : lines)
            if (!baseline.contains(Blurred(line))) return true;
        return false;
    }
    // The start-up over: in the lobby with the connection idle, or a box shown, or a quit.
    bool Over(GameFlowController* flow) const
    {
        if (BoxShown() || engine::Application::IsQuitRequested()) return true;
        if (!InLobby(flow) || !WelcomeRewardsCollected(playerId(flow))) return false;
        const auto context = flow->CurrentContext().Value();
        Lobby::Server::NetworkConnection* connection = context ? context->Connection() : nullptr;
        return connection && connection->IsWebsocketConnected() && !connection->IsRequestRunning() &&
               connection->QueuedCount() == 0;
    }
    static int playerId(GameFlowController* flow)
    {
        const auto context = flow->CurrentContext().Value();
        const auto user = context ? context->UserController().Value() : nullptr;
        return user ? user->User.Id().Value() : 0;
    }
    // Starts the game and runs it until the start-up is over, and a little longer for what the
    // lobby asks once it stands.
    // False when it is not over within the bound (still waiting, or stuck).
    bool RunStart()
    {
        GameFlowController* flow = StartGame();
        if (!flow) {
            ADD_FAILURE() << "no game flow";
            return false;
        }
        if (!RunUntil([&] { return Over(flow); }, 3000, 30)) return false;
        engine::Engine::RunFrames(30, wnx::test::kFrameTime);
        return RunUntil([&] { return Over(flow); }, 3000, 30);
    }
    // The requests the server saw fail by the fault, as "rootField" or the file's path.
    static std::string FailedRequest(const Road& road)
    {
        const std::string target = road.target;
        const Json log = server->Log(target == "api" ? "requests" : target == "socket" ? "socket-attempts" : "files");
        for (const Json& entry : log) {
            if (!entry.contains("fault") || entry["fault"].is_null()) continue;
            if (entry.contains("rootFields")) return entry["rootFields"].dump();
            return entry.value("path", entry.dump());
        }
        return "(not in the server's log)";
    }

    std::string Joined() const
    {
        std::string out;
        for (const std::string& line : lines) out += "  " + line + "\n";
        return out;
    }

    std::vector<std::string> lines;
    std::set<std::string> baseline;
};

TEST_F(StartUpFaultsTest, EveryStepOfTheLoginAndTheStartUpThatFailsIsShownOrLogged)
{
    // What a start without faults logs anyway.
    ASSERT_TRUE(RunStart()) << "a start without faults";
    ASSERT_FALSE(BoxShown()) << "a start without faults ends in the lobby";
    for (const std::string& line : lines) baseline.insert(Blurred(line));

    for (const Road& road : kRoads) {
        int steps = 0;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(std::string(road.target) + " " + road.mode + ", request " + std::to_string(step + 1));
            Restart();
            if (std::string_view(road.target) == "socket")
                server->Control("POST", "refuse-sockets", {{"status", 503}, {"skip", step}, {"count", 1}});
            else
                server->Control(
                    "POST", "fail",
                    {{"mode", road.mode}, {"target", road.target}, {"skip", step}, {"code", 503}, {"count", 1}});
            const bool over = RunStart();
            if (FaultPending()) break; // this start made fewer requests than `step + 1`
            ++steps;
            const bool shown = BoxShown() || engine::Application::IsQuitRequested();
            EXPECT_TRUE(shown || Told()) << "request " << step + 1 << " (" << FailedRequest(road)
                                         << ") failed with nothing "
                                         << "shown or logged; the start " << (over ? "went on" : "stalled")
                                         << "; the log:\n"
                                         << Joined();
        }
        EXPECT_GT(steps, 0) << road.target << ": no start reached the fault at all";
        RecordProperty(std::string(road.target) + "_" + road.mode + "_steps", steps);
    }
}

} // namespace
