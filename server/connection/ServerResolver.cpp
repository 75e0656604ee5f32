#include "server/connection/ServerResolver.h"

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "server/connection/ConnectionLog.h"
#include "server/connection/SharedHttpClient.h"

#include <cstdlib>

namespace Lobby::Server {

namespace {

ServerResolver::Settings DefaultSettings()
{
    ServerResolver::Settings settings;
    if (const char* url = std::getenv("WNX_SERVER_URL"))
        settings.FileHostUrl = url;
    return settings;
}

// The run's settings: an engine reset takes the defaults (and the environment) anew.
struct ResolverSettings {
    ServerResolver::Settings settings = DefaultSettings();
};

} // namespace

ServerResolver::Settings& ServerResolver::CurrentSettings()
{
    return engine::EngineContext::Get<ResolverSettings>().settings;
}

engine::Task<std::string> ServerResolver::ResolveServerPrefix()
{
    return engine::FromResult(std::string("prod"));
}

std::string ServerResolver::FetchCorrectUrlVersion(std::string_view prefix, bool pFallbackToMajor)
{
    const Settings& settings = CurrentSettings();
    std::string version =
        settings.ApplicationVersion.empty() ? engine::Application::Version() : settings.ApplicationVersion;
    if (pFallbackToMajor) {
        // "1.4.2" is cut to "1.4" and becomes "1.4.0". A text under three characters gives an
        // empty address, which ResolveServerInfo answers with none before sending anything.
        if (version.size() < 3)
            return {};
        version = version.substr(0, 3) + ".0";
    }
    std::string base = settings.FileHostUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/version/" + std::string(prefix) + "-" + version + "/version_v2.json";
}

engine::Task<std::optional<ServerInfo>> ServerResolver::ResolveServerInfo(bool pFallbackToMajor,
                                                                         engine::CancellationToken token)
{
    engine::Task<std::string> resolving = ResolveServerPrefix();
    const std::string prefix = co_await resolving;
    const std::string url = FetchCorrectUrlVersion(prefix, pFallbackToMajor);
    if (url.empty() || token.IsCancellationRequested())
        co_return std::nullopt;
    const Settings settings = CurrentSettings();

    engine::net::HttpRequest request;
    request.Method = engine::net::HttpMethod::Get;
    request.Url = url;
    request.Timeout = settings.Timeout;
    request.ConnectTimeout = settings.Timeout;

    auto client = SharedHttpClient::Get();
    // Only the transfer's callback holds the source: when the client is dropped unanswered (an
    // engine reset, the end of the run) the task ends cancelled and this routine ends with it,
    // instead of waiting forever.
    engine::Task<engine::net::HttpResponse> pending;
    engine::net::HttpRequestId id{};
    {
        engine::TaskCompletionSource<engine::net::HttpResponse> done;
        pending = done.Task();
        id = client->Send(std::move(request), [done](engine::net::HttpRequestId, engine::net::HttpResponse&& response) {
            done.TrySetResult(std::move(response));
        });
    }
    std::weak_ptr<engine::net::HttpClient> weak = client;
    client.reset();
    engine::CancellationTokenRegistration registration = token.Register([weak, id] {
        if (auto c = weak.lock())
            c->Cancel(id);
    });

    engine::net::HttpResponse response;
    try {
        response = co_await pending;
    } catch (...) {
        WNX_LOG_SWALLOWED();
        co_return std::nullopt;
    }
    registration.Dispose();
    if (response.Error != engine::net::HttpError::None) {
        ConnectionLog::Warning("ServerResolver: " + response.ErrorMessage);
        co_return std::nullopt;
    }
    // An error status is not tested by itself: its page simply is no endpoint file.
    std::optional<ServerInfo> info = ServerInfo::Read(response.Body, settings.AdNetworkName);
    if (!info || info->ApiUrl.empty() || info->SessionsUrl.empty()) {
        ConnectionLog::Warning("ServerResolver: " + engine::net::RedactUrl(url) + " (status "
                               + std::to_string(response.Status) + ") is no usable endpoint file");
        co_return std::nullopt;
    }
    co_return info;
}

ServerInfo& ServerResolver::ResolveServerInfoDebug(std::string_view prefix, ServerInfo& info)
{
    const Settings& settings = CurrentSettings();
    // An empty prefix would give a host beginning with a dot. Otherwise `info` is changed in
    // place, and fields not assigned below, such as LocalizationURL, keep their values.
    if (settings.DeveloperDomain.empty() || prefix.empty())
        return info;
    const std::string host = std::string(prefix) + "." + settings.DeveloperDomain;
    info.ApiUrl = "https://" + host + "/api";
    info.SessionsUrl = "https://" + host + "/sessions";
    info.AdNetworkCallbackUrl = "https://" + host + "/ads";
    info.WebSocketUrl = "wss://" + host + "/socket";
    return info;
}

} // namespace Lobby::Server
