#include "catalogue/Library.h"

#include <system_error>
#include <utility>

#include "catalogue/VideoListXml.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/scene/Describe.h"

namespace app {

namespace {

using EpisodeStatus = EpisodeData::EpisodeStatus;

constexpr int kMaxAsideNames = 100;

bool FileExists(const std::string& aPath) {
  if (aPath.empty()) return false;
  std::error_code lError;
  return std::filesystem::is_regular_file(aPath, lError);
}

bool PathTaken(const std::filesystem::path& aPath) {
  std::error_code lError;
  return std::filesystem::symlink_status(aPath, lError).type() != std::filesystem::file_type::not_found;
}

}  // namespace

void Library::OnCreate() {
  if (!Instance) Instance.Reset(this);
}

void Library::OnFirstFrame() {
  // The subscriptions to the connection monitor come first, once it exists: Data's EventConnected,
  // EventDisconnected, EventNetworkReachabilityChanged and EventNoConnectionFound, in that order.
  LoadLocalVideos();
}

std::filesystem::path Library::LocalVideoListPath() const {
  // Outside a running scene there is no data folder: an empty path, which no file operation accepts.
  platform::Engine* lEngine = GetEngine();
  if (lEngine == nullptr) return {};
  return platform::Services::Get<platform::Device>(*lEngine).PersistentDataPath() / mLocalVideoListFileName;
}

void Library::LoadLocalVideos() {
  const std::filesystem::path lPath = LocalVideoListPath();
  if (!PathTaken(lPath)) {
    SaveLocalVideos();
    return;
  }
  VideoListXml::ReadResult lRead = VideoListXml::ReadFile(lPath);
  if (lRead.mOk) {
    mLocalVideoList = std::move(lRead.mList);
    ValidateLocalVideos();
    return;
  }
  // Nothing of an unreadable list is trusted and nothing of it is lost: it is kept under another
  // name and the configured list is written as on a first run.
  std::string lMoveError;
  const std::filesystem::path lAside = MoveAside(lPath, lMoveError);
  if (lAside.empty()) {
    platform::Log::Error("Library.LoadLocalVideos(): cannot read " + lPath.string() + ": " + lRead.mError +
                         "; it cannot be moved aside either (" + lMoveError +
                         "), so it stays and the configured list is used");
    return;
  }
  platform::Log::Error("Library.LoadLocalVideos(): cannot read " + lPath.string() + ": " + lRead.mError +
                       "; moved it to " + lAside.string() + " and started from the configured list");
  SaveLocalVideos();
}

std::filesystem::path Library::MoveAside(const std::filesystem::path& aFile, std::string& aError) {
  for (int lNumber = 1; lNumber <= kMaxAsideNames; ++lNumber) {
    std::filesystem::path lAside = aFile;
    lAside += lNumber == 1 ? std::string(".unreadable") : ".unreadable." + std::to_string(lNumber);
    if (PathTaken(lAside)) continue;
    std::error_code lError;
    std::filesystem::rename(aFile, lAside, lError);
    if (lError) {
      aError = lError.message();
      return {};
    }
    return lAside;
  }
  aError = "every name up to " + aFile.string() + ".unreadable." + std::to_string(kMaxAsideNames) + " is taken";
  return {};
}

void Library::ValidateLocalVideos() {
  bool lChanged = false;
  // By index, and with the entry read before each status change: subscribers run inside SetStatus.
  for (std::size_t lIndex = 0; lIndex < mLocalVideoList.videos.size(); ++lIndex) {
    VideoData& lEntry = mLocalVideoList.videos[lIndex];
    const std::shared_ptr<EpisodeData> lEpisode = GetEpisode(lEntry.id);
    if (lEntry.version == 0) {
      if (lEpisode) lEpisode->SetStatus(EpisodeStatus::Unavailable);
    } else if (FileExists(lEntry.url)) {
      if (lEpisode) lEpisode->SetStatus(EpisodeStatus::Playable, lEntry.url);
    } else {
      // The file has gone: the entry no longer stands for a copy. An entry of no known episode is
      // still reset, so that the list on disk says what the disk holds.
      lEntry.url.clear();
      lEntry.version = 0;
      lEntry.size = 0;
      lChanged = true;
      if (lEpisode) lEpisode->SetStatus(EpisodeStatus::Unavailable);
    }
  }
  if (lChanged) SaveLocalVideos();
}

void Library::SaveLocalVideos() {
  std::string lError;
  if (!VideoListXml::WriteFile(mLocalVideoList, LocalVideoListPath(), lError)) {
    platform::Log::Error("Library.SaveLocalVideos(): " + lError);
  }
}

VideoData* Library::GetLocalVideoData(const std::string& aId) {
  for (VideoData& lEntry : mLocalVideoList.videos) {
    if (lEntry.id == aId) return &lEntry;
  }
  return nullptr;
}

VideoData* Library::GetOnlineVideoData(const std::string& aId) {
  for (VideoData& lEntry : mOnlineVideoList.videos) {
    if (lEntry.id == aId) return &lEntry;
  }
  return nullptr;
}

void Library::SetVideoUpToDate(const std::string& aId, const std::string& aPath) {
  VideoData* lLocal = GetLocalVideoData(aId);
  const VideoData* lOnline = GetOnlineVideoData(aId);
  if (lLocal == nullptr || lOnline == nullptr) {
    platform::Log::Error(std::string("Library.SetVideoUpToDate(): no ") + (lLocal == nullptr ? "local" : "online") +
                         " entry for \"" + aId + "\"; the local list is not changed");
  } else {
    lLocal->url = aPath;
    lLocal->version = lOnline->version;
    SaveLocalVideos();
  }
  bool lAnyDownloading = false;
  for (const std::shared_ptr<EpisodeData>& lEpisode : mEpisodes) {
    if (lEpisode && lEpisode->mStatus == EpisodeStatus::Downloading) lAnyDownloading = true;
  }
  mEpisodesUpdated = !lAnyDownloading;
}

std::shared_ptr<EpisodeData> Library::GetEpisode(std::int32_t aIndex) const {
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mEpisodes.size()) return nullptr;
  return mEpisodes[static_cast<std::size_t>(aIndex)];
}

std::shared_ptr<EpisodeData> Library::GetEpisode(const std::string& aId) const {
  for (const std::shared_ptr<EpisodeData>& lEpisode : mEpisodes) {
    if (lEpisode && lEpisode->mId == aId) return lEpisode;
  }
  return nullptr;
}

void Library::Describe(platform::TypeBuilder<Library>& aType) {
  MT_FIELD(aType, mEpisodes);
  MT_FIELD(aType, mEpisodesUpdating);
  MT_FIELD(aType, mEpisodesUpdated);
  MT_FIELD(aType, mLocalVideoListFileName);
  MT_FIELD(aType, mLocalVideoList);
  MT_FIELD(aType, mOnlineVideoListFileName);
  MT_FIELD(aType, mOnlineVideoList);
  MT_FIELD(aType, mBackupOnlineVideoListFileName);
  MT_FIELD(aType, mBackupOnlineVideoList);
  MT_FIELD(aType, mOnlineListLoading);
  MT_FIELD(aType, mOnlineListLoaded);
  MT_FIELD(aType, mNoSpaceWindow);
  MT_FIELD(aType, mNoLanWindow);
  MT_FIELD(aType, mDownloadMode);
  aType.Operation("LoadLocalVideos", &Library::LoadLocalVideos);
  aType.Operation("SaveLocalVideos", &Library::SaveLocalVideos);
}

MT_COMPONENT(Library)

}  // namespace app
