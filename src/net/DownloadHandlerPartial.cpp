#include "net/DownloadHandlerPartial.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace app {
namespace {

bool ParseNumber(std::string_view aText, std::int64_t& aOut) {
  if (aText.empty()) return false;
  const auto [lEnd, lError] = std::from_chars(aText.data(), aText.data() + aText.size(), aOut);
  return lError == std::errc() && lEnd == aText.data() + aText.size() && aOut >= 0;
}

// "bytes FIRST-LAST/TOTAL" (TOTAL may be "*", then -1).
bool ParseContentRange(std::string_view aText, std::int64_t& aFirst, std::int64_t& aLast, std::int64_t& aTotal) {
  if (!aText.starts_with("bytes ")) return false;
  aText.remove_prefix(6);
  const std::size_t lDash = aText.find('-');
  const std::size_t lSlash = aText.find('/');
  if (lDash == std::string_view::npos || lSlash == std::string_view::npos || lSlash < lDash) return false;
  if (!ParseNumber(aText.substr(0, lDash), aFirst) || !ParseNumber(aText.substr(lDash + 1, lSlash - lDash - 1), aLast)) return false;
  const std::string_view lTotal = aText.substr(lSlash + 1);
  if (lTotal == "*") {
    aTotal = -1;
    return true;
  }
  return ParseNumber(lTotal, aTotal);
}

}  // namespace

DownloadHandlerPartial::DownloadHandlerPartial(const std::filesystem::path& aTarget, PartialDownload::Info aInfo, std::int64_t aResumeFrom,
                                               int bufferSize)
    : DownloadHandlerFile(PartialDownload::PartPath(aTarget).string(), bufferSize, platform::FileShare::ReadWrite),
      mTarget(aTarget),
      mInfo(std::move(aInfo)),
      mResumeFrom(aResumeFrom) {}

bool DownloadHandlerPartial::StartAfresh(std::string aWhy) {
  // The info goes first: cut off between the two, the partial has no info and is never resumed.
  std::string lError;
  if (!PartialDownload::DiscardInfo(mTarget, lError)) {
    // An info that stays would describe bytes of another answer.
    platform::Log::Error("DownloadHandlerPartial.ReceiveResponse(): " + lError);
    SetStopReason(lError);
    return false;
  }
  if (!ContinueAt(0)) return false;
  if (!aWhy.empty()) {
    platform::Log::Error("DownloadHandlerPartial.ReceiveResponse(): " + mTarget.string() + ": " + aWhy);
    SetStopReason(std::move(aWhy));
    return false;
  }
  return true;
}

bool DownloadHandlerPartial::ReceiveResponse(const platform::WebRequest& aRequest) {
  const long lStatus = aRequest.ResponseCode();
  if (lStatus == 416) {
    // The partial is as long as the file or longer: nothing of it can be trusted to be this file.
    StartAfresh("");
    mDiscardBody = true;
    return true;
  }
  if (lStatus >= 400) {
    // An error page is no part of the video.
    mDiscardBody = true;
    return true;
  }
  if (lStatus == 206) {
    std::int64_t lFirst = -1;
    std::int64_t lLast = -1;
    std::int64_t lTotal = -1;
    // Only the rest of this very file continues the partial: a range that starts elsewhere, ends
    // early or belongs to a file of another length would be appended as if it were.
    const std::string lRange = aRequest.GetResponseHeader("Content-Range");
    if (mResumeFrom > 0 && ParseContentRange(lRange, lFirst, lLast, lTotal) && lFirst == mResumeFrom && mInfo.mTotal > mResumeFrom &&
        lTotal == mInfo.mTotal && lLast == lTotal - 1) {
      if (!ContinueAt(mResumeFrom)) return false;
      mResumedFrom = mResumeFrom;
      mTotal = lTotal;
      SetMaxBytes(MaxBytes() < 0 ? lTotal : std::min(MaxBytes(), lTotal));
      return true;
    }
    if (mResumeFrom == 0) {
      return StartAfresh(NotTheFile(aRequest, "a part (\"" + lRange + "\"), to a request for the whole file"));
    }
    mRestartFromZero = true;
    return StartAfresh(NotTheFile(aRequest, "the range \"" + lRange + "\" is not the rest from byte " + std::to_string(mResumeFrom) +
                                                " of " + std::to_string(mInfo.mTotal) + " bytes"));
  }
  if (lStatus != 200) {
    // Nothing of this answer is the file; the partial waits for the next attempt.
    mDiscardBody = true;
    SetStopReason(NotTheFile(aRequest, "not the file"));
    platform::Log::Error("DownloadHandlerPartial.ReceiveResponse(): " + aRequest.Url() + " for " + mTarget.string() + ": " + StopReason());
    return false;
  }
  if (!StartAfresh("")) return false;
  mInfo.mETag = aRequest.GetResponseHeader("ETag");
  mInfo.mLastModified = aRequest.GetResponseHeader("Last-Modified");
  std::int64_t lLength = -1;
  mInfo.mTotal = ParseNumber(aRequest.GetResponseHeader("Content-Length"), lLength) ? lLength : -1;
  // Without a validator the next attempt could not tell whether the file is still the same.
  if (!mInfo.Validator().empty()) {
    std::string lError;
    if (!PartialDownload::WriteInfo(mTarget, mInfo, lError)) {
      platform::Log::Error("DownloadHandlerPartial.ReceiveResponse(): " + lError + "; this download cannot be resumed");
    }
  }
  return true;
}

void DownloadHandlerPartial::ReceiveContentLength(std::int64_t contentLength) {
  if (mResumedFrom > 0) {
    DownloadHandlerFile::ReceiveContentLength(mTotal >= 0 ? mTotal : mResumedFrom + contentLength);
  } else {
    DownloadHandlerFile::ReceiveContentLength(contentLength);
  }
}

bool DownloadHandlerPartial::ReceiveData(std::span<const std::uint8_t> data, std::int64_t dataLength) {
  if (mDiscardBody) return !data.empty();
  return DownloadHandlerFile::ReceiveData(data, dataLength);
}

bool DownloadHandlerPartial::CompleteContent() {
  // A range body without a length of its own (chunked) can end early without an error from the
  // transport.
  if (mResumedFrom > 0 && Received() != mTotal) {
    SetStopReason("the rest of " + mTarget.string() + " ended at byte " + std::to_string(Received()) + " of " + std::to_string(mTotal));
    platform::Log::Error("DownloadHandlerPartial.CompleteContent(): " + StopReason());
    CloseStream();
    return false;
  }
  return DownloadHandlerFile::CompleteContent();
}

}  // namespace app
