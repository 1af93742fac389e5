#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/DownloadHandler.h"

namespace platform {

class HttpClient;

// One HTTP request on the running engine's HTTP client. Made shared (Create, Get), because the
// client holds a request while it is in flight; dropping every other reference lets it finish.
//
// Only http and https are fetched, for the address asked for and for every redirect; TLS peers and
// host names are verified. The body goes to the download handler (a DownloadHandlerBuffer unless
// one is set); its calls, and the end of the request, come in the Input stage of a frame.
//
// Error texts are short and human: "Cannot connect to destination host", "HTTP/1.1 404 Not Found",
// "Request aborted", "Request timeout", "Unsupported scheme \"ftp\""...
class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
  enum class Result {
    InProgress,       // not sent, or under way
    Success,          // the body arrived with a status below 400
    ConnectionError,  // no complete response: network, TLS, scheme, the handler, an abort
    ProtocolError,    // a response with a status of 400 or more (its body went to the handler)
  };

  static std::shared_ptr<WebRequest> Create(std::string aUrl, std::string aMethod = "GET");
  // The simple fetch: a GET of aUrl into a DownloadHandlerBuffer, sent at once.
  static std::shared_ptr<WebRequest> Get(std::string aUrl);

  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Url() const { return mUrl; }
  const std::string& Method() const { return mMethod; }
  // Before Send only (afterwards an error and no effect), as are the two below.
  void SetMethod(std::string aMethod);
  void SetDownloadHandler(std::unique_ptr<DownloadHandlerScript> aHandler);
  void SetRequestHeader(std::string aName, std::string aValue);
  DownloadHandlerScript* GetDownloadHandler() const { return mHandler.get(); }

  // Starts the transfer on the current engine's HTTP client; a request is sent once.
  void Send();
  // Ends the transfer now as a connection error "Request aborted"; nothing more reaches the
  // handler. Safe from inside the handler's own calls. Does nothing once the request is done.
  void Abort();
  // The same with the error "Request timeout", for callers that keep the time on their own clock.
  void TimeOut();

  bool IsSent() const { return mSent; }
  bool IsDone() const { return mResult != Result::InProgress; }
  Result GetResult() const { return mResult; }
  // "" unless the request failed.
  const std::string& Error() const { return mError; }
  bool IsNetworkError() const { return mResult == Result::ConnectionError; }
  bool IsHttpError() const { return mResult == Result::ProtocolError; }
  // The status code of the last response (0 before one arrived).
  long ResponseCode() const { return mResponseCode; }
  // The last response's status line as it came ("HTTP/1.1 304 Not Modified"); "" before one.
  const std::string& StatusLine() const { return mStatusLine; }
  // A header of the final response ("" when it has none); the name is compared without case.
  std::string GetResponseHeader(std::string_view aName) const;
  // 0..1: the handler's progress, 1 once done.
  float DownloadProgress() const;
  // Body bytes received (64-bit: bodies over 2 GiB are counted right).
  std::int64_t DownloadedBytes() const { return mDownloadedBytes; }
  // The body of a DownloadHandlerBuffer ("" with another handler).
  std::string Text() const;

  // Why aUrl cannot be fetched ("" when it can): only http and https addresses.
  static std::string CheckScheme(std::string_view aUrl);

private:
  friend class HttpClient;
  struct Transfer;

  WebRequest(std::string aUrl, std::string aMethod);

  // Called by the client and by libcurl.
  void* EasyHandle() const;
  static std::size_t BodyCallback(char* aData, std::size_t aSize, std::size_t aCount, void* aRequest);
  static std::size_t HeaderCallback(char* aData, std::size_t aSize, std::size_t aCount, void* aRequest);
  std::size_t OnBody(const char* aData, std::size_t aSize);
  void OnHeader(std::string_view aLine);
  // The final response to the handler, then its length, once; false when the handler refused it.
  bool GiveResponse();
  std::string ConnectionErrorText(int aCurlCode) const;
  void OnTransferDone(int aCurlCode);
  // Marks the request finished (handler calls first); the client then lets it go.
  void Finish(Result aResult, std::string aError);
  void DetachFromClient();
  bool PrepareTransfer(std::string& aError);

  std::string mUrl;
  std::string mMethod;
  std::vector<std::pair<std::string, std::string>> mRequestHeaders;
  std::unique_ptr<DownloadHandlerScript> mHandler;
  std::unique_ptr<Transfer> mTransfer;
  HttpClient* mClient = nullptr;
  bool mSent = false;
  bool mResponseGiven = false;
  bool mPaused = false;  // past the frame's budget: the client resumes it in the next frame
  Result mResult = Result::InProgress;
  std::string mError;
  long mResponseCode = 0;
  std::string mStatusLine;  // of the last response, e.g. "HTTP/1.1 404 Not Found"
  std::vector<std::pair<std::string, std::string>> mResponseHeaders;  // of the last response
  std::int64_t mDownloadedBytes = 0;
};

}  // namespace platform
