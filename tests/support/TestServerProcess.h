/*
 * Spawns a node child with pipes as its standard input and output, and learns its port from the
 * first line it prints. Start makes the pipes, launches the child and waits for that line; the
 * port and address methods then describe the running server. The parent keeps its end of the input
 * pipe open for as long as the server should live, since closing it tells the child to stop. Stop
 * serves the destructor as well as the failures after the spawn, so it looks at each field before
 * using it.
 */
#pragma once
// The local test server (tests/server/index.js) as a child process: started on a free loopback
// port, stopped when its owner goes. Free of GoogleTest, so benchmarks start it too.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace wnx::test {

class TestServerProcess {
public:
    TestServerProcess() = default;
    TestServerProcess(const TestServerProcess&) = delete;
    TestServerProcess& operator=(const TestServerProcess&) = delete;
    ~TestServerProcess() { Stop(); }

    // Starts `node <root>/tests/server/index.js --port 0` and waits for its LISTENING line. False
    // (with SkipReason) when node or the server's npm packages are missing or it does not start.
    bool Start(const std::filesystem::path& root, std::vector<std::string> extraArgs = {})
    {
        const std::filesystem::path server = root / "tests/server";
        for (const char* package : {"graphql", "ws"}) {
            if (!std::filesystem::exists(server / "node_modules" / package)) {
                _skipReason = std::string("the local test server's npm packages are missing (node_modules/") + package
                    + "); run: npm ci --prefix tests/server";
                return false;
            }
        }
        // The parent writes to in[1] and reads from out[0]; the child gets the other two ends.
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
        // The child must not keep its own copy of in[1]: its standard input would then stay open
        // after the parent closes it, and the stop signal would never arrive.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {"node", (server / "index.js").string(), "--port", "0", "--seed", "test"};
        if (log)
            args.push_back("--verbose");
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        // These pointers lead into the strings of args, so args must not change between here and
        // the spawn.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&_pid, "node", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // With the child's ends closed above, a child that dies early shows up here as end of file
        // on _stdout.
        _stdin = in[1];
        _stdout = out[0];
        if (rc != 0) {
            // Zero keeps Stop from signalling or waiting for a process that was never made.
            _pid = 0;
            _skipReason = "node could not be started";
            Stop();
            return false;
        }
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The line may come in pieces, so reading goes on until a newline. Each poll waits at most
        // 100 ms, which keeps the deadline checked.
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

    // May be called repeatedly, as the descriptors go back to -1 and the pid to 0.
    void Stop()
    {
        if (_stdin >= 0)
            ::close(_stdin); // the server stops when its standard input closes
        _stdin = -1;
        if (_pid > 0) {
            ::kill(_pid, SIGTERM);
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // Zero means the child still runs. Its pid, once reaped, or an error ends the loop.
            while (::waitpid(_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(_pid, SIGKILL);
                    ::waitpid(_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        _pid = 0;
        if (_stdout >= 0)
            ::close(_stdout);
        _stdout = -1;
    }

    // The port survives Stop, so the pid has to be checked too.
    bool Running() const { return _port != 0 && _pid > 0; }
    const std::string& SkipReason() const { return _skipReason; }
    int Port() const { return _port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::string SocketBase() const { return "ws://127.0.0.1:" + std::to_string(_port) + "/socket"; }

private:
    pid_t _pid = 0;
    int _stdin = -1;
    int _stdout = -1;
    int _port = 0;
    std::string _skipReason;
};

} // namespace wnx::test
