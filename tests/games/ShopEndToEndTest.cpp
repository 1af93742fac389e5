// The shop game (E16) played end to end: the app itself, headless, on the real main scene, from the
// episode's tile through its video to the game, by the drags and taps of an input file; what
// happened is read from its trace. The prices are drawn from --seed: a first run starts the game
// and reads them from the trace, and the run that plays them starts the same way, so it meets the
// same prices.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/Device.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using nlohmann::json;

const std::string kShop = "/Canvas/Game/Screen/Games/E16Shop/";
const std::string kSeed = "7";

// The coins on the table, largest first, as the scene names them.
struct Coin {
  const char* mName;
  int mValue;
};
const Coin kCoins[] = {{"Coin 10 a", 10}, {"Coin 10 b", 10}, {"Coin 5 a", 5}, {"Coin 5 b", 5},
                       {"Coin 2 a", 2},   {"Coin 2 b", 2},   {"Coin 1 a", 1}, {"Coin 1 b", 1}};

// Timed steps: the tile at 1 s, the video's game button at 4 s, the description's start at 5 s; the
// game's own steps follow at a young child's pace.
class Steps {
public:
  Steps() { Enter(1.0); }
  void Enter(double aAt) {
    mAt = aAt;
    Tap("/Canvas/Library/Episodes/Episode E16", 0.0);
    Tap("/Canvas/Video/Screen/Bar/ToGame", 3.0);
    Tap("/Canvas/Game/Screen/Info/Card/Start", 1.0);
  }
  // aPath tapped aAfter seconds after the last step.
  Steps& Tap(const std::string& aPath, double aAfter) {
    mAt += aAfter;
    mSteps.push_back({{"at", mAt}, {"tap", aPath}});
    return *this;
  }
  Steps& Drag(const std::string& aCoin, double aAfter) {
    mAt += aAfter;
    mSteps.push_back({{"at", mAt}, {"drag", {{"from", kShop + "Coins/" + aCoin}, {"to", kShop + "Counter"}, {"seconds", kDragSeconds}}}});
    mAt += kDragSeconds;
    return *this;
  }
  // Lays coins worth aAmount on the counter, largest first, and taps Pay: a child who hears the
  // task, finds each coin and hears the total after each one.
  Steps& Pay(int aAmount) {
    mAt += kListenSeconds;
    for (const Coin& lCoin : kCoins) {
      if (lCoin.mValue > aAmount) continue;
      aAmount -= lCoin.mValue;
      Drag(lCoin.mName, kFindSeconds);
    }
    return Tap(kShop + "Pay", kFindSeconds);
  }
  // After a right payment the next round comes in 2 s.
  Steps& NextRound() {
    mAt += 2.0;
    return *this;
  }
  std::string Text() const { return mSteps.dump(1); }
  double End() const { return mAt; }

  static constexpr double kDragSeconds = 0.8;
  static constexpr double kFindSeconds = 1.2;
  static constexpr double kListenSeconds = 4.0;

private:
  json mSteps = json::array();
  double mAt = 0.0;
};

// The right answers of episode aId's quiz, as the library lists them.
std::vector<int> RightAnswersOf(const std::string& aId) {
  std::vector<int> lAnswers;
  const std::function<void(const json&)> lFind = [&](const json& aNode) {
    if (aNode.is_object() && aNode.value("mId", "") == aId && aNode.contains("mQuestions")) {
      for (const json& lQuestion : aNode.at("mQuestions")) lAnswers.push_back(lQuestion.at("mValidAnswerID").get<int>());
      return;
    }
    if (aNode.is_structured()) {
      for (const json& lChild : aNode) lFind(lChild);
    }
  };
  lFind(json::parse(test::ReadFile(MT_CONTENT_DIR "/templates/library.json")));
  return lAnswers;
}

class ShopEndToEnd : public ::testing::Test {
protected:
  void SetUp() override { test::PutVideoOnDevice(mDir / "data", "E16"); }

  // Runs the app for aSeconds with aSteps; the game's own trace lines, and every line in mTrace.
  std::vector<json> Run(const Steps& aSteps, double aSeconds) {
    const auto lInput = mDir.Write("input.json", aSteps.Text());
    const auto lTrace = mDir / "trace.jsonl";
    const std::string lContent = MT_CONTENT_DIR;
    const test::CommandResult lRun =
        test::RunApp("--headless --scene " + lContent + "/scenes/main.json --content " + lContent + " --data-dir " + (mDir / "data").string() +
                     " --reachability none --seed " + kSeed + " --frames " + std::to_string(static_cast<int>(aSeconds * 60.0)) +
                     " --input " + lInput.string() + " --trace " + lTrace.string());
    EXPECT_EQ(lRun.mExit, 0) << lRun.mOutput;
    EXPECT_EQ(lRun.mOutput.find("[error]"), std::string::npos) << lRun.mOutput;
    mTrace = test::ReadFile(lTrace);
    std::vector<json> lGame;
    std::istringstream lLines(mTrace);
    for (std::string lLine; std::getline(lLines, lLine);) {
      json lEvent = json::parse(lLine);
      if (lEvent.value("event", "") == "game" && lEvent.value("name", "") == "E16Shop") lGame.push_back(std::move(lEvent));
    }
    return lGame;
  }
  // The prices the game draws at its first start under kSeed.
  std::vector<int> Prices() {
    for (const json& lEvent : Run(Steps(), 7.0)) {
      if (lEvent.value("game", "") != "prices") continue;
      std::vector<int> lPrices;
      std::istringstream lList(lEvent.value("prices", ""));
      for (std::string lPrice; std::getline(lList, lPrice, ',');) lPrices.push_back(std::stoi(lPrice));
      return lPrices;
    }
    ADD_FAILURE() << "no prices in " << mTrace;
    return {};
  }
  static std::vector<std::string> Of(const std::vector<json>& aEvents, const std::string& aWhat) {
    std::vector<std::string> lFound;
    for (const json& lEvent : aEvents) {
      if (lEvent.value("game", "") == aWhat) lFound.push_back(lEvent.dump());
    }
    return lFound;
  }
  static std::vector<std::string> Results(const std::vector<json>& aEvents) {
    std::vector<std::string> lResults;
    for (const json& lEvent : aEvents) {
      const std::string lWhat = lEvent.value("game", "");
      if (lWhat == "completed" || lWhat == "over") lResults.push_back(lWhat);
    }
    return lResults;
  }
  bool Said(const std::string& aText) const { return mTrace.find("\"event\":\"speak\",\"text\":\"" + aText + "\"") != std::string::npos; }

  // The amount to lay on the counter in each round: the price, or the change from the round's note.
  static constexpr int kNotes[] = {0, 0, 0, 20, 50};

  test::TempDir mDir;
  std::string mTrace;
};

TEST_F(ShopEndToEnd, FiveRightPaymentsWinAtAChildsPaceAndLeadOnToTheQuiz) {
  const std::vector<int> lPrices = Prices();
  ASSERT_EQ(lPrices.size(), 5u);
  Steps lSteps;
  for (std::size_t lRound = 0; lRound < lPrices.size(); ++lRound) {
    lSteps.Pay(kNotes[lRound] > 0 ? kNotes[lRound] - lPrices[lRound] : lPrices[lRound]).NextRound();
  }
  // On from the won game to the episode's quiz, each answer right.
  lSteps.Tap("/Canvas/Game/Screen/Completed/Card/Quiz", 3.0).Tap("/Canvas/Quiz/Screen/Intro/Card/Start", 2.0);
  const std::vector<int> lAnswers = RightAnswersOf("E16");
  ASSERT_EQ(lAnswers.size(), 8u);
  for (int lAnswer : lAnswers) lSteps.Tap("/Canvas/Quiz/Screen/Body/A" + std::to_string(lAnswer), 3.0);
  const std::vector<json> lGame = Run(lSteps, lSteps.End() + 3.0);
  EXPECT_NE(mTrace.find("\"quiz\":\"summary\",\"good\":true,\"score\":8"), std::string::npos) << mTrace;
  const std::vector<std::string> lPayments = Of(lGame, "payment");
  ASSERT_EQ(lPayments.size(), 5u) << mTrace;
  double lRoundStart = 0.0;
  for (const json& lEvent : lGame) {
    const std::string lWhat = lEvent.value("game", "");
    if (lWhat == "prices") lRoundStart = lEvent.value("time", 0.0);
    if (lWhat != "payment") continue;
    const int lRound = lEvent.at("round").get<int>() - 1;
    SCOPED_TRACE(lEvent.dump());
    EXPECT_EQ(lEvent.at("price"), lPrices[static_cast<std::size_t>(lRound)]);
    EXPECT_EQ(lEvent.at("paid"), kNotes[lRound] > 0 ? kNotes[lRound] : lPrices[static_cast<std::size_t>(lRound)]);
    EXPECT_EQ(lEvent.at("change"), kNotes[lRound] > 0 ? kNotes[lRound] - lPrices[static_cast<std::size_t>(lRound)] : 0);
    EXPECT_EQ(lEvent.at("right"), true);
    const double lSeconds = lEvent.value("time", 0.0) - lRoundStart;
    EXPECT_LT(lSeconds, 30.0) << "round " << lRound + 1;
    std::cout << "round " << lRound + 1 << ": " << lSeconds << " s\n";
    lRoundStart = lEvent.value("time", 0.0) + 2.0;
  }
  EXPECT_EQ(Results(lGame), std::vector<std::string>{"completed"}) << mTrace;
  EXPECT_TRUE(Said("That is")) << "the running total is spoken";
  EXPECT_TRUE(Said("Right!")) << mTrace;
}

TEST_F(ShopEndToEnd, ThreeWrongPaymentsInOneRoundLoseAndSayWhy) {
  const std::vector<int> lPrices = Prices();
  ASSERT_FALSE(lPrices.empty());
  ASSERT_GE(lPrices[0], 3) << "a single 1 coin is always too little";
  Steps lSteps;
  for (int lTry = 0; lTry < 3; ++lTry) lSteps.Drag("Coin 1 a", 2.0).Tap(kShop + "Pay", 1.0);
  const std::vector<json> lGame = Run(lSteps, lSteps.End() + 4.0);
  const std::vector<std::string> lPayments = Of(lGame, "payment");
  ASSERT_EQ(lPayments.size(), 3u) << mTrace;
  for (const std::string& lPayment : lPayments) {
    const json lEvent = json::parse(lPayment);
    EXPECT_EQ(lEvent.at("paid"), 1) << "the coins went back after each wrong try: " << lPayment;
    EXPECT_EQ(lEvent.at("right"), false);
  }
  EXPECT_EQ(Results(lGame), std::vector<std::string>{"over"}) << mTrace;
  EXPECT_TRUE(Said("That is")) << mTrace;
  EXPECT_TRUE(Said(". The price is")) << "why the try was wrong, spoken: " << mTrace;
  EXPECT_TRUE(Said("Count the coins as you put them down. Stop at the price.")) << "the game-over panel's advice: " << mTrace;
}

TEST_F(ShopEndToEnd, ACoinDroppedWhilePausedCountsForNothing) {
  const std::vector<int> lPrices = Prices();
  ASSERT_FALSE(lPrices.empty());
  Steps lSteps;
  lSteps.Tap("/Canvas/Game/Screen/Pause", 2.0).Drag("Coin 10 a", 1.0).Tap("/Canvas/Game/Screen/Ingame/Card/Resume", 1.0);
  lSteps.Pay(lPrices[0]);
  const std::vector<json> lGame = Run(lSteps, lSteps.End() + 1.0);
  const std::vector<std::string> lPayments = Of(lGame, "payment");
  ASSERT_EQ(lPayments.size(), 1u) << mTrace;
  EXPECT_EQ(json::parse(lPayments[0]).at("paid"), lPrices[0]) << lPayments[0];
  EXPECT_EQ(json::parse(lPayments[0]).at("right"), true) << lPayments[0];
  EXPECT_TRUE(Results(lGame).empty()) << mTrace;
}

TEST_F(ShopEndToEnd, LeavingMidRoundResetsTheCounter) {
  Steps lSteps;
  lSteps.Drag("Coin 5 a", 3.0).Drag("Coin 2 a", 1.0).Tap("/Canvas/Game/Screen/Home", 1.0);
  lSteps.Enter(lSteps.End() + 2.0);
  lSteps.Tap(kShop + "Pay", 3.0);
  const std::vector<json> lGame = Run(lSteps, lSteps.End() + 1.0);
  EXPECT_EQ(Of(lGame, "started").size(), 2u) << mTrace;
  const std::vector<std::string> lPayments = Of(lGame, "payment");
  ASSERT_EQ(lPayments.size(), 1u) << mTrace;
  EXPECT_EQ(json::parse(lPayments[0]).at("round"), 1) << lPayments[0];
  EXPECT_EQ(json::parse(lPayments[0]).at("paid"), 0) << "the coins laid before leaving are back on the table: " << lPayments[0];
  EXPECT_EQ(json::parse(lPayments[0]).at("right"), false);
}

// Drags of random coins to random places, and random taps on Pay, Back and the screen, as a child
// who cannot count yet plays: the game ends, once.
TEST_F(ShopEndToEnd, RandomPlayEndsTheGame) {
  std::mt19937 lRandom(5);
  Steps lSteps;
  const std::vector<std::string> lTargets = {kShop + "Counter", kShop + "Pay", kShop + "Coins", kShop + "Why"};
  json lExtra = json::array();
  for (int lStep = 0; lStep < 60; ++lStep) {
    const int lKind = std::uniform_int_distribution<int>(0, 9)(lRandom);
    const Coin& lCoin = kCoins[std::uniform_int_distribution<int>(0, 7)(lRandom)];
    if (lKind < 5) {
      lSteps.Drag(lCoin.mName, 0.4);
    } else if (lKind < 8) {
      lSteps.Tap(kShop + "Pay", 0.4);
    } else if (lKind < 9) {
      lSteps.Tap(kShop + "TakeBack", 0.4);
    } else {
      lSteps.Tap(lTargets[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, 3)(lRandom))], 0.4);
    }
  }
  const std::vector<json> lGame = Run(lSteps, lSteps.End() + 4.0);
  EXPECT_FALSE(Of(lGame, "payment").empty()) << mTrace;
  EXPECT_EQ(Results(lGame).size(), 1u) << mTrace;
}

}  // namespace
