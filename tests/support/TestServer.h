#pragma once
// The local test server (tests/server/index.js) as a child process for a test suite, a small
// blocking client for its control API, and frame pumps for tests that wait on the network.

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "tests/support/TestServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// In a test or its SetUp: skips it when `running` is false, or fails it under CI (a fatal
// failure in SetUp keeps the body from running).
#define WNX_REQUIRE_TEST_SERVER(running, reason)                                                     \
    do {                                                                                             \
        if (!(running)) {                                                                            \
            if (::wnx::test::TestServerRequired())                                                   \
                GTEST_FAIL() << "the local test server is required under CI and did not start: "     \
                             << (reason);                                                            \
            else                                                                                     \
                GTEST_SKIP() << "local test server not available: " << (reason);                     \
        }                                                                                            \
    } while (0)

namespace wnx::test {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// The source tree: $WNX_SOURCE_DIR (set by CTest), else the working folder.
inline std::filesystem::path SourceDir()
{
    if (const char* dir = std::getenv("WNX_SOURCE_DIR"); dir && *dir) return dir;
    return std::filesystem::current_path();
}

// Under CI (CI=true) every test that needs the local test server must run: a server that
// cannot start fails the test there instead of skipping it.
inline bool TestServerRequired()
{
    const char* ci = std::getenv("CI");
    return ci && (std::string_view(ci) == "true" || std::string_view(ci) == "1");
}

class TestServer {
public:
    TestServer() = default;
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Starts `node tests/server/index.js --port 0` and waits for its LISTENING line. False (with
    // SkipReason) when node or the server's npm packages are missing or it does not start; see
    // WNX_REQUIRE_TEST_SERVER for what a test then does.
    bool Start(std::vector<std::string> extraArgs = {}) { return _process.Start(SourceDir(), std::move(extraArgs)); }
    void Stop() { _process.Stop(); }

    bool Running() const { return _process.Running(); }
    const std::string& SkipReason() const { return _process.SkipReason(); }
    int Port() const { return _process.Port(); }
    std::string Origin() const { return _process.Origin(); }
    std::string SocketBase() const { return _process.SocketBase(); }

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
        } else if (method == "DELETE") {
            request.Method = engine::net::HttpMethod::Delete;
        } else if (method != "GET") {
            ADD_FAILURE() << "control " << method << " " << path << ": the control API takes GET, POST and DELETE";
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
    TestServerProcess _process;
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
        WNX_REQUIRE_TEST_SERVER(_server && _server->Running(), _server ? _server->SkipReason() : "no test server");
        _server->Control("POST", "reset", {{"state", true}});
    }
    void TearDown() override { engine::Engine::Reset(); }

    static TestServer& Server() { return *_server; }

private:
    static inline TestServer* _server = nullptr;
};

} // namespace wnx::test
