#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// Broken-down local date and time.
struct LocalDateTime {
  int mYear = 0, mMonth = 0, mDay = 0, mHour = 0, mMinute = 0, mSecond = 0;
  int mMicrosecond = 0;
  std::string ToString() const;  // "2026-12-23 05:30:00"
  // Seconds (whole and fractional) from aEarlier to this one as the local clock reads them: a jump
  // of the clock (a change of summer time) is part of the difference.
  double SecondsSince(const LocalDateTime& aEarlier) const;
};

// The clocks of the running engine. All of them come from the backend's one clock source.
class Time {
public:
  // Frame clock: seconds of frame time since the first frame (the sum of frame deltas).
  static double FrameTime();
  // Seconds of the current frame.
  static float DeltaTime();
  // Real seconds since start-up (live, not frozen at the frame's start).
  static double RealTimeSinceStartup();
  // The wall clock, and as local calendar date and time.
  static std::chrono::system_clock::time_point Now();
  static LocalDateTime LocalNow();
  // Frames begun since start-up.
  static std::int64_t FrameCount();
};

}  // namespace platform
