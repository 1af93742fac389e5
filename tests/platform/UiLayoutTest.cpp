// UI rectangles: layout in the parent, screen positions, rotation, re-parenting, the canvas and its
// scaler, the screen-point tests.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "support/Harness.h"

namespace {

using platform::Rect;
using platform::RectTransform;
using platform::Vector2;
using platform::Vector3;

// In pixels or canvas units: wide enough for float rounding through a few matrices, far too small
// to hide a misplaced rectangle.
constexpr float kNear = 1e-3f;

void ExpectNear(Vector2 aActual, Vector2 aExpected, const std::string& aWhat) {
  EXPECT_NEAR(aActual.x, aExpected.x, kNear) << aWhat;
  EXPECT_NEAR(aActual.y, aExpected.y, kNear) << aWhat;
}

void ExpectNear(Vector3 aActual, Vector3 aExpected, const std::string& aWhat) {
  EXPECT_NEAR(aActual.x, aExpected.x, kNear) << aWhat;
  EXPECT_NEAR(aActual.y, aExpected.y, kNear) << aWhat;
  EXPECT_NEAR(aActual.z, aExpected.z, kNear) << aWhat;
}

// The corner and the size are compared apart, so a failure tells a moved rectangle from one of the
// wrong size.
void ExpectRect(const Rect& aActual, const Rect& aExpected, const std::string& aWhat) {
  ExpectNear(aActual.Min(), aExpected.Min(), aWhat + " (corner)");
  ExpectNear(aActual.Size(), aExpected.Size(), aWhat + " (size)");
}

// A headless scene with a root canvas on a screen of the given size.
struct Ui {
  test::Harness mHarness;
  platform::SceneObject* mCanvas = nullptr;

  // Adding the Canvas also gives the object its RectTransform. No CanvasScaler is added here, so
  // one canvas unit is one pixel unless a test adds one.
  Ui(int aWidth, int aHeight) {
    mHarness.Service<platform::Device>().SetScreenSize(aWidth, aHeight);
    mCanvas = mHarness.Create("Canvas");
    mCanvas->AddComponent<platform::Canvas>();
  }

  // Writes the layout fields directly. No layout pass has to follow, because the tests read places
  // straight afterwards. The size delta is added to the span between the anchors, so with equal
  // anchors it is the size itself. The parent may be an object without a RectTransform.
  RectTransform* Add(const std::string& aName, platform::SceneObject* aParent, Vector2 aAnchorMin, Vector2 aAnchorMax,
                     Vector2 aPivot, Vector2 aAnchored, Vector2 aSizeDelta) {
    RectTransform* lRect = mHarness.Create(aName, aParent)->AddComponent<RectTransform>();
    lRect->mAnchorMin = aAnchorMin;
    lRect->mAnchorMax = aAnchorMax;
    lRect->mPivot = aPivot;
    lRect->mAnchoredPosition = aAnchored;
    lRect->mSizeDelta = aSizeDelta;
    return lRect;
  }
  // Anchors and pivot are in the middle, so aAnchored is the offset from the parent's centre to
  // this rectangle's centre, and aSize is the real size.
  RectTransform* Centered(const std::string& aName, platform::SceneObject* aParent, Vector2 aAnchored, Vector2 aSize) {
    return Add(aName, aParent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, aAnchored, aSize);
  }
};

// The expected rectangle is relative to the item's own pivot: a 200 × 100 item with its pivot at
// its top right has its lower-left corner at (-200, -100).
struct LayoutCase {
  const char* mName;
  Vector2 mAnchorMin, mAnchorMax, mPivot, mAnchored, mSizeDelta;
  Rect mRect;         // expected local rectangle
  Vector2 mPosition;  // expected screen position of the pivot
};

// GoogleTest finds this by the argument's type and prints the case's name in failures instead of
// its raw bytes. It must stay in the type's namespace to be found.
void PrintTo(const LayoutCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

// A 1000 × 800 screen, canvas without a scaler: the canvas rectangle is (-500, -400, 1000, 800).
TEST_P(RectLayout, PlacesTheRectangleInItsParent) {
  const LayoutCase& lCase = GetParam();
  Ui lUi(1000, 800);
  RectTransform* lRect = lUi.Add("Item", lUi.mCanvas, lCase.mAnchorMin, lCase.mAnchorMax, lCase.mPivot, lCase.mAnchored, lCase.mSizeDelta);
  ExpectRect(lRect->GetRect(), lCase.mRect, "rect");
  ExpectNear(Vector2(lRect->Position()), lCase.mPosition, "position");
  // Local position is relative to the canvas's pivot (the screen's centre, scale 1).
  ExpectNear(Vector2(lRect->LocalPosition()), lCase.mPosition - Vector2(500.0f, 400.0f), "local position");
  // Setting the position back moves nothing.
  const Vector2 lAnchored = lRect->AnchoredPosition();
  // SetPosition() has to undo exactly what Position() computes, whatever the anchors and pivot
  // are.
  lRect->SetPosition(lRect->Position());
  ExpectNear(lRect->AnchoredPosition(), lAnchored, "anchored position after SetPosition");
  // The canvas is neither turned nor scaled, so a move by (7, -3) pixels changes the anchored
  // position by the same amount.
  lRect->SetPosition(Vector3(lCase.mPosition + Vector2(7.0f, -3.0f), 0.0f));
  ExpectNear(lRect->AnchoredPosition(), lAnchored + Vector2(7.0f, -3.0f), "anchored position after a move");
}

// HalfWidthBand worked through: the anchors span 0.25 to 0.75 of 1000, so 500, and the size delta
// adds 20, giving a width of 520. Half of that lies left of the pivot, hence -260. The pivot sits
// halfway along the anchor span, at x = 250 + 250 = 500, and at y = 400 + 30 = 430.
// StretchedWithMargins has a negative delta, which shrinks the span: 1000 - 100 = 900.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayout,
    ::testing::Values(
        LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}, {500, 400}},
        LayoutCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {0, 0, 100, 50}, {10, 20}},
        LayoutCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {-200, -100, 200, 100}, {990, 780}},
        LayoutCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -50}, {-450, -375, 900, 750}, {500, 400}},
        LayoutCase{"TopBar", {0, 1}, {1, 1}, {0, 1}, {0, 0}, {0, 80}, {0, -80, 1000, 80}, {0, 800}},
        LayoutCase{"HalfWidthBand", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0}, {0, 30}, {20, 40}, {-260, 0, 520, 40}, {500, 430}}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST(RectTransform, NestedRectanglesAnchorInTheirParentsRectangle) {
  Ui lUi(1000, 800);
  // A 400 × 200 panel with its pivot at its lower-left corner, at (100, 100) on the screen.
  RectTransform* lPanel = lUi.Add("Panel", lUi.mCanvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  // Anchored to the panel's top right: (100, 100) + (400, 200) = (500, 300) on the screen. From
  // the panel's pivot, its lower-left corner, that is (400, 200).
  RectTransform* lCorner = lUi.Add("Corner", &lPanel->GetObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  // Half the panel's width and its full height: 0.5 × 400 = 200 by 200.
  RectTransform* lFill = lUi.Add("Fill", &lPanel->GetObject(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 0});
  ExpectNear(Vector2(lCorner->Position()), {500, 300}, "corner");
  ExpectNear(Vector2(lCorner->LocalPosition()), {400, 200}, "corner local");
  ExpectRect(lFill->GetRect(), {0, 0, 200, 200}, "fill");
  // SetSize() changes the size delta and leaves the anchors alone. The anchors span 200 × 200, so
  // a size of 50 × 10 needs a delta of (50 - 200, 10 - 200).
  lFill->SetSize({50, 10});
  EXPECT_EQ(lFill->SizeDelta(), Vector2(-150, -190));
  ExpectNear(lFill->Size(), {50, 10}, "fill size");
  // The corners on the screen, bottom left first and clockwise.
  const std::array<Vector3, 4> lCorners = lCorner->WorldCorners();
  // The 20 × 20 square reaches 10 pixels each way from (500, 300). Index 2 is the opposite corner,
  // the top right.
  ExpectNear(lCorners[0], {490, 290, 0}, "corner 0");
  ExpectNear(lCorners[2], {510, 310, 0}, "corner 2");
}

// A reading scope remembers places only while it lives: the same answers inside, a move seen after.
TEST(RectTransform, AReadingScopeGivesThePlacesWithoutAndForgetsThemAtItsEnd) {
  Ui lUi(1000, 800);
  RectTransform* lPanel = lUi.Add("Panel", lUi.mCanvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  // The turn makes the corner's place depend on the panel's whole matrix, not just on a sum of
  // offsets.
  lPanel->SetLocalEulerAngles({0, 0, 30});
  RectTransform* lCorner = lUi.Add("Corner", &lPanel->GetObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  // Read with no scope open, as the reference for what the scope has to give.
  const glm::mat4 lSpace = lCorner->LocalToWorld();
  const platform::Rect lRect = lCorner->GetRect();
  {
    const RectTransform::ReadingScope lReading;
    { const RectTransform::ReadingScope lNested; }
    // The nested scope has already ended here while the outer one still lives. The comparison is
    // exact: a remembered matrix must equal the computed one, not just come close.
    EXPECT_EQ(lCorner->LocalToWorld(), lSpace);
    EXPECT_EQ(lCorner->LocalToWorld(), lSpace) << "remembered";
    EXPECT_EQ(lCorner->GetRect(), lRect);
  }
  // A move made once the scope has ended must show. The anchored position is measured in the
  // canvas, so the panel's own turn does not bend the move: 50 units to the right stay (50, 0).
  lPanel->SetAnchoredPosition({150, 100});
  // Multiplying the old matrix by the origin gives where the corner's pivot was before the move.
  ExpectNear(Vector2(lCorner->Position()) - Vector2(lSpace * glm::vec4(0, 0, 0, 1)), {50, 0}, "moved after the scope");
}

TEST(RectTransform, ObjectsWithoutARectangleAreTransparent) {
  Ui lUi(1000, 800);
  platform::SceneObject* lGroup = lUi.mHarness.Create("Group", lUi.mCanvas);  // no RectTransform
  // The anchors at (1, 1) make no difference, since the group has no size to span. What is left is
  // the offset: (500 + 30, 400 + 40).
  RectTransform* lItem = lUi.Add("Item", lGroup, {1, 1}, {1, 1}, {0.5f, 0.5f}, {30, 40}, {10, 10});
  // A zero-size rectangle at the canvas's pivot: every anchor is the screen's centre.
  ExpectNear(Vector2(lItem->Position()), {530, 440}, "position");
}

TEST(RectTransform, UnderAParentScaledToNothingScreenPositionsCannotBeSet) {
  Ui lUi(1000, 800);
  RectTransform* lParent = lUi.Centered("Parent", lUi.mCanvas, {0, 0}, {100, 100});
  RectTransform* lChild = lUi.Centered("Child", &lParent->GetObject(), {10, 10}, {10, 10});
  // One zero is enough: the parent's matrix has no inverse, so a screen position cannot be turned
  // into a local one.
  lParent->SetLocalScale({0, 1, 1});
  platform::Log::SetEcho(false);
  lChild->SetPosition({0, 0, 0});
  platform::Log::SetEcho(true);
  // The message gives the full path of the child whose move was refused. The child keeps its old
  // anchored position.
  EXPECT_TRUE(lUi.mHarness.LogHasError("RectTransform.SetPosition(): the parent space of /Canvas/Parent/Child is scaled to nothing"));
  EXPECT_EQ(lChild->AnchoredPosition(), Vector2(10, 10));
  // The point tested is the parent's own centre, so it is the lost width that rules it out.
  EXPECT_FALSE(lParent->ContainsScreenPoint({500, 400})) << "a rectangle scaled to nothing contains no point";
}

TEST(RectTransform, RotationTurnsChildrenAndScreenTestsAboutEachAxis) {
  Ui lUi(1000, 800);
  RectTransform* lParent = lUi.Centered("Parent", lUi.mCanvas, {0, 0}, {100, 100});
  // The child's pivot starts 100 to the right of the parent's, at (600, 400).
  RectTransform* lChild = lUi.Centered("Child", &lParent->GetObject(), {100, 0}, {10, 10});

  lParent->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise on the screen
  ExpectNear(lChild->Position(), {500, 500, 0}, "z 90");
  lParent->SetLocalEulerAngles({0, 60, 0});  // about y: x shrinks by cos 60, and goes into depth
  // 100 × cos 60° = 50, so x is 550. The child has also moved in depth, which is why just x and y
  // are compared.
  ExpectNear(Vector2(lChild->Position()), {550, 400}, "y 60");
  lParent->SetLocalEulerAngles({60, 0, 0});
  // Moved onto the y axis, because a turn about x leaves points on the x axis where they are.
  // Again 100 × cos 60° = 50.
  lChild->SetAnchoredPosition({0, 100});
  ExpectNear(Vector2(lChild->Position()), {500, 450}, "x 60");

  // A square turned 45° about z is a diamond reaching 70.7 pixels out along the axes.
  lParent->SetLocalEulerAngles({0, 0, 45});
  // 60 pixels out along the x axis lies outside the unturned square, which ends at 50, but inside
  // the diamond.
  EXPECT_TRUE(lParent->ContainsScreenPoint({560, 400}));
  // The reverse: (45, 45) from the centre is inside the unturned square, but 45 + 45 = 90 is more
  // than the 70.7 where the diamond ends.
  EXPECT_FALSE(lParent->ContainsScreenPoint({545, 445}));
  // Turned 60° about y it looks half as wide; local points are found on its plane.
  lParent->SetLocalEulerAngles({0, 60, 0});
  // The half width is now 50 × cos 60° = 25 pixels, so 20 from the centre is inside and 30 is
  // outside.
  EXPECT_TRUE(lParent->ContainsScreenPoint({520, 400}));
  EXPECT_FALSE(lParent->ContainsScreenPoint({530, 400}));
  Vector2 lLocal;
  ASSERT_TRUE(platform::ScreenPointToLocalPointInRectangle(*lParent, {520, 410}, lLocal));
  // The 20 pixels across on the screen are 20 / cos 60° = 40 units along the turned plane. The
  // height is not foreshortened, so 10 stays 10.
  ExpectNear(lLocal, {40, 10}, "local point on a turned plane");
  // Seen edge on there is no local point.
  lParent->SetLocalEulerAngles({0, 90, 0});
  // The line of sight runs along the plane and does not cross it at a single point. The call must
  // report failure even though the point given is the rectangle's centre.
  EXPECT_FALSE(platform::ScreenPointToLocalPointInRectangle(*lParent, {500, 400}, lLocal));
  EXPECT_FALSE(platform::RectangleContainsScreenPoint(*lParent, {500, 400}));
}

TEST(RectTransform, RotateTurnsInOwnAxesAndReadsBackInZeroTo360) {
  Ui lUi(1000, 800);
  RectTransform* lRect = lUi.Centered("Spinner", lUi.mCanvas, {0, 0}, {100, 100});
  // Rotate() adds to the turn already there, unlike SetLocalEulerAngles(), which replaces it.
  lRect->Rotate({0, 0, 30});
  lRect->Rotate({0, 0, 30});
  ExpectNear(lRect->LocalEulerAngles(), {0, 0, 60}, "two turns");
  // 60 + 350 = 410, read back as 50.
  lRect->Rotate({0, 0, 350});
  ExpectNear(lRect->LocalEulerAngles(), {0, 0, 50}, "past a full turn");
  // 50 - 60 = -10, read back as 350.
  lRect->Rotate({0, 0, -60});
  ExpectNear(lRect->LocalEulerAngles(), {0, 0, 350}, "below zero");
  lRect->Rotate({0, 0, 0});
  ExpectNear(lRect->LocalEulerAngles(), {0, 0, 350}, "no turn");

  // Turns compose in the rectangle's own axes: 90° about z, then 45° about its own y axis, so a point
  // on its own x axis lies up the screen, foreshortened by cos 45.
  lRect->SetLocalEulerAngles({0, 0, 90});
  // The order matters. The first turn puts the marker at (0, 100) from the centre; a turn about
  // the canvas's y axis would leave it there, at y = 500. About the rectangle's own y axis it is
  // shortened to 70.7.
  lRect->Rotate({0, 45, 0});
  RectTransform* lMarker = lUi.Centered("Marker", &lRect->GetObject(), {100, 0}, {1, 1});
  ExpectNear(Vector2(lMarker->Position()), {500, 400 + 100 * 0.70710678f}, "own y axis");
}

// The turn and scale of the new parent.
struct ReparentCase {
  const char* mName;
  Vector3 mRotation;
  Vector3 mScale;
};
void PrintTo(const ReparentCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }
class Reparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparent, KeepsThePlaceOnTheScreen) {
  Ui lUi(1000, 800);
  RectTransform* lFrom = lUi.Add("From", lUi.mCanvas, {0, 0}, {0, 0}, {0, 0}, {50, 60}, {300, 300});
  RectTransform* lTo = lUi.Add("To", lUi.mCanvas, {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  lTo->SetLocalEulerAngles(GetParam().mRotation);
  lTo->SetLocalScale(GetParam().mScale);
  // An off-centre pivot and a turn of its own, so that a mistake in converting either shows in the
  // corners.
  RectTransform* lPiece = lUi.Add("Piece", &lFrom->GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {40, -20}, {30, 20});
  lPiece->SetLocalEulerAngles({0, 0, 10});
  const std::array<Vector3, 4> lBefore = lPiece->WorldCorners();

  // Plain SetParent() keeps the place on the screen by recomputing the local values.
  // SetParentKeepingLayout() does the opposite.
  lPiece->GetObject().SetParent(&lTo->GetObject());
  ASSERT_EQ(lPiece->GetObject().GetParent(), &lTo->GetObject());
  const std::array<Vector3, 4> lAfter = lPiece->WorldCorners();
  for (std::size_t lIndex = 0; lIndex < 4; ++lIndex) ExpectNear(Vector2(lAfter[lIndex]), Vector2(lBefore[lIndex]), "corner " + std::to_string(lIndex));
  // The parent's scale is made up for by the piece's local scale, not by its size: under a parent
  // scaled by 2 the piece stays 30 × 20 with a local scale of 0.5.
  EXPECT_EQ(lPiece->SizeDelta(), Vector2(30, 20)) << "the size is kept";

  // Back under the canvas, the same again.
  lPiece->GetObject().SetParent(lUi.mCanvas);
  const std::array<Vector3, 4> lBack = lPiece->WorldCorners();
  for (std::size_t lIndex = 0; lIndex < 4; ++lIndex) ExpectNear(Vector2(lBack[lIndex]), Vector2(lBefore[lIndex]), "corner back " + std::to_string(lIndex));
  // The first parent was neither turned nor scaled, so the local turn and scale must come back to
  // what they were at the start.
  ExpectNear(lPiece->LocalEulerAngles(), {0, 0, 10}, "rotation back");
  ExpectNear(lPiece->LocalScale(), {1, 1, 1}, "scale back");
}

// In these cases x and y are scaled alike. An uneven scale combined with a turn would skew the
// piece, and a skew cannot be expressed as a rotation and a scale.
INSTANTIATE_TEST_SUITE_P(Parents, Reparent,
                         ::testing::Values(ReparentCase{"Moved", {0, 0, 0}, {1, 1, 1}},
                                           ReparentCase{"Turned", {0, 0, 90}, {1, 1, 1}},
                                           ReparentCase{"Scaled", {0, 0, 0}, {2, 2, 1}},
                                           ReparentCase{"TurnedAndScaled", {0, 0, -30}, {1.5f, 1.5f, 1}}),
                         [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST(RectTransform, ReparentingCanKeepTheLocalLayoutInstead) {
  Ui lUi(1000, 800);
  RectTransform* lFrom = lUi.Centered("From", lUi.mCanvas, {-200, 0}, {100, 100});
  RectTransform* lTo = lUi.Centered("To", lUi.mCanvas, {200, 0}, {100, 100});
  RectTransform* lPiece = lUi.Centered("Piece", &lFrom->GetObject(), {10, 10}, {5, 5});
  // The local numbers stay and the screen place changes: from (310, 410) under the first parent to
  // (700 + 10, 400 + 10) under the second.
  lPiece->SetParentKeepingLayout(&lTo->GetObject());
  EXPECT_EQ(lPiece->AnchoredPosition(), Vector2(10, 10));
  ExpectNear(Vector2(lPiece->Position()), {710, 410}, "moved with the layout");

  // A clone placed under a parent keeps the template's local layout too.
  platform::SceneObject* lClone = lUi.mHarness.Engine().Instantiate(lPiece->GetObject(), &lFrom->GetObject());
  // Fatal, because the clone is dereferenced on the next line.
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(lClone->GetComponent<RectTransform>()->AnchoredPosition(), Vector2(10, 10));
}

// A match of 0 follows the width and 1 the height. mScale is in pixels per canvas unit, and
// mCanvasSize is the screen size divided by it.
struct ScalerCase {
  int mWidth, mHeight;
  float mMatch;
  float mScale;
  Vector2 mCanvasSize;
};
void PrintTo(const ScalerCase& aCase, std::ostream* aOut) {
  *aOut << aCase.mWidth << "x" << aCase.mHeight << " match " << aCase.mMatch;
}
class Scaler : public ::testing::TestWithParam<ScalerCase> {};

// A 2048 × 1536 reference, as the app's layouts use.
TEST_P(Scaler, BlendsWidthAndHeightInLogSpace) {
  const ScalerCase& lCase = GetParam();
  Ui lUi(lCase.mWidth, lCase.mHeight);
  auto* lScaler = lUi.mCanvas->AddComponent<platform::CanvasScaler>();
  lScaler->mReferenceResolution = {2048, 1536};
  lScaler->SetMatchWidthOrHeight(lCase.mMatch);
  auto* lCanvas = lUi.mCanvas->GetComponent<platform::Canvas>();
  // For 1920 × 1080 the ratios are 1920 / 2048 = 0.9375 and 1080 / 1536 = 0.703125. Halfway in log
  // space is the root of their product, 0.8119, where a plain average would give 0.8203. The
  // tolerance is tighter than kNear because the scale multiplies lengths of thousands of units.
  EXPECT_NEAR(lCanvas->ScaleFactor(), lCase.mScale, 1e-5f);
  const RectTransform* lCanvasRect = lUi.mCanvas->GetComponent<RectTransform>();
  ExpectNear(lCanvasRect->Size(), lCase.mCanvasSize, "canvas size");
  // The canvas still covers the screen: a stretched child's corners are the screen's corners.
  RectTransform* lFull = lUi.Add("Full", lUi.mCanvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  const auto lCorners = lFull->WorldCorners();
  ExpectNear(Vector2(lCorners[0]), {0, 0}, "bottom left");
  ExpectNear(Vector2(lCorners[2]), {static_cast<float>(lCase.mWidth), static_cast<float>(lCase.mHeight)}, "top right");
  // Canvas units are scaled to pixels.
  RectTransform* lItem = lUi.Add("Item", lUi.mCanvas, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {10, 10});
  // At a scale of 0.9375 the item is at (93.75, 187.5) on the screen.
  ExpectNear(Vector2(lItem->Position()), Vector2(100, 200) * lCase.mScale, "item");
  Vector2 lLocal;
  // The point goes in as pixels and comes out in canvas units, measured from the item's pivot at
  // its lower-left corner.
  ASSERT_TRUE(lItem->ScreenPointToLocalPoint(Vector2(100, 200) * lCase.mScale + Vector2(5, 5) * lCase.mScale, lLocal));
  ExpectNear(lLocal, {5, 5}, "screen point in canvas units");
}

// A screen wider than the reference's shape gets extra canvas width when the height is matched:
// 2340 / 0.703125 = 3328 units. With the width matched it loses height instead: 1080 / 1.1425781 =
// 945.2.
INSTANTIATE_TEST_SUITE_P(Reference2048x1536, Scaler,
                         ::testing::Values(ScalerCase{1920, 1080, 0.0f, 0.9375f, {2048, 1152}},
                                           ScalerCase{1920, 1080, 0.5f, 0.8118988f, {2364.8267f, 1330.2150f}},
                                           ScalerCase{1920, 1080, 1.0f, 0.703125f, {2730.6667f, 1536}},
                                           ScalerCase{2340, 1080, 0.0f, 1.1425781f, {2048, 945.23077f}},
                                           ScalerCase{2340, 1080, 0.5f, 0.8963120f, {2610.6980f, 1204.9375f}},
                                           ScalerCase{2340, 1080, 1.0f, 0.703125f, {3328, 1536}}));

TEST(CanvasScaler, OddSettingsFallBackSafely) {
  // With a zero in the reference or the screen there is no usable ratio or logarithm, so the scale
  // falls back to 1.
  EXPECT_FLOAT_EQ(platform::CanvasScaler::MatchScale({1920, 1080}, {0, 1536}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(platform::CanvasScaler::MatchScale({0, 0}, {2048, 1536}, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(platform::CanvasScaler::MatchScale({1920, 1080}, {2048, 1536}, 7.0f), 0.703125f) << "weight clamped to 1";
  Ui lUi(1000, 800);
  auto* lScaler = lUi.mCanvas->AddComponent<platform::CanvasScaler>();
  // In this mode the reference resolution plays no part: the canvas size is the screen divided by
  // mScaleFactor, here 1000 / 2 by 800 / 2.
  lScaler->mScaleMode = platform::CanvasScaleMode::ConstantPixelSize;
  lScaler->mScaleFactor = 2.0f;
  ExpectNear(lUi.mCanvas->GetComponent<RectTransform>()->Size(), {500, 400}, "constant pixel size");
}

TEST(Canvas, FollowsTheScreenSizeAndDrivesItsOwnRectangle) {
  Ui lUi(1000, 800);
  RectTransform* lCanvasRect = lUi.mCanvas->GetComponent<RectTransform>();
  ASSERT_NE(lCanvasRect, nullptr) << "a canvas adds its rectangle";
  lCanvasRect->SetAnchoredPosition({300, 300});  // ignored: the canvas covers the screen
  ExpectNear(Vector2(lCanvasRect->Position()), {500, 400}, "pivot at the centre");
  // No Step() follows: the rectangle takes the new screen size at the next read.
  lUi.mHarness.Service<platform::Device>().SetScreenSize(640, 480);
  ExpectNear(Vector2(lCanvasRect->Position()), {320, 240}, "after a resize");
  ExpectNear(lCanvasRect->Size(), {640, 480}, "size after a resize");

  // A canvas under a canvas is an ordinary rectangle of the outer one.
  RectTransform* lInner = lUi.Add("Inner", lUi.mCanvas, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  // Having a canvas above it makes this one an inner canvas, so its own anchors and offset still
  // count. Driven like a root, its pivot would be at the screen's centre instead of (10, 10).
  lInner->GetObject().AddComponent<platform::Canvas>();
  EXPECT_FALSE(lInner->GetObject().GetComponent<platform::Canvas>()->IsRootCanvas());
  ExpectNear(Vector2(lInner->Position()), {10, 10}, "inner canvas");
}

TEST(Image, FillShowsABandFromItsEdge) {
  Ui lUi(1000, 800);
  platform::SceneObject* lObject = lUi.mHarness.Create("Bar", lUi.mCanvas);
  auto* lImage = lObject->AddComponent<platform::Image>();
  RectTransform* lRect = lObject->GetComponent<RectTransform>();
  ASSERT_NE(lRect, nullptr) << "an image adds its rectangle";
  lRect->mSizeDelta = {200, 40};
  // The whole rectangle is (-100, -20, 200, 40), and a quarter of its width is 50. The direction
  // has not been set, so this also fixes left to right as the default.
  lImage->SetFillAmount(0.25f);
  ExpectRect(lImage->FilledRect(), {-100, -20, 50, 40}, "left to right");
  lImage->mFillDirection = platform::FillDirection::RightToLeft;
  // The band keeps its width and ends at the right edge: 100 - 50 = 50.
  ExpectRect(lImage->FilledRect(), {50, -20, 50, 40}, "right to left");
  lImage->mFillDirection = platform::FillDirection::TopToBottom;
  // Now the height is cut: 40 × 0.25 = 10, hanging from the top edge at y = 20, so it starts at y
  // = 10.
  ExpectRect(lImage->FilledRect(), {-100, 10, 200, 10}, "top to bottom");
  lImage->SetFillAmount(3.0f);
  // Too large a value is held to 1.
  EXPECT_FLOAT_EQ(lImage->FillAmount(), 1.0f);
  lImage->mFillAmount = -1.0f;  // a bad value written to the field reads as empty
  EXPECT_FLOAT_EQ(lImage->FillAmount(), 0.0f);
}

TEST(Image, APictureThatKeepsItsShapeIsDrawnAsLargeAsFitsInTheMiddle) {
  Ui lUi(1000, 800);
  platform::SceneObject* lObject = lUi.mHarness.Create("Picture", lUi.mCanvas);
  auto* lImage = lObject->AddComponent<platform::Image>();
  RectTransform* lRect = lObject->GetComponent<RectTransform>();
  std::string lError;
  lImage->mSprite = platform::Sprite::FromEmoji("🪙", lError);  // 136 × 128
  // Fatal, because without a sprite there is no shape to keep and the cases below would have
  // nothing to measure.
  ASSERT_TRUE(lImage->mSprite) << lError;
  struct Case {
    const char* mName;
    Vector2 mSize;
    bool mPreserve;
    platform::Rect mDrawn;
  };
  // The picture's shape is 136 : 128. In 400 × 64 the height is the limit: 64 × 136 / 128 = 68
  // wide, so x starts at -34. In 68 × 400 the width is the limit: 68 × 128 / 136 = 64 high.
  const Case lCases[] = {
      {"stretched as set", {400, 64}, false, {-200, -32, 400, 64}},
      {"wide: full height, centred across", {400, 64}, true, {-34, -32, 68, 64}},
      {"tall: full width, centred up and down", {68, 400}, true, {-34, -32, 68, 64}},
      {"its own shape: all of it", {136, 128}, true, {-68, -64, 136, 128}},
  };
  for (const Case& lCase : lCases) {
    lRect->mSizeDelta = lCase.mSize;
    lImage->mPreserveAspect = lCase.mPreserve;
    ExpectRect(lImage->DrawnRect(), lCase.mDrawn, lCase.mName);
  }
  // Continues from the loop's last case, where the picture is drawn at 136 × 128. The fill cuts
  // the drawn part, not the whole rectangle; here the two are the same size.
  lImage->SetFillAmount(0.5f);
  ExpectRect(lImage->FilledRect(), {-68, -64, 68, 128}, "a fill of the drawn part");
  // mPreserveAspect is still on from the last case; without a sprite it has no effect.
  lImage->mSprite = nullptr;
  lRect->mSizeDelta = {400, 64};
  lImage->SetFillAmount(1.0f);
  ExpectRect(lImage->DrawnRect(), {-200, -32, 400, 64}, "no sprite: no shape to keep");
}

}  // namespace

namespace {

// A row of three buttons (200, 100 and 300 wide, 50 apart) on a 1000-wide card, some hidden.
TEST(CentredRow, CentresTheShownItemsWhateverIsHidden) {
  struct Case {
    std::array<bool, 3> mShown;
    // Entries for hidden items are placeholders and are not compared.
    std::array<float, 3> mX;  // the anchored x of each shown item
  };
  // With the three shown, the row is 200 + 100 + 300 + 2 × 50 = 700 wide and starts at -350, so
  // A's centre is at -250, B's at -50 and C's at 200. Without B there is one gap: 550 wide,
  // starting at -275, which puts A at -175 and C at 125.
  const Case lCases[] = {
      {{true, true, true}, {-250.0f, -50.0f, 200.0f}},
      {{true, false, true}, {-175.0f, 0.0f, 125.0f}},
      {{false, true, false}, {0.0f, 0.0f, 0.0f}},
      {{true, false, false}, {0.0f, 0.0f, 0.0f}},
      {{false, false, false}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& lCase : lCases) {
    // A new scene for each case, so positions left by the case before cannot pass for this one's.
    test::Harness lHarness;
    std::string lErrors;
    ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Card", "components": [{"type": "RectTransform", "mSizeDelta": [1000, 400]},
         {"type": "CentredRow", "mItems": ["A", "B", "C"], "mSpacing": 50}], "children": [
        {"name": "A", "components": [{"type": "RectTransform", "mSizeDelta": [200, 80]}]},
        {"name": "B", "components": [{"type": "RectTransform", "mSizeDelta": [100, 80]}]},
        {"name": "C", "components": [{"type": "RectTransform", "mAnchoredPosition": [0, -90], "mSizeDelta": [300, 80]}]}]}]}]})",
                              &lErrors))
        << lErrors;
    const char* lNames[] = {"A", "B", "C"};
    for (std::size_t lIndex = 0; lIndex < 3; ++lIndex) lHarness.Find(std::string("/Canvas/Card/") + lNames[lIndex])->SetActive(lCase.mShown[lIndex]);
    // The row is placed during a step, so the items must be shown or hidden before it.
    lHarness.Step();
    for (std::size_t lIndex = 0; lIndex < 3; ++lIndex) {
      if (!lCase.mShown[lIndex]) continue;
      const auto& lRect = RectTransform::Of(*lHarness.Find(std::string("/Canvas/Card/") + lNames[lIndex]));
      EXPECT_NEAR(lRect.AnchoredPosition().x, lCase.mX[lIndex], kNear) << lNames[lIndex] << " of " << lCase.mShown[0] << lCase.mShown[1] << lCase.mShown[2];
    }
    // C starts at y = -90 while the others are at 0, and the row must change x alone. This holds
    // in the cases where C is hidden too.
    EXPECT_NEAR(RectTransform::Of(*lHarness.Find("/Canvas/Card/C")).AnchoredPosition().y, -90.0f, kNear) << "the height stays";
  }
}

}  // namespace

namespace {

// A 1920 x 1080 layout in parents of other shapes: whole, centred, scaled alike both ways; a child
// that fills the parent covers all of it.
TEST(FitToWindow, KeepsTheLayoutWholeInEveryShapeOfParent) {
  struct Case {
    Vector2 mParent;
    float mScale;
  };
  // The scale is the smaller of width / 1920 and height / 1080. For 2217 × 935 these are 1.155 and
  // 0.866, so the height decides; for 960 × 1080 they are 0.5 and 1, so the width does.
  const Case lCases[] = {{{1920, 1080}, 1.0f}, {{2400, 1080}, 1.0f}, {{1920, 1440}, 1.0f}, {{2217, 935}, 935.0f / 1080.0f}, {{960, 1080}, 0.5f}};
  for (const Case& lCase : lCases) {
    test::Harness lHarness;
    // The canvas has no scaler, so the screen's size in pixels is the size of the box's parent.
    lHarness.Service<platform::Device>().SetScreenSize(static_cast<int>(lCase.mParent.x), static_cast<int>(lCase.mParent.y));
    std::string lErrors;
    ASSERT_TRUE(lHarness.Load(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Box", "components": [{"type": "RectTransform"}, {"type": "FitToWindow", "mFillParent": ["Wide"]}], "children": [
        {"name": "Game", "components": [{"type": "RectTransform", "mAnchorMin": [0, 0], "mAnchorMax": [1, 1], "mSizeDelta": [0, 0]}]},
        {"name": "Wide", "components": [{"type": "RectTransform"}]}]}]}]})",
                              &lErrors))
        << lErrors;
    // The box is fitted during a step; the corners are read after it.
    lHarness.Step();
    const std::string lWhat = std::to_string(lCase.mParent.x) + " x " + std::to_string(lCase.mParent.y);
    // "Game" is stretched over the box, so its corners on the screen show where the box ended up,
    // scale included.
    const auto lCorners = RectTransform::Of(*lHarness.Find("/Canvas/Box/Game")).WorldCorners();
    const Rect lGame{lCorners[0].x, lCorners[0].y, lCorners[2].x - lCorners[0].x, lCorners[2].y - lCorners[0].y};
    const Vector2 lSize = Vector2{1920.0f, 1080.0f} * lCase.mScale;
    // For 2217 × 935 the layout is 1662.2 wide and 935 high, which leaves 277.4 pixels on the left
    // and on the right.
    ExpectRect(lGame, Rect{(lCase.mParent.x - lSize.x) * 0.5f, (lCase.mParent.y - lSize.y) * 0.5f, lSize.x, lSize.y}, lWhat);
    const auto lWide = RectTransform::Of(*lHarness.Find("/Canvas/Box/Wide")).WorldCorners();
    // "Wide" is a child of the scaled box but has to cover the box's parent, so the box's scale
    // must be undone: at a scale of 0.5, 960 × 1080 pixels are 1920 × 2160 of the box's units.
    ExpectRect(Rect{lWide[0].x, lWide[0].y, lWide[2].x - lWide[0].x, lWide[2].y - lWide[0].y}, Rect{0, 0, lCase.mParent.x, lCase.mParent.y},
               lWhat + " (filled)");
  }
}

}  // namespace
