#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/EpisodeData.h"
#include "catalogue/VideoList.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace app {

// The episode catalogue of the main scene: the episodes in library order and three video lists. The
// local list (mLocalVideoListFileName in the persistent data folder) records which video versions
// are on the device; the online and backup lists come from the video servers.
//
// At the first frame the local list is loaded and the episodes' statuses brought in line with the
// files on disk. A first run (no file yet) writes the list configured with the component and
// changes no status. A file that cannot be read, and anything at its place that is no regular file
// (a folder, a FIFO: never waited on), is logged, moved aside (same name + ".unreadable"), and the
// run goes on as a first run.
class Library : public platform::Component {
public:
  enum class DownloadMode {
    Ask = 0,            // no choice yet: off a local area network the no-LAN window is shown
    LanOnly = 1,        // download on a local area network only
    LanAndCarrier = 2,  // on a local area network and on the carrier data network
  };

  static inline platform::Ref<Library> Instance;

  std::vector<std::shared_ptr<EpisodeData>> mEpisodes;  // the index is the episode index
  bool mEpisodesUpdating = false;                       // episode downloads have been queued
  bool mEpisodesUpdated = false;                        // nothing needs a download or is downloading
  std::string mLocalVideoListFileName = "videos_local.xml";
  VideoList mLocalVideoList;  // configured: what the first run writes to disk
  std::string mOnlineVideoListFileName = "videos_online.xml";
  VideoList mOnlineVideoList;
  std::string mBackupOnlineVideoListFileName = "videos_backup_online.xml";
  VideoList mBackupOnlineVideoList;
  bool mOnlineListLoading = false;  // the online list is being fetched
  bool mOnlineListLoaded = false;   // the online list has been read in this run
  platform::Ref<platform::SceneObject> mNoSpaceWindow;
  platform::Ref<platform::SceneObject> mNoLanWindow;
  DownloadMode mDownloadMode = DownloadMode::Ask;

  void OnCreate() override;
  void OnFirstFrame() override;

  // Reads the local list from the persistent data folder and validates it; writes the configured
  // list when there is no file yet (or the file was unreadable and has been moved aside).
  void LoadLocalVideos();
  // Writes mLocalVideoList to the persistent data folder, replacing the file whole and atomically.
  // A failure is logged and leaves the previous file as it was.
  void SaveLocalVideos();

  // The first entry with this id (exact comparison), or null. The entry itself: callers change it
  // in place (and save). Valid until its list is replaced.
  VideoData* GetLocalVideoData(const std::string& aId);
  VideoData* GetOnlineVideoData(const std::string& aId);

  // Records that the video of episode aId has just been downloaded to aPath: the local entry takes
  // aPath and the online version, the local list is saved, and mEpisodesUpdated becomes true exactly
  // when no episode is Downloading. An id without a local or an online entry is logged and changes
  // no entry.
  void SetVideoUpToDate(const std::string& aId, const std::string& aPath);

  // The episode at aIndex, or null outside the list.
  std::shared_ptr<EpisodeData> GetEpisode(std::int32_t aIndex) const;
  // The first episode with this mId, or null.
  std::shared_ptr<EpisodeData> GetEpisode(const std::string& aId) const;

  // The local list's full path: the persistent data folder joined with mLocalVideoListFileName.
  std::filesystem::path LocalVideoListPath() const;

  static void Describe(platform::TypeBuilder<Library>& aType);

private:
  // Brings every local entry's episode in line with the disk; resets entries whose file is gone
  // and then saves once.
  void ValidateLocalVideos();
  // Moves an unreadable local list out of the way, to the first free name among aFile + ".unreadable",
  // ".unreadable.2", ".unreadable.3"...; the name it got, or empty (and aError) when it could not.
  std::filesystem::path MoveAside(const std::filesystem::path& aFile, std::string& aError);
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Library::DownloadMode) {
  return {"Ask", "LanOnly", "LanAndCarrier"};
}

}  // namespace app
