#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace platform {

struct WebRequest::Transfer {
  CURL* mEasy = nullptr;
  curl_slist* mHeaders = nullptr;
  char mErrorText[CURL_ERROR_SIZE] = {};
  bool mHandlerStopped = false;
  bool mComplete = false;  // the whole body of the final response arrived
  bool mDisposed = false;
  ~Transfer() {
    if (mEasy != nullptr) curl_easy_cleanup(mEasy);
    if (mHeaders != nullptr) curl_slist_free_all(mHeaders);
  }
};

namespace {

// Only web addresses are fetched: for the address asked for and for every redirect.
constexpr const char* kSchemes = "http,https";
// libcurl's limits for its receive buffer.
constexpr long kMinBuffer = 1024;
constexpr long kMaxBuffer = CURL_MAX_READ_SIZE;
// libcurl reads at least this much at a time; the platform then cuts the data into chunks that fit
// the handler's buffer. Reading 4 KiB at a time costs a system call and a poll per 4 KiB: a 1 GiB
// download took 1.8 times as long as with 64 KiB reads, which match curl -o.
constexpr long kReadSize = 64 * 1024;

std::string Lower(std::string_view aText) {
  std::string lText(aText);
  for (char& lChar : lText) lChar = static_cast<char>(std::tolower(static_cast<unsigned char>(lChar)));
  return lText;
}

std::string_view Trim(std::string_view aText) {
  while (!aText.empty() && std::isspace(static_cast<unsigned char>(aText.front()))) aText.remove_prefix(1);
  while (!aText.empty() && std::isspace(static_cast<unsigned char>(aText.back()))) aText.remove_suffix(1);
  return aText;
}

// The scheme of an address, lowercase; "" when it has none.
std::string SchemeOf(std::string_view aUrl) {
  const std::size_t lColon = aUrl.find(':');
  if (lColon == std::string_view::npos || lColon == 0) return "";
  for (std::size_t lIndex = 0; lIndex < lColon; ++lIndex) {
    const char lChar = aUrl[lIndex];
    if (!std::isalnum(static_cast<unsigned char>(lChar)) && lChar != '+' && lChar != '-' && lChar != '.') return "";
  }
  return Lower(aUrl.substr(0, lColon));
}

// HTTP/2 and later status lines carry no reason phrase.
const char* ReasonPhrase(long aCode) {
  switch (aCode) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "";
  }
}

bool IsToken(std::string_view aText) {
  if (aText.empty()) return false;
  return std::all_of(aText.begin(), aText.end(), [](char aChar) {
    return std::isalnum(static_cast<unsigned char>(aChar)) || std::strchr("!#$%&'*+-.^_`|~", aChar) != nullptr;
  });
}

}  // namespace

std::shared_ptr<WebRequest> WebRequest::Create(std::string aUrl, std::string aMethod) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(aUrl), std::move(aMethod)));
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string aUrl) {
  std::shared_ptr<WebRequest> lRequest = Create(std::move(aUrl));
  lRequest->Send();
  return lRequest;
}

WebRequest::WebRequest(std::string aUrl, std::string aMethod)
    : mUrl(std::move(aUrl)), mMethod(std::move(aMethod)), mTransfer(std::make_unique<Transfer>()) {}

WebRequest::~WebRequest() {
  // The client holds every request in flight, so none is destroyed while it is.
  if (mHandler && !mTransfer->mDisposed) {
    mTransfer->mDisposed = true;
    mHandler->Dispose();
  }
}

void WebRequest::SetMethod(std::string aMethod) {
  if (mSent) {
    Log::Error("WebRequest.SetMethod(): " + mUrl + " was sent already");
    return;
  }
  mMethod = std::move(aMethod);
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandlerScript> aHandler) {
  if (mSent) {
    Log::Error("WebRequest.SetDownloadHandler(): " + mUrl + " was sent already");
    return;
  }
  mHandler = std::move(aHandler);
}

void WebRequest::SetRequestHeader(std::string aName, std::string aValue) {
  if (mSent) {
    Log::Error("WebRequest.SetRequestHeader(): " + mUrl + " was sent already");
    return;
  }
  // A line break in a value would start a header (or a request) of the caller's choosing.
  if (!IsToken(aName) || aValue.find_first_of("\r\n", 0) != std::string::npos || aValue.find('\0') != std::string::npos) {
    Log::Error("WebRequest.SetRequestHeader(): not a header: \"" + aName + "\"");
    return;
  }
  mRequestHeaders.emplace_back(std::move(aName), std::move(aValue));
}

std::string WebRequest::CheckScheme(std::string_view aUrl) {
  const std::string lScheme = SchemeOf(aUrl);
  if (lScheme.empty() || aUrl.substr(lScheme.size(), 3) != "://") return "Malformed URL \"" + std::string(aUrl) + "\"";
  if (lScheme != "http" && lScheme != "https") return "Unsupported scheme \"" + lScheme + "\"";
  return "";
}

void* WebRequest::EasyHandle() const { return mTransfer->mEasy; }

bool WebRequest::PrepareTransfer(std::string& aError) {
  if (!IsToken(mMethod)) {
    aError = "Bad method \"" + mMethod + "\"";
    return false;
  }
  CURL* lEasy = curl_easy_init();
  if (lEasy == nullptr) {
    aError = "Cannot start the request";
    return false;
  }
  mTransfer->mEasy = lEasy;
  curl_easy_setopt(lEasy, CURLOPT_URL, mUrl.c_str());
  curl_easy_setopt(lEasy, CURLOPT_PRIVATE, this);
  curl_easy_setopt(lEasy, CURLOPT_ERRORBUFFER, mTransfer->mErrorText);
  // Signals cannot reach a library inside a frame loop; the resolver runs on its own thread.
  curl_easy_setopt(lEasy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(lEasy, CURLOPT_PROTOCOLS_STR, kSchemes);
  curl_easy_setopt(lEasy, CURLOPT_REDIR_PROTOCOLS_STR, kSchemes);
  curl_easy_setopt(lEasy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(lEasy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(lEasy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(lEasy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(lEasy, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(lEasy, CURLOPT_USERAGENT, "MoneyTales/0.1");
  curl_easy_setopt(lEasy, CURLOPT_BUFFERSIZE, std::clamp(std::max(static_cast<long>(mHandler->BufferSize()), kReadSize), kMinBuffer, kMaxBuffer));
  curl_easy_setopt(lEasy, CURLOPT_WRITEFUNCTION, &WebRequest::BodyCallback);
  curl_easy_setopt(lEasy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(lEasy, CURLOPT_HEADERFUNCTION, &WebRequest::HeaderCallback);
  curl_easy_setopt(lEasy, CURLOPT_HEADERDATA, this);
  if (mMethod == "GET") {
    curl_easy_setopt(lEasy, CURLOPT_HTTPGET, 1L);
  } else if (mMethod == "HEAD") {
    curl_easy_setopt(lEasy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(lEasy, CURLOPT_CUSTOMREQUEST, mMethod.c_str());
  }
  for (const auto& [lName, lValue] : mRequestHeaders) {
    const std::string lLine = lName + ": " + lValue;
    mTransfer->mHeaders = curl_slist_append(mTransfer->mHeaders, lLine.c_str());
  }
  if (mTransfer->mHeaders != nullptr) curl_easy_setopt(lEasy, CURLOPT_HTTPHEADER, mTransfer->mHeaders);
  return true;
}

void WebRequest::Send() {
  if (mSent) {
    Log::Error("WebRequest.Send(): " + mUrl + " was sent already");
    return;
  }
  mSent = true;
  if (IsDone()) return;  // aborted before it was sent
  if (!mHandler) mHandler = std::make_unique<DownloadHandlerBuffer>();
  std::string lError = CheckScheme(mUrl);
  HttpClient* lClient = nullptr;
  if (lError.empty()) {
    // Sent from code run for an engine (a hook, a task): that engine's client carries it.
    if (Engine* lEngine = Engine::Current()) {
      lClient = &Services::Get<HttpClient>(*lEngine);
    } else {
      lError = "No engine runs";
    }
  }
  if (lError.empty()) PrepareTransfer(lError);
  if (!lError.empty()) {
    Finish(Result::ConnectionError, std::move(lError));
    DetachFromClient();
    return;
  }
  lClient->Start(shared_from_this());
}

void WebRequest::Abort() {
  if (IsDone()) return;
  Finish(Result::ConnectionError, "Request aborted");
  if (mClient == nullptr) DetachFromClient();
}

void WebRequest::TimeOut() {
  if (IsDone()) return;
  Finish(Result::ConnectionError, "Request timeout");
  if (mClient == nullptr) DetachFromClient();
}

std::string WebRequest::GetResponseHeader(std::string_view aName) const {
  const std::string lName = Lower(aName);
  for (const auto& [lKey, lValue] : mResponseHeaders) {
    if (lKey == lName) return lValue;
  }
  return "";
}

float WebRequest::DownloadProgress() const {
  if (IsDone()) return 1.0f;
  return mHandler ? std::clamp(mHandler->GetProgress(), 0.0f, 1.0f) : 0.0f;
}

std::string WebRequest::Text() const {
  const auto* lBuffer = dynamic_cast<const DownloadHandlerBuffer*>(mHandler.get());
  return lBuffer != nullptr ? lBuffer->Text() : std::string();
}

std::size_t WebRequest::BodyCallback(char* aData, std::size_t aSize, std::size_t aCount, void* aRequest) {
  return static_cast<WebRequest*>(aRequest)->OnBody(aData, aSize * aCount);
}

std::size_t WebRequest::HeaderCallback(char* aData, std::size_t aSize, std::size_t aCount, void* aRequest) {
  static_cast<WebRequest*>(aRequest)->OnHeader(std::string_view(aData, aSize * aCount));
  return aSize * aCount;
}

void WebRequest::OnHeader(std::string_view aLine) {
  aLine = Trim(aLine);
  if (aLine.substr(0, 5) == "HTTP/") {
    // A new response (after a redirect or an interim one): its headers replace the last ones.
    mStatusLine = std::string(aLine);
    mResponseHeaders.clear();
    const std::size_t lSpace = aLine.find(' ');
    mResponseCode = lSpace == std::string_view::npos ? 0 : std::atol(std::string(aLine.substr(lSpace + 1, 3)).c_str());
    return;
  }
  const std::size_t lColon = aLine.find(':');
  if (lColon == std::string_view::npos) return;
  mResponseHeaders.emplace_back(Lower(Trim(aLine.substr(0, lColon))), std::string(Trim(aLine.substr(lColon + 1))));
}

bool WebRequest::GiveResponse() {
  if (mResponseGiven) return true;
  mResponseGiven = true;
  if (!mHandler->ReceiveResponse(*this)) return false;
  curl_off_t lLength = -1;
  if (!IsDone() && curl_easy_getinfo(mTransfer->mEasy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &lLength) == CURLE_OK && lLength >= 0) {
    mHandler->ReceiveContentLength(static_cast<std::int64_t>(lLength));
  }
  return true;
}

std::size_t WebRequest::OnBody(const char* aData, std::size_t aSize) {
  // A request that ended (an abort from a handler or a callback) takes nothing more: libcurl ends it.
  // Nor does one whose handler refused a chunk, should libcurl go on.
  if (IsDone() || mTransfer->mHandlerStopped) return 0;
  if (mClient != nullptr && mClient->FrameBudgetSpent()) {
    // libcurl keeps this data and hands it over again when the client resumes the transfer.
    mPaused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (!GiveResponse()) {
    mTransfer->mHandlerStopped = true;
    return 0;
  }
  if (IsDone()) return 0;
  std::span<std::uint8_t> lBuffer = mHandler->Buffer();
  if (lBuffer.empty()) {
    // Nothing fits into a buffer of no bytes; the handler decides whether that ends the transfer.
    if (!mHandler->ReceiveData(lBuffer, static_cast<std::int64_t>(aSize))) {
      mTransfer->mHandlerStopped = true;
      return 0;
    }
    return IsDone() ? 0 : aSize;
  }
  std::size_t lOffset = 0;
  while (lOffset < aSize) {
    const std::size_t lPiece = std::min(aSize - lOffset, lBuffer.size());
    std::memcpy(lBuffer.data(), aData + lOffset, lPiece);
    lOffset += lPiece;
    mDownloadedBytes += static_cast<std::int64_t>(lPiece);
    if (mClient != nullptr) mClient->CountReceived(static_cast<std::int64_t>(lPiece));
    if (!mHandler->ReceiveData(lBuffer, static_cast<std::int64_t>(lPiece))) {
      mTransfer->mHandlerStopped = true;
      return 0;
    }
    if (IsDone()) return 0;
  }
  return aSize;
}

std::string WebRequest::ConnectionErrorText(int aCurlCode) const {
  switch (static_cast<CURLcode>(aCurlCode)) {
    case CURLE_COULDNT_CONNECT: return "Cannot connect to destination host";
    case CURLE_COULDNT_RESOLVE_HOST: return "Cannot resolve destination host";
    case CURLE_COULDNT_RESOLVE_PROXY: return "Cannot resolve proxy";
    case CURLE_OPERATION_TIMEDOUT: return "Request timeout";
    case CURLE_GOT_NOTHING: return "Received no data in response";
    case CURLE_PARTIAL_FILE: return "Connection closed before the whole body arrived";
    case CURLE_RECV_ERROR: return "Failed to receive data";
    case CURLE_SEND_ERROR: return "Failed to send data";
    case CURLE_TOO_MANY_REDIRECTS: return "Redirect limit exceeded";
    case CURLE_URL_MALFORMAT: return "Malformed URL \"" + mUrl + "\"";
    case CURLE_WEIRD_SERVER_REPLY: return "Malformed HTTP response";
    case CURLE_PEER_FAILED_VERIFICATION: return "Cannot verify the server's certificate";
    case CURLE_SSL_CONNECT_ERROR: return "Cannot establish a secure connection";
    case CURLE_SSL_CACERT_BADFILE: return "No trusted certificates";
    case CURLE_BAD_CONTENT_ENCODING: return "Cannot decode the body";
    case CURLE_OUT_OF_MEMORY: return "Out of memory";
    case CURLE_WRITE_ERROR:
      if (mTransfer->mHandlerStopped) {
        return mHandler->StopReason().empty() ? "Download handler stopped the transfer" : mHandler->StopReason();
      }
      return "Cannot write the body";
    case CURLE_UNSUPPORTED_PROTOCOL: {
      // A redirect to another scheme: the refused address stands in the last Location header.
      std::string lScheme = SchemeOf(GetResponseHeader("location"));
      if (lScheme.empty()) lScheme = SchemeOf(mUrl);
      return "Unsupported scheme \"" + lScheme + "\"";
    }
    default: {
      const std::string lDetail = mTransfer->mErrorText[0] != '\0' ? mTransfer->mErrorText : curl_easy_strerror(static_cast<CURLcode>(aCurlCode));
      return lDetail.empty() ? "Network error" : lDetail;
    }
  }
}

void WebRequest::OnTransferDone(int aCurlCode) {
  if (IsDone()) return;
  // A refusal of the last chunk (often one held back by a pause and handed over when the transfer
  // resumed) can come back from libcurl as a success: the refusal decides.
  if (mTransfer->mHandlerStopped) aCurlCode = CURLE_WRITE_ERROR;
  if (aCurlCode != CURLE_OK) {
    Finish(Result::ConnectionError, ConnectionErrorText(aCurlCode));
    return;
  }
  if (!GiveResponse()) {
    Finish(Result::ConnectionError, mHandler->StopReason().empty() ? "Download handler refused the response" : mHandler->StopReason());
    return;
  }
  if (IsDone()) return;
  long lCode = 0;
  curl_easy_getinfo(mTransfer->mEasy, CURLINFO_RESPONSE_CODE, &lCode);
  mResponseCode = lCode;
  mTransfer->mComplete = true;
  if (!mHandler->CompleteContent()) {
    Finish(Result::ConnectionError, mHandler->StopReason().empty() ? "Download handler could not complete the body" : mHandler->StopReason());
    return;
  }
  if (IsDone()) return;
  if (lCode >= 400) {
    std::string lText = mStatusLine;
    // "HTTP/2 404" has no phrase of its own.
    if (lText.empty() || lText.find(' ', lText.find(' ') + 1) == std::string::npos) {
      const char* lPhrase = ReasonPhrase(lCode);
      lText = (lText.empty() ? "HTTP " + std::to_string(lCode) : lText) + (*lPhrase != '\0' ? std::string(" ") + lPhrase : "");
    }
    Finish(Result::ProtocolError, std::move(lText));
  } else {
    Finish(Result::Success, "");
  }
}

void WebRequest::Finish(Result aResult, std::string aError) {
  if (IsDone()) return;
  mResult = aResult;
  mError = std::move(aError);
  if (mClient != nullptr) mClient->Release(*this);
}

void WebRequest::DetachFromClient() {
  mClient = nullptr;
  // A body that did not arrive whole gets no more data: its handler lets its resources go now.
  if (mHandler && !mTransfer->mComplete && !mTransfer->mDisposed) {
    mTransfer->mDisposed = true;
    mHandler->Dispose();
  }
}

}  // namespace platform
