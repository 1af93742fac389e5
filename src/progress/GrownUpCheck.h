#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneEvent.h"

namespace platform {
class AudioClip;
class SceneObject;
class Text;
}  // namespace platform

namespace app {

// What stands before a grown-ups' control: a multiplication written in words ("seventeen times
// eight"), never spoken, answered on a number pad. A young child cannot pass it by listening, nor
// by random taps: the answer has three digits, a wrong answer closes the check, and every check asks
// a new sum. A right answer closes it and runs mOnPassed (the guarded control's work).
class GrownUpCheck : public platform::Component {
public:
  platform::Ref<platform::SceneObject> mRoot;  // the check's window, shown by Ask
  platform::Ref<platform::Text> mTextQuestion;
  platform::Ref<platform::Text> mTextEntry;
  std::shared_ptr<platform::AudioClip> mClipWrong;
  std::string mPurpose;        // what it guards, for the trace ("corner", "website", "mobile-data")
  platform::SceneEvent mOnPassed;

  // A factor from 11 to 19 times one from 6 to 9, drawn again until the answer has three digits
  // (102 to 171): a grown-up works it out in the head, a child tapping at random hits it about once
  // in twenty thousand tries of four taps.
  static constexpr int kDigits = 3;

  void OnCreate() override;
  // A check whose window goes (the back key, a popup closed) is over, and it is closed when the
  // window comes back: the next one asks anew.
  void OnHidden() override;
  void OnShown() override;

  // Shows the check with a new sum.
  void Ask();
  void Digit(std::int32_t aDigit);
  void Erase();
  // Checks the answer typed: passes, or fails and closes.
  void Confirm();
  void Cancel();

  const std::string& Question() const { return mQuestion; }
  int Answer() const { return mAnswer; }
  // "seventeen times eight"
  static std::string InWords(int aLeft, int aRight);

  static void Describe(platform::TypeBuilder<GrownUpCheck>& aType);

private:
  void ShowEntry();
  void Close();

  platform::Random mRandom;
  bool mSeeded = false;
  std::string mQuestion;
  int mAnswer = -1;  // no check asked
  std::string mEntry;
};

}  // namespace app
