/*
 * Answers what the app asks of the machine, with a value set by the app or a test going before the
 * detected one. Reachability runs from ListInterfaces through ReachabilityOf to a detector that
 * remembers its answer for a second. Locking the data folder first finds out whether it can be
 * written, which decides between an exclusive and a shared lock; the open descriptor in mLockFile
 * is the lock. The folder has to be set before it is locked, because a lock already held is not
 * moved to another one.
 */
#include "platform/device/Device.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>

#include "platform/core/DrawnChanges.h"
#include "platform/core/Log.h"
#include "platform/device/WebAddress.h"

namespace platform {
namespace {

bool StartsWith(const std::string& aText, std::string_view aPrefix) { return aText.compare(0, aPrefix.size(), aPrefix) == 0; }

// Interfaces of cellular modems.
bool IsCarrierInterface(const std::string& aName) {
  return StartsWith(aName, "wwan") || StartsWith(aName, "rmnet") || StartsWith(aName, "ppp");
}

// Link-local addresses come up on any cable or radio without a network behind it.
bool IsUsableAddress(const sockaddr* aAddress) {
  if (aAddress->sa_family == AF_INET) {
    const auto* lIn = reinterpret_cast<const sockaddr_in*>(aAddress);
    // In host byte order the first octets are the top bits on any machine, so the shifts compare
    // 169.254 and 127.
    const std::uint32_t lHost = ntohl(lIn->sin_addr.s_addr);
    return (lHost >> 16) != 0xA9FE && (lHost >> 24) != 127;  // not 169.254/16, not 127/8
  }
  if (aAddress->sa_family == AF_INET6) {
    const auto* lIn = reinterpret_cast<const sockaddr_in6*>(aAddress);
    const unsigned char* lBytes = lIn->sin6_addr.s6_addr;
    // Link-local is fe80::/10, the first ten bits: fe9a matches (0x9A & 0xC0 is 0x80), fec0 does
    // not.
    const bool lLinkLocal = lBytes[0] == 0xFE && (lBytes[1] & 0xC0) == 0x80;
    return !lLinkLocal && !IN6_IS_ADDR_LOOPBACK(&lIn->sin6_addr);
  }
  // Other families, such as the link-layer entries getifaddrs lists on Linux, do not count as an
  // address.
  return false;
}

}  // namespace

Device::Device() {
  // Asking the kernel every frame is wasteful; once a second follows any change soon enough.
  struct Cache {
    std::chrono::steady_clock::time_point mAt;
    NetworkReachability mValue = NetworkReachability::NotReachable;
    bool mValid = false;
  };
  // std::function needs a callable that can be copied; through the shared pointer, copies of the
  // detector use one cache.
  mDetectReachability = [lCache = std::make_shared<Cache>()] {
    const auto lNow = std::chrono::steady_clock::now();
    // mValid makes the first call detect, whatever the clock says.
    if (!lCache->mValid || lNow - lCache->mAt >= std::chrono::seconds(1)) {
      lCache->mValue = DetectReachability();
      lCache->mAt = lNow;
      lCache->mValid = true;
    }
    return lCache->mValue;
  };
}

Device::~Device() {
  // Closing the descriptor releases the lock. The file stays in the folder: were it deleted,
  // another app could lock a new file of that name while someone still holds the old one.
  if (mLockFile >= 0) ::close(mLockFile);
}

bool Device::IsPersistentDataReadOnly() {
  if (mReadOnly) return *mReadOnly;
  const std::filesystem::path lFolder = PersistentDataPath();
  // The process id keeps the probes of two apps on the same folder apart.
  const std::filesystem::path lProbe = lFolder / (".write-probe-" + std::to_string(::getpid()));
  // Permission bits alone do not tell: a read-only mount refuses root as well, and access() answers
  // for the real user, not the one that writes.
  const int lFile = ::open(lProbe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lFile >= 0) {
    ::close(lFile);
    ::unlink(lProbe.c_str());
    mReadOnly = false;
  } else {
    // Other errors, such as a full disk, do not make the folder read-only; the caller then goes on
    // to the exclusive lock and its own error messages.
    mReadOnly = errno == EROFS || errno == EACCES || errno == EPERM;
  }
  return *mReadOnly;
}

bool Device::LockPersistentDataPath(std::string& aError) {
  if (mLockFile >= 0) return true;
  const std::filesystem::path lFolder = PersistentDataPath();
  const std::filesystem::path lFile = lFolder / kLockFileName;
  if (IsPersistentDataReadOnly()) {
    // O_NONBLOCK keeps the open from waiting when the name belongs to a pipe, and O_NOFOLLOW
    // refuses a symbolic link.
    const int lShared = ::open(lFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (lShared < 0) return true;
    struct stat lStatus {};
    const bool lRegular = ::fstat(lShared, &lStatus) == 0 && S_ISREG(lStatus.st_mode);
    // Shared locks go together, so several apps can read the folder at once; one that holds it
    // exclusively makes this fail.
    const int lLocked = lRegular ? ::flock(lShared, LOCK_SH | LOCK_NB) : -1;
    // Saved now, since close may change errno.
    const int lError = errno;
    if (lLocked == 0) {
      mLockFile = lShared;
      return true;
    }
    ::close(lShared);
    // Only a lock held by someone else stops the app here. A file that is not regular, or a volume
    // without flock, leaves it running without a lock.
    if (!lRegular || lError != EWOULDBLOCK) return true;
    aError = "moneytales is already running with the data folder " + lFolder.string() + "; close it first, or give this one another --data-dir";
    return false;
  }
  // Two apps on one folder write the same lists over each other, so the second one does not start.
  // flock belongs to the open file and ends with the process, so a killed app leaves no stale lock.
  const int lLock = ::open(lFile.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (lLock < 0) {
    aError = "cannot lock the data folder " + lFolder.string() + ": cannot open " + lFile.string() + ": " +
             std::generic_category().message(errno);
    return false;
  }
  struct stat lStatus {};
  // Checked on the open descriptor, not by path, so that the file examined is the one locked next.
  if (::fstat(lLock, &lStatus) != 0 || !S_ISREG(lStatus.st_mode)) {
    ::close(lLock);
    aError = "cannot lock the data folder " + lFolder.string() + ": " + lFile.string() + " is not a regular file";
    return false;
  }
  // LOCK_NB gives an answer at once instead of waiting for the other app to end.
  if (::flock(lLock, LOCK_EX | LOCK_NB) != 0) {
    const int lError = errno;
    ::close(lLock);
    aError = lError == EWOULDBLOCK
                 ? "moneytales is already running with the data folder " + lFolder.string() + "; close it first, or give this one another --data-dir"
                 : "cannot lock the data folder " + lFolder.string() + ": " + std::generic_category().message(lError);
    return false;
  }
  mLockFile = lLock;
  return true;
}

// A local network wins over a modem: with both eth0 and wwan0 usable the result is the local area
// network. Names that are not a modem's count as local, so tun0 does too.
NetworkReachability Device::ReachabilityOf(const std::vector<NetworkInterface>& aInterfaces) {
  bool lLan = false;
  bool lCarrier = false;
  for (const NetworkInterface& lInterface : aInterfaces) {
    if (!lInterface.mUp || lInterface.mLoopback || !lInterface.mHasAddress) continue;
    (IsCarrierInterface(lInterface.mName) ? lCarrier : lLan) = true;
  }
  if (lLan) return NetworkReachability::ReachableViaLocalAreaNetwork;
  if (lCarrier) return NetworkReachability::ReachableViaCarrierDataNetwork;
  return NetworkReachability::NotReachable;
}

std::vector<Device::NetworkInterface> Device::ListInterfaces() {
  std::vector<NetworkInterface> lResult;
  ifaddrs* lList = nullptr;
  if (getifaddrs(&lList) != 0) {
    Log::Error("Device.ListInterfaces(): getifaddrs failed");
    return lResult;
  }
  // getifaddrs gives an entry for each address, so eth0 may come up several times. The map joins
  // them under one name, and mHasAddress stays true once one entry had a usable address.
  std::map<std::string, NetworkInterface> lByName;
  for (const ifaddrs* lEntry = lList; lEntry != nullptr; lEntry = lEntry->ifa_next) {
    if (lEntry->ifa_name == nullptr) continue;
    NetworkInterface& lInterface = lByName[lEntry->ifa_name];
    lInterface.mName = lEntry->ifa_name;
    lInterface.mUp = (lEntry->ifa_flags & IFF_UP) != 0 && (lEntry->ifa_flags & IFF_RUNNING) != 0;
    lInterface.mLoopback = (lEntry->ifa_flags & IFF_LOOPBACK) != 0;
    if (lEntry->ifa_addr != nullptr && IsUsableAddress(lEntry->ifa_addr)) lInterface.mHasAddress = true;
  }
  freeifaddrs(lList);
  for (auto& [lName, lInterface] : lByName) lResult.push_back(std::move(lInterface));
  return lResult;
}

// The choice is made once and kept, with an empty variable treated as unset. The folder itself is
// checked on each call, so one deleted meanwhile is made again. When it cannot be made, the path
// is returned all the same and the error is logged.
std::filesystem::path Device::PersistentDataPath() {
  if (mDataPath.empty()) {
    if (const char* lXdg = std::getenv("XDG_DATA_HOME"); lXdg != nullptr && *lXdg != '\0') {
      mDataPath = std::filesystem::path(lXdg) / "moneytales";
    } else if (const char* lHome = std::getenv("HOME"); lHome != nullptr && *lHome != '\0') {
      mDataPath = std::filesystem::path(lHome) / ".local" / "share" / "moneytales";
    } else {
      std::error_code lTempError;
      std::filesystem::path lTemp = std::filesystem::temp_directory_path(lTempError);
      if (lTempError) lTemp = "/tmp";
      mDataPath = lTemp / "moneytales";
    }
  }
  std::error_code lError;
  if (!std::filesystem::is_directory(mDataPath, lError)) {
    std::filesystem::create_directories(mDataPath, lError);
    if (lError) Log::Error("Device.PersistentDataPath(): cannot create " + mDataPath.string() + ": " + lError.message());
  }
  return mDataPath;
}

std::int64_t Device::FreeSpaceMegabytes() {
  if (mFreeSpace) return *mFreeSpace;
  std::error_code lError;
  const std::filesystem::space_info lSpace = std::filesystem::space(PersistentDataPath(), lError);
  if (lError) {
    Log::Error("Device.FreeSpaceMegabytes(): " + lError.message());
    return 0;
  }
  // Rounded down to whole megabytes: 5,000,000 bytes give 4.
  return static_cast<std::int64_t>(lSpace.available / (1024 * 1024));
}

// The override goes first, then the detector; with the detector cleared, a local area network is
// assumed.
NetworkReachability Device::Reachability() {
  if (mReachability) return *mReachability;
  if (mDetectReachability) return mDetectReachability();
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Device::SetSleepTimeout(int aTimeout) {
  // Kept even without a handler, so that one attached later can read it from SleepTimeout.
  mSleepTimeout = aTimeout;
  if (mApplySleepTimeout) mApplySleepTimeout(aTimeout);
}

void Device::SetScreenSize(int aWidth, int aHeight) {
  // Noted only when the size differs, so reporting the same size again does not count as a change.
  if (mScreenWidth != aWidth || mScreenHeight != aHeight) DrawnChanges::Note();
  mScreenWidth = aWidth;
  mScreenHeight = aHeight;
}

void Device::OpenUrl(const std::string& aUrl) {
  // Only web pages: a file, a program or an option for the browser never comes in through here.
  if (const std::string lProblem = CheckWebAddress(aUrl); !lProblem.empty()) {
    Log::Error("Device.OpenUrl(): " + lProblem);
    return;
  }
  // Recorded before the handler runs and also when there is none, so OpenedUrls lists each
  // accepted address.
  mOpenedUrls.push_back(aUrl);
  if (mOpenUrlHandler) mOpenUrlHandler(aUrl);
}

std::string Device::OperatingSystem() const {
  if (mOperatingSystem) return *mOperatingSystem;
  utsname lName{};
  // If uname fails, the name is given without a release.
  if (uname(&lName) != 0) return "Linux";
  return std::string(lName.sysname) + " " + lName.release;
}

}  // namespace platform
