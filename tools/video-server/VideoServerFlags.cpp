/*
 * Turns command-line arguments into a VideoServerOptions plus the quiet and help switches, and
 * checks them before a server is started. Parse walks the arguments once and hands each --fault
 * value to ParseFault, which cuts the text into server, kind, files and value and looks the kind
 * up in a constant table that says what form of value it takes. Both write straight into the
 * caller's object and report the first problem through aError and a false return. Checks that
 * depend on several flags wait until the walk is over, so flags may come in any order.
 */
#include "video-server/VideoServerFlags.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace tools {

namespace {

// Accepts only text that is a decimal number from end to end. from_chars stops at the first
// character it can't use, so "12x" parses 12 but leaves lEnd short of the end and is refused. A
// sign, a leading space or a value beyond 64 bits fails too, and aOut then keeps its old value.
bool ParseNumber(std::string_view aText, std::uint64_t& aOut) {
  if (aText.empty()) return false;
  const auto [lEnd, lError] = std::from_chars(aText.data(), aText.data() + aText.size(), aOut);
  return lError == std::errc() && lEnd == aText.data() + aText.size();
}

// One row of the fault table: the word typed on the command line, the fault it makes, and the form
// of value ParseFault must demand for it.
struct KindName {
  const char* mName;
  Fault::Kind mKind;
  // Count lets 0 through, PositiveCount does not. Rate is a number above 0 with an optional
  // ":FIRST", and Address is any text that isn't empty.
  enum { None, Count, PositiveCount, Rate, Address } mValue;
};

// "down" and "hang" are not Faults but a server's state; they are handled before this table.
constexpr KindName kKinds[] = {
    {"404", Fault::Kind::NotFound, KindName::None},          {"500", Fault::Kind::ServerError, KindName::None},
    {"stall", Fault::Kind::Stall, KindName::None},           {"slow", Fault::Kind::Slow, KindName::Rate},
    {"drop", Fault::Kind::Drop, KindName::Count},            {"short", Fault::Kind::Short, KindName::PositiveCount},
    {"long", Fault::Kind::Long, KindName::PositiveCount},    {"redirect", Fault::Kind::Redirect, KindName::Address},
    {"noranges", Fault::Kind::NoRanges, KindName::None},     {"noetag", Fault::Kind::NoETag, KindName::None},
    {"status", Fault::Kind::Status, KindName::PositiveCount}, {"endless", Fault::Kind::Endless, KindName::None},
};

}  // namespace

// The text is written by hand, not built from kKinds, so a new kind needs a row there and a line
// here.
const char* VideoServerFlags::Usage() {
  return "usage: video-server --folder DIR [--backup-folder DIR2] [--host ADDRESS] [--port P] [--backup-port Q]\n"
         "                    [--fault FAULT]... [--quiet]\n"
         "\n"
         "Serves the files directly in DIR at http://ADDRESS:P/videos/ (the primary server) and at\n"
         "http://ADDRESS:Q/ralo/videos/ (the backup server, from DIR2 when given), and prints both addresses.\n"
         "ADDRESS defaults to 127.0.0.1; a port of 0 (the default) takes any free port. Each request is logged\n"
         "on stderr unless --quiet. Stops on SIGINT or SIGTERM.\n"
         "\n"
         "FAULT is SERVER:KIND[@FILES][=VALUE], and --fault may be repeated:\n"
         "  SERVER  primary, backup or both\n"
         "  FILES   a shell pattern of the file names it applies to (default *, every file)\n"
         "  KIND    down             nothing listens on the port: connections are refused\n"
         "          hang             connections are taken but never answered, as by a machine that hung\n"
         "          404, 500         that status instead of the file\n"
         "          redirect=URL     302 to URL (a URL ending in / gets the file's name appended)\n"
         "          stall            the headers, then no body until the server stops\n"
         "          slow=N[:FIRST]   the body at N bytes per second (only its first FIRST bytes, then full speed)\n"
         "          drop=N           the connection closed after N bytes of the body\n"
         "          short=N          the body N bytes shorter than its Content-Length, then closed\n"
         "          long=N           N bytes more than the Content-Length, then closed\n"
         "          noranges         no byte ranges: Range and If-Range ignored, the whole file with 200\n"
         "          noetag           no ETag, so only Last-Modified validates\n"
         "          status=N         status N with an empty body instead of the file (a 3xx has no Location)\n"
         "          endless          the file's bytes over and over, chunked, until the client leaves\n"
         "For example: --fault primary:404@E03.mp4 --fault backup:slow=20000 --fault both:drop@*.mp4=4096\n";
}

// Everything is checked before aOptions is touched, so a refused fault leaves it as it was. An
// accepted one adds to what earlier calls stored.
bool VideoServerFlags::ParseFault(std::string_view aText, VideoServerOptions& aOptions, std::string& aError) {
  const std::string lFlag = "--fault \"" + std::string(aText) + "\": ";
  const std::size_t lColon = aText.find(':');
  if (lColon == std::string_view::npos) {
    aError = lFlag + "expected SERVER:KIND[@FILES][=VALUE], for example primary:404@E03.mp4";
    return false;
  }
  const std::string_view lServer = aText.substr(0, lColon);
  // The pointers refer to members of aOptions, so "both" writes the same result to two servers
  // through one loop.
  std::vector<ServerFaults*> lTargets;
  if (lServer == "primary" || lServer == "both") lTargets.push_back(&aOptions.mPrimary);
  if (lServer == "backup" || lServer == "both") lTargets.push_back(&aOptions.mBackup);
  if (lTargets.empty()) {
    aError = lFlag + "the server is primary, backup or both, not \"" + std::string(lServer) + "\"";
    return false;
  }
  std::string_view lRest = aText.substr(lColon + 1);
  // The value is split off before "@" is looked for, so a redirect address may hold "@" or further
  // "=" signs, while a file pattern can't contain "=". For "primary:slow@E0?.mp4=20000:4096" the
  // head is "slow@E0?.mp4" and the value "20000:4096"; the head then gives kind "slow" and files
  // "E0?.mp4". Without a separator, find returns npos and substr(0, npos) keeps the whole text.
  const std::size_t lEquals = lRest.find('=');
  const bool lHasValue = lEquals != std::string_view::npos;
  const std::string_view lValue = lHasValue ? lRest.substr(lEquals + 1) : std::string_view();
  const std::string_view lHead = lRest.substr(0, lEquals);
  const std::size_t lAt = lHead.find('@');
  const bool lHasFiles = lAt != std::string_view::npos;
  const std::string_view lKindName = lHead.substr(0, lAt);
  const std::string_view lFiles = lHasFiles ? lHead.substr(lAt + 1) : std::string_view("*");
  // "404@=" or "404@" is refused, since only leaving out "@" altogether means every file.
  if (lHasFiles && lFiles.empty()) {
    aError = lFlag + "\"@\" needs a pattern of file names after it";
    return false;
  }

  if (lKindName == "down" || lKindName == "hang") {
    if (lHasFiles || lHasValue) {
      aError = lFlag + std::string(lKindName) + " takes a whole server " + (lKindName == "down" ? "down" : "to hang") + ": no files, no value";
      return false;
    }
    // The conditional yields the member itself, not a copy, so the assignment lands in the chosen
    // flag. Nothing is added to mFaults.
    for (ServerFaults* lTarget : lTargets) (lKindName == "down" ? lTarget->mDown : lTarget->mHung) = true;
    return true;
  }
  const KindName* lKind = nullptr;
  for (const KindName& lCandidate : kKinds) {
    if (lKindName == lCandidate.mName) lKind = &lCandidate;
  }
  if (lKind == nullptr) {
    aError = lFlag + "unknown fault \"" + std::string(lKindName) +
             "\" (down, hang, 404, 500, redirect, stall, slow, drop, short, long, noranges, noetag)";
    return false;
  }
  Fault lFault;
  lFault.mKind = lKind->mKind;
  lFault.mFiles = std::string(lFiles);
  const std::string lName = lKind->mName;
  switch (lKind->mValue) {
    case KindName::None:
      // Tests for the "=" and not for text after it, so "404=" is refused as well.
      if (lHasValue) {
        aError = lFlag + lName + " takes no value";
        return false;
      }
      break;
    case KindName::Count:
    case KindName::PositiveCount:
      // A missing value arrives here as empty text, which ParseNumber refuses, so "drop" alone
      // fails while "drop=0" passes.
      if (!ParseNumber(lValue, lFault.mAmount) || (lKind->mValue == KindName::PositiveCount && lFault.mAmount == 0)) {
        aError = lFlag + lName + " needs a number of bytes" + (lKind->mValue == KindName::PositiveCount ? " above 0" : "") +
                 ", not \"" + std::string(lValue) + "\"";
        return false;
      }
      break;
    case KindName::Rate: {
      // This position is within lValue, not aText. "20000:4096" gives mAmount 20000 and mFirst
      // 4096; plain "20000" leaves mFirst at 0, which slows the whole body. "20000:" is refused
      // because the part after the colon is empty.
      const std::size_t lColon = lValue.find(':');
      const bool lHasFirst = lColon != std::string_view::npos;
      if (!ParseNumber(lValue.substr(0, lColon), lFault.mAmount) || lFault.mAmount == 0 ||
          (lHasFirst && (!ParseNumber(lValue.substr(lColon + 1), lFault.mFirst) || lFault.mFirst == 0))) {
        aError = lFlag + lName + " needs a number of bytes per second above 0 (and after \":\" a number of bytes above 0), not \"" +
                 std::string(lValue) + "\"";
        return false;
      }
      break;
    }
    case KindName::Address:
      if (lValue.empty()) {
        aError = lFlag + lName + " needs the address to redirect to (redirect=URL)";
        return false;
      }
      lFault.mLocation = std::string(lValue);
      break;
  }
  // Each server gets its own copy, appended in command-line order. That order matters: among
  // status faults matching a file, the first in the list wins.
  for (ServerFaults* lTarget : lTargets) lTarget->mFaults.push_back(lFault);
  return true;
}

// aOut is not reset first, so pass a fresh object, and don't use it after a false return because
// earlier flags have already been stored. A repeated flag overwrites its former value, except
// --fault, which accumulates.
bool VideoServerFlags::Parse(const std::vector<std::string>& aArguments, VideoServerFlags& aOut,
                             std::string& aError) {
  bool lHasFolder = false;
  for (std::size_t lIndex = 0; lIndex < aArguments.size(); ++lIndex) {
    const std::string& lFlag = aArguments[lIndex];
    if (lFlag == "--help" || lFlag == "-h") {
      // Parsing goes on after the help flag, so a bad argument later on still makes the call fail.
      aOut.mHelp = true;
      continue;
    }
    if (lFlag == "--quiet") {
      aOut.mQuiet = true;
      continue;
    }
    // Unknown names are turned away before a value is asked for, and the last branch below can
    // rely on what remains being --fault.
    if (lFlag != "--folder" && lFlag != "--backup-folder" && lFlag != "--host" && lFlag != "--port" &&
        lFlag != "--backup-port" && lFlag != "--fault") {
      aError = lFlag.starts_with("-") ? "unknown flag \"" + lFlag + "\"" : "unexpected argument \"" + lFlag + "\"";
      return false;
    }
    if (lIndex + 1 == aArguments.size()) {
      aError = lFlag + " needs a value";
      return false;
    }
    // Steps over the value so that the loop doesn't read it as a flag. It is taken as it stands,
    // even when it begins with "-".
    const std::string& lValue = aArguments[++lIndex];
    if (lFlag == "--folder" || lFlag == "--backup-folder") {
      std::error_code lError;
      // The overload with an error_code returns false for a missing or unreadable path instead of
      // throwing.
      if (lValue.empty() || !std::filesystem::is_directory(lValue, lError)) {
        aError = lFlag + ": \"" + lValue + "\" is not a folder";
        return false;
      }
      (lFlag == "--folder" ? aOut.mOptions.mFolder : aOut.mOptions.mBackupFolder) = lValue;
      // Stays true once set; a --backup-folder alone does not satisfy the requirement checked at
      // the end.
      lHasFolder = lHasFolder || lFlag == "--folder";
    } else if (lFlag == "--host") {
      if (lValue.empty()) {
        aError = "--host expects an address to listen on, not \"\"";
        return false;
      }
      aOut.mOptions.mHost = lValue;
    } else if (lFlag == "--port" || lFlag == "--backup-port") {
      std::uint64_t lPort = 0;
      // The range must be checked before the cast to 16 bits: 65536 would wrap to 0, which means
      // any free port.
      if (!ParseNumber(lValue, lPort) || lPort > 65535) {
        aError = lFlag + " expects a port number from 0 to 65535, not \"" + lValue + "\"";
        return false;
      }
      (lFlag == "--port" ? aOut.mOptions.mPrimaryPort : aOut.mOptions.mBackupPort) = static_cast<std::uint16_t>(lPort);
    } else if (!ParseFault(lValue, aOut.mOptions, aError)) {
      // ParseFault has already filled aError.
      return false;
    }
  }
  if (!lHasFolder && !aOut.mHelp) {
    aError = "--folder is required: the folder of videos to serve";
    return false;
  }
  // Both servers listen on the same host, so they can't share a fixed port. Two zeros are fine, as
  // each then takes its own free port.
  if (lHasFolder && aOut.mOptions.mPrimaryPort != 0 && aOut.mOptions.mPrimaryPort == aOut.mOptions.mBackupPort) {
    aError = "--backup-port: " + std::to_string(aOut.mOptions.mBackupPort) + " is already the --port of the primary";
    return false;
  }
  return true;
}

}  // namespace tools
