#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "net/DownloadHandlerFile.h"
#include "net/PartialDownload.h"

namespace app {

// The handler of a resumable download: the body goes into the partial file beside the target
// (PartialDownload), and what the answer is decides where it goes in that file.
//   206 from the byte asked for  appended to the partial's bytes; the progress counts them as received
//   another 2xx (a 200: the file  the partial starts again from zero, and its info is written with the
//   changed, or no ranges)        answer's validators before the first byte, so that the bytes in the
//                                 file always belong to the answer the info names
//   an error status               nothing is written: the partial stays for the next attempt
//   416, or a range not asked for nothing is kept: the partial goes, and the next attempt starts afresh
class DownloadHandlerPartial : public DownloadHandlerFile {
public:
  // aInfo says what is fetched (address, episode, version); aResumeFrom is the partial's size when
  // the request asks for the rest with Range (0: the whole body).
  DownloadHandlerPartial(const std::filesystem::path& aTarget, PartialDownload::Info aInfo, std::int64_t aResumeFrom, int bufferSize);

  bool ReceiveResponse(const platform::WebRequest& aRequest) override;
  void ReceiveContentLength(std::int64_t contentLength) override;
  bool ReceiveData(std::span<const std::uint8_t> data, std::int64_t dataLength) override;

  // The partial's bytes that the body continues; 0 when it started from zero (or has not started).
  std::int64_t ResumedFrom() const { return mResumedFrom; }

private:
  bool StartAfresh(std::string aWhy);

  std::filesystem::path mTarget;
  PartialDownload::Info mInfo;
  std::int64_t mResumeFrom = 0;
  std::int64_t mResumedFrom = 0;
  std::int64_t mTotal = -1;  // the whole file's length from Content-Range
  bool mDiscardBody = false;
};

}  // namespace app
