/*
 * Checks an HTTP client end to end against a small server on the loopback interface. The server
 * runs on the listener's threads, reads one request per connection, records it and picks a reply
 * from the path, so a test can ask for an echo, a dropped connection or silence. Answers are
 * delivered from Poll, which the tests drive through Run, PumpUntil or a loop of their own. The
 * request list and the slow-request flag are shared between threads and guarded by one mutex.
 */
#include "engine/net/HttpClient.h"

#include "tests/engine/net/LoopbackListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>

namespace engine::net {
namespace {

using namespace std::chrono_literals;
using test::LoopbackListener;
using test::PumpUntil;

// A small HTTP/1.1 server: one request per connection, the reply chosen by the path.
class TestHttpServer {
public:
    TestHttpServer()
        : _listener([this](int fd) { Serve(fd); })
    {
    }

    std::string Url(const std::string& path) const { return _listener.Origin() + path; }
    std::uint16_t Port() const { return _listener.Port(); }

    // Hands out a copy taken under the lock, since server threads may append while a test reads.
    std::vector<std::string> Requests()
    {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    bool PeerClosedSlowRequest()
    {
        std::lock_guard lock(_mutex);
        return _peerClosedSlow;
    }

    // Three MiB of repeatable letters. The i / 1000 term shifts the pattern every 1000 bytes, so a
    // misplaced piece changes the text: byte 1000 is 'h', where i * 7 alone would give 'g'.
    static std::string LargeBody()
    {
        std::string body(3u << 20, '\0');
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] = char('a' + (i * 7 + i / 1000) % 26);
        return body;
    }

private:
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process, which matters when the client gives up on the large body.
    static void SendAll(int fd, const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += std::size_t(n);
        }
    }

    // Each entry in extraHeaders must end in a line break, because the blank line that closes the
    // headers follows directly. The reason phrase is the same for every status, so a client has to
    // go by the number.
    static void Reply(int fd, int status, const std::string& body, const std::string& extraHeaders = {})
    {
        SendAll(fd, "HTTP/1.1 " + std::to_string(status) + " Whatever\r\nContent-Length: " + std::to_string(body.size())
                        + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body);
    }

    void Serve(int fd)
    {
        std::string request;
        char buffer[16384];
        std::size_t headerEnd = std::string::npos;
        std::size_t wanted = 0;
        // A request may arrive in several pieces: the loop first looks for the blank line, then
        // keeps reading until the announced body is complete.
        while (true) {
            if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
                headerEnd += 4;
                const auto at = request.find("Content-Length: ");
                // 16 is the length of "Content-Length: ". A match past headerEnd belongs to the
                // body and is ignored; without the header the request ends at the blank line.
                wanted = at != std::string::npos && at < headerEnd ? std::stoul(request.substr(at + 16)) : 0;
            }
            if (headerEnd != std::string::npos && request.size() >= headerEnd + wanted)
                break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, std::size_t(n));
        }
        {
            // Recorded before the reply goes out, so a test that has its response finds the
            // request in the list.
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
        }
        const std::string line = request.substr(0, request.find("\r\n"));
        // Takes what lies between the first and last space: in "GET /ok HTTP/1.1" these are at 3
        // and 7, giving 7 - 3 - 1 = 3 characters, "/ok".
        const std::string target = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
        const std::string path = target.substr(0, target.find('?'));

        // The value of x-folded continues on a line that starts with a space; the client is
        // expected to join it to "one two".
        if (path == "/ok")
            Reply(fd, 200, "hello", "X-Reply: yes\r\nx-folded: one\r\n two\r\n");
        else if (path == "/status/404")
            Reply(fd, 404, "missing");
        else if (path == "/status/500")
            Reply(fd, 500, "broken");
        else if (path == "/large")
            Reply(fd, 200, LargeBody());
        else if (path.starts_with("/echo"))
            Reply(fd, 200, request);
        else if (path == "/drop")
            return; // closed without a reply
        else if (path == "/slow") {
            // Never answers; notes when the client gives up on the connection.
            pollfd waiting{fd, POLLIN, 0};
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            // Waits of 10 ms let the thread notice a stopping listener soon, so it does not hold
            // up the end of a test for the full 5 s.
            while (std::chrono::steady_clock::now() < deadline && !_listener.Stopping()) {
                if (::poll(&waiting, 1, 10) > 0) {
                    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                        std::lock_guard lock(_mutex);
                        // A socket that closes because the listener is stopping does not count as
                        // the client giving up.
                        _peerClosedSlow = !_listener.Stopping();
                        return;
                    }
                }
            }
        } else
            Reply(fd, 400, "unknown path");
    }

    std::mutex _mutex;
    std::vector<std::string> _requests;
    bool _peerClosedSlow = false;
    LoopbackListener _listener; // last: its threads use the members above
};

class HttpClientTest : public ::testing::Test {
protected:
    // Sends and pumps until the callback came; fails the test when it never does.
    HttpResponse Run(HttpRequest request)
    {
        std::optional<HttpResponse> response;
        int calls = 0;
        client.Send(std::move(request), [&](HttpRequestId, HttpResponse&& r) {
            ++calls;
            response = std::move(r);
        });
        EXPECT_TRUE(PumpUntil(client, [&] { return response.has_value(); }));
        // One more Poll gives a repeated answer the chance to show up in the count.
        client.Poll();
        EXPECT_EQ(calls, 1);
        // After a failed wait this returns an empty response, so the test goes on to report
        // instead of throwing.
        return response.value_or(HttpResponse{});
    }

    HttpRequest Get(const std::string& path)
    {
        HttpRequest request;
        request.Url = server.Url(path);
        return request;
    }

    TestHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, DeliversStatusBodyAndHeadersOfEveryReply)
{
    struct Case {
        const char* Path;
        long Status;
        const char* Body;
    };
    // A 404 or 500 is still a delivered reply: Error stays None and only Status tells them apart.
    for (const Case& c : {Case{"/ok", 200, "hello"}, {"/status/404", 404, "missing"}, {"/status/500", 500, "broken"}}) {
        const HttpResponse response = Run(Get(c.Path));
        EXPECT_EQ(response.Error, HttpError::None) << c.Path << ": " << response.ErrorMessage;
        EXPECT_EQ(response.Status, c.Status) << c.Path;
        EXPECT_EQ(response.Body, c.Body) << c.Path;
        ASSERT_NE(response.FindHeader("content-length"), nullptr) << c.Path;
        EXPECT_EQ(*response.FindHeader("Content-Length"), std::to_string(std::strlen(c.Body)));
    }
    const HttpResponse ok = Run(Get("/ok"));
    ASSERT_NE(ok.FindHeader("x-reply"), nullptr);
    EXPECT_EQ(*ok.FindHeader("x-reply"), "yes");
    ASSERT_NE(ok.FindHeader("X-Folded"), nullptr);
    EXPECT_EQ(*ok.FindHeader("X-Folded"), "one two");
    EXPECT_EQ(ok.FindHeader("X-Absent"), nullptr);
}

TEST_F(HttpClientTest, SendsExactlyTheRequestAskedFor)
{
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n";
    // Odd spacing, a control byte and a byte that is not valid UTF-8 must all pass through
    // unaltered.
    const std::string body = "{ \"query\" :\"query {user{id name}}\"}\n\x01\xff";

    HttpRequest post;
    post.Method = HttpMethod::Post;
    post.Url = server.Url("/echo?v=1&access_key=abc");
    post.Headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Authorization", "key-123"}};
    post.Body = body;
    const HttpResponse posted = Run(post);
    EXPECT_EQ(posted.Status, 200);
    // The comparison covers the whole request, so a default header the client added on its own
    // would fail it.
    const std::string expectedPost = "POST /echo?v=1&access_key=abc HTTP/1.1\r\n" + host
                                     + "Content-Type: application/json; charset=utf-8\r\n"
                                       "Authorization: key-123\r\n"
                                       "Content-Length: "
                                     + std::to_string(body.size()) + "\r\n\r\n" + body;
    EXPECT_EQ(posted.Body, expectedPost);

    HttpRequest get = Get("/echo/path");
    get.Headers = {{"X-One", "1"}, {"Accept", "text/plain"}};
    EXPECT_EQ(Run(get).Body, "GET /echo/path HTTP/1.1\r\n" + host + "X-One: 1\r\nAccept: text/plain\r\n\r\n");

    // A raw body without a content type goes without one (no form encoding is claimed).
    post.Headers.clear();
    post.Body = "";
    EXPECT_EQ(Run(post).Body, "POST /echo?v=1&access_key=abc HTTP/1.1\r\n" + host + "Content-Length: 0\r\n\r\n");

    HttpRequest remove = Get("/echo/faults");
    remove.Method = HttpMethod::Delete;
    EXPECT_EQ(Run(remove).Body, "DELETE /echo/faults HTTP/1.1\r\n" + host + "\r\n");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], expectedPost);
}

TEST_F(HttpClientTest, TransportFailuresAreResults)
{
    // The server stays silent for up to 5 s, so an answer within 2 s points to the client's own
    // 150 ms timeout. The error message keeps the URL but shows the key's value as ***.
    HttpRequest slow = Get("/slow?access_key=s3cr3t");
    slow.Timeout = 150ms;
    const auto started = std::chrono::steady_clock::now();
    HttpResponse response = Run(slow);
    EXPECT_EQ(response.Error, HttpError::TimedOut) << response.ErrorMessage;
    EXPECT_NE(response.ErrorMessage.find("/slow?access_key=***:"), std::string::npos) << response.ErrorMessage;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(response.Status, 0);

    response = Run(Get("/drop"));
    EXPECT_EQ(response.Error, HttpError::ConnectionLost) << response.ErrorMessage;
    EXPECT_NE(response.TransportCode, 0);
    EXPECT_FALSE(response.ErrorMessage.empty());

    // A port that was just free: nothing listens there.
    std::uint16_t closedPort = 0;
    {
        // The inner scope destroys the listener, which frees its port before the connection
        // attempt.
        LoopbackListener gone([](int) {}, false);
        closedPort = gone.Port();
    }
    HttpRequest refused;
    refused.Url = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    response = Run(refused);
    EXPECT_EQ(response.Error, HttpError::ConnectFailed) << response.ErrorMessage;
}

TEST_F(HttpClientTest, LargeBodiesArriveWholeAndTheLimitHolds)
{
    HttpResponse response = Run(Get("/large"));
    EXPECT_EQ(response.Error, HttpError::None) << response.ErrorMessage;
    EXPECT_EQ(response.Status, 200);
    // EXPECT_EQ would print both 3 MiB strings on a mismatch; this reports just the size.
    EXPECT_TRUE(response.Body == TestHttpServer::LargeBody()) << "body of " << response.Body.size() << " bytes differs";

    HttpRequest limited = Get("/large");
    limited.MaxResponseBytes = 1u << 20;
    response = Run(limited);
    EXPECT_EQ(response.Error, HttpError::ResponseTooLarge) << response.ErrorMessage;
}

TEST_F(HttpClientTest, CancelAbortsTheTransferAndAnswersOnce)
{
    std::vector<HttpError> answers;
    const HttpRequestId id = client.Get(server.Url("/slow"), [&](HttpRequestId, HttpResponse&& r) {
        answers.push_back(r.Error);
    });
    // Waits until the server has the full request, so that Cancel meets a transfer in flight.
    ASSERT_TRUE(PumpUntil(client, [&] { return server.Requests().size() == 1; }));
    EXPECT_TRUE(client.IsPending(id));
    EXPECT_TRUE(client.Cancel(id));
    // The first Cancel settles the request, so a second one is refused even though the answer has
    // not been delivered yet.
    EXPECT_FALSE(client.Cancel(id));
    EXPECT_TRUE(answers.empty()) << "the answer comes from Poll, not from Cancel";

    // The server sees the connection go away: the transfer was aborted, not just forgotten.
    EXPECT_TRUE(PumpUntil(client, [&] { return server.PeerClosedSlowRequest(); }));
    client.Poll();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], HttpError::Cancelled);
    EXPECT_FALSE(client.IsPending(id));
    EXPECT_EQ(client.PendingCount(), 0u);
    EXPECT_FALSE(client.Cancel(12345));
}

TEST_F(HttpClientTest, RefusesUnsafeOrUnusableRequestsWithoutConnecting)
{
    struct Case {
        std::string Url;
        HttpError Error;
    };
    // Plain http is accepted for loopback only, and the whole host has to match: a name that
    // merely begins with the loopback address is refused. The all-zero host uses the live server's
    // port, so a connection would show up in the request list.
    const std::vector<Case> cases = {
        {"http://example.com/graphql?access_key=s3cr3t", HttpError::InsecureUrl},
        {"http://10.0.0.1/", HttpError::InsecureUrl},
        {"http://127.0.0.1.example.com/", HttpError::InsecureUrl},
        {"http://0.0.0.0:" + std::to_string(server.Port()) + "/ok", HttpError::InsecureUrl},
        {"ftp://127.0.0.1/file", HttpError::InvalidUrl},
        {"127.0.0.1/ok", HttpError::InvalidUrl},
        {"http://127.0.0.1/a b", HttpError::InvalidUrl},
        {"", HttpError::InvalidUrl},
    };
    for (const Case& c : cases) {
        HttpRequest request;
        request.Url = c.Url;
        const HttpResponse response = Run(request);
        EXPECT_EQ(response.Error, c.Error) << c.Url << ": " << response.ErrorMessage;
        EXPECT_EQ(response.ErrorMessage.find("s3cr3t"), std::string::npos) << response.ErrorMessage;
    }
    HttpRequest injected = Get("/ok");
    injected.Headers = {{"X-Evil", "a\r\nHost: elsewhere"}};
    EXPECT_EQ(Run(injected).Error, HttpError::InvalidHeader);
    // Must come before the localhost request below, which does reach the server.
    EXPECT_TRUE(server.Requests().empty());

    // Loopback by name is plain-text territory too.
    HttpRequest local;
    local.Url = "http://localhost:" + std::to_string(server.Port()) + "/ok";
    const HttpResponse response = Run(local);
    EXPECT_EQ(response.Error, HttpError::None) << response.ErrorMessage;
    EXPECT_EQ(response.Body, "hello");
}

TEST_F(HttpClientTest, ManyConcurrentRequestsEachAnswered)
{
    constexpr int count = 40;
    std::map<HttpRequestId, HttpResponse> answers;
    for (int i = 0; i < count; ++i) {
        const std::string path = i % 4 == 3 ? "/status/404" : "/echo/" + std::to_string(i);
        client.Get(server.Url(path), [&](HttpRequestId id, HttpResponse&& r) { answers.emplace(id, std::move(r)); });
    }
    EXPECT_EQ(client.PendingCount(), std::size_t(count));
    ASSERT_TRUE(PumpUntil(client, [&] { return answers.size() == count; }));
    int index = 0;
    // The map is ordered by id, not by arrival, so index matches the send order only as long as
    // ids grow from one request to the next.
    for (const auto& [id, response] : answers) {
        EXPECT_EQ(response.Error, HttpError::None) << response.ErrorMessage;
        if (index % 4 == 3)
            EXPECT_EQ(response.Status, 404);
        else
            EXPECT_TRUE(response.Body.starts_with("GET /echo/" + std::to_string(index) + " ")) << response.Body;
        ++index;
    }
}

TEST_F(HttpClientTest, CallbacksMaySendAgainOrDestroyTheClient)
{
    // Held by pointer so that a callback can destroy it. The second answer does so while the slow
    // request is pending, and that request's callback must then never run.
    auto owned = std::make_unique<HttpClient>();
    std::vector<std::string> bodies;
    owned->Get(server.Url("/ok"), [&](HttpRequestId, HttpResponse&& first) {
        bodies.push_back(first.Body);
        owned->Get(server.Url("/status/404"), [&](HttpRequestId, HttpResponse&& second) {
            bodies.push_back(second.Body);
            owned.reset(); // the client goes away inside its own Poll
        });
        owned->Get(server.Url("/slow"), [&](HttpRequestId, HttpResponse&&) { bodies.push_back("never"); });
    });
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // owned is tested before each Poll, because the previous one may have destroyed the client.
    while (owned && std::chrono::steady_clock::now() < deadline) {
        owned->Poll();
        std::this_thread::sleep_for(500us);
    }
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(bodies, (std::vector<std::string>{"hello", "missing"}));
}

} // namespace
} // namespace engine::net
