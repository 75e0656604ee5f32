#include "engine/net/Url.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine::net {

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::uint16_t DefaultPort(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    return 0;
}

bool IsIpLiteral(const std::string& host)
{
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

} // namespace

std::string ParsedUrl::HostHeader() const
{
    std::string host = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
    if (HasExplicitPort && Port != DefaultPort(Scheme))
        host += ":" + std::to_string(Port);
    return host;
}

std::optional<ParsedUrl> ParseUrl(std::string_view url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return std::nullopt;

    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0)
        return std::nullopt;
    ParsedUrl out;
    out.Scheme = Lower(url.substr(0, schemeEnd));
    if (!std::all_of(out.Scheme.begin(), out.Scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return std::nullopt;

    std::string_view rest = url.substr(schemeEnd + 3);
    if (const auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view target = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;

    std::string_view portText;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        out.Host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            portText = after.substr(1);
            out.HasExplicitPort = true;
        }
        unsigned char buffer[16];
        if (inet_pton(AF_INET6, out.Host.c_str(), buffer) != 1)
            return std::nullopt;
    } else {
        const auto colon = authority.find(':');
        out.Host = Lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            out.HasExplicitPort = true;
        }
        if (out.Host.find_first_of("[]") != std::string::npos)
            return std::nullopt;
    }
    if (out.Host.empty())
        return std::nullopt;

    out.Port = DefaultPort(out.Scheme);
    if (out.HasExplicitPort) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (portText.empty() || ec != std::errc{} || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return std::nullopt;
        out.Port = std::uint16_t(value);
    }
    if (out.Port == 0)
        return std::nullopt;

    out.Target = std::string(target);
    if (out.Target.empty() || out.Target.front() == '?')
        out.Target.insert(0, "/");
    out.HostIsIpLiteral = IsIpLiteral(out.Host);
    return out;
}

bool IsLoopbackHost(std::string_view host)
{
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    std::string name = Lower(host);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (name == "localhost")
        return true;
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
        static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        if (std::equal(v6.s6_addr, v6.s6_addr + 16, loopback))
            return true;
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        return std::equal(v6.s6_addr, v6.s6_addr + 12, mapped) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::string RedactUrl(std::string_view url)
{
    std::string out;
    out.reserve(url.size());

    // A password in user information: scheme://user:secret@host
    std::string_view rest = url;
    if (const auto schemeEnd = url.find("://"); schemeEnd != std::string_view::npos) {
        const auto authorityStart = schemeEnd + 3;
        const auto authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
        const auto at = url.substr(0, authorityEnd).rfind('@');
        if (at != std::string_view::npos && at >= authorityStart) {
            const auto colon = url.substr(0, at).find(':', authorityStart);
            if (colon != std::string_view::npos) {
                out.append(url.substr(0, colon + 1));
                out.append("***");
                rest = url.substr(at);
            }
        }
    }

    const auto query = rest.find('?');
    if (query == std::string_view::npos) {
        out.append(rest);
        return out;
    }
    out.append(rest.substr(0, query + 1));
    std::string_view params = rest.substr(query + 1);
    std::string_view fragment;
    if (const auto hash = params.find('#'); hash != std::string_view::npos) {
        fragment = params.substr(hash);
        params = params.substr(0, hash);
    }
    while (true) {
        const auto amp = params.find('&');
        const std::string_view param = params.substr(0, amp);
        const auto eq = param.find('=');
        if (eq == std::string_view::npos) {
            // A bare item may be the secret itself.
            if (!param.empty())
                out.append("***");
        } else {
            out.append(param.substr(0, eq + 1));
            if (eq + 1 < param.size())
                out.append("***");
        }
        if (amp == std::string_view::npos)
            break;
        out.push_back('&');
        params = params.substr(amp + 1);
    }
    if (!fragment.empty())
        out.append("#***");
    return out;
}

} // namespace engine::net
