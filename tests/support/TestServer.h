#pragma once
// The local test server (tests/server/index.js) as a child process for a test suite, a small
// blocking client for its control API, and frame pumps for tests that wait on the network.

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace wnx::test {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// The source tree: $WNX_SOURCE_DIR (set by CTest), else the working folder.
inline std::filesystem::path SourceDir()
{
    if (const char* dir = std::getenv("WNX_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::current_path();
}

class TestServer {
public:
    TestServer() = default;
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;
    ~TestServer() { Stop(); }

    // Starts `node tests/server/index.js --port 0` and waits for its LISTENING line. False (with
    // SkipReason) when node or the server's npm packages are missing or it does not start.
    bool Start(std::vector<std::string> extraArgs = {})
    {
        const std::filesystem::path root = SourceDir();
        const std::filesystem::path server = root / "tests/server";
        for (const char* package : {"graphql", "ws"}) {
            if (!std::filesystem::exists(server / "node_modules" / package)) {
                _skipReason = std::string("the local test server's npm packages are missing (node_modules/") + package
                    + "); run: npm ci --prefix tests/server";
                return false;
            }
        }
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            _skipReason = "cannot make pipes for the test server";
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const char* log = std::getenv("WNX_TEST_SERVER_LOG");
        posix_spawn_file_actions_addopen(&actions, 2, log ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {"node", (server / "index.js").string(), "--port", "0", "--seed", "test"};
        if (log)
            args.push_back("--verbose");
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&_pid, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        _stdin = in[1];
        _stdout = out[0];
        if (rc != 0) {
            _pid = 0;
            _skipReason = "node could not be started";
            Stop();
            return false;
        }
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{_stdout, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::read(_stdout, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                line.append(buffer, std::size_t(n));
            }
        }
        const std::string prefix = "LISTENING 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) {
            _skipReason = "the test server did not start (set WNX_TEST_SERVER_LOG=FILE for its log)";
            Stop();
            return false;
        }
        _port = std::stoi(line.substr(prefix.size()));
        return true;
    }

    void Stop()
    {
        if (_stdin >= 0)
            ::close(_stdin); // the server stops when its standard input closes
        _stdin = -1;
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (::waitpid(_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(_pid, SIGKILL);
                    ::waitpid(_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(5ms);
            }
        }
        _pid = 0;
        if (_stdout >= 0)
            ::close(_stdout);
        _stdout = -1;
    }

    bool Running() const { return _port != 0 && _pid > 0; }
    const std::string& SkipReason() const { return _skipReason; }
    int Port() const { return _port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string SocketBase() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/socket"; }

    // One blocking exchange on a client of its own (the game's frames do not run meanwhile).
    engine::net::HttpResponse Http(engine::net::HttpRequest request)
    {
        std::optional<engine::net::HttpResponse> reply;
        _client.Send(std::move(request), [&](engine::net::HttpRequestId, engine::net::HttpResponse&& r) {
            reply = std::move(r);
        });
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!reply && std::chrono::steady_clock::now() < deadline) {
            _client.Poll();
            std::this_thread::sleep_for(200us);
        }
        if (!reply)
            ADD_FAILURE() << "no answer from the test server";
        return reply.value_or(engine::net::HttpResponse{});
    }

    // A control API call; the answer's JSON (null when it is none).
    Json Control(const std::string& method, const std::string& path, const Json& body = Json::object())
    {
        engine::net::HttpRequest request;
        request.Url = Origin() + "/__control/" + path;
        if (method == "POST") {
            request.Method = engine::net::HttpMethod::Post;
            request.Body = body.is_null() ? std::string("{}") : body.dump();
            request.Headers = {{"Content-Type", "application/json"}};
        }
        const engine::net::HttpResponse reply = Http(std::move(request));
        Json json = Json::parse(reply.Body, nullptr, false);
        if (json.is_discarded() || !json.value("ok", false))
            ADD_FAILURE() << "control " << method << " " << path << " failed: " << reply.Status << " " << reply.Body;
        return json.is_discarded() ? Json() : json;
    }

    // Logs a device in; answers its access key (empty on failure).
    std::string Login(const std::string& deviceId, int* playerId = nullptr)
    {
        const std::string device = Json{{"deviceId", deviceId}}.dump();
        const std::string query = "mutation { login(configId: -1, device: " + Json(device).dump() + ") { accessKey id } }";
        engine::net::HttpRequest request;
        request.Method = engine::net::HttpMethod::Post;
        request.Url = Origin() + "/api";
        request.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
        request.Body = Json{{"query", query}}.dump();
        const Json reply = Json::parse(Http(std::move(request)).Body, nullptr, false);
        if (reply.is_discarded() || !reply.contains("data") || !reply["data"].is_object()) {
            ADD_FAILURE() << "login failed";
            return {};
        }
        if (playerId)
            *playerId = reply["data"]["login"]["id"].get<int>();
        return reply["data"]["login"]["accessKey"].get<std::string>();
    }

    // Entries of a control log (requests, acks, frames, socket-attempts ...) after `since`.
    Json Log(const std::string& name, long since = 0)
    {
        Json reply = Control("GET", name + "?since=" + std::to_string(since));
        std::string member = name;
        if (name == "socket-attempts")
            member = "socketAttempts";
        return reply.is_object() && reply.contains(member) ? reply[member] : Json::array();
    }

private:
    pid_t _pid = 0;
    int _stdin = -1;
    int _stdout = -1;
    int _port = 0;
    std::string _skipReason;
    engine::net::HttpClient _client;
};

// Runs frames until `condition` holds or `limit` of wall-clock time has passed. Each frame is
// as long as the wall-clock time since the previous one (at most 50 ms), so the game's clocks
// keep pace with the network.
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto last = std::chrono::steady_clock::now();
    while (!condition()) {
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline)
            return false;
        const double dt = std::min(std::chrono::duration<double>(now - last).count(), 0.05);
        last = now;
        engine::Engine::Step(static_cast<float>(dt), dt);
        std::this_thread::sleep_for(200us);
    }
    return true;
}

// Pumps for `duration` of wall-clock time whatever happens.
inline void PumpFor(std::chrono::milliseconds duration)
{
    PumpUntil([] { return false; }, duration);
}

// One frame that moves the game's scaled and real clocks on by `seconds` at once.
inline void Advance(double seconds)
{
    engine::Engine::Step(static_cast<float>(seconds), seconds);
}

// A gtest fixture sharing one test server per test suite; every test starts from a fresh
// engine and a server without faults, logs or players.
class ServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        _server = new TestServer();
        _server->Start();
    }
    static void TearDownTestSuite()
    {
        delete _server;
        _server = nullptr;
    }

    void SetUp() override
    {
        engine::Engine::Reset();
        if (!_server || !_server->Running()) {
            const std::string reason = _server ? _server->SkipReason() : std::string("no test server");
            // Under CI a server-facing test that cannot reach its server fails, never skips.
            if (const char* ci = std::getenv("CI"); ci && std::string_view(ci) == "true")
                FAIL() << reason;
            GTEST_SKIP() << reason;
        }
        _server->Control("POST", "reset", {{"state", true}});
    }
    void TearDown() override { engine::Engine::Reset(); }

    static TestServer& Server() { return *_server; }

private:
    static inline TestServer* _server = nullptr;
};

} // namespace wnx::test
