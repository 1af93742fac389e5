#pragma once

#include <chrono>

namespace platform {

// The one clock source of a backend: monotonic seconds since start-up and the wall clock.
class ClockSource {
public:
  virtual ~ClockSource() = default;
  virtual double SecondsSinceStart() const = 0;
  virtual std::chrono::system_clock::time_point WallClock() const = 0;
};

// A clock that moves only when told: the headless backend's, and every test's.
class VirtualClock : public ClockSource {
public:
  explicit VirtualClock(std::chrono::system_clock::time_point aStart = std::chrono::system_clock::now())
      : mStart(aStart) {}
  double SecondsSinceStart() const override { return mSeconds; }
  std::chrono::system_clock::time_point WallClock() const override {
    return mStart + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                        std::chrono::duration<double>(mSeconds));
  }
  void Advance(double aSeconds) { mSeconds += aSeconds; }
  // Sets the calendar clock forward (or back) alone, as a user or a time server does.
  void ShiftWallClock(double aSeconds) {
    mStart += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(aSeconds));
  }

private:
  std::chrono::system_clock::time_point mStart;
  double mSeconds = 0.0;
};

// The machine's clocks, for the desktop backend.
class SystemClock : public ClockSource {
public:
  double SecondsSinceStart() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
  }
  std::chrono::system_clock::time_point WallClock() const override { return std::chrono::system_clock::now(); }

private:
  std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
};

}  // namespace platform
