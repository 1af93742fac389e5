/*
 * Deals the cards of mItems one by one and keeps a weight for each side. A dropped card raises its
 * event, and OnItemPlacement either books it and shows the next card or marks it wrong and
 * schedules the loss. Whenever the weights change, CalculateScaleRotation must follow so that the
 * beam agrees with them. Once mCurrentItemIndex reaches the end of the list, EvaluateResult
 * decides between winning and losing.
 */
#include "games/Game10.h"

#include <algorithm>

#include "games/Game10_Item.h"
#include "games/framework/SceneObjects.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"

namespace app {

namespace {
constexpr float kFullTiltDifference = 7.0f;
constexpr int kLeastWeight = 5;
// Long enough to see the card marked on its plate before the game-over panel covers it.
constexpr float kWrongCardSeconds = 1.5f;

void SetShown(const platform::Ref<Game10_Item>& aItem, bool aShown) {
  if (aItem) aItem->GetObject().SetActive(aShown);
}
}  // namespace

void Game10::OnCreate() {
  if (mItems.empty()) platform::Log::Error("Game10.OnCreate(): mItems is empty, the game cannot be won!");
  for (const auto& lItem : mItems) {
    // Belongs here and not in ResetGame, which runs again for later rounds and would subscribe to
    // the same cards again.
    if (lItem) lItem->EventPlacement.Subscribe(this, &Game10::OnItemPlacement);
  }
  // Runs at load, usually before Main has claimed its Instance: the base's reset reaches Main only
  // through a tested Instance.
  ResetGame();
}

void Game10::OnFrame() { GameLogic::OnFrame(); }

void Game10::StartGame() {
  GameLogic::StartGame();
  // After a reset the index is 0, so this shows the first card; the bounds test covers an empty
  // list.
  if (mCurrentItemIndex >= 0 && mCurrentItemIndex < static_cast<int>(mItems.size())) {
    SetShown(mItems[static_cast<std::size_t>(mCurrentItemIndex)], true);
  }
}

void Game10::ResetGame() {
  GameLogic::ResetGame();
  mCurrentItemIndex = 0;
  mScaleWeightIncome = 0;
  mScaleWeightExpense = 0;
  for (std::size_t lIndex = 0; lIndex < mItems.size(); ++lIndex) {
    if (!mItems[lIndex]) continue;
    mItems[lIndex]->Reset();
    SetShown(mItems[lIndex], static_cast<int>(lIndex) == mCurrentItemIndex);
  }
  // A loss still pending from the previous round would otherwise end the new one.
  CancelScheduled("LoseByTheWrongCard");
  SetActiveAll(mScaleMarkersIncome, false);
  SetActiveAll(mScaleMarkersExpense, false);
  SetActiveAll(mAnswersIncome, false);
  SetActiveAll(mAnswersExpense, false);
  CalculateScaleRotation();
}

// The sign gives the direction and the share of kFullTiltDifference gives the size. With a limit
// of 30, a difference of 3 gives 3/7 of it, about 12.9 degrees, and -10 is capped at -30.
float Game10::ScaleAngle(int aDifference, float aLimit) {
  if (aDifference == 0) return 0.0f;
  const float lShare = std::min(1.0f, static_cast<float>(aDifference > 0 ? aDifference : -aDifference) / kFullTiltDifference);
  return aDifference > 0 ? aLimit * lShare : -aLimit * lShare;
}

void Game10::CalculateScaleRotation() {
  mScaleRotation = ScaleAngle(mScaleWeightIncome - mScaleWeightExpense, mScaleRotationLimit);
  if (mScale) mScale->SetLocalEulerAngles(platform::Vector3(0.0f, 0.0f, mScaleRotation));
  // Set in world terms and after the beam has turned, so that a plate attached to the beam loses
  // the tilt it inherits.
  if (mPlateIncome) mPlateIncome->SetEulerAngles(platform::Vector3(0.0f, 0.0f, 0.0f));
  if (mPlateExpense) mPlateExpense->SetEulerAngles(platform::Vector3(0.0f, 0.0f, 0.0f));
}

void Game10::OnItemPlacement(Game10_Item* aItem, bool aIsValid) {
  if (aItem == nullptr) return;
  // A drop that lands after a time-out, or during a pause, counts for nothing and costs nothing;
  // the card goes back so that it can still be played once the game runs again.
  if (!mIsActive || mIsPaused) {
    // The card cleared its own mIsActive before raising the event, so without this reset it could
    // not be dragged again.
    aItem->Reset();
    return;
  }
  platform::Trace::Write("game", {{"game", "placed"}, {"name", GetObject().GetName()}, {"valid", aIsValid}});
  const auto& lClip = aIsValid ? mClipGoodAnswer : mClipBadAnswer;
  if (lClip && Main::Instance) Main::Instance->PlayEffect(lClip);
  const bool lIncome = IsIncome(*aItem);
  if (!aIsValid) {
    aItem->MarkWrong();
    // The reason is stored now, while the card is known; LoseByTheWrongCard takes no argument. The
    // index stays put and no new card appears, and the dropped card is already inactive, so
    // nothing else can be played during the wait.
    mGameOverReason = WrongText(*aItem);
    Schedule("LoseByTheWrongCard", kWrongCardSeconds);
    return;
  }
  int& lWeight = lIncome ? mScaleWeightIncome : mScaleWeightExpense;
  const auto& lMarkers = lIncome ? mScaleMarkersIncome : mScaleMarkersExpense;
  const auto& lAnswers = lIncome ? mAnswersIncome : mAnswersExpense;
  // The weight before the increment is the index of the next free slot: with two income cards
  // booked, the third lights marker 2 and then the weight becomes 3. A side with more cards than
  // markers or lines still gains weight, just without the display.
  const auto lSlot = static_cast<std::size_t>(lWeight);
  if (lSlot < lMarkers.size() && lMarkers[lSlot]) lMarkers[lSlot]->SetActive(true);
  if (lSlot < lAnswers.size() && lAnswers[lSlot]) {
    lAnswers[lSlot]->SetActive(true);
    auto* lLabel = lAnswers[lSlot]->GetComponentInChildren<platform::Text>(true);
    if (lLabel != nullptr) lLabel->SetText(aItem->mText ? aItem->mText->GetText() : std::string());
  }
  lWeight += 1;
  CalculateScaleRotation();
  aItem->GetObject().SetActive(false);
  mCurrentItemIndex += 1;
  if (mCurrentItemIndex < static_cast<int>(mItems.size())) {
    SetShown(mItems[static_cast<std::size_t>(mCurrentItemIndex)], true);
  } else {
    EvaluateResult();
  }
}

bool Game10::IsIncome(const Game10_Item& aItem) const {
  // Compares addresses, so two cards with the same caption remain distinct.
  return std::any_of(mItemsIncome.begin(), mItemsIncome.end(), [&](const auto& aIncome) { return aIncome.Get() == &aItem; });
}

std::string Game10::WrongText(const Game10_Item& aItem) const {
  std::string lText = IsIncome(aItem) ? mTextWrongIncome : mTextWrongExpense;
  const std::string lCaption = aItem.mText ? aItem.mText->GetText() : std::string();
  // Replaces the first "{card}" only, 6 being its length; a text without it is used unchanged.
  if (const auto lAt = lText.find("{card}"); lAt != std::string::npos) lText.replace(lAt, 6, lCaption);
  return lText;
}

void Game10::ListSpokenTexts(std::vector<std::string>& aOut) const {
  for (const auto& lItem : mItems) {
    // Goes through WrongText so that the listed sentence matches, word for word, the one given as
    // the game-over reason.
    if (lItem) aOut.push_back(WrongText(*lItem));
  }
}

void Game10::LoseByTheWrongCard() { GameOver(); }

void Game10::EvaluateResult() {
  // Wrong cards never add weight, so these are counts of rightly placed cards: 5 and 5 win, while
  // 4 and 4 or 6 and 5 lose.
  if (mScaleWeightIncome >= kLeastWeight && mScaleWeightIncome == mScaleWeightExpense) {
    GameCompleted();
  } else {
    GameOver();
  }
}

void Game10::Describe(platform::TypeBuilder<Game10>& aType) {
  aType.Base<GameLogic>();
  MT_FIELD(aType, mItems);
  MT_FIELD(aType, mItemsIncome);
  MT_FIELD(aType, mItemsExpense);
  MT_FIELD(aType, mCurrentItemIndex);
  MT_FIELD(aType, mScale);
  MT_FIELD(aType, mScaleRotation);
  MT_FIELD(aType, mScaleRotationLimit);
  MT_FIELD(aType, mPlateIncome);
  MT_FIELD(aType, mPlateExpense);
  MT_FIELD(aType, mScaleWeightIncome);
  MT_FIELD(aType, mScaleWeightExpense);
  MT_FIELD(aType, mScaleMarkersIncome);
  MT_FIELD(aType, mScaleMarkersExpense);
  MT_FIELD(aType, mAnswersIncome);
  MT_FIELD(aType, mAnswersExpense);
  MT_FIELD(aType, mTextWrongIncome);
  MT_FIELD(aType, mTextWrongExpense);
  MT_FIELD(aType, mClipGoodAnswer);
  MT_FIELD(aType, mClipBadAnswer);
  // ResetGame and OnItemPlacement cancel and schedule the delayed loss by this same string, so all
  // three must change together.
  aType.Operation("LoseByTheWrongCard", &Game10::LoseByTheWrongCard);
}

MT_COMPONENT(Game10)

}  // namespace app
