#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

namespace platform {

class WebRequest;

// The engine's HTTP transport (Services::Get<HttpClient> makes it on first use): one libcurl multi handle, pumped once a frame in the Input stage on
// the main thread, so that body chunks, content lengths and completions reach their handlers there.
// Name lookups run on curl's resolver thread; nothing else leaves the main thread.
//
// A frame takes in at most about kBytesPerFrame of bodies, so that a fast download cannot take the
// frame rate with it: handing a megabyte to handlers that write it to a file costs about 2 ms here.
// Transfers past the budget pause until the next frame; the rest stays in the socket meanwhile.
class HttpClient : public Service, public FrameSystem {
public:
  static constexpr std::int64_t kBytesPerFrame = 1 << 20;

  HttpClient();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void RunStage(FrameStage aStage) override;
  // Moves every transfer on as far as the sockets allow, without waiting.
  void Pump();

  // Requests in flight.
  std::size_t ActiveCount() const;
  // Body bytes received by all requests since the client was made (for the debug overlay, tests).
  std::int64_t ReceivedBytes() const { return mReceivedBytes; }

private:
  friend class WebRequest;

  void Start(std::shared_ptr<WebRequest> aRequest);
  // The request is finished: it leaves the multi handle now, or after the pump that runs.
  void Release(WebRequest& aRequest);
  void CountReceived(std::int64_t aBytes) {
    mReceivedBytes += aBytes;
    mFrameBytes += aBytes;
  }
  bool FrameBudgetSpent() const { return mInPump && mFrameBytes >= kBytesPerFrame; }
  void ReleaseFinished();

  void* mMulti = nullptr;
  std::vector<std::shared_ptr<WebRequest>> mActive;
  std::vector<std::shared_ptr<WebRequest>> mPendingStart;  // sent during a pump
  bool mInPump = false;
  bool mHasFinished = false;
  std::int64_t mReceivedBytes = 0;
  std::int64_t mFrameBytes = 0;
};

}  // namespace platform
