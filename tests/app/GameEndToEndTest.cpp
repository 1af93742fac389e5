// The runner (E05), online banking (E09) and paying by card (E13) played to their ends through the
// executable, headless: the episode's video put on the device, taps and drags from an input file,
// what happened read back from the trace.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EndToEnd.h"
#include "platform/core/Files.h"
#include "speech/SpeechPattern.h"
#include "speech/VoiceKey.h"

namespace {

using namespace test::e2e;

// The steps a walkthrough's trace tells of, in order.
std::vector<std::string> StepsOf(const Trace& aTrace) {
  std::vector<std::string> lSteps;
  for (const json& lEvent : aTrace.All("game", "game", "step")) lSteps.push_back(lEvent.at("step").get<std::string>());
  return lSteps;
}

constexpr const char* kStart = "/Canvas/Game/Screen/Info/Card/Start";
// The video on the device lasts 10 s; the tile is tapped after the 3 s splash.
constexpr double kTileAt = 4.0;
constexpr double kStartAt = 16.0;
constexpr const char* kRunArgs = "--seed 5 --reachability none";

class GameEndToEnd : public EndToEnd {
protected:
  Steps ToTheGame(const std::string& aEpisode) {
    PutVideoOnTheDevice(aEpisode);
    Steps lSteps;
    lSteps.Tap(kTileAt, "/Canvas/Library/Episodes/Episode " + aEpisode);
    lSteps.Tap(kStartAt, kStart);
    return lSteps;
  }
  // The text a typing field types, as the scene tree lists it.
  std::string TypedText(const std::string& aField) {
    return FieldOf(ComponentsAt(mTree, aField), "GameFakeType", "mString").get<std::string>();
  }
  // What is said from aFrom on begins with aFirst.
  static bool SaysFirst(const Trace& aTrace, double aFrom, const std::vector<std::string>& aFirst) {
    std::vector<std::string> lSaid = aTrace.SpokenFrom(aFrom);
    if (lSaid.size() < aFirst.size()) return false;
    lSaid.resize(aFirst.size());
    return lSaid == aFirst;
  }
  // The first texts said from aFrom on, as many as aCount, for a failure's message.
  static std::string SaidFrom(const Trace& aTrace, double aFrom, std::size_t aCount) {
    std::string lOut;
    std::vector<std::string> lSaid = aTrace.SpokenFrom(aFrom);
    for (std::size_t lIndex = 0; lIndex < lSaid.size() && lIndex < aCount; ++lIndex) lOut += "\"" + lSaid[lIndex] + "\" ";
    return lOut;
  }
  // The words of the label at aPath as a voice says them.
  std::string LabelSaid(const std::string& aPath) const {
    return app::VoiceKey::SpokenForm(FieldOf(ComponentsAt(mTree, aPath), "Text", "mText").get<std::string>());
  }
  // Taps a field's box and waits until its text is typed (0.15 s a character, and a little more).
  double TypeIn(Steps& aSteps, double aAt, const std::string& aField) {
    aSteps.Tap(aAt, aField + "/Box");
    const std::string lText = TypedText(aField);
    const auto lCharacters = std::count_if(lText.begin(), lText.end(), [](char aByte) { return (aByte & 0xC0) != 0x80; });
    return aAt + 0.15 * static_cast<double>(lCharacters) + 0.6;
  }
  using Said = std::vector<std::pair<double, std::vector<std::string>>>;
  // Taps a field and waits until its value is typed and heard through (a second a part is ample); notes
  // that from the tap on it says its name, then aValueSaid.
  double TypeAndHear(Steps& aSteps, double aAt, const std::string& aField, std::vector<std::string> aValueSaid, Said& aCases) {
    const double lHeard = TypeIn(aSteps, aAt, aField) + 2.0 + 1.0 * static_cast<double>(aValueSaid.size());
    aValueSaid.insert(aValueSaid.begin(), LabelSaid(aField + "/Label"));
    aCases.emplace_back(aAt, std::move(aValueSaid));
    return lHeard;
  }
};

TEST_F(GameEndToEnd, E09LogsInWithTheCodeFromThePhoneSendsMoneyAndIsWon) {
  Steps lSteps = ToTheGame("E09");
  const std::string lBrowser = "/Canvas/Game/Screen/Games/E09Banking/Browser";
  double lAt = kStartAt + 1.0;
  lAt = TypeIn(lSteps, lAt, lBrowser + "/Login/Username");
  lAt = TypeIn(lSteps, lAt, lBrowser + "/Login/Password");
  lAt = lSteps.Tap(lAt, lBrowser + "/Login/LogIn") + 1.0;
  lAt = TypeIn(lSteps, lAt, lBrowser + "/LoginSms/Code");
  lAt = lSteps.Tap(lAt, lBrowser + "/LoginSms/Confirm") + 1.0;
  lAt = lSteps.Tap(lAt, lBrowser + "/Menu/Statements") + 1.0;  // not today: the pop-up
  lAt = lSteps.Tap(lAt, lBrowser + "/Menu/Popup/Card/Ok") + 1.0;
  lAt = lSteps.Tap(lAt, lBrowser + "/Menu/Transfer") + 1.0;
  for (const char* lField : {"Amount", "Name", "Account", "Comment"}) lAt = TypeIn(lSteps, lAt, lBrowser + "/Transfer/" + lField);
  lAt = lSteps.Tap(lAt, lBrowser + "/Transfer/Send") + 1.0;
  lAt = TypeIn(lSteps, lAt, lBrowser + "/TransferSms/Code");
  lAt = lSteps.Tap(lAt, lBrowser + "/TransferSms/Confirm") + 1.0;
  lAt = lSteps.Tap(lAt, lBrowser + "/Success/Finish");
  const Trace lTrace = Run(lSteps, lAt + 2.0, kRunArgs);

  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library", "Video", "Game"})) << mOutput;
  EXPECT_EQ(StepsOf(lTrace), (std::vector<std::string>{"Login", "Login", "LoginSms", "Menu", "Transfer", "TransferSms", "Success"}))
      << "the reset, the start, then each step";
  EXPECT_EQ(lTrace.Values("game", "game").back(), "completed");
  // The password field types dots, not letters.
  EXPECT_EQ(TypedText(lBrowser + "/Login/Password").find_first_not_of("\xE2\x97\x8F"), std::string::npos);
}

TEST_F(GameEndToEnd, E13PaysForTheCartByCardWithTheCodeFromTheBackAndIsWon) {
  Steps lSteps = ToTheGame("E13");
  const std::string lBrowser = "/Canvas/Game/Screen/Games/E13CardPurchase/Browser";
  double lAt = kStartAt + 1.0;
  lAt = lSteps.Tap(lAt, lBrowser + "/Cart/Checkout") + 1.0;
  for (const char* lField : {"Number", "Name", "Expiry"}) lAt = TypeIn(lSteps, lAt, lBrowser + "/CardDetails/" + lField);
  lAt = lSteps.Tap(lAt, lBrowser + "/CardDetails/Flip") + 1.0;
  lAt = TypeIn(lSteps, lAt, lBrowser + "/CardDetails/Code");
  lAt = lSteps.Tap(lAt, lBrowser + "/CardDetails/Pay") + 1.0;
  lAt = lSteps.Tap(lAt, lBrowser + "/Success/Finish");
  const Trace lTrace = Run(lSteps, lAt + 2.0, kRunArgs);

  EXPECT_EQ(lTrace.Values("state", "state"), (std::vector<std::string>{"Library", "Video", "Game"})) << mOutput;
  EXPECT_EQ(StepsOf(lTrace), (std::vector<std::string>{"ShoppingCart", "CardDetails", "FlipCard", "EnterCvc", "Success"}));
  EXPECT_EQ(lTrace.Values("game", "game").back(), "completed");
}

// A child who listens at each step: the field's name as it is tapped, the button's word, then the
// screen that opens; the phone's messages with their codes digit by digit and the amounts as prices;
// the address after the job to check it.
TEST_F(GameEndToEnd, E09SaysEachStepItsFieldsThePhonesCodesDigitByDigitAndTheAddress) {
  Steps lSteps = ToTheGame("E09");
  const std::string lGame = "/Canvas/Game/Screen/Games/E09Banking";
  const std::string lBrowser = lGame + "/Browser";
  // The card and the first screen behind it are heard through before Start.
  lSteps.mSteps.back()["at"] = kStartAt + 20.0;
  const auto lDigits = [this](const std::string& aField) {
    std::vector<std::string> lSaid;
    for (const char lDigit : TypedText(aField)) lSaid.emplace_back(1, lDigit);
    return lSaid;
  };
  // Each field's value as it is typed: the name as the name, the password never, the codes and the
  // account digit by digit, the amount as money.
  Said lFields;
  double lAt = kStartAt + 21.0;
  lAt = TypeAndHear(lSteps, lAt, lBrowser + "/Login/Username", {"Sam Saver"}, lFields);
  lAt = TypeAndHear(lSteps, lAt, lBrowser + "/Login/Password", {"The secret code"}, lFields);
  const double lLogIn = lSteps.Tap(lAt, lBrowser + "/Login/LogIn");
  lAt = TypeAndHear(lSteps, lAt + 25.0, lBrowser + "/LoginSms/Code", lDigits(lBrowser + "/LoginSms/Code"), lFields);
  const double lMenu = lSteps.Tap(lAt, lBrowser + "/LoginSms/Confirm");
  lAt = lSteps.Tap(lAt + 12.0, lBrowser + "/Menu/Transfer") + 3.0;
  const std::string lTransfer = lBrowser + "/Transfer/";
  lAt = TypeAndHear(lSteps, lAt, lTransfer + "Amount", {"20"}, lFields);
  lAt = TypeAndHear(lSteps, lAt, lTransfer + "Name", {"Alex Example"}, lFields);
  lAt = TypeAndHear(lSteps, lAt, lTransfer + "Account", {"M", "T", "0", "0", "0", "0", "0", "0", "1", "2", "3", "4", "5", "6", "7", "8"}, lFields);
  lAt = TypeAndHear(lSteps, lAt, lTransfer + "Comment", {"For the bike"}, lFields);
  const double lSend = lSteps.Tap(lAt, lBrowser + "/Transfer/Send");
  lAt = TypeAndHear(lSteps, lSend + 35.0, lBrowser + "/TransferSms/Code", lDigits(lBrowser + "/TransferSms/Code"), lFields);
  const double lConfirm = lSteps.Tap(lAt, lBrowser + "/TransferSms/Confirm");
  const Trace lTrace = Run(lSteps, lConfirm + 10.0, kRunArgs);

  const auto lThen = [](std::vector<std::string> aFirst, const std::vector<std::string>& aMore) {
    aFirst.insert(aFirst.end(), aMore.begin(), aMore.end());
    return aFirst;
  };
  const std::string lFrom = LabelSaid(lGame + "/Phone/Phone1/From");
  ASSERT_EQ(lFrom, "Money Tales Bank");
  const std::vector<std::string> lSaysAddress{LabelSaid(lBrowser + "/Login/Tip"), "bank.moneytales.example"};
  const std::vector<std::string> lBefore = lTrace.SpokenBetween(kTileAt, kStartAt + 20.0);
  EXPECT_NE(std::search(lBefore.begin(), lBefore.end(), lSaysAddress.begin(), lSaysAddress.end()), lBefore.end())
      << "the job, then the address it asks to check: " << SaidFrom(lTrace, kTileAt, 12);
  Said lCases = {
      {lLogIn, lThen({"Log in", LabelSaid(lBrowser + "/LoginSms/Title"), LabelSaid(lBrowser + "/LoginSms/Tip"), lFrom, "Your login code is"},
                     lThen(lDigits(lBrowser + "/LoginSms/Code"), {". Never tell it to anyone!"}))},
      {lMenu, {"Confirm", "Hello, Sam Saver!", "In the account:", "2", "hundred", "50"}},
      {lSend, lThen({"Send", LabelSaid(lBrowser + "/TransferSms/Title"), "Your job: check it says", "20", "to Alex Example.",
                     LabelSaid(lBrowser + "/TransferSms/Tip"), lFrom, "Send", "20", "to Alex Example? Your code is"},
                    lThen(lDigits(lBrowser + "/TransferSms/Code"), {". Never tell it to anyone!"}))},
      {lConfirm, {"Confirm", LabelSaid(lBrowser + "/Success/Title")}},
  };
  lCases.insert(lCases.end(), lFields.begin(), lFields.end());
  for (const auto& [lTapped, lSaid] : lCases) {
    EXPECT_TRUE(SaysFirst(lTrace, lTapped, lSaid)) << "at " << lTapped << ": " << SaidFrom(lTrace, lTapped, lSaid.size());
  }
}

// The cart read with its prices as prices, the card's face as it comes and its back's hint as it
// turns, the pay button's price as it is tapped.
TEST_F(GameEndToEnd, E13SaysTheCartWithItsPricesTheCardAsItComesAndThePrice) {
  Steps lSteps = ToTheGame("E13");
  const std::string lGame = "/Canvas/Game/Screen/Games/E13CardPurchase";
  const std::string lBrowser = lGame + "/Browser";
  double lAt = kStartAt + 16.0;
  const double lCheckout = lSteps.Tap(lAt, lBrowser + "/Cart/Checkout");
  // The card's long number by what it is and its last four digits, the name as the name, the date as
  // month and year, and the code on the back never.
  const std::string lDetails = lBrowser + "/CardDetails/";
  Said lFields;
  lAt = TypeAndHear(lSteps, lAt + 14.0, lDetails + "Number", {"The card's long number, ending in", "3", "4", "5", "6"}, lFields);
  lAt = TypeAndHear(lSteps, lAt, lDetails + "Name", {"Sam Saver"}, lFields);
  lAt = TypeAndHear(lSteps, lAt, lDetails + "Expiry", {"12", "30"}, lFields);
  const double lFlip = lSteps.Tap(lAt, lDetails + "Flip");
  const double lCode = lAt + 6.0;
  lAt = TypeAndHear(lSteps, lCode, lDetails + "Code", {"The secret code"}, lFields);
  const double lPay = lSteps.Tap(lAt, lDetails + "Pay");
  const Trace lTrace = Run(lSteps, lPay + 10.0, kRunArgs);

  const std::string lCart = lBrowser + "/Cart/";
  ASSERT_EQ(LabelSaid(lCart + "Total/Price"), "15.00");
  Said lCases = {
      {kStartAt, {"The cart", LabelSaid(lCart + "Ball/Item"), "12", LabelSaid(lCart + "Socks/Item"), "3", LabelSaid(lCart + "Total/Item"), "15",
                  LabelSaid(lCart + "Tip"), "shop.moneytales.example"}},
      {lCheckout, {"Pay by card", LabelSaid(lBrowser + "/CardDetails/Title"),
                   FieldOf(ComponentsAt(mTree, lGame + "/Card/Front"), "SpeakText", "mText").get<std::string>()}},
      {lFlip, {"Turn the card over", LabelSaid(lGame + "/Card/Back/Hint")}},
      {lPay, {"Pay", "15", LabelSaid(lBrowser + "/Success/Title")}},
  };
  lCases.insert(lCases.end(), lFields.begin(), lFields.end());
  for (const auto& [lTapped, lSaid] : lCases) {
    EXPECT_TRUE(SaysFirst(lTrace, lTapped, lSaid)) << "at " << lTapped << ": " << SaidFrom(lTrace, lTapped, lSaid.size());
  }
  // Nothing but the field's name and what the code is, not one of its digits.
  EXPECT_EQ(lTrace.SpokenBetween(lCode, lPay - 0.01), (std::vector<std::string>{"Code", "The secret code"}));
  EXPECT_EQ(StepsOf(lTrace).back(), "Success");
}

// The note's print read with the game, again as each side shows; the guides' word as the toggle is
// tapped, then the captions of the guides it shows.
TEST_F(GameEndToEnd, E02SaysItsNotesPrintAsEachSideShowsAndItsGuidesAsTheyAppear) {
  Steps lSteps = ToTheGame("E02");
  const std::string lNote = "/Canvas/Game/Screen/Games/E02Banknote/";
  lSteps.mSteps.back()["at"] = kStartAt + 14.0;
  const double lGuides = lSteps.Tap(kStartAt + 15.0, lNote + "Guides");
  const double lFlip = lSteps.Tap(lGuides + 8.0, lNote + "Flip");
  const Trace lTrace = Run(lSteps, lFlip + 12.0, kRunArgs);

  const auto lCaptions = [this, &lNote](const std::string& aSide, std::vector<std::string> aFirst, const std::vector<std::string>& aMarks) {
    for (const std::string& lMark : aMarks) aFirst.push_back(LabelSaid(lNote + "Note/" + aSide + "/" + lMark + "/Guide/Caption"));
    return aFirst;
  };
  const std::vector<std::string> lFront{LabelSaid(lNote + "Note/Front/Bank"), "20", LabelSaid(lNote + "Note/Front/Name")};
  const std::vector<std::string> lShown = lTrace.SpokenBetween(kTileAt, kStartAt + 14.0);
  EXPECT_NE(std::search(lShown.begin(), lShown.end(), lFront.begin(), lFront.end()), lShown.end()) << SaidFrom(lTrace, kTileAt, 8);
  EXPECT_TRUE(SaysFirst(lTrace, lGuides, lCaptions("Front", {"Guides"}, {"Raised print", "Hologram", "Serial number"})))
      << SaidFrom(lTrace, lGuides, 4);
  EXPECT_TRUE(SaysFirst(lTrace, lFlip,
                        lCaptions("Back", {"Flip the note", LabelSaid(lNote + "Note/Back/Title"), "SAVE SHARE SPEND"},
                                  {"Watermark", "Security thread", "Microprint"})))
      << SaidFrom(lTrace, lFlip, 6);
}

// Each press of the cash machine says its word, then the machine's screen that it brings up.
TEST_F(GameEndToEnd, E03SaysEachPressThenTheScreenItBringsUp) {
  Steps lSteps = ToTheGame("E03");
  const std::string lMachine = "/Canvas/Game/Screen/Games/E03CashMachine/Machine/";
  const std::string lScreen = lMachine + "Screen/";
  const std::pair<std::string, std::vector<std::string>> lPresses[] = {
      {"CardIn", {"Put card in", LabelSaid(lScreen + "Pin/Text")}},
      {"Keypad", {"Type PIN", LabelSaid(lScreen + "Menu/Text")}},
      {"Screen/Menu/Fifty", {"50", LabelSaid(lScreen + "Amount/Text")}},
      {"TakeCard", {"Take card", LabelSaid(lScreen + "Money/Text")}},
      {"TakeMoney", {"Take money", LabelSaid(lScreen + "Receipt/Text")}},
  };
  std::vector<double> lAt;
  for (const auto& lPress : lPresses) lAt.push_back(lSteps.Tap(kStartAt + 1.0 + 5.0 * static_cast<double>(lAt.size()), lMachine + lPress.first));
  const Trace lTrace = Run(lSteps, lAt.back() + 5.0, kRunArgs);
  for (std::size_t lIndex = 0; lIndex < lAt.size(); ++lIndex) {
    EXPECT_TRUE(SaysFirst(lTrace, lAt[lIndex], lPresses[lIndex].second)) << lPresses[lIndex].first << ": " << SaidFrom(lTrace, lAt[lIndex], 2);
  }
}

// The third target found, then Pause before its 2-second pause ends: the win comes during the pause,
// closes it, and "Again" gives a game that the next taps play to a loss.
TEST_F(GameEndToEnd, E11WonDuringAPauseThenAgainIsPlayedToALoss) {
  Steps lSteps = ToTheGame("E11");
  const std::string lBoard = "/Canvas/Game/Screen/Games/E11Life/Board/";
  double lAt = kStartAt + 0.5;
  for (const auto& lTarget : {std::vector<std::string>{"JobPay", "FirstHome", "BabyThings"}, {"JobPay", "SchoolThings", "HomeLoan"},
                              {"Pension", "Gifts", "Savings"}}) {
    for (const std::string& lTile : lTarget) lAt = lSteps.Tap(lAt, lBoard + lTile) + 0.4;
    lAt += 2.2;
  }
  lAt -= 2.2;
  lSteps.Tap(lAt + 0.5, "/Canvas/Game/Screen/Pause");
  lAt = lSteps.Tap(lAt + 3.5, "/Canvas/Game/Screen/Completed/Card/Restart") + 0.5;
  for (const char* lTile : {"PocketMoney", "Toys", "Pension"}) lAt = lSteps.Tap(lAt, lBoard + lTile) + 0.4;
  const Trace lTrace = Run(lSteps, lAt + 2.0, kRunArgs);

  std::vector<std::string> lResults;
  for (const json& lEvent : lTrace.All("game", "name", "E11Life")) lResults.push_back(lEvent.at("game").get<std::string>());
  EXPECT_EQ(lResults, (std::vector<std::string>{"started", "completed", "started", "over"})) << mOutput;
}

// ---- the runner

// An income or expense object as the trace tells of its spawn.
struct Spawned {
  double mAt = 0.0;
  float mY = 0.0f;
  int mValue = 0;
  float mSpeed = 0.0f;
};

std::vector<Spawned> SpawnsOf(const Trace& aTrace) {
  std::vector<Spawned> lSpawns;
  for (const json& lEvent : aTrace.All("game", "game", "spawn")) {
    lSpawns.push_back({lEvent.at("time").get<double>(), lEvent.at("y").get<float>(), lEvent.at("value").get<int>(), lEvent.at("speed").get<float>()});
  }
  return lSpawns;
}

// The runner's layout, from the scene tree and the item template: where the figure and the objects
// meet, in band units, and how band units map to the 1280 x 720 screen.
struct Layout {
  float mBandY = 0.0f;        // the band's centre above the screen's centre
  float mRange = 0.0f;        // how far the figure's centre goes from the band's centre
  float mPlayerX = 0.0f;
  float mReach = 0.0f;        // centres closer than this on both axes touch
  float mPlayerSpeed = 0.0f;
  float mScale = 720.0f / 1080.0f;  // screen pixels per canvas unit
  float ScreenY(float aBandY) const { return 360.0f + (mBandY + aBandY) * mScale; }
};

// Plans a finger that catches the incomes and keeps clear of the expenses, one target a tenth of a
// second, simulating the figure at 60 frames a second; the drags that hold the finger there.
Steps PlanRun(const Layout& aLayout, const std::vector<Spawned>& aSpawns, double aFrom, double aUntil) {
  Steps lSteps;
  lSteps.Tap(kTileAt, "/Canvas/Library/Episodes/Episode E05");
  lSteps.Tap(kStartAt, kStart);
  std::vector<bool> lTaken(aSpawns.size(), false);
  auto lX = [&](const Spawned& aItem, double aTime) { return 2048.0f - aItem.mSpeed * static_cast<float>(aTime - aItem.mAt); };
  // When an object is within reach across: from its x at player + reach to player − reach.
  auto lWindow = [&](const Spawned& aItem, double& aIn, double& aOut) {
    aIn = aItem.mAt + (2048.0f - aLayout.mPlayerX - aLayout.mReach) / aItem.mSpeed;
    aOut = aItem.mAt + (2048.0f - aLayout.mPlayerX + aLayout.mReach) / aItem.mSpeed;
  };
  constexpr float kMargin = 25.0f;
  float lFigure = 0.0f;
  float lTarget = 0.0f;
  double lHeldSince = aFrom;
  float lHeld = 0.0f;
  bool lHolding = false;
  auto lRelease = [&](double aTime) {
    if (lHolding && aTime - lHeldSince > 3.0 / 60.0) {
      const float lY = aLayout.ScreenY(lHeld);
      lSteps.Drag(lHeldSince, {640.0f, lY}, {640.0f, lY}, aTime - lHeldSince - 2.0 / 60.0);
    }
    lHolding = false;
  };
  int lTick = 0;
  for (double lTime = aFrom; lTime < aUntil; lTime += 1.0 / 60.0, ++lTick) {
    if (lTick % 6 == 0) {
      // The first income still to come that can be reached, and every expense near in time.
      const Spawned* lWanted = nullptr;
      for (std::size_t lIndex = 0; lIndex < aSpawns.size(); ++lIndex) {
        double lIn = 0.0, lOut = 0.0;
        lWindow(aSpawns[lIndex], lIn, lOut);
        if (aSpawns[lIndex].mValue > 0 && !lTaken[lIndex] && lOut > lTime + 0.1 && lIn < lTime + 2.0) {
          lWanted = &aSpawns[lIndex];
          break;
        }
      }
      float lBest = lTarget;
      float lBestCost = std::numeric_limits<float>::max();
      for (float lCandidate = -aLayout.mRange; lCandidate <= aLayout.mRange; lCandidate += 8.0f) {
        float lCost = lWanted ? std::fabs(lCandidate - lWanted->mY) : 0.01f * std::fabs(lCandidate - lFigure);
        // Where the figure would be over the next 1.5 s going there, against every expense in reach then.
        float lAt = lFigure;
        for (double lAhead = 0.0; lAhead < 1.5 && lCost < 100000.0f; lAhead += 0.05) {
          const float lStep = aLayout.mPlayerSpeed * 0.05f;
          lAt = std::fabs(lCandidate - lAt) <= lStep ? lCandidate : lAt + (lCandidate > lAt ? lStep : -lStep);
          for (const Spawned& lItem : aSpawns) {
            if (lItem.mValue >= 0) continue;
            double lIn = 0.0, lOut = 0.0;
            lWindow(lItem, lIn, lOut);
            if (lTime + lAhead < lIn - 0.1 || lTime + lAhead > lOut + 0.1) continue;
            if (std::fabs(lItem.mY - lAt) < aLayout.mReach + kMargin) lCost += 100000.0f;
          }
        }
        if (lCost < lBestCost) {
          lBestCost = lCost;
          lBest = lCandidate;
        }
      }
      lTarget = lBest;
      if (!lHolding || lHeld != lTarget) {
        lRelease(lTime);
        lHolding = true;
        lHeld = lTarget;
        lHeldSince = lTime;
      }
    }
    const float lStep = aLayout.mPlayerSpeed / 60.0f;
    lFigure = std::fabs(lTarget - lFigure) <= lStep ? lTarget : lFigure + (lTarget > lFigure ? lStep : -lStep);
    for (std::size_t lIndex = 0; lIndex < aSpawns.size(); ++lIndex) {
      if (std::fabs(lX(aSpawns[lIndex], lTime) - aLayout.mPlayerX) < aLayout.mReach && std::fabs(aSpawns[lIndex].mY - lFigure) < aLayout.mReach) {
        lTaken[lIndex] = true;
      }
    }
  }
  lRelease(aUntil);
  return lSteps;
}

class RunnerEndToEnd : public GameEndToEnd {
protected:
  // The score as it is said: "1200/3000" in parts, "1", "thousand", "2", "hundred", "of", "3", "thousand".
  std::vector<std::string> ScoreSaid(int aScore) const {
    std::vector<std::string> lParts = app::SpeechPattern::NumberParts(aScore);
    lParts.emplace_back("of");
    for (std::string& lPart : app::SpeechPattern::NumberParts(mMaxScore)) lParts.push_back(std::move(lPart));
    return lParts;
  }
  int mMaxScore = 0;
  void SetUp() override {
    GameEndToEnd::SetUp();
    PutVideoOnTheDevice("E05");
    const std::string lGame = "/Canvas/Game/Screen/Games/E05Runner";
    const json lBand = ComponentsAt(mTree, lGame + "/Band");
    const json lPlayer = ComponentsAt(mTree, lGame + "/Band/Player");
    mLayout.mBandY = FieldOf(lBand, "RectTransform", "mAnchoredPosition").at(1).get<float>();
    const float lPlayerHeight = FieldOf(lPlayer, "RectTransform", "mSizeDelta").at(1).get<float>();
    mLayout.mRange = FieldOf(lBand, "RectTransform", "mSizeDelta").at(1).get<float>() / 2.0f - lPlayerHeight / 2.0f;
    mLayout.mPlayerX = FieldOf(lPlayer, "RectTransform", "mAnchoredPosition").at(0).get<float>();
    mLayout.mPlayerSpeed = FieldOf(ComponentsAt(mTree, lGame), "Game04", "mPlayerSpeed").get<float>();
    std::string lItem;
    ASSERT_TRUE(platform::Files::ReadAllText(MT_CONTENT_DIR "/scenes/games/e05_runner/item.json", lItem));
    const float lItemSize = FieldOf(json::parse(lItem).at("components"), "RectTransform", "mSizeDelta").at(0).get<float>();
    const float lPlayerTrigger = FieldOf(lPlayer, "BoxTrigger", "mSize").at(0).get<float>();
    mLayout.mReach = (lItemSize + lPlayerTrigger) / 2.0f;
    mMaxScore = FieldOf(ComponentsAt(mTree, lGame), "Game04", "mMaxScore").get<int>();
    ASSERT_GT(mLayout.mRange, 0.0f);
    ASSERT_GT(mLayout.mPlayerSpeed, 0.0f);
  }
  Layout mLayout;
};

TEST_F(RunnerEndToEnd, LeftAloneTheScoreDropsToZeroOrTheTimeRunsOutAndTheGameIsLost) {
  Steps lSteps;
  lSteps.Tap(kTileAt, "/Canvas/Library/Episodes/Episode E05");
  lSteps.Tap(kStartAt, kStart);
  const Trace lTrace = Run(lSteps, kStartAt + 125.0, kRunArgs);
  const std::vector<std::string> lGame = lTrace.Values("game", "game");
  ASSERT_FALSE(lGame.empty()) << mOutput;
  EXPECT_EQ(lGame.back(), "over");
  EXPECT_EQ(std::count(lGame.begin(), lGame.end(), "completed"), 0);
  EXPECT_GE(SpawnsOf(lTrace).size(), 3u);
  const json* lOver = lTrace.Last("game", "game", "over");
  ASSERT_NE(lOver, nullptr);
  EXPECT_LE(lOver->at("time").get<double>(), kStartAt + 121.0);

  // The score is said as a touch changes it, and once more as the run ends, never in between.
  int lScore = 0;
  int lChanges = 0;
  for (const json& lTouch : lTrace.All("game", "game", "score")) {
    const int lNow = lTouch.at("score").get<int>();
    if (lNow == lScore) continue;
    lScore = lNow;
    ++lChanges;
    const double lAt = lTouch.at("time").get<double>();
    const std::vector<std::string> lSaid = lTrace.SpokenBetween(lAt, lAt);
    ASSERT_FALSE(lSaid.empty()) << "score " << lScore << " at " << lAt;
    EXPECT_EQ(lSaid.front(), ScoreSaid(lScore).front()) << "score " << lScore << " at " << lAt;
  }
  EXPECT_GT(lChanges, 0);
  EXPECT_TRUE(SaysFirst(lTrace, lOver->at("time").get<double>(), ScoreSaid(lScore))) << "the score the run ended with";
  const std::vector<std::string> lInPlay = lTrace.SpokenBetween(kStartAt + 1.0, lOver->at("time").get<double>());
  EXPECT_LE(std::count(lInPlay.begin(), lInPlay.end(), "of"), lChanges + 1);
}

TEST_F(RunnerEndToEnd, AFingerThatCatchesIncomeAndDodgesExpensesReachesTheMaximumAndMeetsTheConsole) {
  // What spawns depends only on the seed, so each run shows more of it: plan for what is known,
  // run, and plan again with what that run showed, until the run is won.
  std::vector<Spawned> lKnown;
  std::string lHistory;
  for (int lPass = 0; lPass < 8; ++lPass) {
    const Trace lTrace = Run(PlanRun(mLayout, lKnown, kStartAt + 0.1, kStartAt + 125.0), kStartAt + 130.0, kRunArgs);
    const std::vector<Spawned> lSpawns = SpawnsOf(lTrace);
    for (std::size_t lIndex = 0; lIndex < std::min(lKnown.size(), lSpawns.size()); ++lIndex) {
      ASSERT_EQ(lSpawns[lIndex].mY, lKnown[lIndex].mY) << "the same seed spawns the same objects, pass " << lPass;
    }
    const std::vector<std::string> lGame = lTrace.Values("game", "game");
    if (!lGame.empty() && lGame.back() == "completed") {
      EXPECT_NE(std::find(lGame.begin(), lGame.end(), "end sequence"), lGame.end());
      EXPECT_EQ(std::count(lGame.begin(), lGame.end(), "over"), 0);
      const std::vector<json> lScores = lTrace.All("game", "game", "score");
      ASSERT_FALSE(lScores.empty());
      EXPECT_EQ(lScores.back().at("score"), 3000);
      // Bills paid: the console's words first (the score that follows is cut by the result panel).
      const double lPaidAt = lTrace.Last("game", "game", "end sequence")->at("time").get<double>();
      const std::string lPaid = FieldOf(ComponentsAt(mTree, "/Canvas/Game/Screen/Games/E05Runner/Console/Label"), "Text", "mText");
      EXPECT_TRUE(SaysFirst(lTrace, lPaidAt, {lPaid})) << testing::PrintToString(lTrace.SpokenFrom(lPaidAt));
      return;
    }
    const std::vector<json> lScores = lTrace.All("game", "game", "score");
    lHistory += "pass " + std::to_string(lPass) + ": " + std::to_string(lSpawns.size()) + " objects, " +
                std::to_string(lScores.size()) + " touches, " + (lGame.empty() ? std::string("not started") : lGame.back()) + "\n";
    // A run that ends before the last one planned for shows nothing new: the plan fails there.
    ASSERT_GT(lSpawns.size(), lKnown.size()) << lHistory;
    lKnown = lSpawns;
  }
  FAIL() << "no pass won the runner\n" << lHistory;
}

}  // namespace
