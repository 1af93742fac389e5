#pragma once

// Clients for the tests of the local video server: libcurl as the app uses it, and a raw socket for what
// curl hides (bytes beyond the Content-Length, a connection held open while the server stops).
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test {

struct HttpRequest {
  std::string mUrl;
  std::string mMethod = "GET";         // GET, HEAD or anything curl sends as a custom method
  std::vector<std::string> mHeaders{};  // "Name: value"
  long mTimeoutMs = 5000;
  bool mFollowRedirects = false;       // only to http and https, as the app does
};

struct HttpResult {
  int mCurlCode = 0;  // CURLcode
  long mStatus = 0;   // 0 when no answer came
  std::map<std::string, std::string> mHeaders;  // names in lower case, of the last answer
  std::string mBody;

  std::string Header(const std::string& aLowerCaseName) const;
};

HttpResult Fetch(const HttpRequest& aRequest);

// One TCP connection to 127.0.0.1 without HTTP behind it.
class RawConnection {
public:
  explicit RawConnection(std::uint16_t aPort);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool IsConnected() const { return mSocket >= 0; }
  bool Send(const std::string& aBytes);
  // Reads until aMarker has arrived, the peer closed or aLimit passed; true when aMarker arrived.
  bool ReadUntil(const std::string& aMarker, std::chrono::milliseconds aLimit);
  // Reads until the peer closes; false when aLimit passed first.
  bool ReadToEnd(std::chrono::milliseconds aLimit);
  const std::string& Received() const { return mReceived; }
  void Close();

private:
  bool ReadSome(std::chrono::steady_clock::time_point aDeadline, bool& aClosed);

  int mSocket = -1;
  std::string mReceived;
};

}  // namespace test
