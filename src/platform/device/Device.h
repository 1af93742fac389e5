#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Services.h"

namespace platform {

// How the device reaches the network.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// Device services of an engine: the persistent data folder, free space, network reachability,
// keep-awake, screen size, web addresses and the operating system's name.
// One per engine (made on first use), so every test starts from the defaults.
class Device : public Service {
public:
  static constexpr int kSleepNever = -1;
  static constexpr int kDefaultScreenWidth = 1280;
  static constexpr int kDefaultScreenHeight = 720;
  // The file in the data folder whose lock says that an app uses the folder.
  static constexpr const char* kLockFileName = "moneytales.lock";

  Device();
  ~Device() override;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The persistent data folder: set by the app (--data-dir), else $XDG_DATA_HOME/moneytales, else
  // ~/.local/share/moneytales. Created when missing.
  std::filesystem::path PersistentDataPath();
  void SetPersistentDataPath(std::filesystem::path aPath) {
    mDataPath = std::move(aPath);
    mReadOnly.reset();
  }
  // Takes the data folder for this app alone until the device goes (the lock goes with the process
  // too, however it ends). False with aError when another app holds it ("moneytales is already
  // running with the data folder …") or it cannot be locked.
  // A folder that cannot be written (IsPersistentDataReadOnly) cannot hold a lock file of its own
  // either: it is shared-locked when a lock file is there (so a writer holding it still keeps it
  // alone), and used without a lock otherwise, since no app can write into it.
  bool LockPersistentDataPath(std::string& aError);
  // The data folder cannot be written: a read-only volume, or no permission to write. Found by
  // creating and deleting a file of a unique name in it, once per data folder.
  bool IsPersistentDataReadOnly();

  // Megabytes available to the app on the volume of the data folder (tests may set it); 0 when it
  // cannot be told (logged).
  std::int64_t FreeSpaceMegabytes();
  void SetFreeSpaceOverride(std::optional<std::int64_t> aMegabytes) { mFreeSpace = aMegabytes; }

  // Detected from the machine's network interfaces unless set (--reachability, tests).
  NetworkReachability Reachability();
  void SetReachabilityOverride(std::optional<NetworkReachability> aReachability) { mReachability = aReachability; }
  // The detector; by default DetectReachability(), asked at most once a second.
  std::function<NetworkReachability()> mDetectReachability;

  // One network interface of the machine, as the detector sees it.
  struct NetworkInterface {
    std::string mName;
    bool mUp = false;        // up and running (has a carrier)
    bool mLoopback = false;
    bool mHasAddress = false;  // an IPv4 or IPv6 address that is not link-local
  };
  // Any up interface with an address that is neither loopback nor a carrier modem (wwan*, rmnet*,
  // ppp*) means a local area network; only carrier ones, the carrier network; none, not reachable.
  static NetworkReachability ReachabilityOf(const std::vector<NetworkInterface>& aInterfaces);
  // The machine's interfaces (getifaddrs), one entry per interface.
  static std::vector<NetworkInterface> ListInterfaces();
  static NetworkReachability DetectReachability() { return ReachabilityOf(ListInterfaces()); }

  // Screen sleep timeout (kSleepNever keeps the screen awake); the window backend applies it.
  int SleepTimeout() const { return mSleepTimeout; }
  void SetSleepTimeout(int aTimeout);
  std::function<void(int)> mApplySleepTimeout;

  // Screen size in pixels (the window backend keeps it current).
  int ScreenWidth() const { return mScreenWidth; }
  int ScreenHeight() const { return mScreenHeight; }
  void SetScreenSize(int aWidth, int aHeight);

  // Opens a web address (http or https only) in the system browser (the window backend's handler);
  // every address opened is also recorded. Anything else is refused with an error.
  void OpenUrl(const std::string& aUrl);
  std::function<void(const std::string&)> mOpenUrlHandler;
  const std::vector<std::string>& OpenedUrls() const { return mOpenedUrls; }

  // The operating system's name: the machine's, unless set (tests of behaviour that depends on it).
  std::string OperatingSystem() const;
  void SetOperatingSystemOverride(std::optional<std::string> aName) { mOperatingSystem = std::move(aName); }

private:
  std::filesystem::path mDataPath;
  int mLockFile = -1;
  std::optional<bool> mReadOnly;
  std::optional<std::int64_t> mFreeSpace;
  std::optional<NetworkReachability> mReachability;
  int mSleepTimeout = 0;
  int mScreenWidth = kDefaultScreenWidth;
  int mScreenHeight = kDefaultScreenHeight;
  std::vector<std::string> mOpenedUrls;
  std::optional<std::string> mOperatingSystem;
};

}  // namespace platform
