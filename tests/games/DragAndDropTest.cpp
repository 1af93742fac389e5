// DragAndDrop: one finger drags a piece; let go with its pivot over the target it snaps there, let go
// anywhere else it jumps back to where it started.
#include "games/framework/DragAndDrop.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <ostream>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"
#include "support/Touch.h"

namespace {

using platform::Vector2;

// On a 1280 x 720 screen without scaling: the target spans x 840..1040 and y 360..560 (centre
// 940, 460); the piece starts at (490, 160), laid out under Holder but living under Base.
constexpr const char* kScene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
  {"name": "Base", "components": [{"type": "RectTransform", "mAnchoredPosition": [-400, 0], "mSizeDelta": [400, 400]}]},
  {"name": "Side", "components": [{"type": "RectTransform"}], "children": [
    {"name": "Target", "components": [{"type": "RectTransform", "mAnchoredPosition": [300, 100], "mSizeDelta": [200, 200]},
                                     {"type": "Image"}]}]},
  {"name": "Spot", "components": [{"type": "RectTransform"}]},
  {"name": "Holder", "components": [{"type": "RectTransform", "mAnchoredPosition": [-200, -200]}], "children": [
    {"name": "Piece", "components": [{"type": "RectTransform", "mAnchoredPosition": [50, 0], "mSizeDelta": [100, 100]},
       {"type": "Image"}, {"type": "DragAndDrop", "mTarget": "/Canvas/Side/Target", "mRootBase": "/Canvas/Base", "mBackground": "/Canvas/Spot"}]}]},
  {"name": "Later", "active": false, "components": [{"type": "RectTransform", "mAnchoredPosition": [100, -300], "mSizeDelta": [100, 100]},
       {"type": "Image"}, {"type": "DragAndDrop", "mTarget": "/Canvas/Side/Target", "mRootBase": "/Canvas/Base", "mBackground": "/Canvas/Spot"}]},
  {"name": "Zero", "components": [{"type": "RectTransform", "mSizeDelta": [100, 100]},
       {"type": "Image"}, {"type": "DragAndDrop", "mTarget": "/Canvas/Side/Target"}]}]}]})";

// Added up from the scene: the screen's centre (640, 360), plus Holder's (-200, -200), plus the
// piece's own (50, 0). Moving either object in kScene means changing this value too.
const Vector2 kStart{490.0f, 160.0f};
const Vector2 kTargetCentre{940.0f, 460.0f};

// Each test gets a new scene and a new counter, so no test sees what another one placed.
class Piece : public ::testing::Test {
protected:
  // The screen size is set before the load so that the layout is worked out for 1280 x 720, which
  // the positions in these tests rely on. The piece is looked up under Base although the scene
  // lists it under Holder, because its creation has already moved it.
  void SetUp() override {
    mHarness.Service<platform::Device>().SetScreenSize(1280, 720);
    std::string lErrors;
    ASSERT_TRUE(mHarness.Load(kScene, &lErrors)) << lErrors;
    mPiece = mHarness.Find("/Canvas/Base/Piece")->GetComponent<app::DragAndDrop>();
    ASSERT_NE(mPiece, nullptr) << "the piece moves under its base at creation";
    // Counts every snap over the whole test. Nothing sets the counter back, not even a Reset() of
    // the piece, so tests that place the piece twice expect the sum.
    mPiece->EventInPlace.Subscribe([this] { ++mSnaps; });
    mHarness.Step();
  }

  // Leaves out z so that the pivot can be compared directly with the screen points the touches
  // use.
  Vector2 Where(const app::DragAndDrop& aPiece) const {
    const platform::Vector3 lPosition = platform::RectTransform::Of(aPiece.GetObject()).Position();
    return {lPosition.x, lPosition.y};
  }
  // Looks at the direct parent only, which tells Base, Target and Canvas apart.
  std::string ParentOf(const app::DragAndDrop& aPiece) const { return aPiece.GetObject().GetParent()->GetName(); }
  bool SpotShown() { return mHarness.Find("/Canvas/Spot")->IsActiveSelf(); }
  // Grabs the piece at its pivot and drags it so that the pivot ends at aTo, then lets go.
  void DropAt(Vector2 aTo) { test::Drag(mHarness, Where(*mPiece), aTo); }

  test::Harness mHarness;
  // Belongs to the scene inside mHarness; valid only after SetUp() has loaded it.
  app::DragAndDrop* mPiece = nullptr;
  int mSnaps = 0;
};

// Runs before any touch. Holder and Base stand at different points, so the change of parent has to
// keep the screen position: the same offset (50, 0) counted from Base at (240, 360) would put the
// piece at (290, 360).
TEST_F(Piece, StartsUnderItsBaseWhereItWasLaidOutWithItsBackgroundShown) {
  EXPECT_EQ(ParentOf(*mPiece), "Base");
  EXPECT_EQ(Where(*mPiece), kStart);
  EXPECT_TRUE(SpotShown());
  EXPECT_FALSE(mPiece->IsInPlace());
}

// Where the piece's pivot is let go, and what the target's object is like at that moment.
struct DropCase {
  // Becomes the end of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* mName;
  Vector2 mTo;
  std::function<void(test::Harness&)> mBefore;  // may be empty
  // The expected result of the row. Inside the test a plain mSnaps is the fixture's counter, while
  // GetParam().mSnaps is this flag.
  bool mSnaps;
};

// GoogleTest finds this by its name and prints the row as its label instead of as raw bytes.
void PrintTo(const DropCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class Drops : public Piece, public ::testing::WithParamInterface<DropCase> {};

// The change to the target is made after SetUp(), so the piece has been created with an active
// target and has to notice the change at the drop.
TEST_P(Drops, SnapOnlyWithThePivotOverAnActiveTarget) {
  // Rows with nullptr hold an empty function, and calling one would throw.
  if (GetParam().mBefore) GetParam().mBefore(mHarness);
  DropAt(GetParam().mTo);
  if (GetParam().mSnaps) {
    EXPECT_TRUE(mPiece->IsInPlace());
    // The piece ends on the centre wherever inside the target it was let go: from (1039, 361) it
    // still moves by (-99, 99) to (940, 460).
    EXPECT_EQ(Where(*mPiece), kTargetCentre) << "the pivots snap together";
    EXPECT_EQ(ParentOf(*mPiece), "Target");
    EXPECT_FALSE(SpotShown());
    EXPECT_EQ(mSnaps, 1);
  } else {
    EXPECT_FALSE(mPiece->IsInPlace());
    EXPECT_EQ(Where(*mPiece), kStart) << "back to where it started";
    EXPECT_EQ(ParentOf(*mPiece), "Base");
    EXPECT_TRUE(SpotShown());
    EXPECT_EQ(mSnaps, 0);
  }
  // Holds for both outcomes: a drop ends the drag whether or not the piece snaps.
  EXPECT_FALSE(mPiece->mIsDragging);
  EXPECT_EQ(mHarness.ErrorCount(), 0u) << mHarness.LogText();
}

void HideTarget(test::Harness& aHarness) { aHarness.Find("/Canvas/Side/Target")->SetActive(false); }
// Leaves the target's own active flag set and only switches off the object above it, so looking at
// the target's flag alone would wrongly let the piece snap.
void HideTargetsParent(test::Harness& aHarness) { aHarness.Find("/Canvas/Side")->SetActive(false); }

// The edge rows lie one pixel to either side of the target's border: 1039 and 361 are inside
// 840..1040 and 360..560, 1041 and 359 are outside. A piece 100 wide let go at x 1080 covers 1030
// to 1130, so it still touches the target, yet its pivot is out and it goes back.
INSTANTIATE_TEST_SUITE_P(
    Table, Drops,
    ::testing::Values(DropCase{"OnTheCentre", kTargetCentre, nullptr, true}, DropCase{"JustInsideTheCorner", {1039, 361}, nullptr, true},
                      DropCase{"OnePixelRightOfIt", {1041, 460}, nullptr, false},
                      DropCase{"OnePixelBelowIt", {940, 359}, nullptr, false},
                      // Half the piece lies over the target, but its pivot does not.
                      DropCase{"OverlappingWithThePivotOutside", {1080, 460}, nullptr, false},
                      DropCase{"FarAway", {100, 600}, nullptr, false}, DropCase{"OnAnInactiveTarget", kTargetCentre, HideTarget, false},
                      DropCase{"OnATargetWithAnInactiveParent", kTargetCentre, HideTargetsParent, false}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// The finger lands at (520, 140), which is (30, -20) away from the pivot. That offset is kept
// during the drag, so a finger at (700, 300) puts the pivot at (670, 320) rather than jumping it
// under the finger.
TEST_F(Piece, TheFingerKeepsTheSpotWhereItTookThePiece) {
  test::TouchDown(mHarness, kStart + Vector2(30, -20));
  test::TouchMove(mHarness, Vector2(700, 300), 0, 4);
  EXPECT_TRUE(mPiece->mIsDragging);
  EXPECT_EQ(Where(*mPiece), Vector2(670, 320));
  test::TouchUp(mHarness);
  // The pivot was let go at x 670, left of the target's edge at 840, so this is a miss.
  EXPECT_EQ(Where(*mPiece), kStart);
}

// A drag needs exactly one touch on the screen; the window's mouse is a touch, a bare pointer is not.
struct NoDragCase {
  const char* mName;
  std::function<void(test::Harness&)> mPlay;  // presses on the piece at kStart and moves to the target
};

void PrintTo(const NoDragCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class NoDrag : public Piece, public ::testing::WithParamInterface<NoDragCase> {};

// The two touch rows never lift their fingers, so the state is checked while they are still down.
// Each row ends its movement at the target's centre, where a drag that had started could have
// snapped.
TEST_P(NoDrag, StartsNoDrag) {
  GetParam().mPlay(mHarness);
  EXPECT_FALSE(mPiece->mIsDragging);
  EXPECT_EQ(Where(*mPiece), kStart);
  EXPECT_EQ(mSnaps, 0);
}

// The rows differ in how the single touch is missing: another finger was there first, two fingers
// arrive in one call, or the mouse moves and presses without any touch.
INSTANTIATE_TEST_SUITE_P(Table, NoDrag,
                         ::testing::Values(NoDragCase{"WhileAnotherFingerIsDown",
                                                      [](test::Harness& aHarness) {
                                                        // The point (100, 100) lies off the piece, which
                                                        // covers 440..540 by 110..210, so this finger
                                                        // matters only by being on the screen.
                                                        test::TouchDown(aHarness, Vector2(100, 100), 1);
                                                        test::TouchDown(aHarness, kStart, 0);
                                                        test::TouchMove(aHarness, kTargetCentre, 0, 3);
                                                      }},
                                           NoDragCase{"TwoFingersAtOnce",
                                                      [](test::Harness& aHarness) {
                                                        test::TouchDownAll(aHarness, {{0, kStart}, {1, Vector2(100, 100)}});
                                                        test::TouchMove(aHarness, kTargetCentre, 0, 3);
                                                      }},
                                           NoDragCase{"APointerWithoutATouch",
                                                      [](test::Harness& aHarness) {
                                                        test::MouseMove(aHarness, kStart);
                                                        test::MouseButton(aHarness, true);
                                                        test::MouseMove(aHarness, kTargetCentre);
                                                        test::MouseButton(aHarness, false);
                                                      }}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

// The second finger ends the drag as if the first had let go at that moment: over the target the
// piece snaps, elsewhere it returns.
TEST_F(Piece, ASecondFingerDropsThePieceAtOnce) {
  for (const bool lOverTarget : {true, false}) {
    SCOPED_TRACE(lOverTarget ? "over the target" : "elsewhere");
    // The first pass leaves the piece on the target, so the second needs it back at kStart, where
    // its finger comes down.
    mPiece->Reset();
    test::TouchDown(mHarness, kStart);
    test::TouchMove(mHarness, lOverTarget ? kTargetCentre : Vector2(700, 600), 0, 3);
    test::TouchDown(mHarness, Vector2(100, 100), 1);
    EXPECT_FALSE(mPiece->mIsDragging);
    EXPECT_EQ(mPiece->IsInPlace(), lOverTarget);
    EXPECT_EQ(Where(*mPiece), lOverTarget ? kTargetCentre : kStart);
    test::TouchMove(mHarness, Vector2(300, 300), 0, 2);
    EXPECT_EQ(Where(*mPiece), lOverTarget ? kTargetCentre : kStart) << "the first finger no longer moves it";
    // Both fingers must be up before the next pass, since a drag starts only with a single touch
    // on the screen.
    test::TouchUpAll(mHarness, {0, 1});
  }
  // One snap for both passes together: only the pass over the target adds one.
  EXPECT_EQ(mSnaps, 1);
}

// The second drag begins on the placed piece and ends outside the target, so a piece that still
// followed the finger would have left its place.
TEST_F(Piece, APlacedPieceIgnoresThePointerAndSnapsOnlyOnce) {
  DropAt(kTargetCentre);
  test::Drag(mHarness, kTargetCentre, Vector2(200, 600));
  EXPECT_TRUE(mPiece->IsInPlace());
  EXPECT_EQ(Where(*mPiece), kTargetCentre);
  EXPECT_EQ(mSnaps, 1);
}

// The checks follow Reset() without a frame in between, so parent, position and background must be
// put right within the call.
TEST_F(Piece, AResetPutsAPlacedPieceBackUnderItsBaseAtItsStart) {
  DropAt(kTargetCentre);
  mPiece->Reset();
  EXPECT_FALSE(mPiece->IsInPlace());
  EXPECT_EQ(ParentOf(*mPiece), "Base");
  EXPECT_EQ(Where(*mPiece), kStart);
  EXPECT_TRUE(SpotShown());
  DropAt(kTargetCentre);
  EXPECT_EQ(mSnaps, 2) << "it can be placed again";
}

TEST_F(Piece, AResetMakesAnInactivePieceActive) {
  mPiece->GetObject().SetActive(false);
  mPiece->Reset();
  EXPECT_TRUE(mPiece->GetObject().IsActiveSelf());
}

// The flag is set before the drop because that is when the parent is chosen. The position on the
// screen is the same as with the flag on; only the parent differs.
TEST_F(Piece, WithoutChangingItsRootAPlacedPieceStaysUnderItsBase) {
  mPiece->mChangeRootToTarget = false;
  DropAt(kTargetCentre);
  EXPECT_TRUE(mPiece->IsInPlace());
  EXPECT_EQ(ParentOf(*mPiece), "Base");
  EXPECT_EQ(Where(*mPiece), kTargetCentre);
}

// A start at exactly (0, 0, 0) is a start like any other: the piece goes back there.
TEST_F(Piece, APieceStartingAtZeroGoesBackThereToo) {
  // This piece names neither mRootBase nor mBackground, so it also covers the case without them.
  // Its zero offset from the Canvas centre puts it at (640, 360).
  auto* lZero = mHarness.Find("/Canvas/Zero")->GetComponent<app::DragAndDrop>();
  const Vector2 lCentre(640, 360);
  ASSERT_EQ(Where(*lZero), lCentre);
  test::Drag(mHarness, lCentre, kTargetCentre);
  ASSERT_TRUE(lZero->IsInPlace());
  lZero->Reset();
  EXPECT_EQ(Where(*lZero), lCentre) << "the reset moves it back from the target";
  EXPECT_EQ(ParentOf(*lZero), "Canvas") << "without a base it goes back under the parent it started under";
  // The second way back: first Reset() returned the piece, now a missed drop has to.
  test::Drag(mHarness, lCentre, Vector2(200, 200));
  EXPECT_EQ(Where(*lZero), lCentre);
}

TEST_F(Piece, APieceNeverActiveIsOnlyMadeActiveByAReset) {
  auto* lLater = mHarness.Find("/Canvas/Later")->GetComponent<app::DragAndDrop>();
  // The fixture's own piece has already shown the background, so it is hidden here; otherwise the
  // check below would pass without the reset doing anything.
  mHarness.Find("/Canvas/Spot")->SetActive(false);
  lLater->Reset();
  EXPECT_TRUE(lLater->GetObject().IsActiveSelf());
  EXPECT_TRUE(SpotShown());
  EXPECT_EQ(ParentOf(*lLater), "Base") << "set up once active: under its base";
  // The Canvas centre (640, 360) plus the scene's offset (100, -300).
  EXPECT_EQ(Where(*lLater), Vector2(740, 60));
}

// Needs a scene of its own, as the pieces in kScene all have a target. The missing target is
// reported as an error but the piece can still be used: a drop puts it back at the screen's
// centre.
TEST(PieceWithoutTarget, SaysSoAtCreationAndEveryDropGoesBack) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1280, 720);
  ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Piece", "components": [{"type": "RectTransform", "mSizeDelta": [100, 100]}, {"type": "Image"}, {"type": "DragAndDrop"}]}]}]})"));
  EXPECT_TRUE(lHarness.LogHasError("DragAndDrop.OnCreate(): /Canvas/Piece has no mTarget!")) << lHarness.LogText();
  test::Drag(lHarness, Vector2(640, 360), Vector2(100, 100));
  const auto* lPiece = lHarness.Find("/Canvas/Piece")->GetComponent<app::DragAndDrop>();
  EXPECT_FALSE(lPiece->IsInPlace());
  EXPECT_EQ(platform::RectTransform::Of(lPiece->GetObject()).Position(), platform::Vector3(640, 360, 0));
}

// A piece let go off its place after a real drag says so: a shake that dies away at its start (its
// sound: Assembly.ADropElsewhereOrOfAPlacedPieceCountsNothing). One that barely moved (a tap) is only
// put back.
TEST_F(Piece, AMissShakesThePieceBackButATapDoesNot) {
  mPiece->mShakeSeconds = 0.4f;
  struct Case {
    Vector2 mTo;
    // Whether the drop is expected to shake the piece.
    bool mSign;
  };
  // Both drops miss the target; they differ in length. The first is about 250 pixels from the
  // start, the second only 10.
  for (const Case lCase : {Case{{700, 300}, true}, Case{kStart + Vector2(10, 0), false}}) {
    SCOPED_TRACE(lCase.mSign ? "a miss" : "a tap");
    DropAt(lCase.mTo);
    EXPECT_EQ(mPiece->IsShaking(), lCase.mSign);
    float lFarthest = 0.0f;
    // The 30 frames have to outlast the 0.4 seconds set above, since the shake must be over after
    // the loop.
    for (int lFrame = 0; lFrame < 30; ++lFrame) {
      EXPECT_NEAR(Where(*mPiece).y, kStart.y, 0.001f) << "a shake from side to side";
      // Measured before the step, so the position right after the drop counts too, and without
      // sign, as the piece may swing to either side.
      lFarthest = std::max(lFarthest, std::abs(Where(*mPiece).x - kStart.x));
      mHarness.Step();
    }
    // Works in both directions: a miss must swing out by more than 4 pixels, a tap must not.
    EXPECT_EQ(lFarthest > 4.0f, lCase.mSign);
    EXPECT_LT(lFarthest, 20.0f);
    EXPECT_FALSE(mPiece->IsShaking());
    EXPECT_EQ(Where(*mPiece), kStart) << "at rest where it started";
  }
}

}  // namespace
