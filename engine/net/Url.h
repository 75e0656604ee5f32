#pragma once
// Address helpers shared by the HTTP and WebSocket clients: parsing, the loopback rule for
// plain-text schemes, and redaction of query values before an address reaches a log or an error.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct ParsedUrl {
    std::string Scheme;  // lower case: "http", "https", "ws", "wss"
    std::string Host;    // without the brackets of an IPv6 literal
    std::uint16_t Port = 0; // the scheme's default when the address names none
    bool HasExplicitPort = false;
    std::string Target;  // path and query exactly as written; "/" when the path is empty
    bool HostIsIpLiteral = false;

    bool IsSecure() const { return Scheme == "https" || Scheme == "wss"; }
    // "host" or "host:port" (brackets for IPv6) as the Host header wants it.
    std::string HostHeader() const;
};

// Parses scheme://host[:port][/path][?query][#fragment]. The fragment is dropped. Refused
// (nullopt): no scheme or host, a bad port, user information ("user@"), and any blank or control
// character, so an address can never inject a header line into a request.
std::optional<ParsedUrl> ParseUrl(std::string_view url);

// True for "localhost" (any case, an optional trailing dot), 127.0.0.0/8 and ::1 (also as
// ::ffff:127.x.y.z). Brackets around an IPv6 literal are accepted.
bool IsLoopbackHost(std::string_view host);

// The address with every query value replaced by "***" (access_key=***&vsn=***; an item without
// "=" as a whole), and the fragment and a password in user information likewise. Safe to call on
// any text, URL or not.
std::string RedactUrl(std::string_view url);

} // namespace engine::net
