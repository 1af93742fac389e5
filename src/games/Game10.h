#pragma once

#include <memory>
#include <vector>

#include "games/framework/GameLogic.h"
#include "speech/Speaker.h"
#include "platform/core/Ref.h"

namespace platform {
class AudioClip;
class RectTransform;
class SceneObject;
}  // namespace platform

namespace app {

class Game10_Item;

// The family budget on a balance scale: cards come one at a time, in list order, and the player
// drags each onto the income or the expense plate. A right drop adds a weight to its side (a marker
// lights, the caption fills the side's next answer line, the beam tilts by the difference). A wrong
// one makes the scale unable to balance, so it loses there: the card stays on the plate marked wrong
// for a moment, then the game-over panel says which card it was and where it goes. After the last card the
// game is won when both sides weigh the same and at least 5.
class Game10 : public GameLogic, public SpokenTextSource {
public:
  std::vector<platform::Ref<Game10_Item>> mItems;  // at least one
  // The items that weigh on the income side; every other one weighs on the expense side.
  std::vector<platform::Ref<Game10_Item>> mItemsIncome;
  // The expense items, for the scene's reader; the game does not consult it.
  std::vector<platform::Ref<Game10_Item>> mItemsExpense;
  int mCurrentItemIndex = 0;
  platform::Ref<platform::RectTransform> mScale;  // the beam, turned about z
  float mScaleRotation = 0.0f;                    // degrees, positive when income is heavier
  float mScaleRotationLimit = 30.0f;
  // The plates, kept level whatever the beam does.
  platform::Ref<platform::RectTransform> mPlateIncome;
  platform::Ref<platform::RectTransform> mPlateExpense;
  int mScaleWeightIncome = 0;
  int mScaleWeightExpense = 0;
  std::vector<platform::Ref<platform::SceneObject>> mScaleMarkersIncome;
  std::vector<platform::Ref<platform::SceneObject>> mScaleMarkersExpense;
  // Answer lines, each with a text label inside.
  std::vector<platform::Ref<platform::SceneObject>> mAnswersIncome;
  std::vector<platform::Ref<platform::SceneObject>> mAnswersExpense;
  // The game-over words for a card on the wrong plate; "{card}" stands for its caption.
  std::string mTextWrongIncome = "💡 {card} is money coming in: it goes on the income side.";
  std::string mTextWrongExpense = "💡 {card} is money going out: it goes on the expense side.";
  std::shared_ptr<platform::AudioClip> mClipGoodAnswer;
  std::shared_ptr<platform::AudioClip> mClipBadAnswer;

  void OnCreate() override;
  void OnFrame() override;
  void StartGame() override;
  void ResetGame() override;

  // A card was dropped on a plate: aIsValid when on its own.
  void OnItemPlacement(Game10_Item* aItem, bool aIsValid);

  // The beam's angle for a weight difference (income − expense): a difference of 7 or more tilts it
  // fully, to ±aLimit.
  static float ScaleAngle(int aDifference, float aLimit);
  // The game-over words for aItem on the wrong plate.
  std::string WrongText(const Game10_Item& aItem) const;
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  static void Describe(platform::TypeBuilder<Game10>& aType);

private:
  bool IsIncome(const Game10_Item& aItem) const;
  void LoseByTheWrongCard();
  void CalculateScaleRotation();
  void EvaluateResult();
};

}  // namespace app
