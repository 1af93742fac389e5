/*
 * Gives the tool tests two HTTP clients. Fetch makes one complete request through libcurl, whose
 * callbacks fill an HttpResult as data arrives. RawConnection is a bare loopback socket for
 * sending arbitrary bytes: both of its read methods loop over ReadSome, which adds to mReceived,
 * against one deadline for the whole call.
 */
#include "Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace test {

namespace {

// A function-local static in Fetch holds the only instance, so libcurl is set up once, at the
// first request, and cleaned up at process exit.
struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

// Runs once for each piece of the body, hence the append. Returning any other count than was
// handed in makes libcurl abort the transfer.
std::size_t OnBody(char* aData, std::size_t aSize, std::size_t aCount, void* aResult) {
  static_cast<HttpResult*>(aResult)->mBody.append(aData, aSize * aCount);
  return aSize * aCount;
}

std::size_t OnHeader(char* aData, std::size_t aSize, std::size_t aCount, void* aResult) {
  auto* lResult = static_cast<HttpResult*>(aResult);
  std::string lLine(aData, aSize * aCount);
  while (!lLine.empty() && (lLine.back() == '\r' || lLine.back() == '\n')) lLine.pop_back();
  if (lLine.starts_with("HTTP/")) {
    lResult->mHeaders.clear();  // a redirect's answer is followed by the next one's
  } else if (const std::size_t lColon = lLine.find(':'); lColon != std::string::npos) {
    std::string lName = lLine.substr(0, lColon);
    std::transform(lName.begin(), lName.end(), lName.begin(),
                   [](unsigned char aChar) { return static_cast<char>(std::tolower(aChar)); });
    std::size_t lStart = lColon + 1;
    while (lStart < lLine.size() && lLine[lStart] == ' ') ++lStart;
    // A header that occurs twice keeps its last value.
    lResult->mHeaders[lName] = lLine.substr(lStart);
  }
  return aSize * aCount;
}

}  // namespace

// An absent header and an empty one both give ""; the name must be in lowercase, as OnHeader
// stores it.
std::string HttpResult::Header(const std::string& aLowerCaseName) const {
  const auto lFound = mHeaders.find(aLowerCaseName);
  return lFound == mHeaders.end() ? std::string() : lFound->second;
}

HttpResult Fetch(const HttpRequest& aRequest) {
  static CurlGlobal sGlobal;
  HttpResult lResult;
  CURL* lCurl = curl_easy_init();
  curl_slist* lHeaders = nullptr;
  // Appending returns the list's head, which must be kept. libcurl does not copy the list, so it
  // is freed only after the transfer.
  for (const std::string& lHeader : aRequest.mHeaders) lHeaders = curl_slist_append(lHeaders, lHeader.c_str());
  curl_easy_setopt(lCurl, CURLOPT_URL, aRequest.mUrl.c_str());
  // The path goes out as written, "../" and all: the server is what must refuse it.
  curl_easy_setopt(lCurl, CURLOPT_PATH_AS_IS, 1L);
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(lCurl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(lCurl, CURLOPT_TIMEOUT_MS, aRequest.mTimeoutMs);
  curl_easy_setopt(lCurl, CURLOPT_HTTPHEADER, lHeaders);
  curl_easy_setopt(lCurl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(lCurl, CURLOPT_WRITEDATA, &lResult);
  curl_easy_setopt(lCurl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(lCurl, CURLOPT_HEADERDATA, &lResult);
  curl_easy_setopt(lCurl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(lCurl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(lCurl, CURLOPT_FOLLOWLOCATION, aRequest.mFollowRedirects ? 1L : 0L);
  // HEAD needs its own option: changing only the method's name would leave libcurl waiting for a
  // body that does not come.
  if (aRequest.mMethod == "HEAD") {
    curl_easy_setopt(lCurl, CURLOPT_NOBODY, 1L);
  } else if (aRequest.mMethod != "GET") {
    curl_easy_setopt(lCurl, CURLOPT_CUSTOMREQUEST, aRequest.mMethod.c_str());
  }
  // A transport failure shows in mCurlCode; the status is 0 when no response arrived.
  lResult.mCurlCode = curl_easy_perform(lCurl);
  curl_easy_getinfo(lCurl, CURLINFO_RESPONSE_CODE, &lResult.mStatus);
  curl_easy_cleanup(lCurl);
  curl_slist_free_all(lHeaders);
  return lResult;
}

// A failed connection leaves mSocket at -1, and Send and the reads then return false.
RawConnection::RawConnection(std::uint16_t aPort) {
  mSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in lAddress{};
  lAddress.sin_family = AF_INET;
  lAddress.sin_port = htons(aPort);
  lAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (mSocket >= 0 && ::connect(mSocket, reinterpret_cast<sockaddr*>(&lAddress), sizeof(lAddress)) != 0) Close();
}

RawConnection::~RawConnection() { Close(); }

void RawConnection::Close() {
  if (mSocket >= 0) ::close(mSocket);
  mSocket = -1;
}

// MSG_NOSIGNAL turns a connection closed by the peer into a false result instead of a SIGPIPE that
// ends the test. A partial send counts as failure too.
bool RawConnection::Send(const std::string& aBytes) {
  return mSocket >= 0 && ::send(mSocket, aBytes.data(), aBytes.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(aBytes.size());
}

// False means either that time ran out or that the connection ended; aClosed tells them apart, and
// a receive error counts as an end.
bool RawConnection::ReadSome(std::chrono::steady_clock::time_point aDeadline, bool& aClosed) {
  aClosed = false;
  const auto lLeft = std::chrono::duration_cast<std::chrono::milliseconds>(aDeadline - std::chrono::steady_clock::now());
  if (mSocket < 0 || lLeft.count() <= 0) return false;
  pollfd lPoll{mSocket, POLLIN, 0};
  if (::poll(&lPoll, 1, static_cast<int>(lLeft.count())) <= 0) return false;
  char lBuffer[4096];
  const ssize_t lRead = ::recv(mSocket, lBuffer, sizeof(lBuffer), 0);
  if (lRead <= 0) {
    aClosed = true;
    return false;
  }
  mReceived.append(lBuffer, static_cast<std::size_t>(lRead));
  return true;
}

bool RawConnection::ReadUntil(const std::string& aMarker, std::chrono::milliseconds aLimit) {
  const auto lDeadline = std::chrono::steady_clock::now() + aLimit;
  bool lClosed = false;
  // The search covers all bytes received so far, so a marker split over two reads is found, and
  // one already there returns without reading.
  while (mReceived.find(aMarker) == std::string::npos) {
    if (!ReadSome(lDeadline, lClosed)) return false;
  }
  return true;
}

bool RawConnection::ReadToEnd(std::chrono::milliseconds aLimit) {
  const auto lDeadline = std::chrono::steady_clock::now() + aLimit;
  bool lClosed = false;
  // ReadSome does the work, so the body is empty; the result is true only when the connection
  // ended before the deadline.
  while (ReadSome(lDeadline, lClosed)) {
  }
  return lClosed;
}

}  // namespace test
