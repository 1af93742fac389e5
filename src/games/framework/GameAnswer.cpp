/*
 * Runs one answer tile: a tap speaks its word, reports the tile through EventClicked and then
 * locks the button. The verdict comes back from outside through SetResult, which touches only the
 * tint, while SetDisabled touches only the lock and the opacity. Reset undoes both, at once or
 * after a delay.
 */
#include "games/framework/GameAnswer.h"

#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "speech/Speech.h"

namespace app {

namespace {
constexpr float kDimmedAlpha = 0.7f;
}  // namespace

void GameAnswer::OnCreate() {
  Button();
  OpacityGroup();
  Tint(mColorNormal);
}

platform::Button* GameAnswer::Button() {
  // An empty reference is looked up again on the next call, so callers test the result for null.
  if (!mButton) mButton = GetComponent<platform::Button>();
  return mButton.Get();
}

platform::CanvasGroup* GameAnswer::OpacityGroup() {
  if (!mOpacityGroup) mOpacityGroup = GetComponent<platform::CanvasGroup>();
  return mOpacityGroup.Get();
}

void GameAnswer::Tint(const platform::Color& aColor) {
  if (mImage) mImage->SetColor(aColor);
}

void GameAnswer::ListSpokenTexts(std::vector<std::string>& aOut) const {
  if (const auto* lWord = GetComponentInChildren<platform::Text>(true)) aOut.push_back(lWord->GetText());
}

void GameAnswer::OnClick() {
  // The word first: what the tap brings about (the next person, the result panel) is read after it.
  if (const auto* lWord = GetComponentInChildren<platform::Text>(true); lWord != nullptr && GetEngine() != nullptr) {
    Speech::Get(*GetEngine()).Speak(lWord->GetText());
  }
  EventClicked.Raise(*this);
  // Locking comes after the event, so the tile ends up locked whatever the subscribers did to it.
  if (platform::Button* lButton = Button()) lButton->SetInteractable(false);
}

void GameAnswer::SetResult(bool aCorrect) { Tint(aCorrect ? mColorCorrect : mColorIncorrect); }

void GameAnswer::SetDisabled(bool aValue) {
  if (platform::Button* lButton = Button()) lButton->SetInteractable(!aValue);
  if (platform::CanvasGroup* lGroup = OpacityGroup()) lGroup->SetAlpha(aValue ? kDimmedAlpha : 1.0f);
}

void GameAnswer::Reset() {
  SetDisabled(false);
  Tint(mColorNormal);
  // A delayed reset still pending would otherwise fire later and wipe the tint or lock set since
  // this one.
  CancelScheduled("Reset");
}

// The name must stay the same as the one Reset() cancels, or a pending reset could no longer be
// withdrawn.
void GameAnswer::DelayedReset(float aDelay) { Schedule("Reset", aDelay); }

void GameAnswer::Describe(platform::TypeBuilder<GameAnswer>& aType) {
  MT_FIELD(aType, mImage);
  MT_FIELD(aType, mColorNormal);
  MT_FIELD(aType, mColorCorrect);
  MT_FIELD(aType, mColorIncorrect);
  aType.Operation("OnClick", &GameAnswer::OnClick);
  aType.Operation("Reset", &GameAnswer::Reset);
  aType.Operation("SetResult", &GameAnswer::SetResult);
  aType.Operation("SetDisabled", &GameAnswer::SetDisabled);
  aType.Operation("DelayedReset", &GameAnswer::DelayedReset);
}

MT_COMPONENT(GameAnswer)

}  // namespace app
