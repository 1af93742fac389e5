#include "catalogue/EpisodeData.h"

#include <utility>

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
