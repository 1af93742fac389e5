/*
 * Plays back a fixed text as if someone typed it. SetActive arms the field, a tap starts the
 * typing, and OnFrame then lengthens the label by one character per interval until Finished speaks
 * the value and raises OnFinished. A finished field ignores taps until Reset clears its flags and
 * count.
 */
#include "games/framework/GameFakeType.h"

#include <algorithm>

#include "games/framework/GameLogic.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/Describe.h"
#include "platform/ui/Text.h"
#include "shell/Main.h"
#include "speech/Speech.h"

namespace app {

namespace {
// The length of the UTF-8 sequence that starts with aLead; a stray continuation byte counts alone.
std::size_t SequenceLength(unsigned char aLead) {
  // The tests run from the highest lead byte down, since each lower bound also matches the longer
  // sequences: 0xC3 gives 2, 0xE2 gives 3.
  if (aLead >= 0xF0) return 4;
  if (aLead >= 0xE0) return 3;
  if (aLead >= 0xC0) return 2;
  return 1;
}
}  // namespace

std::string GameFakeType::FirstCharacters(const std::string& aText, int aCount) {
  std::size_t lEnd = 0;
  for (int lIndex = 0; lIndex < aCount && lEnd < aText.size(); ++lIndex) {
    lEnd += SequenceLength(static_cast<unsigned char>(aText[lEnd]));
  }
  // A text cut off inside its last sequence pushes lEnd past the end, so it is clamped. For "aé"
  // and a count of 2, lEnd goes 0, 1, 3 and all three bytes return.
  return aText.substr(0, std::min(lEnd, aText.size()));
}

int GameFakeType::CharacterCount(const std::string& aText) {
  int lCount = 0;
  for (std::size_t lAt = 0; lAt < aText.size(); lAt += SequenceLength(static_cast<unsigned char>(aText[lAt]))) ++lCount;
  return lCount;
}

void GameFakeType::OnCreate() { mGame = GetComponentInParent<GameLogic>(); }

// Without a parent GameLogic nothing ever holds the field.
bool GameFakeType::GameHolds() const { return mGame && (!mGame->mIsActive || mGame->mIsPaused); }

void GameFakeType::OnFrame() {
  if (!mIsTyping || GameHolds()) return;
  if (!(platform::Time::FrameTime() > mNextTypeTime)) return;
  ++mCharCount;
  if (mText) mText->SetText(FirstCharacters(mString, mCharCount));
  // Counted from this frame, not from the missed due time, so a slow frame delays the typing
  // instead of causing a burst. At 0.5, a character at 10.0 is followed by one in the first frame
  // after 10.5.
  mNextTypeTime = platform::Time::FrameTime() + mTypeSpeed;
  if (mSoundType && Main::Instance && Main::Instance->mEffectsSource) Main::Instance->mEffectsSource->PlayOneShot(mSoundType);
  if (mCharCount >= CharacterCount(mString)) Finished();
}

void GameFakeType::SetActive(bool aValue) { mIsActive = aValue; }

void GameFakeType::OnPointerDown() {
  if (!mIsActive || mIsTyping || mIsFinished || GameHolds()) return;
  if (mString.empty()) {
    // Nothing to type: the step is done at once, so the walkthrough never waits on an empty field.
    Finished();
    return;
  }
  mIsTyping = true;
  // Zero makes the first character due at once instead of one interval after the tap.
  mNextTypeTime = 0.0;
}

void GameFakeType::Finished() {
  mIsActive = false;
  mIsTyping = false;
  mIsFinished = true;
  // Said first, so that a screen the listeners open is read after the value instead of being cut.
  if (platform::Engine* lEngine = GetEngine()) {
    if (std::vector<std::string> lParts = SpokenParts(); !lParts.empty()) Speech::Get(*lEngine).SpeakInTurn(std::move(lParts));
  }
  // Raised last, with the flags already settled, so a listener may call Reset() without having its
  // changes overwritten here.
  OnFinished.Invoke();
}

void GameFakeType::Reset() {
  mIsActive = false;
  mIsTyping = false;
  mIsFinished = false;
  if (mText) mText->SetText("");
  mCharCount = 0;
}

void GameFakeType::ListSpokenTexts(std::vector<std::string>& aOut) const {
  // The parts come from mString, not the label, so the whole value is listed even before it is
  // typed.
  for (std::string& lPart : SpokenParts()) aOut.push_back(std::move(lPart));
}

void GameFakeType::Describe(platform::TypeBuilder<GameFakeType>& aType) {
  MT_FIELD(aType, mText);
  MT_FIELD(aType, mString);
  MT_FIELD(aType, mTypeSpeed);
  MT_FIELD(aType, mSoundType);
  MT_FIELD(aType, mSpokenAs);
  MT_FIELD(aType, mIsActive);
  MT_FIELD(aType, mIsTyping);
  MT_FIELD(aType, mIsFinished);
  MT_FIELD(aType, OnFinished);
  aType.Operation("SetActive", &GameFakeType::SetActive);
  aType.Operation("OnPointerDown", &GameFakeType::OnPointerDown);
  aType.Operation("Reset", &GameFakeType::Reset);
}

MT_COMPONENT(GameFakeType)

}  // namespace app
