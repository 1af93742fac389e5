/*
 * Runs a gate of one sum: Ask draws it and opens the window, Digit and Erase edit the typed text,
 * and Confirm compares it with the answer. mAnswer is the state they share: at -1 no sum is open,
 * and Digit and Confirm do nothing. Confirm, Cancel and hiding all reset it, so another try needs
 * a new Ask. mOnPassed is invoked only by Confirm, after a right answer.
 */
#include "progress/GrownUpCheck.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Trace.h"
#include "platform/media/AudioClip.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"

namespace app {

void GrownUpCheck::OnCreate() {
  if (mRoot) mRoot->SetActive(false);
}

void GrownUpCheck::OnHidden() {
  // Objects are left alone here: this also runs while the scene is taken down.
  mAnswer = -1;
  mEntry.clear();
}

void GrownUpCheck::OnShown() {
  // OnHidden dropped the sum but did not touch the window's object, so it is switched off here,
  // when the window comes back.
  if (mRoot) mRoot->SetActive(false);
}

std::string GrownUpCheck::InWords(int aLeft, int aRight) {
  static const char* const kNames[] = {"zero",    "one",     "two",      "three",    "four",    "five",   "six",
                                       "seven",   "eight",   "nine",     "ten",      "eleven",  "twelve", "thirteen",
                                       "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  // The range test keeps the lookup inside the twenty names; any other number reads as "?".
  auto lName = [](int aNumber) { return aNumber >= 0 && aNumber <= 19 ? kNames[aNumber] : "?"; };
  return std::string(lName(aLeft)) + " times " + lName(aRight);
}

void GrownUpCheck::Ask() {
  if (!mSeeded) {
    // A generator of its own, seeded from the engine's at the first check: the sums follow --seed in
    // a test, and the draws of the rest of the run (downloads, games) do not change the next sum.
    mRandom.Seed(platform::Random::Shared().NextBits());
    mSeeded = true;
  }
  int lLeft = 0;
  int lRight = 0;
  // Range leaves out its upper bound, so the factors end at 19 and 9 and the largest answer is
  // 171. 11 times 6 is 66 and is drawn again; 17 times 6 is 102 and stays. An answer of any other
  // length could not be typed as kDigits digits.
  do {
    lLeft = mRandom.Range(11, 20);
    lRight = mRandom.Range(6, 10);
  } while (lLeft * lRight < 100);
  mQuestion = InWords(lLeft, lRight);
  mAnswer = lLeft * lRight;
  mEntry.clear();
  if (mTextQuestion) mTextQuestion->SetText(mQuestion);
  ShowEntry();
  if (mRoot) mRoot->SetActive(true);
  platform::Trace::Write("grownups", {{"grownups", "asked"}, {"for", mPurpose}, {"question", mQuestion}});
}

void GrownUpCheck::Digit(std::int32_t aDigit) {
  // Once three digits are typed, further ones are dropped and the earlier ones stay, until Erase
  // makes room.
  if (mAnswer < 0 || aDigit < 0 || aDigit > 9 || static_cast<int>(mEntry.size()) >= kDigits) return;
  mEntry += static_cast<char>('0' + aDigit);
  ShowEntry();
}

void GrownUpCheck::Erase() {
  if (!mEntry.empty()) mEntry.pop_back();
  ShowEntry();
}

void GrownUpCheck::Confirm() {
  if (mAnswer < 0) return;
  // Compared before Close, which resets both the answer and the entry. The test for an empty entry
  // comes first because std::stoi throws on one; at most three digits get in, so the number cannot
  // overflow.
  const bool lRight = !mEntry.empty() && std::stoi(mEntry) == mAnswer;
  Close();
  if (!lRight) {
    platform::Trace::Write("grownups", {{"grownups", "check-failed"}, {"for", mPurpose}});
    if (mClipWrong && Main::Instance) Main::Instance->PlayEffect(mClipWrong);
    return;
  }
  platform::Trace::Write("grownups", {{"grownups", "passed"}, {"for", mPurpose}});
  // Comes last, with the check already closed: a listener that calls Ask again gets a new sum that
  // nothing here closes afterwards.
  mOnPassed.Invoke();
}

void GrownUpCheck::Cancel() { Close(); }

void GrownUpCheck::Close() {
  // Each check is used once: the next one asks a new sum.
  mAnswer = -1;
  mEntry.clear();
  ShowEntry();
  if (mRoot) mRoot->SetActive(false);
}

void GrownUpCheck::ShowEntry() {
  if (!mTextEntry) return;
  std::string lText;
  // One place for each digit, filled from the left: with "17" typed the text is "1 7 _".
  for (int lIndex = 0; lIndex < kDigits; ++lIndex) {
    if (lIndex > 0) lText += ' ';
    lText += lIndex < static_cast<int>(mEntry.size()) ? mEntry[static_cast<std::size_t>(lIndex)] : '_';
  }
  mTextEntry->SetText(lText);
}

void GrownUpCheck::Describe(platform::TypeBuilder<GrownUpCheck>& aType) {
  MT_FIELD(aType, mRoot);
  MT_FIELD(aType, mTextQuestion);
  MT_FIELD(aType, mTextEntry);
  MT_FIELD(aType, mClipWrong);
  MT_FIELD(aType, mPurpose);
  MT_FIELD(aType, mOnPassed);
  aType.Operation("Ask", &GrownUpCheck::Ask);
  aType.Operation("Digit", &GrownUpCheck::Digit);
  aType.Operation("Erase", &GrownUpCheck::Erase);
  aType.Operation("Confirm", &GrownUpCheck::Confirm);
  aType.Operation("Cancel", &GrownUpCheck::Cancel);
}

MT_COMPONENT(GrownUpCheck)

}  // namespace app
