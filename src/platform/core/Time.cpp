#include "platform/core/Time.h"

#include <cstdio>
#include <ctime>

#include "platform/core/Engine.h"

namespace platform {

std::string LocalDateTime::ToString() const {
  char lText[32];
  std::snprintf(lText, sizeof(lText), "%04d-%02d-%02d %02d:%02d:%02d", mYear, mMonth, mDay, mHour, mMinute, mSecond);
  return lText;
}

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
  const std::time_t lSeconds = std::chrono::system_clock::to_time_t(Now());
  std::tm lParts{};
  localtime_r(&lSeconds, &lParts);
  return {lParts.tm_year + 1900, lParts.tm_mon + 1, lParts.tm_mday, lParts.tm_hour, lParts.tm_min, lParts.tm_sec};
}

std::int64_t Time::FrameCount() {
  Engine* lEngine = Engine::Current();
  return lEngine != nullptr ? lEngine->FrameCount() : 0;
}

}  // namespace platform
