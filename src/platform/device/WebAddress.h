#pragma once

#include <string>
#include <string_view>

namespace platform {

// Checks of web addresses and host names that come from settings files and the command line. Each
// returns "" when aText is fine, else a message that quotes it and says what is wrong:
// "\"ftp://x/\" is not an http or https address".

// http:// or https://, a host (a name, an IPv4 address or a bracketed IPv6 one), an optional port,
// then anything printable. No user name or password: secrets do not belong in addresses.
std::string CheckWebAddress(std::string_view aText);
// A web address that other names are appended to: a path ending in "/", no query, no fragment.
std::string CheckBaseAddress(std::string_view aText);
// A host name: letters, digits, '-' and '.' in non-empty labels, or a bracketed IPv6 address.
std::string CheckHostName(std::string_view aText);

}  // namespace platform
