#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
enum class NetworkReachability;
}

namespace app {

// The executable's options. Every flag is "--name value" or "--name".
struct CommandLine {
  bool mHeadless = false;
  std::optional<std::string> mCheckScene;  // --check-scene FILE
  bool mTree = false;                      // --tree: with --check-scene, print every object's path and components
  std::optional<std::string> mScene;       // --scene FILE (default: the scene named "splash")
  std::optional<std::string> mContent;     // --content DIR
  long mFrames = -1;                       // --frames N (headless: how many frames, -1 = until quit)
  double mStep = 1.0 / 60.0;               // --dt S
  std::optional<unsigned long long> mSeed; // --seed N
  std::optional<std::string> mDataDir;     // --data-dir DIR: the persistent data folder
  std::optional<platform::NetworkReachability> mReachability;  // --reachability none|carrier|lan (or 0|1|2)
  // Overrides of content/settings.json, checked as the settings file's values are.
  std::optional<std::string> mPrimaryServer;  // --primary-server URL
  std::optional<std::string> mBackupServer;   // --backup-server URL
  std::optional<std::string> mBackupHost;     // --backup-host NAME
  std::optional<std::string> mWebsite;        // --website URL
  int mWidth = 1280;                          // --size WxH: the window's (headless: the screen's) pixels
  int mHeight = 720;
  std::optional<std::string> mScreenshot;     // --screenshot FILE: a PNG of the last frame (--frames)
  std::optional<std::string> mInput;          // --input FILE: timed taps and drags (see InputScript.h)
  std::optional<std::string> mTrace;          // --trace FILE: JSON lines of what happened
  bool mRealtime = false;                     // --realtime: headless frames follow the wall clock
  bool mDebugOverlay = false;                 // --debug-overlay: the diagnostics panel shows from the start
  std::optional<bool> mReadAloud;             // --read-aloud on|off: over the grown-up's choice and settings.json
  bool mListTexts = false;                    // --list-texts: print every text a child reads and its voice file
  bool mHelp = false;

  // Fills aOut from argv; false with aError naming the bad flag or value.
  static bool Parse(const std::vector<std::string>& aArgs, CommandLine& aOut, std::string& aError);
  static std::string Usage();

  // Gives aEngine its settings (aContent's settings.json if there is one, then the overrides) and its device
  // options (data folder, reachability), and locks the data folder for this app; false with aError
  // naming the file and key, the flag, or the data folder that another app is using.
  bool ApplyTo(platform::Engine& aEngine, const std::filesystem::path& aContent, std::string& aError) const;
};

}  // namespace app
