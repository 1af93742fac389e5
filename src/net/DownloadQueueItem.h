#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/DownloadResponse.h"

namespace platform {
class WebRequest;
}  // namespace platform

namespace app {

// One download of Data's queue, shared between the queue and the code that made it.
struct DownloadQueueItem {
  // Making an item gives it a new GUID.
  DownloadQueueItem();

  std::string mGuid;      // 36 characters, lowercase hexadecimal in groups 8-4-4-4-12
  std::string mUrl;
  std::string mFileName;  // full path of the target file
  std::string mEpisodeId; // "" for the video lists
  // Downloaded into a partial file beside the target (PartialDownload) and renamed over it once
  // whole; an attempt that is cut off leaves the partial, which the next attempt from the same
  // address for the same mVersion resumes.
  bool mResumable = false;
  std::int32_t mVersion = 0;  // what is fetched (the episode's online version), for the partial
  // The most bytes the file may have (-1: no cap): a longer body, announced or sent, fails the item.
  std::int64_t mMaxBytes = -1;
  std::function<void(float aValue)> mProgressCallback;                       // Data::FloatCallback
  std::function<void(const DownloadResponse& aResponse)> mFinishedCallback;  // Data::DownloadCallback
  std::shared_ptr<platform::WebRequest> mRequest;  // set when the download starts, never cleared
  // When the transfer started (real time since start-up, a monotonic clock; -1 before): the start
  // of the watchdog's allowance, so that time waited in the queue does not count, nor does a change
  // of the calendar clock.
  double mStartTime = -1.0;
};

}  // namespace app
