/*
 * Turns the program's arguments into a CommandLine and then carries part of it over to an engine.
 * Parse goes first and touches no engine: it checks each value as it meets it and stops at the
 * first problem with a message in aError. ApplyTo then fills the engine's settings in layers, the
 * settings file before the flags, and prepares the device's data folder. Both go through one table
 * for the flags that override a setting, so the two steps agree on which flag belongs to which
 * key.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "platform/device/Device.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/device/Settings.h"

namespace app {
namespace {
// True only when the whole text is one number: "12" passes, while "12x", "", " 12" and "+12" fail,
// as does a value too large for long. aOut may have been written even on false ("12x" leaves 12),
// so callers must look at the result first.
bool ParseLong(const std::string& aText, long& aOut) {
  const char* lEnd = aText.data() + aText.size();
  auto [lPtr, lError] = std::from_chars(aText.data(), lEnd, aOut);
  return lError == std::errc() && lPtr == lEnd;
}
bool ParseDouble(const std::string& aText, double& aOut) {
  const char* lEnd = aText.data() + aText.size();
  auto [lPtr, lError] = std::from_chars(aText.data(), lEnd, aOut);
  // from_chars also reads "inf" and "nan", hence the test for a finite value. A NaN would
  // otherwise slip through the caller's range check, since comparing it with either bound is
  // false.
  return lError == std::errc() && lPtr == lEnd && std::isfinite(aOut);
}
// The flags that override a setting, and where each is kept.
struct SettingFlag {
  const char* mFlag;
  platform::Settings::Key mKey;
  // A pointer to member rather than to a value, so that one constant table serves whichever
  // CommandLine is at hand: Parse writes through it, ApplyTo reads through it.
  std::optional<std::string> CommandLine::*mValue;
};
// A row here is enough for Parse to accept a flag and for ApplyTo to apply it; the usage text is
// written separately.
constexpr SettingFlag kSettingFlags[] = {
    {"--primary-server", platform::Settings::Key::PrimaryServer, &CommandLine::mPrimaryServer},
    {"--backup-server", platform::Settings::Key::BackupServer, &CommandLine::mBackupServer},
    {"--backup-host", platform::Settings::Key::BackupHost, &CommandLine::mBackupHost},
    {"--website", platform::Settings::Key::Website, &CommandLine::mWebsite},
};
// The result points into the constant table, so it stays valid. Null means the flag overrides no
// setting, which Parse then reports as an unknown option.
const SettingFlag* SettingOfFlag(const std::string& aFlag) {
  for (const SettingFlag& lFlag : kSettingFlags) {
    if (aFlag == lFlag.mFlag) return &lFlag;
  }
  return nullptr;
}
}  // namespace

std::string CommandLine::Usage() {
  return "usage: moneytales [--headless] [--scene FILE] [--frames N] [--dt SECONDS] [--content DIR] [--seed N]\n"
         "                  [--size WxH] [--screenshot FILE] [--input FILE] [--trace FILE] [--realtime]\n"
         "                  [--debug-overlay] [--read-aloud on|off]\n"
         "                  [--data-dir DIR] [--reachability none|carrier|lan|0|1|2]\n"
         "                  [--primary-server URL] [--backup-server URL] [--backup-host NAME] [--website URL]\n"
         "       moneytales --check-scene FILE [--tree] [--content DIR]\n"
         "       moneytales --list-texts [--scene FILE] [--content DIR]\n";
}

// A flag given twice keeps its last value. On false, aOut still holds what was read before the
// problem, sometimes the refused number too, so it is to be used only after true.
bool CommandLine::Parse(const std::vector<std::string>& aArgs, CommandLine& aOut, std::string& aError) {
  for (std::size_t lIndex = 0; lIndex < aArgs.size(); ++lIndex) {
    const std::string& lFlag = aArgs[lIndex];
    // Takes the next argument as the value and moves lIndex past it, so the loop does not read it
    // as a flag. Whatever stands there is taken, even text that begins with dashes. lFlag still
    // names the flag afterwards, because it refers to the element and not to the index.
    auto lValue = [&](std::string& aValue) {
      if (lIndex + 1 >= aArgs.size()) {
        aError = lFlag + " needs a value";
        return false;
      }
      aValue = aArgs[++lIndex];
      return true;
    };
    std::string lText;
    if (lFlag == "--headless") {
      aOut.mHeadless = true;
    } else if (lFlag == "--help" || lFlag == "-h") {
      aOut.mHelp = true;
    } else if (lFlag == "--check-scene") {
      if (!lValue(lText)) return false;
      aOut.mCheckScene = lText;
    } else if (lFlag == "--tree") {
      aOut.mTree = true;
    } else if (lFlag == "--realtime") {
      aOut.mRealtime = true;
    } else if (lFlag == "--debug-overlay") {
      aOut.mDebugOverlay = true;
    } else if (lFlag == "--list-texts") {
      aOut.mListTexts = true;
    } else if (lFlag == "--read-aloud") {
      if (!lValue(lText)) return false;
      if (lText != "on" && lText != "off") {
        aError = "--read-aloud expects on or off, not \"" + lText + "\"";
        return false;
      }
      aOut.mReadAloud = lText == "on";
    } else if (lFlag == "--input") {
      if (!lValue(lText)) return false;
      aOut.mInput = lText;
    } else if (lFlag == "--trace") {
      if (!lValue(lText)) return false;
      aOut.mTrace = lText;
    } else if (lFlag == "--scene") {
      if (!lValue(lText)) return false;
      aOut.mScene = lText;
    } else if (lFlag == "--content") {
      if (!lValue(lText)) return false;
      aOut.mContent = lText;
    } else if (lFlag == "--size") {
      if (!lValue(lText)) return false;
      // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
      // "720x2" is no whole number. Both sides go into locals first, so a refused size changes
      // neither dimension, and the upper limit keeps the casts to int exact.
      const std::size_t lCross = lText.find('x');
      long lWidth = 0;
      long lHeight = 0;
      if (lCross == std::string::npos || !ParseLong(lText.substr(0, lCross), lWidth) ||
          !ParseLong(lText.substr(lCross + 1), lHeight) || lWidth < 1 || lHeight < 1 || lWidth > 16384 || lHeight > 16384) {
        aError = "--size expects WIDTHxHEIGHT in pixels, each 1 to 16384, not \"" + lText + "\"";
        return false;
      }
      aOut.mWidth = static_cast<int>(lWidth);
      aOut.mHeight = static_cast<int>(lHeight);
    } else if (lFlag == "--screenshot") {
      if (!lValue(lText)) return false;
      aOut.mScreenshot = lText;
    } else if (lFlag == "--frames") {
      if (!lValue(lText)) return false;
      if (!ParseLong(lText, aOut.mFrames) || aOut.mFrames < 0) {
        aError = "--frames expects a whole number of frames, 0 or more, not \"" + lText + "\"";
        return false;
      }
    } else if (lFlag == "--dt") {
      if (!lValue(lText)) return false;
      if (!ParseDouble(lText, aOut.mStep) || aOut.mStep <= 0.0 || aOut.mStep > 10.0) {
        aError = "--dt expects seconds per frame above 0 and at most 10, not \"" + lText + "\"";
        return false;
      }
    } else if (lFlag == "--seed") {
      if (!lValue(lText)) return false;
      long lSeed = 0;
      // Negative numbers are refused before the cast, which would turn -1 into the largest
      // unsigned value.
      if (!ParseLong(lText, lSeed) || lSeed < 0) {
        aError = "--seed expects a whole number, 0 or more, not \"" + lText + "\"";
        return false;
      }
      aOut.mSeed = static_cast<unsigned long long>(lSeed);
    } else if (lFlag == "--data-dir") {
      if (!lValue(lText)) return false;
      if (lText.empty()) {
        aError = "--data-dir expects a folder, not \"\"";
        return false;
      }
      aOut.mDataDir = lText;
    } else if (lFlag == "--reachability") {
      if (!lValue(lText)) return false;
      // The names, or the platform's values 0, 1, 2.
      if (lText == "none" || lText == "0") {
        aOut.mReachability = platform::NetworkReachability::NotReachable;
      } else if (lText == "carrier" || lText == "1") {
        aOut.mReachability = platform::NetworkReachability::ReachableViaCarrierDataNetwork;
      } else if (lText == "lan" || lText == "2") {
        aOut.mReachability = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
      } else {
        aError = "--reachability expects none, carrier or lan (0, 1 or 2), not \"" + lText + "\"";
        return false;
      }
    } else if (const auto lSetting = SettingOfFlag(lFlag)) {
      if (!lValue(lText)) return false;
      // An empty answer from Check means the value is acceptable. Checking here reports a bad
      // value under its flag's name before any engine is involved.
      if (const std::string lProblem = platform::Settings::Check(lSetting->mKey, lText); !lProblem.empty()) {
        aError = lFlag + ": " + lProblem;
        return false;
      }
      aOut.*(lSetting->mValue) = lText;
    } else {
      aError = "unknown option \"" + lFlag + "\"";
      return false;
    }
  }
  return true;
}

// Stops at the first failure with aError set, and what was applied before it stays in the engine.
bool CommandLine::ApplyTo(platform::Engine& aEngine, const std::filesystem::path& aContent, std::string& aError) const {
  auto& lSettings = platform::Services::Install<platform::Settings>(aEngine, std::make_unique<platform::Settings>());
  const std::filesystem::path lFile = aContent / platform::Settings::kFileName;
  // Only nothing at all is "no settings file": a link that leads nowhere or in a loop is a damaged one.
  if (platform::Files::IsAbsent(lFile)) {
    platform::Log::Info("moneytales: no " + lFile.string() + "; the built-in settings apply");
  } else if (!lSettings.LoadFile(lFile, aError)) {
    return false;
  }
  // Runs after the file is loaded so that a flag wins over the file; a flag that was not given
  // leaves the setting as it is.
  for (const SettingFlag& lFlag : kSettingFlags) {
    const std::optional<std::string>& lValue = this->*lFlag.mValue;
    if (lValue && !lSettings.Set(lFlag.mKey, *lValue, aError)) return false;
  }
  // The flag can only switch the overlay on; without it the setting keeps its value.
  if (mDebugOverlay) lSettings.mDebugOverlay = true;
  lSettings.mReadAloudFlag = mReadAloud;
  platform::Device& lDevice = platform::Services::Get<platform::Device>(aEngine);
  if (mDataDir) {
    lDevice.SetPersistentDataPath(*mDataDir);
    std::error_code lError;
    // Judges the outcome by whether the folder is there now. The overload with an error code gives
    // false instead of throwing when the path cannot be examined.
    if (!std::filesystem::is_directory(lDevice.PersistentDataPath(), lError)) {
      aError = "--data-dir: cannot create the folder \"" + *mDataDir + "\"";
      return false;
    }
  }
  // Has to come after the folder is chosen, so that the lock is for the folder this run uses. It
  // is taken with or without --data-dir.
  if (!lDevice.LockPersistentDataPath(aError)) return false;
  if (mReachability) lDevice.SetReachabilityOverride(*mReachability);
  return true;
}

}  // namespace app
