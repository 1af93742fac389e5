#include "games/ShopPrices.h"

#include <numeric>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace app {

bool ShopPrices::CanMake(int aAmount, const std::vector<int>& aCoins) {
  if (aAmount < 0) return false;
  // Which totals some of the coins make, each coin used once: a small table, as the tray holds few.
  std::vector<bool> lMade(static_cast<std::size_t>(aAmount) + 1, false);
  lMade[0] = true;
  for (int lCoin : aCoins) {
    if (lCoin <= 0) continue;
    for (int lTotal = aAmount; lTotal >= lCoin; --lTotal) {
      if (lMade[static_cast<std::size_t>(lTotal - lCoin)]) lMade[static_cast<std::size_t>(lTotal)] = true;
    }
  }
  return lMade[static_cast<std::size_t>(aAmount)];
}

bool ShopPrices::IsSolvable(int aPrice, int aNote, const std::vector<int>& aCoins) {
  if (aPrice <= 0) return false;
  if (aNote <= 0) return CanMake(aPrice, aCoins);
  // Paying with a note that is just right leaves no change to count, which is not this round's lesson.
  return aPrice < aNote && CanMake(aNote - aPrice, aCoins);
}

int ShopPrices::Draw(platform::Random& aRandom, int aMin, int aMax, int aNote, const std::vector<int>& aCoins) {
  std::vector<int> lSolvable;
  for (int lPrice = aMin; lPrice <= aMax; ++lPrice) {
    if (IsSolvable(lPrice, aNote, aCoins)) lSolvable.push_back(lPrice);
  }
  if (lSolvable.empty()) {
    platform::Log::Error("ShopPrices.Draw(): no price from " + std::to_string(aMin) + " to " + std::to_string(aMax) +
                         (aNote > 0 ? " with a " + std::to_string(aNote) + " note" : std::string()) + " can be paid with the " +
                         std::to_string(aCoins.size()) + " coins (" + std::to_string(std::accumulate(aCoins.begin(), aCoins.end(), 0)) +
                         " in all)");
    return 0;
  }
  return lSolvable[static_cast<std::size_t>(aRandom.Range(0, static_cast<int>(lSolvable.size())))];
}

}  // namespace app
