// GameAnswer, the answer tile: a tap reports and locks it, the game tints, dims and resets it.
#include "games/framework/GameAnswer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace platform {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of Color.
// Failed comparisons then show the four channels.
void PrintTo(const Color& aColor, std::ostream* aOut) {
  *aOut << "(" << aColor.r << ", " << aColor.g << ", " << aColor.b << ", " << aColor.a << ")";
}
}  // namespace platform

namespace {

using platform::Color;

// These repeat the colours given to the first tile in the scene below and are compared exactly, so
// a change must be made in both places.
const Color kNormal{0.9f, 0.9f, 1.0f, 1.0f};
const Color kRight{0.5f, 0.9f, 0.6f, 1.0f};
const Color kWrong{1.0f, 0.6f, 0.5f, 1.0f};

// One tile wired as the games' scenes wire theirs, and a second one on a screen that is inactive at
// load, as the cash machine's menu buttons are.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Tile", "components": [{"type": "RectTransform", "mSizeDelta": [200, 200]}, {"type": "Image", "mColor": "#000000"},
     {"type": "CanvasGroup"}, {"type": "Button", "mOnClick": [{"target": ".", "component": "GameAnswer", "operation": "OnClick"}]},
     {"type": "GameAnswer", "mImage": ".", "mColorNormal": [0.9, 0.9, 1, 1], "mColorCorrect": [0.5, 0.9, 0.6, 1],
      "mColorIncorrect": [1, 0.6, 0.5, 1]}]},
  {"name": "Screen", "active": false, "children": [
    {"name": "Hidden", "components": [{"type": "RectTransform", "mSizeDelta": [200, 200]}, {"type": "Image"},
       {"type": "CanvasGroup"}, {"type": "Button"}, {"type": "GameAnswer", "mImage": "."}]}]}]}]})";

// Most tests here work on the first tile, which is active at load; the hidden one is looked up by
// the test that needs it.
class Tile : public ::testing::Test {
protected:
  void SetUp() override {
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    // One frame is stepped so that the tile has started before a test looks at it.
    mHarness.Step();
    mObject = mHarness.Find("/Canvas/Tile");
    mTile = mObject->GetComponent<app::GameAnswer>();
  }

  // The three readers look at the button, the canvas group and the image themselves, so the tests
  // check what the tile did to them and not what it remembers.
  bool Tappable() const { return mObject->GetComponent<platform::Button>()->Interactable(); }
  float Opacity() const { return mObject->GetComponent<platform::CanvasGroup>()->Alpha(); }
  Color Tint() const { return mObject->GetComponent<platform::Image>()->GetColor(); }

  test::Harness mHarness;
  platform::SceneObject* mObject = nullptr;
  app::GameAnswer* mTile = nullptr;
};

TEST_F(Tile, StartsAtRestInItsNormalTint) {
  EXPECT_TRUE(Tappable());
  EXPECT_FLOAT_EQ(Opacity(), 1.0f);
  // The scene gives the image black, so this tint can only come from the tile.
  EXPECT_EQ(Tint(), kNormal);
}

TEST_F(Tile, ATapReportsTheTileThenLocksIt) {
  std::vector<app::GameAnswer*> lReported;
  // It starts as true, so the check below also fails if the subscriber never runs.
  bool lLockedDuringTheEvent = true;
  mTile->EventClicked.Subscribe([&](app::GameAnswer& aAnswer) {
    lReported.push_back(&aAnswer);
    lLockedDuringTheEvent = !Tappable();
  });
  test::Tap(mHarness, "/Canvas/Tile");
  EXPECT_EQ(lReported, std::vector<app::GameAnswer*>{mTile});
  EXPECT_FALSE(lLockedDuringTheEvent) << "the subscribers run before the lock";
  EXPECT_FALSE(Tappable());
  EXPECT_FLOAT_EQ(Opacity(), 1.0f) << "a tap does not dim";
  EXPECT_EQ(Tint(), kNormal) << "only the game judges";
  // The second tap goes through the input again, where the button that is no longer interactable
  // must stop it before OnClick.
  test::Tap(mHarness, "/Canvas/Tile");
  EXPECT_EQ(lReported.size(), 1u) << "a locked tile reports nothing";
}

TEST_F(Tile, ATapWithNoSubscribersStillLocks) {
  test::Tap(mHarness, "/Canvas/Tile");
  EXPECT_FALSE(Tappable());
}

// The lock follows the event, so a subscriber that calls SetDisabled(false) is overruled by the
// end of OnClick. Whoever wants the tile open again must unlock it after the call.
TEST_F(Tile, ASubscriberThatUnlocksTheTileIsOverridden) {
  mTile->EventClicked.Subscribe([&](app::GameAnswer& aAnswer) { aAnswer.SetDisabled(false); });
  mTile->OnClick();
  EXPECT_FALSE(Tappable());
}

// What the game's calls leave on the tile: tappable, opacity, tint.
struct Calls {
  const char* mName;
  std::function<void(app::GameAnswer&)> mCalls;
  bool mTappable;
  float mOpacity;
  Color mTint;
};

class TileCalls : public Tile, public ::testing::WithParamInterface<Calls> {};

TEST_P(TileCalls, LeaveTheTileAsTheTableSays) {
  GetParam().mCalls(*mTile);
  EXPECT_EQ(Tappable(), GetParam().mTappable);
  EXPECT_FLOAT_EQ(Opacity(), GetParam().mOpacity);
  EXPECT_EQ(Tint(), GetParam().mTint);
}

// Lock, opacity and tint change separately. SetResult changes the tint alone, so a right answer on
// a disabled tile is green but stays at 0.7. OnClick locks without dimming, while
// SetDisabled(true) does both. SetDisabled(false) undoes these two but leaves a wrong tile red;
// Reset alone brings back the normal tint as well.
INSTANTIATE_TEST_SUITE_P(
    Table, TileCalls,
    ::testing::Values(
        Calls{"RightKeepsLockAndOpacity", [](app::GameAnswer& aTile) { aTile.SetResult(true); }, true, 1.0f, kRight},
        Calls{"TappedThenWrong", [](app::GameAnswer& aTile) { aTile.OnClick(); aTile.SetResult(false); }, false, 1.0f, kWrong},
        Calls{"DisabledKeepsTint", [](app::GameAnswer& aTile) { aTile.SetDisabled(true); }, false, 0.7f, kNormal},
        Calls{"RightOnADisabledTile", [](app::GameAnswer& aTile) { aTile.SetDisabled(true); aTile.SetResult(true); }, false, 0.7f, kRight},
        Calls{"EnabledAfterWrongKeepsRed", [](app::GameAnswer& aTile) { aTile.OnClick(); aTile.SetResult(false); aTile.SetDisabled(false); },
              true, 1.0f, kWrong},
        Calls{"ResetFromJudgedAndDisabled", [](app::GameAnswer& aTile) { aTile.OnClick(); aTile.SetResult(false); aTile.SetDisabled(true); aTile.Reset(); },
              true, 1.0f, kNormal}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST_F(Tile, TheEarlierOfTwoDelayedResetsCancelsTheLater) {
  mTile->OnClick();
  mTile->SetResult(false);
  mTile->DelayedReset(1.0f);
  // The second call does not replace the first: both are pending until the earlier one runs.
  mTile->DelayedReset(3.0f);
  mHarness.StepSeconds(0.95);
  EXPECT_EQ(Tint(), kWrong);
  // At 1.05 s the first reset has run, and it must have removed the second.
  mHarness.StepSeconds(0.1);
  EXPECT_TRUE(Tappable());
  EXPECT_EQ(Tint(), kNormal);
  // The new mark makes a late reset visible. The 2.5 s that follow end at 3.55 s, past the 3 s at
  // which the second one was due.
  mTile->SetResult(true);
  mHarness.StepSeconds(2.5);
  EXPECT_EQ(Tint(), kRight) << "the reset due at 3 s was cancelled by the one at 1 s";
}

TEST_F(Tile, ADirectResetCancelsAPendingDelayedReset) {
  mTile->DelayedReset(1.0f);
  mTile->Reset();
  // Set after the reset, this tint would return to normal at 1 s if the delayed reset were still
  // pending.
  mTile->SetResult(false);
  mHarness.StepSeconds(1.5);
  EXPECT_EQ(Tint(), kWrong);
}

// The tile's screen is inactive from load, so it has not been shown when these calls arrive. It
// must look up its button and group on first use and not rely on having started.
TEST_F(Tile, ATileNeverShownFindsItsButtonAndGroupWhenFirstUsed) {
  auto* lHidden = mHarness.Find("/Canvas/Screen/Hidden");
  auto& lTile = *lHidden->GetComponent<app::GameAnswer>();
  lTile.SetDisabled(true);
  EXPECT_FALSE(lHidden->GetComponent<platform::Button>()->Interactable());
  EXPECT_FLOAT_EQ(lHidden->GetComponent<platform::CanvasGroup>()->Alpha(), 0.7f);
  lTile.Reset();
  EXPECT_TRUE(lHidden->GetComponent<platform::Button>()->Interactable());
  // This tile has no colours in the scene, so Reset falls back on the default of the normal tint.
  EXPECT_EQ(lHidden->GetComponent<platform::Image>()->GetColor(), (Color{1, 1, 1, 1})) << "white by default";
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

}  // namespace
