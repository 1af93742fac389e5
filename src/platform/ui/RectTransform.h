#pragma once

#include <array>

#include <glm/mat4x4.hpp>

#include "platform/core/Component.h"
#include "platform/core/DrawnChanges.h"
#include "platform/core/Math.h"
#include "platform/core/Rect.h"

namespace platform {

// The rectangle of a UI element, laid out in the rectangle of its parent.
//
// Screen space without a camera: world positions are screen pixels, origin bottom left, y up, and a
// rectangle's world position is its pivot. The anchors are fractions of the parent's rectangle; the
// anchored position is the pivot's offset from the anchor point (the point between the anchors at the
// pivot's fractions); the size delta is the size beyond the span of the anchors, so with both anchors
// equal it is the size. The root canvas drives its own rectangle (see Canvas): its fields are ignored.
// A parent without a RectTransform counts as a zero-size rectangle at its parent's pivot.
//
// Moving the object under another parent (SceneObject::SetParent) keeps its place, rotation and
// scale on the screen; SetParentKeepingLayout, and cloning under a parent, keep its local values.
// Other components that need a RectTransform (graphics, controls, triggers, canvases) add one when
// their object has none; a scene file that refers to a RectTransform must list it.
class RectTransform : public Component {
public:
  Vector2 mAnchorMin{0.5f, 0.5f};
  Vector2 mAnchorMax{0.5f, 0.5f};
  Vector2 mPivot{0.5f, 0.5f};
  Vector2 mAnchoredPosition{0.0f, 0.0f};
  Vector2 mSizeDelta{100.0f, 100.0f};
  float mLocalZ = 0.0f;
  Vector3 mLocalRotation{0.0f, 0.0f, 0.0f};  // Euler degrees about x, y and z (applied z, then x, then y)
  Vector3 mLocalScale{1.0f, 1.0f, 1.0f};

  static void Describe(TypeBuilder<RectTransform>& aType);
  void OnParentChanged(SceneObject* aOldParent) override;

  // The RectTransform of aObject, added when it has none.
  static RectTransform& Of(SceneObject& aObject);

  // While one lives on a thread, the place of every object on the screen is worked out once and
  // remembered there: for a pass that reads many rectangles and changes none (drawing a frame reads
  // each object's place several times, and its ancestors' for every descendant). Nested ones share
  // the outermost's memory. Nothing may move, resize or re-parent an object while one lives.
  class ReadingScope {
  public:
    ReadingScope();
    ~ReadingScope();
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

  private:
    bool mOwner = false;
  };

  Vector2 AnchorMin() const { return mAnchorMin; }
  void SetAnchorMin(Vector2 aValue) {
    if (mAnchorMin == aValue) return;
    mAnchorMin = aValue;
    DrawnChanges::Note();
  }
  Vector2 AnchorMax() const { return mAnchorMax; }
  void SetAnchorMax(Vector2 aValue) {
    if (mAnchorMax == aValue) return;
    mAnchorMax = aValue;
    DrawnChanges::Note();
  }
  Vector2 Pivot() const { return mPivot; }
  void SetPivot(Vector2 aValue) {
    if (mPivot == aValue) return;
    mPivot = aValue;
    DrawnChanges::Note();
  }
  Vector2 AnchoredPosition() const { return mAnchoredPosition; }
  void SetAnchoredPosition(Vector2 aValue) {
    if (mAnchoredPosition == aValue) return;
    mAnchoredPosition = aValue;
    DrawnChanges::Note();
  }
  Vector2 SizeDelta() const { return mSizeDelta; }
  void SetSizeDelta(Vector2 aValue) {
    if (mSizeDelta == aValue) return;
    mSizeDelta = aValue;
    DrawnChanges::Note();
  }

  // The rectangle in its own space: the pivot is the origin.
  Rect GetRect() const;
  Vector2 Size() const { return GetRect().Size(); }
  // Sets the size delta that gives this size with the current anchors.
  void SetSize(Vector2 aSize);

  // Position of the pivot relative to the parent's pivot, in the parent's space.
  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 aPosition);
  // Position of the pivot on the screen (z is kept but plays no part in screen tests).
  Vector3 Position() const;
  void SetPosition(Vector3 aPosition);

  Vector3 LocalEulerAngles() const { return mLocalRotation; }
  void SetLocalEulerAngles(Vector3 aDegrees) {
    if (mLocalRotation == aDegrees) return;
    mLocalRotation = aDegrees;
    DrawnChanges::Note();
  }
  // Turns by aDegrees about the rectangle's own x, y and z axes; the angles read back in 0..360.
  void Rotate(Vector3 aDegrees);
  // The rotation on the screen (its parents' and its own), as Euler degrees in 0..360.
  Vector3 EulerAngles() const;
  // Sets the local rotation that gives this rotation on the screen under the current parents, so
  // that (0, 0, 0) keeps the rectangle level however its parents turn.
  void SetEulerAngles(Vector3 aDegrees);
  Vector3 LocalScale() const { return mLocalScale; }
  void SetLocalScale(Vector3 aScale) {
    if (mLocalScale == aScale) return;
    mLocalScale = aScale;
    DrawnChanges::Note();
  }

  // From the rectangle's own space (pivot at the origin) to the screen, and back.
  glm::mat4 LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  // The corners on the screen: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> WorldCorners() const;
  // The same for any rectangle of its own space.
  std::array<Vector3, 4> WorldCornersOf(const Rect& aLocal) const;
  // A point of the rectangle's own space on the screen.
  Vector3 LocalPointToScreen(Vector2 aLocal) const;

  // Screen-point tests without a camera (see the free functions below).
  bool ContainsScreenPoint(Vector2 aScreenPoint) const;
  bool ScreenPointToLocalPoint(Vector2 aScreenPoint, Vector2& aLocalPoint) const;

  // Moves the object under aParent keeping its anchored position, size, rotation and scale.
  void SetParentKeepingLayout(SceneObject* aParent);

private:
  bool mKeepLayoutOnParentChange = false;
};

// True when the screen point lies inside the rectangle as it is shown on the screen.
bool RectangleContainsScreenPoint(const RectTransform& aRect, Vector2 aScreenPoint);
// The screen point as a point of the rectangle's own space (pivot at the origin), found where the
// line through the screen point meets the rectangle's plane; false when the rectangle is seen edge on.
bool ScreenPointToLocalPointInRectangle(const RectTransform& aRect, Vector2 aScreenPoint, Vector2& aLocalPoint);

}  // namespace platform
