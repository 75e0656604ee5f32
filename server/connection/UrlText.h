#pragma once
// Percent-encoding of query values, for the access key in the socket address.

#include <string>
#include <string_view>

namespace Lobby::Server {

// Every byte but the unreserved characters (letters, digits, "-", ".", "_", "~") as %XX with
// upper-case hexadecimal digits, so that "+", "&", "=", "#", "%" and blanks in a value cannot
// change the address's meaning.
std::string PercentEncode(std::string_view value);

} // namespace Lobby::Server
