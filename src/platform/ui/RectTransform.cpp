/*
 * Works out where UI rectangles lie on the screen by walking from an object up to the top of its
 * branch and multiplying the local matrices back down. Nothing is stored between calls unless a
 * ReadingScope is alive, so readers follow the current fields and parents. The getters take what
 * they need from FrameOf, while the setters run the same layout sums backwards to find the fields
 * that give the requested place, size or rotation. A root canvas starts a new space from the
 * screen, and the setters that need the parent's frame leave its fields alone.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <unordered_map>
#include <utility>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/DrawnChanges.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/Describe.h"
#include "platform/scene/MathCodecs.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

using Mat = glm::dmat4;
using Vec3d = glm::dvec3;
using Vec4d = glm::dvec4;

// What the children of an object see: the object's own space on the screen and its rectangle.
struct Frame {
  // Takes points of the object's own space, where the pivot is the origin, to screen pixels.
  Mat mSpace{1.0};
  // Given in that same own space, so with a pivot inside it and a positive size its minimum corner
  // is negative.
  Rect mRect;
};

// The factors multiply as y, x, z, so a point is turned about z first. SplitRotationScale extracts
// angles in the same order; changing one without the other breaks the round trip.
Mat RotationMatrix(Vector3 aDegrees) {
  return glm::eulerAngleYXZ(glm::radians(static_cast<double>(aDegrees.y)), glm::radians(static_cast<double>(aDegrees.x)),
                            glm::radians(static_cast<double>(aDegrees.z)));
}

// The pivot picks the point between the anchors. With anchors 0.2 and 0.6, pivot 0.5 and a parent
// running from -100 to 100, the fraction is 0.4 and the point is -100 + 200 * 0.4 = -20.
Vector2 AnchorPoint(const RectTransform& aRect, const Rect& aParentRect) {
  const Vector2 lFraction = aRect.mAnchorMin + (aRect.mAnchorMax - aRect.mAnchorMin) * aRect.mPivot;
  return aParentRect.Min() + aParentRect.Size() * lFraction;
}

Vec3d LocalPositionIn(const RectTransform& aRect, const Rect& aParentRect) {
  const Vector2 lAnchor = AnchorPoint(aRect, aParentRect);
  return Vec3d(static_cast<double>(lAnchor.x) + aRect.mAnchoredPosition.x,
               static_cast<double>(lAnchor.y) + aRect.mAnchoredPosition.y, aRect.mLocalZ);
}

// Under a parent 200 wide, anchors 0 and 1 with a size delta of -20 give a width of 180, and pivot
// 0.5 makes it run from -90 to 90. With equal anchors the parent's size drops out.
Rect OwnRectIn(const RectTransform& aRect, const Rect& aParentRect) {
  const Vector2 lSize = aParentRect.Size() * (aRect.mAnchorMax - aRect.mAnchorMin) + aRect.mSizeDelta;
  return Rect{-aRect.mPivot.x * lSize.x, -aRect.mPivot.y * lSize.y, lSize.x, lSize.y};
}

Mat LocalMatrix(const RectTransform& aRect, const Vec3d& aLocalPosition) {
  // Most rectangles are neither turned nor scaled: the same matrix without the sines and products
  // (every frame computes the frames of every graphic it draws or compares).
  if (aRect.mLocalRotation == Vector3(0.0f) && aRect.mLocalScale == Vector3(1.0f)) return glm::translate(Mat(1.0), aLocalPosition);
  // Scale acts first, then rotation, then the move, so a rectangle's own turn and scale leave its
  // pivot in place.
  return glm::translate(Mat(1.0), aLocalPosition) * RotationMatrix(aRect.mLocalRotation) *
         glm::scale(Mat(1.0), Vec3d(aRect.mLocalScale));
}

// The frames worked out while a ReadingScope lives, with whether a root canvas was above or at the object.
using FrameMemo = std::unordered_map<const SceneObject*, std::pair<Frame, bool>>;
// Null while no ReadingScope lives on this thread. The outermost scope owns the map, and entries
// are never refreshed, which is why nothing may move during a scope.
thread_local FrameMemo* tFrameMemo = nullptr;

Frame ComputeFrameOf(const SceneObject* aObject, bool& aInCanvas);

// The frame of aObject, from the top of its branch down (the topmost canvas in it is the root).
Frame FrameOf(const SceneObject* aObject, bool& aInCanvas) {
  if (aObject == nullptr) {
    // Above the topmost object lies the identity space with an empty rectangle, so a branch
    // without a canvas is laid out from the screen's origin.
    aInCanvas = false;
    return Frame{};
  }
  if (tFrameMemo == nullptr) return ComputeFrameOf(aObject, aInCanvas);
  if (const auto lFound = tFrameMemo->find(aObject); lFound != tFrameMemo->end()) {
    // The flag is remembered with the frame because a descendant still has to know whether a
    // canvas above it has already taken the role of root.
    aInCanvas = lFound->second.second;
    return lFound->second.first;
  }
  Frame lFrame = ComputeFrameOf(aObject, aInCanvas);
  tFrameMemo->emplace(aObject, std::make_pair(lFrame, aInCanvas));
  return lFrame;
}

Frame ComputeFrameOf(const SceneObject* aObject, bool& aInCanvas) {
  // The parent comes first: this call also sets aInCanvas, which decides below whether a canvas
  // here is the root. The recursion passes through FrameOf, so ancestors enter the memo too.
  Frame lFrame = FrameOf(aObject->GetParent(), aInCanvas);
  const RectTransform* lRect = aObject->GetComponent<RectTransform>();
  if (lRect == nullptr) {
    // The parent's space passes through unchanged, but children see a zero-size rectangle, so
    // their anchors all fall on its origin, whatever their fractions.
    lFrame.mRect = Rect{};
    return lFrame;
  }
  // A canvas below another canvas is not looked up here and is laid out by its fields like any
  // other rectangle.
  const Canvas* lCanvas = aInCanvas ? nullptr : aObject->GetComponent<Canvas>();
  if (lCanvas != nullptr) {
    // A root canvas covers the screen, its pivot at the centre, scaled by its scale factor.
    aInCanvas = true;
    const Vector2 lScreen = lCanvas->ScreenSize();
    const double lScale = lCanvas->ScaleFactor();
    const Vector2 lSize = lCanvas->CanvasSize();
    // The parent's space is replaced, not multiplied, so nothing above a root canvas moves it. On
    // a 1920 by 1080 screen its origin lands at (960, 540).
    lFrame.mSpace = glm::translate(Mat(1.0), Vec3d(lScreen.x * 0.5, lScreen.y * 0.5, 0.0)) *
                    glm::scale(Mat(1.0), Vec3d(lScale, lScale, lScale));
    lFrame.mRect = Rect{-0.5f * lSize.x, -0.5f * lSize.y, lSize.x, lSize.y};
    return lFrame;
  }
  // Both lines need the parent's rectangle, so the space must be worked out before mRect is
  // overwritten with the object's own.
  lFrame.mSpace = lFrame.mSpace * LocalMatrix(*lRect, LocalPositionIn(*lRect, lFrame.mRect));
  lFrame.mRect = OwnRectIn(*lRect, lFrame.mRect);
  return lFrame;
}

Frame FrameOf(const SceneObject* aObject) {
  bool lInCanvas = false;
  return FrameOf(aObject, lInCanvas);
}

// Returns false and leaves aInverse untouched when the matrix flattens space or holds values that
// are not finite. A uniform scale of 0.001 has determinant 1e-9 and passes; 1e-7 gives 1e-21 and
// is refused.
bool Invert(const Mat& aMatrix, Mat& aInverse) {
  const double lDeterminant = glm::determinant(aMatrix);
  if (!std::isfinite(lDeterminant) || std::abs(lDeterminant) < 1e-18) return false;
  aInverse = glm::inverse(aMatrix);
  return true;
}

bool IsDrivenByCanvas(const RectTransform& aRect) {
  const Canvas* lCanvas = aRect.GetObject().GetComponent<Canvas>();
  return lCanvas != nullptr && lCanvas->IsRootCanvas();
}

// Brings an angle into one turn: -90 becomes 270 and 725 becomes 5. Rounding noise such as -1e-12
// would land just below 360, so the last test takes it to 0.
float NormalizeDegrees(double aDegrees) {
  double lValue = std::fmod(aDegrees, 360.0);
  if (lValue < 0.0) lValue += 360.0;
  if (lValue >= 360.0 - 1e-9) lValue = 0.0;
  return static_cast<float>(lValue);
}

// The rotation of the upper 3×3 of a matrix, its scale taken out into aScale; no shear expected.
Mat RotationOf(const Mat& aMatrix, Vec3d& aScale) {
  Vec3d lColumns[3] = {Vec3d(aMatrix[0]), Vec3d(aMatrix[1]), Vec3d(aMatrix[2])};
  aScale = Vec3d(glm::length(lColumns[0]), glm::length(lColumns[1]), glm::length(lColumns[2]));
  // Lengths cannot show a mirroring, but a negative determinant does, and it is put on x whichever
  // axis was flipped. A scale of (1, -1, 1) therefore comes back as (-1, 1, 1) with a half turn
  // about z.
  if (glm::dot(glm::cross(lColumns[0], lColumns[1]), lColumns[2]) < 0.0) aScale.x = -aScale.x;
  Mat lRotation(1.0);
  for (int lIndex = 0; lIndex < 3; ++lIndex) {
    // An axis scaled to nothing has no direction to recover; it keeps the identity's column, which
    // avoids dividing by zero.
    if (std::abs(aScale[lIndex]) > 1e-12) lRotation[lIndex] = Vec4d(lColumns[lIndex] / aScale[lIndex], 0.0);
  }
  return lRotation;
}

// Splits the upper 3×3 of a matrix into Euler degrees (z, x, y order) and scale; no shear expected.
void SplitRotationScale(const Mat& aMatrix, Vector3& aDegrees, Vector3& aScale) {
  Vec3d lScale;
  const Mat lRotation = RotationOf(aMatrix, lScale);
  double lYaw = 0.0, lPitch = 0.0, lRoll = 0.0;
  glm::extractEulerAngleYXZ(lRotation, lYaw, lPitch, lRoll);
  // The angles are extracted as y, x, z but stored as x, y, z.
  aDegrees = Vector3(NormalizeDegrees(glm::degrees(lPitch)), NormalizeDegrees(glm::degrees(lYaw)),
                     NormalizeDegrees(glm::degrees(lRoll)));
  aScale = Vector3(lScale);
}

glm::mat4 ToFloat(const Mat& aMatrix) { return glm::mat4(aMatrix); }

}  // namespace

// The private flag for re-parenting is not listed, as it only has meaning while
// SetParentKeepingLayout runs.
void RectTransform::Describe(TypeBuilder<RectTransform>& aType) {
  MT_FIELD(aType, mAnchorMin);
  MT_FIELD(aType, mAnchorMax);
  MT_FIELD(aType, mPivot);
  MT_FIELD(aType, mAnchoredPosition);
  MT_FIELD(aType, mSizeDelta);
  MT_FIELD(aType, mLocalZ);
  MT_FIELD(aType, mLocalRotation);
  MT_FIELD(aType, mLocalScale);
}
MT_COMPONENT(RectTransform)

RectTransform::ReadingScope::ReadingScope() {
  // A nested scope leaves mOwner false, so its destructor does not free the map the outer one is
  // still using.
  if (tFrameMemo != nullptr) return;
  tFrameMemo = new FrameMemo();
  mOwner = true;
}

RectTransform::ReadingScope::~ReadingScope() {
  if (!mOwner) return;
  delete tFrameMemo;
  tFrameMemo = nullptr;
}

RectTransform& RectTransform::Of(SceneObject& aObject) {
  if (RectTransform* lRect = aObject.GetComponent<RectTransform>()) return *lRect;
  return *aObject.AddComponent<RectTransform>();
}

Rect RectTransform::GetRect() const { return FrameOf(&GetObject()).mRect; }

void RectTransform::SetSize(Vector2 aSize) {
  DrawnChanges::Note();
  if (IsDrivenByCanvas(*this)) return;
  const Rect lParent = FrameOf(GetObject().GetParent()).mRect;
  // Solves the sum in OwnRectIn for the size delta: 150 wide under a 200 wide parent with anchors
  // 0 and 1 gives -50.
  mSizeDelta = aSize - lParent.Size() * (mAnchorMax - mAnchorMin);
}

Vector3 RectTransform::LocalPosition() const {
  // A root canvas is not placed by its fields, so its screen position is the answer.
  if (IsDrivenByCanvas(*this)) return Position();
  return Vector3(LocalPositionIn(*this, FrameOf(GetObject().GetParent()).mRect));
}

void RectTransform::SetLocalPosition(Vector3 aPosition) {
  DrawnChanges::Note();
  if (IsDrivenByCanvas(*this)) return;
  const Vector2 lAnchor = AnchorPoint(*this, FrameOf(GetObject().GetParent()).mRect);
  mAnchoredPosition = Vector2(aPosition.x - lAnchor.x, aPosition.y - lAnchor.y);
  mLocalZ = aPosition.z;
}

Vector3 RectTransform::Position() const { return Vector3(FrameOf(&GetObject()).mSpace * Vec4d(0.0, 0.0, 0.0, 1.0)); }

void RectTransform::SetPosition(Vector3 aPosition) {
  DrawnChanges::Note();
  if (IsDrivenByCanvas(*this)) return;
  const Frame lParent = FrameOf(GetObject().GetParent());
  Mat lInverse;
  // With no inverse there is no local point that reaches the wanted position, so the fields stay
  // as they were.
  if (!Invert(lParent.mSpace, lInverse)) {
    Log::Error("RectTransform.SetPosition(): the parent space of " + GetObject().Path() + " is scaled to nothing");
    return;
  }
  // The screen point is taken into the parent's space first; the anchor point is measured there,
  // so it can then be subtracted.
  const Vec3d lLocal(lInverse * Vec4d(Vec3d(aPosition), 1.0));
  const Vector2 lAnchor = AnchorPoint(*this, lParent.mRect);
  mAnchoredPosition = Vector2(static_cast<float>(lLocal.x - lAnchor.x), static_cast<float>(lLocal.y - lAnchor.y));
  mLocalZ = static_cast<float>(lLocal.z);
}

Vector3 RectTransform::EulerAngles() const {
  Vector3 lDegrees;
  Vector3 lScale;
  SplitRotationScale(FrameOf(&GetObject()).mSpace, lDegrees, lScale);
  return lDegrees;
}

void RectTransform::SetEulerAngles(Vector3 aDegrees) {
  DrawnChanges::Note();
  if (IsDrivenByCanvas(*this)) return;
  Vec3d lParentScale;
  const Mat lParentRotation = RotationOf(FrameOf(GetObject().GetParent()).mSpace, lParentScale);
  // A rotation's inverse is its transpose.
  Vector3 lScale;
  // Undoes the parents' turn before applying the wanted one: under a parent turned 30 about z,
  // asking for (0, 0, 0) stores 330. The scale split off is dropped, so mLocalScale stays
  // unchanged.
  SplitRotationScale(glm::transpose(lParentRotation) * RotationMatrix(aDegrees), mLocalRotation, lScale);
}

void RectTransform::Rotate(Vector3 aDegrees) {
  DrawnChanges::Note();
  // A turn purely about z is a plain addition, 350 + 20 reading back as 10. It skips the matrix
  // round trip and keeps x and y at exactly zero.
  if (mLocalRotation.x == 0.0f && mLocalRotation.y == 0.0f && aDegrees.x == 0.0f && aDegrees.y == 0.0f) {
    mLocalRotation.z = NormalizeDegrees(static_cast<double>(mLocalRotation.z) + aDegrees.z);
    return;
  }
  Vector3 lScale;
  // The new turn stands on the right, which makes it act about the rectangle's own, already turned
  // axes.
  SplitRotationScale(RotationMatrix(mLocalRotation) * RotationMatrix(aDegrees), mLocalRotation, lScale);
}

glm::mat4 RectTransform::LocalToWorld() const { return ToFloat(FrameOf(&GetObject()).mSpace); }

glm::mat4 RectTransform::WorldToLocal() const {
  // Invert leaves this untouched on failure, so a rectangle scaled to nothing yields the zero
  // matrix.
  Mat lInverse(0.0);
  Invert(FrameOf(&GetObject()).mSpace, lInverse);
  return ToFloat(lInverse);
}

std::array<Vector3, 4> RectTransform::WorldCorners() const { return WorldCornersOf(GetRect()); }

std::array<Vector3, 4> RectTransform::WorldCornersOf(const Rect& aLocal) const {
  const Mat lSpace = FrameOf(&GetObject()).mSpace;
  const Vector2 lLocal[4] = {{aLocal.XMin(), aLocal.YMin()}, {aLocal.XMin(), aLocal.YMax()},
                             {aLocal.XMax(), aLocal.YMax()}, {aLocal.XMax(), aLocal.YMin()}};
  std::array<Vector3, 4> lCorners;
  for (int lIndex = 0; lIndex < 4; ++lIndex) {
    lCorners[static_cast<std::size_t>(lIndex)] = Vector3(lSpace * Vec4d(lLocal[lIndex].x, lLocal[lIndex].y, 0.0, 1.0));
  }
  return lCorners;
}

Vector3 RectTransform::LocalPointToScreen(Vector2 aLocal) const {
  return Vector3(FrameOf(&GetObject()).mSpace * Vec4d(aLocal.x, aLocal.y, 0.0, 1.0));
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 aScreenPoint, Vector2& aLocalPoint) const {
  const Mat lSpace = FrameOf(&GetObject()).mSpace;
  const Vec3d lAxisX(lSpace[0]);
  const Vec3d lAxisY(lSpace[1]);
  const Vec3d lOrigin(lSpace[3]);
  const Vec3d lNormal = glm::cross(lAxisX, lAxisY);
  const double lNormalLength = glm::length(lNormal);
  // Comparing the normal's z with its length makes the edge-on test independent of scale. The
  // negated comparison also turns away a length that is not a number.
  if (!(lNormalLength > 1e-12) || std::abs(lNormal.z) < 1e-9 * lNormalLength) return false;
  // Where the line through the screen point, straight into the screen, meets the plane.
  const Vec3d lStart(aScreenPoint.x, aScreenPoint.y, 0.0);
  const double lDepth = glm::dot(lNormal, lOrigin - lStart) / lNormal.z;
  const Vec3d lOffset = Vec3d(aScreenPoint.x, aScreenPoint.y, lDepth) - lOrigin;
  const double lSquared = glm::dot(lNormal, lNormal);
  // Solves lOffset = x * lAxisX + y * lAxisY, which holds for axes of any length and angle. With
  // axes (2, 0, 0) and (0, 2, 0) and offset (10, 6, 0) the normal is (0, 0, 4), giving x = 80 / 16
  // = 5 and y = 48 / 16 = 3.
  aLocalPoint = Vector2(static_cast<float>(glm::dot(glm::cross(lOffset, lAxisY), lNormal) / lSquared),
                        static_cast<float>(glm::dot(glm::cross(lAxisX, lOffset), lNormal) / lSquared));
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 aScreenPoint) const {
  Vector2 lLocal;
  return ScreenPointToLocalPoint(aScreenPoint, lLocal) && GetRect().Contains(lLocal);
}

void RectTransform::SetParentKeepingLayout(SceneObject* aParent) {
  if (aParent == GetObject().GetParent()) return;
  // Raised only around SetParent, so that OnParentChanged returns at once and the local values
  // survive the move.
  mKeepLayoutOnParentChange = true;
  GetObject().SetParent(aParent);
  mKeepLayoutOnParentChange = false;
}

// Expects the object to be under its new parent already, with the old one passed in. Anchors and
// size delta are not adjusted, so a rectangle with spread anchors takes its size from the new
// parent.
void RectTransform::OnParentChanged(SceneObject* aOldParent) {
  if (mKeepLayoutOnParentChange || IsDrivenByCanvas(*this)) return;
  const Frame lOld = FrameOf(aOldParent);
  const Frame lNew = FrameOf(GetObject().GetParent());
  Mat lNewInverse;
  if (!Invert(lNew.mSpace, lNewInverse)) {
    Log::Error("RectTransform.OnParentChanged(): the new parent space of " + GetObject().Path() +
               " is scaled to nothing; its layout is kept");
    return;
  }
  // Carries coordinates of the old parent's space to the new parent's by way of the screen.
  const Mat lRelative = lNewInverse * lOld.mSpace;
  const Vec3d lOldLocal = LocalPositionIn(*this, lOld.mRect);
  const Vec3d lNewLocal(lRelative * Vec4d(lOldLocal, 1.0));
  // Rotation and scale change only when the two parent spaces turn or scale differently.
  bool lSameBasis = true;
  for (int lColumn = 0; lColumn < 3; ++lColumn) {
    for (int lRow = 0; lRow < 3; ++lRow) {
      if (std::abs(lRelative[lColumn][lRow] - (lColumn == lRow ? 1.0 : 0.0)) > 1e-9) lSameBasis = false;
    }
  }
  if (!lSameBasis) {
    // Skipped for an equal basis because splitting may describe the same pose with other numbers,
    // such as a mirroring moved to x. The product is complete before the fields it reads are
    // overwritten.
    SplitRotationScale(lRelative * RotationMatrix(mLocalRotation) * glm::scale(Mat(1.0), Vec3d(mLocalScale)),
                       mLocalRotation, mLocalScale);
  }
  const Vector2 lAnchor = AnchorPoint(*this, lNew.mRect);
  mAnchoredPosition = Vector2(static_cast<float>(lNewLocal.x - lAnchor.x), static_cast<float>(lNewLocal.y - lAnchor.y));
  mLocalZ = static_cast<float>(lNewLocal.z);
}

bool RectangleContainsScreenPoint(const RectTransform& aRect, Vector2 aScreenPoint) {
  return aRect.ContainsScreenPoint(aScreenPoint);
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& aRect, Vector2 aScreenPoint, Vector2& aLocalPoint) {
  return aRect.ScreenPointToLocalPoint(aScreenPoint, aLocalPoint);
}

}  // namespace platform
