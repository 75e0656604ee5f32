#include "server/connection/ConnectionLog.h"

#include "engine/core/Log.h"
#include "server/connection/UrlText.h"

namespace Lobby::Server::ConnectionLog {

namespace {

void ReplaceAll(std::string& text, std::string_view what)
{
    if (what.empty())
        return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 3))
        text.replace(at, what.size(), "***");
}

} // namespace

bool IsEnabled()
{
#if defined(WNX_DEV) || defined(WNX_LOG)
    return true;
#else
    return false;
#endif
}

std::string Redact(std::string_view text, std::string_view secret)
{
    std::string out(text);
    if (secret.empty())
        return out;
    ReplaceAll(out, secret);
    const std::string encoded = PercentEncode(secret);
    if (encoded != secret)
        ReplaceAll(out, encoded);
    return out;
}

void Warning([[maybe_unused]] std::string_view line, [[maybe_unused]] std::string_view secret)
{
#if defined(WNX_DEV) || defined(WNX_LOG)
    engine::Log::Warning(Redact(line, secret));
#endif
}

void Error([[maybe_unused]] std::string_view line, [[maybe_unused]] std::string_view secret)
{
#if defined(WNX_DEV) || defined(WNX_LOG)
    engine::Log::Error(Redact(line, secret));
#endif
}

} // namespace Lobby::Server::ConnectionLog
