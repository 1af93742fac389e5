// The grown-ups' checks through the executable, as a child meets them: taps at random on the pad
// and anywhere on the screen, round after round, never pass one.
#include <random>
#include <string>
#include <vector>

#include "EndToEnd.h"

namespace {

using namespace test::e2e;
using GrownUpsEndToEnd = EndToEnd;

TEST_F(GrownUpsEndToEnd, TheCheckRefusesRandomTaps) {
  const std::string lCheck = "/Canvas/InfoWindow/CornerCheck/Window/Panel";
  const std::vector<std::string> kKeys = {"Key0", "Key1", "Key2", "Key3", "Key4", "Key5",
                                          "Key6", "Key7", "Key8", "Key9", "Erase", "Ok"};
  std::mt19937 lRandom(23);
  Steps lSteps;
  double lAt = lSteps.Tap(4.0, "/Canvas/Library/InfoButton");
  constexpr int kRounds = 300;
  for (int lRound = 0; lRound < kRounds; ++lRound) {
    lAt = lSteps.Tap(lAt + 0.2, "/Canvas/InfoWindow/Panel/GrownUps");
    for (int lTaps = std::uniform_int_distribution<int>(2, 8)(lRandom); lTaps > 0; --lTaps) {
      if (std::uniform_int_distribution<int>(0, 9)(lRandom) < 7) {
        lAt = lSteps.Tap(lAt + 0.1, lCheck + "/Pad/" + kKeys[std::uniform_int_distribution<std::size_t>(0, kKeys.size() - 1)(lRandom)]);
      } else {
        // Anywhere on the screen.
        lSteps.mSteps.push_back({{"at", lAt += 0.1},
                                 {"tap", {std::uniform_int_distribution<int>(0, 1279)(lRandom), std::uniform_int_distribution<int>(0, 719)(lRandom)}}});
      }
    }
    // A round that did not end the check with OK leaves it for the next round's taps.
    lAt = lSteps.Tap(lAt + 0.1, lCheck + "/Close");
  }
  const Trace lTrace = Run(lSteps, lAt + 1.0, "--seed 4");
  EXPECT_TRUE(lTrace.All("grownups", "grownups", "passed").empty()) << mOutput;
  EXPECT_TRUE(lTrace.All("grownups", "grownups", "opened").empty());
  // A random tap after a check closed may leave the window (to the library and back) or ask the
  // website's check: nearly every round meets a check, and none passes.
  EXPECT_GE(lTrace.All("grownups", "grownups", "asked").size(), static_cast<std::size_t>(kRounds) * 9 / 10);
  EXPECT_GT(lTrace.All("grownups", "grownups", "check-failed").size(), static_cast<std::size_t>(kRounds) / 4);
}

}  // namespace
