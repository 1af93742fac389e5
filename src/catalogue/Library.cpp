#include "catalogue/Library.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <system_error>
#include <utility>

#include "catalogue/ListWriter.h"
#include "catalogue/LocalListPreload.h"
#include "catalogue/UpdateRules.h"
#include "catalogue/VideoListXml.h"
#include "net/Data.h"
#include "net/PartialDownload.h"
#include "platform/core/Files.h"
#include "platform/core/FolderListing.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/StartListings.h"
#include "platform/device/Trace.h"
#include "platform/scene/Describe.h"

namespace app {

namespace {

using EpisodeStatus = EpisodeData::EpisodeStatus;

constexpr const char* kDataFolderName = Library::kDownloadFolderName;

// Follows links, and counts a path that cannot be examined as no file.
bool FileExists(const std::string& aPath) {
  if (aPath.empty()) return false;
  std::error_code lError;
  return std::filesystem::is_regular_file(aPath, lError);
}

// Stricter than FileExists: links are not followed, so a dangling link counts as taken, and so
// does a path whose state cannot be determined. Only a path known to be absent is free to be
// written or renamed to.
bool PathTaken(const std::filesystem::path& aPath) {
  std::error_code lError;
  return std::filesystem::symlink_status(aPath, lError).type() != std::filesystem::file_type::not_found;
}

}  // namespace

Library::Library() = default;
Library::~Library() = default;

void Library::OnCreate() {
  // The first Library to be created holds Instance; a later one leaves it alone.
  if (!Instance) Instance.Reset(this);
}

void Library::ListSpokenTexts(std::vector<std::string>& aOut) const {
  for (const std::shared_ptr<EpisodeData>& lEpisode : mEpisodes) {
    if (!lEpisode) continue;
    aOut.push_back(lEpisode->mName);
    aOut.push_back(lEpisode->mGameDescription);
    for (const QuestionData& lQuestion : lEpisode->mQuestions) lQuestion.ListSpokenTexts(aOut);
  }
}

void Library::OnFirstFrame() {
  // Data claims its Instance at its OnCreate, before any first frame; a scene without it has only
  // the local side.
  if (Data::Instance) {
    Data::Instance->EventConnected.Subscribe(this, &Library::OnConnected);
    Data::Instance->EventDisconnected.Subscribe(this, &Library::OnDisconnected);
    Data::Instance->EventNetworkReachabilityChanged.Subscribe(this, &Library::OnReachabilityChanged);
    Data::Instance->EventNoConnectionFound.Subscribe(this, &Library::OnNoConnection);
  }
  LoadLocalVideos();
}

// Null while the component has no engine. The path getters then return an empty path and the
// network counts as not local.
platform::Device* Library::GetDevice() const {
  platform::Engine* lEngine = GetEngine();
  return lEngine != nullptr ? &platform::Services::Get<platform::Device>(*lEngine) : nullptr;
}

std::filesystem::path Library::PersistentDataPath() const {
  platform::Device* lDevice = GetDevice();
  return lDevice != nullptr ? lDevice->PersistentDataPath() : std::filesystem::path();
}

bool Library::OnLocalAreaNetwork() const {
  platform::Device* lDevice = GetDevice();
  return lDevice != nullptr && lDevice->Reachability() == platform::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Library::OnConnected() {
  // Both lists and every video are written into the download folder: with nowhere to write them,
  // nothing is fetched (said once at the start).
  if (Facts().mReadOnly || !Facts().mDownloadFolderUsable) return;
  if (!mOnlineListLoading && !mOnlineListLoaded) {
    LoadOnlineVideos();
    return;
  }
  if (mUpdateStoppedByDisconnection) {
    mUpdateStoppedByDisconnection = false;
    if (mOnlineListLoaded && !mEpisodesUpdating && !mEpisodesUpdated) UpdateLocalVideos();
  }
}

void Library::OnDisconnected() {
  if (!mEpisodesUpdating) return;
  StopUpdatingLocal();
  mUpdateStoppedByDisconnection = true;
}

void Library::OnNoConnection() { platform::Log::Info("Show No Connection window!"); }

void Library::OnReachabilityChanged() {
  // Before the online list is here there is nothing to compare with, and after a completed update
  // there is nothing left to fetch.
  if (!mOnlineListLoaded || mEpisodesUpdated) return;
  using update_rules::ReachabilityAction;
  switch (update_rules::OnReachability(mEpisodesUpdating, OnLocalAreaNetwork(), static_cast<int>(mDownloadMode))) {
    case ReachabilityAction::Nothing: break;
    case ReachabilityAction::Stop: StopUpdatingLocal(); break;
    case ReachabilityAction::StopAndAsk:
      StopUpdatingLocal();
      ShowWindow(mNoLanWindow, "no-lan");
      break;
    case ReachabilityAction::Update: UpdateLocalVideos(); break;
  }
}

void Library::OnSetDownloadMode(std::int32_t aMode) {
  // Stored before the update starts, because UpdateLocalVideos reads mDownloadMode when it decides
  // whether it must ask.
  mDownloadMode = static_cast<DownloadMode>(aMode);
  platform::Trace::Write("catalogue", {{"catalogue", "mode"}, {"mode", aMode}});
  if (update_rules::ModeChangeStartsUpdate(mEpisodesUpdated, OnLocalAreaNetwork(), aMode)) UpdateLocalVideos();
}

void Library::LoadOnlineVideos() {
  if (!Data::Instance) {
    platform::Log::Error("Library.LoadOnlineVideos(): no Data in the scene; the online list is not fetched");
    return;
  }
  mOnlineListLoading = true;
  // The queue writes into a file from its first byte without cutting it: a shorter list over a
  // longer one would end in the old one's bytes. So both copies go first.
  DeleteDataFile(DataFolderPath() / mOnlineVideoListFileName, "Library.LoadOnlineVideos()");
  DeleteDataFile(DataFolderPath() / mBackupOnlineVideoListFileName, "Library.LoadOnlineVideos()");
  auto lJoin = [](const std::string& aBase, const std::string& aName) {
    return aBase.empty() || aBase.back() == '/' ? aBase + aName : aBase + "/" + aName;
  };
  const platform::Ref<Library> lSelf(this);
  // An endless list would fill the disk: a list stops at what the reader would take.
  std::shared_ptr<DownloadQueueItem> lOnline = Data::Instance->MakeItem(
      lJoin(Data::mServerAddress, mOnlineVideoListFileName), nullptr,
      [lSelf](const DownloadResponse& aResponse) {
        if (lSelf) lSelf->OnOnlineDownloaded(aResponse);
      },
      "", "");
  lOnline->mMaxBytes = Data::kMaxListBytes;
  Data::Instance->Download(std::move(lOnline));
  std::shared_ptr<DownloadQueueItem> lBackup = Data::Instance->MakeItem(
      lJoin(Data::mBackupServerAddress, mOnlineVideoListFileName), nullptr,
      [lSelf](const DownloadResponse& aResponse) {
        if (lSelf) lSelf->OnBackupXMLDownloaded(aResponse);
      },
      mBackupOnlineVideoListFileName, "");
  lBackup->mMaxBytes = Data::kMaxListBytes;
  Data::Instance->Download(std::move(lBackup));
}

void Library::DropFailedList(const DownloadResponse& aResponse) {
  DeleteDataFile(aResponse.mFileName, "Library.DropFailedList()");
}

void Library::OnOnlineDownloaded(const DownloadResponse& aResponse) {
  mOnlineListLoading = false;
  if (!aResponse.mSuccess) {
    mOnlineListLoaded = false;
    DropFailedList(aResponse);
    platform::Trace::Write("catalogue", {{"catalogue", "online-list"}, {"result", "failed"}, {"text", aResponse.mText}});
    return;
  }
  if (!FileExists(aResponse.mFileName)) {
    platform::Trace::Write("catalogue", {{"catalogue", "online-list"}, {"result", "failed"}, {"text", "no file"}});
    return;
  }
  VideoListXml::ReadResult lRead = VideoListXml::ReadFile(aResponse.mFileName, static_cast<std::uintmax_t>(Data::kMaxListBytes));
  if (!lRead.mOk) {
    // A list that cannot be read is a failed fetch: tried again at the next connection.
    mOnlineListLoaded = false;
    PutAsideList(aResponse.mFileName, lRead.mError, "Library.OnOnlineDownloaded()");
    platform::Trace::Write("catalogue", {{"catalogue", "online-list"}, {"result", "failed"}, {"text", lRead.mError}});
    return;
  }
  mOnlineVideoList = std::move(lRead.mList);
  mOnlineListLoaded = true;
  platform::Trace::Write("catalogue", {{"catalogue", "online-list"},
                                       {"result", "loaded"},
                                       {"videos", static_cast<std::int64_t>(mOnlineVideoList.videos.size())}});
  UpdateLocalVideos();
}

void Library::OnBackupXMLDownloaded(const DownloadResponse& aResponse) {
  if (!aResponse.mSuccess || !FileExists(aResponse.mFileName)) {
    if (!aResponse.mSuccess) DropFailedList(aResponse);
    platform::Trace::Write("catalogue", {{"catalogue", "backup-list"}, {"result", "failed"}, {"text", aResponse.mText}});
    return;
  }
  VideoListXml::ReadResult lRead = VideoListXml::ReadFile(aResponse.mFileName, static_cast<std::uintmax_t>(Data::kMaxListBytes));
  if (!lRead.mOk) {
    PutAsideList(aResponse.mFileName, lRead.mError, "Library.OnBackupXMLDownloaded()");
    platform::Trace::Write("catalogue", {{"catalogue", "backup-list"}, {"result", "failed"}, {"text", lRead.mError}});
    return;
  }
  mBackupOnlineVideoList = std::move(lRead.mList);
  platform::Trace::Write("catalogue", {{"catalogue", "backup-list"},
                                       {"result", "loaded"},
                                       {"videos", static_cast<std::int64_t>(mBackupOnlineVideoList.videos.size())}});
}

void Library::PutAsideList(const std::filesystem::path& aFile, const std::string& aReason, const char* aOperation) {
  // One copy a list, which its download's cap keeps small: a server that keeps sending bad lists
  // must not fill the disk with copies of them.
  std::error_code lError;
  std::filesystem::path lAside = aFile;
  lAside += ".unreadable";
  std::filesystem::rename(aFile, lAside, lError);
  const std::string lWhat = lError ? "it cannot be moved aside either (" + lError.message() + ")" : "moved it to " + lAside.string();
  platform::Log::Error(std::string(aOperation) + ": cannot read " + aFile.string() + ": " + aReason + "; " + lWhat + ", and the fetch counts as failed");
}

std::int64_t Library::VideoByteCap(const VideoData& aOnline) const {
  platform::Device* lDevice = GetDevice();
  return update_rules::VideoByteCap(aOnline.size, lDevice != nullptr ? lDevice->FreeSpaceMegabytes() : 0);
}

// The trace is written even when the scene has no such window.
void Library::ShowWindow(const platform::Ref<platform::SceneObject>& aWindow, const char* aTrace) {
  platform::Trace::Write("catalogue", {{"catalogue", aTrace}});
  if (aWindow) aWindow->SetActive(true);
}

void Library::UpdateLocalVideos() {
  if (mLocalListUnusable) {
    platform::Log::Error("Library.UpdateLocalVideos(): the local list could not be read at the start; no video is downloaded in this run");
    return;
  }
  Data* lData = Data::Instance.Get();
  if (lData == nullptr) {
    platform::Log::Error("Library.UpdateLocalVideos(): no Data in the scene; nothing is downloaded");
    return;
  }
  if (Facts().mReadOnly || !Facts().mDownloadFolderUsable) return;  // said once at the start
  DiscardStalePartials(*lData);
  const std::vector<std::string> lReservedNames = {mOnlineVideoListFileName, mBackupOnlineVideoListFileName};
  // Every download of a file name goes to one target, so the first online entry that would be
  // downloaded under a name owns it; a later one would delete or overwrite the file the first
  // one's episode plays.
  std::map<std::string, std::string> lOwnerOfName;
  {
    std::set<std::string> lSeen;
    for (const VideoData& lEntry : mOnlineVideoList.videos) {
      if (!lSeen.insert(lEntry.id).second) continue;  // only the first entry of an id is used
      const std::shared_ptr<EpisodeData> lEpisode = GetEpisode(lEntry.id);
      if (!lEpisode || lEpisode->mVideoClip || !update_rules::CheckVideoAddress(lEntry.url, lReservedNames).empty()) continue;
      std::string lProblem;
      lOwnerOfName.emplace(Data::FileNameOf(lEntry.url, lProblem), lEntry.id);
    }
  }
  std::vector<std::shared_ptr<EpisodeData>> lNeeding;
  std::vector<std::int64_t> lNeeds;
  platform::TraceField::Pairs lTraced;
  bool lOnItsWay = false;  // an episode needs its video and has it queued already
  // A copy of the list: status subscribers run inside the loop.
  for (const std::shared_ptr<EpisodeData>& lEpisode : std::vector(mEpisodes)) {
    if (!lEpisode) continue;
    VideoData* lLocal = GetLocalVideoData(lEpisode->mId);
    const VideoData* lOnline = GetOnlineVideoData(lEpisode->mId);
    if (lOnline != nullptr && lLocal != nullptr && !lEpisode->mVideoClip) {
      if (const std::string lProblem = update_rules::CheckVideoAddress(lOnline->url, lReservedNames); !lProblem.empty()) {
        platform::Log::Error("Library.UpdateLocalVideos(): the online entry of \"" + lEpisode->mId + "\": " + lProblem +
                             "; the episode is not downloaded");
        continue;
      }
      std::string lNameProblem;
      const std::string lName = Data::FileNameOf(lOnline->url, lNameProblem);
      if (const std::string& lOwner = lOwnerOfName[lName]; lOwner != lEpisode->mId) {
        platform::Log::Error("Library.UpdateLocalVideos(): the online entry of \"" + lEpisode->mId + "\" (" + lOnline->url +
                             ") names the file " + lName + ", which the entry of \"" + lOwner +
                             "\" downloads already; the episode is not downloaded");
        continue;
      }
      // Already queued (an update that runs again while downloads go on): it is on its way.
      const bool lQueued = std::any_of(lData->mDownloadQueue.begin(), lData->mDownloadQueue.end(),
                                       [&](const auto& aItem) { return aItem && aItem->mEpisodeId == lEpisode->mId; });
      if (lQueued || mAwaitingQueue.contains(lEpisode->mId)) {
        lOnItsWay = true;
        continue;
      }
    }
    update_rules::EpisodeDecision lDecision = update_rules::Decide(lLocal, lOnline, lEpisode->mVideoClip != nullptr);
    if (lDecision.mAction == update_rules::EpisodeAction::Current && !IsInDataFolder(lLocal->url)) {
      // Never played from elsewhere: the entry no longer stands for a copy, and the video comes again.
      platform::Log::Error("Library.UpdateLocalVideos(): the entry of \"" + lEpisode->mId + "\" names " + lLocal->url +
                           ", which is not in the data folder " + PersistentDataPath().string() + "; it counts as no copy");
      *lLocal = VideoData{lLocal->id, "", 0, 0};
      SaveLocal(lLocal);
      lDecision = update_rules::Decide(lLocal, lOnline, false);
    }
    switch (lDecision.mAction) {
      case update_rules::EpisodeAction::Download:
        lNeeding.push_back(lEpisode);
        lNeeds.push_back(lDecision.mNeed);
        lTraced.emplace_back(lEpisode->mId, lDecision.mNeed);
        break;
      case update_rules::EpisodeAction::Current: lEpisode->SetStatus(EpisodeStatus::Playable, lLocal->url); break;
      case update_rules::EpisodeAction::Skip:
      case update_rules::EpisodeAction::Nothing: break;
    }
  }
  platform::Trace::Write("catalogue", {{"catalogue", "update"}, {"need", lTraced}});
  if (lNeeding.empty()) {
    if (!lOnItsWay) mEpisodesUpdated = true;
    return;
  }
  if (update_rules::UpdateMustAsk(OnLocalAreaNetwork(), static_cast<int>(mDownloadMode))) {
    ShowWindow(mNoLanWindow, "no-lan");
    return;
  }
  platform::Device* lDevice = GetDevice();
  const std::int64_t lFree = lDevice != nullptr ? lDevice->FreeSpaceMegabytes() : 0;
  const update_rules::SpacePlan lPlan = update_rules::PlanSpace(lNeeds, lFree);
  if (lPlan.mShowNoSpace) {
    std::int64_t lTotal = 0;
    for (std::int64_t lNeed : lNeeds) lTotal += lNeed;
    platform::Trace::Write("catalogue", {{"catalogue", "no-space"},
                                         {"free", lFree},
                                         {"total", lTotal},
                                         {"queued", static_cast<std::int64_t>(lPlan.mQueued)}});
    if (mNoSpaceWindow) mNoSpaceWindow->SetActive(true);
  }
  // The outdated videos' entries stop claiming them, and then the videos go, as their replacements
  // are queued: a replacement that fails, or a crash meanwhile, never passes for a complete file, and
  // a kill between the two leaves a file that nothing claims rather than a claim without a file. So
  // the replacements wait for the save that unclaims (written off the frame); while the list on disk
  // still claims an old video (it could not be saved), that video stays.
  std::vector<std::shared_ptr<EpisodeData>> lQueueing;
  bool lUnclaiming = false;
  for (std::size_t lIndex = 0; lIndex < lPlan.mQueued; ++lIndex) {
    const std::shared_ptr<EpisodeData>& lEpisode = lNeeding[lIndex];
    if (GetOnlineVideoData(lEpisode->mId) == nullptr) continue;
    if (VideoData* lLocal = GetLocalVideoData(lEpisode->mId); lLocal != nullptr && (lLocal->version != 0 || !lLocal->url.empty() || lLocal->size != 0)) {
      *lLocal = VideoData{lLocal->id, "", 0, 0};
      SaveLocal(lLocal);
      lUnclaiming = true;
    }
    lEpisode->mDownloadAttempts = 1;
    lEpisode->SetStatus(EpisodeStatus::Downloading);
    mAwaitingQueue.insert(lEpisode->mId);
    lQueueing.push_back(lEpisode);
    if (!mEpisodesUpdating) {
      mEpisodesUpdating = true;
      mEpisodesUpdated = false;
    }
  }
  if (lQueueing.empty()) return;
  const std::uint64_t lRun = mUpdateRun;
  auto lQueue = [this, lRun, lQueueing](bool aUnclaimed) {
    for (const std::shared_ptr<EpisodeData>& lEpisode : lQueueing) mAwaitingQueue.erase(lEpisode->mId);
    if (lRun != mUpdateRun || !Data::Instance) return;  // stopped meanwhile
    QueueDownloads(lQueueing, aUnclaimed);
  };
  if (lUnclaiming) {
    SaveLocal(nullptr, std::move(lQueue), true);
  } else {
    lQueue(true);
  }
}

void Library::QueueDownloads(const std::vector<std::shared_ptr<EpisodeData>>& aEpisodes, bool aUnclaimed) {
  Data* lData = Data::Instance.Get();
  for (const std::shared_ptr<EpisodeData>& lEpisode : aEpisodes) {
    const VideoData* lOnline = GetOnlineVideoData(lEpisode->mId);
    if (lOnline == nullptr || lEpisode->mStatus != EpisodeStatus::Downloading) continue;
    if (aUnclaimed) {
      if (!lEpisode->mVideoPath.empty()) DeleteDataFile(lEpisode->mVideoPath, "Library.UpdateLocalVideos()");
      // Whatever else lies at the target's name is claimed by nothing now; the new video reaches it
      // only whole, renamed from its partial. The target is often the old video's own name, so it
      // stays too while the list still claims that.
      std::string lProblem;
      DeleteDataFile(DataFolderPath() / Data::FileNameOf(lOnline->url, lProblem), "Library.UpdateLocalVideos()");
    } else {
      platform::Log::Error("Library.UpdateLocalVideos(): the list cannot stop claiming the video of \"" + lEpisode->mId +
                           "\", so " + (lEpisode->mVideoPath.empty() ? std::string("its file") : lEpisode->mVideoPath) +
                           " stays until the new one replaces it whole");
    }
    const std::weak_ptr<EpisodeData> lWeak = lEpisode;
    std::shared_ptr<DownloadQueueItem> lItem = lData->MakeItem(
        lOnline->url,
        [lWeak](float aValue) {
          if (const auto lLive = lWeak.lock()) lLive->OnDownloadProgress(aValue);
        },
        [lWeak](const DownloadResponse& aResponse) {
          if (const auto lLive = lWeak.lock()) lLive->OnDownloadFinished(aResponse);
        },
        "", lEpisode->mId);
    // A video cut off by a quit, a crash or a lost connection goes on where it stopped next time.
    lItem->mResumable = true;
    lItem->mVersion = lOnline->version;
    lItem->mMaxBytes = VideoByteCap(*lOnline);
    lData->Download(std::move(lItem));
  }
}

// Deletes partial downloads that can no longer become a wanted video. One is kept while its
// version is the online one, the local copy is older and the online address still leads to the
// same file name. A partial of version 3 with online 3 and local 2 stays; when the online version
// becomes 4, it goes.
void Library::DiscardStalePartials(const Data& aData) {
  for (const std::filesystem::path& lTarget : PartialDownload::TargetsIn(DataFolderPath())) {
    // A queued download decides about its own partial when it runs.
    const bool lQueued = std::any_of(aData.mDownloadQueue.begin(), aData.mDownloadQueue.end(),
                                     [&](const auto& aItem) { return aItem && aItem->mFileName == lTarget.string(); });
    if (lQueued) continue;
    PartialDownload::Info lInfo;
    bool lKeep = false;
    // A partial without readable info cannot be matched to an episode, so lKeep stays false and it
    // is deleted.
    if (PartialDownload::ReadInfo(lTarget, lInfo)) {
      const VideoData* lOnline = GetOnlineVideoData(lInfo.mEpisodeId);
      const VideoData* lLocal = GetLocalVideoData(lInfo.mEpisodeId);
      std::string lProblem;
      lKeep = lOnline != nullptr && lLocal != nullptr && lOnline->version == lInfo.mVersion && lLocal->version < lOnline->version &&
              Data::FileNameOf(lOnline->url, lProblem) == lTarget.filename().string();
    }
    if (lKeep) continue;
    std::string lError;
    if (!PartialDownload::Discard(lTarget, lError)) platform::Log::Error("Library.UpdateLocalVideos(): " + lError);
    platform::Trace::Write("catalogue", {{"catalogue", "discard-partial"}, {"id", lInfo.mEpisodeId}, {"file", lTarget.string()}});
  }
}

void Library::StopUpdatingLocal() {
  if (!mEpisodesUpdating) return;
  mEpisodesUpdating = false;
  ++mUpdateRun;  // replacements still waiting for their save are not queued
  mAwaitingQueue.clear();
  platform::Trace::Write("catalogue", {{"catalogue", "stop"}});
  if (Data::Instance) Data::Instance->CancelDownloads();
  // Nothing is queued any more: an episode whose retry went with the queue shows that it is not
  // downloading, and the next update queues it again.
  for (const std::shared_ptr<EpisodeData>& lEpisode : std::vector(mEpisodes)) {
    if (lEpisode && lEpisode->mStatus == EpisodeStatus::Downloading) lEpisode->SetStatus(EpisodeStatus::Unavailable);
  }
}

void Library::DeleteDataFile(const std::filesystem::path& aPath, const char* aOperation) const {
  if (aPath.empty() || !PathTaken(aPath)) return;
  // A link itself may go (removing it touches nothing it points to), but only through a download
  // folder that is still a real folder now.
  if (!IsInDataFolderByName(aPath.native()) || !platform::Files::FolderProblem(aPath.parent_path()).empty()) {
    platform::Log::Error(std::string(aOperation) + ": " + aPath.string() + " is not in the data folder " + PersistentDataPath().string() +
                         "; it is not deleted");
    return;
  }
  std::error_code lError;
  std::filesystem::remove(aPath, lError);
  if (lError) platform::Log::Error(std::string(aOperation) + ": cannot delete " + aPath.string() + ": " + lError.message());
}

std::filesystem::path Library::LocalVideoListPath() const {
  const std::filesystem::path lData = PersistentDataPath();
  // An empty folder path stays empty. Joined with the name it would become a relative path, and
  // the list would land in the working directory.
  return lData.empty() ? lData : lData / mLocalVideoListFileName;
}

std::filesystem::path Library::DataFolderPath() const {
  const std::filesystem::path lData = PersistentDataPath();
  return lData.empty() ? lData : lData / kDataFolderName;
}

const Library::FolderFacts& Library::Facts() const {
  if (mFacts) return *mFacts;
  FolderFacts lFacts;
  platform::Device* lDevice = GetDevice();
  const std::filesystem::path lData = PersistentDataPath();
  if (lDevice != nullptr && !lData.empty()) {
    std::error_code lError;
    std::filesystem::path lGiven = std::filesystem::absolute(lData, lError).lexically_normal();
    if (!lGiven.has_filename()) lGiven = lGiven.parent_path();
    lFacts.mGiven = lGiven;
    // The one resolution of the run: entries are then told apart by their text and one look each.
    lFacts.mResolved = std::filesystem::weakly_canonical(lGiven, lError);
    if (lError) lFacts.mResolved = lGiven;
    lFacts.mGivenText = lGiven.string() + "/";
    lFacts.mResolvedText = lFacts.mResolved.string() + "/";
    lFacts.mDownloadFolderText = lFacts.mGivenText + kDataFolderName;
    lFacts.mResolvedDownloadFolderText = lFacts.mResolvedText + kDataFolderName;
    lFacts.mDownloadFolderProblem = platform::Files::FolderProblem(lGiven / kDataFolderName);
    lFacts.mDownloadFolderUsable = lFacts.mDownloadFolderProblem.empty();
    lFacts.mReadOnly = lDevice->IsPersistentDataReadOnly();
  }
  mFacts = std::move(lFacts);
  return *mFacts;
}

bool Library::IsDataFolderReadOnly() const { return Facts().mReadOnly; }

bool Library::IsInDataFolderByName(std::string_view aPath) const {
  if (aPath.empty() || aPath.front() != '/') return false;
  const FolderFacts& lFacts = Facts();
  if (lFacts.mGiven.empty()) return false;
  // The path as the app writes it (the folder, "data", a name): told by its text alone. A name
  // without a separator is one segment, "." and ".." aside.
  for (const std::string* lBase : {&lFacts.mGivenText, &lFacts.mResolvedText}) {
    if (aPath.size() <= lBase->size() || aPath.compare(0, lBase->size(), *lBase) != 0) continue;
    const std::string_view lInside = aPath.substr(lBase->size());
    const std::size_t lSlash = lInside.find('/');
    const std::string_view lFirst = lInside.substr(0, lSlash);
    const std::string_view lRest = lSlash == std::string_view::npos ? std::string_view() : lInside.substr(lSlash + 1);
    if (lFirst.empty() || lFirst == "." || lFirst == ".." || lRest.find('/') != std::string_view::npos || lRest == "." || lRest == "..") break;
    if (lSlash != std::string_view::npos) {
      if (lFirst == kDataFolderName && !lRest.empty()) return lFacts.mDownloadFolderUsable;
      break;
    }
    return !IsOwnFileName(lFirst);
  }
  // Any other spelling ("//", "./", "..", a trailing separator): taken as its normal form.
  const std::filesystem::path lPath = std::filesystem::path(aPath).lexically_normal();
  for (const std::filesystem::path* lBase : {&lFacts.mGiven, &lFacts.mResolved}) {
    const std::filesystem::path lInside = lPath.lexically_relative(*lBase);
    if (lInside.empty() || *lInside.begin() == ".." || *lInside.begin() == ".") continue;
    std::vector<std::string> lSegments;
    for (const std::filesystem::path& lSegment : lInside) lSegments.push_back(lSegment.string());
    // Directly in the folder, or directly in its download folder: a deeper path could pass through
    // a link that no look at the file itself would see.
    if (lSegments.size() == 2 && lSegments[0] == kDataFolderName && lFacts.mDownloadFolderUsable && !lSegments[1].empty()) return true;
    return lSegments.size() == 1 && !IsOwnFileName(lSegments[0]);
  }
  return false;
}

bool Library::IsOwnFileName(std::string_view aName) const {
  // The app's own files beside the videos are never a video: the local list (and the unreadable
  // ones kept aside) and the folder's lock.
  return aName == platform::Device::kLockFileName || aName.starts_with(mLocalVideoListFileName);
}

Library::EntryFile Library::LookAtEntry(std::string_view aPath) const {
  if (!IsInDataFolderByName(aPath)) return EntryFile::Outside;
  if (mDownloadFolderListing && mDownloadFolderListing->Listed()) {
    // At the start, one listing of the download folder answers for every entry in it.
    const std::string_view lName = aPath.substr(aPath.rfind('/') + 1);
    const std::string_view lFolder = aPath.substr(0, aPath.size() - lName.size() - 1);
    if (lFolder == Facts().mDownloadFolderText || lFolder == Facts().mResolvedDownloadFolderText) {
      const std::optional<platform::FolderListing::Kind> lKind = mDownloadFolderListing->Find(lName);
      if (!lKind) return EntryFile::Missing;
      if (*lKind == platform::FolderListing::Kind::Regular) return EntryFile::Regular;
      if (*lKind == platform::FolderListing::Kind::Link) return EntryFile::Link;
      // else the listing could not tell
    }
  }
  struct stat lStatus {};
  if (::lstat(std::string(aPath).c_str(), &lStatus) != 0) return EntryFile::Missing;
  if (S_ISLNK(lStatus.st_mode)) return EntryFile::Link;
  return S_ISREG(lStatus.st_mode) ? EntryFile::Regular : EntryFile::Other;
}

bool Library::IsInDataFolder(const std::filesystem::path& aPath) const {
  const EntryFile lFile = LookAtEntry(aPath.native());
  return lFile != EntryFile::Outside && lFile != EntryFile::Link;
}

void Library::LoadLocalVideos() {
  const std::filesystem::path lPath = LocalVideoListPath();
  const FolderFacts& lFacts = Facts();
  if (lFacts.mReadOnly) {
    platform::Log::Error("Library.LoadLocalVideos(): the data folder " + lFacts.mGiven.string() +
                         " cannot be written (a read-only volume, or no permission): the videos on it are played, and nothing is "
                         "downloaded or saved in this run");
    platform::Trace::Write("catalogue", {{"catalogue", "read-only"}});
  } else {
    // The one app on the data folder: a temporary list there is what a save cut off by a kill left.
    platform::Files::RemoveStrayTemporaries(lFacts.mResolved);
  }
  if (!lFacts.mDownloadFolderUsable) {
    platform::Log::Error("Library.LoadLocalVideos(): " + lFacts.mDownloadFolderProblem +
                         " inside the data folder; no video in it is played, and nothing is downloaded in this run");
  }
  // Read on its thread since the app started, when it was begun for this file.
  std::optional<LocalListPreload::Read> lBegun;
  if (auto* lPreload = platform::Services::Find<LocalListPreload>(GetEngine())) lBegun = lPreload->Take(lPath);
  if (!(lBegun ? lBegun->mPresent : PathTaken(lPath))) {
    SaveLocalVideos();
    return;
  }
  VideoListXml::ReadResult lRead = lBegun ? std::move(lBegun->mResult) : VideoListXml::ReadFile(lPath);
  if (lRead.mOk) {
    mLocalVideoList = std::move(lRead.mList);
    mWriterListSize = SIZE_MAX;  // the writer is handed the new list whole at its next save
    ValidateLocalVideos();
    return;
  }
  if (lRead.mDeviceError) {
    platform::Log::Error("Library.LoadLocalVideos(): cannot read " + lPath.string() + ": " + lRead.mError +
                         "; it stays as it is, no video is used or downloaded in this run and nothing is saved over it");
    GiveUpLocalList();
    return;
  }
  // Nothing of an unreadable list is trusted and nothing of it is lost: it is kept under another
  // name and the configured list is written as on a first run.
  std::string lMoveError;
  const std::filesystem::path lAside = platform::Files::MoveAside(lPath, lMoveError);
  if (lAside.empty()) {
    platform::Log::Error("Library.LoadLocalVideos(): cannot read " + lPath.string() + ": " + lRead.mError +
                         "; it cannot be moved aside either (" + lMoveError +
                         "), so it stays as it is, no video is used or downloaded in this run and nothing is saved over it");
    GiveUpLocalList();
    return;
  }
  platform::Log::Error("Library.LoadLocalVideos(): cannot read " + lPath.string() + ": " + lRead.mError +
                       "; moved it to " + lAside.string() + " and started from the configured list");
  SaveLocalVideos();
}

void Library::BeginStartReads(platform::Engine& aEngine) {
  const std::filesystem::path lData = platform::Services::Get<platform::Device>(aEngine).PersistentDataPath();
  if (lData.empty()) return;
  platform::Services::Get<platform::StartListings>(aEngine).Begin(lData / kDownloadFolderName);
  platform::Services::Get<LocalListPreload>(aEngine).Begin(lData / kLocalListFileName);
}

// The flag makes WriteLocalVideos and UpdateLocalVideos refuse from now on. It is set before the
// status changes, so their subscribers already meet it. Episodes with a shipped clip need no file
// and keep their status.
void Library::GiveUpLocalList() {
  mLocalListUnusable = true;
  for (const std::shared_ptr<EpisodeData>& lEpisode : std::vector(mEpisodes)) {
    if (lEpisode && !lEpisode->mVideoClip) lEpisode->SetStatus(EpisodeStatus::Unavailable);
  }
}

void Library::ValidateLocalVideos() {
  bool lChanged = false;
  // A list of any length costs the start one listing of the download folder and a lookup per entry,
  // not a look at the disk per entry (100,000 of those took 100 ms here).
  mDownloadFolderListing = ListDownloadFolder();
  std::unordered_map<std::string_view, std::shared_ptr<EpisodeData>> lEpisodes;
  for (const std::shared_ptr<EpisodeData>& lEpisode : mEpisodes) {
    if (lEpisode) lEpisodes.emplace(lEpisode->mId, lEpisode);  // the first of an id, as GetEpisode finds it
  }
  // By index, and with the entry read before each status change: subscribers run inside SetStatus.
  for (std::size_t lIndex = 0; lIndex < mLocalVideoList.videos.size(); ++lIndex) {
    VideoData& lEntry = mLocalVideoList.videos[lIndex];
    const auto lKnown = lEpisodes.find(lEntry.id);
    const std::shared_ptr<EpisodeData> lEpisode = lKnown == lEpisodes.end() ? nullptr : lKnown->second;
    const bool lClaims = lEntry.version != 0 && !lEntry.url.empty();
    const EntryFile lFile = lClaims ? LookAtEntry(lEntry.url) : EntryFile::Missing;
    const bool lElsewhere = lFile == EntryFile::Outside || lFile == EntryFile::Link;
    if (lElsewhere) {
      platform::Log::Error("Library.ValidateLocalVideos(): the entry of \"" + lEntry.id + "\" names " + lEntry.url +
                           ", which is not in the data folder " + PersistentDataPath().string() + "; it counts as no copy");
    }
    if (lEntry.version == 0) {
      if (lEpisode) lEpisode->SetStatus(EpisodeStatus::Unavailable);
    } else if (lFile == EntryFile::Regular) {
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
  mDownloadFolderListing.reset();
  // Read once at the start: a later look at the folder is of what it holds then.
  if (platform::Engine* lEngine = GetEngine()) platform::Services::Get<platform::StartListings>(*lEngine).Release(Facts().mDownloadFolderText);
  if (lChanged) SaveLocalVideos();
}

std::shared_ptr<const platform::FolderListing> Library::ListDownloadFolder() const {
  const FolderFacts& lFacts = Facts();
  platform::Engine* lEngine = GetEngine();
  if (!lFacts.mDownloadFolderUsable || lFacts.mGiven.empty() || lEngine == nullptr) return nullptr;
  // The start's one listing of the folder, which Data's clean-up of stray temporary files took.
  return platform::Services::Get<platform::StartListings>(*lEngine).Get(lFacts.mDownloadFolderText).get();
}

void Library::SaveLocalVideos() { SaveLocal(nullptr); }

void Library::SaveLocal(const VideoData* aChanged, std::function<void(bool)> aThen, bool aAfterTheOthers) {
  // Said once at the start.
  if (Facts().mReadOnly) {
    if (aThen) aThen(false);
    return;
  }
  if (mLocalListUnusable) {
    platform::Log::Error("Library.SaveLocalVideos(): " + LocalVideoListPath().string() +
                         " could not be read at the start; nothing is saved over it");
    if (aThen) aThen(false);
    return;
  }
  if (!mWriter) mWriter = std::make_unique<ListWriter>();
  const platform::Ref<Library> lSelf(this);
  ListWriter::Done lDone = [lSelf, lThen = std::move(aThen)](bool aOk, const std::string& aError) {
    if (!aOk) platform::Log::Error("Library.SaveLocalVideos(): " + aError);
    if (lThen && lSelf) lThen(aOk);
  };
  const std::size_t lIndex = aChanged == nullptr ? 0 : static_cast<std::size_t>(aChanged - mLocalVideoList.videos.data());
  if (aAfterTheOthers && mWriterListSize == mLocalVideoList.videos.size()) {
    mWriter->AfterSaves(std::move(lDone));
  } else if (aChanged != nullptr && mWriterListSize == mLocalVideoList.videos.size() && lIndex < mLocalVideoList.videos.size()) {
    mWriter->SaveEntry(lIndex, *aChanged, std::move(lDone));
  } else {
    mWriter->SaveWhole(LocalVideoListPath(), mLocalVideoList, std::move(lDone));
    mWriterListSize = mLocalVideoList.videos.size();
  }
}

bool Library::WriteLocalVideos() {
  bool lOk = false;
  SaveLocal(nullptr, [&lOk](bool aOk) { lOk = aOk; });
  WaitForSaves();
  return lOk;
}

void Library::WaitForSaves() {
  if (mWriter) mWriter->Wait();
}

void Library::OnFrame() {
  if (mWriter) mWriter->Poll();
}

// Finds the first entry with this id, or null. The pointer leads into the list itself: writing
// through it changes what the next save stores, and replacing the list invalidates it.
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
    SaveLocal(lLocal);
  }
  bool lAnyDownloading = false;
  for (const std::shared_ptr<EpisodeData>& lEpisode : mEpisodes) {
    if (lEpisode && lEpisode->mStatus == EpisodeStatus::Downloading) lAnyDownloading = true;
  }
  mEpisodesUpdated = !lAnyDownloading;
}

std::uintmax_t Library::VideoBytes() const {
  std::uintmax_t lBytes = 0;
  std::error_code lError;
  for (const std::filesystem::directory_entry& lEntry : std::filesystem::directory_iterator(DataFolderPath(), lError)) {
    const std::string lName = lEntry.path().filename().string();
    if (lName == mOnlineVideoListFileName || lName == mBackupOnlineVideoListFileName || !lEntry.is_regular_file(lError)) continue;
    lBytes += lEntry.file_size(lError);
  }
  return lBytes;
}

std::uintmax_t Library::DeleteVideos() {
  if (mLocalListUnusable) {
    platform::Log::Error("Library.DeleteVideos(): the local list could not be read at the start; no video is deleted in this run");
    return 0;
  }
  StopUpdatingLocal();
  bool lClaimed = false;
  for (VideoData& lEntry : mLocalVideoList.videos) {
    if (lEntry.version == 0 && lEntry.url.empty() && lEntry.size == 0) continue;
    lEntry = VideoData{lEntry.id, "", 0, 0};
    lClaimed = true;
  }
  // A list on disk that still claimed a deleted video would play a file that is gone.
  if (lClaimed && !WriteLocalVideos()) {
    platform::Log::Error("Library.DeleteVideos(): the local list cannot be saved, so the videos stay");
    return 0;
  }
  std::uintmax_t lBytes = 0;
  int lFiles = 0;
  std::error_code lError;
  std::vector<std::filesystem::path> lDoomed;
  for (const std::filesystem::directory_entry& lEntry : std::filesystem::directory_iterator(DataFolderPath(), lError)) {
    const std::string lName = lEntry.path().filename().string();
    if (lName == mOnlineVideoListFileName || lName == mBackupOnlineVideoListFileName || !lEntry.is_regular_file(lError)) continue;
    lBytes += lEntry.file_size(lError);
    lDoomed.push_back(lEntry.path());
  }
  for (const std::filesystem::path& lFile : lDoomed) {
    DeleteDataFile(lFile, "Library.DeleteVideos()");
    ++lFiles;
  }
  for (const std::shared_ptr<EpisodeData>& lEpisode : std::vector(mEpisodes)) {
    if (lEpisode && !lEpisode->mVideoClip) lEpisode->SetStatus(EpisodeStatus::Unavailable, "");
  }
  mEpisodesUpdated = false;
  platform::Trace::Write("catalogue", {{"catalogue", "delete-videos"}, {"files", lFiles}, {"bytes", static_cast<std::int64_t>(lBytes)}});
  if (mOnlineListLoaded) UpdateLocalVideos();
  return lBytes;
}

// Null for an index outside the list, negative ones included; a slot inside it may be empty too.
std::shared_ptr<EpisodeData> Library::GetEpisode(std::int32_t aIndex) const {
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= mEpisodes.size()) return nullptr;
  return mEpisodes[static_cast<std::size_t>(aIndex)];
}

// The first episode with this id, passing over empty slots.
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
  // Described so that the scene can carry the configured list, which LoadLocalVideos writes out
  // when there is none on disk.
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
  aType.Operation("OnSetDownloadMode", &Library::OnSetDownloadMode);
  aType.Operation("LoadOnlineVideos", &Library::LoadOnlineVideos);
}

MT_COMPONENT(Library)

}  // namespace app
