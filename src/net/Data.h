#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/DownloadQueueItem.h"
#include "net/DownloadResponse.h"
#include "net/TransferPace.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Task.h"
#include "platform/device/Device.h"

namespace platform {
class Toggle;
}  // namespace platform

namespace app {

// The app's network component, a singleton of the main scene: the connection monitor and the
// download queue.
//
// Connection monitor: from the first frame on, one check at a time fetches mServerAddress +
// "videos_online.xml"; the next starts mConnectionCheckGap seconds (real time) after one ends. A
// check gives up after 10 seconds unless its fetch has passed half of its data, and whatever its
// progress once it has received nothing for 10 seconds; a list longer than kMaxListBytes fails it
// at that size, and nothing of its body is kept beyond the check. Every failure
// exchanges the two server addresses, so checks alternate between the servers until one answers,
// and the one that answered last stays in mServerAddress. The checks are conditional requests: an
// unchanged list costs the server its headers only.
//
// Download queue: one download at a time, in queue order, each streamed into its file in the "data"
// subfolder of the persistent data folder. A resumable item (an episode video) goes into a partial
// file beside its target and reaches the target's name only whole (PartialDownload); the next attempt
// asks for the rest with Range and If-Range, and its progress counts the bytes it already had. While a download runs its item is at position 0; it
// leaves the queue after its finished callback has run, so a callback may insert the next download
// at position 1. A watchdog aborts a download still below 10 % more than 30 seconds after its
// transfer started (real time since start-up, so neither the wait in the queue nor a change of the
// calendar clock counts), unless its address holds the backup server's host name. That rule looks
// only when data arrives, so a download that receives fewer than kStallMinBytes in any window of
// kStallSeconds (a server that sent its headers and then went silent, or trickles a byte now and
// then, from either host) ends as "Request timeout" instead of holding the queue for ever. A body
// longer than its item's mMaxBytes fails the item.
class Data : public platform::Component {
public:
  using EmptyCallback = std::function<void()>;
  using FloatCallback = std::function<void(float aValue)>;
  using DownloadCallback = std::function<void(const DownloadResponse& aResponse)>;

  static inline platform::Ref<Data> Instance;
  // The server tried first and the other one; the settings' primary and backup addresses when the
  // singleton is made, exchanged at every failed check.
  static inline std::string mServerAddress;
  static inline std::string mBackupServerAddress;
  std::string mDownloadDirectory = "data";
  bool mIsCheckingConnection = false;
  bool mIsConnected = false;
  float mNextConnectionCheck = 0.0f;  // real time since start-up
  float mConnectionCheckGap = 5.0f;
  platform::NetworkReachability mLastNetworkReachability = platform::NetworkReachability::NotReachable;
  std::vector<std::shared_ptr<DownloadQueueItem>> mDownloadQueue;
  platform::Event<> EventNewDownload;
  platform::Event<float> EventDownloadProgress;
  platform::Event<const DownloadResponse&> EventDownloadFinished;  // not raised for cancelled items
  platform::Event<> EventConnected;       // a check succeeded while not connected
  platform::Event<> EventNoConnectionFound;  // a check failed
  platform::Event<> EventDisconnected;    // a check failed while connected
  platform::Event<> EventNetworkReachabilityChanged;
  platform::Ref<platform::Toggle> mDebugWifi;  // changes have no effect

  static constexpr const char* kListFileName = "videos_online.xml";
  static constexpr float kCheckGiveUpSeconds = 10.0f;
  static constexpr int kDownloadBufferSize = 4096;
  static constexpr double kWatchdogSeconds = 30.0;
  static constexpr float kWatchdogProgress = 0.1f;
  static constexpr double kStallSeconds = 60.0;  // real time since start-up
  static constexpr std::int64_t kStallMinBytes = 4096;
  // The most a video list may have, announced or sent: what the catalogue's reader takes.
  static constexpr std::int64_t kMaxListBytes = 16 * 1024 * 1024;

  void OnCreate() override;
  void OnFrame() override;

  // Events are raised after the state they announce is decided but before mIsConnected changes:
  // inside EventConnected IsConnected() is still false, inside EventDisconnected still true.
  bool IsConnected() const { return mIsConnected; }
  // One check against aUrl; started only by the per-frame hook.
  platform::Task CheckConnection(std::string aUrl);
  void OnConnected() {}
  void OnDisconnected() {}
  void DebugToggleWifi(bool aValue) { (void)aValue; }

  // Queues aUrl for the "data" subfolder under aTargetFileName, else under the last segment of the
  // address (without its query and fragment). A segment that is no plain file name ("", ".", "..",
  // a separator, a NUL) fails the item when its turn comes, and nothing is written. aTargetFileName
  // comes from the app itself: a relative name is joined to the folder, an absolute one taken alone.
  std::shared_ptr<DownloadQueueItem> Download(std::string aUrl, FloatCallback aProgressCallback, DownloadCallback aFinishedCallback,
                                              std::string aTargetFileName = "", std::string aEpisodeId = "");
  // The item that Download queues, made but not queued, for callers that set more of it.
  std::shared_ptr<DownloadQueueItem> MakeItem(std::string aUrl, FloatCallback aProgressCallback, DownloadCallback aFinishedCallback,
                                              std::string aTargetFileName = "", std::string aEpisodeId = "");
  // Queues an item that is filled in already, unchanged.
  void Download(std::shared_ptr<DownloadQueueItem> aItem);
  void OnDownloadQueueAdded();
  platform::Task DownloadFile(std::shared_ptr<DownloadQueueItem> aItem);
  void OnDownloadProgress(float aValue);
  void OnDownloadFinished(const DownloadResponse& aResponse);
  // Ends the running download (no "finished!" line, no EventDownloadFinished) and reports every
  // item queued when it began as cancelled, in queue order; the queue stays as it is.
  void StopDownloads();
  // StopDownloads, then empties the queue.
  void CancelDownloads();

  // The file name that aUrl gives: its last path segment once the query and the fragment are
  // dropped; "" and aProblem saying why when that is no plain file name.
  static std::string FileNameOf(std::string_view aUrl, std::string& aProblem);

  static void Describe(platform::TypeBuilder<Data>& aType);

private:
  void StartDownload(std::shared_ptr<DownloadQueueItem> aItem);
  void ReportFinished(DownloadQueueItem& aItem, const DownloadResponse& aResponse);

  platform::TaskId mDownloadTask = 0;
  std::uint64_t mDownloadRun = 0;  // counts starts and stops: a download task whose run ended stops
  const DownloadQueueItem* mFinishing = nullptr;  // the item whose finished callback runs now
  bool mStopping = false;
  TransferPace mDownloadPace{kStallSeconds, kStallMinBytes};  // of the running download
  // The list's validators of the last full answer of each address, for conditional checks.
  std::map<std::string, std::pair<std::string, std::string>> mListValidators;  // url → (ETag, Last-Modified)
};

}  // namespace app
