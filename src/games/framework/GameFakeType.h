#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneEvent.h"
#include "speech/Speaker.h"
#include "speech/TypedValue.h"

namespace platform {
class AudioClip;
class Text;
}  // namespace platform

namespace app {

class GameLogic;

// A pretend input field: once enabled and tapped it types mString by itself, one character every
// mTypeSpeed seconds with a key sound, and raises OnFinished once when the whole text shows. The
// walkthrough games chain their steps through the fields' OnFinished listeners in the scene.
//
// When the typing ends the value is said once, as its kind is said (mSpokenAs, TypedValue: a name
// as the name, an amount as money, a secret never), before OnFinished moves the walkthrough on.
//
// Characters are UTF-8 code points, so an accented letter or a password dot is never cut in half.
// Inside a game that is not running, or is paused, taps are ignored and typing holds.
class GameFakeType : public platform::Component, public SpokenTextSource {
public:
  using SimpleEvent = platform::SceneEvent;

  platform::Ref<platform::Text> mText;
  std::string mString;
  float mTypeSpeed = 0.5f;
  std::shared_ptr<platform::AudioClip> mSoundType;
  TypedKind mSpokenAs = TypedKind::Words;
  bool mIsActive = false;
  bool mIsTyping = false;
  bool mIsFinished = false;
  SimpleEvent OnFinished;

  void OnCreate() override;
  void OnFrame() override;

  // Enables or disables taps; neither starts nor stops typing.
  void SetActive(bool aValue);
  // The field's tap: starts typing when enabled, not typing and not finished.
  void OnPointerDown();
  // Back to idle: not enabled, empty label, nothing typed.
  void Reset();
  int CharCount() const { return mCharCount; }
  // What is said when the typing ends.
  std::vector<std::string> SpokenParts() const { return TypedValue::Parts(mSpokenAs, mString); }
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;

  // The first aCount characters (code points) of aText, and the number of characters in it.
  static std::string FirstCharacters(const std::string& aText, int aCount);
  static int CharacterCount(const std::string& aText);

  static void Describe(platform::TypeBuilder<GameFakeType>& aType);

private:
  bool GameHolds() const;
  void Finished();

  int mCharCount = 0;
  double mNextTypeTime = 0.0;
  platform::Ref<GameLogic> mGame;  // the game the field belongs to, if any
};

}  // namespace app
