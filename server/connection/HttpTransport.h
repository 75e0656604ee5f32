#pragma once
// GraphQL over HTTP: one POST of a query or mutation to the game server's GraphQL address, and
// the reading of the reply into a typed result. No queue, no retries: the network connection
// runs its requests through here one at a time, the login builds transports of its own.

#include "engine/core/Cancellation.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/net/HttpClient.h"
#include "server/model/JsonReader.h"
#include "server/model/JsonScan.h"
#include "server/model/JsonValue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Lobby::Server {

class IReplyReader;

class HttpTransport {
public:
    using JsonValue = Lobby::Model::Generated::JsonValue;

    // Keys of Error::Details that callers look for.
    static constexpr std::string_view HttpTransportKey_Hash = "hash";
    static constexpr std::string_view HttpTransportKey_FriendId = "friendId";
    static constexpr std::string_view ErrorDetails_Code = "code";
    static constexpr std::string_view ErrorDetails_Message = "message";
    static constexpr std::string_view ErrorDetails_Params = "params";
    static constexpr std::string_view ErrorDetails_FtueKey = "ftueKey";

    // A request that is neither answered nor cancelled within this time is aborted, so a hung
    // transfer cannot hold its caller (or the connection's queue) for good.
    static constexpr std::chrono::milliseconds DefaultRequestTimeout{45000};

    enum class RequestType { Query = 0, Mutation = 1 };

    struct Response {
        std::optional<std::string> Data; // the reply text; none when cancelled
        std::int64_t Code = Codes::NoStatus; // the HTTP status
        // False only when none of the request went out, so the server cannot have acted on it.
        bool RequestSent = false;
    };

    struct ErrorLocation {
        std::int32_t Column = 0;
        std::int32_t Line = 0;
        friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
    };

    // The codes the client gives failures of its own, in Error::Code and ResultBase::ErrorCode,
    // beside the HTTP statuses and the server's codes that share those fields. The values are
    // what callers compare against (a code <= 0 is no server failure), so they stay as they are.
    struct Codes {
        static constexpr std::int64_t NoError = -1;    // the connection's network error at rest
        static constexpr std::int64_t NoStatus = 0;    // cancelled, never sent, or no HTTP status
        static constexpr std::int64_t Exception = 200; // the exchange ended in an exception before a reply was read
        static constexpr std::int64_t TimedOut = 408;  // a request stuck, or the socket too long connecting
    };

    // One GraphQL error object of a reply.
    struct Error {
        std::int64_t Code = Codes::NoStatus;
        std::vector<std::pair<std::string, JsonValue>> Details; // in the reply's order
        std::string Message;
        std::vector<ErrorLocation> Locations;
        JsonValue Path;

        // The value of the connection's network error at rest: Codes::NoError, nothing else.
        static Error NoError();
        // A failure that carries no server code.
        static Error Failure(std::int64_t code = Codes::NoStatus);
        const JsonValue* FindDetail(std::string_view key) const;
        friend bool operator==(const Error&, const Error&) = default;
    };

    // What every typed result says besides its value.
    struct ResultBase {
        bool Error = true;                                       // no record could be produced
        std::optional<std::vector<HttpTransport::Error>> Errors; // the reply's "errors", when it had them
        std::int64_t ErrorCode = Codes::NoStatus;                // HTTP status, or one of Codes
    };

    template <class T>
    struct Result : ResultBase {
        std::optional<T> Value; // none on failure and when the member read is JSON null
    };

    // `uri`: the GraphQL address; `headerArgs`: set on every request, in this order.
    HttpTransport(std::string uri, std::vector<engine::net::HttpHeader> headerArgs,
                  std::shared_ptr<engine::net::HttpClient> client = {});
    virtual ~HttpTransport() = default;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Sets every header of the table on `request`, in table order.
    virtual void PreProcessRequest(engine::net::HttpRequest& request) const;

    engine::Task<Response> PerformQuery(std::string text, engine::CancellationToken token);
    engine::Task<Response> PerformMutation(std::string text, engine::CancellationToken token);
    // One POST of `body`. Cancelling `token` aborts the transfer; the answer is then (none, 0).
    engine::Task<Response> PerformPostRequest(std::string body, engine::CancellationToken token);

    // The whole exchange, read into T: the member `firstCriteria` of "data", or with an empty
    // criteria all of "data". Never fails: every failure is a result with Error set.
    template <class T>
    engine::Task<Result<T>> PerformTypedRequest(RequestType type, std::string text, engine::CancellationToken token,
                                                std::string firstCriteria);
    // The same with the reading left to `reader` (shared by whoever retries the request).
    // Answers whether the request may have reached the server (true also when unknown).
    engine::Task<bool> PerformRequestInto(RequestType type, std::string text, engine::CancellationToken token,
                                          std::string firstCriteria, std::shared_ptr<IReplyReader> reader);

    // The exact body: {"query" :<literal>} for a query, with a blank after the colon for a
    // mutation, the literal being the JSON string of "query "/"mutation " + text.
    static std::string BuildBody(RequestType type, std::string_view text);
    // `text` as a JSON string literal: quote, backslash and control characters escaped, other
    // characters as they are; a malformed UTF-8 byte becomes U+FFFD, so the body is valid UTF-8.
    static void AppendJsonString(std::string& out, std::string_view text);

    const std::string& Uri() const { return _uri; }
    const std::vector<engine::net::HttpHeader>& HeaderArgs() const { return _headerArgs; }
    std::chrono::milliseconds RequestTimeout() const { return _requestTimeout; }
    void SetRequestTimeout(std::chrono::milliseconds timeout) { _requestTimeout = timeout; }

private:
    std::string _uri;
    std::vector<engine::net::HttpHeader> _headerArgs;
    std::shared_ptr<engine::net::HttpClient> _client;
    std::chrono::milliseconds _requestTimeout = DefaultRequestTimeout;
};

// Turns the outcome of one exchange into a typed result and keeps it, so code that retries a
// request (the connection's queue) need not know the record type.
class IReplyReader {
public:
    virtual ~IReplyReader() = default;
    // `response` is null when the request ended in an exception before a reply was read;
    // `cancelled` tells whether the request's token was cancelled by the time it ended.
    virtual void Read(const HttpTransport::Response* response, bool cancelled, std::string_view firstCriteria) = 0;
    // The untyped part of the latest result.
    virtual const HttpTransport::ResultBase& Summary() const = 0;
    // Replaces the result with a failure (default value, Error set, no errors, `code`).
    virtual void SetFailed(std::int64_t code) = 0;
};

namespace TransportDetail {

// A parsed reply and the node to read as the value: set when there is one to read, none when
// the value is none (JSON null); Summary holds the rest of the result.
struct ParsedReply {
    std::optional<Lobby::Model::Generated::JsonDocument> Document;
    std::optional<Lobby::Model::Generated::JsonNode> Node;
    HttpTransport::ResultBase Summary;
};

// Everything of a reply's reading but the typed value: the failures before a reply, the JSON
// object, its "errors" and the member to read.
ParsedReply ParseReply(const HttpTransport::Response* response, bool cancelled, std::string_view firstCriteria);

// Records that a value could not be read, or that a member of it was skipped (for the
// development log).
void ReportUnreadableValue(std::string_view firstCriteria, const Lobby::Model::Generated::JsonError& error,
                           bool skipped);

// At most this many members of one value are skipped before it counts as unreadable.
inline constexpr int kMaxSkippedMembers = 32;

// Reads `node` as T the lenient way, in one pass: a member that cannot be converted keeps its
// default (it is read as null) and the rest is read. Only a value that is wrong as a whole (or
// has too many bad members) fails.
template <class T>
Lobby::Model::Generated::JsonResult<T> ReadLeniently(const Lobby::Model::Generated::JsonNode& node,
                                                    std::string_view firstCriteria)
{
    using namespace Lobby::Model::Generated;
    const std::function<void(const JsonError&)> report = [firstCriteria](const JsonError& error) {
        ReportUnreadableValue(firstCriteria, error, true);
    };
    return ReadJsonLeniently<T>(node, kMaxSkippedMembers, report);
}

} // namespace TransportDetail

template <class T>
class ReplyReader final : public IReplyReader {
public:
    void Read(const HttpTransport::Response* response, bool cancelled, std::string_view firstCriteria) override
    {
        if (Scan(response, cancelled, firstCriteria)) return;
        TransportDetail::ParsedReply reply = TransportDetail::ParseReply(response, cancelled, firstCriteria);
        _result = HttpTransport::Result<T>();
        static_cast<HttpTransport::ResultBase&>(_result) = std::move(reply.Summary);
        if (_result.Error || !reply.Node)
            return;
        auto value = TransportDetail::ReadLeniently<T>(*reply.Node, firstCriteria);
        if (!value) {
            TransportDetail::ReportUnreadableValue(firstCriteria, value.Error(), false);
            _result.Error = true;
            return;
        }
        _result.Value = std::move(value).Value();
    }
    const HttpTransport::ResultBase& Summary() const override { return _result; }
    void SetFailed(std::int64_t code) override
    {
        _result = HttpTransport::Result<T>();
        _result.Error = true;
        _result.ErrorCode = code;
    }

    HttpTransport::Result<T> Take() { return std::move(_result); }

private:
    // A plain reply read the quick way; false when it is to be read the usual way (which also
    // reports what is wrong with it).
    bool Scan(const HttpTransport::Response* response, bool cancelled, std::string_view firstCriteria)
    {
        if (cancelled || !response || !response->Data) return false;
        const std::string& text = *response->Data;
        // Only where it lies, with the room past its end that the HTTP client leaves.
        if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING) return false;
        auto value = Lobby::Model::Generated::ScanReplyJson<T>(text.data(), text.size(), firstCriteria);
        if (!value) return false;
        _result = HttpTransport::Result<T>();
        _result.Error = false;
        _result.ErrorCode = response->Code;
        _result.Value = std::move(*value);
        return true;
    }

    HttpTransport::Result<T> _result;
};

template <class T>
engine::Task<HttpTransport::Result<T>> HttpTransport::PerformTypedRequest(RequestType type, std::string text,
                                                                          engine::CancellationToken token,
                                                                          std::string firstCriteria)
{
    auto reader = std::make_shared<ReplyReader<T>>();
    reader->SetFailed(Codes::NoStatus);
    try {
        engine::Task<bool> request =
            PerformRequestInto(type, std::move(text), std::move(token), std::move(firstCriteria), reader);
        co_await request;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        reader->SetFailed(Codes::Exception);
    }
    co_return reader->Take();
}

} // namespace Lobby::Server
