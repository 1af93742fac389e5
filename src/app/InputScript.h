#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/device/Input.h"

namespace app {

// A place on the screen that a step names: the centre of an object's rectangle, found when the step
// runs, or a point in screen pixels (origin bottom left).
struct InputTarget {
  std::string mPath;  // empty for a point
  platform::Vector2 mPoint{0.0f, 0.0f};
};

// One timed step of an input file.
struct InputStep {
  enum class Kind { Tap, Drag, Key };
  double mAt = 0.0;  // seconds of frame time from the start of the run
  Kind mKind = Kind::Tap;
  InputTarget mFrom;  // the tap's target, or where a drag starts
  InputTarget mTo;    // where a drag ends
  double mSeconds = 0.0;  // how long a drag lasts
  int mFinger = 0;
  platform::Key mKey = platform::Key::F3;  // the key a key step presses
};

// The steps of an input file (--input FILE), a JSON list:
//   [ {"at": 4.0, "tap": "/Canvas/Library/Episodes/Episode E01"},
//     {"at": 5, "tap": [640, 360]},
//     {"at": 6, "drag": {"from": "/Canvas/A", "to": [100, 200], "seconds": 0.5}, "finger": 1},
//     {"at": 7, "key": "F3"} ]
class InputScript {
public:
  // Reads aFile; false with aError naming the file, the step and what is wrong.
  bool Load(const std::filesystem::path& aFile, std::string& aError);
  bool LoadText(const std::string& aText, const std::string& aFileName, std::string& aError);
  // Checks that every path names an object of one of the scenes the run may show (the first scene
  // and the scenes it loads by name); false with aError naming the step.
  bool CheckPaths(const std::vector<const platform::SceneObject*>& aRoots, std::string& aError) const;

  const std::vector<InputStep>& Steps() const { return mSteps; }

private:
  std::string mFileName;
  std::vector<InputStep> mSteps;
};

// Plays an input script into the engine's input as the frames pass. At the end of each frame it feeds
// what is due by then, so each touch takes effect in the next frame's input snapshot, on either
// backend. A tap is down for one frame; a drag moves once a frame, reaching its end after its
// seconds, and lifts in the frame after. A key is down for one frame too.
class InputPlayer : public platform::FrameSystem {
public:
  InputPlayer(platform::Engine& aEngine, InputScript aScript);
  ~InputPlayer() override;
  InputPlayer(const InputPlayer&) = delete;
  InputPlayer& operator=(const InputPlayer&) = delete;

  void RunStage(platform::FrameStage aStage) override;
  bool IsFinished() const { return mNext >= mScript.Steps().size() && mActive.empty() && mKeysDown.empty(); }

private:
  struct Gesture {
    const InputStep* mStep = nullptr;
    platform::Vector2 mFrom{0.0f, 0.0f};
    platform::Vector2 mTo{0.0f, 0.0f};
    double mStarted = 0.0;
    bool mReleaseNext = false;
  };

  std::optional<platform::Vector2> Resolve(const InputTarget& aTarget, std::size_t aStepIndex) const;

  platform::Engine& mEngine;
  InputScript mScript;
  std::size_t mNext = 0;
  std::vector<Gesture> mActive;
  std::vector<platform::Key> mKeysDown;  // let go in the next frame
};

}  // namespace app
