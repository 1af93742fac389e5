/*
 * Produces floats, integers and GUIDs from a 256-bit state that NextBits advances. The same seed
 * and the same order of calls give the same values, so adding or removing a draw shifts the ones
 * after it. Float draws take one step and a GUID two, while an integer Range takes none when empty
 * and more than one when it rejects.
 */
#include "platform/core/Random.h"

#include <random>

#include "platform/core/Engine.h"

namespace platform {
namespace {
// Stretches one 64-bit seed over the four state words by advancing aState on each call. Even seed
// 0 gives a state that is not all zeros, from which NextBits could never leave.
std::uint64_t SplitMix(std::uint64_t& aState) {
  std::uint64_t lZ = (aState += 0x9e3779b97f4a7c15ULL);
  lZ = (lZ ^ (lZ >> 30)) * 0xbf58476d1ce4e5b9ULL;
  lZ = (lZ ^ (lZ >> 27)) * 0x94d049bb133111ebULL;
  return lZ ^ (lZ >> 31);
}
// aK must lie in 1..63, since a shift by 64 is undefined.
std::uint64_t Rotl(std::uint64_t aX, int aK) { return (aX << aK) | (aX >> (64 - aK)); }
}  // namespace

Random::Random(std::uint64_t aSeed) { Seed(aSeed); }

void Random::Seed(std::uint64_t aSeed) {
  std::uint64_t lState = aSeed;
  for (std::uint64_t& lWord : mState) lWord = SplitMix(lState);
}

std::uint64_t Random::NextBits() {
  // The result and lT both come from the old mState[1], so they are taken before the words are
  // mixed.
  const std::uint64_t lResult = Rotl(mState[1] * 5, 7) * 9;
  const std::uint64_t lT = mState[1] << 17;
  mState[2] ^= mState[0];
  mState[3] ^= mState[1];
  mState[1] ^= mState[2];
  mState[0] ^= mState[3];
  mState[2] ^= lT;
  mState[3] = Rotl(mState[3], 45);
  return lResult;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1u);
}

int Random::Range(int aMin, int aMax) {
  if (aMax <= aMin) return aMin;
  // Widened first, because the distance between two ints can overflow an int.
  const std::uint64_t lSpan = static_cast<std::uint64_t>(static_cast<std::int64_t>(aMax) - aMin);
  // Rejection keeps the result unbiased.
  const std::uint64_t lLimit = UINT64_MAX - UINT64_MAX % lSpan;
  // For a span of 10, UINT64_MAX % 10 is 5, so the six highest values are drawn again and each
  // remainder stays equally likely.
  std::uint64_t lBits = NextBits();
  while (lBits >= lLimit) lBits = NextBits();
  return static_cast<int>(aMin + static_cast<std::int64_t>(lBits % lSpan));
}

float Random::Range(float aMin, float aMax) { return aMin + (aMax - aMin) * Value(); }

std::string Random::Guid() {
  unsigned char lBytes[16];
  for (int lIndex = 0; lIndex < 16; lIndex += 8) {
    std::uint64_t lBits = NextBits();
    // Shifts take the lowest byte first whatever the machine's byte order, so a seed gives the
    // same GUID everywhere.
    for (int lByte = 0; lByte < 8; ++lByte) lBytes[lIndex + lByte] = static_cast<unsigned char>(lBits >> (8 * lByte));
  }
  lBytes[6] = static_cast<unsigned char>((lBytes[6] & 0x0f) | 0x40);  // version 4
  lBytes[8] = static_cast<unsigned char>((lBytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static const char kHex[] = "0123456789abcdef";
  std::string lText;
  lText.reserve(36);
  for (int lIndex = 0; lIndex < 16; ++lIndex) {
    if (lIndex == 4 || lIndex == 6 || lIndex == 8 || lIndex == 10) lText.push_back('-');
    lText.push_back(kHex[lBytes[lIndex] >> 4]);
    lText.push_back(kHex[lBytes[lIndex] & 0x0f]);
  }
  return lText;
}

Random& Random::Shared() {
  if (Engine* lEngine = Engine::Current()) return lEngine->GetRandom();
  // Without a running engine the seed comes from the system, so these values do not repeat between
  // runs.
  static Random lFallback(std::random_device{}());
  return lFallback;
}

}  // namespace platform
