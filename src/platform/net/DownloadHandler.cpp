/*
 * Collects a response body in a string, chunk by chunk, refuses it once it passes an optional byte
 * cap, and derives the progress from the announced length.
 */
#include "platform/net/DownloadHandler.h"

#include <algorithm>

namespace platform {

DownloadHandlerScript::DownloadHandlerScript(std::size_t aBufferSize) : mBuffer(aBufferSize) {}

// Lists and pages are small; a larger buffer only means fewer calls.
DownloadHandlerBuffer::DownloadHandlerBuffer(std::int64_t aMaxBytes) : DownloadHandlerScript(16 * 1024), mMaxBytes(aMaxBytes) {}

bool DownloadHandlerBuffer::ReceiveData(std::span<const std::uint8_t> aData, std::int64_t aDataLength) {
  if (aData.empty()) return false;
  const auto lLength = static_cast<std::size_t>(std::clamp<std::int64_t>(aDataLength, 0, static_cast<std::int64_t>(aData.size())));
  // With a cap of 100 and 90 bytes held, a chunk of 10 still fits and one of 11 is refused. An
  // announced length of 101 is refused at the first chunk.
  if (mMaxBytes >= 0 && (mContentLength > mMaxBytes || static_cast<std::int64_t>(mText.size() + lLength) > mMaxBytes)) {
    SetStopReason("the body is larger than " + std::to_string(mMaxBytes) + " bytes");
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::string().swap(mText);
    return false;
  }
  mText.append(reinterpret_cast<const char*>(aData.data()), lLength);
  return true;
}

float DownloadHandlerBuffer::GetProgress() {
  if (mComplete) return 1.0f;
  if (mContentLength <= 0) return 0.0f;
  return std::clamp(static_cast<float>(static_cast<double>(mText.size()) / static_cast<double>(mContentLength)), 0.0f, 1.0f);
}

}  // namespace platform
