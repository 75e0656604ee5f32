#pragma once
// Non-blocking HTTP(S) client over libcurl's multi interface. Nothing happens between calls of
// Poll(), which the frame loop makes once per frame; completions are delivered from inside Poll()
// on the calling thread. Peers of https are verified against the system CA store; plain http is
// accepted only for loopback hosts, anything else fails without connecting.

#include "engine/core/LifeToken.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpHeader {
    std::string Name;
    std::string Value;
};

enum class HttpMethod { Get, Post, Delete };

enum class HttpError {
    None,             // a reply arrived (whatever its status)
    InvalidUrl,       // not an http(s) address curl can use
    InvalidHeader,    // a header name or value with a line break or other control character
    InsecureUrl,      // plain http to a host that is not loopback: refused without connecting
    ResolveFailed,
    ConnectFailed,
    TimedOut,         // the connect time-out or the overall time-out ran out
    TlsFailed,        // handshake or certificate verification failed
    ConnectionLost,   // the server dropped the connection or sent an incomplete reply
    ResponseTooLarge, // the body passed HttpRequest::MaxResponseBytes
    Cancelled,
    Failed,           // any other transport failure; TransportCode says which
};

const char* ToString(HttpError error);

struct HttpRequest {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    // Sent in this order. Only Host (and Content-Length for a POST) are added; a header given
    // with an empty value removes one curl would add.
    std::vector<HttpHeader> Headers;
    std::string Body; // POST only; sent as raw bytes
    // The whole exchange must finish within Timeout, the connection (TCP and TLS) within
    // ConnectTimeout. Zero means no limit.
    std::chrono::milliseconds Timeout{30000};
    std::chrono::milliseconds ConnectTimeout{10000};
    std::size_t MaxResponseBytes = 64u << 20;
};

struct HttpResponse {
    long Status = 0; // 0 when no status line arrived
    std::string Body;
    std::vector<HttpHeader> Headers; // of the final reply, in arrival order
    HttpError Error = HttpError::None;
    int TransportCode = 0; // curl's code, 0 when none
    // Whether any of the request went out. When false the server cannot have acted on it, so
    // even a request that changes something may be sent again.
    bool RequestSent = false;
    std::string ErrorMessage; // addresses in it are redacted

    // The first header of that name, compared without regard to case; nullptr when absent.
    const std::string* FindHeader(std::string_view name) const;
};

using HttpRequestId = std::uint64_t; // 0 is never a request
using HttpCallback = std::function<void(HttpRequestId, HttpResponse&&)>;

struct HttpClientOptions {
    // PEM certificates to trust instead of the system store (a private CA, or a test's own).
    std::string TrustedCaPem;
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient(); // aborts every transfer; their callbacks are not called
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request and answers its id. The callback is called exactly once, from a later
    // Poll(), also when the address is refused or the request is cancelled.
    HttpRequestId Send(HttpRequest request, HttpCallback callback);
    HttpRequestId Get(std::string url, HttpCallback callback);
    HttpRequestId Post(std::string url, std::string body, std::vector<HttpHeader> headers, HttpCallback callback);

    // Aborts the transfer at once; its callback gets HttpError::Cancelled on the next Poll().
    // False when the id is unknown or already finished.
    bool Cancel(HttpRequestId id);
    bool IsPending(HttpRequestId id) const;
    std::size_t PendingCount() const;

    // Advances every transfer without blocking and delivers finished ones. A callback may send,
    // cancel, or destroy the client.
    void Poll();

private:
    struct Transfer;
    void Finish(std::unique_ptr<Transfer> transfer, int code);
    void Fail(std::unique_ptr<Transfer> transfer, HttpError error, std::string message);

    HttpClientOptions _options;
    void* _multi = nullptr;
    HttpRequestId _nextId = 1;
    std::unordered_map<HttpRequestId, std::unique_ptr<Transfer>> _transfers;
    std::vector<std::unique_ptr<Transfer>> _finished; // delivered by the next Poll()
    engine::LifeToken _life;
};

} // namespace engine::net
