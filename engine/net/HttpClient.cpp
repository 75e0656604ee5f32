/*
 * Runs HTTP requests on a curl multi handle and reports each result through a callback. Send
 * checks a request, builds a Transfer for it and adds its easy handle to the multi handle; Poll
 * drives curl, passes completed transfers through Finish, then calls the callbacks. _transfers
 * holds what curl is working on, and _finished holds what only awaits delivery, its curl handles
 * already released. Refusals and cancellations go to _finished too, by way of Fail, so each
 * outcome takes the same road to the caller. An easy handle must leave the multi handle before its
 * Transfer is released.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/Url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine::net {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// lambda takes unsigned char since std::tolower is undefined for negative values.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Returns a view into the caller's buffer, so it lives no longer than that text. Line ends are cut
// at the back because curl hands over header lines with their CR LF.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Refusing CR and LF keeps a value from starting a header line of its own. Tab, bytes from 0x80 up
// and an empty value pass.
bool IsCleanHeaderText(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; });
}

// Stricter than the value check: spaces and non-ASCII bytes fail too. A colon would end the name
// early, and curl reads a trailing semicolon as its own notation for an empty header.
bool IsCleanHeaderName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return c > 0x20 && c < 0x7f && c != ':' && c != ';';
    });
}

// Folds curl's codes into the few cases callers tell apart. The write error caused by OnBody
// refusing data lands in the default branch, which is why Finish looks at TooLarge before using
// this result.
HttpError MapCurlCode(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpError::InvalidUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpError::ResolveFailed;
    case CURLE_COULDNT_CONNECT:
        return HttpError::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
        return HttpError::TlsFailed;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_WEIRD_SERVER_REPLY:
        return HttpError::ConnectionLost;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::ResponseTooLarge;
    default:
        return HttpError::Failed;
    }
}

// curl's global set-up must happen once per process, before other curl calls; call_once also makes
// a second thread wait until it is done.
void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

const char* ToString(HttpError error)
{
    switch (error) {
    case HttpError::None: return "None";
    case HttpError::InvalidUrl: return "InvalidUrl";
    case HttpError::InvalidHeader: return "InvalidHeader";
    case HttpError::InsecureUrl: return "InsecureUrl";
    case HttpError::ResolveFailed: return "ResolveFailed";
    case HttpError::ConnectFailed: return "ConnectFailed";
    case HttpError::TimedOut: return "TimedOut";
    case HttpError::TlsFailed: return "TlsFailed";
    case HttpError::ConnectionLost: return "ConnectionLost";
    case HttpError::ResponseTooLarge: return "ResponseTooLarge";
    case HttpError::Cancelled: return "Cancelled";
    case HttpError::Failed: return "Failed";
    }
    return "Unknown";
}

// The pointer leads into Headers and is valid only while that vector and the response stay
// unchanged.
const std::string* HttpResponse::FindHeader(std::string_view name) const
{
    for (const HttpHeader& header : Headers)
        if (EqualsNoCase(header.Name, name))
            return &header.Value;
    return nullptr;
}

// One request from Send to delivery, owner of its curl handles. curl keeps raw pointers to this
// object, its error buffer and its request body, so it stays at one heap address and only the
// unique_ptr moves between containers.
struct HttpClient::Transfer {
    HttpRequestId Id = 0;
    HttpRequest Request;
    HttpCallback Callback;
    HttpResponse Response;
    CURL* Easy = nullptr;
    CURLU* Url = nullptr;
    curl_slist* HeaderList = nullptr;
    bool TooLarge = false;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    // The handle must be out of the multi handle before this runs.
    // Whether any byte of the request went out, read before the handle goes.
    void NoteWhetherSent()
    {
        // If there is no easy handle or the query fails, RequestSent keeps its default of false.
        long size = 0;
        if (Easy && curl_easy_getinfo(Easy, CURLINFO_REQUEST_SIZE, &size) == CURLE_OK)
            Response.RequestSent = size > 0;
    }

    // Can run repeatedly, since each pointer is nulled once freed; the destructor calls it again
    // after Fail or Finish. The easy handle goes first because it still refers to the header list
    // and the URL handle.
    void Release()
    {
        if (Easy)
            curl_easy_cleanup(Easy);
        Easy = nullptr;
        curl_slist_free_all(HeaderList);
        HeaderList = nullptr;
        curl_url_cleanup(Url);
        Url = nullptr;
    }
    ~Transfer() { Release(); }

    std::string Describe() const
    {
        const char* method = Request.Method == HttpMethod::Post ? "POST " : Request.Method == HttpMethod::Delete ? "DELETE " : "GET ";
        return method + RedactUrl(Request.Url);
    }

    // The limit is checked before appending, so the body never grows past it: with a limit of 100
    // and 90 bytes held, a chunk of 20 is refused whole. Exactly 100 bytes are accepted.
    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (self->Response.Body.size() + bytes > self->Request.MaxResponseBytes) {
            self->TooLarge = true;
            return 0; // aborts the transfer
        }
        // Room kept past the end, so that a JSON parser that reads whole words beyond the text
        // parses the reply where it lies instead of copying it first.
        constexpr size_t padding = 64;
        std::string& body = self->Response.Body;
        const size_t needed = body.size() + bytes + padding;
        // Growing to at least twice the capacity keeps many small chunks from reallocating each
        // time. With 1000 bytes held, capacity 1064 and a chunk of 500, 1564 are needed and 2128
        // are reserved.
        if (body.capacity() < needed) body.reserve(std::max(needed, 2 * body.capacity()));
        body.append(data, bytes);
        return bytes;
    }

    // curl calls this once per complete header line. Splitting at the first colon keeps later
    // colons in the value. The blank line that ends the headers has no colon and falls through
    // unrecorded.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        const std::string_view line(data, bytes);
        auto& headers = self->Response.Headers;
        if (line.starts_with("HTTP/")) {
            headers.clear(); // a new reply begins (after 100 Continue, say)
        } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            // A line starting with a space or tab continues the previous header and is joined to
            // it by one space; with no header before it, it is dropped.
            if (!headers.empty()) {
                headers.back().Value += ' ';
                headers.back().Value += Trim(line);
            }
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            headers.push_back({std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
        }
        return bytes;
    }
};

// A failed curl_multi_init leaves _multi null; Send then refuses each request through its
// callback.
HttpClient::HttpClient(HttpClientOptions options)
    : _options(std::move(options))
{
    GlobalInit();
    _multi = curl_multi_init();
}

// The life token ends first, so a Poll still on the stack, whose callback destroyed the client,
// sees it and stops. Easy handles then leave the multi handle before clearing _transfers frees
// them, and the multi handle goes last.
HttpClient::~HttpClient()
{
    _life.End();
    for (auto& [id, transfer] : _transfers)
        if (transfer->Easy)
            curl_multi_remove_handle(_multi, transfer->Easy);
    _transfers.clear();
    _finished.clear();
    if (_multi)
        curl_multi_cleanup(_multi);
}

HttpRequestId HttpClient::Get(std::string url, HttpCallback callback)
{
    HttpRequest request;
    request.Url = std::move(url);
    return Send(std::move(request), std::move(callback));
}

HttpRequestId HttpClient::Post(std::string url, std::string body, std::vector<HttpHeader> headers, HttpCallback callback)
{
    HttpRequest request;
    request.Method = HttpMethod::Post;
    request.Url = std::move(url);
    request.Body = std::move(body);
    request.Headers = std::move(headers);
    return Send(std::move(request), std::move(callback));
}

// Takes over a transfer whose easy handle is not, or no longer, in the multi handle. It only
// queues the result, so a callback never runs inside Send or Cancel.
void HttpClient::Fail(std::unique_ptr<Transfer> transfer, HttpError error, std::string message)
{
    transfer->Release();
    transfer->Response.Error = error;
    transfer->Response.ErrorMessage = transfer->Describe() + ": " + std::move(message);
    _finished.push_back(std::move(transfer));
}

// The id is valid even when the request is refused; the reason arrives through the callback.
HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback callback)
{
    auto transfer = std::make_unique<Transfer>();
    const HttpRequestId id = _nextId++;
    transfer->Id = id;
    transfer->Request = std::move(request);
    transfer->Callback = std::move(callback);
    Transfer& t = *transfer;
    // Moves the transfer into _finished, so a caller must return straight after it. Whatever the
    // transfer holds by then, such as a half-built header list, is released by Fail.
    const auto refuse = [&](HttpError error, std::string message) {
        Fail(std::move(transfer), error, std::move(message));
        return id;
    };

    if (!_multi)
        return refuse(HttpError::Failed, "no curl multi handle");

    // curl parses the address once and connects to exactly what was checked here.
    t.Url = curl_url();
    char* scheme = nullptr;
    char* host = nullptr;
    bool parsed = t.Url && curl_url_set(t.Url, CURLUPART_URL, t.Request.Url.c_str(), 0) == CURLUE_OK
                  && curl_url_get(t.Url, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK
                  && curl_url_get(t.Url, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    // curl allocated both strings, so they are copied and freed here, ahead of the first return
    // that depends on them. Either is null if parsing stopped early.
    const std::string schemeText = scheme ? scheme : "";
    const std::string hostText = host ? host : "";
    curl_free(scheme);
    curl_free(host);
    if (!parsed || (schemeText != "http" && schemeText != "https"))
        return refuse(HttpError::InvalidUrl, "not a usable http or https address");
    const bool loopback = IsLoopbackHost(hostText);
    if (schemeText == "http" && !loopback)
        return refuse(HttpError::InsecureUrl, "plain http is allowed to loopback hosts only");

    bool hasAccept = false;
    bool hasContentType = false;
    bool hasExpect = false;
    // The flags record which headers the caller named, even with an empty value. {"Accept", ""}
    // becomes "Accept:", which removes the header, and sets hasAccept so the default below is not
    // added again.
    for (const HttpHeader& header : t.Request.Headers) {
        if (!IsCleanHeaderName(header.Name) || !IsCleanHeaderText(header.Value))
            return refuse(HttpError::InvalidHeader, "unusable header \"" + header.Name + "\"");
        hasAccept |= EqualsNoCase(header.Name, "Accept");
        hasContentType |= EqualsNoCase(header.Name, "Content-Type");
        hasExpect |= EqualsNoCase(header.Name, "Expect");
        // "Name:" removes a header curl would add; "Name;" sends it empty.
        const std::string line = header.Name + ":" + (header.Value.empty() ? "" : " " + header.Value);
        // curl copies the line, so the temporary may go.
        t.HeaderList = curl_slist_append(t.HeaderList, line.c_str());
    }
    // Keep the request to what the caller asked for: no "Accept: */*", no form content type
    // on raw bodies, and no "Expect: 100-continue" round trip on large bodies.
    if (!hasAccept)
        t.HeaderList = curl_slist_append(t.HeaderList, "Accept:");
    if (!hasExpect)
        t.HeaderList = curl_slist_append(t.HeaderList, "Expect:");
    if (!hasContentType && t.Request.Method == HttpMethod::Post)
        t.HeaderList = curl_slist_append(t.HeaderList, "Content-Type:");

    t.Easy = curl_easy_init();
    if (!t.Easy)
        return refuse(HttpError::Failed, "no curl easy handle");
    CURL* e = t.Easy;
    // The handle is used, not copied, so t.Url must live as long as the easy handle.
    curl_easy_setopt(e, CURLOPT_CURLU, t.Url);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is delivered as an ordinary 3xx reply; following it would reach an address that
    // skipped the scheme and loopback checks above.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_options.TrustedCaPem.empty()) {
        // curl copies the blob, so this local may go out of scope. Clearing CAPATH keeps curl's
        // default certificate directory from adding to the given certificates.
        curl_blob blob{_options.TrustedCaPem.data(), _options.TrustedCaPem.size(), CURL_BLOB_COPY};
        curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    // curl picks up proxies from the environment; "*" bypasses them for every host, so loopback
    // requests stay on this machine.
    if (loopback)
        curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(t.Request.Timeout.count()));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(t.Request.ConnectTimeout.count()));
    // Stops a reply early when its announced length is over the limit; OnBody counts the bytes for
    // replies that announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.Request.MaxResponseBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.ErrorBuffer);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.HeaderList);
    if (t.Request.Method == HttpMethod::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets a body contain zero bytes. curl does not copy the data, so
        // Request.Body must stay untouched until the transfer ends.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.Request.Body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.Request.Body.data());
    } else if (t.Request.Method == HttpMethod::Delete) {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    // Adding the handle only registers it; the exchange advances in Poll.
    if (const CURLMcode code = curl_multi_add_handle(static_cast<CURLM*>(_multi), e); code != CURLM_OK)
        return refuse(HttpError::Failed, curl_multi_strerror(code));
    _transfers.emplace(id, std::move(transfer));
    return id;
}

// Expects an easy handle already out of the multi handle. Status and sent size are read first
// because Release frees the handle they come from. A 404 is CURLE_OK here, so it keeps Error at
// None.
void HttpClient::Finish(std::unique_ptr<Transfer> transfer, int code)
{
    Transfer& t = *transfer;
    const auto curlCode = CURLcode(code);
    long status = 0;
    curl_easy_getinfo(t.Easy, CURLINFO_RESPONSE_CODE, &status);
    t.Response.Status = status;
    t.Response.TransportCode = code;
    t.NoteWhetherSent();
    if (curlCode == CURLE_OK) {
        t.Release();
        _finished.push_back(std::move(transfer));
        return;
    }
    const HttpError error = t.TooLarge ? HttpError::ResponseTooLarge : MapCurlCode(curlCode);
    // The error buffer usually says more than the generic text, but curl may leave it empty.
    std::string message = t.ErrorBuffer[0] ? std::string(t.ErrorBuffer) : std::string(curl_easy_strerror(curlCode));
    if (error == HttpError::ResponseTooLarge)
        message = "reply larger than " + std::to_string(t.Request.MaxResponseBytes) + " bytes";
    Fail(std::move(transfer), error, std::move(message));
}

// A request already waiting in _finished is not found here, so it keeps its real result. A partial
// body and its headers are discarded.
bool HttpClient::Cancel(HttpRequestId id)
{
    const auto it = _transfers.find(id);
    if (it == _transfers.end())
        return false;
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    _transfers.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->Easy);
    transfer->NoteWhetherSent();
    transfer->Response.Body.clear();
    transfer->Response.Headers.clear();
    Fail(std::move(transfer), HttpError::Cancelled, "cancelled");
    return true;
}

// A refused or cancelled request counts as pending until Poll takes it for delivery. From inside a
// callback, the whole batch being delivered is no longer pending.
bool HttpClient::IsPending(HttpRequestId id) const
{
    return _transfers.contains(id)
           || std::any_of(_finished.begin(), _finished.end(), [id](const auto& t) { return t->Id == id; });
}

std::size_t HttpClient::PendingCount() const
{
    return _transfers.size() + _finished.size();
}

void HttpClient::Poll()
{
    if (_multi && !_transfers.empty()) {
        CURLM* multi = static_cast<CURLM*>(_multi);
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result; // the message dies with the removal below
            Transfer* raw = nullptr;
            curl_easy_getinfo(easy, CURLINFO_PRIVATE, &raw);
            curl_multi_remove_handle(multi, easy);
            // Looking the id up again means only a transfer this client still owns is finished.
            const auto it = raw ? _transfers.find(raw->Id) : _transfers.end();
            if (it == _transfers.end())
                continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            _transfers.erase(it);
            Finish(std::move(transfer), result);
        }
    }
    if (_finished.empty())
        return;
    // The batch moves to a local because callbacks may call Send or Cancel, which can append to
    // _finished; such additions wait for the next Poll.
    std::vector<std::unique_ptr<Transfer>> done = std::move(_finished);
    _finished.clear();
    // Taken before the first callback, as _life itself is gone once a callback has destroyed the
    // client.
    const engine::LifeToken::Watcher life = _life.Watch();
    for (auto& transfer : done) {
        // An empty callback is allowed; its result is simply dropped.
        HttpCallback callback = std::move(transfer->Callback);
        if (callback)
            callback(transfer->Id, std::move(transfer->Response));
        // No member may be touched past this point. The rest of the batch is freed with the local
        // vector, its callbacks uncalled.
        if (life.Expired())
            return; // the client was destroyed by the callback
    }
}

} // namespace engine::net
