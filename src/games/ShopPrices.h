#pragma once

#include <vector>

namespace platform {
class Random;
}

namespace app {

// The prices of the shop's rounds: drawn at random from a round's range, and only prices the child
// can pay with the coins on the table. In a round paid with a note (aNote > 0) the child gives the
// change, so the price must be below the note and the change must be made from the coins.
class ShopPrices {
public:
  // Some of aCoins (each used once at most) add up to aAmount exactly; 0 is always made.
  static bool CanMake(int aAmount, const std::vector<int>& aCoins);
  // aPrice can be paid in a round: exactly with aCoins (aNote 0), else with the note of aNote and
  // the change from aCoins.
  static bool IsSolvable(int aPrice, int aNote, const std::vector<int>& aCoins);
  // A solvable price in [aMin, aMax], each equally likely; 0 with an error logged when there is none.
  static int Draw(platform::Random& aRandom, int aMin, int aMax, int aNote, const std::vector<int>& aCoins);
};

}  // namespace app
