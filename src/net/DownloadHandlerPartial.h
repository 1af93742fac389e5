#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "net/DownloadHandlerFile.h"
#include "net/PartialDownload.h"

namespace app {

// The handler of a resumable download: the body goes into the partial file beside the target
// (PartialDownload), and what the answer is decides where it goes in that file.
//   206 with the rest asked for  appended to the partial's bytes; the progress counts them as received.
//   ("bytes N-(T-1)/T": N the      No byte past T is taken, and a body that ends before T fails
//   offset asked, T the total
//   the partial's info knows)
//   200 (the file changed, or     the partial starts again from zero, and its info is written with the
//   no ranges)                    answer's validators and length before the first byte, so that the
//                                 bytes in the file always belong to the answer the info names
//   an error status               nothing is written: the partial stays for the next attempt
//   any other status (204, 304,   nothing is written, the request fails with the status: the partial
//   a 3xx not followed)           stays for the next attempt
//   416                           nothing is kept: the partial goes, and the next attempt starts afresh
//   any other 206                 nothing is kept and the request fails; when it asked for a range,
//                                 RestartFromZero() tells the caller to ask again for the whole file
class DownloadHandlerPartial : public DownloadHandlerFile {
public:
  // aInfo says what is fetched (address, episode, version) and, when the request asks for the rest
  // with Range, the whole length the partial's info knows; aResumeFrom is the partial's size then
  // (0: the whole body).
  DownloadHandlerPartial(const std::filesystem::path& aTarget, PartialDownload::Info aInfo, std::int64_t aResumeFrom, int bufferSize);

  bool ReceiveResponse(const platform::WebRequest& aRequest) override;
  void ReceiveContentLength(std::int64_t contentLength) override;
  bool ReceiveData(std::span<const std::uint8_t> data, std::int64_t dataLength) override;
  bool CompleteContent() override;

  // The partial's bytes that the body continues; 0 when it started from zero (or has not started).
  std::int64_t ResumedFrom() const { return mResumedFrom; }
  // The answer to a request for the rest was not the rest: the partial is gone, ask for all of it.
  bool RestartFromZero() const { return mRestartFromZero; }

private:
  bool StartAfresh(std::string aWhy);

  std::filesystem::path mTarget;
  PartialDownload::Info mInfo;
  std::int64_t mResumeFrom = 0;
  std::int64_t mResumedFrom = 0;
  std::int64_t mTotal = -1;  // the whole file's length from Content-Range
  bool mDiscardBody = false;
  bool mRestartFromZero = false;
};

}  // namespace app
