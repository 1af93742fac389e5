/*
 * Keeps the counter's money as a plain list that Add guards, so Total sums nothing but accepted
 * values.
 */
#include "games/ShopCounter.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "platform/core/Log.h"

namespace app {

namespace {
constexpr int kMoney[] = {1, 2, 5, 10, 20, 50};
}

bool ShopCounter::IsMoney(int aValue) { return std::find(std::begin(kMoney), std::end(kMoney), aValue) != std::end(kMoney); }

bool ShopCounter::Add(int aValue) {
  if (!IsMoney(aValue)) {
    platform::Log::Error("ShopCounter.Add(): " + std::to_string(aValue) + " is not one of our coins or notes (1, 2, 5, 10, 20, 50)");
    return false;
  }
  mValues.push_back(aValue);
  return true;
}

// Recomputed from the list on each call: 5, 2 and 2 give 9, an empty counter 0.
int ShopCounter::Total() const { return std::accumulate(mValues.begin(), mValues.end(), 0); }

}  // namespace app
