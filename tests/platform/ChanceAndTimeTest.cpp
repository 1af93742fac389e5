#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "support/Harness.h"

namespace {

TEST(Random, SameSeedSameSequenceAndValuesInTheirRanges) {
  platform::Random lA(7);
  platform::Random lB(7);
  platform::Random lOther(8);
  for (int lIndex = 0; lIndex < 100; ++lIndex) ASSERT_EQ(lA.NextBits(), lB.NextBits());
  EXPECT_NE(lA.NextBits(), lOther.NextBits());
  std::set<int> lSeen;
  for (int lIndex = 0; lIndex < 2000; ++lIndex) {
    const float lValue = lA.Value();
    ASSERT_GE(lValue, 0.0f);
    ASSERT_LE(lValue, 1.0f);
    const int lInt = lA.Range(-2, 3);  // max excluded
    ASSERT_GE(lInt, -2);
    ASSERT_LT(lInt, 3);
    lSeen.insert(lInt);
    const float lFloat = lA.Range(5.0f, 6.0f);
    ASSERT_GE(lFloat, 5.0f);
    ASSERT_LE(lFloat, 6.0f);
  }
  EXPECT_EQ(lSeen.size(), 5u) << "every value of the integer range comes out";
  EXPECT_EQ(lA.Range(4, 4), 4) << "an empty range gives its minimum";
}

TEST(Random, GuidsAreLowercaseHexInGroupsAndDiffer) {
  platform::Random lRandom(1);
  const std::regex lForm("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> lGuids;
  for (int lIndex = 0; lIndex < 100; ++lIndex) {
    const std::string lGuid = lRandom.Guid();
    ASSERT_EQ(lGuid.size(), 36u);
    ASSERT_TRUE(std::regex_match(lGuid, lForm)) << lGuid;
    lGuids.insert(lGuid);
  }
  EXPECT_EQ(lGuids.size(), 100u);
}

TEST(Time, AllClocksComeFromTheBackendsClock) {
  test::Harness lHarness(0.5);
  const auto lStart = platform::Time::Now();
  lHarness.Step(3);
  EXPECT_DOUBLE_EQ(platform::Time::FrameTime(), 1.5);
  EXPECT_FLOAT_EQ(platform::Time::DeltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(platform::Time::RealTimeSinceStartup(), 1.5);
  EXPECT_EQ(platform::Time::FrameCount(), 3);
  // Moving the clock moves real time and the wall clock, not the frame clock.
  lHarness.AdvanceClock(30.0);
  EXPECT_DOUBLE_EQ(platform::Time::RealTimeSinceStartup(), 31.5);
  EXPECT_DOUBLE_EQ(platform::Time::FrameTime(), 1.5);
  EXPECT_NEAR(std::chrono::duration<double>(platform::Time::Now() - lStart).count(), 31.5, 1e-3);
  // A frame of any length, as for timeouts.
  lHarness.StepFrame(10.0);
  EXPECT_DOUBLE_EQ(platform::Time::FrameTime(), 11.5);
  EXPECT_FLOAT_EQ(platform::Time::DeltaTime(), 10.0f);
  const platform::LocalDateTime lLocal = platform::Time::LocalNow();
  EXPECT_GE(lLocal.mYear, 2024);
  EXPECT_EQ(lLocal.ToString().size(), 19u);
  // The local clock counts fractions of a second too.
  lHarness.AdvanceClock(30.25);
  EXPECT_NEAR(platform::Time::LocalNow().SecondsSince(lLocal), 30.25, 1e-5);
}

}  // namespace
