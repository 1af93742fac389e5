/*
 * Measures progress over a sliding window, using samples kept only when the byte count changes.
 */
#include "net/TransferPace.h"

namespace app {

void TransferPace::Start(double aNow) {
  mSamples.clear();
  mSamples.emplace_back(aNow, 0);
}

bool TransferPace::IsTooSlow(double aNow, std::int64_t aBytes) {
  if (mSamples.empty()) Start(aNow);
  if (aBytes != mSamples.back().second) mSamples.emplace_back(aNow, aBytes);
  // With a 60 s window at time 95, the samples (0, 0), (30, 5000), (70, 6000) lose the first, and
  // 6000 - 5000 = 1000 bytes are judged.
  const double lWindowStart = aNow - mWindowSeconds;
  while (mSamples.size() > 1 && mSamples[1].first <= lWindowStart) mSamples.pop_front();
  // Younger than a window: too early to say.
  if (mSamples.front().first > lWindowStart) return false;
  return aBytes - mSamples.front().second < mMinBytes;
}

}  // namespace app
