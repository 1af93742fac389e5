#pragma once

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

// What the event system tells pointer handlers about one pointer: a touch (by finger id) or the mouse.
struct PointerEventData {
  static constexpr int kMousePointer = -1;

  int mPointerId = kMousePointer;
  Vector2 mPosition{0.0f, 0.0f};       // screen pixels, origin bottom left
  Vector2 mPressPosition{0.0f, 0.0f};  // where the pointer went down
  Vector2 mDelta{0.0f, 0.0f};          // movement since the previous event of this pointer
  SceneObject* mHitObject = nullptr;   // the topmost raycast target under the pointer, if looked up
  SceneObject* mPressObject = nullptr; // the object that received the pointer-down
};

// Interfaces a component implements to receive pointer events from the event system. The handlers
// on the nearest object up the tree from the topmost raycast target receive a pointer-down; the
// pointer-up and the drags of that pointer go to the object that received the down; a click goes to
// it when the pointer is released over it again.
class PointerDownHandler {
public:
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& aData) = 0;
};

class PointerUpHandler {
public:
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& aData) = 0;
};

class PointerClickHandler {
public:
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& aData) = 0;
};

class PointerDragHandler {
public:
  virtual ~PointerDragHandler() = default;
  virtual void OnPointerDrag(const PointerEventData& aData) = 0;
};

}  // namespace platform
