#pragma once

#include <memory>
#include <vector>

#include "games/framework/GameLogic.h"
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
// lights, the caption fills the side's next answer line, the beam tilts by the difference); a wrong
// one costs mBadAnswerTimePenalty seconds. After the last card the game is won when both sides
// weigh the same and at least 5.
class Game10 : public GameLogic {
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
  float mBadAnswerTimePenalty = 5.0f;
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

  static void Describe(platform::TypeBuilder<Game10>& aType);

private:
  void CalculateScaleRotation();
  void EvaluateResult();
};

}  // namespace app
