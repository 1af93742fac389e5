// A rectangle's rotation on the screen, read and set through any chain of turned parents: a plate
// hung from a tilted beam stays level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/device/Device.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "support/Harness.h"

namespace {

using platform::RectTransform;
using platform::Vector3;

// Turns a plate, two levels down a chain of rotated rectangles, to a wanted rotation on the screen
// and checks that it gets there without moving. Each case gives the local rotations of the two
// parents and the rotation to set. The plate is compared with a reference of the same size
// directly under the canvas, whose local rotation is the wanted one, first by angles and then by
// corners. A separate test covers the canvas's own rectangle, which does not keep a rotation given
// to it.
struct WorldRotationCase {
  const char* mName;
  Vector3 mOuter;  // the grandparent's local rotation
  Vector3 mInner;  // the parent's local rotation
  Vector3 mWorld;  // set on the child as its rotation on the screen
};

void PrintTo(const WorldRotationCase& aCase, std::ostream* aOut) { *aOut << aCase.mName; }

class WorldRotation : public ::testing::TestWithParam<WorldRotationCase> {};

TEST_P(WorldRotation, SetOnTheScreenReadsBackAndDrawsSo) {
  const WorldRotationCase& lCase = GetParam();
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1280, 720);
  platform::SceneObject* lCanvas = lHarness.Create("Canvas");
  lCanvas->AddComponent<platform::Canvas>();
  lCanvas->AddComponent<platform::CanvasScaler>()->mReferenceResolution = {1920, 1080};
  auto* lOuter = lHarness.Create("Stand", lCanvas)->AddComponent<RectTransform>();
  lOuter->mSizeDelta = {400, 300};
  lOuter->SetLocalEulerAngles(lCase.mOuter);
  auto* lInner = lHarness.Create("Beam", &lOuter->GetObject())->AddComponent<RectTransform>();
  lInner->mAnchoredPosition = {120, -40};
  lInner->mSizeDelta = {800, 40};
  lInner->SetLocalEulerAngles(lCase.mInner);
  auto* lPlate = lHarness.Create("Plate", &lInner->GetObject())->AddComponent<RectTransform>();
  lPlate->mAnchoredPosition = {-350, -100};
  lPlate->mSizeDelta = {200, 60};
  // Taken after the parents are turned but before the plate is, because the last check compares
  // against the place that the chain alone gave it.
  const Vector3 lPlaceBefore = lPlate->Position();

  lPlate->SetEulerAngles(lCase.mWorld);

  // Against a rectangle of the same size turned by mWorld straight under the canvas.
  auto* lReference = lHarness.Create("Reference", lCanvas)->AddComponent<RectTransform>();
  lReference->mSizeDelta = {200, 60};
  lReference->SetLocalEulerAngles(lCase.mWorld);
  // Read back from the reference instead of using mWorld directly: different angle triples can
  // describe one rotation, and this way both sides pass through the same conversion.
  const Vector3 lWanted = lReference->EulerAngles();
  const Vector3 lRead = lPlate->EulerAngles();
  for (int lAxis = 0; lAxis < 3; ++lAxis) {
    // Angles wrap around, so 359.9995 against 0 has to count as close: the remainder is 359.9995,
    // and the smaller of it and 360 minus it is 0.0005, within the tolerance.
    const float lDifference = std::fmod(std::abs(lRead[lAxis] - lWanted[lAxis]), 360.0f);
    EXPECT_NEAR(std::min(lDifference, 360.0f - lDifference), 0.0f, 1e-3f) << "axis " << lAxis;
  }
  const auto lCorners = lPlate->WorldCorners();
  const auto lReferenceCorners = lReference->WorldCorners();
  // The two rectangles stand in different places. Moving the reference's corners by this
  // difference leaves only turn and size to compare.
  const Vector3 lShift = lPlate->Position() - lReference->Position();
  for (std::size_t lCorner = 0; lCorner < 4; ++lCorner) {
    for (int lAxis = 0; lAxis < 2; ++lAxis) {
      EXPECT_NEAR(lCorners[lCorner][lAxis], lReferenceCorners[lCorner][lAxis] + lShift[lAxis], 1e-2f) << "corner " << lCorner;
    }
  }
  for (int lAxis = 0; lAxis < 2; ++lAxis) EXPECT_NEAR(lPlate->Position()[lAxis], lPlaceBefore[lAxis], 1e-3f) << "it turns in place";
}

// Turns about one axis simply add up: under 50 and 100 degrees a level plate needs a local -150,
// and one at 15 needs -135. The last two cases turn about several axes, where such sums no longer
// hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldRotation,
    ::testing::Values(WorldRotationCase{"LevelUnderATiltedBeam", {0, 0, 0}, {0, 0, 12.857143f}, {0, 0, 0}},
                      WorldRotationCase{"LevelUnderABeamTiltedTheOtherWay", {0, 0, 0}, {0, 0, -30}, {0, 0, 0}},
                      WorldRotationCase{"LevelUnderTwoTurnedParents", {0, 0, 50}, {0, 0, 100}, {0, 0, 0}},
                      WorldRotationCase{"TurnedUnderTurnedParents", {0, 0, 50}, {0, 0, 100}, {0, 0, 15}},
                      WorldRotationCase{"LevelUnderParentsTurnedAboutEveryAxis", {20, 10, 30}, {0, 25, -40}, {0, 0, 0}},
                      WorldRotationCase{"AboutEveryAxis", {20, 10, 30}, {0, 25, -40}, {10, 20, 30}}),
    [](const auto& aInfo) { return std::string(aInfo.param.mName); });

TEST(WorldRotation, ACanvasDrivesItsOwnRotation) {
  test::Harness lHarness;
  lHarness.Service<platform::Device>().SetScreenSize(1280, 720);
  platform::SceneObject* lCanvas = lHarness.Create("Canvas");
  lCanvas->AddComponent<platform::Canvas>();
  auto* lRect = lCanvas->GetComponent<RectTransform>();
  // No frame runs between setting and reading, so the 30 degrees must already be without effect
  // here.
  lRect->SetEulerAngles({0, 0, 30});
  EXPECT_EQ(lRect->LocalEulerAngles(), Vector3(0, 0, 0));
}

}  // namespace
