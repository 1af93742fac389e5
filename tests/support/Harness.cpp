/*
 * Runs the engine without a screen, one frame at a time, for tests. A scene is parsed first and
 * started only if it has no errors; after that time moves only as the stepping methods run frames.
 * Load leaves the first frame to the caller, while LoadSceneFile runs it. The log capture is
 * reached through static calls, so it is shared by harnesses, and making a new one clears it.
 */
#include "support/Harness.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "platform/device/Device.h"
#include "platform/headless/AvVideoProbe.h"

#ifndef MT_CONTENT_DIR
#define MT_CONTENT_DIR "content"
#endif

namespace test {

TempDir::TempDir() {
  std::random_device lRandom;
  const auto lBase = std::filesystem::temp_directory_path();
  for (;;) {
    mPath = lBase / ("moneytales-test-" + std::to_string(lRandom()));
    std::error_code lError;
    // False also when the folder already exists, so the loop draws another number and never takes
    // over a folder in use.
    if (std::filesystem::create_directory(mPath, lError)) break;
  }
}

TempDir::~TempDir() {
  std::error_code lError;
  // The error_code form does not throw, which matters in a destructor.
  std::filesystem::remove_all(mPath, lError);
}

std::filesystem::path TempDir::Write(const std::string& aName, std::string_view aText) const {
  const std::filesystem::path lPath = mPath / aName;
  std::filesystem::create_directories(lPath.parent_path());
  std::ofstream lOut(lPath, std::ios::binary);
  lOut.write(aText.data(), static_cast<std::streamsize>(aText.size()));
  return lPath;
}

Harness::Harness(double aStep) : mBackend(aStep) {
  // As the app does at start-up: video clips are read with libavformat.
  platform::VideoProbe::Set(&platform::ProbeVideo);
  platform::Log::ClearCapture();
  Engine().SetContentFolder(MT_CONTENT_DIR);
  // A fixed seed gives the same random numbers on each run.
  Engine().GetRandom().Seed(12345);
}

Harness::~Harness() = default;

platform::LoadedScene Harness::Parse(std::string_view aJson, std::string aFileName) {
  platform::SceneLoader lLoader(Engine().ContentFolder());
  return lLoader.LoadText(aJson, std::move(aFileName));
}

bool Harness::Load(std::string_view aJson, std::string* aErrors) {
  platform::LoadedScene lScene = Parse(aJson);
  if (!lScene.Ok()) {
    if (aErrors != nullptr) *aErrors = lScene.ErrorText();
    return false;
  }
  Engine().StartScene(std::move(lScene));
  return true;
}

void Harness::SetDevice(const std::filesystem::path& aData, int aWidth, int aHeight) {
  platform::Device& lDevice = Service<platform::Device>();
  lDevice.SetPersistentDataPath(aData);
  lDevice.SetScreenSize(aWidth, aHeight);
}

bool Harness::LoadSceneFile(const std::string& aName, std::string* aErrors) {
  platform::SceneLoader lLoader(Engine().ContentFolder());
  platform::LoadedScene lScene = lLoader.LoadFile(Engine().SceneFile(aName));
  if (!lScene.Ok()) {
    if (aErrors != nullptr) *aErrors = lScene.ErrorText();
    return false;
  }
  Engine().StartScene(std::move(lScene));
  Step();
  return true;
}

void Harness::Step(int aFrames) {
  for (int lIndex = 0; lIndex < aFrames; ++lIndex) mBackend.StepFrame();
}

void Harness::StepSeconds(double aSeconds) {
  // Frame time added up in steps can end a hair short: ten times 0.1 sums to just under 1.0. The
  // small margin keeps that from costing an extra frame.
  const double lEnd = Engine().FrameTime() + aSeconds - 1e-9;
  while (Engine().FrameTime() < lEnd) mBackend.StepFrame();
}

bool Harness::StepUntil(const std::function<bool()>& aCondition, int aMaxFrames) {
  for (int lIndex = 0; lIndex < aMaxFrames; ++lIndex) {
    if (aCondition()) return true;
    mBackend.StepFrame();
  }
  // Looks once more, as the last frame may have made the condition true.
  return aCondition();
}

bool Harness::PumpUntil(const std::function<bool()>& aCondition, double aWallSeconds) {
  // Measured on the real clock, since frames of length zero never move the virtual one forward.
  const auto lDeadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(aWallSeconds);
  while (!aCondition()) {
    if (std::chrono::steady_clock::now() >= lDeadline) return false;
    mBackend.StepFrame(0.0);
    // Lets the server threads run on a machine with few cores.
    std::this_thread::yield();
  }
  return true;
}

std::size_t Harness::ErrorCount() const {
  std::size_t lCount = 0;
  for (const auto& lLine : LogLines()) lCount += lLine.mLevel == platform::Log::Level::Error ? 1 : 0;
  return lCount;
}

std::string Harness::LogText() const {
  std::string lText;
  for (const auto& lLine : LogLines()) {
    lText += (lLine.mLevel == platform::Log::Level::Error ? "[error] " : "[info] ") + lLine.mText + "\n";
  }
  return lText;
}

}  // namespace test
