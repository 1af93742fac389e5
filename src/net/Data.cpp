#include "net/Data.h"

#include <utility>

#include "net/DownloadHandlerFile.h"
#include "net/DownloadHandlerPartial.h"
#include "net/PartialDownload.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Settings.h"
#include "platform/device/StartListings.h"
#include "platform/device/Trace.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Toggle.h"

namespace app {
namespace {

// Clears the checking flag and drops the fetch when a check ends without its verdict (its task was
// stopped, or its object deactivated), or no further check would ever start.
class CheckScope {
public:
  CheckScope(Data& aData, std::shared_ptr<platform::WebRequest> aFetch) : mData(aData), mFetch(std::move(aFetch)) {}
  ~CheckScope() {
    if (mDecided) return;
    mData.mIsCheckingConnection = false;
    mFetch->Abort();
  }
  CheckScope(const CheckScope&) = delete;
  CheckScope& operator=(const CheckScope&) = delete;
  void Decided() { mDecided = true; }

private:
  Data& mData;
  std::shared_ptr<platform::WebRequest> mFetch;
  bool mDecided = false;
};

// Ends the transfer of a download whose task ends before the request has (its object was
// deactivated or destroyed, or the downloads were stopped): no chunk reaches a file or a callback
// of a download that nobody waits for any more.
class DownloadScope {
public:
  explicit DownloadScope(std::shared_ptr<platform::WebRequest> aRequest) : mRequest(std::move(aRequest)) {}
  ~DownloadScope() { mRequest->Abort(); }
  DownloadScope(const DownloadScope&) = delete;
  DownloadScope& operator=(const DownloadScope&) = delete;

private:
  std::shared_ptr<platform::WebRequest> mRequest;
};

void TraceDownload(const char* aWhat, const DownloadQueueItem& aItem) {
  platform::Trace::Write("download", {{"download", aWhat}, {"url", aItem.mUrl}, {"file", aItem.mFileName}});
}

}  // namespace

void Data::OnCreate() {
  if (!Instance) {
    Instance.Reset(this);
    // Class-wide, and not kept between runs: each run's singleton starts from the settings.
    const platform::Settings& lSettings = platform::Services::Get<platform::Settings>(*GetEngine());
    mServerAddress = lSettings.mPrimaryServer;
    mBackupServerAddress = lSettings.mBackupServer;
    // An installed app comes with no server: a grown-up names one. Until then the episodes on the
    // device play, and nothing is checked or downloaded.
    // With only one of the two named, the checks swap between that one and itself.
    if (mServerAddress.empty()) mServerAddress = mBackupServerAddress;
    if (mBackupServerAddress.empty()) mBackupServerAddress = mServerAddress;
    if (mServerAddress.empty()) {
      platform::Log::Info("Data: no video server is set up yet, so the episodes on this device can be played and no "
                          "others are downloaded. A grown-up can name one with --primary-server or \"primaryServer\" "
                          "in settings.json.");
    }
    // The one app on the data folder: temporary files there were left by a run that was killed. The
    // listing that finds them is the start's one listing of the folder, which the catalogue's check
    // of its entries reads too.
    const std::filesystem::path lData = platform::Services::Get<platform::Device>(*GetEngine()).PersistentDataPath();
    if (lData.is_absolute()) platform::Services::Get<platform::StartListings>(*GetEngine()).Get(lData / mDownloadDirectory);
  }
  EventNewDownload.Subscribe(this, &Data::OnDownloadQueueAdded);
  EventDownloadFinished.Subscribe(this, &Data::OnDownloadFinished);
  EventConnected.Subscribe(this, &Data::OnConnected);
  if (mDebugWifi) mDebugWifi->EventValueChanged.Subscribe(this, &Data::DebugToggleWifi);
}

void Data::OnFrame() {
  if (!mDownloadQueue.empty()) {
    const std::shared_ptr<platform::WebRequest>& lRequest = mDownloadQueue.front()->mRequest;
    if (lRequest && lRequest->IsSent() && !lRequest->IsDone() &&
        mDownloadPace.IsTooSlow(platform::Time::RealTimeSinceStartup(), lRequest->DownloadedBytes())) {
      lRequest->TimeOut();
    }
  }
  if (!mIsCheckingConnection && !mServerAddress.empty() && mNextConnectionCheck < platform::Time::RealTimeSinceStartup()) {
    StartTask(CheckConnection(mServerAddress + kListFileName));
  }
  const platform::NetworkReachability lReachability = platform::Services::Get<platform::Device>(*GetEngine()).Reachability();
  if (lReachability != mLastNetworkReachability) {
    mLastNetworkReachability = lReachability;
    platform::Trace::Write("reachability", {{"reachability", static_cast<int>(lReachability)}});
    EventNetworkReachabilityChanged.Raise();
  }
}

platform::Task Data::CheckConnection(std::string aUrl) {
  mIsCheckingConnection = true;
  std::shared_ptr<platform::WebRequest> lFetch = platform::WebRequest::Create(aUrl);
  // A list without end would take the memory; the check needs none of it beyond its verdict.
  lFetch->SetDownloadHandler(std::make_unique<platform::DownloadHandlerBuffer>(kMaxListBytes));
  if (auto lIt = mListValidators.find(aUrl); lIt != mListValidators.end()) {
    if (!lIt->second.first.empty()) lFetch->SetRequestHeader("If-None-Match", lIt->second.first);
    if (!lIt->second.second.empty()) lFetch->SetRequestHeader("If-Modified-Since", lIt->second.second);
  }
  lFetch->Send();
  float lElapsed = 0.0f;
  // Past half of its data a slow check goes on, but not one that has stopped.
  TransferPace lSilence(kCheckGiveUpSeconds, 1);
  lSilence.Start(platform::Time::RealTimeSinceStartup());
  CheckScope lScope(*this, lFetch);
  while (!lFetch->IsDone()) {
    lElapsed += platform::Time::DeltaTime();
    const bool lSilent = lSilence.IsTooSlow(platform::Time::RealTimeSinceStartup(), lFetch->DownloadedBytes());
    if (!lSilent && (lElapsed < kCheckGiveUpSeconds || lFetch->DownloadProgress() > 0.5f)) {
      co_await platform::NextFrame{};
      continue;
    }
    // Given up: ended, so that a slow server does not collect one open transfer per check.
    lFetch->TimeOut();
  }
  lScope.Decided();
  const std::string lServer = mServerAddress;
  if (lFetch->Error().empty()) {
    if (lFetch->ResponseCode() == 200) {
      mListValidators[aUrl] = {lFetch->GetResponseHeader("ETag"), lFetch->GetResponseHeader("Last-Modified")};
    }
    mIsCheckingConnection = false;
    mNextConnectionCheck = static_cast<float>(platform::Time::RealTimeSinceStartup()) + mConnectionCheckGap;
    if (!mIsConnected) {
      platform::Trace::Write("connection", {{"connection", "connected"}, {"server", lServer}});
      EventConnected.Raise();
    }
    mIsConnected = true;
    co_return;
  }
  platform::Log::Info("No connection, error code: " + lFetch->Error());
  mIsCheckingConnection = false;
  std::swap(mServerAddress, mBackupServerAddress);
  mNextConnectionCheck = static_cast<float>(platform::Time::RealTimeSinceStartup()) + mConnectionCheckGap;
  platform::Trace::Write("connection", {{"connection", "no-connection"}, {"server", lServer}, {"text", lFetch->Error()}});
  EventNoConnectionFound.Raise();
  if (mIsConnected) {
    platform::Trace::Write("connection", {{"connection", "disconnected"}, {"server", lServer}});
    EventDisconnected.Raise();
  }
  mIsConnected = false;
}

std::string Data::FileNameOf(std::string_view aUrl, std::string& aProblem) {
  // The query and the fragment go first: "y.mp4?next=/evil" names y.mp4, not evil.
  const std::string_view lPath = aUrl.substr(0, aUrl.find_first_of("?#"));
  const std::size_t lSlash = lPath.rfind('/');
  const std::string_view lName = lSlash == std::string_view::npos ? lPath : lPath.substr(lSlash + 1);
  // Escapes stay as they are: "%2F" is three characters of a name, never a separator.
  if (lName.empty() || lName == "." || lName == ".." || lName.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) {
    aProblem = "no plain file name at the end of \"" + std::string(aUrl) + "\"";
    return "";
  }
  aProblem.clear();
  return std::string(lName);
}

std::shared_ptr<DownloadQueueItem> Data::Download(std::string aUrl, FloatCallback aProgressCallback, DownloadCallback aFinishedCallback,
                                                  std::string aTargetFileName, std::string aEpisodeId) {
  std::shared_ptr<DownloadQueueItem> lItem = MakeItem(std::move(aUrl), std::move(aProgressCallback), std::move(aFinishedCallback),
                                                      std::move(aTargetFileName), std::move(aEpisodeId));
  Download(lItem);
  return lItem;
}

std::shared_ptr<DownloadQueueItem> Data::MakeItem(std::string aUrl, FloatCallback aProgressCallback, DownloadCallback aFinishedCallback,
                                                  std::string aTargetFileName, std::string aEpisodeId) {
  auto lItem = std::make_shared<DownloadQueueItem>();
  lItem->mUrl = std::move(aUrl);
  // Outside a running scene there is no data folder to download into.
  platform::Engine* lEngine = GetEngine();
  std::string lName = std::move(aTargetFileName);
  if (lEngine == nullptr) {
    platform::Log::Error("Data.Download(): not in a running scene; the download will fail");
    lName.clear();
  } else if (lName.empty()) {
    std::string lProblem;
    lName = FileNameOf(lItem->mUrl, lProblem);
    if (!lProblem.empty()) platform::Log::Error("Data.Download(): " + lProblem + "; the download will fail");
  }
  const std::filesystem::path lFolder =
      lEngine != nullptr ? platform::Services::Get<platform::Device>(*lEngine).PersistentDataPath() / mDownloadDirectory : std::filesystem::path();
  // An empty file name marks an address that names no file: its download fails without writing.
  lItem->mFileName = lName.empty() ? "" : platform::Files::Combine(lFolder, lName).string();
  lItem->mEpisodeId = std::move(aEpisodeId);
  lItem->mProgressCallback = std::move(aProgressCallback);
  lItem->mFinishedCallback = std::move(aFinishedCallback);
  return lItem;
}

void Data::Download(std::shared_ptr<DownloadQueueItem> aItem) {
  if (!aItem) {
    platform::Log::Error("Data.Download(): no item");
    return;
  }
  TraceDownload("queued", *aItem);
  mDownloadQueue.push_back(std::move(aItem));
  EventNewDownload.Raise();
}

void Data::OnDownloadQueueAdded() {
  if (mDownloadQueue.size() == 1) StartDownload(mDownloadQueue.front());
}

void Data::StartDownload(std::shared_ptr<DownloadQueueItem> aItem) {
  const std::uint64_t lRun = ++mDownloadRun;
  const platform::TaskId lTask = StartTask(DownloadFile(std::move(aItem)));
  // The first step may have ended this download already and started the next one, which is then
  // the one running.
  if (mDownloadRun == lRun) mDownloadTask = lTask;
}

void Data::ReportFinished(DownloadQueueItem& aItem, const DownloadResponse& aResponse) {
  platform::Trace::Write("download", {{"download", "finished"},
                                      {"url", aItem.mUrl},
                                      {"file", aItem.mFileName},
                                      {"success", aResponse.mSuccess},
                                      {"text", aResponse.mText}});
  if (aItem.mFinishedCallback) aItem.mFinishedCallback(aResponse);
}

platform::Task Data::DownloadFile(std::shared_ptr<DownloadQueueItem> aItem) {
  const std::uint64_t lRun = mDownloadRun;
  DownloadResponse lResponse;
  lResponse.mGuid = aItem->mGuid;
  lResponse.mFileName = aItem->mFileName;
  if (aItem->mFileName.empty()) {
    std::string lProblem;
    FileNameOf(aItem->mUrl, lProblem);
    if (lProblem.empty()) lProblem = "no target file for \"" + aItem->mUrl + "\"";
    platform::Log::Error("Data.DownloadFile(): " + lProblem);
    lResponse.mSuccess = false;
    lResponse.mText = lProblem;
  } else {
    std::shared_ptr<platform::WebRequest> lRequest;
    DownloadHandlerFile* lHandler = nullptr;
    bool lOpen = false;
    // A range answer that is not the rest of the partial discards it: the same attempt then asks
    // once more, for the whole file.
    for (int lRound = 0; lRound < 2; ++lRound) {
      lRequest = platform::WebRequest::Create(aItem->mUrl);
      lRequest->SetMethod("GET");
      platform::Log::Info("Downloading: " + aItem->mUrl + " to: " + aItem->mFileName);
      std::unique_ptr<DownloadHandlerFile> lOwnedHandler;
      std::int64_t lResumeFrom = 0;
      if (aItem->mResumable) {
        PartialDownload::Info lHave;
        lResumeFrom = PartialDownload::ResumableBytes(aItem->mFileName, aItem->mUrl, aItem->mVersion, lHave);
        PartialDownload::Info lInfo;
        if (lResumeFrom > 0) {
          lRequest->SetRequestHeader("Range", "bytes=" + std::to_string(lResumeFrom) + "-");
          lRequest->SetRequestHeader("If-Range", lHave.Validator());
          lInfo.mTotal = lHave.mTotal;
        }
        lInfo.mUrl = aItem->mUrl;
        lInfo.mEpisodeId = aItem->mEpisodeId;
        lInfo.mVersion = aItem->mVersion;
        lOwnedHandler = std::make_unique<DownloadHandlerPartial>(aItem->mFileName, std::move(lInfo), lResumeFrom, kDownloadBufferSize);
      } else {
        lOwnedHandler = std::make_unique<DownloadHandlerFile>(aItem->mFileName, kDownloadBufferSize, platform::FileShare::ReadWrite);
      }
      lOwnedHandler->SetMaxBytes(aItem->mMaxBytes);
      if (lResumeFrom > 0) {
        platform::Trace::Write("download", {{"download", "started"}, {"url", aItem->mUrl}, {"file", aItem->mFileName}, {"from", lResumeFrom}});
      } else {
        TraceDownload("started", *aItem);
      }
      lHandler = lOwnedHandler.get();
      lRequest->SetDownloadHandler(std::move(lOwnedHandler));
      if (aItem->mProgressCallback) lHandler->EventProgress.Subscribe(aItem->mProgressCallback);
      lHandler->EventProgress.Subscribe(this, &Data::OnDownloadProgress);
      aItem->mRequest = lRequest;
      lOpen = lHandler->IsOpen();
      if (!lOpen) break;
      const double lNow = platform::Time::RealTimeSinceStartup();
      if (aItem->mStartTime < 0.0) aItem->mStartTime = lNow;
      mDownloadPace.Start(lNow);
      lRequest->Send();
      const DownloadScope lScope(lRequest);
      platform::WaitUntil lDone{[lRaw = lRequest.get()] { return lRaw->IsDone(); }};
      co_await std::move(lDone);
      const auto* lPartial = dynamic_cast<const DownloadHandlerPartial*>(lHandler);
      if (lPartial == nullptr || !lPartial->RestartFromZero()) break;
      platform::Log::Info("Data.DownloadFile(): " + lRequest->Error() + "; asking " + aItem->mUrl + " for the whole file");
    }
    platform::Log::Info("Download of " + aItem->mUrl + " finished!");
    const long lStatus = lRequest->ResponseCode();
    if (!lOpen) {
      // The file cannot be written: a failure naming it, and the queue goes on.
      lResponse.mSuccess = false;
      lResponse.mText = lHandler->OpenError();
    } else if (lRequest->IsNetworkError() || lRequest->IsHttpError()) {
      lResponse.mSuccess = false;
      lResponse.mText = lRequest->Error();
    } else if (lStatus != 200 && lStatus != 206) {
      // The handler refuses every other answer; this holds whatever handler a later change puts here.
      lResponse.mSuccess = false;
      lResponse.mText = "HTTP " + std::to_string(lStatus) + ": not the file";
    } else {
      lResponse.mSuccess = true;
      lResponse.mText = "success";
    }
    if (aItem->mResumable) {
      // The handler has closed the partial: whole, it takes the target's name; an empty one goes,
      // and so does one that grew past what the file may be.
      std::string lError;
      if (lResponse.mSuccess && !PartialDownload::Complete(aItem->mFileName, lError)) {
        platform::Log::Error("Data.DownloadFile(): " + lError);
        lResponse.mSuccess = false;
        lResponse.mText = lError;
      } else if (!lResponse.mSuccess && (PartialDownload::PartSize(aItem->mFileName) == 0 || lHandler->IsOverCap())) {
        PartialDownload::Discard(aItem->mFileName, lError);
      }
    }
  }
  mFinishing = aItem.get();
  ReportFinished(*aItem, lResponse);
  mFinishing = nullptr;
  // Stopped from inside the callback: the stop has taken over the queue.
  if (mDownloadRun != lRun) co_return;
  EventDownloadFinished.Raise(lResponse);
}

void Data::OnDownloadProgress(float aValue) {
  if (!mDownloadQueue.empty()) {
    DownloadQueueItem& lHead = *mDownloadQueue.front();
    // The cheap tests first: this runs for every chunk of every download.
    if (aValue < kWatchdogProgress && lHead.mRequest && !lHead.mRequest->IsDone() &&
        lHead.mUrl.find(platform::Services::Get<platform::Settings>(*GetEngine()).mBackupHost) == std::string::npos &&
        lHead.mStartTime >= 0.0 && platform::Time::RealTimeSinceStartup() - lHead.mStartTime > kWatchdogSeconds) {
      lHead.mRequest->Abort();
    }
  }
  EventDownloadProgress.Raise(aValue);
}

void Data::OnDownloadFinished(const DownloadResponse& aResponse) {
  (void)aResponse;
  if (mDownloadQueue.empty()) return;
  mDownloadQueue.erase(mDownloadQueue.begin());
  if (!mDownloadQueue.empty()) StartDownload(mDownloadQueue.front());
}

void Data::StopDownloads() {
  // A callback that stops again is inside this stop, which reaches every item already.
  if (mStopping) return;
  mStopping = true;
  ++mDownloadRun;
  StopTask(mDownloadTask);
  const std::vector<std::shared_ptr<DownloadQueueItem>> lItems = mDownloadQueue;
  for (const auto& lItem : lItems) {
    // The download whose finished callback stops the queue has had its outcome already.
    if (lItem.get() == mFinishing) continue;
    if (lItem->mRequest) lItem->mRequest->Abort();
    DownloadResponse lResponse;
    lResponse.mSuccess = false;
    lResponse.mGuid = lItem->mGuid;
    lResponse.mText = "cancelled";
    lResponse.mFileName = lItem->mFileName;
    ReportFinished(*lItem, lResponse);
  }
  mStopping = false;
}

void Data::CancelDownloads() {
  StopDownloads();
  mDownloadQueue.clear();
}

void Data::Describe(platform::TypeBuilder<Data>& aType) {
  MT_FIELD(aType, mDownloadDirectory);
  MT_FIELD(aType, mConnectionCheckGap);
  MT_FIELD(aType, mDebugWifi);
  aType.Operation("OnConnected", &Data::OnConnected);
  aType.Operation("OnDisconnected", &Data::OnDisconnected);
  aType.Operation("DebugToggleWifi", &Data::DebugToggleWifi);
  aType.Operation("StopDownloads", &Data::StopDownloads);
  aType.Operation("CancelDownloads", &Data::CancelDownloads);
}

MT_COMPONENT(Data)

}  // namespace app
