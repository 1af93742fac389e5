#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/EpisodeData.h"
#include "catalogue/VideoList.h"
#include "net/DownloadResponse.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "speech/Speaker.h"

namespace platform {
class Device;
class FolderListing;
}  // namespace platform

namespace app {

class Data;
class ListWriter;

// The episode catalogue of the main scene: the episodes in library order and three video lists. The
// local list (mLocalVideoListFileName in the persistent data folder) records which video versions
// are on the device; the online and backup lists come from the video servers.
//
// At the first frame the local list is loaded and the episodes' statuses brought in line with the
// files on disk. A first run (no file yet) writes the list configured with the component and
// changes no status. A file that cannot be read, and anything at its place that is no regular file
// (a folder, a FIFO: never waited on), is logged, moved aside (same name + ".unreadable"), and the
// run goes on as a first run. A file that the device cannot read (permission, an I/O error), or
// that cannot be moved aside, stays as it is: every episode without a built-in clip is Unavailable
// for this run and nothing is saved over the file, or a passing fault would cost every video.
//
// Only files in the persistent data folder are ever deleted or played from the local list (never
// the local list itself or the folder's lock): an entry whose path leads elsewhere counts as no copy.
//
// The online side follows the connection monitor (Data): at the first connection it fetches the
// online list from the current server and its copy from the other one, compares the online list
// with the local one and queues each missing or outdated episode video, within the user's network
// choice (mDownloadMode) and the free space, showing mNoLanWindow or mNoSpaceWindow when either
// stops it. It stops the downloads when the connection goes, or when the device leaves the local
// area network and the carrier network is not allowed. A downloaded list that cannot be read is a
// failed fetch and is kept aside as an unreadable local list is; an entry whose address is no http
// or https address of a plain file name is skipped with an error.
class Library : public platform::Component, public SpokenTextSource {
public:
  enum class DownloadMode {
    Ask = 0,            // no choice yet: off a local area network the no-LAN window is shown
    LanOnly = 1,        // download on a local area network only
    LanAndCarrier = 2,  // on a local area network and on the carrier data network
  };

  static inline platform::Ref<Library> Instance;
  // The local list's usual name, and the data folder's download folder.
  static constexpr const char* kLocalListFileName = "videos_local.xml";
  static constexpr const char* kDownloadFolderName = "data";

  std::vector<std::shared_ptr<EpisodeData>> mEpisodes;  // the index is the episode index
  bool mEpisodesUpdating = false;                       // episode downloads have been queued
  bool mEpisodesUpdated = false;                        // nothing needs a download or is downloading
  std::string mLocalVideoListFileName = kLocalListFileName;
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

  Library();
  // Writes the saves asked for that are not written yet.
  ~Library() override;
  void OnCreate() override;
  void OnFirstFrame() override;
  // Runs what waited for a save of the local list (the replacements of outdated videos).
  void OnFrame() override;
  // Each episode's name, game description, and its questions with their answers and reasons.
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  // ---- the online side
  // Data's events.
  void OnConnected();
  void OnDisconnected();
  void OnNoConnection();
  void OnReachabilityChanged();
  // The user's network choice (a DownloadMode number; any number is stored).
  void OnSetDownloadMode(std::int32_t aMode);
  // Queues the online list from Data's current server and its copy from the other one.
  void LoadOnlineVideos();
  // The finished callbacks of the two lists' downloads.
  void OnOnlineDownloaded(const DownloadResponse& aResponse);
  void OnBackupXMLDownloaded(const DownloadResponse& aResponse);

  // Starts reading what a library reads at its first frame on threads of their own, as soon as
  // aEngine's data folder is locked: the local list under its usual name (LocalListPreload) and the
  // listing of the download folder (StartListings). A library takes them at its first frame.
  static void BeginStartReads(platform::Engine& aEngine);
  // Reads the local list from the persistent data folder (or takes the read begun at the start) and
  // validates it; writes the configured list when there is no file yet (or the file was unreadable
  // and has been moved aside).
  void LoadLocalVideos();
  // Writes mLocalVideoList to the persistent data folder, replacing the file whole and atomically,
  // off the frame (ListWriter): the file holds it a write later. A failure is logged and leaves the
  // previous file as it was; so does a list that could not be read at the start
  // (IsLocalListUnusable). Code that replaces mLocalVideoList saves it through here.
  void SaveLocalVideos();
  // Blocks until the saves asked for are written (tests, tools; the app never waits for one).
  void WaitForSaves();
  // Downloads of the update wait for the save that stops the list claiming the videos they replace.
  bool HasDownloadsWaitingForASave() const { return !mAwaitingQueue.empty(); }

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
  // The data subfolder of the persistent data folder, where every download goes.
  std::filesystem::path DataFolderPath() const;
  // aPath names a file directly in the persistent data folder or in its data subfolder (a real
  // folder, not a link), that is no symbolic link itself, and neither the local list nor the
  // folder's lock. Told from the path's text and one look at the file, without resolving links:
  // the folder is resolved once per run, and a path with ".." in it is never inside.
  bool IsInDataFolder(const std::filesystem::path& aPath) const;
  // The persistent data folder cannot be written (a read-only volume, no write permission): the
  // videos on it play, and nothing is downloaded or saved in this run.
  bool IsDataFolderReadOnly() const;
  // The local list on disk could not be read and is left alone for this run.
  bool IsLocalListUnusable() const { return mLocalListUnusable; }
  // Deletes the file at aPath when it is in the persistent data folder; a file elsewhere is left and named
  // in an error of aOperation. Nothing at aPath is no error.
  void DeleteDataFile(const std::filesystem::path& aPath, const char* aOperation) const;
  // The network the device is on now is a local area network.
  bool OnLocalAreaNetwork() const;

  // The bytes that the episode videos and their partial downloads take in the data subfolder.
  std::uintmax_t VideoBytes() const;
  // Deletes every downloaded video and partial download: the entries stop claiming them first (and
  // are saved; while the list cannot be saved nothing is deleted), then the files go and the episodes
  // without a built-in clip download again, at once when the online list has been read in this run,
  // else after the next connection. The bytes freed.
  std::uintmax_t DeleteVideos();

  static void Describe(platform::TypeBuilder<Library>& aType);

private:
  // The device of the engine that runs the library; null outside a running scene, where there is no
  // data folder and no network.
  platform::Device* GetDevice() const;
  // The persistent data folder; empty (which no file operation accepts) outside a running scene.
  std::filesystem::path PersistentDataPath() const;
  // Brings every local entry's episode in line with the disk; resets entries whose file is gone
  // and then saves once.
  void ValidateLocalVideos();
  // The local list stays on disk as it is: nothing is saved over it, and every episode that
  // depends on it is Unavailable.
  void GiveUpLocalList();
  // The update decision: which episodes need their video, within the network choice and the free
  // space; queues them at Data.
  void UpdateLocalVideos();
  // Cancels the queued episode downloads.
  void StopUpdatingLocal();
  // SaveLocalVideos, waited for; true when the file on disk now holds the list.
  bool WriteLocalVideos();
  // A save of the local list: of the entry aChanged only (the others are as the writer has them),
  // or of the whole list when null. aThen(saved) runs on the main thread once the file holds it
  // (at once, with false, when nothing can be saved); aAfterTheOthers: the saves asked for already
  // cover it, only aThen waits for them.
  void SaveLocal(const VideoData* aChanged, std::function<void(bool)> aThen = nullptr, bool aAfterTheOthers = false);
  // Queues the downloads of aEpisodes (Downloading, waiting for their turn), deleting each one's
  // outdated video first when aUnclaimed (the list on disk claims it no longer).
  void QueueDownloads(const std::vector<std::shared_ptr<EpisodeData>>& aEpisodes, bool aUnclaimed);
  // A partial video (PartialDownload) stays only while it can still become the video that the online
  // list asks for: the version its episode needs, under that file name; the others go (a new version
  // makes the old one's part worthless). Partials of queued downloads are left to them.
  void DiscardStalePartials(const Data& aData);
  // A downloaded list that cannot be read: kept aside in its one ".unreadable" copy (replacing an
  // earlier one) and named in an error of aOperation.
  void PutAsideList(const std::filesystem::path& aFile, const std::string& aReason, const char* aOperation);
  // A list whose download failed: whatever of it arrived goes.
  void DropFailedList(const DownloadResponse& aResponse);
  // The most bytes an episode video with this online entry may have (DownloadQueueItem::mMaxBytes).
  std::int64_t VideoByteCap(const VideoData& aOnline) const;
  void ShowWindow(const platform::Ref<platform::SceneObject>& aWindow, const char* aTrace);

  // What the data folder is, looked at once: its path as given and resolved, whether its data
  // subfolder is usable (a real folder, or nothing yet), and whether it can be written.
  struct FolderFacts {
    std::filesystem::path mGiven;
    std::filesystem::path mResolved;
    std::string mGivenText;     // with a separator at the end
    std::string mResolvedText;  // the same
    std::string mDownloadFolderText;
    std::string mResolvedDownloadFolderText;
    bool mDownloadFolderUsable = true;
    std::string mDownloadFolderProblem;
    bool mReadOnly = false;
  };
  const FolderFacts& Facts() const;
  // Where aPath is for the local list: outside the data folder, a symbolic link, nothing there, a
  // regular file, or anything else (a folder, a FIFO). One lstat at most.
  enum class EntryFile { Outside, Link, Missing, Regular, Other };
  EntryFile LookAtEntry(std::string_view aPath) const;
  // The lexical half of IsInDataFolder.
  bool IsInDataFolderByName(std::string_view aPath) const;
  // The local list itself, one kept aside, or the folder's lock.
  bool IsOwnFileName(std::string_view aName) const;
  // The names in the download folder and what each is; null when it is not usable.
  std::shared_ptr<const platform::FolderListing> ListDownloadFolder() const;

  bool mLocalListUnusable = false;
  mutable std::optional<FolderFacts> mFacts;
  std::unique_ptr<ListWriter> mWriter;
  std::size_t mWriterListSize = SIZE_MAX;  // the length of the list the writer was handed whole; SIZE_MAX: none
  std::uint64_t mUpdateRun = 0;            // counts the stops of the update
  std::set<std::string> mAwaitingQueue;    // episodes whose download waits for the save that unclaims their old video
  // While the local list is validated: the listing that answers for the entries in the download folder.
  std::shared_ptr<const platform::FolderListing> mDownloadFolderListing;
  // A lost connection stopped the update: it runs again at the next connection.
  bool mUpdateStoppedByDisconnection = false;

  friend class EpisodeData;  // its retry caps the backup's copy as the update caps the first
};

constexpr std::array<std::string_view, 3> EnumNamesOf(Library::DownloadMode) {
  return {"Ask", "LanOnly", "LanAndCarrier"};
}

}  // namespace app
