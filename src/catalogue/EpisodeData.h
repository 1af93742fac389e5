#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/QuestionData.h"
#include "platform/core/Described.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
class VideoClip;
}  // namespace platform

namespace app {

struct DownloadResponse;

// One episode: its identity, the state of its video, its mini-game and its quiz questions. The
// scene owns the episodes (Library's mEpisodes); everything else shares the same records.
class EpisodeData {
public:
  enum class EpisodeStatus {
    Unavailable = 0,  // no usable video; the episode cannot be started
    Downloading = 1,  // a download of its video is queued or running
    Playable = 2,     // the episode can be started
  };
  using EmptyCallback = std::function<void()>;
  using FloatCallback = std::function<void(float aValue)>;

  std::string mId;    // the key into the video lists (VideoData::id)
  std::string mName;  // said when its tile is tapped
  EpisodeStatus mStatus = EpisodeStatus::Unavailable;
  // A clip shipped with the app; when set it is always played instead of a downloaded file.
  std::shared_ptr<platform::VideoClip> mVideoClip;
  std::string mVideoPath;  // full path of the downloaded video file
  std::string mGameDescription = "Game Description!";
  platform::Ref<platform::SceneObject> mGame;  // empty: the episode has no mini-game
  std::vector<QuestionData> mQuestions;        // in the order they are asked
  // Raised when mStatus changes; subscribers read the new status (and path) from the record.
  platform::Event<> EventStatusChange;
  // Raised for each progress report of the episode's running download, with the fraction 0..1.
  platform::Event<float> EventProgressChange;

  // Stores aStatus; raises EventStatusChange when it differs from the previous status.
  void SetStatus(EpisodeStatus aStatus);
  // Stores aStatus and aVideoPath together, then raises EventStatusChange by the same rule, so that
  // subscribers see both already updated.
  void SetStatus(EpisodeStatus aStatus, std::string aVideoPath);
  // The progress callback of the episode's download: forwards aValue to EventProgressChange.
  void OnDownloadProgress(float aValue);
  // The finished callback of the episode's download. A success records the file (mVideoPath, the
  // local list) and makes the episode Playable. A failure, while the network allows downloads, is
  // tried again from the backup server directly behind the failed download, up to
  // update_rules::kMaxAttempts attempts in one update; otherwise the episode is Unavailable.
  void OnDownloadFinished(const DownloadResponse& aResponse);

  // Attempts at the episode's video in the current update (the first download and its retries).
  int mDownloadAttempts = 0;

  static void Describe(platform::TypeBuilder<EpisodeData>& aType);
};

// Scene files may write the status by name.
constexpr std::array<std::string_view, 3> EnumNamesOf(EpisodeData::EpisodeStatus) {
  return {"Unavailable", "Downloading", "Playable"};
}

}  // namespace app
