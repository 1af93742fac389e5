#include "catalogue/EpisodeData.h"

#include <algorithm>
#include <utility>

#include "catalogue/Library.h"
#include "catalogue/UpdateRules.h"
#include "net/Data.h"
#include "net/DownloadQueueItem.h"
#include "net/DownloadResponse.h"
#include "platform/core/Log.h"
#include "platform/device/Trace.h"
#include "platform/media/VideoClip.h"
#include "platform/scene/Describe.h"

namespace app {
namespace {

void TraceStatus(const EpisodeData& aEpisode) {
  platform::Trace::Write("status", {{"id", aEpisode.mId}, {"status", EnumNamesOf(aEpisode.mStatus)[static_cast<std::size_t>(aEpisode.mStatus)]}});
}

}  // namespace

void EpisodeData::SetStatus(EpisodeStatus aStatus) {
  const EpisodeStatus lPrevious = mStatus;
  mStatus = aStatus;
  if (mStatus == lPrevious) return;
  TraceStatus(*this);
  EventStatusChange.Raise();
}

void EpisodeData::SetStatus(EpisodeStatus aStatus, std::string aVideoPath) {
  const EpisodeStatus lPrevious = mStatus;
  mStatus = aStatus;
  mVideoPath = std::move(aVideoPath);
  if (mStatus == lPrevious) return;
  TraceStatus(*this);
  EventStatusChange.Raise();
}

void EpisodeData::OnDownloadProgress(float aValue) { EventProgressChange.Raise(aValue); }

void EpisodeData::OnDownloadFinished(const DownloadResponse& aResponse) {
  Library* lLibrary = Library::Instance.Get();
  if (lLibrary == nullptr) {
    platform::Log::Error("EpisodeData.OnDownloadFinished(): no Library for \"" + mId + "\"");
    SetStatus(EpisodeStatus::Unavailable);
    return;
  }
  const VideoData* lOnline = lLibrary->GetOnlineVideoData(mId);
  if (aResponse.mSuccess) {
    // The path and the size are in place before the status is announced.
    mVideoPath = aResponse.mFileName;
    VideoData* lLocal = lLibrary->GetLocalVideoData(mId);
    if (lLocal != nullptr && lOnline != nullptr) lLocal->size = lOnline->size;
    SetStatus(EpisodeStatus::Playable);
    lLibrary->SetVideoUpToDate(mId, aResponse.mFileName);
    return;
  }
  const bool lOnLan = lLibrary->OnLocalAreaNetwork();
  const int lMode = static_cast<int>(lLibrary->mDownloadMode);
  switch (update_rules::OnFailure(lOnLan, lMode, mDownloadAttempts)) {
    case update_rules::RetryAction::NotAllowed:
      SetStatus(EpisodeStatus::Unavailable);
      return;
    case update_rules::RetryAction::AttemptsSpent:
      platform::Log::Error("EpisodeData.OnDownloadFinished(): the video of \"" + mId + "\" failed " +
                           std::to_string(mDownloadAttempts) + " times (last: " + aResponse.mText + "); it stays unavailable");
      SetStatus(EpisodeStatus::Unavailable);
      return;
    case update_rules::RetryAction::Retry: break;
  }
  // The item that has just ended is in the queue until this callback returns: first in the queue
  // when a download ends, anywhere in it while the queue is being cancelled.
  Data* lData = Data::Instance.Get();
  if (lData == nullptr) {
    platform::Log::Error("EpisodeData.OnDownloadFinished(): no Data in the scene; \"" + mId + "\" is not tried again");
    SetStatus(EpisodeStatus::Unavailable);
    return;
  }
  std::vector<std::shared_ptr<DownloadQueueItem>>& lQueue = lData->mDownloadQueue;
  const auto lFailed = std::find_if(lQueue.begin(), lQueue.end(), [&](const auto& aItem) { return aItem && aItem->mGuid == aResponse.mGuid; });
  if (lFailed == lQueue.end()) {
    platform::Log::Error("EpisodeData.OnDownloadFinished(): the download of \"" + mId + "\" is not in the queue; it is not tried again");
    SetStatus(EpisodeStatus::Unavailable);
    return;
  }
  const std::shared_ptr<DownloadQueueItem> lFailedItem = *lFailed;
  const VideoData* lBackup = nullptr;
  for (const VideoData& lEntry : lLibrary->mBackupOnlineVideoList.videos) {
    if (lEntry.id == lFailedItem->mEpisodeId) {
      lBackup = &lEntry;
      break;
    }
  }
  if (lBackup == nullptr) {
    platform::Log::Error("EpisodeData.OnDownloadFinished(): the backup list has no entry for \"" + lFailedItem->mEpisodeId +
                         "\"; the video is not tried again and stays unavailable");
    SetStatus(EpisodeStatus::Unavailable);
    return;
  }
  if (const std::string lProblem = update_rules::CheckVideoAddress(
          lBackup->url, {lLibrary->mOnlineVideoListFileName, lLibrary->mBackupOnlineVideoListFileName});
      !lProblem.empty()) {
    platform::Log::Error("EpisodeData.OnDownloadFinished(): the backup entry of \"" + lFailedItem->mEpisodeId + "\": " + lProblem +
                         "; the video is not tried again and stays unavailable");
    SetStatus(EpisodeStatus::Unavailable);
    return;
  }
  SetStatus(EpisodeStatus::Unavailable);
  SetStatus(EpisodeStatus::Downloading);
  auto lRetry = std::make_shared<DownloadQueueItem>();
  lRetry->mUrl = lBackup->url;
  lRetry->mFileName = aResponse.mFileName;
  lRetry->mEpisodeId = lFailedItem->mEpisodeId;
  lRetry->mProgressCallback = lFailedItem->mProgressCallback;
  lRetry->mFinishedCallback = lFailedItem->mFinishedCallback;
  // A resumable attempt's bytes stay in its partial, beside the same target: the retry resumes them
  // only from the address they came from, and otherwise starts from zero. Any other writes into the
  // target from its first byte without cutting it, so what the failed attempt left there goes.
  lRetry->mResumable = lFailedItem->mResumable;
  lRetry->mVersion = lFailedItem->mVersion;
  lRetry->mMaxBytes = lLibrary->VideoByteCap(*lBackup);
  if (!lRetry->mResumable) lLibrary->DeleteDataFile(aResponse.mFileName, "EpisodeData.OnDownloadFinished()");
  ++mDownloadAttempts;
  platform::Trace::Write("catalogue", {{"catalogue", "retry"}, {"id", mId}, {"attempt", mDownloadAttempts}, {"url", lRetry->mUrl}});
  // Directly behind the failed download, so that it runs next; no new-download event, since the
  // end of the failed one starts it.
  lQueue.insert(std::find(lQueue.begin(), lQueue.end(), lFailedItem) + 1, std::move(lRetry));
}

void EpisodeData::Describe(platform::TypeBuilder<EpisodeData>& aType) {
  MT_FIELD(aType, mId);
  MT_FIELD(aType, mName);
  MT_FIELD(aType, mStatus);
  MT_FIELD(aType, mVideoClip);
  MT_FIELD(aType, mVideoPath);
  MT_FIELD(aType, mGameDescription);
  MT_FIELD(aType, mGame);
  MT_FIELD(aType, mQuestions);
}

}  // namespace app
