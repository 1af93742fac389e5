// Input snapshots: touch phases frame by frame, fingers in order, the pointer position and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Input.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

using platform::Input;
using platform::TouchPhase;
using platform::Vector2;

// "finger:phase" for every touch of this frame.
std::string Snapshot(const Input& aInput) {
  // Touches are written in the order the input lists them, so comparing the text checks the order
  // of the fingers as well as their phases. Without touches the text is empty.
  std::string lText;
  for (const platform::Touch& lTouch : aInput.Touches()) {
    if (!lText.empty()) lText += " ";
    lText += std::to_string(lTouch.mFingerId) + ":" +
             std::string(EnumNamesOf(lTouch.mPhase)[static_cast<std::size_t>(lTouch.mPhase)]);
  }
  return lText;
}

TEST(Input, ReportsEachPhaseInTheFrameItHappens) {
  test::Harness lHarness;
  Input& lInput = lHarness.Service<Input>();
  EXPECT_EQ(lInput.TouchCount(), 0);

  lInput.PressTouch(0, {100, 200});
  EXPECT_EQ(lInput.TouchCount(), 0) << "raw input waits for the next frame";
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "0:Began");
  EXPECT_EQ(lInput.GetTouch(0).mPosition, Vector2(100, 200));
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "0:Stationary");
  lInput.MoveTouch(0, {110, 190});
  lInput.MoveTouch(0, {130, 180});
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "0:Moved");
  // The two moves add up from the last frame's position: (100, 200) to (110, 190) to (130, 180)
  // makes (30, -20).
  EXPECT_EQ(lInput.GetTouch(0).mDeltaPosition, Vector2(30, -20)) << "moves of one frame add up";
  lInput.MoveTouch(0, {130, 180});
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "0:Stationary") << "a move to the same place is no move";
  lInput.ReleaseTouch(0);
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "0:Ended") << "an ended touch is still counted in its last frame";
  EXPECT_EQ(lInput.GetTouch(0).mPosition, Vector2(130, 180));
  lHarness.Step();
  EXPECT_EQ(lInput.TouchCount(), 0);

  lInput.PressTouch(3, {5, 5});
  lHarness.Step();
  lInput.CancelTouch(3);
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "3:Cancelled");
  // Finger 3 was cancelled, so this move must not bring it back as a new touch.
  lInput.MoveTouch(3, {9, 9});  // a finger that is not down: nothing
  lHarness.Step(2);
  EXPECT_EQ(lInput.TouchCount(), 0);
}

TEST(Input, ATapBetweenTwoFramesIsNotLost) {
  test::Harness lHarness;
  Input& lInput = lHarness.Service<Input>();
  lInput.PressTouch(0, {10, 10});
  lInput.ReleaseTouch(0);
  lInput.PressTouch(0, {20, 20});  // and a second tap of the same finger
  lInput.ReleaseTouch(0);
  std::vector<std::string> lFrames;
  // Four changes were queued for one finger, and each gets a frame of its own. The fifth frame
  // shows that nothing is left over.
  for (int lFrame = 0; lFrame < 5; ++lFrame) {
    lHarness.Step();
    lFrames.push_back(Snapshot(lInput));
  }
  EXPECT_EQ(lFrames, (std::vector<std::string>{"0:Began", "0:Ended", "0:Began", "0:Ended", ""}));
}

TEST(Input, FingersKeepTheOrderTheyWentDownAndThePointerFollowsTheFirst) {
  test::Harness lHarness;
  Input& lInput = lHarness.Service<Input>();
  // The test:: helpers run a frame themselves, so their effect can be read at once. Calls made
  // directly on lInput wait for the next step.
  test::MouseMove(lHarness, {1, 2});
  EXPECT_EQ(lInput.PointerPosition(), Vector2(1, 2));

  test::TouchDownAll(lHarness, {{5, {100, 100}}, {2, {300, 300}}});
  EXPECT_EQ(Snapshot(lInput), "5:Began 2:Began");
  EXPECT_EQ(lInput.PointerPosition(), Vector2(100, 100));
  EXPECT_FALSE(lInput.GetPointerButton(0)) << "only a real mouse holds the button";
  lInput.MovePointer({7, 7});  // a mouse move while fingers are down: the first touch wins
  test::TouchMove(lHarness, Vector2(150, 120), 5);
  EXPECT_EQ(Snapshot(lInput), "5:Moved 2:Stationary");
  EXPECT_EQ(lInput.PointerPosition(), Vector2(150, 120));

  test::TouchUp(lHarness, 5);
  // The ended finger keeps its place in the list for this frame. The second finger moves up in the
  // next one.
  EXPECT_EQ(Snapshot(lInput), "5:Ended 2:Stationary");
  lHarness.Step();
  EXPECT_EQ(Snapshot(lInput), "2:Stationary");
  EXPECT_EQ(lInput.PointerPosition(), Vector2(300, 300)) << "now the other finger is the first";
  test::TouchUp(lHarness, 2);
  lHarness.Step();
  // Neither the mouse position (1, 2) nor the ignored move to (7, 7) comes back when the last
  // finger lifts. The pointer waits for a new mouse move.
  EXPECT_EQ(lInput.PointerPosition(), Vector2(300, 300)) << "it stays where the last touch was";
  test::MouseMove(lHarness, {8, 9});
  EXPECT_EQ(lInput.PointerPosition(), Vector2(8, 9));
}

TEST(Input, MouseButtonsReportPressesAndReleasesOnce) {
  test::Harness lHarness;
  Input& lInput = lHarness.Service<Input>();
  test::MouseButton(lHarness, true);
  EXPECT_TRUE(lInput.GetPointerButton(0));
  EXPECT_TRUE(lInput.GetPointerButtonDown(0));
  lHarness.Step();
  EXPECT_TRUE(lInput.GetPointerButton(0));
  EXPECT_FALSE(lInput.GetPointerButtonDown(0));
  test::MouseButton(lHarness, false);
  EXPECT_FALSE(lInput.GetPointerButton(0));
  EXPECT_TRUE(lInput.GetPointerButtonUp(0));

  // A click between two frames: down in one, up in the next.
  lInput.SetPointerButton(1, true);
  lInput.SetPointerButton(1, false);
  lHarness.Step();
  EXPECT_TRUE(lInput.GetPointerButtonDown(1));
  // The button counts as held for this frame although it was released before the frame began.
  // Otherwise code that looks only at the held state would miss the click.
  EXPECT_TRUE(lInput.GetPointerButton(1));
  lHarness.Step();
  EXPECT_TRUE(lInput.GetPointerButtonUp(1));
  EXPECT_FALSE(lInput.GetPointerButton(1));
  EXPECT_FALSE(lInput.GetPointerButton(0));

  // The error is expected, so its echo is switched off around the call. The harness still collects
  // it, as the check below shows.
  platform::Log::SetEcho(false);
  lInput.SetPointerButton(7, true);
  platform::Log::SetEcho(true);
  EXPECT_TRUE(lHarness.LogHasError("Input.SetPointerButton(): no button 7"));
  EXPECT_FALSE(lInput.GetPointerButton(7));
}

TEST(Input, KeysReportPressesAndReleasesOnceEachKeyOnItsOwn) {
  using platform::Key;
  test::Harness lHarness;
  Input& lInput = lHarness.Service<Input>();
  // "down held up" of Back, then of F3, in this frame.
  auto lState = [&] {
    std::string lText;
    for (Key lKey : {Key::Back, Key::F3}) {
      lText += std::string(lInput.GetKeyDown(lKey) ? "D" : "-") + (lInput.GetKey(lKey) ? "H" : "-") + (lInput.GetKeyUp(lKey) ? "U" : "-") + " ";
    }
    return lText;
  };
  lInput.PressKey(Key::Back);
  EXPECT_EQ(lState(), "--- --- ") << "raw input waits for the next frame";
  std::vector<std::string> lFrames;
  auto lStep = [&] {
    lHarness.Step();
    lFrames.push_back(lState());
  };
  lStep();
  lStep();
  lInput.ReleaseKey(Key::Back);
  lInput.PressKey(Key::F3);  // a tap between two frames
  lInput.ReleaseKey(Key::F3);
  lInput.PressKey(Key::F3);  // and a second one
  lInput.ReleaseKey(Key::F3);
  // The release of Back and the first press of F3 fall into the same frame, because each key has
  // its own queue of changes. The two taps of F3 then need four frames: down, up, down, up.
  lStep();
  lStep();
  lStep();
  lStep();
  lInput.ReleaseKey(Key::Back);  // a key that is not down: nothing
  lStep();
  EXPECT_EQ(lFrames, (std::vector<std::string>{"DH- --- ", "-H- --- ", "--U DH- ", "--- --U ", "--- DH- ", "--- --U ", "--- --- "}));
}

TEST(Input, AMissingTouchIsAnErrorAndReadsEmpty) {
  test::Harness lHarness;
  platform::Log::SetEcho(false);
  // The call gives a reference even when there is no such touch, so it has to lead to an empty
  // touch that can be read.
  const platform::Touch& lTouch = lHarness.Service<Input>().GetTouch(0);
  platform::Log::SetEcho(true);
  EXPECT_TRUE(lHarness.LogHasError("Input.GetTouch(): no touch 0 (there are 0)"));
  EXPECT_EQ(lTouch.mPosition, Vector2(0, 0));
}

TEST(Input, EachEngineHasItsOwn) {
  // The finger is still down when the first harness is destroyed. The second is made only after
  // that, so a state kept outside the engine would show up in it.
  auto lFirst = std::make_unique<test::Harness>();
  lFirst->Service<Input>().PressTouch(0, {1, 1});
  lFirst->Step();
  EXPECT_EQ(lFirst->Service<Input>().TouchCount(), 1);
  lFirst.reset();
  test::Harness lSecond;
  EXPECT_EQ(lSecond.Service<Input>().TouchCount(), 0);
}

}  // namespace
