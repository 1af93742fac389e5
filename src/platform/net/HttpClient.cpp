#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace platform {
namespace {
CURLM* Multi(void* aHandle) { return static_cast<CURLM*>(aHandle); }

void InitCurlOnce() {
  // The static makes this run once per process, however many clients are made; a failure is logged
  // and not retried.
  static const bool lDone = [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("HttpClient(): libcurl cannot be initialised");
    return true;
  }();
  (void)lDone;
}
}  // namespace

HttpClient::HttpClient() {
  InitCurlOnce();
  mMulti = curl_multi_init();
  if (mMulti == nullptr) Log::Error("HttpClient(): no multi handle; every request will fail");
}

HttpClient::~HttpClient() {
  // Requests can outlive the engine (a caller still holds one): they end as aborted, without a client.
  std::vector<std::shared_ptr<WebRequest>> lActive;
  lActive.swap(mActive);
  // Every pending request loses its client before the first handler is disposed; Finish then skips
  // Release, which would come back into this object.
  for (auto& lRequest : mPendingStart) lRequest->mClient = nullptr;
  for (auto& lRequest : mPendingStart) {
    if (!lRequest->IsDone()) lRequest->Finish(WebRequest::Result::ConnectionError, "Request aborted");
    lRequest->DetachFromClient();
  }
  for (const auto& lRequest : lActive) {
    // Easy handles leave before curl_multi_cleanup below.
    if (mMulti != nullptr) curl_multi_remove_handle(Multi(mMulti), static_cast<CURL*>(lRequest->EasyHandle()));
    lRequest->mClient = nullptr;
    if (!lRequest->IsDone()) lRequest->Finish(WebRequest::Result::ConnectionError, "Request aborted");
    lRequest->DetachFromClient();
  }
  if (mMulti != nullptr) curl_multi_cleanup(Multi(mMulti));
}

void HttpClient::RunStage(FrameStage aStage) {
  if (aStage == FrameStage::Input) Pump();
}

std::size_t HttpClient::ActiveCount() const {
  // Finished requests can stay listed until the pump ends, so the list sizes alone would count too
  // many.
  auto lRunning = [](const auto& aRequest) { return !aRequest->IsDone(); };
  return static_cast<std::size_t>(std::count_if(mActive.begin(), mActive.end(), lRunning) +
                                  std::count_if(mPendingStart.begin(), mPendingStart.end(), lRunning));
}

void HttpClient::Start(std::shared_ptr<WebRequest> aRequest) {
  // libcurl takes no new handle from inside its callbacks: the pump adds it when it has finished.
  if (mInPump) {
    aRequest->mClient = this;
    mPendingStart.push_back(std::move(aRequest));
    return;
  }
  if (mMulti == nullptr || curl_multi_add_handle(Multi(mMulti), static_cast<CURL*>(aRequest->EasyHandle())) != CURLM_OK) {
    // mClient is still null here, so Finish does not call Release for a request that never joined
    // mActive.
    aRequest->Finish(WebRequest::Result::ConnectionError, "Cannot start the request");
    aRequest->DetachFromClient();
    return;
  }
  aRequest->mClient = this;
  mActive.push_back(std::move(aRequest));
}

void HttpClient::Release(WebRequest& aRequest) {
  (void)aRequest;
  // Handles may not leave the multi handle from inside its callbacks.
  mHasFinished = true;
  if (!mInPump) ReleaseFinished();
}

void HttpClient::ReleaseFinished() {
  if (!mHasFinished) return;
  // Cleared before any handler runs, so a request ended by a Dispose below can set it again.
  mHasFinished = false;
  std::vector<std::shared_ptr<WebRequest>> lFinished;
  for (auto& lRequest : mActive) {
    if (lRequest->IsDone()) lFinished.push_back(std::move(lRequest));
  }
  // Moving a request out left a null pointer in its place.
  std::erase(mActive, nullptr);
  for (const auto& lRequest : lFinished) {
    curl_multi_remove_handle(Multi(mMulti), static_cast<CURL*>(lRequest->EasyHandle()));
    lRequest->mClient = nullptr;
  }
  // Disposing runs handler code, which may start or end other requests: only once the list is whole.
  for (const auto& lRequest : lFinished) lRequest->DetachFromClient();
}

void HttpClient::Pump() {
  if (mMulti == nullptr || mActive.empty() || mInPump) return;
  mInPump = true;
  mFrameBytes = 0;
  for (const auto& lRequest : mActive) {
    if (lRequest->mPaused && !lRequest->IsDone()) {
      lRequest->mPaused = false;
      // Hands over what the transfer held back first, through the body callback. A chunk refused
      // there ends the request now: libcurl may otherwise go on and report the transfer whole.
      const CURLcode lCode = curl_easy_pause(static_cast<CURL*>(lRequest->EasyHandle()), CURLPAUSE_CONT);
      if (lCode != CURLE_OK && !lRequest->IsDone()) lRequest->OnTransferDone(static_cast<int>(lCode));
    }
  }
  int lRunning = 0;
  curl_multi_perform(Multi(mMulti), &lRunning);
  int lLeft = 0;
  while (CURLMsg* lMessage = curl_multi_info_read(Multi(mMulti), &lLeft)) {
    if (lMessage->msg != CURLMSG_DONE) continue;
    WebRequest* lRequest = nullptr;
    curl_easy_getinfo(lMessage->easy_handle, CURLINFO_PRIVATE, &lRequest);
    if (lRequest != nullptr && !lRequest->IsDone()) lRequest->OnTransferDone(static_cast<int>(lMessage->data.result));
  }
  mInPump = false;
  std::vector<std::shared_ptr<WebRequest>> lPending;
  lPending.swap(mPendingStart);
  for (auto& lRequest : lPending) {
    lRequest->mClient = nullptr;
    if (lRequest->IsDone()) {
      lRequest->DetachFromClient();
    } else {
      Start(std::move(lRequest));
    }
  }
  ReleaseFinished();
}

}  // namespace platform
