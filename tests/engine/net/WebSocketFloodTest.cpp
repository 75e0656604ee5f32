// A peer that sends without pause: each Poll() does a bounded share of the work, and what the
// client holds stays bounded, while every message still arrives, in order.

#include "engine/net/WebSocketClient.h"

#include "tests/engine/net/LoopbackListener.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using test::LoopbackListener;
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Upgrades, then writes `count` text frames of `size` bytes ("<index> xxx…") as fast as the
// connection takes them, then "end".
class FloodServer {
public:
    // The listener hands each connection to Serve() as a raw descriptor. The lambda keeps `this`,
    // so the server has to stay at one address while the listener runs.
    FloodServer(int count, std::size_t size)
        : _count(count), _size(size), _listener([this](int fd) { Serve(fd); })
    {
    }
    std::string Url() const { return _listener.Origin("ws") + "/flood"; }

private:
    void Serve(int fd)
    {
        asio::io_context io;
        tcp::socket socket(io);
        boost::system::error_code ec;
        // The socket closes the descriptor it owns, so it gets a duplicate and the one passed in
        // stays open.
        socket.assign(tcp::v4(), ::dup(fd), ec);
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        // The upgrade request is read here as plain HTTP, then handed to accept(), which answers
        // it without reading a second one.
        http::read(socket, buffer, request, ec);
        if (ec)
            return;
        websocket::stream<tcp::socket&> ws(socket);
        ws.accept(request, ec);
        // write() blocks once the buffers on the way are full, so a client that reads slowly holds
        // this loop back. A failed handshake leaves `ec` set and no frame is sent.
        for (int i = 0; i < _count && !ec && !_listener.Stopping(); ++i) {
            std::string text = std::to_string(i) + " ";
            // The larger of the two sizes keeps the index whole when `size` is shorter than it.
            // With size 16, index 12345 gives "12345 " and ten x.
            text.resize(std::max(_size, text.size()), 'x');
            ws.write(asio::buffer(text), ec);
        }
        if (!ec)
            ws.write(asio::buffer(std::string("end")), ec);
        // Returning would destroy the socket and drop the connection, but the test expects the
        // client to be still Open after "end".
        _listener.WaitForStop(10s);
    }

    int _count;
    std::size_t _size;
    LoopbackListener _listener; // last: its threads use the members above
};

TEST(WebSocketFlood, EachPollTakesABoundedShareAndNothingIsLost)
{
    const struct {
        const char* name;
        int count;
        std::size_t size;
    } cases[] = {
        {"many small frames", 20000, 16},
        {"large frames", 120, 200u << 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloodServer server(c.count, c.size);
        WebSocketOptions options;
        options.PingInterval = 0ms;
        options.IdleTimeout = 0ms;
        // Each case runs into a different limit. 100 small frames are only 1600 bytes, so the
        // count stops the poll; five large frames make 1,024,000 bytes, under the 1,048,576
        // allowed, and the sixth passes it at 1,228,800.
        options.MaxMessagesPerPoll = 100;
        options.MaxBytesPerPoll = 1u << 20;
        WebSocketClient client(server.Url(), options);
        int received = 0;
        bool ended = false;
        bool inOrder = true;
        std::size_t messages = 0;
        std::size_t bytes = 0;
        client.OnMessage = [&](std::string_view text) {
            ++messages;
            bytes += text.size();
            if (text == "end") {
                ended = true;
                return;
            }
            // `received` is also the next index expected. The space after the number keeps "1 "
            // from matching "10 ".
            inOrder = inOrder && text.starts_with(std::to_string(received) + " ");
            ++received;
        };
        std::string error;
        client.OnError = [&](const WebSocketError& e) { error = e.Message; };
        ASSERT_TRUE(client.Connect());
        ASSERT_TRUE(test::PumpUntil(client, [&] { return client.State() == WebSocketState::Open; }));
        // Let the peer fill every buffer on the way before the client looks again.
        std::this_thread::sleep_for(200ms);

        std::size_t mostMessages = 0;
        std::size_t mostBytes = 0;
        int polls = 0;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!ended && error.empty() && std::chrono::steady_clock::now() < deadline) {
            // Only the two per-poll counters start again. `received`, `ended` and `inOrder` run
            // on, since frames may already have come while the connection opened.
            messages = 0;
            bytes = 0;
            client.Poll();
            ++polls;
            mostMessages = std::max(mostMessages, messages);
            mostBytes = std::max(mostBytes, bytes);
            EXPECT_EQ(client.PendingEvents(), 0u) << "what one Poll() read, it delivered";
            // Sleeps only after a poll that brought nothing, so a backlog is drained at full
            // speed.
            if (messages == 0)
                std::this_thread::sleep_for(100us);
        }
        EXPECT_TRUE(ended) << error;
        EXPECT_EQ(received, c.count);
        EXPECT_TRUE(inOrder);
        EXPECT_EQ(client.State(), WebSocketState::Open) << "a fast peer is held back, not cut off";
        EXPECT_LE(mostMessages, options.MaxMessagesPerPoll);
        EXPECT_LE(mostBytes, options.MaxBytesPerPoll + c.size) << "a message begun is read whole";
        std::printf("[ flood    ] %s: %d polls, at most %zu messages and %zu bytes per poll\n", c.name, polls,
                    mostMessages, mostBytes);
    }
}

} // namespace
} // namespace engine::net
