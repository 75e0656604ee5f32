#include "server/connection/HttpTransport.h"

#include "engine/core/Log.h"
#include "server/connection/ConnectionLog.h"
#include "server/connection/SharedHttpClient.h"

#include <charconv>
#include <cmath>

namespace Lobby::Server {

namespace {

using Lobby::Model::Generated::JsonDocument;
using Lobby::Model::Generated::JsonNode;
namespace dom = simdjson::dom;

// Prefixes of the body, byte for byte: a query has no blank after the colon, a mutation one.
constexpr std::string_view kQueryBodyPrefix = "{ \"query\" :";
constexpr std::string_view kMutationBodyPrefix = "{ \"query\" : ";

// A whole number from an integer, a number with no fraction or a decimal text; none otherwise.
std::optional<std::int64_t> ReadInteger(dom::element value)
{
    switch (value.type()) {
    case dom::element_type::INT64:
        return value.get_int64().value_unsafe();
    case dom::element_type::UINT64: {
        const std::uint64_t v = value.get_uint64().value_unsafe();
        if (v > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    case dom::element_type::DOUBLE: {
        const double v = value.get_double().value_unsafe();
        // The bound stays below 2^63, about 9.22e18, because converting a double outside the int64
        // range is undefined. So 3.0 reads as 3, while 3.5 and 1e19 give nothing.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e18)
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    case dom::element_type::STRING: {
        const std::string_view text = value.get_string().value_unsafe();
        std::int64_t v = 0;
        // from_chars stops at the first character it cannot use, so the end must be checked too:
        // "42" gives 42, while "42a", " 42" and an empty text give nothing.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return v;
    }
    default:
        return std::nullopt;
    }
}

// One error object, member by member; a member that cannot be converted keeps its default and
// the rest is read.
HttpTransport::Error ReadError(dom::element element)
{
    HttpTransport::Error error;
    dom::object object;
    if (element.get_object().get(object) != simdjson::SUCCESS)
        return error;
    for (const auto member : object) {
        const std::string_view key = member.key;
        const dom::element value = member.value;
        if (key == "code") {
            error.Code = ReadInteger(value).value_or(0);
        } else if (key == "message") {
            std::string_view text;
            if (value.get_string().get(text) == simdjson::SUCCESS)
                error.Message = std::string(text);
        } else if (key == "details") {
            dom::object details;
            if (value.get_object().get(details) == simdjson::SUCCESS) {
                for (const auto entry : details)
                    error.Details.emplace_back(std::string(entry.key), JsonNode(entry.value).ToJsonValue());
            }
        } else if (key == "locations") {
            dom::array locations;
            if (value.get_array().get(locations) == simdjson::SUCCESS) {
                for (const auto item : locations) {
                    HttpTransport::ErrorLocation location;
                    if (auto line = item["line"]; line.error() == simdjson::SUCCESS)
                        location.Line = static_cast<std::int32_t>(ReadInteger(line.value_unsafe()).value_or(0));
                    if (auto column = item["column"]; column.error() == simdjson::SUCCESS)
                        location.Column = static_cast<std::int32_t>(ReadInteger(column.value_unsafe()).value_or(0));
                    error.Locations.push_back(location);
                }
            }
        } else if (key == "path") {
            error.Path = JsonNode(value).ToJsonValue();
        }
    }
    return error;
}

// Length of the well-formed UTF-8 sequence at `i`, 0 when the byte there begins none.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    auto continuation = [&](std::size_t k) {
        // The length check comes first, so a sequence cut off by the end of the text counts as
        // malformed and is not read past.
        return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F))
            return 0; // overlong, or a UTF-16 surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        // F0 followed by less than 0x90 is overlong, and F4 followed by more than 0x8F lies beyond
        // U+10FFFF, the last code point.
        if ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

HttpTransport::Error HttpTransport::Error::NoError()
{
    return Failure(Codes::NoError);
}

HttpTransport::Error HttpTransport::Error::Failure(std::int64_t code)
{
    Error error;
    error.Code = code;
    return error;
}

// Scans in reply order, so a repeated key yields its first value. The pointer leads into Details
// and holds only while that list is unchanged.
const HttpTransport::JsonValue* HttpTransport::Error::FindDetail(std::string_view key) const
{
    for (const auto& [name, value] : Details) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

HttpTransport::HttpTransport(std::string uri, std::vector<engine::net::HttpHeader> headerArgs,
                             std::shared_ptr<engine::net::HttpClient> client)
    : _uri(std::move(uri)), _headerArgs(std::move(headerArgs)), _client(client ? std::move(client) : SharedHttpClient::Get())
{
}

void HttpTransport::PreProcessRequest(engine::net::HttpRequest& request) const
{
    for (const engine::net::HttpHeader& header : _headerArgs)
        request.Headers.push_back(header);
}

void HttpTransport::AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(text, i);
            if (length == 0) {
                // These bytes are U+FFFD, the replacement character. Only one byte is skipped, so
                // reading resumes at the very next one: "a", 0xFF, "b" keeps both letters, and a
                // broken longer sequence may give several marks.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(kHex[c >> 4]);
                out.push_back(kHex[c & 0x0F]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        ++i;
    }
    out.push_back('"');
}

// The operation is put together first and then escaped as one string, so quotes inside the text
// cannot end it early. A Query with the text "{ me }" becomes { "query" :"query { me }"}.
std::string HttpTransport::BuildBody(RequestType type, std::string_view text)
{
    const bool query = type == RequestType::Query;
    const std::string_view keyword = query ? "query " : "mutation ";
    std::string operation;
    operation.reserve(keyword.size() + text.size());
    operation.append(keyword).append(text);
    std::string body(query ? kQueryBodyPrefix : kMutationBodyPrefix);
    body.reserve(body.size() + operation.size() + operation.size() / 8 + 3);
    AppendJsonString(body, operation);
    body.push_back('}');
    return body;
}

namespace {

// What a request that was cancelled answers: no reply, but whether it went out.
HttpTransport::Response Cancelled(const HttpTransport::Response& response)
{
    HttpTransport::Response cancelled;
    cancelled.RequestSent = response.RequestSent;
    return cancelled;
}

} // namespace

engine::Task<HttpTransport::Response> HttpTransport::PerformQuery(std::string text, engine::CancellationToken token)
{
    engine::Task<Response> post = PerformPostRequest(BuildBody(RequestType::Query, text), token);
    Response response = co_await post;
    // The token may be cancelled after the post has finished but before this coroutine resumes;
    // the reply's text and status are then dropped.
    if (token.IsCancellationRequested())
        co_return Cancelled(response);
    co_return response;
}

engine::Task<HttpTransport::Response> HttpTransport::PerformMutation(std::string text, engine::CancellationToken token)
{
    engine::Task<Response> post = PerformPostRequest(BuildBody(RequestType::Mutation, text), token);
    Response response = co_await post;
    if (token.IsCancellationRequested())
        co_return Cancelled(response);
    co_return response;
}

engine::Task<HttpTransport::Response> HttpTransport::PerformPostRequest(std::string body, engine::CancellationToken token)
{
    // Nothing of `this` is used after the first wait: the transport may be gone by then.
    if (token.IsCancellationRequested())
        co_return Response{};
    engine::net::HttpRequest request;
    request.Method = engine::net::HttpMethod::Post;
    request.Url = _uri;
    request.Body = std::move(body);
    request.Timeout = _requestTimeout;
    // Connecting may take at most 15 seconds and never longer than the whole request: a 30 second
    // timeout gives 15, a 5 second one gives 5.
    request.ConnectTimeout = std::min(_requestTimeout, std::chrono::milliseconds(15000));
    PreProcessRequest(request);

    std::shared_ptr<engine::net::HttpClient> client = _client;
    engine::TaskCompletionSource<engine::net::HttpResponse> done;
    const engine::net::HttpRequestId id =
        client->Send(std::move(request), [done](engine::net::HttpRequestId, engine::net::HttpResponse&& reply) {
            done.TrySetResult(std::move(reply));
        });
    // From here the coroutine holds the client only weakly, so a pending wait does not keep it
    // alive, and a cancellation that arrives after the client is gone does nothing. Registration
    // has to follow Send, which supplies the id.
    std::weak_ptr<engine::net::HttpClient> weak = client;
    client.reset();
    engine::CancellationTokenRegistration registration = token.Register([weak, id] {
        if (auto c = weak.lock())
            c->Cancel(id);
    });

    engine::Task<engine::net::HttpResponse> pending = done.Task();
    engine::net::HttpResponse reply = co_await pending;
    registration.Dispose();
    Response response;
    // Copied before the cancellation check, so that even a cancelled request reports whether it
    // went out.
    response.RequestSent = reply.RequestSent;
    if (token.IsCancellationRequested())
        co_return response;
    // The reply text counts whatever the status, also after a transport failure (then empty).
    response.Data = std::move(reply.Body);
    response.Code = reply.Status;
    co_return response;
}

engine::Task<bool> HttpTransport::PerformRequestInto(RequestType type, std::string text, engine::CancellationToken token,
                                                     std::string firstCriteria, std::shared_ptr<IReplyReader> reader)
{
    Response response;
    bool failed = false;
    try {
        engine::Task<Response> request = type == RequestType::Query ? PerformQuery(std::move(text), token)
                                                                    : PerformMutation(std::move(text), token);
        response = co_await request;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        failed = true;
    }
    reader->Read(failed ? nullptr : &response, token.IsCancellationRequested(), firstCriteria);
    co_return failed || response.RequestSent;
}

namespace TransportDetail {

// Starts from a failure and clears it only when the expected data is found; every early return
// therefore reports an error, with the code known so far.
ParsedReply ParseReply(const HttpTransport::Response* response, bool cancelled, std::string_view firstCriteria)
{
    ParsedReply out;
    out.Summary.Error = true;
    out.Summary.ErrorCode = HttpTransport::Codes::NoStatus;
    // Checked before the null response, so a cancelled request that also threw gives NoStatus
    // instead of Exception.
    if (cancelled)
        return out;
    if (!response) {
        out.Summary.ErrorCode = HttpTransport::Codes::Exception;
        return out;
    }
    // The HTTP status is reported but does not decide: a 502 with an HTML page fails at parsing
    // with code 502, while a 500 carrying usable data still succeeds.
    out.Summary.ErrorCode = response->Code;
    if (!response->Data)
        return out;

    auto document = JsonDocument::Parse(*response->Data);
    if (!document)
        return out;
    const JsonNode root = document->Root();
    if (!root.IsObject())
        return out;

    // A null errors member counts as absent, but any other value that is not an array fails the
    // reply.
    if (const std::optional<JsonNode> errors = root.Member("errors"); errors && !errors->IsNull()) {
        if (!errors->IsArray())
            return out;
        std::vector<HttpTransport::Error> list;
        for (const JsonNode& item : errors->Elements()) {
            if (item.IsObject())
                list.push_back(ReadError(item.Element()));
        }
        out.Summary.Errors = std::move(list);
    }

    // Errors gathered above stay in the summary whether or not data follows, so a reply can
    // succeed with a node and still carry errors.
    const std::optional<JsonNode> data = root.Member("data");
    if (!data)
        return out;
    std::optional<JsonNode> node;
    // With no name the whole data member is the result. For the name "me", data of {"me":null}
    // succeeds with an empty Node, while {} or null data is an error: a null member is an answer,
    // a missing one is not.
    if (firstCriteria.empty()) {
        if (!data->IsNull())
            node = *data;
    } else {
        if (!data->IsObject())
            return out;
        const std::optional<JsonNode> member = data->Member(firstCriteria);
        if (!member)
            return out;
        if (!member->IsNull())
            node = *member;
    }
    out.Summary.Error = false;
    // The node points into the parsed document, so both must travel together in the reply.
    out.Node = node;
    // Nodes stay valid when their document moves.
    out.Document = std::move(document).Value();
    return out;
}

// An empty name is logged as "data", matching ParseReply, where it selects the whole data member;
// skipped only chooses the wording.
void ReportUnreadableValue(std::string_view firstCriteria, const Lobby::Model::Generated::JsonError& error,
                           bool skipped)
{
    ConnectionLog::Warning(std::string(skipped ? "HttpTransport: skipped a member of \"" : "HttpTransport: cannot read \"")
                           + std::string(firstCriteria.empty() ? "data" : firstCriteria) + "\": " + error.Message());
}

} // namespace TransportDetail

} // namespace Lobby::Server
