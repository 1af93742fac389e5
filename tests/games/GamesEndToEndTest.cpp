// The banknote, currencies, budget and word-search games played end to end: the app itself, headless,
// on the real main scene, from the episode's tile through its video to the game, by the drags and
// swipes of an input file; what happened is read from its trace.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Device.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

const std::string kGames = "/Canvas/Game/Screen/Games/";

// Timed steps, written as an input file: the tile at 1 s, the video's game button at 4 s, the
// description's start at 5 s; the game's own steps follow from 6 s, one every 1.2 s unless a step
// waits longer.
class Steps {
public:
  explicit Steps(const std::string& aEpisode) {
    Tap("/Canvas/Library/Episodes/Episode " + aEpisode, 1.0);
    Tap("/Canvas/Video/Screen/Bar/ToGame", 4.0);
    Tap("/Canvas/Game/Screen/Info/Card/Start", 5.0);
    mAt = 6.0;
  }
  Steps& Tap(const std::string& aPath, double aAt = -1.0) {
    Add(aAt, "\"tap\": \"" + aPath + "\"");
    return *this;
  }
  Steps& Drag(const std::string& aFrom, const std::string& aTo) {
    Add(-1.0, "\"drag\": {\"from\": \"" + aFrom + "\", \"to\": \"" + aTo + "\", \"seconds\": 0.5}");
    return *this;
  }
  Steps& Wait(double aSeconds) {
    mAt += aSeconds;
    return *this;
  }
  std::string Json() const { return "[" + mText + "]"; }
  double End() const { return mAt; }

private:
  void Add(double aAt, const std::string& aStep) {
    std::ostringstream lAt;
    lAt << (aAt >= 0.0 ? aAt : mAt);
    mText += (mText.empty() ? "\n " : ",\n ") + std::string("{\"at\": ") + lAt.str() + ", " + aStep + "}";
    if (aAt < 0.0) mAt += 1.2;
  }
  std::string mText;
  double mAt = 0.0;
};

struct EndToEndCase {
  const char* mName;
  const char* mEpisode;
  const char* mGame;  // the game object's name
  Steps (*mSteps)();
  double mSecondsAfter;  // run this long after the last step
  const char* mResult;   // "completed" or "over"
  int mProgress;         // pieces placed, words found, or cards dropped on a plate on the way
  const char* mSaid = nullptr;  // words that the result panel reads out, if the case says
};

void PrintTo(const EndToEndCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

// ---- E02, the banknote: three marks on the front, a flip, three on the back.
const std::string kNote = kGames + "E02Banknote/";
Steps PlaceFront(Steps aSteps) {
  for (const char* lMark : {"Raised print", "Hologram", "Serial number"}) aSteps.Drag(kNote + "Tray/" + lMark, kNote + "Note/Front/" + lMark);
  return aSteps;
}
Steps BanknoteWon() {
  Steps lSteps = PlaceFront(Steps("E02"));
  lSteps.Tap(kNote + "Flip");
  for (const char* lMark : {"Watermark", "Security thread", "Microprint"}) lSteps.Drag(kNote + "Tray/" + lMark, kNote + "Note/Back/" + lMark);
  return lSteps;
}
// The guides on, the front done, a back mark dropped on the front (it goes back), then the clock.
Steps BanknoteLost() {
  Steps lSteps = Steps("E02").Tap(kNote + "Guides");
  lSteps = PlaceFront(lSteps);
  return lSteps.Drag(kNote + "Tray/Watermark", kNote + "Note/Front/Hologram");
}

// ---- E14, the currencies.
const std::string kMoney = kGames + "E14Currencies/";
const std::vector<std::pair<const char*, const char*>> kCountries = {{"Euro", "Germany"}, {"Dollar", "USA"}, {"Pound", "UK"},
                                                                     {"Yen", "Japan"},    {"Forint", "Hungary"}, {"Rupee", "India"}};
Steps CurrenciesWon() {
  Steps lSteps("E14");
  for (const auto& [lCurrency, lCountry] : kCountries) lSteps.Drag(kMoney + "Tray/" + lCurrency, kMoney + "Countries/" + lCountry + "/Place");
  return lSteps;
}
// Four in place, the yen dropped on India (it goes back), then the clock.
Steps CurrenciesLost() {
  Steps lSteps("E14");
  for (std::size_t lIndex = 0; lIndex < 4; ++lIndex) {
    lSteps.Drag(kMoney + "Tray/" + kCountries[lIndex].first, kMoney + "Countries/" + kCountries[lIndex].second + "/Place");
  }
  return lSteps.Drag(kMoney + "Tray/Forint", kMoney + "Countries/India/Place");
}

// ---- E10, the budget: the cards come in the deck's order.
const std::string kBudget = kGames + "E10Budget/";
const std::vector<std::pair<const char*, bool>> kCards = {{"Wages", true},  {"Rent", false},  {"MumsPay", true}, {"Food", false},
                                                          {"Gift", true},   {"Bills", false}, {"Toys", true},    {"Bus", false},
                                                          {"OldBike", true}, {"Pocket money", false}};
Steps Budget(std::size_t aWrongCard) {
  Steps lSteps("E10");
  for (std::size_t lIndex = 0; lIndex < kCards.size(); ++lIndex) {
    const bool lIncome = kCards[lIndex].second != (lIndex == aWrongCard);
    lSteps.Drag(kBudget + "Deck/" + kCards[lIndex].first, kBudget + "Scale/Beam/" + (lIncome ? "PlateIncome" : "PlateExpense"));
    if (lIndex == aWrongCard) break;  // the game ends there
  }
  return lSteps;
}
Steps BudgetWon() { return Budget(kCards.size()); }
// The wages dropped on the money-out plate: the scale can no longer balance, so it is lost there.
Steps BudgetLost() { return Budget(0); }

// ---- E04, the word search: a swipe from each word's first letter to its last.
const std::string kWords = kGames + "E04Words/Board/Words/";
Steps Swipe(Steps aSteps, const std::string& aWord, bool aForward = true) {
  return aSteps.Drag(kWords + aWord + (aForward ? "/First" : "/Last"), kWords + aWord + (aForward ? "/Last" : "/First"));
}
Steps WordsWon() {
  Steps lSteps("E04");
  for (const char* lWord : {"SAVE", "COIN", "PRICE", "BANK", "SPEND", "CASH"}) lSteps = Swipe(lSteps, lWord);
  return lSteps;
}
// Three words found, CASH swiped backwards (not found), then the clock.
Steps WordsLost() {
  Steps lSteps("E04");
  for (const char* lWord : {"SAVE", "COIN", "PRICE"}) lSteps = Swipe(lSteps, lWord);
  return Swipe(lSteps, "CASH", false);
}

class EndToEnd : public ::testing::TestWithParam<EndToEndCase> {
protected:
  // A device that holds the episode's video, so that its tile can be pressed.
  void SetUp() override { test::PutVideoOnDevice(mDir / "data", GetParam().mEpisode); }

  test::TempDir mDir;
};

TEST_P(EndToEnd, PlaysTheGameFromItsTileToItsResult) {
  const EndToEndCase& lCase = GetParam();
  const Steps lSteps = lCase.mSteps();
  const auto lInput = mDir.Write("input.json", lSteps.Json());
  const auto lTrace = mDir / "trace.jsonl";
  const int lFrames = static_cast<int>((lSteps.End() + lCase.mSecondsAfter) * 60.0);
  const std::string lContent = MT_CONTENT_DIR;
  const test::CommandResult lRun =
      test::RunApp("--headless --scene " + lContent + "/scenes/main.json --content " + lContent + " --data-dir " + (mDir / "data").string() +
                   " --reachability none --frames " + std::to_string(lFrames) + " --input " + lInput.string() + " --trace " + lTrace.string());
  ASSERT_EQ(lRun.mExit, 0) << lRun.mOutput;
  EXPECT_EQ(lRun.mOutput.find("[error]"), std::string::npos) << lRun.mOutput;

  std::vector<std::string> lResults;
  int lProgress = 0;
  bool lStarted = false;
  std::istringstream lLines(test::ReadFile(lTrace));
  for (std::string lLine; std::getline(lLines, lLine);) {
    const nlohmann::json lEvent = nlohmann::json::parse(lLine);
    if (lEvent.value("event", "") != "game" || lEvent.value("name", "") != lCase.mGame) continue;
    const std::string lWhat = lEvent.value("game", "");
    if (lWhat == "started") lStarted = true;
    if (lWhat == "placed" || lWhat == "found") ++lProgress;
    if (lWhat == "completed" || lWhat == "over") lResults.push_back(lWhat);
  }
  if (lCase.mSaid != nullptr) {
    EXPECT_NE(test::ReadFile(lTrace).find(std::string("\"event\":\"speak\",\"text\":\"") + lCase.mSaid), std::string::npos)
        << test::ReadFile(lTrace);
  }
  EXPECT_TRUE(lStarted) << test::ReadFile(lTrace);
  EXPECT_EQ(lProgress, lCase.mProgress) << test::ReadFile(lTrace);
  EXPECT_EQ(lResults, std::vector<std::string>{lCase.mResult}) << test::ReadFile(lTrace);
}

INSTANTIATE_TEST_SUITE_P(Games, EndToEnd,
                         ::testing::Values(EndToEndCase{"BanknoteWon", "E02", "E02Banknote", BanknoteWon, 1.0, "completed", 6},
                                           EndToEndCase{"BanknoteLostOnTime", "E02", "E02Banknote", BanknoteLost, 120.0, "over", 3},
                                           EndToEndCase{"CurrenciesWon", "E14", "E14Currencies", CurrenciesWon, 1.0, "completed", 6},
                                           EndToEndCase{"CurrenciesLostOnTime", "E14", "E14Currencies", CurrenciesLost, 90.0, "over", 4},
                                           EndToEndCase{"BudgetWonFiveToFive", "E10", "E10Budget", BudgetWon, 1.0, "completed", 10},
                                           EndToEndCase{"BudgetLostByOneWrongCard", "E10", "E10Budget", BudgetLost, 2.5, "over", 1,
                                                        "Dad's pay is money coming in: it goes on the income side."},
                                           EndToEndCase{"WordsWon", "E04", "E04Words", WordsWon, 1.0, "completed", 6},
                                           EndToEndCase{"WordsLostOnTime", "E04", "E04Words", WordsLost, 120.0, "over", 3}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

}  // namespace
