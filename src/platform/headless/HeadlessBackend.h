#pragma once

#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"

namespace platform {

// Drives the frame loop on a virtual clock with a fixed step and no window. Its engine has the
// headless sound output (plays recorded, timed on the frame clock) and simulated video players.
class HeadlessBackend {
public:
  static constexpr double kDefaultStep = 1.0 / 60.0;

  explicit HeadlessBackend(double aStep = kDefaultStep);
  ~HeadlessBackend();

  Engine& GetEngine() { return *mEngine; }
  VirtualClock& GetClock() { return mClock; }
  double Step() const { return mStep; }
  void SetStep(double aStep) { mStep = aStep; }

  // One frame of the default step, or of aDelta seconds.
  void StepFrame() { StepFrame(mStep); }
  void StepFrame(double aDelta);
  void RunFrames(long aCount);
  // Moves the clock without running a frame (real time and the wall clock jump; the frame clock
  // follows the frames only).
  void AdvanceClock(double aSeconds) { mClock.Advance(aSeconds); }
  void ShiftWallClock(double aSeconds) { mClock.ShiftWallClock(aSeconds); }

private:
  double mStep;
  VirtualClock mClock;
  std::unique_ptr<Engine> mEngine;
};

}  // namespace platform
