#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/FileStream.h"
#include "platform/net/DownloadHandler.h"

namespace app {

// Writes the body of a download straight into a file, chunk by chunk, so that a video never has to
// fit in memory, and reports the progress (0..1) after every chunk. Memory: the receive buffer of
// bufferSize bytes and the file's buffer of bufferSize but at least 64 KiB, whatever the size of the
// body. The file is never
// deleted here: after a failed request the bytes received so far stay in it.
class DownloadHandlerFile : public platform::DownloadHandlerScript {
public:
  // Creates the folders of localFilePath and opens the file for writing (created when missing,
  // written over from its first byte when it exists). When that fails, IsOpen() is false and
  // OpenError() names the file and the reason; every chunk is then refused.
  DownloadHandlerFile(const std::string& localFilePath, int bufferSize, platform::FileShare fileShare);
  ~DownloadHandlerFile() override;

  // The larger of the announced length and the bytes received.
  std::int64_t contentLength() const;
  float GetProgress() override;
  // Only a 200 carries the file. An error status (400 and up) is let through, its body written as
  // any body, so that the request fails with that status; any other answer (a 206 to a request
  // for the whole file, a 204, a 304, a redirect that was not followed) ends the transfer with
  // its status line in the error.
  bool ReceiveResponse(const platform::WebRequest& aRequest) override;
  void ReceiveContentLength(std::int64_t contentLength) override;
  bool ReceiveData(std::span<const std::uint8_t> data, std::int64_t dataLength) override;
  // Puts the file's bytes on the disk and closes it; false (the request fails) when that fails.
  bool CompleteContent() override;
  void Dispose() override;
  // Flushes and closes the file; a second call does nothing. False when the last bytes could not
  // be written (the reason is logged and becomes the stop reason).
  bool CloseStream();

  // The body may not be longer than aMaxBytes: a longer announced length, or a chunk that would
  // pass it, ends the transfer (IsOverCap()). -1: no cap.
  void SetMaxBytes(std::int64_t aMaxBytes) { mMaxBytes = aMaxBytes; }
  bool IsOverCap() const { return mOverCap; }
  bool IsOpen() const { return _stream != nullptr; }
  const std::string& OpenError() const { return mOpenError; }

protected:
  // Why an answer with aRequest's status is not the file.
  static std::string NotTheFile(const platform::WebRequest& aRequest, std::string_view aWhy);
  std::int64_t Received() const { return _received; }
  std::int64_t MaxBytes() const { return mMaxBytes; }

  // Goes on writing at aOffset: the file is cut there and the bytes before it count as received.
  // False, with the stop reason set, when the file is not open or cannot be cut.
  bool ContinueAt(std::int64_t aOffset);

private:
  // Byte counts are 64-bit, so a body over 2 GiB neither overflows nor shows a negative progress.
  std::int64_t _contentLength = -1;
  std::int64_t _received = 0;
  std::unique_ptr<platform::FileStream> _stream;

public:
  platform::Event<float> EventProgress;

private:
  std::string mPath;
  std::string mOpenError;
  std::int64_t mMaxBytes = -1;
  bool mOverCap = false;
};

}  // namespace app
