#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "speech/Speaker.h"

namespace platform {
class Button;
class CanvasGroup;
class Image;
}  // namespace platform

namespace app {

// The tappable answer tile of the games in which the player picks items (the sorting games, the cash
// machine). A tap reports the tile to its game and locks it; the game tints it right or wrong, can dim
// and lock it, and later resets it. The tile never decides whether an answer is right.
//
// It expects a Button and a CanvasGroup on its own object and mImage to be set.
class GameAnswer : public platform::Component, public SpokenTextSource {
  // Found on the tile's own object when first needed: a tile on a screen that is inactive at load
  // has had no OnCreate yet when its game resets it.
  platform::Ref<platform::Button> mButton;
  platform::Ref<platform::CanvasGroup> mOpacityGroup;

public:
  // Passes the tapped tile, so that one handler of the game serves all its tiles.
  using EmptyCallback = platform::Event<GameAnswer&>;

  platform::Ref<platform::Image> mImage;  // the graphic that is tinted
  platform::Color mColorNormal{1.0f, 1.0f, 1.0f, 1.0f};
  platform::Color mColorCorrect{0.0f, 1.0f, 0.0f, 1.0f};
  platform::Color mColorIncorrect{1.0f, 0.0f, 0.0f, 1.0f};
  EmptyCallback EventClicked;

  void OnCreate() override;

  platform::Button* Button();
  // Wired to the tile's button in the scene: raises EventClicked, then locks the tile, so a subscriber
  // that unlocks it during the event is overridden.
  // Says the tile's word (the first label below it), then raises EventClicked.
  void OnClick();
  void ListSpokenTexts(std::vector<std::string>& aOut) const override;
  // Tints right (aCorrect) or wrong; the lock and the opacity stay as they are.
  void SetResult(bool aCorrect);
  // Back to rest: tappable, opaque, normal tint, and no delayed reset left pending.
  void Reset();
  // Locks and dims to 0.7 opacity, or unlocks at full opacity; the tint stays.
  void SetDisabled(bool aValue);
  // Reset() aDelay seconds later.
  void DelayedReset(float aDelay);

  static void Describe(platform::TypeBuilder<GameAnswer>& aType);

private:
  platform::CanvasGroup* OpacityGroup();
  void Tint(const platform::Color& aColor);
};

}  // namespace app
