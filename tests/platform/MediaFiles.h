#pragma once

// Real sound and video files for tests, made with sox and ffmpeg in a test's temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace test {

// Runs a shell command with its output dropped; true when it succeeded.
inline bool RunQuiet(const std::string& aCommand) { return std::system((aCommand + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string Quoted(const std::filesystem::path& aPath) { return "'" + aPath.string() + "'"; }

// A test pattern of aSeconds at aRate frames a second; the container follows the file's extension.
inline bool MakeVideo(const std::filesystem::path& aFile, double aSeconds, int aRate, const std::string& aCodec = "libx264") {
  std::filesystem::create_directories(aFile.parent_path());
  return RunQuiet("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=64x48:rate=" + std::to_string(aRate) + " -t " +
                  std::to_string(aSeconds) + " -c:v " + aCodec + " -pix_fmt yuv420p " + Quoted(aFile));
}

// A sine tone made by sox; aFormat holds sox's output options ("-b 16", "-e floating-point -b 32").
inline bool MakeTone(const std::filesystem::path& aFile, double aSeconds, int aRate, int aChannels,
                     const std::string& aFormat = "") {
  std::filesystem::create_directories(aFile.parent_path());
  return RunQuiet("sox -n -r " + std::to_string(aRate) + " -c " + std::to_string(aChannels) + " " + aFormat + " " +
                  Quoted(aFile) + " synth " + std::to_string(aSeconds) + " sine 440");
}

}  // namespace test
