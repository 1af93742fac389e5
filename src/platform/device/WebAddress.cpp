/*
 * Checks web addresses and host names purely as text; nothing is resolved or contacted.
 * AddressProblem() tests characters, scheme, authority and port in that order, leaves the host to
 * HostProblem(), and hands back what follows the authority so that CheckBaseAddress() can judge
 * the path. These helpers return a bare phrase such as "has a bad port", and the address checks
 * put the quoted input in front. Only the first problem found is reported.
 */
#include "platform/device/WebAddress.h"

#include <cctype>

namespace platform {
namespace {

std::string Quote(std::string_view aText) { return "\"" + std::string(aText) + "\""; }

bool StartsWithNoCase(std::string_view aText, std::string_view aPrefix) {
  if (aText.size() < aPrefix.size()) return false;
  for (std::size_t lIndex = 0; lIndex < aPrefix.size(); ++lIndex) {
    if (std::tolower(static_cast<unsigned char>(aText[lIndex])) != aPrefix[lIndex]) return false;
  }
  return true;
}

// Printable ASCII that may stand in an address as it is.
bool IsAddressCharacter(char aChar) {
  const auto lByte = static_cast<unsigned char>(aChar);
  // Shuts out controls, space, DEL and every byte above it, so UTF-8 letters have to arrive
  // percent-encoded.
  if (lByte <= 0x20 || lByte >= 0x7F) return false;
  switch (aChar) {
    case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
      return false;
    default:
      return true;
  }
}

// "" or why aHost is not a host name (without quoting it).
std::string HostProblem(std::string_view aHost) {
  if (aHost.empty()) return "has no host";
  if (aHost.front() == '[') {
    // Within the brackets only the character set is checked, so a zone such as "%eth0" is refused.
    if (aHost.size() < 3 || aHost.back() != ']') return "has a malformed IPv6 host";
    for (char lChar : aHost.substr(1, aHost.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(lChar)) && lChar != ':' && lChar != '.') {
        return "has a malformed IPv6 host";
      }
    }
    return "";
  }
  if (aHost.size() > 253) return "has a host name longer than 253 characters";
  std::size_t lLabel = 0;
  // Runs one step past the end so that the last label is closed like one before a dot: "a..b" and
  // "a." both meet a label of length 0.
  for (std::size_t lIndex = 0; lIndex <= aHost.size(); ++lIndex) {
    if (lIndex == aHost.size() || aHost[lIndex] == '.') {
      if (lLabel == 0) return "has an empty part in its host name";
      lLabel = 0;
      continue;
    }
    const char lChar = aHost[lIndex];
    if (!std::isalnum(static_cast<unsigned char>(lChar)) && lChar != '-') return "has a host name with a '" + std::string(1, lChar) + "' in it";
    ++lLabel;
  }
  return "";
}

// Splits an http(s) address; "" or why it is not one.
std::string AddressProblem(std::string_view aText, std::string_view& aRest) {
  for (char lChar : aText) {
    if (!IsAddressCharacter(lChar)) return "has a space or a character that must be percent-encoded";
  }
  std::string_view lAfterScheme;
  if (StartsWithNoCase(aText, "https://")) {
    lAfterScheme = aText.substr(8);
  } else if (StartsWithNoCase(aText, "http://")) {
    lAfterScheme = aText.substr(7);
  } else {
    return "is not an http or https address";
  }
  // Without any of these characters the whole text is the authority and aRest stays empty.
  const std::size_t lEnd = lAfterScheme.find_first_of("/?#");
  const std::string_view lAuthority = lAfterScheme.substr(0, lEnd);
  aRest = lEnd == std::string_view::npos ? std::string_view() : lAfterScheme.substr(lEnd);
  if (lAuthority.find('@') != std::string_view::npos) return "has a user name or password in it";
  std::string_view lHost = lAuthority;
  const std::size_t lColon = lAuthority.rfind(':');
  // A colon starts a port only when no ']' follows it: "[::1]:80" has port 80, while the last
  // colon of "[::1]" belongs to the address.
  if (lColon != std::string_view::npos && lAuthority.find(']', lColon) == std::string_view::npos) {
    lHost = lAuthority.substr(0, lColon);
    const std::string_view lPort = lAuthority.substr(lColon + 1);
    long lValue = 0;
    for (char lChar : lPort) {
      // Testing lValue before each digit keeps it at 655359 or less, however long the port is.
      if (!std::isdigit(static_cast<unsigned char>(lChar)) || lValue > 65535) return "has a bad port";
      lValue = lValue * 10 + (lChar - '0');
    }
    // Catches "host:", port 0, and a value that passes the limit with its last digit, such as
    // 65536.
    if (lPort.empty() || lValue < 1 || lValue > 65535) return "has a bad port";
  }
  return HostProblem(lHost);
}

}  // namespace

std::string CheckWebAddress(std::string_view aText) {
  std::string_view lRest;
  const std::string lProblem = AddressProblem(aText, lRest);
  return lProblem.empty() ? "" : Quote(aText) + " " + lProblem;
}

std::string CheckBaseAddress(std::string_view aText) {
  std::string_view lRest;
  std::string lProblem = AddressProblem(aText, lRest);
  if (lProblem.empty() && lRest.find_first_of("?#") != std::string_view::npos) lProblem = "has a query or fragment";
  if (lProblem.empty() && (lRest.empty() || lRest.back() != '/')) lProblem = "does not end in \"/\"";
  return lProblem.empty() ? "" : Quote(aText) + " " + lProblem;
}

std::string CheckHostName(std::string_view aText) {
  for (char lChar : aText) {
    if (!IsAddressCharacter(lChar)) return Quote(aText) + " is not a host name";
  }
  if (aText.empty()) return "the host name is empty";
  return HostProblem(aText).empty() ? "" : Quote(aText) + " is not a host name";
}

}  // namespace platform
