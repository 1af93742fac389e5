#pragma once

#include <memory>
#include <string>
#include <vector>

#include "games/ShopCounter.h"
#include "games/framework/GameLogic.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class AudioClip;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

class Game16_Coin;

// The shop: round by round the child drags our own coins onto the counter and taps Pay. In a round
// without a note the coins pay the price exactly; in a round with a note (mRoundNotes) the child has
// paid with that note and the coins are the shopkeeper's: the child picks the change. The total on
// the counter shows and is spoken as each coin lands. A wrong payment says why ("That is 12. The
// price is 10."), the coins go back and the child tries again; mMistakesToLose wrong payments in one
// round lose the game, and the last round paid right wins it. Each round's price is drawn at the
// start from a generator seeded from the engine's, and only prices the coins can pay are drawn.
class Game16 : public GameLogic, public Speaker, public SpokenTextSource {
public:
  std::vector<platform::Ref<Game16_Coin>> mCoins;  // the coins on the table, each dragged onto mCounter
  platform::Ref<platform::RectTransform> mCounter;
  // One entry a round, in order: the price's range, and the note paid with (0: pay with coins).
  std::vector<int> mRoundMinPrices;
  std::vector<int> mRoundMaxPrices;
  std::vector<int> mRoundNotes;
  int mMistakesToLose = 3;
  float mCoinSpacing = 104.0f;  // between the coins laid in a row on the counter
  platform::Ref<platform::Text> mTextRound;
  platform::Ref<platform::Text> mTextTask;
  platform::Ref<platform::Text> mTextTotal;
  platform::Ref<platform::Text> mTextWhy;
  // The note paid with in a change round, and the label of its value.
  platform::Ref<platform::SceneObject> mNote;
  platform::Ref<platform::Text> mTextNote;
  // The note's colour, one a round as mRoundNotes: each of our notes has its own.
  platform::Ref<platform::Image> mNoteBody;
  std::vector<platform::Color> mRoundNoteColors;
  // The coins' title: whose coins they are this round.
  platform::Ref<platform::Text> mTextCoins;
  std::string mTextYourCoins = "Your coins";
  std::string mTextShopCoins = "The shop's coins";
  std::string mTextRight = "✅ Right!";
  // The game-over words after the last wrong try, in a round paid with coins and in a change round.
  std::string mTextLostPay = "💡 Count the coins as you put them down. Stop at the price.";
  std::string mTextLostChange = "💡 Count up from the price to the note. That is the change.";
  std::shared_ptr<platform::AudioClip> mClipCoin;
  std::shared_ptr<platform::AudioClip> mClipTakeBack;
  std::shared_ptr<platform::AudioClip> mClipRight;
  std::shared_ptr<platform::AudioClip> mClipWrong;

  void OnCreate() override;
  void StartGame() override;
  void ResetGame() override;

  // The Pay button: checks what lies on the counter.
  void Pay();
  // The take-back button: every coin back off the counter.
  void TakeBack();
  // Reads the round's task again.
  void SpeakAgain() override;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  int RoundCount() const { return static_cast<int>(mRoundNotes.size()); }
  int Round() const { return mRound; }
  int Price() const { return mPrices.empty() ? 0 : mPrices[static_cast<std::size_t>(mRound)]; }
  int Note() const;
  int Total() const { return mOnCounter.Total(); }
  int Mistakes() const { return mMistakes; }
  // The values of the coins on the table, as the prices are drawn for them.
  std::vector<int> CoinValues() const;

  static void Describe(platform::TypeBuilder<Game16>& aType);

private:
  void OnCoinPlaced(Game16_Coin& aCoin);
  void BeginRound(int aRound);
  void ClearCounter();
  void ShowTotal();
  void NextRound();
  void LoseTheRound();
  std::vector<std::string> TaskTexts() const;
  void Say(std::vector<std::string> aParts);

  platform::Random mRandom;
  std::vector<int> mPrices;  // one a round, drawn at the start
  int mRound = 0;
  int mMistakes = 0;
  bool mChecking = false;  // a right payment shows before the next round
  ShopCounter mOnCounter;
};

}  // namespace app
