#pragma once
// A TCP listener on 127.0.0.1 for tests that need a real peer: one thread per accepted
// connection runs the handler with the socket. Stop() (also run by the destructor) shuts every
// socket down, which unblocks the handlers, and joins all threads.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine::net::test {

class LoopbackListener {
public:
    using Handler = std::function<void(int fd)>;

    // With accept false the socket listens but nobody ever accepts: a TCP connect still
    // succeeds (the kernel's backlog), yet nothing is ever read or answered.
    explicit LoopbackListener(Handler handler, bool accept = true)
        : _handler(std::move(handler))
    {
        _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listenFd, 64) != 0)
            ADD_FAILURE() << "cannot listen on loopback";
        socklen_t length = sizeof address;
        ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        if (accept)
            _acceptThread = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackListener() { Stop(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::uint16_t Port() const { return _port; }
    std::string Origin(const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(_port);
    }

    void Stop()
    {
        {
            std::lock_guard lock(_mutex);
            if (_stopped)
                return;
            _stopped = true;
            for (int fd : _open)
                ::shutdown(fd, SHUT_RDWR);
        }
        _stopSignal.notify_all();
        if (_acceptThread.joinable())
            _acceptThread.join();
        for (std::thread& thread : _threads)
            thread.join();
        ::close(_listenFd);
    }

    // For handlers that must hang: waits until Stop() or the limit.
    void WaitForStop(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(_mutex);
        _stopSignal.wait_for(lock, limit, [this] { return _stopped; });
    }

    bool Stopping()
    {
        std::lock_guard lock(_mutex);
        return _stopped;
    }

    int Accepted() const { return _accepted; }

private:
    void AcceptLoop()
    {
        while (!Stopping()) {
            pollfd waiting{_listenFd, POLLIN, 0};
            if (::poll(&waiting, 1, 10) <= 0)
                continue;
            const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard lock(_mutex);
            if (_stopped) {
                ::close(fd);
                break;
            }
            ++_accepted;
            _open.insert(fd);
            _threads.emplace_back([this, fd] {
                _handler(fd);
                std::lock_guard lock(_mutex);
                _open.erase(fd);
                ::close(fd);
            });
        }
    }

    Handler _handler;
    int _listenFd = -1;
    std::uint16_t _port = 0;
    std::thread _acceptThread;
    std::mutex _mutex;
    std::condition_variable _stopSignal;
    bool _stopped = false;
    std::set<int> _open;
    std::vector<std::thread> _threads;
    std::atomic<int> _accepted = 0;
};

// Polls the client until the condition holds or the limit passes; answers whether it held.
template <class Client, class Condition>
bool PumpUntil(Client& client, Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        client.Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

} // namespace engine::net::test
