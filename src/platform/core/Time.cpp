/*
 * Answers questions about time from the engine that is current at the moment of the call, holding
 * no state of its own. Without a current engine the frame values and the time since start-up read
 * zero, while the wall clock falls back to the system's. The calendar part converts that wall
 * clock to local fields and measures differences between them.
 */
#include "platform/core/Time.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"

namespace platform {

std::string LocalDateTime::ToString() const {
  char lText[32];
  // Microseconds are left out of the text.
  std::snprintf(lText, sizeof(lText), "%04d-%02d-%02d %02d:%02d:%02d", mYear, mMonth, mDay, mHour, mMinute, mSecond);
  return lText;
}

namespace {
// Seconds of a broken-down date as if it were UTC: only differences are used.
double CalendarSeconds(const LocalDateTime& aTime) {
  std::tm lParts{};
  // std::tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
  lParts.tm_year = aTime.mYear - 1900;
  lParts.tm_mon = aTime.mMonth - 1;
  lParts.tm_mday = aTime.mDay;
  lParts.tm_hour = aTime.mHour;
  lParts.tm_min = aTime.mMinute;
  lParts.tm_sec = aTime.mSecond;
  // timegm applies no time zone, so 01:30 to 03:30 is 7200 seconds even on a night when the clocks
  // jumped in between.
  return static_cast<double>(timegm(&lParts)) + aTime.mMicrosecond / 1e6;
}
}  // namespace

double LocalDateTime::SecondsSince(const LocalDateTime& aEarlier) const { return CalendarSeconds(*this) - CalendarSeconds(aEarlier); }

double Time::FrameTime() {
  Engine* lEngine = Engine::Current();
  return lEngine != nullptr ? lEngine->FrameTime() : 0.0;
}

float Time::DeltaTime() {
  Engine* lEngine = Engine::Current();
  return lEngine != nullptr ? lEngine->DeltaTime() : 0.0f;
}

double Time::RealTimeSinceStartup() {
  Engine* lEngine = Engine::Current();
  return lEngine != nullptr ? lEngine->GetClock().SecondsSinceStart() : 0.0;
}

std::chrono::system_clock::time_point Time::Now() {
  Engine* lEngine = Engine::Current();
  return lEngine != nullptr ? lEngine->GetClock().WallClock() : std::chrono::system_clock::now();
}

LocalDateTime Time::LocalNow() {
  const auto lNow = Now();
  // floor rounds down for times before 1970 too, which keeps the remainder from being negative:
  // -0.25 s gives -1 s and 750000 microseconds.
  const auto lWhole = std::chrono::floor<std::chrono::seconds>(lNow);
  const std::time_t lSeconds = std::chrono::system_clock::to_time_t(lWhole);
  std::tm lParts{};
  // Fills our own struct, not the static one that localtime shares between callers.
  localtime_r(&lSeconds, &lParts);
  const auto lMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(lNow - lWhole).count();
  return {lParts.tm_year + 1900, lParts.tm_mon + 1, lParts.tm_mday, lParts.tm_hour, lParts.tm_min, lParts.tm_sec,
          static_cast<int>(lMicroseconds)};
}

std::int64_t Time::FrameCount() {
  Engine* lEngine = Engine::Current();
  return lEngine != nullptr ? lEngine->FrameCount() : 0;
}

}  // namespace platform
