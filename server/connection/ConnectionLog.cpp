/*
 * Masks a given secret in a log line and spells out control characters before the engine log gets
 * the text. Warning and Error run Redact first and Escape second; the order matters, because
 * escaping a control character inside the secret would leave text that Redact no longer matches.
 * Without WNX_DEV and WNX_LOG both have empty bodies, and IsEnabled answers false.
 */
#include "server/connection/ConnectionLog.h"

#include "engine/core/Log.h"
#include "server/connection/UrlText.h"

namespace Lobby::Server::ConnectionLog {

namespace {

void ReplaceAll(std::string& text, std::string_view what)
{
    if (what.empty())
        return;
    // The search resumes after the three asterisks just written; if it resumed at the first of
    // them, a secret of "*" would match its own mask forever.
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
    // A secret that the encoding leaves unchanged was already replaced by the first pass.
    if (encoded != secret)
        ReplaceAll(out, encoded);
    return out;
}

std::string Escape(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto low = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out.push_back(kHex[low >> 4]);
            out.push_back(kHex[low & 0x0F]);
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
                   && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

void Warning([[maybe_unused]] std::string_view line, [[maybe_unused]] std::string_view secret)
{
#if defined(WNX_DEV) || defined(WNX_LOG)
    engine::Log::Warning(Escape(Redact(line, secret)));
#endif
}

void Error([[maybe_unused]] std::string_view line, [[maybe_unused]] std::string_view secret)
{
#if defined(WNX_DEV) || defined(WNX_LOG)
    engine::Log::Error(Escape(Redact(line, secret)));
#endif
}

} // namespace Lobby::Server::ConnectionLog
