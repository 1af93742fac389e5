#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The executable's options. Every flag is "--name value" or "--name".
struct CommandLine {
  bool mHeadless = false;
  std::optional<std::string> mCheckScene;  // --check-scene FILE
  std::optional<std::string> mScene;       // --scene FILE (default: the scene named "splash")
  std::optional<std::string> mContent;     // --content DIR
  long mFrames = -1;                       // --frames N (headless: how many frames, -1 = until quit)
  double mStep = 1.0 / 60.0;               // --dt S
  std::optional<unsigned long long> mSeed; // --seed N
  bool mHelp = false;

  // Fills aOut from argv; false with aError naming the bad flag or value.
  static bool Parse(const std::vector<std::string>& aArgs, CommandLine& aOut, std::string& aError);
  static std::string Usage();
};

}  // namespace app
