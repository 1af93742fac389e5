#include "catalogue/EpisodeData.h"

#include <utility>

#include "platform/media/VideoClip.h"
#include "platform/scene/Describe.h"

namespace app {

void EpisodeData::SetStatus(EpisodeStatus aStatus) {
  const EpisodeStatus lPrevious = mStatus;
  mStatus = aStatus;
  if (mStatus != lPrevious) EventStatusChange.Raise();
}

void EpisodeData::SetStatus(EpisodeStatus aStatus, std::string aVideoPath) {
  const EpisodeStatus lPrevious = mStatus;
  mStatus = aStatus;
  mVideoPath = std::move(aVideoPath);
  if (mStatus != lPrevious) EventStatusChange.Raise();
}

void EpisodeData::OnDownloadProgress(float aValue) { EventProgressChange.Raise(aValue); }

void EpisodeData::Describe(platform::TypeBuilder<EpisodeData>& aType) {
  aType.Field("mId", &EpisodeData::mId);
  aType.Field("mName", &EpisodeData::mName);
  aType.Field("mStatus", &EpisodeData::mStatus);
  aType.Field("mVideoClip", &EpisodeData::mVideoClip);
  aType.Field("mVideoPath", &EpisodeData::mVideoPath);
  aType.Field("mGameDescription", &EpisodeData::mGameDescription);
  aType.Field("mGame", &EpisodeData::mGame);
  aType.Field("mQuestions", &EpisodeData::mQuestions);
}

}  // namespace app
