/*
 * Serves files from one or two folders over HTTP through a primary and a backup server, each of
 * which can be told to refuse, hang, stall, slow down, or send wrong statuses and lengths. A
 * request goes from an httplib worker thread to Answer, then to AnswerFile, which settles status
 * and headers and leaves a BodyPlan that SendBody carries out after the handler has returned.
 * Apply moves a server between serving, hung and down while its port number stays the same. One
 * mutex orders the control calls; a second guards the faults and the request log and is the one
 * the waiting answers sleep on.
 */
#include "video-server/VideoServer.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <httplib.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace tools {

namespace {

using Clock = std::chrono::steady_clock;
using HandlerResponse = httplib::Server::HandlerResponse;

// How often a waiting answer (a stall, a slow body) looks whether its client is still there: a client that
// gave up must free its worker thread, or a few stalls would leave none for the next requests.
constexpr auto kClientPoll = std::chrono::milliseconds(50);
// A slow body goes out in this many pieces per second.
constexpr std::uint64_t kSlowPiecesPerSecond = 20;
// At full speed the file goes out in pieces of this size, each read from the file opened for the request.
constexpr std::size_t kPiece = 64 * 1024;
// An idle keep-alive connection holds a worker thread, and stopping waits for every worker.
constexpr time_t kKeepAliveSeconds = 1;
// Each server gets a pool of its own, so stalled answers on one leave the other's workers free.
constexpr std::size_t kWorkersPerServer = 8;
// The request log keeps the most recent ones only, so a server left running for days stays small.
constexpr std::size_t kMaxRequests = 10000;

// The index of a role in the folders, endpoints, faults and ports; those arrays must all keep the
// primary first.
std::size_t IndexOf(ServerRole aRole) { return aRole == ServerRole::Primary ? 0 : 1; }

std::string_view RootOf(ServerRole aRole) {
  return aRole == ServerRole::Primary ? VideoServer::kPrimaryRoot : VideoServer::kBackupRoot;
}

std::string ErrnoText(int aError) { return std::generic_category().message(aError); }

// The result points into aText, so it lives no longer than the caller's text.
std::string_view Trim(std::string_view aText) {
  while (!aText.empty() && (aText.front() == ' ' || aText.front() == '\t')) aText.remove_prefix(1);
  while (!aText.empty() && (aText.back() == ' ' || aText.back() == '\t')) aText.remove_suffix(1);
  return aText;
}

bool EqualsIgnoringCase(std::string_view aLeft, std::string_view aRight) {
  // The sizes are compared first because this form of std::equal reads as many characters from the
  // right as the left has.
  return aLeft.size() == aRight.size() &&
         std::equal(aLeft.begin(), aLeft.end(), aRight.begin(), [](char aA, char aB) {
           // tolower is undefined for negative values, which a plain char above 127 may be.
           return std::tolower(static_cast<unsigned char>(aA)) == std::tolower(static_cast<unsigned char>(aB));
         });
}

// Digits only, no sign, no overflow.
bool ParseDigits(std::string_view aText, std::uint64_t& aOut) {
  if (aText.empty()) return false;
  // from_chars stops at the first character that is no digit, so "12a" parses as 12 and is refused
  // by the end check. aOut may already be written then, so callers use it only on true.
  const auto [lEnd, lError] = std::from_chars(aText.data(), aText.data() + aText.size(), aOut);
  return lError == std::errc() && lEnd == aText.data() + aText.size();
}

constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Used both ways: HttpDate indexes it with tm_mon, ParseHttpDate searches it to get tm_mon back.
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT"), spelled out rather than through strftime, whose names
// follow the locale.
std::string HttpDate(std::time_t aTime) {
  // Answers are built on several worker threads at once, so this uses gmtime_r with its own buffer
  // rather than gmtime's shared one.
  std::tm lTime{};
  gmtime_r(&aTime, &lTime);
  char lText[40];
  std::snprintf(lText, sizeof(lText), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[lTime.tm_wday], lTime.tm_mday,
                kMonths[lTime.tm_mon], lTime.tm_year + 1900, lTime.tm_hour, lTime.tm_min, lTime.tm_sec);
  return lText;
}

// Only IMF-fixdate, the form every current client sends; anything else is not a date and is ignored.
bool ParseHttpDate(std::string_view aText, std::time_t& aOut) {
  aText = Trim(aText);
  // The length has to be checked first, since substr throws when it starts past the end. In "Sun,
  // 06 Nov 1994 08:49:37 GMT" the day is at 5, the month at 8, the year at 12 and the time at 17,
  // 20 and 23. The weekday's name is not compared.
  if (aText.size() != 29 || aText.substr(3, 2) != ", " || aText.substr(25) != " GMT") return false;
  auto lNumber = [&](std::size_t aAt, std::size_t aDigits, int& aValue) {
    std::uint64_t lValue = 0;
    if (!ParseDigits(aText.substr(aAt, aDigits), lValue)) return false;
    aValue = static_cast<int>(lValue);
    return true;
  };
  std::tm lTime{};
  const std::string_view lMonth = aText.substr(8, 3);
  const auto lFound = std::find(kMonths.begin(), kMonths.end(), lMonth);
  if (lFound == kMonths.end()) return false;
  lTime.tm_mon = static_cast<int>(lFound - kMonths.begin());
  int lYear = 0;
  if (aText[7] != ' ' || aText[11] != ' ' || aText[16] != ' ' || aText[19] != ':' || aText[22] != ':' ||
      !lNumber(5, 2, lTime.tm_mday) || !lNumber(12, 4, lYear) || !lNumber(17, 2, lTime.tm_hour) ||
      !lNumber(20, 2, lTime.tm_min) || !lNumber(23, 2, lTime.tm_sec)) {
    return false;
  }
  lTime.tm_year = lYear - 1900;
  // timegm reads the fields as UTC whatever the machine's time zone is; mktime would shift the
  // date by the local offset.
  aOut = timegm(&lTime);
  return aOut != static_cast<std::time_t>(-1);
}

// If-None-Match uses the weak comparison: W/"x" matches "x".
bool AnyTagMatches(std::string_view aList, const std::string& aTag) {
  // Takes one tag off the front per turn. For the list W/"a", "b" and the tag "b", the first turn
  // compares "a" and the second matches. The tags made here are hex digits and dashes in quotes,
  // so splitting at commas cannot cut one of them.
  while (!aList.empty()) {
    const std::size_t lComma = aList.find(',');
    std::string_view lTag = Trim(aList.substr(0, lComma));
    aList = lComma == std::string_view::npos ? std::string_view() : aList.substr(lComma + 1);
    if (lTag == "*") return true;
    if (lTag.starts_with("W/")) lTag.remove_prefix(2);
    if (lTag == aTag) return true;
  }
  return false;
}

// If-Range needs a strong match: the same entity tag, not weak, or exactly the Last-Modified date.
bool IfRangeHolds(std::string_view aValue, const std::string& aTag, std::time_t aModified) {
  aValue = Trim(aValue);
  if (aValue.starts_with("W/")) return false;
  // With the NoETag fault aTag is empty, so a quoted value cannot equal it and the whole file is
  // sent.
  if (aValue.starts_with("\"")) return aValue == aTag;
  std::time_t lDate = 0;
  // The date must be equal, not merely later, and both sides are whole seconds.
  return ParseHttpDate(aValue, lDate) && lDate == aModified;
}

// What AnswerFile makes of a Range header: None sends the whole file with 200, Satisfiable the
// part with 206, Unsatisfiable no body with 416.
enum class RangeKind { None, Satisfiable, Unsatisfiable };

// One byte range of a file of aSize bytes. A header this server does not take (another unit, several ranges,
// a malformed one) gives None: the whole file is sent, as a server may.
RangeKind ParseRange(std::string_view aHeader, std::uint64_t aSize, std::uint64_t& aFirst, std::uint64_t& aLast) {
  // Both ends of the result are inclusive, and they are written only for Satisfiable. For 1000
  // bytes, "bytes=200-299" gives 200 to 299, "bytes=900-" and "bytes=-100" both give 900 to 999,
  // and "bytes=1000-" is unsatisfiable.
  aHeader = Trim(aHeader);
  const std::size_t lEquals = aHeader.find('=');
  if (lEquals == std::string_view::npos || !EqualsIgnoringCase(Trim(aHeader.substr(0, lEquals)), "bytes")) {
    return RangeKind::None;
  }
  const std::string_view lRanges = Trim(aHeader.substr(lEquals + 1));
  const std::size_t lDash = lRanges.find('-');
  if (lRanges.find(',') != std::string_view::npos || lDash == std::string_view::npos) return RangeKind::None;
  const std::string_view lLeft = Trim(lRanges.substr(0, lDash));
  const std::string_view lRight = Trim(lRanges.substr(lDash + 1));
  std::uint64_t lFirst = 0;
  std::uint64_t lLast = 0;
  // Nothing before the dash means the last so many bytes, so the number on the right is a count
  // and not a position.
  if (lLeft.empty()) {
    if (!ParseDigits(lRight, lLast)) return RangeKind::None;
    if (lLast == 0 || aSize == 0) return RangeKind::Unsatisfiable;
    // A count larger than the file means all of it: 5000 of 1000 bytes starts at 0. Without the
    // min the unsigned subtraction would wrap round.
    aFirst = aSize - std::min(lLast, aSize);
    aLast = aSize - 1;
    return RangeKind::Satisfiable;
  }
  if (!ParseDigits(lLeft, lFirst)) return RangeKind::None;
  if (lRight.empty()) {
    // The 0 for an empty file merely avoids wrapping below zero; the check of lFirst against aSize
    // then makes it unsatisfiable.
    lLast = aSize == 0 ? 0 : aSize - 1;
  } else if (!ParseDigits(lRight, lLast) || lLast < lFirst) {
    // A range that runs backwards, such as 5-3, counts as malformed, so the whole file is sent
    // rather than a 416.
    return RangeKind::None;
  }
  if (lFirst >= aSize) return RangeKind::Unsatisfiable;
  aFirst = lFirst;
  // An end beyond the file is cut to its last byte: 990-2000 of 1000 bytes becomes 990 to 999.
  aLast = std::min(lLast, aSize - 1);
  return RangeKind::Satisfiable;
}

// A name directly in the folder: not empty, no "/" (so no second segment and no absolute path), no NUL,
// and not starting with "." (so neither ".." nor the publisher's side files and temporary lists).
bool IsServableName(std::string_view aName) {
  return !aName.empty() && aName.front() != '.' && aName.find('/') == std::string_view::npos &&
         aName.find('\0') == std::string_view::npos;
}

// aPattern is a shell pattern for the whole name, case-sensitive: "*.mp4" matches "E03.mp4" but
// not "E03.MP4".
bool Matches(const std::string& aPattern, const std::string& aName) {
  return ::fnmatch(aPattern.c_str(), aName.c_str(), 0) == 0;
}

// These kinds replace the answer before the file is even opened; the other kinds alter how an
// existing file is sent.
bool IsStatusFault(Fault::Kind aKind) {
  return aKind == Fault::Kind::NotFound || aKind == Fault::Kind::ServerError || aKind == Fault::Kind::Redirect ||
         aKind == Fault::Kind::Status;
}

// WaitWhileStalled passes the live faults, so it must hold mMutex during this call.
bool StallApplies(const ServerFaults& aFaults, const std::string& aName) {
  return std::any_of(aFaults.mFaults.begin(), aFaults.mFaults.end(), [&](const Fault& aFault) {
    return aFault.mKind == Fault::Kind::Stall && Matches(aFault.mFiles, aName);
  });
}

// Keeps letters, digits and "-._~" and writes every other byte as "%" and two hex digits: "a
// b.mp4" becomes "a%20b.mp4". A "/" would be encoded too, so this suits a single segment and not a
// whole path.
std::string PercentEncoded(std::string_view aName) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string lOut;
  for (const char lChar : aName) {
    const auto lByte = static_cast<unsigned char>(lChar);
    if (std::isalnum(lByte) || lChar == '-' || lChar == '.' || lChar == '_' || lChar == '~') {
      lOut += lChar;
    } else {
      lOut += '%';
      // The high four bits come first, then the low four: a space, 0x20, gives '2' and '0'.
      lOut += kHex[lByte >> 4];
      lOut += kHex[lByte & 15];
    }
  }
  return lOut;
}

// Goes by what follows the last dot, in any case, so "E03.MP4" is video/mp4. A name without a dot
// gets the general type at the end.
std::string ContentTypeOf(const std::string& aName) {
  const std::size_t lDot = aName.rfind('.');
  std::string lExtension = lDot == std::string::npos ? "" : aName.substr(lDot + 1);
  std::transform(lExtension.begin(), lExtension.end(), lExtension.begin(),
                 [](unsigned char aChar) { return static_cast<char>(std::tolower(aChar)); });
  if (lExtension == "mp4" || lExtension == "m4v") return "video/mp4";
  if (lExtension == "webm") return "video/webm";
  if (lExtension == "mkv") return "video/x-matroska";
  if (lExtension == "mov") return "video/quicktime";
  if (lExtension == "ogv") return "video/ogg";
  if (lExtension == "xml") return "application/xml";
  if (lExtension == "txt") return "text/plain";
  return "application/octet-stream";
}

// The file stays open from the headers to the last byte, so the body is the version its ETag names even
// when the file is replaced in between.
struct OpenFile {
  // Takes over aFd and closes it with the last shared_ptr to this object. Copying is forbidden
  // because two owners would close the same descriptor twice, and by then the number may belong to
  // another file.
  explicit OpenFile(int aFd) : mFd(aFd) {}
  ~OpenFile() { ::close(mFd); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int mFd;
};

// How one answer's body goes out.
struct BodyPlan {
  // AnswerFile fills the plan and SendBody only reads it. mSend is at most mAnnounced, and mExtra
  // is non-zero only when the two are equal.
  ServerRole mRole = ServerRole::Primary;
  std::string mName;
  std::shared_ptr<OpenFile> mFile;
  std::uint64_t mOffset = 0;     // where the range starts in the file
  std::uint64_t mAnnounced = 0;  // the Content-Length
  std::uint64_t mSend = 0;       // bytes of the file that go out (fewer than announced: Short, Drop)
  std::uint64_t mExtra = 0;      // bytes beyond the announced length (Long)
  bool mStall = false;
  std::uint64_t mBytesPerSecond = 0;  // 0: full speed
  std::uint64_t mSlowFor = 0;         // with mBytesPerSecond: the bytes that go slowly, then full speed
};

// Reads exactly aSize bytes or fails; reaching the end early, as when the file was truncated
// meanwhile, is a failure too. pread takes its position as an argument, so no file offset has to
// be kept in step.
bool ReadAt(int aFd, char* aBuffer, std::size_t aSize, std::uint64_t aOffset) {
  while (aSize > 0) {
    const ssize_t lRead = ::pread(aFd, aBuffer, aSize, static_cast<off_t>(aOffset));
    // A signal interrupted the read before it got anything, so the same read is tried again.
    if (lRead < 0 && errno == EINTR) continue;
    if (lRead <= 0) return false;
    aBuffer += lRead;
    aSize -= static_cast<std::size_t>(lRead);
    aOffset += static_cast<std::uint64_t>(lRead);
  }
  return true;
}

// A socket that holds aPort (0: any free one) without listening, so the port is known and refuses connections.
int HoldPort(const std::string& aHost, std::uint16_t& aPort, std::string& aError) {
  addrinfo lHints{};
  // The host may resolve to IPv4 and IPv6 addresses; the loop below takes the first one that can
  // be bound.
  lHints.ai_family = AF_UNSPEC;
  lHints.ai_socktype = SOCK_STREAM;
  lHints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* lAddresses = nullptr;
  const int lLookup = ::getaddrinfo(aHost.c_str(), std::to_string(aPort).c_str(), &lHints, &lAddresses);
  if (lLookup != 0) {
    aError = "cannot resolve \"" + aHost + "\": " + ::gai_strerror(lLookup);
    return -1;
  }
  int lSocket = -1;
  int lError = 0;
  for (addrinfo* lAddress = lAddresses; lAddress != nullptr && lSocket < 0; lAddress = lAddress->ai_next) {
    lSocket = ::socket(lAddress->ai_family, lAddress->ai_socktype | SOCK_CLOEXEC, lAddress->ai_protocol);
    if (lSocket < 0) {
      lError = errno;
      continue;
    }
    // Lets the port be bound again while connections of a server just stopped still linger in the
    // kernel.
    const int lYes = 1;
    ::setsockopt(lSocket, SOL_SOCKET, SO_REUSEADDR, &lYes, sizeof(lYes));
    if (::bind(lSocket, lAddress->ai_addr, lAddress->ai_addrlen) != 0) {
      lError = errno;
      ::close(lSocket);
      // Back to -1, or the loop's condition would take the closed socket for a bound one and stop
      // trying.
      lSocket = -1;
    }
  }
  ::freeaddrinfo(lAddresses);
  if (lSocket < 0) {
    aError = "cannot bind " + aHost + ":" + std::to_string(aPort) + ": " + ErrnoText(lError);
    return -1;
  }
  // Asks the kernel which port was given, which matters when aPort was 0. sockaddr_storage is
  // large enough for either address family.
  sockaddr_storage lBound{};
  socklen_t lLength = sizeof(lBound);
  ::getsockname(lSocket, reinterpret_cast<sockaddr*>(&lBound), &lLength);
  aPort = ntohs(lBound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&lBound)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&lBound)->sin_port);
  return lSocket;
}

}  // namespace

const char* RoleName(ServerRole aRole) { return aRole == ServerRole::Primary ? "primary" : "backup"; }

// The control calls take mControl first and mMutex inside it; worker threads take only mMutex.
// Stopping a server joins its workers while mControl is held, so mOnRequest, which runs on a
// worker, must not call Stop or SetDown: the two would wait for each other.
struct VideoServer::Impl {
  // One of the two servers, in one of three states while running. Serving: mServer is set and
  // mHeld is -1. Hung: mHeld is a socket that listens. Down: mHeld is a socket that does not
  // listen.
  struct Endpoint {
    // Atomic because Port reads it without a lock. It keeps the number through every change of
    // state, so the addresses given out stay valid.
    std::atomic<std::uint16_t> mPort{0};
    std::unique_ptr<httplib::Server> mServer;  // set while listening
    std::thread mThread;
    int mHeld = -1;                         // the socket holding the port while the server is down or hung
    bool mHeldListens = false;              // it listens: the server is hung
    std::atomic<bool> mStopping{false};     // tells this server's answers in progress to end
  };

  // Absolute paths, so a later change of the working directory does not move them.
  std::array<std::filesystem::path, 2> mFolders;
  std::string mHost;
  std::function<void(const RequestRecord&)> mOnRequest;

  std::mutex mControl;  // Start, Stop and SetDown, one at a time
  std::atomic<bool> mRunning{false};
  std::array<Endpoint, 2> mEndpoints;

  mutable std::mutex mMutex;  // the faults and the request log; mWake waits on it
  std::condition_variable mWake;
  // Answer works on a copy taken when the request arrives, while a stalled answer looks here again
  // each time it wakes.
  std::array<ServerFaults, 2> mFaults;
  std::deque<RequestRecord> mRequests;

  // Expects mControl to be held and no server to be listening for this role. On failure it tries
  // to hold the port again.
  bool Listen(ServerRole aRole, std::string& aError);
  // Brings a server to what its faults say: serving, hung or down.
  bool Apply(ServerRole aRole, std::string& aError);
  void StopListening(ServerRole aRole);
  void Close(ServerRole aRole);

  void Answer(ServerRole aRole, const httplib::Request& aRequest, httplib::Response& aResponse);
  void AnswerFile(ServerRole aRole, const std::string& aName, const ServerFaults& aFaults,
                  const httplib::Request& aRequest, httplib::Response& aResponse);
  bool SendBody(const BodyPlan& aPlan, httplib::DataSink& aSink);
  bool WaitWhileStalled(const BodyPlan& aPlan, httplib::DataSink& aSink);
  // This wait and WaitWhileStalled return false when the answer should be given up, because the
  // server is stopping or the client has gone.
  bool WaitUntil(const BodyPlan& aPlan, Clock::time_point aDeadline, httplib::DataSink& aSink);
};

bool VideoServer::Impl::Listen(ServerRole aRole, std::string& aError) {
  Endpoint& lEndpoint = mEndpoints[IndexOf(aRole)];
  auto lServer = std::make_unique<httplib::Server>();
  // httplib takes ownership of the pool and deletes it, hence the plain new.
  lServer->new_task_queue = [] { return new httplib::ThreadPool(kWorkersPerServer); };
  lServer->set_keep_alive_timeout(kKeepAliveSeconds);
  // httplib's default options set SO_REUSEPORT, with which a second server on a taken port would share its
  // connections instead of failing.
  lServer->set_socket_options([](socket_t aSocket) {
    const int lYes = 1;
    ::setsockopt(aSocket, SOL_SOCKET, SO_REUSEADDR, &lYes, sizeof(lYes));
  });
  // Runs ahead of httplib's own routing, and Handled ends the routing there, so every request gets
  // its answer from Answer.
  lServer->set_pre_routing_handler([this, aRole](const httplib::Request& aRequest, httplib::Response& aResponse) {
    Answer(aRole, aRequest, aResponse);
    return HandlerResponse::Handled;
  });
  const std::uint16_t lPort = lEndpoint.mPort;
  // The held socket must let go of the port before httplib binds it; after a hang it is listening
  // and would make the bind fail.
  if (lEndpoint.mHeld >= 0) {
    ::close(lEndpoint.mHeld);
    lEndpoint.mHeld = -1;
  }
  lEndpoint.mHeldListens = false;
  // Binding happens here and not in the new thread, so that a failure can be returned to the
  // caller.
  if (!lServer->bind_to_port(mHost, lPort)) {
    aError = std::string("cannot listen on ") + mHost + ":" + std::to_string(lPort) + " for the " + RoleName(aRole) +
             " server";
    std::uint16_t lAgain = lPort;
    std::string lIgnored;
    // Takes the port back so that it stays reserved. The caller hears of the bind error above; the
    // outcome of this attempt shows only in mHeld, which is -1 if it failed too.
    lEndpoint.mHeld = HoldPort(mHost, lAgain, lIgnored);
    return false;
  }
  // StopListening leaves this true, and every answer of the new server would give up at once if it
  // were not cleared before the thread starts.
  lEndpoint.mStopping = false;
  // Set when listening has ended, so the wait below also finishes if the accept loop fails at once
  // and is_running never becomes true. The thread shares ownership, since it outlives this call.
  auto lDone = std::make_shared<std::atomic<bool>>(false);
  httplib::Server* lRaw = lServer.get();
  lEndpoint.mThread = std::thread([lRaw, lDone] {
    lRaw->listen_after_bind();
    *lDone = true;
  });
  // stop() does nothing before the accept loop runs, so Stop right after Start would wait forever.
  while (!lRaw->is_running() && !*lDone) std::this_thread::yield();
  // Stored last: a non-null mServer means to Apply and StopListening that the thread is up and can
  // be stopped.
  lEndpoint.mServer = std::move(lServer);
  return true;
}

// Expects mControl to be held. It compares the wanted state with the present one and does only
// what is missing, so repeating a call with the same faults changes nothing.
bool VideoServer::Impl::Apply(ServerRole aRole, std::string& aError) {
  Endpoint& lEndpoint = mEndpoints[IndexOf(aRole)];
  bool lDown = false;
  bool lHung = false;
  {
    std::lock_guard lLock(mMutex);
    lDown = mFaults[IndexOf(aRole)].mDown;
    // Down wins when both are set, so a server that is down refuses connections even if it is
    // marked hung.
    lHung = !lDown && mFaults[IndexOf(aRole)].mHung;
  }
  if (!lDown && !lHung) {
    if (lEndpoint.mServer) return true;
    lEndpoint.mHeldListens = false;
    return Listen(aRole, aError);
  }
  StopListening(aRole);
  // A socket cannot stop listening: one that should refuse again is made anew.
  if (lEndpoint.mHeld >= 0 && lEndpoint.mHeldListens && !lHung) {
    ::close(lEndpoint.mHeld);
    lEndpoint.mHeld = -1;
  }
  // Holds the same port number again, so that no other program takes it and the server can come
  // back at its old address.
  if (lEndpoint.mHeld < 0) {
    std::uint16_t lPort = lEndpoint.mPort;
    std::string lProblem;
    lEndpoint.mHeld = HoldPort(mHost, lPort, lProblem);
    lEndpoint.mHeldListens = false;
    if (lEndpoint.mHeld < 0) {
      aError = std::string("the ") + RoleName(aRole) + " server " + lProblem;
      return false;
    }
  }
  if (lHung && !lEndpoint.mHeldListens) {
    // The kernel completes connections to a listening socket by itself, up to its queue's length.
    // Nothing accepts them here, so a client connects and then waits without an answer.
    if (::listen(lEndpoint.mHeld, SOMAXCONN) != 0) {
      aError = std::string("the ") + RoleName(aRole) + " server cannot listen: " + ErrnoText(errno);
      return false;
    }
    lEndpoint.mHeldListens = true;
  }
  return true;
}

// Ends the answers in progress first, then the accept loop, then the thread. Without the flag and
// the wake-up, the join could wait as long as a stall or a slow body lasts.
void VideoServer::Impl::StopListening(ServerRole aRole) {
  Endpoint& lEndpoint = mEndpoints[IndexOf(aRole)];
  if (!lEndpoint.mServer) return;
  {
    std::lock_guard lLock(mMutex);
    // Set under the mutex the waiting answers check it with, so the flag cannot change between an
    // answer's check and its sleep and leave the wake-up unnoticed.
    lEndpoint.mStopping = true;
  }
  mWake.notify_all();
  lEndpoint.mServer->stop();
  lEndpoint.mThread.join();
  // Destroyed only after the join, because the thread uses the server through a plain pointer.
  lEndpoint.mServer.reset();
}

// Gives the port up altogether, unlike StopListening. It does nothing for an endpoint that holds
// nothing, so Start can call it at whatever stage it failed.
void VideoServer::Impl::Close(ServerRole aRole) {
  StopListening(aRole);
  Endpoint& lEndpoint = mEndpoints[IndexOf(aRole)];
  if (lEndpoint.mHeld >= 0) {
    ::close(lEndpoint.mHeld);
    lEndpoint.mHeld = -1;
  }
  lEndpoint.mHeldListens = false;
}

void VideoServer::Impl::Answer(ServerRole aRole, const httplib::Request& aRequest, httplib::Response& aResponse) {
  // httplib applies the request's ranges to every answer itself, without checking them against the length;
  // this server answers ranges on its own, so httplib must not see them.
  const_cast<httplib::Request&>(aRequest).ranges.clear();

  if (aRequest.method != "GET" && aRequest.method != "HEAD") {
    aResponse.status = 405;
    aResponse.set_header("Allow", "GET, HEAD");
    aResponse.set_content("Only GET and HEAD\n", "text/plain");
  } else {
    const std::string_view lRoot = RootOf(aRole);
    // A path outside this role's root gives an empty name, which IsServableName refuses, so it
    // ends as a 404 like any other bad name.
    const std::string lName = aRequest.path.starts_with(lRoot) ? aRequest.path.substr(lRoot.size()) : std::string();
    ServerFaults lFaults;
    {
      std::lock_guard lLock(mMutex);
      // A copy, so the lock is not held while the file is opened, and a SetFaults meanwhile cannot
      // change the list under the loops of AnswerFile.
      lFaults = mFaults[IndexOf(aRole)];
    }
    if (!IsServableName(lName)) {
      aResponse.status = 404;
      aResponse.set_content("Not found\n", "text/plain");
    } else {
      AnswerFile(aRole, lName, lFaults, aRequest, aResponse);
    }
  }

  // Recorded once the status is settled but before a planned body goes out, so a stalled or slow
  // answer is in the log while it is still being sent.
  RequestRecord lRecord{aRole, aRequest.method, aRequest.target, aResponse.status,
                        aRequest.get_header_value("Range"), aRequest.get_header_value("If-Range")};
  {
    std::lock_guard lLock(mMutex);
    mRequests.push_back(lRecord);
    if (mRequests.size() > kMaxRequests) mRequests.pop_front();
  }
  // Called without the mutex, so the callback may read Requests. It runs on the worker threads and
  // several calls may overlap.
  if (mOnRequest) mOnRequest(lRecord);
}

void VideoServer::Impl::AnswerFile(ServerRole aRole, const std::string& aName, const ServerFaults& aFaults,
                                   const httplib::Request& aRequest, httplib::Response& aResponse) {
  // The first status fault in the list whose pattern matches decides, and the file is not looked
  // at: a missing file can answer 500 or redirect too.
  for (const Fault& lFault : aFaults.mFaults) {
    if (!IsStatusFault(lFault.mKind) || !Matches(lFault.mFiles, aName)) continue;
    if (lFault.mKind == Fault::Kind::NotFound) {
      aResponse.status = 404;
      aResponse.set_content("Not found\n", "text/plain");
    } else if (lFault.mKind == Fault::Kind::ServerError) {
      aResponse.status = 500;
      aResponse.set_content("Internal server error\n", "text/plain");
    } else if (lFault.mKind == Fault::Kind::Status) {
      // The amount is the status code itself, sent without a body.
      aResponse.status = static_cast<int>(lFault.mAmount);
    } else {
      // A location ending in "/" is taken as a folder and gets the encoded file name added; any
      // other is used as it stands.
      const bool lAppendName = !lFault.mLocation.empty() && lFault.mLocation.back() == '/';
      aResponse.set_redirect(lFault.mLocation + (lAppendName ? PercentEncoded(aName) : std::string()), 302);
    }
    return;
  }

  const int lFd = ::open((mFolders[IndexOf(aRole)] / aName).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat lStat {};
  // Opening a folder for reading succeeds, so the type must be checked as well. Asking the
  // descriptor rather than the path makes size, time and tag describe the very file that will be
  // sent.
  if (lFd < 0 || ::fstat(lFd, &lStat) != 0 || !S_ISREG(lStat.st_mode)) {
    if (lFd >= 0) ::close(lFd);
    aResponse.status = 404;
    aResponse.set_content("Not found\n", "text/plain");
    return;
  }
  auto lFile = std::make_shared<OpenFile>(lFd);
  const auto lSize = static_cast<std::uint64_t>(lStat.st_size);
  const std::time_t lModified = lStat.st_mtim.tv_sec;
  const auto lModifiedNs = static_cast<std::uint64_t>(lStat.st_mtim.tv_sec) * 1000000000u +
                           static_cast<std::uint64_t>(lStat.st_mtim.tv_nsec);
  // Three numbers of at most 16 hex digits, two dashes, two quotes and the terminator make 53
  // characters, which fit.
  char lTag[80];
  // A new file in place of the old one (the publisher renames over it) differs in inode or time.
  std::snprintf(lTag, sizeof(lTag), "\"%llx-%llx-%llx\"", static_cast<unsigned long long>(lStat.st_ino),
                static_cast<unsigned long long>(lSize), static_cast<unsigned long long>(lModifiedNs));
  auto lHas = [&](Fault::Kind aKind) {
    return std::any_of(aFaults.mFaults.begin(), aFaults.mFaults.end(),
                       [&](const Fault& aFault) { return aFault.mKind == aKind && Matches(aFault.mFiles, aName); });
  };
  const bool lRanges = !lHas(Fault::Kind::NoRanges);
  // Without a tag of its own nothing can match one: If-None-Match and an If-Range tag fail.
  const std::string lETag = lHas(Fault::Kind::NoETag) ? std::string() : std::string(lTag);
  if (!lETag.empty()) aResponse.set_header("ETag", lETag);
  aResponse.set_header("Last-Modified", HttpDate(lModified));

  // If-None-Match, when present, decides alone; If-Modified-Since counts only without it.
  bool lNotModified = false;
  if (aRequest.has_header("If-None-Match")) {
    lNotModified = !lETag.empty() && AnyTagMatches(aRequest.get_header_value("If-None-Match"), lETag);
  } else if (aRequest.has_header("If-Modified-Since")) {
    std::time_t lSince = 0;
    // Both are whole seconds, so a file changed in the same second as the client's date counts as
    // not modified. A date that cannot be read leads to the normal answer.
    lNotModified = ParseHttpDate(aRequest.get_header_value("If-Modified-Since"), lSince) && lModified <= lSince;
  }
  if (lNotModified) {
    aResponse.status = 304;
    // The length the 200 would have announced, the only one allowed here (httplib would otherwise say 0).
    aResponse.set_header("Content-Length", std::to_string(lSize));
    return;
  }

  // An endless body repeats the file without announcing a length. It returns before ranges and the
  // other body faults are looked at, so those have no effect on it. An empty file is left out
  // because there is nothing to repeat and the remainder below would divide by zero.
  if (lHas(Fault::Kind::Endless) && lSize > 0) {
    aResponse.status = 200;
    const Endpoint* lEndpoint = &mEndpoints[IndexOf(aRole)];
    aResponse.set_chunked_content_provider(ContentTypeOf(aName), [lFile, lSize, lEndpoint](std::size_t aOffset, httplib::DataSink& aSink) {
      std::vector<char> lBuffer(static_cast<std::size_t>(std::min<std::uint64_t>(lSize, kPiece)));
      // aOffset counts all bytes sent so far. With a file of 100000 bytes, the first piece is
      // 65536 bytes, the second the remaining 34464, and the third starts at 0 again.
      const std::uint64_t lAt = aOffset % lSize;
      const auto lCount = static_cast<std::size_t>(std::min<std::uint64_t>(lBuffer.size(), lSize - lAt));
      // The pointer to the endpoint stays good because stopping joins the workers before the Impl
      // can go.
      if (lEndpoint->mStopping || !ReadAt(lFile->mFd, lBuffer.data(), lCount, lAt)) return false;
      return aSink.write(lBuffer.data(), lCount);
    });
    return;
  }

  std::uint64_t lFirst = 0;
  std::uint64_t lLast = lSize == 0 ? 0 : lSize - 1;
  bool lPartial = false;
  // A Range counts only without If-Range or when that still names this version. Otherwise the
  // client would join a part of the new file to a part of an old one, so it gets the whole file.
  if (lRanges && aRequest.has_header("Range") &&
      (!aRequest.has_header("If-Range") || IfRangeHolds(aRequest.get_header_value("If-Range"), lETag, lModified))) {
    switch (ParseRange(aRequest.get_header_value("Range"), lSize, lFirst, lLast)) {
      case RangeKind::Unsatisfiable:
        aResponse.status = 416;
        aResponse.set_header("Content-Range", "bytes */" + std::to_string(lSize));
        return;
      case RangeKind::Satisfiable:
        lPartial = true;
        break;
      case RangeKind::None:
        lFirst = 0;
        lLast = lSize == 0 ? 0 : lSize - 1;
        break;
    }
  }
  if (lRanges) aResponse.set_header("Accept-Ranges", "bytes");
  aResponse.status = lPartial ? 206 : 200;
  if (lPartial) {
    aResponse.set_header("Content-Range",
                         "bytes " + std::to_string(lFirst) + "-" + std::to_string(lLast) + "/" + std::to_string(lSize));
  }
  // Both ends are inclusive, hence the 1: from 200 to 299 are 100 bytes.
  const std::uint64_t lLength = lSize == 0 ? 0 : lLast - lFirst + 1;
  const std::string lType = ContentTypeOf(aName);
  if (lLength == 0) {
    // httplib cannot send an empty body through a content provider; an empty content is announced as 0.
    aResponse.set_content("", lType);
    return;
  }

  // Shared with the provider below, which httplib calls after this method has returned; the plan
  // in turn keeps the file open.
  auto lPlan = std::make_shared<BodyPlan>();
  lPlan->mRole = aRole;
  lPlan->mName = aName;
  lPlan->mFile = std::move(lFile);
  lPlan->mOffset = lFirst;
  lPlan->mAnnounced = lLength;
  std::uint64_t lShortBy = 0;
  std::uint64_t lDropAfter = lLength;
  // Several faults may match one file and are combined: the slowest rate, the earliest drop, the
  // largest shortfall and the largest surplus win.
  for (const Fault& lFault : aFaults.mFaults) {
    if (IsStatusFault(lFault.mKind) || !Matches(lFault.mFiles, aName)) continue;
    switch (lFault.mKind) {
      case Fault::Kind::Stall: lPlan->mStall = true; break;
      case Fault::Kind::Slow:
        // The slowest one that matches decides.
        if (lFault.mAmount > 0 && (lPlan->mBytesPerSecond == 0 || lFault.mAmount < lPlan->mBytesPerSecond)) {
          lPlan->mBytesPerSecond = lFault.mAmount;
          // mFirst limits the slowness to the first so many bytes; 0 makes the whole body slow.
          lPlan->mSlowFor = lFault.mFirst == 0 ? UINT64_MAX : lFault.mFirst;
        }
        break;
      case Fault::Kind::Drop: lDropAfter = std::min(lDropAfter, lFault.mAmount); break;
      case Fault::Kind::Short: lShortBy = std::max(lShortBy, lFault.mAmount); break;
      case Fault::Kind::Long: lPlan->mExtra = std::max(lPlan->mExtra, lFault.mAmount); break;
      default: break;
    }
  }
  // For 1000 bytes with Short 300 and Drop 500 this is the smaller of 700 and 500, so 500 go out.
  // The inner min keeps a shortfall larger than the body from wrapping below zero.
  lPlan->mSend = std::min(lLength - std::min(lShortBy, lLength), lDropAfter);
  // Extra bytes after a shortened body would fill the gap and pass for file content, so a
  // shortened answer gets none.
  if (lPlan->mSend < lLength) lPlan->mExtra = 0;
  // The offset and length httplib passes are ignored, since SendBody sends everything in one call
  // and the plan knows where the range starts.
  aResponse.set_content_provider(lLength, lType, [this, lPlan](std::size_t, std::size_t, httplib::DataSink& aSink) {
    return SendBody(*lPlan, aSink);
  });
}

// Sends the whole planned body in one call. Returning false makes httplib close the connection, which is
// how a client learns that fewer bytes come than announced, or that the extra ones were not the next answer.
bool VideoServer::Impl::SendBody(const BodyPlan& aPlan, httplib::DataSink& aSink) {
  const Endpoint& lEndpoint = mEndpoints[IndexOf(aPlan.mRole)];
  // The headers are already out at this point, so the client sees an answer begin and then waits
  // for its first byte.
  if (aPlan.mStall && !WaitWhileStalled(aPlan, aSink)) return false;
  // At 1000000 bytes a second a piece is 50000 bytes. The lower bound keeps rates under 20 from
  // giving pieces of 0, which would loop without progress; the upper one is the buffer's size.
  const std::size_t lSlowPiece =
      aPlan.mBytesPerSecond == 0
          ? kPiece
          : static_cast<std::size_t>(std::clamp<std::uint64_t>(aPlan.mBytesPerSecond / kSlowPiecesPerSecond, 1, kPiece));
  std::vector<char> lBuffer(kPiece);
  Clock::time_point lNext = Clock::now();
  std::uint64_t lSent = 0;
  while (lSent < aPlan.mSend) {
    if (lEndpoint.mStopping) return false;
    const bool lSlow = aPlan.mBytesPerSecond != 0 && lSent < aPlan.mSlowFor;
    // The last slow piece is cut so that the full speed begins exactly after mSlowFor bytes.
    std::uint64_t lLimit = lSlow ? std::min<std::uint64_t>(lSlowPiece, aPlan.mSlowFor - lSent) : kPiece;
    const auto lSize = static_cast<std::size_t>(std::min<std::uint64_t>(lLimit, aPlan.mSend - lSent));
    // The status has gone out already, so a failed read can only be shown by breaking the
    // connection off.
    if (!ReadAt(aPlan.mFile->mFd, lBuffer.data(), lSize, aPlan.mOffset + lSent)) return false;
    if (!aSink.write(lBuffer.data(), lSize)) return false;
    lSent += lSize;
    if (lSlow && lSent < aPlan.mSend) {
      // Counted on from the previous deadline and not from now, so the time spent reading and
      // writing does not add up to a slower rate. 50000 bytes at 1000000 a second add 50 ms.
      lNext += std::chrono::nanoseconds(lSize * 1000000000ull / aPlan.mBytesPerSecond);
      if (!WaitUntil(aPlan, lNext, aSink)) return false;
    }
  }
  if (lSent < aPlan.mAnnounced) return false;
  // The body is complete as announced, so the connection may serve further requests.
  if (aPlan.mExtra == 0) return true;
  // Filler for the surplus, in one buffer of at most kPiece that is sent repeatedly, so a large
  // surplus needs little memory.
  const std::vector<char> lExtra(static_cast<std::size_t>(std::min<std::uint64_t>(aPlan.mExtra, kPiece)), '#');
  for (std::uint64_t lLeft = aPlan.mExtra; lLeft > 0;) {
    const auto lSize = static_cast<std::size_t>(std::min<std::uint64_t>(lLeft, lExtra.size()));
    if (!aSink.write(lExtra.data(), lSize)) break;
    lLeft -= lSize;
  }
  return false;
}

bool VideoServer::Impl::WaitWhileStalled(const BodyPlan& aPlan, httplib::DataSink& aSink) {
  const std::size_t lIndex = IndexOf(aPlan.mRole);
  std::unique_lock lLock(mMutex);
  for (;;) {
    if (mEndpoints[lIndex].mStopping) return false;
    // Looks at the current faults and not at the copy the answer began with, so taking the stall
    // away with SetFaults lets the body go out.
    if (!StallApplies(mFaults[lIndex], aPlan.mName)) return true;
    mWake.wait_for(lLock, kClientPoll);
    // Looking at the socket needs no shared state, and holding the mutex for it would hold up the
    // other answers and the control calls.
    lLock.unlock();
    const bool lClientThere = aSink.is_writable();
    lLock.lock();
    if (!lClientThere) return false;
  }
}

bool VideoServer::Impl::WaitUntil(const BodyPlan& aPlan, Clock::time_point aDeadline, httplib::DataSink& aSink) {
  const std::size_t lIndex = IndexOf(aPlan.mRole);
  std::unique_lock lLock(mMutex);
  for (;;) {
    if (mEndpoints[lIndex].mStopping) return false;
    const Clock::time_point lNow = Clock::now();
    if (lNow >= aDeadline) return true;
    // Sleeps to the deadline but at most one poll, so a long pause at a low rate still notices a
    // client that left. Waking early does no harm, as the loop checks everything again.
    mWake.wait_until(lLock, std::min(aDeadline, lNow + kClientPoll));
    lLock.unlock();
    const bool lClientThere = aSink.is_writable();
    lLock.lock();
    if (!lClientThere) return false;
  }
}

VideoServer::VideoServer() : mImpl(std::make_unique<Impl>()) {}

// The worker threads use the Impl, so they must be joined before it is destroyed.
VideoServer::~VideoServer() { Stop(); }

bool VideoServer::Start(const VideoServerOptions& aOptions, std::string& aError) {
  std::lock_guard lControl(mImpl->mControl);
  if (mImpl->mRunning) {
    aError = "VideoServer.Start(): already running";
    return false;
  }
  // Without a folder of its own the backup serves the primary's files.
  const std::filesystem::path& lBackupFolder =
      aOptions.mBackupFolder.empty() ? aOptions.mFolder : aOptions.mBackupFolder;
  for (const std::filesystem::path& lFolder : {aOptions.mFolder, lBackupFolder}) {
    std::error_code lError;
    if (!std::filesystem::is_directory(lFolder, lError)) {
      aError = "VideoServer.Start(): \"" + lFolder.string() + "\" is not a folder";
      return false;
    }
  }
  std::error_code lError;
  mImpl->mFolders = {std::filesystem::absolute(aOptions.mFolder, lError),
                     std::filesystem::absolute(lBackupFolder, lError)};
  mImpl->mHost = aOptions.mHost;
  mImpl->mOnRequest = aOptions.mOnRequest;
  {
    std::lock_guard lLock(mImpl->mMutex);
    // Replaces whatever SetDown, SetHung or SetFaults stored before the start.
    mImpl->mFaults = {aOptions.mPrimary, aOptions.mBackup};
    mImpl->mRequests.clear();
  }
  const std::array<std::uint16_t, 2> lPorts = {aOptions.mPrimaryPort, aOptions.mBackupPort};
  // Both ports are held before either server begins to serve, so if one cannot be had, no request
  // has been answered yet.
  for (const ServerRole lRole : {ServerRole::Primary, ServerRole::Backup}) {
    Impl::Endpoint& lEndpoint = mImpl->mEndpoints[IndexOf(lRole)];
    std::uint16_t lPort = lPorts[IndexOf(lRole)];
    std::string lProblem;
    lEndpoint.mHeld = HoldPort(mImpl->mHost, lPort, lProblem);
    if (lEndpoint.mHeld < 0) {
      aError = std::string("VideoServer.Start(): the ") + RoleName(lRole) + " server " + lProblem;
      // Enough for both turns: the role that failed has no socket, and if that was the backup, the
      // primary is the only one holding anything.
      mImpl->Close(ServerRole::Primary);
      return false;
    }
    // Keeps the port really given, which differs from the requested one when that was 0.
    lEndpoint.mPort = lPort;
  }
  for (const ServerRole lRole : {ServerRole::Primary, ServerRole::Backup}) {
    std::string lProblem;
    // Goes through Apply, so a server whose options say down or hung starts in that state and does
    // not serve for a moment first.
    if (!mImpl->Apply(lRole, lProblem)) {
      aError = "VideoServer.Start(): " + lProblem;
      mImpl->Close(ServerRole::Primary);
      mImpl->Close(ServerRole::Backup);
      return false;
    }
  }
  mImpl->mRunning = true;
  return true;
}

void VideoServer::Stop() {
  std::lock_guard lControl(mImpl->mControl);
  if (!mImpl->mRunning) return;
  mImpl->Close(ServerRole::Primary);
  mImpl->Close(ServerRole::Backup);
  mImpl->mRunning = false;
}

bool VideoServer::IsRunning() const { return mImpl->mRunning; }

// 0 until a Start has got the port; after Stop it still gives the last one.
std::uint16_t VideoServer::Port(ServerRole aRole) const { return mImpl->mEndpoints[IndexOf(aRole)].mPort; }

std::string VideoServer::BaseUrl(ServerRole aRole) const {
  std::string lHost = mImpl->mHost;
  // An IPv6 address needs brackets, or its colons would run into the port's: "::1" becomes
  // "[::1]".
  if (lHost.find(':') != std::string::npos) lHost = "[" + lHost + "]";
  return "http://" + lHost + ":" + std::to_string(Port(aRole)) + std::string(RootOf(aRole));
}

// aFile is added as it is, so a name with characters that need encoding must come encoded.
std::string VideoServer::Url(ServerRole aRole, std::string_view aFile) const {
  return BaseUrl(aRole) + std::string(aFile);
}

// Returns once the change has taken effect; going down waits for the answers in progress to end.
// If Apply fails, the flag keeps its new value.
bool VideoServer::SetDown(ServerRole aRole, bool aDown, std::string& aError) {
  std::lock_guard lControl(mImpl->mControl);
  {
    std::lock_guard lLock(mImpl->mMutex);
    mImpl->mFaults[IndexOf(aRole)].mDown = aDown;
  }
  std::string lProblem;
  if (!mImpl->mRunning || mImpl->Apply(aRole, lProblem)) return true;
  aError = "VideoServer.SetDown(): " + lProblem;
  return false;
}

bool VideoServer::SetHung(ServerRole aRole, bool aHung, std::string& aError) {
  std::lock_guard lControl(mImpl->mControl);
  {
    std::lock_guard lLock(mImpl->mMutex);
    mImpl->mFaults[IndexOf(aRole)].mHung = aHung;
  }
  std::string lProblem;
  if (!mImpl->mRunning || mImpl->Apply(aRole, lProblem)) return true;
  aError = "VideoServer.SetHung(): " + lProblem;
  return false;
}

// Changes the list alone and leaves mDown and mHung as they are, so no socket is touched and
// mControl is not needed. Answers under way keep their copy except for the stall, which the
// wake-up makes them check at once.
void VideoServer::SetFaults(ServerRole aRole, std::vector<Fault> aFaults) {
  {
    std::lock_guard lLock(mImpl->mMutex);
    mImpl->mFaults[IndexOf(aRole)].mFaults = std::move(aFaults);
  }
  mImpl->mWake.notify_all();
}

ServerFaults VideoServer::Faults(ServerRole aRole) const {
  std::lock_guard lLock(mImpl->mMutex);
  return mImpl->mFaults[IndexOf(aRole)];
}

std::vector<RequestRecord> VideoServer::Requests() const {
  std::lock_guard lLock(mImpl->mMutex);
  // A copy, oldest first, so the caller can go through it while new requests are added.
  return {mImpl->mRequests.begin(), mImpl->mRequests.end()};
}

void VideoServer::ClearRequests() {
  std::lock_guard lLock(mImpl->mMutex);
  mImpl->mRequests.clear();
}

}  // namespace tools
