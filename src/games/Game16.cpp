#include "games/Game16.h"

#include <algorithm>

#include "games/ChangeCheck.h"
#include "games/Game16_Coin.h"
#include "games/ShopPrices.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "speech/Speech.h"
#include "speech/SpeechPattern.h"

namespace app {

namespace {
// Long enough to hear "Right!" and see the coins on the counter before they go.
constexpr float kRightSeconds = 2.0f;
// Long enough to read (and hear begin) why the last try was wrong before the game-over panel.
constexpr float kLostSeconds = 2.5f;

// Every number a slot may take: prices and totals stay below 100 (two notes at most, the tray's coins).
const SpeechPattern kRoundSpoken{"Round {} of {}.", 1, 9};
const SpeechPattern kPaySpoken{"The price is {}. Pay it with your coins.", 1, 99};
const SpeechPattern kChangeSpoken{"The price is {}. You pay with a {} note. Pick your change.", 1, 99};
const SpeechPattern kTotalSpoken{"That is {}.", 0, 99};
const SpeechPattern kWrongPaySpoken{"That is {}. The price is {}.", 0, 99};
const SpeechPattern kWrongChangeSpoken{"You gave {} back. {} and {} make {}, not {}.", 0, 99};

// The pattern as it reads on the screen with aValues in its slots.
std::string Filled(const SpeechPattern& aPattern, std::initializer_list<int> aValues) {
  std::string lText = aPattern.Text();
  for (int lValue : aValues) {
    const auto lAt = lText.find("{}");
    if (lAt == std::string::npos) break;
    lText.replace(lAt, 2, std::to_string(lValue));
  }
  return lText;
}

void Append(std::vector<std::string>& aTo, std::vector<std::string> aParts) {
  for (std::string& lPart : aParts) aTo.push_back(std::move(lPart));
}

void SetText(const platform::Ref<platform::Text>& aText, const std::string& aValue) {
  if (aText) aText->SetText(aValue);
}
}  // namespace

void Game16::OnCreate() {
  if (mRoundNotes.empty() || mRoundMinPrices.size() != mRoundNotes.size() || mRoundMaxPrices.size() != mRoundNotes.size()) {
    platform::Log::Error("Game16.OnCreate(): " + GetObject().Path() + " needs one mRoundMinPrices, mRoundMaxPrices and mRoundNotes entry a round (" +
                         std::to_string(mRoundMinPrices.size()) + ", " + std::to_string(mRoundMaxPrices.size()) + " and " +
                         std::to_string(mRoundNotes.size()) + ")");
    mRoundNotes.clear();
  }
  if (!mCounter) platform::Log::Error("Game16.OnCreate(): " + GetObject().Path() + " has no mCounter");
  const platform::Ref<Game16> lGame(this);
  for (const auto& lCoin : mCoins) {
    if (!lCoin) continue;
    const platform::Ref<Game16_Coin> lPlaced = lCoin;
    lCoin->EventInPlace.Subscribe([lGame, lPlaced] {
      if (lGame && lPlaced) lGame->OnCoinPlaced(*lPlaced);
    });
  }
  // Runs at load, usually before Main has claimed its Instance: the base's reset reaches Main only
  // through a tested Instance.
  ResetGame();
}

std::vector<int> Game16::CoinValues() const {
  std::vector<int> lValues;
  for (const auto& lCoin : mCoins) {
    if (lCoin) lValues.push_back(lCoin->mValue);
  }
  return lValues;
}

int Game16::Note() const {
  return mRound >= 0 && mRound < RoundCount() ? mRoundNotes[static_cast<std::size_t>(mRound)] : 0;
}

void Game16::StartGame() {
  GameLogic::StartGame();
  // A generator of its own, seeded from the engine's at each start: the prices follow --seed in a
  // test, and a game played again brings new prices.
  mRandom.Seed(platform::Random::Shared().NextBits());
  mPrices.clear();
  const std::vector<int> lCoins = CoinValues();
  for (int lRound = 0; lRound < RoundCount(); ++lRound) {
    const auto lIndex = static_cast<std::size_t>(lRound);
    mPrices.push_back(ShopPrices::Draw(mRandom, mRoundMinPrices[lIndex], mRoundMaxPrices[lIndex], mRoundNotes[lIndex], lCoins));
  }
  std::string lPrices;
  for (int lPrice : mPrices) lPrices += (lPrices.empty() ? "" : ",") + std::to_string(lPrice);
  platform::Trace::Write("game", {{"game", "prices"}, {"name", GetObject().GetName()}, {"prices", lPrices}});
  BeginRound(0);
}

void Game16::ResetGame() {
  GameLogic::ResetGame();
  CancelScheduled("NextRound");
  CancelScheduled("LoseTheRound");
  mPrices.clear();
  mRound = 0;
  mMistakes = 0;
  mChecking = false;
  ClearCounter();
  if (mNote) mNote->SetActive(false);
  SetText(mTextRound, "");
  SetText(mTextTask, "");
  SetText(mTextWhy, "");
  SetText(mTextCoins, mTextYourCoins);
}

void Game16::BeginRound(int aRound) {
  mRound = aRound;
  mMistakes = 0;
  mChecking = false;
  ClearCounter();
  const int lNote = Note();
  if (mNote) mNote->SetActive(lNote > 0);
  SetText(mTextNote, std::to_string(lNote));
  if (mNoteBody && mRound < static_cast<int>(mRoundNoteColors.size())) mNoteBody->SetColor(mRoundNoteColors[static_cast<std::size_t>(mRound)]);
  SetText(mTextCoins, lNote > 0 ? mTextShopCoins : mTextYourCoins);
  SetText(mTextRound, Filled(kRoundSpoken, {mRound + 1, RoundCount()}));
  SetText(mTextTask, lNote > 0 ? Filled(kChangeSpoken, {Price(), lNote}) : Filled(kPaySpoken, {Price()}));
  SetText(mTextWhy, "");
  Say(TaskTexts());
}

std::vector<std::string> Game16::TaskTexts() const {
  if (mPrices.empty()) return {};
  std::vector<std::string> lParts = kRoundSpoken.Parts({mRound + 1, RoundCount()});
  const int lNote = Note();
  Append(lParts, lNote > 0 ? kChangeSpoken.Parts({Price(), lNote}) : kPaySpoken.Parts({Price()}));
  lParts.push_back(lNote > 0 ? mTextShopCoins : mTextYourCoins);
  return lParts;
}

void Game16::SpeakAgain() { Say(TaskTexts()); }

void Game16::Say(std::vector<std::string> aParts) {
  if (GetEngine() != nullptr && !aParts.empty()) Speech::Get(*GetEngine()).SpeakInTurn(std::move(aParts));
}

void Game16::ClearCounter() {
  mOnCounter.Clear();
  for (const auto& lCoin : mCoins) {
    if (lCoin) lCoin->Reset();
  }
  ShowTotal();
}

// Nothing shows on an empty counter: "That is 0." would be words on the screen that nobody says.
void Game16::ShowTotal() { SetText(mTextTotal, mOnCounter.Count() > 0 ? Filled(kTotalSpoken, {mOnCounter.Total()}) : std::string()); }

void Game16::OnCoinPlaced(Game16_Coin& aCoin) {
  // A coin that lands after the end, during a pause or while a right payment shows counts for
  // nothing: it goes back to be played again.
  if (!mIsActive || mIsPaused || mChecking) {
    aCoin.Reset();
    return;
  }
  if (!mOnCounter.Add(aCoin.mValue)) {
    aCoin.Reset();
    return;
  }
  // The coins lie in a row on the counter, from the left, in the order they came (room for all
  // eight). They stay under the table, not the counter, so a coin keeps its one path for a script.
  const int lCount = mOnCounter.Count();
  if (mCounter) {
    const auto lCorners = mCounter->WorldCorners();
    const float lLocalWidth = mCounter->Size().x;
    const float lScale = lLocalWidth > 0.0f ? (lCorners[2].x - lCorners[0].x) / lLocalWidth : 1.0f;
    const float lX = (static_cast<float>(lCount - 1) - 3.5f) * mCoinSpacing * lScale;
    platform::RectTransform::Of(aCoin.GetObject()).SetPosition(mCounter->Position() + platform::Vector3(lX, 0.0f, 0.0f));
  }
  if (mClipCoin && Main::Instance) Main::Instance->PlayEffect(mClipCoin);
  ShowTotal();
  SetText(mTextWhy, "");
  Say(kTotalSpoken.Parts({mOnCounter.Total()}));
}

void Game16::TakeBack() {
  if (!mIsActive || mIsPaused || mChecking) return;
  if (mClipTakeBack && Main::Instance) Main::Instance->PlayEffect(mClipTakeBack);
  ClearCounter();
}

void Game16::Pay() {
  if (!mIsActive || mIsPaused || mChecking || mPrices.empty()) return;
  const int lNote = Note();
  Payment lPayment;
  lPayment.mPrice = Price();
  lPayment.mPaid = lNote > 0 ? lNote : mOnCounter.Total();
  lPayment.mChange = lNote > 0 ? mOnCounter.Total() : 0;
  const bool lRight = ChangeCheck::IsRight(lPayment);
  platform::Trace::Write("game", {{"game", "payment"},
                                  {"name", GetObject().GetName()},
                                  {"round", mRound + 1},
                                  {"price", lPayment.mPrice},
                                  {"paid", lPayment.mPaid},
                                  {"change", lPayment.mChange},
                                  {"right", lRight}});
  const auto& lClip = lRight ? mClipRight : mClipWrong;
  if (lClip && Main::Instance) Main::Instance->PlayEffect(lClip);
  if (lRight) {
    mChecking = true;
    SetText(mTextWhy, mTextRight);
    Say({mTextRight});
    Schedule("NextRound", kRightSeconds);
    return;
  }
  mMistakes += 1;
  const std::string lWhy = lNote > 0 ? Filled(kWrongChangeSpoken, {lPayment.mChange, lPayment.mPrice, lPayment.mChange,
                                                                   lPayment.mPrice + lPayment.mChange, lPayment.mPaid})
                                     : Filled(kWrongPaySpoken, {lPayment.mPaid, lPayment.mPrice});
  SetText(mTextWhy, "💡 " + lWhy);
  Say(lNote > 0 ? kWrongChangeSpoken.Parts({lPayment.mChange, lPayment.mPrice, lPayment.mChange, lPayment.mPrice + lPayment.mChange,
                                            lPayment.mPaid})
                : kWrongPaySpoken.Parts({lPayment.mPaid, lPayment.mPrice}));
  if (mMistakes >= mMistakesToLose) {
    mChecking = true;
    mGameOverReason = lNote > 0 ? mTextLostChange : mTextLostPay;
    Schedule("LoseTheRound", kLostSeconds);
    return;
  }
  ClearCounter();
}

void Game16::NextRound() {
  if (!mIsActive) return;
  // A pause in the moment after a right payment holds the next round until the game goes on.
  if (mIsPaused) {
    Schedule("NextRound", 0.5f);
    return;
  }
  if (mRound + 1 >= RoundCount()) {
    mChecking = false;
    GameCompleted();
    return;
  }
  BeginRound(mRound + 1);
}

void Game16::LoseTheRound() { GameOver(); }

void Game16::ListSpokenTexts(std::vector<std::string>& aOut) const {
  aOut.push_back(mTextYourCoins);
  aOut.push_back(mTextShopCoins);
  aOut.push_back(mTextRight);
  aOut.push_back(mTextLostPay);
  aOut.push_back(mTextLostChange);
}

void Game16::Describe(platform::TypeBuilder<Game16>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mCoins);
  MT_FIELD(aType, mCounter);
  MT_FIELD(aType, mRoundMinPrices);
  MT_FIELD(aType, mRoundMaxPrices);
  MT_FIELD(aType, mRoundNotes);
  MT_FIELD(aType, mMistakesToLose);
  MT_FIELD(aType, mCoinSpacing);
  MT_FIELD(aType, mTextRound);
  MT_FIELD(aType, mTextTask);
  MT_FIELD(aType, mTextTotal);
  MT_FIELD(aType, mTextWhy);
  MT_FIELD(aType, mNote);
  MT_FIELD(aType, mTextNote);
  MT_FIELD(aType, mNoteBody);
  MT_FIELD(aType, mRoundNoteColors);
  MT_FIELD(aType, mTextCoins);
  MT_FIELD(aType, mTextYourCoins);
  MT_FIELD(aType, mTextShopCoins);
  MT_FIELD(aType, mTextRight);
  MT_FIELD(aType, mTextLostPay);
  MT_FIELD(aType, mTextLostChange);
  MT_FIELD(aType, mClipCoin);
  MT_FIELD(aType, mClipTakeBack);
  MT_FIELD(aType, mClipRight);
  MT_FIELD(aType, mClipWrong);
  aType.Operation("Pay", &Game16::Pay);
  aType.Operation("TakeBack", &Game16::TakeBack);
  aType.Operation("NextRound", &Game16::NextRound);
  aType.Operation("LoseTheRound", &Game16::LoseTheRound);
}

MT_COMPONENT(Game16)

}  // namespace app
