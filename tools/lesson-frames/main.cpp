// lesson-frames: the pictures of a lesson's video, drawn from its storyboard by the app's renderer.
//
//   lesson-frames STORYBOARD --check
//   lesson-frames STORYBOARD --narration DIR
//   lesson-frames STORYBOARD --durations SECONDS,SECONDS,... [--fps N] > frames.rgba
//   lesson-frames STORYBOARD --still SCENE[@SHARE] --png FILE
//
// --check reads and checks the storyboard (errors name the file and the JSON path; exit 1).
// --narration writes each scene's narration to DIR/01.txt, DIR/02.txt, ... and prints the count.
// --durations gives each scene's length in seconds (its narration spoken, plus a pause) and writes
// the video's frames to stdout: 1280 x 720, RGBA, rows top first, N frames a second (default 12),
// as `ffmpeg -f rawvideo -pix_fmt rgba -s 1280x720 -r N -i -` reads them.
// --still writes one frame to a PNG: scene SCENE (its id, or its number from 1), SHARE of the way
// through it (default 0.6), as if the scene lasted 10 seconds.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue/Storyboard.h"
#include "lesson-frames/LessonFrames.h"

namespace {

constexpr const char* kUsage =
    "usage: lesson-frames STORYBOARD --check\n"
    "       lesson-frames STORYBOARD --narration DIR\n"
    "       lesson-frames STORYBOARD --durations SECONDS,SECONDS,... [--fps N] > frames.rgba\n"
    "       lesson-frames STORYBOARD --still SCENE[@SHARE] --png FILE\n";

int Fail(const std::string& aText) {
  std::fprintf(stderr, "lesson-frames: %s\n", aText.c_str());
  return 2;
}

bool ParseNumber(const std::string& aText, double& aOut) {
  if (aText.empty()) return false;
  char* lEnd = nullptr;
  errno = 0;
  aOut = std::strtod(aText.c_str(), &lEnd);
  return errno == 0 && lEnd == aText.c_str() + aText.size();
}

std::vector<std::string> Split(const std::string& aText, char aSeparator) {
  std::vector<std::string> lParts;
  std::size_t lStart = 0;
  while (true) {
    const std::size_t lEnd = aText.find(aSeparator, lStart);
    lParts.push_back(aText.substr(lStart, lEnd - lStart));
    if (lEnd == std::string::npos) return lParts;
    lStart = lEnd + 1;
  }
}

std::string Number(std::size_t aIndex) {
  const std::string lText = std::to_string(aIndex + 1);
  return lText.size() < 2 ? "0" + lText : lText;
}

int WriteNarration(const app::Storyboard& aBoard, const std::filesystem::path& aFolder) {
  std::error_code lError;
  std::filesystem::create_directories(aFolder, lError);
  for (std::size_t lIndex = 0; lIndex < aBoard.mScenes.size(); ++lIndex) {
    const std::filesystem::path lFile = aFolder / (Number(lIndex) + ".txt");
    std::ofstream lOut(lFile, std::ios::binary);
    lOut << aBoard.mScenes[lIndex].mNarration << "\n";
    if (!lOut) return Fail("cannot write " + lFile.string());
  }
  std::printf("%zu\n", aBoard.mScenes.size());
  return 0;
}

int WriteFrames(const app::Storyboard& aBoard, const std::string& aDurations, double aFps) {
  const std::vector<std::string> lTexts = Split(aDurations, ',');
  if (lTexts.size() != aBoard.mScenes.size()) {
    return Fail(std::to_string(lTexts.size()) + " durations for " + std::to_string(aBoard.mScenes.size()) + " scenes");
  }
  std::vector<double> lDurations;
  for (const std::string& lText : lTexts) {
    double lSeconds = 0.0;
    if (!ParseNumber(lText, lSeconds) || lSeconds <= 0.0 || lSeconds > 600.0) return Fail("a bad duration: \"" + lText + "\"");
    lDurations.push_back(lSeconds);
  }
  tools::LessonFrames lFrames(aBoard);
  if (!lFrames.IsValid()) return Fail("no renderer");
  // Frames fall on the video's own clock, so that each scene starts on the frame its sound does.
  double lStart = 0.0;
  std::int64_t lFrame = 0;
  for (std::size_t lScene = 0; lScene < lDurations.size(); ++lScene) {
    const double lEnd = lStart + lDurations[lScene];
    for (; static_cast<double>(lFrame) / aFps < lEnd; ++lFrame) {
      const platform::Picture& lPicture = lFrames.Frame(lScene, static_cast<double>(lFrame) / aFps - lStart, lDurations[lScene]);
      if (!lFrames.IsValid() || lPicture.Empty()) return Fail("scene " + aBoard.mScenes[lScene].mId + " could not be drawn");
      if (std::fwrite(lPicture.mRgba.data(), 1, lPicture.mRgba.size(), stdout) != lPicture.mRgba.size()) {
        return Fail("the frames' reader went away");
      }
    }
    lStart = lEnd;
  }
  return std::fflush(stdout) == 0 ? 0 : Fail("the frames' reader went away");
}

int WriteStill(const app::Storyboard& aBoard, const std::string& aWhich, const std::filesystem::path& aPng) {
  const std::vector<std::string> lParts = Split(aWhich, '@');
  double lShare = 0.6;
  if (lParts.size() > 2 || (lParts.size() == 2 && (!ParseNumber(lParts[1], lShare) || lShare < 0.0 || lShare > 1.0))) {
    return Fail("--still SCENE[@SHARE], SHARE from 0 to 1: \"" + aWhich + "\"");
  }
  std::size_t lScene = aBoard.mScenes.size();
  for (std::size_t lIndex = 0; lIndex < aBoard.mScenes.size(); ++lIndex) {
    if (aBoard.mScenes[lIndex].mId == lParts[0] || std::to_string(lIndex + 1) == lParts[0]) lScene = lIndex;
  }
  if (lScene == aBoard.mScenes.size()) return Fail("no scene \"" + lParts[0] + "\" in " + aBoard.mEpisode);
  constexpr double kLength = 10.0;
  tools::LessonFrames lFrames(aBoard);
  const platform::Picture& lPicture = lFrames.Frame(lScene, lShare * kLength, kLength);
  std::string lError;
  if (!lFrames.IsValid() || !platform::SavePng(aPng, lPicture, lError)) return Fail("cannot write " + aPng.string() + ": " + lError);
  return 0;
}

}  // namespace

int main(int aCount, char** aValues) {
  const std::vector<std::string> lArguments(aValues + 1, aValues + aCount);
  if (lArguments.empty() || lArguments[0] == "--help") {
    std::fputs(kUsage, lArguments.empty() ? stderr : stdout);
    return lArguments.empty() ? 2 : 0;
  }
  std::string lMode, lValue, lPng;
  double lFps = 12.0;
  for (std::size_t lIndex = 1; lIndex < lArguments.size(); ++lIndex) {
    const std::string& lFlag = lArguments[lIndex];
    const bool lHasValue = lIndex + 1 < lArguments.size();
    if (lFlag == "--check") {
      lMode = lFlag;
    } else if ((lFlag == "--narration" || lFlag == "--durations" || lFlag == "--still") && lHasValue) {
      lMode = lFlag;
      lValue = lArguments[++lIndex];
    } else if (lFlag == "--png" && lHasValue) {
      lPng = lArguments[++lIndex];
    } else if (lFlag == "--fps" && lHasValue) {
      if (!ParseNumber(lArguments[++lIndex], lFps) || lFps < 1.0 || lFps > 60.0) return Fail("--fps from 1 to 60");
    } else {
      return Fail("unknown or incomplete flag \"" + lFlag + "\"\n" + kUsage);
    }
  }
  if (lMode.empty()) return Fail(std::string("no --check, --narration, --durations or --still\n") + kUsage);
  if (lMode == "--still" && lPng.empty()) return Fail("--still needs --png FILE");

  app::Storyboard lBoard;
  std::vector<platform::SceneError> lErrors;
  if (!app::Storyboard::Load(lArguments[0], lArguments[0], lBoard, lErrors)) {
    for (const platform::SceneError& lError : lErrors) std::fprintf(stderr, "%s\n", lError.ToString().c_str());
    return 1;
  }
  if (lMode == "--check") return 0;
  if (lMode == "--narration") return WriteNarration(lBoard, lValue);
  if (lMode == "--durations") return WriteFrames(lBoard, lValue, lFps);
  return WriteStill(lBoard, lValue, lPng);
}
