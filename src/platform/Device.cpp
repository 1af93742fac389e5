/*
 * Answers for the machine the program runs on: data folder, free space, network and system name.
 * Free space and reachability can be overridden by values set on the object, which win over what
 * is measured. Requests such as the sleep timeout or opening an address are recorded first and
 * then passed to a handler if one is set.
 */
#include "platform/Device.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "platform/Log.h"

namespace platform {

Device& Device::Get() {
  Engine* lEngine = Engine::Current();
  if (lEngine == nullptr) {
    // Without an engine, callers share this one object; what is set on it does not carry over to
    // an engine's own Device.
    static Device lDetached;
    return lDetached;
  }
  if (Device* lDevice = lEngine->GetService<Device>()) return *lDevice;
  return lEngine->SetService(std::make_unique<Device>());
}

std::filesystem::path Device::PersistentDataPath() {
  // Chosen at the first call and then kept, so later changes to the environment have no effect. An
  // empty variable counts as unset.
  if (mDataPath.empty()) {
    if (const char* lXdg = std::getenv("XDG_DATA_HOME"); lXdg != nullptr && *lXdg != '\0') {
      mDataPath = std::filesystem::path(lXdg) / "moneytales";
    } else if (const char* lHome = std::getenv("HOME"); lHome != nullptr && *lHome != '\0') {
      mDataPath = std::filesystem::path(lHome) / ".local" / "share" / "moneytales";
    } else {
      mDataPath = std::filesystem::temp_directory_path() / "moneytales";
    }
  }
  std::error_code lError;
  // Checked at each call, so a folder deleted meanwhile is made again. If that fails the path is
  // still returned, and the caller's own file access will fail.
  if (!std::filesystem::is_directory(mDataPath, lError)) {
    std::filesystem::create_directories(mDataPath, lError);
    if (lError) Log::Error("Device.PersistentDataPath(): cannot create " + mDataPath.string() + ": " + lError.message());
  }
  return mDataPath;
}

std::int64_t Device::FreeSpaceMegabytes() {
  if (mFreeSpace) return *mFreeSpace;
  std::error_code lError;
  // Asking for the path creates the folder first, so the space measured is that of the file system
  // holding the data.
  const std::filesystem::space_info lSpace = std::filesystem::space(PersistentDataPath(), lError);
  if (lError) {
    Log::Error("Device.FreeSpaceMegabytes(): " + lError.message());
    return 0;
  }
  // Rounds down to whole megabytes: 1572864 bytes give 1.
  return static_cast<std::int64_t>(lSpace.available / (1024 * 1024));
}

NetworkReachability Device::Reachability() {
  // A fixed value wins over the detector; with neither, a local network is assumed.
  if (mReachability) return *mReachability;
  if (mDetectReachability) return mDetectReachability();
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Device::SetSleepTimeout(int aTimeout) {
  mSleepTimeout = aTimeout;
  if (mApplySleepTimeout) mApplySleepTimeout(aTimeout);
}

void Device::SetScreenSize(int aWidth, int aHeight) {
  mScreenWidth = aWidth;
  mScreenHeight = aHeight;
}

void Device::OpenUrl(const std::string& aUrl) {
  mOpenedUrls.push_back(aUrl);
  if (mOpenUrlHandler) mOpenUrlHandler(aUrl);
}

std::string Device::OperatingSystem() const {
  utsname lName{};
  if (uname(&lName) != 0) return "Linux";
  return std::string(lName.sysname) + " " + lName.release;
}

}  // namespace platform
