#pragma once

#include <cstdint>
#include <deque>
#include <utility>

namespace app {

// The least a transfer must receive in any window of time: fewer than mMinBytes body bytes within
// the last mWindowSeconds (on the monotonic clock) means it has stalled or trickles. A timer reset
// by each byte would let one byte a minute hold a transfer for ever; a window asks for a rate.
// The connection check asks for 1 byte in 10 s, a download for 4 KiB in 60 s.
class TransferPace {
public:
  TransferPace(double aWindowSeconds, std::int64_t aMinBytes) : mWindowSeconds(aWindowSeconds), mMinBytes(aMinBytes) {}

  // The transfer starts at aNow with nothing received.
  void Start(double aNow);
  // aBytes (the body bytes received so far) seen at aNow, once a frame: true when fewer than the
  // minimum arrived in the window that ends now. Never within the first window after Start.
  bool IsTooSlow(double aNow, std::int64_t aBytes);

private:
  double mWindowSeconds;
  std::int64_t mMinBytes;
  // (time, bytes so far) at each change, oldest first; the first is the last one at or before the
  // window's start. At most one a frame, and only those of the last window are kept.
  std::deque<std::pair<double, std::int64_t>> mSamples;
};

}  // namespace app
