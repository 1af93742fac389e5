#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/SceneLoader.h"

namespace test {

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path operator/(const std::string& aName) const { return mPath / aName; }
  // Writes aText to a file under the folder (creating subfolders) and returns its path.
  std::filesystem::path Write(const std::string& aName, std::string_view aText) const;

private:
  std::filesystem::path mPath;
};

// A headless engine for one test: build a scene in code or from JSON text, step frames, move the
// clock, read the captured log. The log capture is cleared when the harness is made.
class Harness {
public:
  explicit Harness(double aStep = platform::HeadlessBackend::kDefaultStep);
  ~Harness();

  platform::Engine& Engine() { return mBackend.GetEngine(); }
  platform::HeadlessBackend& Backend() { return mBackend; }
  platform::VirtualClock& Clock() { return mBackend.GetClock(); }
  // The engine's service T (Input, Device, Settings…), made on first use.
  template <class T>
  T& Service() {
    return platform::Services::Get<T>(Engine());
  }

  platform::SceneObject* Create(std::string aName, platform::SceneObject* aParent = nullptr) {
    return Engine().CreateObject(std::move(aName), aParent);
  }
  platform::SceneObject* Find(std::string_view aPath) const {
    return const_cast<Harness*>(this)->Engine().FindObject(aPath);
  }

  // Parses a scene from JSON text ("test.json" in messages) without starting it.
  platform::LoadedScene Parse(std::string_view aJson, std::string aFileName = "test.json");
  // Parses and starts a scene; false (and the errors in aErrors) when it has errors.
  bool Load(std::string_view aJson, std::string* aErrors = nullptr);
  // The device as the app's scenes meet it: its data folder aData and a screen of aWidth x aHeight.
  void SetDevice(const std::filesystem::path& aData, int aWidth = 1280, int aHeight = 720);
  // Loads the content folder's scene aName as the app does, starts it and runs its first frame;
  // false (and the errors in aErrors) when it has errors.
  bool LoadSceneFile(const std::string& aName, std::string* aErrors = nullptr);

  void Step(int aFrames = 1);
  void StepFrame(double aDelta) { mBackend.StepFrame(aDelta); }
  // Frames of the default step until at least aSeconds of frame time have passed.
  void StepSeconds(double aSeconds);
  // Steps until aCondition holds, at most aMaxFrames frames; true if it held.
  bool StepUntil(const std::function<bool()>& aCondition, int aMaxFrames);
  void AdvanceClock(double aSeconds) { mBackend.AdvanceClock(aSeconds); }
  // Moves only the calendar clock (the local date and time); real time since start-up stays.
  void ShiftWallClock(double aSeconds) { mBackend.ShiftWallClock(aSeconds); }
  // Runs frames that take no virtual time until aCondition holds or aWallSeconds of wall-clock time
  // have passed; true if it held. For waiting on real I/O (HTTP on curl's sockets) while the
  // virtual clock stands still.
  bool PumpUntil(const std::function<bool()>& aCondition, double aWallSeconds = 10.0);

  // The captured log.
  const std::vector<platform::Log::Line>& LogLines() const { return platform::Log::Captured(); }
  bool LogHasInfo(std::string_view aText) const { return platform::Log::ContainsInfo(aText); }
  bool LogHasError(std::string_view aText) const { return platform::Log::ContainsError(aText); }
  std::size_t ErrorCount() const;
  std::string LogText() const;

  // Content folder for scene assets and scenes by name (default: the app's own content).
  void SetContentFolder(std::filesystem::path aFolder) { Engine().SetContentFolder(std::move(aFolder)); }

private:
  platform::HeadlessBackend mBackend;
};

}  // namespace test
