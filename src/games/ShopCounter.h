#pragma once

#include <vector>

namespace app {

// The money on the shop's counter: our own coins (1, 2, 5, 10) and notes (20, 50), and their total.
class ShopCounter {
public:
  // aValue is one of our coins or notes.
  static bool IsMoney(int aValue);
  // Puts a coin or note of aValue on the counter; anything else is an error and changes nothing.
  bool Add(int aValue);
  void Clear() { mValues.clear(); }
  int Total() const;
  int Count() const { return static_cast<int>(mValues.size()); }
  const std::vector<int>& Values() const { return mValues; }

private:
  std::vector<int> mValues;
};

}  // namespace app
