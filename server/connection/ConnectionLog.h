#pragma once
// The connection's log lines. They are written only in development builds (WNX_DEV or WNX_LOG),
// through the engine log, and every line passes through Redact first so that an access key
// handed to the connection never reaches a log, then through Escape, so that text from the
// server (messages, field names) cannot begin a line of its own.

#include <string>
#include <string_view>

namespace Lobby::Server::ConnectionLog {

// True when this build writes the lines at all.
bool IsEnabled();

void Warning(std::string_view line, std::string_view secret = {});
void Error(std::string_view line, std::string_view secret = {});

// `text` with every occurrence of `secret`, as it stands and percent-encoded, replaced by "***".
// An empty secret changes nothing.
std::string Redact(std::string_view text, std::string_view secret);

// `text` with its control characters written out: "\n", "\r", "\t", "\xHH" for the other
// C0 controls and DEL, "\uHHHH" for the C1 controls and the line and paragraph separators.
std::string Escape(std::string_view text);

} // namespace Lobby::Server::ConnectionLog
