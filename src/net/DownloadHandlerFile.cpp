#include "net/DownloadHandlerFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace app {
namespace {
// The file's buffer is at least this large: written 4 KiB at a time, a 1 GiB download took 1.28
// times as long as curl -o of the same file; with 64 KiB writes, 0.94 times.
constexpr std::size_t kMinFileBuffer = 64 * 1024;
}  // namespace

DownloadHandlerFile::DownloadHandlerFile(const std::string& localFilePath, int bufferSize, platform::FileShare fileShare)
    : DownloadHandlerScript(static_cast<std::size_t>(std::max(bufferSize, 0))), mPath(localFilePath) {
  const std::filesystem::path lPath(localFilePath);
  // A folder replaced by a link would send every download wherever the link points.
  if (lPath.has_parent_path() && !platform::Files::EnsureRealFolder(lPath.parent_path(), mOpenError)) {
    platform::Log::Error("DownloadHandlerFile(): " + mOpenError);
    return;
  }
  _stream = platform::FileStream::OpenForWrite(lPath, fileShare, std::max(BufferSize(), kMinFileBuffer), mOpenError);
  if (!_stream) platform::Log::Error("DownloadHandlerFile(): " + mOpenError);
}

DownloadHandlerFile::~DownloadHandlerFile() { CloseStream(); }

// Stays -1 until a length is announced or bytes are counted. With 1000 announced and 1200 received
// it gives 1200, so progress stops at 1.
std::int64_t DownloadHandlerFile::contentLength() const { return std::max(_contentLength, _received); }

float DownloadHandlerFile::GetProgress() {
  const std::int64_t lLength = contentLength();
  if (lLength < 1) return 0.0f;
  // Divides as double because float cannot hold every byte count above 16 MiB exactly.
  return std::clamp(static_cast<float>(static_cast<double>(_received) / static_cast<double>(lLength)), 0.0f, 1.0f);
}

std::string DownloadHandlerFile::NotTheFile(const platform::WebRequest& aRequest, std::string_view aWhy) {
  const std::string lStatus = aRequest.StatusLine().empty() ? "HTTP " + std::to_string(aRequest.ResponseCode()) : aRequest.StatusLine();
  return lStatus + ": " + std::string(aWhy);
}

bool DownloadHandlerFile::ReceiveResponse(const platform::WebRequest& aRequest) {
  const long lStatus = aRequest.ResponseCode();
  if (lStatus == 200 || lStatus >= 400) return true;
  // Taken for a success, an empty 304 or 204 became a whole file that is never fetched again.
  SetStopReason(NotTheFile(aRequest, lStatus == 206 ? "a part, to a request for the whole file" : "not the file"));
  platform::Log::Error("DownloadHandlerFile.ReceiveResponse(): " + aRequest.Url() + ": " + StopReason());
  return false;
}

void DownloadHandlerFile::ReceiveContentLength(std::int64_t contentLength) { _contentLength = contentLength; }

bool DownloadHandlerFile::ReceiveData(std::span<const std::uint8_t> data, std::int64_t dataLength) {
  if (data.empty()) return false;
  // The platform never hands over more than its buffer; a caller that does is cut to the buffer.
  const std::int64_t lLength = std::clamp<std::int64_t>(dataLength, 0, static_cast<std::int64_t>(data.size()));
  if (mMaxBytes >= 0 && std::max(_contentLength, _received + lLength) > mMaxBytes) {
    // An endless body, or one that announces more than the file can be, would fill the disk.
    mOverCap = true;
    SetStopReason("the body of " + mPath + " is larger than " + std::to_string(mMaxBytes) + " bytes, the most it may have");
    platform::Log::Error("DownloadHandlerFile.ReceiveData(): " + StopReason());
    return false;
  }
  _received += lLength;
  std::string lError;
  if (!_stream) {
    SetStopReason(mOpenError.empty() ? "cannot write " + mPath + ": it is closed" : mOpenError);
    return false;
  }
  if (!_stream->Write(data.data(), static_cast<std::size_t>(lLength), lError)) {
    platform::Log::Error("DownloadHandlerFile.ReceiveData(): " + lError);
    SetStopReason(lError);
    return false;
  }
  if (EventProgress.HasSubscribers()) EventProgress.Raise(GetProgress());
  return true;
}

bool DownloadHandlerFile::ContinueAt(std::int64_t aOffset) {
  std::string lError;
  if (!_stream) {
    SetStopReason(mOpenError.empty() ? "cannot write " + mPath + ": it is closed" : mOpenError);
    return false;
  }
  if (!_stream->Truncate(static_cast<std::uint64_t>(std::max<std::int64_t>(aOffset, 0)), lError)) {
    platform::Log::Error("DownloadHandlerFile.ContinueAt(): " + lError);
    SetStopReason(lError);
    return false;
  }
  // Set only after the cut succeeded. Resuming at 1000 of 5000 bytes makes progress start at 0.2,
  // provided the announced length is the whole file's.
  _received = std::max<std::int64_t>(aOffset, 0);
  return true;
}

bool DownloadHandlerFile::CompleteContent() {
  if (!_stream) {
    if (mOpenError.empty()) return true;
    SetStopReason(mOpenError);
    return false;
  }
  // On the disk before anyone renames it or claims it: a power cut must not leave a short file
  // that a list calls whole.
  std::string lError;
  if (!_stream->Sync(lError)) {
    platform::Log::Error("DownloadHandlerFile.CompleteContent(): " + lError);
    SetStopReason(lError);
    CloseStream();
    return false;
  }
  return CloseStream();
}

void DownloadHandlerFile::Dispose() {
  CloseStream();
  DownloadHandlerScript::Dispose();
}

bool DownloadHandlerFile::CloseStream() {
  if (!_stream) return true;
  std::string lError;
  const bool lOk = _stream->Close(lError);
  _stream.reset();
  if (!lOk) {
    platform::Log::Error("DownloadHandlerFile.CloseStream(): " + lError);
    SetStopReason(lError);
  }
  return lOk;
}

}  // namespace app
