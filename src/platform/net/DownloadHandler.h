#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

class WebRequest;

// Receives the body of a web request. The platform hands the body over in chunks no larger than the
// receive buffer, copied into that one buffer, which it reuses for every chunk; the calls come on the
// main thread, in the Input stage of a frame:
//   ReceiveResponse       once, before the first chunk (or the end of an empty body), when the final
//                         response's status and headers have arrived; false ends the transfer
//   ReceiveContentLength  once, before the first chunk, when the response announces its length
//   ReceiveData           for each chunk; false ends the transfer (an error of the request)
//   CompleteContent       once the whole body has arrived; false (a file that cannot be flushed)
//                         ends the request as an error
//   Dispose               when the request ends in any other way or is destroyed (after
//                         CompleteContent too); it may come more than once
// A handler belongs to one request and is disposed with it.
class DownloadHandlerScript {
public:
  explicit DownloadHandlerScript(std::size_t aBufferSize);
  virtual ~DownloadHandlerScript() = default;
  DownloadHandlerScript(const DownloadHandlerScript&) = delete;
  DownloadHandlerScript& operator=(const DownloadHandlerScript&) = delete;

  // The request's ResponseCode() and GetResponseHeader() tell the final response; false ends the
  // transfer as an error of the request (StopReason() its text).
  virtual bool ReceiveResponse(const WebRequest& aRequest) {
    (void)aRequest;
    return true;
  }
  virtual void ReceiveContentLength(std::int64_t aContentLength) { (void)aContentLength; }
  // aData is the whole receive buffer; its first aDataLength bytes are the chunk.
  virtual bool ReceiveData(std::span<const std::uint8_t> aData, std::int64_t aDataLength) = 0;
  virtual bool CompleteContent() { return true; }
  // 0..1.
  virtual float GetProgress() { return 0.0f; }
  virtual void Dispose() {}

  std::size_t BufferSize() const { return mBuffer.size(); }
  // The receive buffer that the platform fills.
  std::span<std::uint8_t> Buffer() { return mBuffer; }
  // Why ReceiveData last refused a chunk ("" when it gave no reason): the request's error text.
  const std::string& StopReason() const { return mStopReason; }

protected:
  void SetStopReason(std::string aReason) { mStopReason = std::move(aReason); }

private:
  std::vector<std::uint8_t> mBuffer;
  std::string mStopReason;
};

// Keeps the whole body in memory: the handler of the simple fetch. A body longer than aMaxBytes
// (announced or received) ends the transfer, and what had arrived is dropped.
class DownloadHandlerBuffer : public DownloadHandlerScript {
public:
  explicit DownloadHandlerBuffer(std::int64_t aMaxBytes = -1);

  void ReceiveContentLength(std::int64_t aContentLength) override { mContentLength = aContentLength; }
  bool ReceiveData(std::span<const std::uint8_t> aData, std::int64_t aDataLength) override;
  bool CompleteContent() override {
    mComplete = true;
    return true;
  }
  // The received fraction of the announced length; 0 without one until the body is complete.
  float GetProgress() override;

  const std::string& Text() const { return mText; }

private:
  std::string mText;
  std::int64_t mContentLength = -1;
  std::int64_t mMaxBytes = -1;  // -1: no cap
  bool mComplete = false;
};

}  // namespace platform
