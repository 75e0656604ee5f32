/*
 * Spawns node with pipes on its standard input and output, and takes the server's address from the
 * first line it prints. That address is the base for Url and Control, so both need a successful
 * Start before them. Stop runs from the destructor and from the failure paths after the spawn, and
 * returns the object to its initial state.
 */
#pragma once
// The project's local test server (tests/server/index.js) as a child process on loopback: started
// on a free port, told what to do through its control API, stopped at the end. Waits are bounded
// loops over real I/O, never sleeps.

#include "engine/net/HttpClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace wnx::test {

class LocalTestServer {
public:
    LocalTestServer() = default;
    // Two copies would hold the same pid and descriptors, and each would kill and close them.
    LocalTestServer(const LocalTestServer&) = delete;
    LocalTestServer& operator=(const LocalTestServer&) = delete;
    ~LocalTestServer() { Stop(); }

    static std::filesystem::path SourceDir()
    {
        // An empty WNX_SOURCE_DIR counts as unset, so the working directory is used.
        if (const char* dir = std::getenv("WNX_SOURCE_DIR"); dir && *dir) return dir;
        return std::filesystem::current_path();
    }

    // Empty when the server runs; otherwise why it could not be started.
    std::string Start()
    {
        const std::filesystem::path root = SourceDir() / "tests" / "server";
        if (!std::filesystem::is_directory(root / "node_modules"))
            return "tests/server/node_modules is missing (run `npm ci --prefix tests/server`)";
        int out[2], in[2];
        // O_CLOEXEC keeps the pipe ends out of the new program. The dup2 actions below clear that
        // flag on the copies, so node receives just its own stdin and stdout.
        if (::pipe2(out, O_CLOEXEC) != 0) return "pipe failed";
        if (::pipe2(in, O_CLOEXEC) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            return "pipe failed";
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string script = (root / "index.js").string();
        // The second pointer leads into script, which must therefore live until the spawn call
        // returns.
        std::vector<char*> argv{const_cast<char*>("node"), const_cast<char*>(script.c_str()),
                                const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
        const int rc = ::posix_spawnp(&_pid, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // The child's ends are closed by now. With out[1] still open here, a node that exits early
        // would give no end of file, and ReadLine would wait out its whole 20 s.
        _stdin = in[1];
        _stdout = out[0];
        if (rc != 0) {
            // A failed spawn leaves the pid unspecified, so it is set to -1 first; Stop then only
            // closes the pipes.
            _pid = -1;
            Stop();
            return "node could not be started";
        }
        const std::optional<std::string> line = ReadLine(std::chrono::seconds(20));
        const std::string prefix = "LISTENING ";
        if (!line || line->rfind(prefix, 0) != 0) {
            Stop();
            return "the test server did not report its address";
        }
        _origin = "http://" + line->substr(prefix.size());
        return {};
    }

    void Stop()
    {
        // The check matters because kill with -1 signals every process the user may signal.
        // Waiting after the signal reaps the child, and the reset values make a second Stop do
        // nothing.
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            ::waitpid(_pid, &status, 0);
            _pid = -1;
        }
        if (_stdin >= 0) ::close(_stdin);
        if (_stdout >= 0) ::close(_stdout);
        _stdin = _stdout = -1;
        _origin.clear();
    }

    // "http://127.0.0.1:PORT"; empty when not running.
    const std::string& Origin() const { return _origin; }
    std::string Url(const std::string& path) const { return _origin + path; }

    // A POST (or a GET) to the control API, waiting for the reply; nothing when none came
    // within 10 s.
    std::optional<engine::net::HttpResponse> Control(const std::string& path, const std::string& jsonBody = {},
                                                     bool post = true)
    {
        engine::net::HttpClient client;
        std::optional<engine::net::HttpResponse> reply;
        engine::net::HttpRequest request;
        request.Method = post ? engine::net::HttpMethod::Post : engine::net::HttpMethod::Get;
        request.Url = _origin + "/__control/" + path;
        if (post) {
            // A POST without a body still carries a valid JSON object.
            request.Body = jsonBody.empty() ? "{}" : jsonBody;
            request.Headers.push_back({"Content-Type", "application/json"});
        }
        client.Send(std::move(request), [&](engine::net::HttpRequestId, engine::net::HttpResponse&& r) { reply = std::move(r); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The client is polled on this thread until the callback has filled reply or the deadline
        // has passed.
        while (!reply && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::yield();
        }
        return reply;
    }

private:
    // Reads byte by byte, so nothing after the newline is taken from the pipe. The limit covers
    // the whole line, not each byte; timeout, error and end of file all give nullopt, and a
    // partial line is dropped.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string line;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A negative timeout would make poll wait forever.
            if (left.count() <= 0) return std::nullopt;
            pollfd fd{_stdout, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char c = 0;
            const ssize_t n = ::read(_stdout, &c, 1);
            if (n <= 0) return std::nullopt;
            if (c == '\n') return line;
            line.push_back(c);
        }
    }

    pid_t _pid = -1;
    int _stdin = -1;
    int _stdout = -1;
    std::string _origin;
};

} // namespace wnx::test
