#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Seedable chance (xoshiro256**, the same sequence on every machine for a seed).
class Random {
public:
  explicit Random(std::uint64_t aSeed = 0);
  void Seed(std::uint64_t aSeed);

  std::uint64_t NextBits();
  // Uniform in [0, 1].
  float Value();
  // Uniform integer in [aMin, aMax) — aMax excluded; aMin when the range is empty.
  int Range(int aMin, int aMax);
  // Uniform float in [aMin, aMax] — both included.
  float Range(float aMin, float aMax);
  // A random (version 4) GUID: 36 characters, lowercase hexadecimal in groups 8-4-4-4-12.
  std::string Guid();

  // The running engine's generator.
  static Random& Shared();

private:
  std::uint64_t mState[4];
};

}  // namespace platform
