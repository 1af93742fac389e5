// The shop game's rules: which prices the coins on the table can pay (and so which are drawn), the
// total on the counter, and the check of a payment and its change.
#include <gtest/gtest.h>

#include <vector>

#include "games/ChangeCheck.h"
#include "games/ShopCounter.h"
#include "games/ShopPrices.h"
#include "platform/core/Random.h"
#include "support/Harness.h"

namespace {

// The shop's table: two of each coin.
const std::vector<int> kTable = {10, 10, 5, 5, 2, 2, 1, 1};

TEST(ShopPrices, APriceIsSolvableOnlyWhenTheCoinsPayItOrItsChange) {
  struct Case {
    int mPrice, mNote;
    std::vector<int> mCoins;
    bool mSolvable;
  };
  const Case lCases[] = {
      {7, 0, kTable, true},        {36, 0, kTable, true},       {37, 0, kTable, false},  // all the coins make 36
      {4, 0, {5, 2, 1}, false},    {3, 0, {5, 2, 1}, true},     {8, 0, {5, 2, 1}, true},  // each coin counts once
      {9, 0, {10, 5, 5}, false},   {0, 0, kTable, false},       {-3, 0, kTable, false},
      {13, 20, kTable, true},      {13, 20, {5, 5}, false},     {19, 20, {2}, false},     // change of 7, of 1
      {20, 20, kTable, false},     {25, 20, kTable, false},     {14, 50, kTable, true},   // no change, too dear, 36 back
      {13, 50, kTable, false},     {45, 50, {2, 2, 1}, true},
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(app::ShopPrices::IsSolvable(lCase.mPrice, lCase.mNote, lCase.mCoins), lCase.mSolvable)
        << "price " << lCase.mPrice << ", note " << lCase.mNote << ", " << lCase.mCoins.size() << " coins";
  }
}

TEST(ShopPrices, DrawsOnlySolvablePricesInTheRangeAndEachOfThem) {
  struct Case {
    int mMin, mMax, mNote;
    std::vector<int> mCoins;
  };
  const Case lCases[] = {{3, 9, 0, kTable}, {16, 30, 0, kTable}, {11, 19, 20, kTable}, {22, 45, 50, kTable}, {1, 12, 0, {5, 2, 1}}};
  for (const Case& lCase : lCases) {
    platform::Random lRandom(11);
    std::vector<int> lSeen(static_cast<std::size_t>(lCase.mMax) + 1, 0);
    for (int lDraw = 0; lDraw < 400; ++lDraw) {
      const int lPrice = app::ShopPrices::Draw(lRandom, lCase.mMin, lCase.mMax, lCase.mNote, lCase.mCoins);
      ASSERT_GE(lPrice, lCase.mMin);
      ASSERT_LE(lPrice, lCase.mMax);
      ASSERT_TRUE(app::ShopPrices::IsSolvable(lPrice, lCase.mNote, lCase.mCoins)) << lPrice;
      ++lSeen[static_cast<std::size_t>(lPrice)];
    }
    for (int lPrice = lCase.mMin; lPrice <= lCase.mMax; ++lPrice) {
      if (app::ShopPrices::IsSolvable(lPrice, lCase.mNote, lCase.mCoins)) {
        EXPECT_GT(lSeen[static_cast<std::size_t>(lPrice)], 0) << lPrice;
      }
    }
  }
}

TEST(ShopPrices, ARangeWithoutASolvablePriceDrawsNothingAndSaysSo) {
  test::Harness lHarness;
  platform::Random lRandom(3);
  EXPECT_EQ(app::ShopPrices::Draw(lRandom, 40, 60, 0, kTable), 0);
  EXPECT_EQ(app::ShopPrices::Draw(lRandom, 20, 30, 20, kTable), 0);
  EXPECT_EQ(lHarness.ErrorCount(), 2u) << lHarness.LogText();
  EXPECT_NE(lHarness.LogText().find("ShopPrices.Draw(): no price from 40 to 60"), std::string::npos) << lHarness.LogText();
}

TEST(ShopCounter, TotalsOurCoinsAndNotesAndRefusesAnythingElse) {
  test::Harness lHarness;
  app::ShopCounter lCounter;
  for (int lValue : {1, 2, 5, 10, 20, 50}) EXPECT_TRUE(lCounter.Add(lValue)) << lValue;
  EXPECT_EQ(lCounter.Total(), 88);
  for (int lValue : {0, 3, -5, 100, 25}) EXPECT_FALSE(lCounter.Add(lValue)) << lValue;
  EXPECT_EQ(lCounter.Total(), 88);
  EXPECT_EQ(lCounter.Count(), 6);
  EXPECT_EQ(lHarness.ErrorCount(), 5u);
  lCounter.Clear();
  EXPECT_EQ(lCounter.Total(), 0);
}

TEST(ChangeCheck, APaymentIsRightWhenWhatWasPaidLessTheChangeIsThePrice) {
  struct Case {
    app::Payment mPayment;  // price, paid, change
    bool mRight;
  };
  const Case lCases[] = {
      {{10, 10, 0}, true},  {{10, 12, 0}, false}, {{10, 8, 0}, false},   // exact coins: too much is wrong too
      {{13, 20, 7}, true},  {{13, 20, 5}, false}, {{13, 20, 9}, false},  // change short, change too much
      {{13, 20, 13}, false},                                             // the price taken for the change
      {{14, 50, 36}, true}, {{5, 0, 0}, false},   {{0, 0, 0}, false},    // nothing paid; no price
      {{5, 3, -2}, false},                                               // change that is taken, not given
  };
  for (const Case& lCase : lCases) {
    EXPECT_EQ(app::ChangeCheck::IsRight(lCase.mPayment), lCase.mRight)
        << lCase.mPayment.mPrice << " paid with " << lCase.mPayment.mPaid << ", change " << lCase.mPayment.mChange;
  }
  EXPECT_EQ(app::ChangeCheck::Wanted(13, 0), 13);
  EXPECT_EQ(app::ChangeCheck::Wanted(13, 20), 7);
}

}  // namespace
