// The cash machine and the five sorting games played in the real app, headless, as a child plays
// them: the episode's tile in the library, the video screen's game button, the game's start button and
// then its tiles, through --input; what happened is read back from --trace.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Device.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

struct PlayRun {
  const char* mName;     // of the test case
  const char* mEpisode;  // whose library tile is tapped
  const char* mGame;     // the game object under /Canvas/Game/Screen/Games
  // The tiles tapped, one group per target (or step); the game pauses mGroupGap seconds between groups.
  std::vector<std::vector<std::string>> mTaps;
  double mTapGap;
  double mGroupGap;
  const char* mResult;  // the game's last trace: "completed" or "over"
  double mDelay;        // seconds from the last tap to the result
};

std::ostream& operator<<(std::ostream& aOut, const PlayRun& aRun) { return aOut << aRun.mName; }

constexpr double kStart = 7.0;  // the game's start button; the tiles follow half a second later

class GamePlayRun : public ::testing::TestWithParam<PlayRun> {};

TEST_P(GamePlayRun, EndsAsItsTapsSay) {
  const PlayRun& lRun = GetParam();
  test::TempDir lDir;
  test::TempDir lData;
  test::PutVideoOnDevice(lData.Path(), lRun.mEpisode);
  nlohmann::json lSteps = nlohmann::json::array();
  lSteps.push_back({{"at", 4.0}, {"tap", std::string("/Canvas/Library/Episodes/Episode ") + lRun.mEpisode}});
  lSteps.push_back({{"at", 6.0}, {"tap", "/Canvas/Video/Screen/Bar/ToGame"}});
  lSteps.push_back({{"at", kStart}, {"tap", "/Canvas/Game/Screen/Info/Card/Start"}});
  double lAt = kStart + 0.5;
  double lLastTap = lAt;
  for (const auto& lGroup : lRun.mTaps) {
    for (const std::string& lTile : lGroup) {
      lSteps.push_back({{"at", lAt}, {"tap", std::string("/Canvas/Game/Screen/Games/") + lRun.mGame + "/" + lTile}});
      lLastTap = lAt;
      lAt += lRun.mTapGap;
    }
    lAt += lRun.mGroupGap;
  }
  const auto lInput = lDir.Write("input.json", lSteps.dump());
  const auto lTrace = lDir / "trace.jsonl";
  const int lFrames = static_cast<int>((lLastTap + lRun.mDelay + 1.0) * 60.0);
  const test::CommandResult lApp =
      test::RunApp("--headless --frames " + std::to_string(lFrames) + " --reachability none --content " + MT_CONTENT_DIR + " --data-dir " +
                   lData.Path().string() + " --input " + lInput.string() + " --trace " + lTrace.string());
  ASSERT_EQ(lApp.mExit, 0) << lApp.mOutput;
  EXPECT_EQ(lApp.mOutput.find("[error]"), std::string::npos) << lApp.mOutput;

  std::vector<std::pair<std::string, double>> lGame;  // the game's traces with their times
  std::istringstream lLines(test::ReadFile(lTrace));
  for (std::string lLine; std::getline(lLines, lLine);) {
    const nlohmann::json lEvent = nlohmann::json::parse(lLine);
    if (lEvent.value("event", "") == "game" && lEvent.value("name", "") == lRun.mGame) {
      lGame.emplace_back(lEvent.value("game", ""), lEvent.value("time", 0.0));
    }
  }
  ASSERT_EQ(lGame.size(), 2u) << "started, then one result: " << test::ReadFile(lTrace);
  EXPECT_EQ(lGame[0].first, "started");
  EXPECT_NEAR(lGame[0].second, kStart, 0.1);
  EXPECT_EQ(lGame[1].first, lRun.mResult);
  EXPECT_NEAR(lGame[1].second - lLastTap, lRun.mDelay, 0.1);
}

// Sorting games: a tap every 0.4 s, the pause between targets waited out.
constexpr double kTap = 0.4;
const std::vector<std::string> kMachineSteps = {"Machine/CardIn",  "Machine/Keypad",    "Machine/Screen/Menu/Fifty",
                                                "Machine/TakeCard", "Machine/TakeMoney", "Machine/TakeReceipt"};

INSTANTIATE_TEST_SUITE_P(
    Games, GamePlayRun,
    ::testing::Values(
        // Every press locks the machine for 2 seconds; the last step wins at once.
        PlayRun{"CashMachineWon", "E03", "E03CashMachine",
                {{kMachineSteps[0]}, {kMachineSteps[1]}, {kMachineSteps[2]}, {kMachineSteps[3]}, {kMachineSteps[4]}, {kMachineSteps[5]}},
                0.0, 2.3, "completed", 0.0},
        // Money, receipt and PIN before the card: lost when the third press's lock ends.
        PlayRun{"CashMachineLost", "E03", "E03CashMachine", {{"Machine/TakeMoney"}, {"Machine/TakeReceipt"}, {"Machine/Keypad"}}, 0.0, 2.3,
                "over", 2.0},
        PlayRun{"NeedsWon", "E06", "E06Needs",
                {{"Board/Food", "Board/Water", "Board/BusTicket"},
                 {"Board/Food", "Board/Water", "Board/Medicine"},
                 {"Board/Food", "Board/Water", "Board/SchoolBooks"}},
                kTap, 2.2, "completed", 0.0},
        PlayRun{"NeedsLost", "E06", "E06Needs", {{"Board/Food", "Board/Sweets", "Board/VideoGame", "Board/BigTv"}}, kTap, 0.0, "over", 0.0},
        PlayRun{"SavingWon", "E07", "E07Saving",
                {{"Board/Pay", "Board/Account", "Board/Chart", "Board/Sale"},
                 {"Board/Pay", "Board/Account", "Board/Chart", "Board/Years"},
                 {"Board/PocketMoney", "Board/Account", "Board/Chart", "Board/Years"}},
                kTap, 2.2, "completed", 0.0},
        // Wrong taps count over the targets: one for Mum, two for Dad.
        PlayRun{"SavingLost", "E07", "E07Saving",
                {{"Board/Pay", "Board/Account", "Board/Chart", "Board/SpendAll", "Board/Sale"}, {"Board/PocketMoney", "Board/Sweets"}},
                kTap, 2.2, "over", 0.0},
        // Each bank's clip plays for the 4-second pause; the last one's pause ends in the win.
        PlayRun{"BanksWon", "E08", "E08Banks",
                {{"Board/ManyCountries", "Board/SteadyPrices", "Board/LendsToBanks"},
                 {"Board/SteadyPrices", "Board/LendsToBanks", "Board/Banknotes"},
                 {"Board/Savings", "Board/Cards", "Board/HomeLoans", "Board/Interest"}},
                kTap, 4.2, "completed", 4.0},
        // Six wrong taps cost the whole minute: the countdown ends the game at its next frame.
        PlayRun{"BanksLost", "E08", "E08Banks",
                {{"Board/Bread", "Board/Football", "Board/Banknotes", "Board/Savings", "Board/Cards", "Board/HomeLoans"}}, kTap, 0.0, "over",
                0.0},
        PlayRun{"LifeWon", "E11", "E11Life",
                {{"Board/JobPay", "Board/FirstHome", "Board/BabyThings"},
                 {"Board/JobPay", "Board/SchoolThings", "Board/HomeLoan"},
                 {"Board/Pension", "Board/Gifts", "Board/Savings"}},
                kTap, 2.2, "completed", 2.0},
        PlayRun{"LifeLost", "E11", "E11Life", {{"Board/PocketMoney", "Board/Toys", "Board/Pension"}}, kTap, 0.0, "over", 0.0},
        PlayRun{"PurchasesWon", "E12", "E12Purchases",
                {{"Board/PocketMoney", "Board/Helmet", "Board/Bell", "Board/Repairs"},
                 {"Board/HomeLoan", "Board/Heating", "Board/Repairs"},
                 {"Board/CarLoan", "Board/Petrol", "Board/Parking", "Board/Repairs"}},
                kTap, 2.2, "completed", 2.0},
        PlayRun{"PurchasesLost", "E12", "E12Purchases", {{"Board/Tickets", "Board/Petrol", "Board/HomeLoan"}}, kTap, 0.0, "over", 0.0}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

}  // namespace
